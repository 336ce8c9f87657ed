// The database menu of the real program opens the grid windows of the four letter databases.
#include "TestEnv.h"
#include "support/WaitFor.h"
#include "support/FremderSchreiber.h"

#include <QDirIterator>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {
QString ReadText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

using TestWait::WaitFor;

// Runs the real program through the actions, then the list of loaded windows, and gives what its
// dialogs showed; a write lock not given up within busyMs is reported, not waited for.
QString RunUntilListed(const QString& home, const QByteArray& was, const QByteArray& antworten, const QString& busyMs) {
    const QString answers = home + QStringLiteral("/answers");
    const QString actions = home + QStringLiteral("/actions");
    const auto schreibe = [](const QString& path, const QByteArray& text) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text);
    };
    schreibe(answers, antworten);
    schreibe(actions, was + "menu:Geladene Forms anzeigen\n");
    QFile::remove(answers + QStringLiteral(".shown"));
    QFile::remove(actions + QStringLiteral(".done"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELINOR_TEST_DIALOGS"), answers);
    env.insert(QStringLiteral("VELINOR_TEST_ACTIONS"), actions);
    env.insert(QStringLiteral("VELINOR_DB_BUSY_MS"), busyMs);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(TestEnv::BinaryPath(), {});
    EXPECT_TRUE(program.waitForStarted(10000));
    const bool listed = WaitFor([&] { return ReadText(answers + QStringLiteral(".shown")).contains(QLatin1String("ShowText|")); });
    program.terminate();
    program.waitForFinished(15000);
    if (program.state() != QProcess::NotRunning) program.kill();
    EXPECT_TRUE(listed) << ReadText(actions + QStringLiteral(".done")).toStdString();
    return ReadText(answers + QStringLiteral(".shown"));
}

// The address database's folder below home.
QString AdressenFolder(const QString& home) {
    QString dbd;
    for (QDirIterator it(home, QDir::Dirs, QDirIterator::Subdirectories); it.hasNext();) {
        const QString d = it.next();
        if (QFileInfo(d).fileName().compare(QLatin1String("Adressen.DBD"), Qt::CaseInsensitive) == 0) dbd = d;
    }
    return dbd;
}
}  // namespace

TEST(GridBinary, DatabaseMenuOpensTheGridWindows) {
    const QString home = TestEnv::Home();
    const QString answers = home + QStringLiteral("/answers");
    const QString actions = home + QStringLiteral("/actions");
    QFile a(answers);
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write("1\n");
    a.close();
    QFile act(actions);
    ASSERT_TRUE(act.open(QIODevice::WriteOnly));
    act.write("menu:Adressen\nmenu:Textbausteine\nmenu:Briefköpfe\nmenu:Briefe\nmenu:Geladene Forms anzeigen\n");
    act.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELINOR_TEST_DIALOGS"), answers);
    env.insert(QStringLiteral("VELINOR_TEST_ACTIONS"), actions);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(TestEnv::BinaryPath(), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const bool allDone = WaitFor([&] { return ReadText(actions + QStringLiteral(".done")).count(QLatin1Char('\n')) >= 5; });
    const bool listed = WaitFor([&] { return ReadText(answers + QStringLiteral(".shown")).contains(QLatin1String("ShowText|")); });
    program.terminate();
    program.waitForFinished(15000);
    if (program.state() != QProcess::NotRunning) program.kill();
    EXPECT_TRUE(allDone) << ReadText(actions + QStringLiteral(".done")).toStdString();
    ASSERT_TRUE(listed) << ReadText(answers + QStringLiteral(".shown")).toStdString();
    const QString shown = ReadText(answers + QStringLiteral(".shown"));
    // The main window and the four grid windows; no message came before the list.
    EXPECT_TRUE(shown.startsWith(QLatin1String("ShowText|Geladene Forms - Anzahl: 5|"))) << shown.toStdString();
}

TEST(GridBinary, TheAdressenWindowOpensWhileAnotherProgramWritesToItsDatabase) {
    const QString home = TestEnv::Home();
    // The first run makes the address database.
    RunUntilListed(home, "menu:Adressen\n", "1\n", QStringLiteral("500"));
    const QString dbd = AdressenFolder(home);
    ASSERT_FALSE(dbd.isEmpty());
    FremderSchreiber fremd(dbd);
    ASSERT_TRUE(fremd.Haelt());
    QElapsedTimer t;
    t.start();
    const QString shown = RunUntilListed(home, "menu:Adressen\n", "1\n", QStringLiteral("500"));
    // The main window and the grid window; no message came before the list.
    EXPECT_TRUE(shown.startsWith(QLatin1String("ShowText|Geladene Forms - Anzahl: 2|"))) << shown.toStdString();
    EXPECT_LT(t.elapsed(), 20000);
}

// A database whose tables are not made yet (a colleague's program has just created its file) and
// that another program holds: opening it needs the write lock, so the window cannot open; the user
// is told so through the error reporter, never left with nothing.
TEST(GridBinary, ANewDatabaseThatAnotherProgramHoldsIsReported) {
    const QString home = TestEnv::Home();
    RunUntilListed(home, "menu:Adressen\n", "1\n", QStringLiteral("300"));
    const QString dbd = AdressenFolder(home);
    ASSERT_FALSE(dbd.isEmpty());
    for (const char* f : {"/Daten.sqlite", "/Daten.sqlite-wal", "/Daten.sqlite-shm"}) QFile::remove(dbd + QLatin1String(f));
    FremderSchreiber fremd(dbd);
    ASSERT_TRUE(fremd.Haelt());
    const QString shown = RunUntilListed(home, "menu:Adressen\n", "1\n1\n1\n", QStringLiteral("300"));
    EXPECT_TRUE(shown.contains(QStringLiteral("Fehlerwacht|"))) << shown.toStdString();
}
