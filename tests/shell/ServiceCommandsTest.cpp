// The help and service commands through the dispatcher: what reaches the URL opener, the folder
// opener and the desktop tools, and the desktop shortcut as the desktop reads it.
#include "ShellFixture.h"
#include "support/KleinerDatentraeger.h"

#include "core/BuildInfo.h"
#include "platform/storage/Adresse.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/UrlOpener.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

namespace {
// A fake application whose answers on help mail and customer identification can be set per test.
// Left empty, they mean that the application has nothing to say and the shell's own behaviour
// applies.
struct ServiceApp : FakeApp {
    std::optional<bool> helpMail;
    std::optional<QString> kunde;
    std::optional<bool> HelpMail() override { return helpMail; }
    std::optional<QString> KundenIdentifikation() override { return kunde; }
};

// Replaces the program's outlets to the desktop (addresses, folders, tools) with recorders, so a
// test can dispatch a command and then compare what would have been opened or started. The hooks
// are shared by the whole process and must be put back after each test.
class ServiceTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Set after the base class has finished, so that this object is the one the commands ask.
        TLStart::AppObj = &serviceApp;
        // Returning true reports the address as opened. The help topic is noted in the same moment
        // because it may hold a special value only while the call lasts.
        UrlOpener::SetOpenHook([this](const QUrl& u) {
            opened << QString::fromLatin1(u.toEncoded());
            topics << TLStart::HelpTopic;
            return true;
        });
        // Folder and selected file are joined with "|"; nothing after the bar means that no file
        // is selected.
        UrlOpener::SetFolderHook([this](const QString& folder, const QString& file) {
            folders << folder + QLatin1Char('|') + file;
            return true;
        });
        // Only the file name of the tool is kept, since its folder differs from test to test. A
        // tool without arguments is recorded with a trailing space, such as "xterm ".
        clsMainCode::StartTool = [this](const QString& p, const QStringList& a) {
            tools << QFileInfo(p).fileName() + QLatin1Char(' ') + a.join(QLatin1Char(' '));
            return true;
        };
        oldPath = qgetenv("PATH");
    }
    void TearDown() override {
        // The recorders capture this fixture, so they have to be gone before it is destroyed; a
        // later call would otherwise write into a dead object. PATH, StartTool and ProgramFile
        // outlive the test as well and get their normal values back.
        qputenv("PATH", oldPath);
        UrlOpener::SetOpenHook({});
        UrlOpener::SetFolderHook({});
        clsMainCode::StartTool = [](const QString& p, const QStringList& a) { return QProcess::startDetached(p, a); };
        clsMainCode::ProgramFile = [] { return QCoreApplication::applicationFilePath(); };
        ShellTest::TearDown();
    }
    // A PATH that holds only the named (empty) programs.
    void ToolsOnPath(const QStringList& names) {
        // The counter gives every call a new folder: tools-bin-1, then tools-bin-2. Programs
        // placed by an earlier call thus cannot be found after a later one.
        const QString bin = TestEnv::Folder(QStringLiteral("tools-bin-") + QString::number(++pathCount));
        for (const QString& n : names) {
            QFile f(bin + QLatin1Char('/') + n);
            f.open(QIODevice::WriteOnly);
            f.write("#!/bin/sh\n");
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // PATH is replaced, not extended, so tools installed on the test machine stay out of
        // reach.
        qputenv("PATH", QFile::encodeName(bin));
    }
    // Replaces the whole settings file and creates its folder if needed. Values the program has
    // already read and kept do not change through this.
    static void WriteSettings(const QByteArray& text) {
        const QString path = TLStart::SettingsFilePath();
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    ServiceApp serviceApp;
    QStringList opened, folders, tools;
    QList<long> topics;
    QByteArray oldPath;
    int pathCount = 0;
};

TEST_F(ServiceTest, OpenLinkOpensOnlyWebAndMailAddresses) {
    // An empty second text means that nothing may be opened.
    struct Case { const char* args; const char* opened; };
    // The first case passes two addresses and expects /URL to win over /Link. The refused ones
    // cover a file address, a script address, a bare path with arguments, an empty address and no
    // argument at all.
    const Case cases[] = {
        {"/URL:https://www.example.com/a?b=c /Link:http://andere.example.com/", "https://www.example.com/a?b=c"},
        {"/Link:http://www.example.com/", "http://www.example.com/"},
        {"\"/URL:mailto:info@example.com?subject=Hallo%20Welt\"", "mailto:info@example.com?subject=Hallo%20Welt"},
        {"/URL:file:///etc/passwd", ""},
        {"/URL:javascript:alert(1)", ""},
        {"\"/URL:/usr/bin/xterm -e sh\"", ""},
        {"/URL:", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        opened.clear();
        // Goes through the dispatcher as a menu would; 53 is the ID of the link command.
        code().HauptVerteiler(53, QString::fromUtf8(c.args));
        const QStringList expected = *c.opened ? QStringList{QString::fromUtf8(c.opened)} : QStringList{};
        EXPECT_EQ(opened, expected) << c.args;
        // The direct call checks the return value, which the dispatcher call above does not show.
        // It records a second address for the accepted cases, but the list has been compared by
        // then and is cleared in the next round.
        EXPECT_EQ(code().OpenLink(ArgParser::Parse(QString::fromUtf8(c.args))), *c.opened != 0) << c.args;
    }
    EXPECT_FALSE(code().OpenLink(nullptr));
    // Refused addresses are dropped silently; none of them brings up a message.
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

TEST_F(ServiceTest, HotlineMailEncodesSubjectAndBodyInFull) {
    // Contains characters with a meaning inside an address: "&" separates fields, "#" starts a
    // fragment and the quotes and the space must be encoded.
    serviceApp.kunde = QStringLiteral("K&1#2 \"x\"");
    code().HauptVerteiler(84);
    ASSERT_EQ(opened.size(), 1);
    const QString version = TLStart::VersionText(0);
    const QString folder = QCoreApplication::applicationDirPath();
    // The expected address below encodes only the slashes of the folder. This check stops the test
    // if the path holds other characters that would need encoding as well.
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9/._-]+$")).match(folder).hasMatch()) << folder.toStdString();
    QString path = folder + QStringLiteral("/DEDovuz");
    // A folder /opt/x would become %2Fopt%2Fx%2FDEDovuz.
    path.replace(QLatin1Char('/'), QLatin1String("%2F"));
    // The customer text K&1#2 "x" has to arrive as K%261%232%20%22x%22, and line ends in the body
    // as %0D%0A.
    EXPECT_EQ(opened[0], QStringLiteral("mailto:") + BuildInfo::HotlineMail() +
                             QStringLiteral("?subject=Briefe%20schreiben%2C%20drucken%20und%20ablegen%20") + version +
                             QStringLiteral("%2C%20KundenID%3AK%261%232%20%22x%22") + QStringLiteral("&body=Betreff%3A%20") + path +
                             QStringLiteral("%20Version%20") + version + QStringLiteral("%0D%0AWin%201000%0D%0A"));
    // The address reaches the mail program as one mail with exactly these two fields.
    const QUrl url(opened[0]);
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    // A bare "&" in the customer text would add a third field, and a bare "#" would cut off the
    // rest including the body, so the count of two catches both.
    EXPECT_EQ(QUrlQuery(url).queryItems(QUrl::FullyDecoded).size(), 2);
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Briefe schreiben, drucken und ablegen ") + version + QStringLiteral(", KundenID:K&1#2 \"x\""));

    // The application sends the mail itself.
    opened.clear();
    // With true the application has dealt with the mail, and the shell must not open a second one.
    serviceApp.helpMail = true;
    code().HauptVerteiler(84);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ServiceTest, HomePageFurtherDocumentsAndHelp) {
    code().HauptVerteiler(85);
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://www.talvenor.de")});

    // No address for further documents: nothing; the settings file is read again next time.
    opened.clear();
    code().HauptVerteiler(86);
    EXPECT_TRUE(opened.isEmpty());
    WriteSettings("[URL]\r\nAdditionalDocs=https://docs.example.com/%1/index.html\r\n"
                  "HELPURL=https://hilfe.example.com/?p=%1&t=%4\r\n");
    // The same command now finds an address without a restart, and %1 is replaced by the program's
    // name DEDovuz.
    code().HauptVerteiler(86);
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://docs.example.com/DEDovuz/index.html")});

    // Contents, then help for the active window: the topic is -1 during the first call only.
    TLStart::HelpURL.clear();  // read again from the settings file
    opened.clear();
    topics.clear();
    // The recorder noted the topic during each call: -1 for the contents (82), 0 for the active
    // window (81). The check after it makes sure that the -1 does not linger.
    code().HauptVerteiler(82);
    code().HauptVerteiler(81);
    EXPECT_EQ(topics, (QList<long>{-1, 0}));
    EXPECT_EQ(TLStart::HelpTopic, 0);
    EXPECT_EQ(opened.size(), 2);
    // value(0) gives an empty text if nothing was opened, so a failure of the size check above
    // does not turn into an access outside the list.
    EXPECT_TRUE(opened.value(0).startsWith(QLatin1String("https://hilfe.example.com/?p=DEDovuz&t=")));
}

// The Info window's links and the other addresses the program opens: where the desktop cannot
// open one, the user is told, each time.
TEST_F(ServiceTest, AnAddressTheDesktopCannotOpenIsTold) {
    // Takes the place of the fixture's hook: it still records the address but reports failure.
    UrlOpener::SetOpenHook([this](const QUrl& u) {
        opened << QString::fromLatin1(u.toEncoded());
        return false;
    });
    WriteSettings("[URL]\r\nAdditionalDocs=https://docs.example.com/index.html\r\n");
    struct Case {
        long id;
        const char* args;
        const char* message;
    };
    // Each command has to name the address it tried, except for the mail, where the text speaks of
    // the mail program instead of the long mailto address.
    const Case cases[] = {
        {85, "", "Die Adresse \"https://www.talvenor.de\" konnte nicht geöffnet werden."},
        {84, "", "Das E-Mail-Programm konnte nicht geöffnet werden."},
        {86, "", "Die Adresse \"https://docs.example.com/index.html\" konnte nicht geöffnet werden."},
        {62, "\"/Printer:Laser\"", "Die Adresse \"http://localhost:631/printers/Laser\" konnte nicht geöffnet werden."},
        {53, "/URL:https://www.example.com/", "Die Adresse \"https://www.example.com/\" konnte nicht geöffnet werden."},
    };
    for (const Case& c : cases) {
        opened.clear();
        // The list of shown dialogs grows over the loop, so each round counts from its own
        // starting size and expects exactly one more.
        const std::size_t vorher = TestEnv::Dialogs().ShownDialogs().size();
        // The answer must be waiting before the command runs, because the message box asks for it
        // during the call.
        TestEnv::Dialogs() << MB::IdOK;
        code().HauptVerteiler(c.id, QString::fromUtf8(c.args));
        EXPECT_EQ(opened.size(), 1) << c.id;
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), vorher + 1) << c.id;
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text, QString::fromUtf8(c.message)) << c.id;
    }
}

