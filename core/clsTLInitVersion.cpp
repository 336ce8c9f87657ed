// The version check: the running version against the one the user started last.
#include "core/clsTLInit.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "platform/base/TLError.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsSettings.h"

// Compares part by part as numbers; the first part that differs decides, and later parts are not
// looked at. So 2.10.0 against 2.9.5 gives 1, because 10 is greater than 9, where a comparison of
// the texts would give the opposite. The sign is seen from the running version: -1 means it is
// older than the last one.
int clsTLInit::CompareVersions(long major, long minor, long revision, long lastMajor, long lastMinor, long lastRevision) {
    if (major != lastMajor) return major < lastMajor ? -1 : 1;
    if (minor != lastMinor) return minor < lastMinor ? -1 : 1;
    if (revision != lastRevision) return revision < lastRevision ? -1 : 1;
    return 0;
}

// Reads exactly three numeric parts: "3. 4.12" gives 3, 4 and 12, since blanks around a part are
// dropped, while "3.4" or "3.4.x" gives false.
bool clsTLInit::SplitVersion(const QString& text, long& major, long& minor, long& revision) {
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 3) return false;
    // The parts are collected here first, so that major, minor and revision stay unchanged when a
    // later part cannot be read.
    long n[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        n[i] = parts[i].trimmed().toLong(&ok);
        if (!ok || parts[i].trimmed().isEmpty()) return false;
    }
    major = n[0];
    minor = n[1];
    revision = n[2];
    return true;
}

// Returns false in two cases: the user declines to go on with an older version, or the application
// object stops the change. The steps share last, cmp and result through their captures, so their
// order matters: the stored version must be read and compared before a later step overwrites it.
bool clsTLInit::CheckVersion(const QString& programm, const QString& textdatei) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[clsTLInit] Private Function CheckVersion(ByVal Programm As String, ByVal Textdatei As String) As Boolean"),
        {{QStringLiteral("Programm"), programm}, {QStringLiteral("Textdatei"), textdatei}});
    bool result = true;
    // This text is stored and split again at the next start. It must therefore have the three-part
    // form of SplitVersion, or every start would count as the first one.
    const QString thisVersion = TLStart::VersionText(0);
    const long major = TLStart::VersionMajor(), minor = TLStart::VersionMinor(), revision = TLStart::VersionRevision();
    QString last;
    long lastMajor = 0, lastMinor = 0, lastRevision = 0;
    int cmp = 0;
    clsSettings& settings = Common().Settings();
    Procedure(QStringLiteral("clsTLInit"), QStringLiteral("CheckVersion"))
        .Run({
            {50000, [&] { last = settings.LastVersion(); }},
            {50010, [&] {
                 // No version stored yet, or one that cannot be read: this start counts as the
                 // first one.
                 if (last.isEmpty() || !SplitVersion(last, lastMajor, lastMinor, lastRevision)) {
                     (void)settings.SetLastVersion(thisVersion);
                     Procedure::Leave();
                 }
             }},
            {50020, [&] { cmp = CompareVersions(major, minor, revision, lastMajor, lastMinor, lastRevision); }},
            {50030, [&] {
                 // Only an older running version asks. No is the default button, and answering it
                 // leaves the stored version as it was, so the next start of this version asks
                 // again.
                 if (cmp < 0) {
                     const int answer = Common().MsgBox(
                         QStringLiteral("Diese Version von \"") + programm + QStringLiteral("\" ist älter als die zuletzt installierte.\r\r") +
                             QStringLiteral("Diese Version: ") + thisVersion + QStringLiteral("\rLetzte Version: ") + last +
                             QStringLiteral("\r\rBei Speicherung von Daten mit dieser Version könnte es evtl. zu Datenverlusten kommen.\r\r"
                                            "Möchten Sie wirklich fortfahren?"),
                         MB::YesNo | MB::Critical | MB::DefaultButton2, QStringLiteral("Versionsunterschiede"));
                     if (answer == MB::IdNo) {
                         result = false;
                         Procedure::Leave();
                     }
                 }
             }},
            {50040, [&] {
                 if (cmp > 0) {
                     Common().MsgBox(QStringLiteral("Sie haben eine neuere Version von \"") + programm + QStringLiteral("\" installiert.\r\r") +
                                         QStringLiteral("Diese Version: ") + thisVersion + QStringLiteral("\rLetzte Version: ") + last,
                                     MB::Information, QStringLiteral("Neue Version"));
                 }
             }},
            {50050, [&] {
                 // A plain return ends only this step; the log and the application object still
                 // follow for an older version that the user accepted.
                 if (cmp <= 0) return;
                 int fileNo = 0;
                 Common().OpenInput(textdatei, fileNo);
                 // Taken directly after the opening, before another call can change it. A missing
                 // file is reported to the user; any other error shows nothing and the check goes
                 // on.
                 const long err = Env().LastError();
                 if (fileNo > 0 && err == 0) {
                     QString text;
                     while (!Common().EndOfFile(fileNo)) text += Common().ReadLine(fileNo) + QStringLiteral("\r\n");
                     Common().CloseFile(fileNo);
                     Common().ShowText(text, 0, QStringLiteral("Programminformationen ") + programm + QStringLiteral(" Version ") + thisVersion, 0,
                                       false);
                 } else if (err == TLErr::FileNotFound) {
                     Common().MsgBox(QStringLiteral("Keine Informationen zum Programm ") + programm + QStringLiteral(" Version ") + thisVersion +
                                     QStringLiteral(" gefunden."));
                 }
             }},
            {50060, [&] {
                 // With equal versions there is nothing to log, to ask the application object or
                 // to store. Below this line cmp is 1, or -1 after the user's yes.
                 if (cmp == 0) Procedure::Leave();
                 TLStart::WriteLog(QStringLiteral("Versionskontrolle"),
                                   QStringLiteral("Bisher: %1.%2.%3 - Jetzt: %4.%5.%6")
                                       .arg(lastMajor).arg(lastMinor).arg(lastRevision).arg(major).arg(minor).arg(revision));
             }},
            {50070, [&] {
                 // The application object may still refuse the new version; only an accepted
                 // version is stored, so that a refusal is asked again at the next start.
                 result = true;
                 // Without an application object the version counts as accepted. This holds for an
                 // older one too: with 5.2.0 stored and 5.1.9 running, a yes stores 5.1.9, and the
                 // next start of 5.1.9 finds equal versions.
                 if (TLStart::AppObj) {
                     try {
                         // Copies are passed, so the last version's own variables keep their
                         // values whatever the call does.
                         long am = lastMajor, an = lastMinor, ar = lastRevision;
                         const std::optional<bool> stop =
                             TLStart::AppObj->VersionChanged(cmp > 0, am, an, ar, int(major), int(minor), int(revision));
                         // The answer has the opposite sense of result: true means stop, and no
                         // answer means go on.
                         result = !stop.value_or(false);
                     } catch (...) {
                         // An exception from the application object does not block the start: it
                         // counts as acceptance, and the version is stored below.
                         result = true;
                     }
                 }
                 if (result) (void)settings.SetLastVersion(thisVersion);
             }},
        });
    return result;
}
