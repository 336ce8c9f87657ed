// The component check: what the program loads at run time must be there. There is no
// registration of components on this system: a missing one is reported, never installed.
#include "core/clsTLInit.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/TLError.h"
#include "platform/base/XdgPaths.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/SystemMessageBox.h"
#include "platform/widgets/clsCommon.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibrary>
#include <QLibraryInfo>
#include <QLocale>
#include <QPdfWriter>

namespace {

// The first plugin file in a folder of Qt's plugins that matches pattern; empty when none.
QString PluginFile(const QString& folder, const QString& pattern) {
    // The folder comes from the Qt library in use at run time, not from a fixed path.
    const QDir dir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QLatin1Char('/') + folder);
    // Sorting by name makes the choice the same on each run when several files match. A folder
    // that does not exist gives an empty list, so the caller sees "not found" and no error.
    const QStringList found = dir.entryList({pattern}, QDir::Files, QDir::Name);
    return found.isEmpty() ? QString() : dir.filePath(found.first());
}

// Looks only for the file and does not load the plugin. The three output values are written only
// on failure, so on success the caller's starting values stay.
bool PluginPresent(const QString& folder, const QString& pattern, long& n, QString& text, bool& notFound) {
    if (!PluginFile(folder, pattern).isEmpty()) return true;
    n = TLErr::FileNotFound;
    text = QStringLiteral("Datei nicht gefunden");
    notFound = true;
    return false;
}

// Qt's font database needs a running QGuiApplication. The list in DefaultComponents keeps to this
// by putting the required platform entry first: when that one fails, CheckObjectsRun stops before
// it reaches a font.
bool FontPresent(const QString& family, long& n, QString& text, bool& notFound) {
    if (QFontDatabase::hasFamily(family)) return true;
    n = TLErr::FileNotFound;
    text = QStringLiteral("Schriftart nicht gefunden");
    notFound = true;
    return false;
}

}  // namespace

// The order of the entries is the order of the checks. A required entry that fails ends the start,
// an optional one only leaves a line in the call stack. Entries without a locate function appear
// under their plain name.
std::vector<clsTLInit::Component> clsTLInit::DefaultComponents(bool withPdf) {
    std::vector<Component> list;
    list.push_back({QStringLiteral("Qt-Plattform"), true, [](long& n, QString& text, bool& notFound) {
                        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
                            !QGuiApplication::platformName().isEmpty())
                            return true;
                        n = 429;
                        text = QStringLiteral("Die Fensteroberfläche ist nicht verfügbar");
                        // Not "not found": the failure message then gives the file details instead
                        // of saying that the component is missing on the system.
                        notFound = false;
                        return false;
                    },
                    [] {
                        const QString name = QGuiApplication::platformName();
                        // The platform name is part of the file name: "xcb" leads to libqxcb.so.
                        // An empty name would give a meaningless pattern, so it is answered with
                        // an empty path and the entry's name stands.
                        return name.isEmpty() ? QString() : PluginFile(QStringLiteral("platforms"), QStringLiteral("libq") + name + QStringLiteral(".so"));
                    }});
    // The name is only for display. The probe accepts any file in the folder with "cups" in its
    // name, and the call stack then shows the path that was found.
    list.push_back({QStringLiteral("libcupsprintersupport.so"), true,
                    [](long& n, QString& text, bool& notFound) {
                        return PluginPresent(QStringLiteral("printsupport"), QStringLiteral("*cups*"), n, text, notFound);
                    },
                    [] { return PluginFile(QStringLiteral("printsupport"), QStringLiteral("*cups*")); }});
    list.push_back({QStringLiteral("Liberation Sans"), true, [](long& n, QString& text, bool& notFound) {
                        return FontPresent(QStringLiteral("Liberation Sans"), n, text, notFound);
                    }});
    list.push_back({QStringLiteral("Liberation Serif"), true, [](long& n, QString& text, bool& notFound) {
                        return FontPresent(QStringLiteral("Liberation Serif"), n, text, notFound);
                    }});
    list.push_back({QStringLiteral("Liberation Mono"), false, [](long& n, QString& text, bool& notFound) {
                        return FontPresent(QStringLiteral("Liberation Mono"), n, text, notFound);
                    }});
    list.push_back({QStringLiteral("libsane.so.1"), false, [](long& n, QString& text, bool& notFound) {
                        // With version 1 Qt looks for libsane.so.1, the file that programs load at
                        // run time, so the unversioned link of a development package is not
                        // needed. The library stays loaded after a successful probe, because the
                        // destructor of QLibrary does not unload it.
                        QLibrary sane(QStringLiteral("sane"), 1);
                        if (sane.load()) return true;
                        n = TLErr::FileNotFound;
                        // As long as this entry is optional, CheckObjectsRun does not show this
                        // text; it would appear only if the entry were made required.
                        text = sane.errorString();
                        notFound = true;
                        return false;
                    }});
    if (withPdf)
        list.push_back({QStringLiteral("QPdfWriter"), false, [](long& n, QString& text, bool& notFound) {
                            QBuffer buffer;
                            // The inner block destroys the writer while the buffer it writes to
                            // still exists. Nothing is painted: the probe only creates and
                            // destroys a writer and then asks whether the buffer is still open.
                            buffer.open(QIODevice::WriteOnly);
                            { QPdfWriter probe(&buffer); }
                            if (buffer.isOpen()) return true;
                            n = 429;
                            text = QStringLiteral("PDF-Ausgabe nicht verfügbar");
                            notFound = false;
                            return false;
                        }});
    return list;
}