TEST_F(ServiceTest, ExplorerOnAChosenFolder) {
    const QString suite = TestEnv::Folder(QStringLiteral(".local/share/Talvenor"));
    // Created in reverse order, so "first file" has to come from sorting by name and not from the
    // order of creation.
    for (const char* name : {"b.txt", "A.dat"}) {
        QFile f(suite + QLatin1Char('/') + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Sorts before both files by its name, but a folder must not be chosen as the file to select.
    QDir(suite).mkdir(QStringLiteral("0-Ordner"));

    // Cancelled: nothing opens.
    TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
    code().HauptVerteiler(61);
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].kind, QStringLiteral("ChooseOption"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].title, QStringLiteral("Verzeichnisauswahl"));
    EXPECT_TRUE(folders.isEmpty());

    // The fourth entry, picked in the list: the suite's folder with its first file selected.
    QStringList captions;
    // Works on the real choice window instead of supplying an answer, which lets the test read the
    // entries and their tooltips as the user sees them.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        auto* list = w.findChild<QListWidget*>(QStringLiteral("lstOptions"));
        for (int i = 0; i < list->count(); ++i) captions << list->item(i)->text() + QLatin1Char('@') + list->item(i)->toolTip();
        // Rows count from 0, so 3 is the fourth entry, the suite's shared folder.
        list->setCurrentRow(3);
        w.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    code().HauptVerteiler(61);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Datenverzeichnis@Verzeichnis Ihrer Daten"),
                                     QStringLiteral("Eigene Dateien@Ihre Eigenen Dateien"),
                                     QStringLiteral("Programmverzeichnis@Verzeichnis des Programms"),
                                     QStringLiteral("Gemeinsame Programm-Dateien@Verz. der Dateien aller Talvenor-Programme"),
                                     QStringLiteral("Anwendungsdaten Global@Programmdateien aller Benutzer"),
                                     QStringLiteral("Anwendungsdaten Benutzer@Programmdateien dieses Benutzers")}));
    EXPECT_EQ(folders, QStringList{suite + QLatin1Char('|') + suite + QStringLiteral("/A.dat")});

    // The documents folder, empty: shown without a selection.
    const QString docs = TestEnv::Folder(QStringLiteral("Dokumente"));
    folders.clear();
    // A plain number as the answer counts from 1: 2 picks the second entry, "Eigene Dateien".
    TestEnv::Dialogs() << 2;
    code().HauptVerteiler(61);
    EXPECT_EQ(folders, QStringList{docs + QLatin1Char('|')});
}

