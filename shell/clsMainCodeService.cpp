// The shell's service commands: links, the hotline mail, help, the program's folders in the file
// manager, printer settings, a terminal and the desktop shortcut. Addresses open only through
// the URL opener, programs start as an argument vector; no command shows a message of its own.
#include "shell/clsMainCode.h"

#include "core/BuildInfo.h"
#include "core/TLStart.h"
#include "platform/base/ArgDict.h"
#include "platform/base/FileReplace.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/TLPath.h"
#include "platform/base/XdgPaths.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/OpenOrTell.h"
#include "platform/widgets/UrlOpener.h"
#include "platform/widgets/clsCommon.h"
#include "shell/frmAbout.h"
#include "shell/frmMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

// Carries out service commands by opening addresses, starting desktop tools, showing folders and
// writing a desktop entry. The helpers first encode texts for their target format, so mail values
// and paths keep their meaning inside an address or a key file. HotlineMail does not open its
// address itself but sends it as command 53 through HauptVerteiler, the number under which
// OpenLink is called. ProgramFile is a replaceable function giving the path that the desktop entry
// starts; by default it is the running executable.
std::function<QString()> clsMainCode::ProgramFile = [] { return QCoreApplication::applicationFilePath(); };

namespace {
// A text as one value of a mail address: line ends as CR LF, everything but the unreserved
// characters percent-encoded, so that "&", "#", "?" and quotes cannot end the value.
QString MailValue(const QString& text) {
    QString s = text;
    // The order matters: CR LF shrinks to CR first, otherwise its LF would become a second line
    // break. "a\r\nb\nc" turns into "a\rb\rc" and then into "a\r\nb\r\nc", which encodes as
    // a%0D%0Ab%0D%0Ac.
    s.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    s.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    s.replace(QLatin1Char('\r'), QLatin1String("\r\n"));
    // The encoder works on UTF-8 bytes and returns pure ASCII, so reading it as Latin-1 loses
    // nothing; "ü" becomes %C3%BC.
    return QString::fromLatin1(QUrl::toPercentEncoding(s));
}

// The program path as one argument of a desktop entry's Exec key: in double quotes with ", `, $
// and \ escaped, and % doubled (field codes). The key file's own escapes come on top (EntryValue).
QString ExecValue(const QString& program) {
    QString quoted;
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // The outer quotes are added only after the loop, as they would otherwise be escaped like
    // quotes within the path.
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    return quoted;
}

// A value of a desktop entry key: backslashes and line breaks escaped.
QString EntryValue(const QString& text) {
    // Building a new text character by character keeps the inserted backslashes from being escaped
    // a second time, as could happen with successive replacements.
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\')) out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n')) out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r')) out += QLatin1String("\\r");
        else if (c == QLatin1Char('\t')) out += QLatin1String("\\t");
        else out += c;
    }
    return out;
}
}  // namespace

// Empty when the system names no data location, which ExploreFolder takes as nothing to open.
QString clsMainCode::SuiteFolder() {
    const QString f = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return f.isEmpty() ? QString() : Common().MakePath(f, QStringLiteral("Talvenor"));
}

// "URL" takes precedence over "Link": if it exists but is blank, "Link" is not tried. Missing
// arguments, a blank address and an exception all give false.
bool clsMainCode::OpenLink(const ArgDictPtr& args) {
    if (!args) return false;
    QString address;
    if (args->Exists(QStringLiteral("URL")))
        address = args->Text(QStringLiteral("URL"));
    else if (args->Exists(QStringLiteral("Link")))
        address = args->Text(QStringLiteral("Link"));
    address = address.trimmed();
    if (address.isEmpty()) return false;
    try {
        return UrlOpener::OpenOrTell(address, UrlOpener::DefaultSchemes);
    } catch (...) {
        return false;
    }
}

