// The update-information check of the internet object: what the update server offers for this
// program (version, oldest version it applies to, description, update files, the file to run),
// compared with the running program's version.
#include "core/StepRunner.h"
#include "internet/InternetText.h"
#include "internet/clsInternet.h"

#include <tuple>

namespace {
// Section that holds the update keys in the INI files. The entries of a file list are the
// exception: they stand in a section of their own, which the key "updatefiles" names.
const QString Program = QStringLiteral("DEDovuz");
}  // namespace

// Returns the path of the local copy, or an empty string if the value is empty, has no local path
// or could not be loaded. GetUpdateInfo takes the empty result to mean that the support file it
// already has stays in use.
QString clsInternet::FetchRedirect(const QString& value) {
    const QString local = ServerCopyPath(value);
    if (value.isEmpty() || local.isEmpty()) return QString();
    bool changed = false;
    return Download(CompleteURL(value), local, false, long(m_limits.textBytes), changed) >= 1 ? local : QString();
}

// Fills m_upd and returns whether an update can be installed. A quick check ends its queries after
// the version keys, so description, file list and download size stay as an earlier full check left
// them.
bool clsInternet::GetUpdateInfo(bool quickCheck) {
    Procedure(QStringLiteral("clsInternet"), QStringLiteral("GetUpdateInfo")).Run({
        {50000, [&] {
             UpdateInfo& u = m_upd;
             // 1. The program INI file, fetched anew at every call.
             u.UpdateIni = m_supportPath;
             // The redirect key is read from the support file, and the keys that follow come from
             // UpdateIni. A redirect inside the redirected file is not followed.
             const QString redirected = FetchRedirect(ReadIniKey(m_supportPath, Program, QStringLiteral("redirect")));
             if (!redirected.isEmpty()) u.UpdateIni = redirected;
             // 2. News.
             CheckMOTD(m_showAgain);
             // 3.-4. Versions; a version that is no number is the address of a version file.
             u.UpdateAvailable = false;
             u.UpdateVer = ReadIniKey(u.UpdateIni, Program, QStringLiteral("updatever"));
             u.UpdateVerFrom = ReadIniKey(u.UpdateIni, Program, QStringLiteral("updateverfrom"));
             // The trimming drops the line end of the version file before SplitVersion sees the
             // text. UpdateVerFrom has no such detour and is used as it stands in the INI.
             if (!u.UpdateVer.isEmpty() && !InternetText::IsGermanNumber(u.UpdateVer))
                 u.UpdateVer = ReadToString(CompleteURL(u.UpdateVer), itTextFile).trimmed();
             if (!quickCheck) {
                 // 6. Description.
                 const QString msg = CompleteURL(ReadIniKey(u.UpdateIni, Program, QStringLiteral("updatemsg")));
                 // Cleared before the download, so a failed fetch leaves no old description; page
                 // 2 offers its button for the changes only if this path is filled.
                 u.UpdateMsg.clear();
                 const QString local = ServerCopyPath(msg);
                 if (!msg.isEmpty() && !local.isEmpty()) {
                     QByteArray work;
                     bool changed = false;
                     if (ReadURLFile(msg, itBinary, work, local, false, long(m_limits.textBytes), changed) >= 1) {
                         u.UpdateMsg = local;
                         ReadUpdateCounts();
                     }
                 }
                 // 7. File list.
                 const QString list = ReadIniKey(u.UpdateIni, Program, QStringLiteral("updatefiles"));
                 if (!list.isEmpty()) {
                     const QString countText = ReadIniKey(u.UpdateIni, list, QStringLiteral("count"));
                     // Without a count up to 99 entries are tried, and the loop ends at the first
                     // one without an address: file1 to file3 give a FileCount of 3.
                     const long n = countText.isEmpty() ? 99 : InternetText::LeadingNumber(countText);
                     u.FileCount = 0;
                     if (n > 0) {
                         // The list grows as entries are found (earlier entries beyond stay).
                         for (long i = 1; i <= n; ++i) {
                             const QString url =
                                 CompleteURL(ReadIniKey(u.UpdateIni, list, QStringLiteral("file") + QString::number(i)));
                             if (url.isEmpty()) break;
                             // FileCount, not Files.size(), tells how many entries are valid.
                             // After a check with five files, one with two leaves five slots of
                             // which the first two count.
                             if (long(u.Files.size()) <= u.FileCount) u.Files.resize(std::size_t(u.FileCount) + 1);
                             u.Files[std::size_t(u.FileCount)] = UpdateFile{url, 0, 0, QString(), QString()};
                             ++u.FileCount;
                         }
                         u.UpdateExecute = ReadIniKey(u.UpdateIni, list, QStringLiteral("execute")).toUpper();
                         // "file2" becomes "FILE2", k is 2 and the address comes from Files[1].
                         // The range check keeps the index within the entries of this run.
                         if (u.UpdateExecute.startsWith(QLatin1String("FILE"))) {
                             const long k = InternetText::LeadingNumber(u.UpdateExecute.mid(4));
                             if (k >= 1 && k <= u.FileCount) u.UpdateExecute = u.Files[std::size_t(k - 1)].URL;
                         }
                         // Without an execute key the first file of the list is the one to run.
                         if (u.UpdateExecute.isEmpty() && u.FileCount > 0) u.UpdateExecute = u.Files[0].URL;
                     }
                 } else {
                     const QString single = CompleteURL(ReadIniKey(u.UpdateIni, Program, QStringLiteral("update")));
                     if (!single.isEmpty()) {
                         u.Files.assign(1, UpdateFile{single, 0, 0, QString(), QString()});
                         u.UpdateExecute = single;
                         u.FileCount = 1;
                     }
                 }
                 // 8. Headers of the files; the file to run gives the download size.
                 for (long i = 0; i < u.FileCount; ++i) {
                     UpdateFile& f = u.Files[std::size_t(i)];
                     // Size, date and time are reset first, so a failed query leaves no values of
                     // an earlier one.
                     f.Laenge = 0;
                     f.Datum.clear();
                     f.Zeit.clear();
                     f.Status = GetInternetFileInfo(f.URL, f.Laenge, f.Datum, f.Zeit);
                     if (f.URL == u.UpdateExecute) u.ExecuteLength = f.Laenge;
                     // "Abbrechen" (or the program's end) stops the queries of the whole list,
                     // not only the one under way.
                     if (m_cancelled) break;
                 }
             }
             // 9.-12. Compare the versions.
             InternetText::SplitVersion(u.UpdateVer, u.VerMajor, u.VerMinor, u.VerRevision);
             InternetText::SplitVersion(u.UpdateVerFrom, u.FromMajor, u.FromMinor, u.FromRevision);
             // Tuples compare from left to right: 5.2.10 is lower than 5.3.0, because the second
             // number decides before the third is looked at.
             const auto running = std::tie(m_running.major, m_running.minor, m_running.revision);
             // States: 0 undetermined, 1 offer is newer, 2 same version, 3 offer is older, 4
             // running version too old for this update. Page2Text chooses its wording by them.
             u.UpdateState = 0;
             if (!u.UpdateVerFrom.isEmpty()) {
                 // State 4 is set in advance and taken back if the running version reaches the
                 // required one. Otherwise UpdateAvailable stays false, the comparison below is
                 // skipped and state 4 remains.
                 u.UpdateState = 4;
                 if (std::tie(u.FromMajor, u.FromMinor, u.FromRevision) <= running) {
                     u.UpdateAvailable = true;
                     u.UpdateState = 0;
                 }
             } else {
                 u.UpdateAvailable = true;
             }
             if (u.UpdateAvailable) {
                 // Running 5.2.0 with an offer of 5.3.0 gives state 1 and leaves UpdateAvailable
                 // true; an equal or older offer sets it back to false.
                 const auto offered = std::tie(u.VerMajor, u.VerMinor, u.VerRevision);
                 if (running > offered) {
                     u.UpdateState = 3;
                     u.UpdateAvailable = false;
                 } else if (running < offered) {
                     u.UpdateState = 1;
                 } else {
                     u.UpdateState = 2;
                     u.UpdateAvailable = false;
                 }
             }
         }},
    });
    return m_upd.UpdateAvailable;
}