TEST_F(ServiceTest, PrintersTerminalAndUnavailableServices) {
    // The quotes keep the name with its spaces together as one argument. In the address the slash
    // has to become %2F, or "Fax 1" would be read as a further path segment.
    code().HauptVerteiler(62, QStringLiteral("\"/Printer:HP Laser/Fax 1\""));
    EXPECT_EQ(opened, QStringList{QStringLiteral("http://localhost:631/printers/HP%20Laser%2FFax%201")});

    ToolsOnPath({QStringLiteral("system-config-printer"), QStringLiteral("xterm")});
    // Without a printer name the command starts the printer settings tool instead of opening an
    // address.
    code().HauptVerteiler(62);
    code().HauptVerteiler(63);
    EXPECT_EQ(tools, (QStringList{QStringLiteral("system-config-printer "), QStringLiteral("xterm ")}));
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());

    // Nothing installed, and the services of the suite's other systems.
    ToolsOnPath({});
    for (long id : {62L, 63L, 66L, 67L}) {
        TestEnv::Dialogs() << MB::IdOK;
        code().HauptVerteiler(id);
        ASSERT_FALSE(TestEnv::Dialogs().ShownDialogs().empty());
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text, QStringLiteral("Diese Funktion ist auf diesem System nicht verfügbar."))
            << id;
    }
    // One message for each of the four IDs, which also confirms that the successful calls above
    // showed none.
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 4u);
}