void clsMainCode::HotlineMail() {
    IApplication* app = TLStart::AppObj;
    bool sentByApp = false;
    QString kunde;
    // The application object may send the mail itself. No application, no answer or an exception
    // count as not sent, and the mailto address below is used.
    try {
        sentByApp = app && app->HelpMail().value_or(false);
    } catch (...) {
        sentByApp = false;
    }
    if (sentByApp) return;
    // The customer ID is optional; if asking for it fails, the mail goes out without it in the
    // subject.
    try {
        if (app) kunde = app->KundenIdentifikation().value_or(QString());
    } catch (...) {
        kunde.clear();
    }
    const QString version = TLStart::VersionText(0);
    QString subject = BuildInfo::FileDescription() + QLatin1Char(' ') + version;
    if (!kunde.isEmpty()) subject += QStringLiteral(", KundenID:") + kunde;
    // Lines end in a bare CR here; MailValue turns them into the CR LF that mail addresses need.
    const QString body = QStringLiteral("Betreff: ") + Common().MakePath(Env().RtmDir(), Env().ProgramName()) +
                         QStringLiteral(" Version ") + version + QLatin1Char('\r') + QStringLiteral("Win ") +
                         QString::number(Env().WinVersion()) + QLatin1Char('\r');
    const QString address = QStringLiteral("mailto:") + BuildInfo::HotlineMail() + QStringLiteral("?subject=") + MailValue(subject) +
                            QStringLiteral("&body=") + MailValue(body);
    // The quotes hold the whole "/URL:" argument together. Quotes within the subject or body are
    // already percent-encoded by MailValue and cannot end it early.
    HauptVerteiler(53, QString(QLatin1Char('"') + QStringLiteral("/URL:") + address + QLatin1Char('"')));
}

// 89 shows the about dialog and leaves the help topic alone. 82 and 83 set their own topic, while
// other numbers use the one already in TLStart::HelpTopic. The topic is reset to 0 afterwards even
// if showing the help fails, so it does not carry over to the next call.
void clsMainCode::HelpCommand(long progID) {
    if (progID == 89) {
        frmAbout about(m_form);
        Dialogs().ExecModal(about, QStringLiteral("frmAbout"));
        return;
    }
    if (progID == 82) TLStart::HelpTopic = -1;
    if (progID == 83) TLStart::HelpTopic = 10100;
    try {
        TLStart::ShowHelp(TLStart::HelpTopic, QString());
    } catch (...) {
    }
    TLStart::HelpTopic = 0;
}

void clsMainCode::ExploreFolder() {
    // The position in this list is the case number in the switch below: the first entry is choice
    // 1 and leads to WorkDir. Inserting or moving an entry means renumbering the cases.
    static const char* const entries[] = {
        "Datenverzeichnis@Verzeichnis Ihrer Daten",
        "Eigene Dateien@Ihre Eigenen Dateien",
        "Programmverzeichnis@Verzeichnis des Programms",
        "Gemeinsame Programm-Dateien@Verz. der Dateien aller Talvenor-Programme",
        "Anwendungsdaten Global@Programmdateien aller Benutzer",
        "Anwendungsdaten Benutzer@Programmdateien dieses Benutzers",
    };
    QString list = QStringLiteral("Verzeichnisauswahl");
    for (const char* e : entries) list += Env().ListSep() + QString::fromUtf8(e);
    const int choice = Common().ChooseOption(list, -2, m_form);
    QString folder;
    switch (choice) {
    case 1: folder = TLStart::WorkDir; break;
    case 2: folder = XdgPaths::DocumentsDir(); break;
    case 3: folder = Env().RtmDir(); break;
    case 4: folder = SuiteFolder(); break;
    case 5: {
        // value(0) gives an empty text when there are no shared data folders; the folder then
        // stays empty and the command ends quietly.
        const QString shared = XdgPaths::DataDirs().value(0);
        if (!shared.isEmpty()) folder = Common().MakePath(shared, QStringLiteral("Talvenor"));
        break;
    }
    case 6: folder = Env().RtmDataDir(); break;
    default: return;  // cancelled
    }
    // An unknown location ends without a message, whereas a known path that is not a folder is
    // reported with its name.
    if (folder.isEmpty()) return;
    if (!QFileInfo(folder).isDir()) {
        Common().MsgBox(QStringLiteral("Der Ordner \"") + folder + QStringLiteral("\" ist nicht vorhanden."), MB::Exclamation,
                        QStringLiteral("Explorer starten"));
        return;
    }
    // The first file found goes along to the opener; in a folder without matches value(0) passes
    // an empty text.
    const QStringList files = Common().GetFiles(folder, QStringLiteral("*.*"), false, true);
    if (!UrlOpener::OpenFolder(folder, files.value(0)))
        Common().MsgBox(QStringLiteral("Der Ordner \"") + folder +
                            QStringLiteral("\" konnte nicht angezeigt werden: Es ließ sich kein Dateimanager starten."),
                        MB::Exclamation, QStringLiteral("Explorer starten"));
}