QString clsTLInit::FileVersionText(const QString& path) {
    const QFileInfo info(path);
    // Canonical paths let a symbolic link to the program count as the program file. The test for
    // existence must come first, since a missing file has an empty canonical path and two empty
    // paths would compare equal.
    if (info.exists() && info.canonicalFilePath() == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath())
        return TLStart::VersionText(0);
    return QStringLiteral("(nicht verfügbar)");
}

// For a path that does not exist, only the version part is returned. This happens when a component
// is known by name alone, for example a font family.
QString clsTLInit::FileInfoText(const QString& path) {
    QString t = QStringLiteral("Versionsnummer: ") + FileVersionText(path);
    const QFileInfo info(path);
    if (!info.exists()) return t;
    t += QStringLiteral(", Dateidatum/-uhrzeit: ") + QLocale().toString(info.lastModified(), QLocale::ShortFormat);
    t += QStringLiteral(", Dateilänge: ") + QString::number(info.size());
    return t;
}

bool clsTLInit::CheckObjects(ISplash* frm) {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[clsTLInit] Private Function CheckObjects(ByVal Frm As Form) As Boolean"));
    return CheckObjectsRun(frm);
}

// Goes through the components in order and stops at the first required one that fails, after
// showing the message. The splash text is put back only on success; after a failure it still names
// the component that failed.
bool clsTLInit::CheckObjectsRun(ISplash* frm) {
    const bool splash = frm && !TLStart::IsIDE();
    if (TLStart::IsIDE()) {
        // The program key is set on this short way too, just as the full check does below; no
        // component is probed.
        Env().SetProgramKey(QStringLiteral("DEDovuz"));
        return true;
    }
    const QString old = splash ? frm->Text() : QString();

    // The runtime library is part of the program: its first use creates its global objects.
    (void)Env().RtmDataDir();
    (void)Common().RtmText(0);
    Fehlerwacht::Instance().CallStack(QStringLiteral("[clsTLInit] Check TLRTM.DLL Ok"));
    Env().SetProgramKey(QStringLiteral("DEDovuz"));
    if (splash) frm->ChangeFont();

    // An injected list replaces the program's own one completely, and NoPDFCheck is then not read.
    // Otherwise any value of the switch other than 0 leaves the PDF entry out.
    const std::vector<Component> list = Environment().Components.empty()
                                            ? DefaultComponents(GetCheckFlag(QStringLiteral("NoPDFCheck")) == 0)
                                            : Environment().Components;
    for (const Component& c : list) {
        // Built from the saved text each time, so that the component names do not pile up.
        if (splash) frm->SetText(old + QStringLiteral(": ") + c.file);
        QString file;
        try {
            // The path is only for display. An exception here must not decide the check, so it is
            // dropped and the name is used.
            if (c.locate) file = c.locate();
        } catch (...) {
        }
        if (file.isEmpty()) file = c.file;
        long n = 0;
        QString d;
        bool notFound = false;
        bool present = false;
        try {
            // An entry without a probe function counts as failed, with number 0 and an empty text.
            // An exception from the probe is turned into an ordinary failure below, so that an
            // optional component cannot break off the start by throwing.
            present = c.probe && c.probe(n, d, notFound);
        } catch (const TLError& e) {
            n = e.Number;
            d = e.Description;
        } catch (...) {
            n = 429;
            d = QStringLiteral("Unbekannter Fehler");
        }
        if (present) {
            Fehlerwacht::Instance().CallStack(QStringLiteral("[clsTLInit] Check ") + file + QStringLiteral(" Ok"));
            continue;
        }
        if (!c.required) {
            Fehlerwacht::Instance().CallStack(QStringLiteral("[clsTLInit] Check ") + file + QStringLiteral(" failed"));
            continue;
        }
        const QString exe = QCoreApplication::applicationFilePath();
        QString m = QStringLiteral("Programm ") + exe + QStringLiteral(": ") + FileInfoText(exe) + QStringLiteral(":\r\r");
        m += QStringLiteral("Aufruf der Komponente \"") + file + QStringLiteral("\" mit folgender Meldung fehlgeschlagen:\r");
        // Negative numbers are shown as eight hexadecimal digits: -2147483647 becomes &h80000001.
        // The cast to 32 bits matters where long has 64 bits, as the text would otherwise have
        // sixteen digits.
        if (n < 0)
            m += QStringLiteral("Fehlernr. &h") + QString::number(quint32(n), 16).toUpper().rightJustified(8, QLatin1Char('0')) +
                 QStringLiteral(": ") + d;
        else
            m += QStringLiteral("Fehlernr. ") + QString::number(n) + QStringLiteral(": ") + d;
        if (notFound)
            m += QStringLiteral("\r\rDie Komponente konnte auf Ihrem System nicht gefunden werden.");
        else
            m += QStringLiteral("\r\rKomponententeninformationen: ") + FileInfoText(file) + QStringLiteral(".");
        m += QStringLiteral("\r\rMöglicherweise fehlen Ihnen die notwendigen Berechtigungen. Fragen Sie gegebenenfalls Ihren "
                            "Systemadministrator. Möglicherweise können Sie das Problem durch Deinstallation und eine "
                            "anschließende neue Installation der Anwendung beheben.");
        m += QStringLiteral("\r\rDie Anwendung kann nicht gestartet werden.\rBitte setzen Sie sich mit unserer Hotline in Verbindung.");
        WinApi::SystemMessageBox(m, MB::Critical, QStringLiteral("Registrierung für ") + Env().ProgramName());
        return false;
    }
    // Reached only when each required component is present; failed optional ones do not change the
    // result.
    if (splash) frm->SetText(old);
    return true;
}