TEST_F(ServiceTest, AShortcutThatCannotBeMadeIsReported) {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString entry = desktop + QStringLiteral("/Talvenor Velinor.desktop");
    const QString head = QStringLiteral("Die Verknüpfung auf dem Desktop konnte nicht erstellt werden.\r");
    // The cases build on each other and must stay in this order. Each prepare runs inside the loop
    // just before its command, not when the table is set up; the second one removes the file that
    // the first has put in the desktop's place.
    const struct {
        const char* name;
        std::function<void()> prepare;
        QString why;  // the start of the second line
    } cases[] = {
        // No desktop folder: a file stands where it would be.
        {"no desktop folder",
         [&] {
             // Opening the file for writing is enough to create it, and a folder of that name can
             // then no longer exist.
             QFile f(desktop);
             f.open(QIODevice::WriteOnly);
         },
         QStringLiteral("Es gibt keinen Desktop-Ordner \"") + desktop + QStringLiteral("\".")},
        // The entry's name is taken by a folder: the file cannot be written.
        {"name taken by a folder",
         [&] {
             QFile::remove(desktop);
             // mkpath creates the desktop folder along with the entry, so this time only the entry
             // itself is in the way.
             QDir().mkpath(entry);
         },
         QStringLiteral("Die Datei \"") + entry + QStringLiteral("\" kann nicht geschrieben werden: ")},
    };
    for (const auto& c : cases) {
        c.prepare();
        // Drops the dialogs of the previous round so that the size check sees this round alone.
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << MB::IdOK;
        code().HauptVerteiler(64);
        const auto& shown = TestEnv::Dialogs().ShownDialogs();
        ASSERT_EQ(shown.size(), 1u) << c.name;
        // Only the beginning is compared, since the second message goes on with a reason after the
        // colon.
        EXPECT_TRUE(shown[0].text.startsWith(head + c.why)) << c.name << ": " << shown[0].text.toStdString();
        EXPECT_EQ(shown[0].title, QStringLiteral("Verknüpfung auf dem Desktop")) << c.name;
        EXPECT_EQ(shown[0].flags, MB::Exclamation) << c.name;
    }
    // The folder that took the name must still be there; the command may not clear it away to make
    // room.
    EXPECT_TRUE(QFileInfo(entry).isDir());
}