void clsMainCode::PrinterSettings(const ArgDictPtr& args) {
    // Missing arguments and an empty printer name are treated alike: the desktop's general printer
    // settings are opened.
    const QString printer = args ? args->Text(QStringLiteral("Printer")) : QString();
    if (printer.isEmpty()) {
        StartDesktopTool({{QStringLiteral("gnome-control-center"), {QStringLiteral("printers")}},
                          {QStringLiteral("systemsettings"), {QStringLiteral("kcm_printer_manager")}},
                          {QStringLiteral("system-config-printer"), {}}});
        return;
    }
    // The printer's page of the local print service; the name is one path segment.
    const QString address = QStringLiteral("http://localhost:631/printers/") + QString::fromLatin1(QUrl::toPercentEncoding(printer));
    // Slashes and blanks in the name are encoded by now: "Flur 2/Farbe" arrives as
    // Flur%202%2FFarbe and stays one segment.
    UrlOpener::OpenOrTell(address, UrlOpener::Http);
}

void clsMainCode::OpenAdditionalDocs() {
    // The setting is read only until it yields an address, which is then kept; later changes to it
    // have no effect on this object. While it is empty, each call reads it again and opens
    // nothing.
    if (m_additionalDocs.isEmpty()) {
        const QString value = TLStart::GetIniSetting(QStringLiteral("URL"), QStringLiteral("AdditionalDocs"));
        if (!value.isEmpty()) m_additionalDocs = Common().FillPlaceholder(value, 1, QStringLiteral("DEDovuz"));
    }
    if (!m_additionalDocs.isEmpty()) UrlOpener::OpenOrTell(m_additionalDocs, UrlOpener::WebOnly);
}

void clsMainCode::DesktopShortcut() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const auto failed = [](const QString& why) {
        Common().MsgBox(QStringLiteral("Die Verknüpfung auf dem Desktop konnte nicht erstellt werden.\r") + why, MB::Exclamation,
                        QStringLiteral("Verknüpfung auf dem Desktop"));
    };
    // The folder must already exist, as it is not created here. The message names the path only if
    // the system gave one.
    if (desktop.isEmpty() || !QDir(desktop).exists()) {
        failed(QStringLiteral("Es gibt keinen Desktop-Ordner") +
               (desktop.isEmpty() ? QStringLiteral(".") : QStringLiteral(" \"") + desktop + QStringLiteral("\".")));
        return;
    }
    const QString path = QDir(desktop).filePath(Env().AppTitle() + QStringLiteral(".desktop"));
    // Exec needs both layers in this order, quoting inside and key file escapes outside: /opt/a$b
    // becomes "/opt/a\$b" and is written as "/opt/a\\$b". Swapped, the backslashes added by the
    // quoting would be lost when the file is read.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Version=1.0\n"
                                         "Name=") +
                          EntryValue(Env().AppTitle()) + QStringLiteral("\nComment=") + EntryValue(BuildInfo::FileDescription()) +
                          QStringLiteral("\nExec=") + EntryValue(ExecValue(ProgramFile())) + QStringLiteral("\nTerminal=false\n");
    QSaveFile file(path);
    const QByteArray bytes = entry.toUtf8();
    // QSaveFile writes to a temporary file, so a failure before the commit leaves an existing
    // shortcut as it was. The write is compared with the UTF-8 byte count, which exceeds the
    // character count as soon as there are umlauts.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !FileReplace::Commit(file)) {
        failed(QStringLiteral("Die Datei \"") + path + QStringLiteral("\" kann nicht geschrieben werden: ") + file.errorString());
        return;
    }
    // This has to follow the commit, since only then does the new file stand under its final name.
    // The mode is 0755; a failure is reported, but the written file remains.
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                         QFile::ReadOther | QFile::ExeOther))
        failed(QStringLiteral("Die Datei \"") + path + QStringLiteral("\" kann nicht als startbar markiert werden."));
}
