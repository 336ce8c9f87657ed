/*
 * Checks which addresses UrlOpener agrees to open and what exactly it hands to the desktop for
 * links, mails, files and folders. The fixture's tests replace the opening step with a hook, so
 * the decision about an address can be seen without starting a program. The other tests let the
 * calls go out, either to small scripts that are found first on PATH and record their arguments,
 * or to a fake file manager on the session bus. PATH, the hook and the bus registration belong to
 * the whole process, so a test that changes one of them directly puts it back before it ends.
 */
#include "platform/base/WorkGuard.h"
#include "platform/widgets/UrlOpener.h"

#include "support/StubXdgEmail.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "support/XdgOpenStub.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace {
// The hook always answers true, so Open can return false here only when the address was turned
// down before the hook was reached.
class UrlOpenerTest : public testing::Test {
protected:
    void SetUp() override {
        UrlOpener::SetOpenHook([this](const QUrl& u) {
            opened << u.toString();
            return true;
        });
    }
    // The hook's lambda holds the fixture's this pointer, so it has to be removed before the
    // fixture is destroyed.
    void TearDown() override { UrlOpener::SetOpenHook({}); }
    QStringList opened;
};

TEST_F(UrlOpenerTest, OpensOnlyTheSchemesTheCallerAllows) {
    struct Case { const char* address; int allowed; bool opens; };
    const Case cases[] = {
        {"http://www.example.com/a?b=c", UrlOpener::DefaultSchemes, true},
        {"HTTPS://www.example.com", UrlOpener::DefaultSchemes, true},
        {"mailto:hotline@example.com", UrlOpener::DefaultSchemes, true},
        {"mailto:hotline@example.com", UrlOpener::WebOnly, false},
        {"tel:+4930123", UrlOpener::DefaultSchemes, false},
        {"tel:+4930123", UrlOpener::DefaultSchemes | UrlOpener::Tel, true},
        {"file:///etc/passwd", UrlOpener::DefaultSchemes, false},
        {"javascript:alert(1)", UrlOpener::DefaultSchemes, false},
        {"ftp://example.com/x", UrlOpener::DefaultSchemes, false},
        {"www.example.com", UrlOpener::DefaultSchemes, false},
        {"http:///no-host", UrlOpener::DefaultSchemes, false},
        {"", UrlOpener::DefaultSchemes, false},
    };
    for (const Case& c : cases) {
        // Emptied for each row, so the size checked below is this address's own count: one call
        // when it opens, none when it is refused.
        opened.clear();
        EXPECT_EQ(UrlOpener::Open(QString::fromUtf8(c.address), c.allowed), c.opens) << c.address;
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.address;
    }
}

TEST_F(UrlOpenerTest, ComposeMailPassesAnArgumentVectorWithoutAShell) {
    StubXdgEmail stub;
    // Quotes, a command substitution, backticks, separators and CRLF would all be changed or acted
    // on by a shell. The body has to arrive as one argument, character for character.
    const QString body = QStringLiteral("Zeile 1\r\nZeile \"2\" $(touch pwned) `id`; & | 'x'\r\näöü");
    QString error;
    ASSERT_TRUE(UrlOpener::ComposeMail(QStringLiteral("hotline@example.com"), QStringLiteral("Fehler: X, F=5"), body, &error)) << error.toStdString();
    EXPECT_EQ(stub.Arguments(), (QStringList{QStringLiteral("--subject"), QStringLiteral("Fehler: X, F=5"), QStringLiteral("--body"), body,
                                             QStringLiteral("hotline@example.com")}));
    // The file would appear in the working directory if the $(touch pwned) in the body had been
    // run.
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));
}

TEST_F(UrlOpenerTest, ComposeMailReportsFailures) {
    {
        // The stub ends with status 3, and the error text has to name that number.
        StubXdgEmail failing(3);
        QString error;
        EXPECT_FALSE(UrlOpener::ComposeMail(QStringLiteral("a@b.de"), QStringLiteral("s"), QStringLiteral("b"), &error));
        EXPECT_TRUE(error.contains(QLatin1String("3")));
    }
    {
        // A recipient that looks like an option is not passed on as one.
        StubXdgEmail stub;
        // The recipient is dropped and the mail is still composed, so the call succeeds. The empty
        // body leaves out the --body option as well, not just its value.
        EXPECT_TRUE(UrlOpener::ComposeMail(QStringLiteral("--utf8"), QStringLiteral("s"), QString()));
        EXPECT_EQ(stub.Arguments(), (QStringList{QStringLiteral("--subject"), QStringLiteral("s")}));
    }
    const QByteArray oldPath = qgetenv("PATH");
    // PATH now names only this folder, so the mail program cannot be found. That failure has to
    // give an error text too, although there is no exit status to report.
    qputenv("PATH", QFile::encodeName(TestEnv::Folder(QStringLiteral("empty-bin"))));
    QString error;
    EXPECT_FALSE(UrlOpener::ComposeMail(QStringLiteral("a@b.de"), QStringLiteral("s"), QStringLiteral("b"), &error));
    qputenv("PATH", oldPath);
    EXPECT_FALSE(error.isEmpty());
}