TEST_F(ServiceTest, AShortcutTheFullDiskRefusesIsReportedAndTheOldOneKept) {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The small disk is given its place relative to the home folder. With a home of /h/t and a
    // desktop of /h/t/Desktop, the call below skips 4 + 1 characters and passes "Desktop".
    ASSERT_TRUE(desktop.startsWith(TestEnv::Home() + QLatin1Char('/'))) << desktop.toStdString();
    KleinerDatentraeger platte(desktop.mid(TestEnv::Home().size() + 1), 256);
    // Mounting may not be permitted where the tests run; the test is then skipped rather than
    // failed.
    if (!platte.Bereit()) GTEST_SKIP() << "no tmpfs can be mounted here";
    const QString entry = desktop + QStringLiteral("/Talvenor Velinor.desktop");
    QFile old(entry);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Has to be written and closed before the disk is filled, as there would be no room for it
    // afterwards.
    old.write("[Desktop Entry]\nName=alt\n");
    old.close();
    platte.Fuellen();
    TestEnv::Dialogs() << MB::IdOK;
    code().HauptVerteiler(64);
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("Die Verknüpfung auf dem Desktop konnte nicht erstellt werden.\rDie Datei \"") + entry +
                                         QStringLiteral("\" kann nicht geschrieben werden: ")))
        << shown[0].text.toStdString();
    // The old text must be unchanged to the byte. Code that opened the existing shortcut for
    // writing directly would already have emptied it by the time the disk refuses the new text.
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("[Desktop Entry]\nName=alt\n"));
}

TEST_F(ServiceTest, DesktopShortcutStartsTheProgramItNames) {
    // The "program": a script in a folder whose name needs quoting, which notes how it was called.
    // (A "%" would be written as "%%", as field codes require, but the launcher looks for the
    // file before it expands them.)
    const QString dir = TestEnv::Folder(QStringLiteral("Pro gramme $HOME \"x\""));
    const QString program = dir + QStringLiteral("/Velinor \\start`");
    const QString marker = TestEnv::Home() + QStringLiteral("/gestartet");
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The note is written beside the marker and renamed into place, so it is whole once it is there.
    script.write("#!/bin/sh\nprintf '%s' \"$0\" > \"" + QFile::encodeName(marker) + ".neu\" && mv \"" +
                 QFile::encodeName(marker) + ".neu\" \"" + QFile::encodeName(marker) + "\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    ASSERT_TRUE(QDir().mkpath(desktop));
    const QString entry = desktop + QStringLiteral("/Talvenor Velinor.desktop");

    // The first shortcut names a different program, so the launch at the end can only succeed if
    // the second call has really replaced the entry.
    clsMainCode::ProgramFile = [] { return QStringLiteral("/alt/DEDovuz"); };
    code().HauptVerteiler(64);
    ASSERT_TRUE(QFile::exists(entry));
    // An existing shortcut is written again.
    clsMainCode::ProgramFile = [program] { return program; };
    code().HauptVerteiler(64);

    QFile f(entry);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), QStringLiteral("[Desktop Entry]"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Name=Talvenor Velinor")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Comment=Briefe schreiben, drucken und ablegen")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Type=Application")));
    // Mode 0755.
    const QFile::Permissions modeBits(0x7077);
    EXPECT_EQ(QFileInfo(entry).permissions() & modeBits,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                  QFile::ExeOther);

    // The desktop's own launcher reads the entry and starts exactly that file.
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"), {QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
    // The checks on the entry's content and mode have already run by here; only the launch itself
    // is skipped.
    if (gio.isEmpty()) GTEST_SKIP() << "gio is not installed";
    QProcess launch;
    launch.start(gio, {QStringLiteral("launch"), entry});
    ASSERT_TRUE(launch.waitForFinished(10000));
    EXPECT_EQ(launch.exitCode(), 0) << launch.readAllStandardError().toStdString();
    // The launcher may return before the script has written its note, so the marker gets up to 10
    // seconds to appear.
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(marker) && t.elapsed() < 10000) QThread::msleep(20);
    QFile m(marker);
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    // The script noted $0, the path it was started by. If it equals the original path, the quoting
    // survived the whole way from the entry through the launcher.
    EXPECT_EQ(QString::fromUtf8(m.readAll()), program);
}

}  // namespace
