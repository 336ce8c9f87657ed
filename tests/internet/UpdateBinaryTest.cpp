// The real program: an express button carrying program function 68 reaches the update through
// the shell's dispatcher. The wizard opens (a call without "/Start", as from the menu), stays open
// and closes with the program, writing the date of the check and its window place.
#include "InternetTestSupport.h"
#include "support/WaitFor.h"

#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace InternetTest;

using TestWait::WaitFor;

TEST(UpdateBinary, ExpressButtonOpensTheUpdateWizardInTheProgram) {
    LoopbackHttpServer server(TestEnv::Folder(QStringLiteral("server")));
    Common().RegWrite(RegRoot::CurrentUser, QString(), QStringLiteral("HomePage"), server.Url(QStringLiteral("/site/")));
    Common().Settings().SetUpdateMode(2);
    Common().Settings().SetBool(QStringLiteral("ExpressAlwaysVisible"), true);
    Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\ExpressBar"), QStringLiteral("Buttons"), QStringLiteral("1"));
    Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\ExpressBar"), QStringLiteral("B1"),
                      QStringLiteral("Update@Programm-Updates@68,"));

    const QString answers = TestEnv::Home() + QStringLiteral("/answers");
    const QString actions = TestEnv::Home() + QStringLiteral("/actions");
    WriteAll(answers, "");
    WriteAll(actions, "click:cmdExpress\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELINOR_TEST_DIALOGS"), answers);
    env.insert(QStringLiteral("VELINOR_TEST_ACTIONS"), actions);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(TestEnv::BinaryPath(), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const bool clicked = WaitFor([&] { return ReadText(actions + QStringLiteral(".done")).contains(QLatin1String("click:cmdExpress")); });
    QThread::msleep(1500);  // the click's events run
    program.terminate();
    program.waitForFinished(15000);
    if (program.state() != QProcess::NotRunning) program.kill();
    ASSERT_TRUE(clicked) << ReadText(actions + QStringLiteral(".done")).toStdString();
    Registry::Reset();
    // The wizard closed with the program: its place and the date of the check are stored.
    EXPECT_EQ(Common().Settings().LastUpdateCheck(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_FALSE(Common().RegRead(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Forms\\frmTLAssistent"), QStringLiteral("Breite")).isEmpty());
    EXPECT_TRUE(ReadText(answers + QStringLiteral(".shown")).isEmpty()) << ReadText(answers + QStringLiteral(".shown")).toStdString();
    EXPECT_EQ(TestEnv::LogEvents(), (QStringList{QStringLiteral("Programmstart: "), QStringLiteral("Programmende: ")}));
    // A menu call looks at nothing before the user asks on page 1.
    EXPECT_TRUE(server.Requests().isEmpty());
}

}  // namespace