// A file manager on the session bus that records what it was asked to show.
class FakeFileManager : public QDBusVirtualObject {
public:
    QStringList calls;
    QString introspect(const QString&) const override { return QString(); }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QStringList uris = message.arguments().value(0).toStringList();
        calls << message.member() + QLatin1Char(' ') + uris.join(QLatin1Char(','));
        // A caller that waits for the answer would otherwise sit until its timeout. Returning true
        // then tells Qt that the message was handled, since false would make it send an error
        // reply.
        connection.send(message.createReply());
        return true;
    }
};

// A stand-in for xdg-open on PATH that records its arguments, one per line.
QString StubXdgOpen() {
    const QString dir = TestEnv::Folder(QStringLiteral("stub-open"));
    const QString log = TestEnv::Home() + QStringLiteral("/xdg-open.args");
    QFile f(dir + QStringLiteral("/xdg-open"));
    f.open(QIODevice::WriteOnly);
    // The arguments go to a .tmp file that is then renamed, so the log appears under its final
    // name only when complete. WaitForFile depends on this, because it takes the file's existence
    // as the sign that it can be read.
    f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + QFile::encodeName(log) + ".tmp\"\nmv \"" +
            QFile::encodeName(log) + ".tmp\" \"" + QFile::encodeName(log) + "\"\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Placed in front, the script hides an installed xdg-open. The old PATH is not kept here, so
    // the caller has to save it before calling.
    qputenv("PATH", QFile::encodeName(dir) + ":" + qgetenv("PATH"));
    return log;
}

// Polls every 20 ms for up to ten seconds. After that it reads the path anyway, so a file that
// never came shows up as a failed comparison in the caller and not as a hang.
QString WaitForFile(const QString& path) {
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(path) && t.elapsed() < 10000) QThread::msleep(20);
    return TestFiles::ReadText(path);
}

// Links and files open through xdg-open, whose verdict counts: 3 (no program for it) or another
// error is a failure, 0 a success; the address is its one argument.
TEST(UrlOpenerDesktop, XdgOpensExitStatusIsTheAnswer) {
    const QString file = TestEnv::Folder(QStringLiteral("oeffnen")) + QStringLiteral("/Brief 1.pdf");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF");
    }
    for (const int status : {0, 3, 4}) {
        SCOPED_TRACE(status);
        XdgOpenStub stub(status);
        EXPECT_EQ(UrlOpener::Open(QStringLiteral("https://hilfe.test/a?b=1")), status == 0);
        EXPECT_EQ(stub.Arguments(), QStringList{QStringLiteral("https://hilfe.test/a?b=1")});
        EXPECT_EQ(UrlOpener::OpenLocalFile(file), status == 0);
        // A file is handed over as an encoded URL, so the blank in "Brief 1.pdf" arrives as %20.
        EXPECT_EQ(stub.Arguments(), QStringList{QString::fromLatin1(QUrl::fromLocalFile(file).toEncoded())});
    }
}

TEST(UrlOpenerFolder, FileManagerOnTheBusSelectsTheFile) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) GTEST_SKIP() << "no session bus";
    FakeFileManager fm;
    // The object is registered before the service name, so whoever finds the name on the bus also
    // finds the object behind it.
    ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &fm));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    const QString folder = TestEnv::Folder(QStringLiteral("Meine Daten #1"));
    EXPECT_TRUE(UrlOpener::OpenFolder(folder, QStringLiteral("Brief 1.txt")));
    EXPECT_TRUE(UrlOpener::OpenFolder(folder + QStringLiteral("/"), QString()));
    // Only a name inside the folder is selected.
    EXPECT_TRUE(UrlOpener::OpenFolder(folder, QStringLiteral("../../etc/passwd")));
    // A missing folder fails without a call to the file manager, which is why the expected list
    // below has no fourth entry.
    EXPECT_FALSE(UrlOpener::OpenFolder(folder + QStringLiteral("/fehlt"), QString()));
    // The session bus connection is shared by the process and fm is a local object. The tests for
    // the way without a file manager also need this name to be free again.
    bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    const QString uri = QString::fromLatin1(QUrl::fromLocalFile(folder).toEncoded());
    // A name gives ShowItems with the file's URI, and an empty name gives ShowFolders with the
    // folder's, the trailing slash removed. Of "../../etc/passwd" only the last part is kept, so
    // the URI stays inside the folder.
    const QStringList expected{QStringLiteral("ShowItems ") + uri + QStringLiteral("/Brief%201.txt"), QStringLiteral("ShowFolders ") + uri,
                               QStringLiteral("ShowItems ") + uri + QStringLiteral("/passwd")};
    EXPECT_EQ(fm.calls.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    // An unencoded # would begin the URL's fragment and cut the folder's name short.
    EXPECT_TRUE(uri.contains(QLatin1String("Meine%20Daten%20%231")));
}

