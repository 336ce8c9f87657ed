// The database menu of the real program opens the grid windows of the four letter databases.
#include "TestEnv.h"
#include "support/WaitFor.h"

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