TEST(UrlOpenerFolder, WithoutAFileManagerXdgOpenGetsTheFolderAsOneArgument) {
    const QByteArray oldPath = qgetenv("PATH");
    const QString log = StubXdgOpen();
    // The name starts like an option and contains a command substitution, a blank and a semicolon,
    // so splitting or interpreting it would show in the log.
    const QString folder = TestEnv::Folder(QStringLiteral("-n $(touch pwned) ; x"));
    EXPECT_TRUE(UrlOpener::OpenFolder(folder, QStringLiteral("a.txt")));
    qputenv("PATH", oldPath);
    // The script writes one line per argument, so a single line equal to the folder proves that it
    // came as one argument. The file name "a.txt" is not passed on this way.
    EXPECT_EQ(WaitForFile(log), folder + QLatin1Char('\n'));
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));
}

// Without a file manager on the bus, a folder opens through xdg-open, and its exit status is
// the answer: 3 (no program for folders) or another error is told as a failure.
TEST(UrlOpenerFolder, WithoutAFileManagerXdgOpensExitStatusIsTheAnswer) {
    const QString folder = TestEnv::Folder(QStringLiteral("Ablage"));
    for (const int status : {0, 3, 4}) {
        SCOPED_TRACE(status);
        XdgOpenStub stub(status);
        EXPECT_EQ(UrlOpener::OpenFolder(folder, QString()), status == 0);
        // A folder goes to xdg-open as a plain path, unlike the URL that OpenLocalFile passes for
        // a file.
        EXPECT_EQ(stub.Arguments(), QStringList{folder});
    }
}

}  // namespace

// Outside the big desktops xdg-open runs the viewer in the foreground and answers only when it is
// closed. The wait for its verdict keeps the windows painting (the loop turns, the user's input
// held), and the program's end does not wait for it: the link counts as opened.
TEST(UrlOpenerDesktop, TheWaitForXdgOpenKeepsTheLoopTurningAndGivesWayToTheEnd) {
    const QString dir = TestEnv::Folder(QStringLiteral("stub-xdg-open-vordergrund"));
    const QString pidFile = dir + QStringLiteral("/pid");
    // A pid file left by an earlier run would let the timer below request the end before this
    // run's script has started.
    QFile::remove(pidFile);
    {
        QFile f(dir + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes its own process id, and exec then turns that same process into sleep.
        // The id in the file therefore belongs to the sleeping program, which the last line of the
        // test can end.
        f.write("#!/bin/sh\necho $$ > \"" + QFile::encodeName(pidFile) + "\"\nexec sleep 120\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir) + ":" + oldPath);
    int ticks = 0, ended = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(20);
    // The end comes once the viewer runs.
    QTimer ende;
    QObject::connect(&ende, &QTimer::timeout, [&] {
        // The file exists only once the script runs, so the end is requested in the middle of the
        // wait and not before it.
        if (!QFile::exists(pidFile)) return;
        ende.stop();
        WorkGuard::Request(nullptr, [&] { ++ended; });
    });
    ende.start(20);
    // The script would sleep for two minutes. The call returns earlier because the requested end
    // breaks off the wait, and the answer is still true.
    EXPECT_TRUE(UrlOpener::Open(QStringLiteral("https://hilfe.test/karte")));
    tick.stop();
    ende.stop();
    qputenv("PATH", oldPath);
    EXPECT_GT(ticks, 0) << "the loop stood still while xdg-open ran";
    EXPECT_EQ(ended, 0) << "the end ran inside the wait";
    // The end's action is held back until the pending deferred deletions are delivered, so the
    // count is 0 before this line and 1 after it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ended, 1);
    QFile pid(pidFile);
    if (pid.open(QIODevice::ReadOnly)) ::kill(pid.readAll().trimmed().toInt(), SIGTERM);
}
