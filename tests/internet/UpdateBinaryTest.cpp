// The real program: an express button carrying program function 68 reaches the update through
// the shell's dispatcher. The wizard opens (a call without "/Start", as from the menu), stays open
// and closes with the program, writing the date of the check and its window place.
#include "InternetTestSupport.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsSettings.h"
#include "support/RealProgram.h"
#include "support/TestFiles.h"
#include "support/WaitFor.h"
#include "support/XServer.h"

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
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QString(), QStringLiteral("HomePage"), server.Url(QStringLiteral("/site/"))));
    EXPECT_TRUE(Common().Settings().SetUpdateMode(2));
    EXPECT_TRUE(Common().Settings().SetBool(QStringLiteral("ExpressAlwaysVisible"), true));
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\ExpressBar"), QStringLiteral("Buttons"), QStringLiteral("1")));
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\ExpressBar"), QStringLiteral("B1"),
                      QStringLiteral("Update@Programm-Updates@68,")));

    const QString answers = TestEnv::Home() + QStringLiteral("/answers");
    const QString actions = TestEnv::Home() + QStringLiteral("/actions");
    TestFiles::WriteBytes(answers, "");
    TestFiles::WriteBytes(actions, "click:cmdExpress\nwait:frmTLAssistent\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELINOR_TEST_DIALOGS"), answers);
    env.insert(QStringLiteral("VELINOR_TEST_ACTIONS"), actions);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(TestEnv::BinaryPath(), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    // The click's events have run once the wizard is shown.
    const bool clicked = WaitFor([&] { return TestFiles::ReadText(actions + QStringLiteral(".done")).contains(QLatin1String("wait:frmTLAssistent")); });
    program.terminate();
    program.waitForFinished(15000);
    if (program.state() != QProcess::NotRunning) program.kill();
    ASSERT_TRUE(clicked) << TestFiles::ReadText(actions + QStringLiteral(".done")).toStdString();
    Registry::Reset();
    // The wizard closed with the program: its place and the date of the check are stored.
    EXPECT_EQ(Common().Settings().LastUpdateCheck(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_FALSE(Common().RegRead(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Forms\\frmTLAssistent"), QStringLiteral("Breite")).isEmpty());
    EXPECT_TRUE(TestFiles::ReadText(answers + QStringLiteral(".shown")).isEmpty()) << TestFiles::ReadText(answers + QStringLiteral(".shown")).toStdString();
    EXPECT_EQ(TestEnv::LogEvents(), (QStringList{QStringLiteral("Programmstart: "), QStringLiteral("Programmende: ")}));
    // A menu call looks at nothing before the user asks on page 1.
    EXPECT_TRUE(server.Requests().isEmpty());
}

// The wizard's three pages in the real program: the download page rests while its files
// download, and a setup without the maker's signature starts nothing; the program stays open.
TEST(UpdateBinary, WizardPagesDownloadAndARefusedSetupInTheProgram) {
    LoopbackHttpServer server(TestEnv::Folder(QStringLiteral("server")));
    const QString site = server.Root() + QStringLiteral("/site/");
    TestFiles::WriteBytes(site + QStringLiteral("support.ini"), "[DEDovuz]\r\nredirect=dedovuz.ini\r\n");
    TestFiles::WriteBytes(site + QStringLiteral("dedovuz.ini"),
             "[DEDovuz]\r\nupdatever=99.0.1\r\nupdatefiles=Liste\r\n[Liste]\r\ncount=2\r\nfile1=setup.bin\r\n"
             "file2=hilfe.bin\r\nexecute=file1\r\n");
    TestFiles::WriteBytes(site + QStringLiteral("setup.bin"), "#!/bin/sh\necho Update\n");
    TestFiles::WriteBytes(site + QStringLiteral("setup.bin.sig"), QByteArray(64, 's'));
    LoopbackHttpServer::Route slow;
    slow.body = QByteArray(300000, 'h');
    slow.stallMs = 3000;
    server.SetRoute(QStringLiteral("/site/hilfe.bin"), slow);
    UpdateUeberExpress(server);
    const QString folder = TestEnv::Folder(QStringLiteral("Ablage"));
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Internet"), QStringLiteral("Speicherort"), folder));

    const QByteArray dir = qgetenv("VELINOR_SCREENSHOT_DIR");
    const QString shots = dir.isEmpty() ? TestEnv::Folder(QStringLiteral("shots")) : QString::fromLocal8Bit(dir);
    const QString steps = QStringLiteral("click:cmdExpress\nwait:frmTLAssistent\nshot:%1/update-programm-1.png\nclick:Weiter >\n"
                                         "wait:Zurücksetzen\nshot:%1/update-programm-2.png\nclick:Weiter >\nwait:frmInfo\n"
                                         "shot:%1/update-programm-2-laedt.png\nwait:Update \"setup.bin\" jetzt starten\n"
                                         "shot:%1/update-programm-3.png\nclick:Update \"setup.bin\" jetzt starten\n"
                                         "click:Fertigstellen\nshot:%1/update-programm-danach.png\n")
                              .arg(shots);
    RealProgram program(TestEnv::Folder(QStringLiteral("programm")), "1\n", steps.toUtf8());
    ASSERT_TRUE(program.Start());
    // A click counts as done as it reaches its button, before the button acts: the refusal is
    // waited for itself. Still running after it: the last shot is taken.
    const bool gemeldet = program.WaitShown(QStringLiteral("MsgBox|Update|"));
    ASSERT_TRUE(program.WaitDone(14)) << program.Record();
    program.End();
    EXPECT_TRUE(gemeldet) << program.Record();
    // The files of the run landed in the one folder; the page shot during the download.
    EXPECT_EQ(TestFiles::ReadBytes(folder + QStringLiteral("/hilfe.bin")), slow.body.value());
    for (const char* shot : {"update-programm-1", "update-programm-2", "update-programm-2-laedt", "update-programm-3"})
        EXPECT_TRUE(QFileInfo::exists(shots + QLatin1Char('/') + QString::fromLatin1(shot) + QStringLiteral(".png"))) << shot;
    EXPECT_EQ(program.Shown().trimmed(),
              QStringLiteral("MsgBox|Update|Das heruntergeladene Update ist nicht korrekt signiert und wurde nicht gestartet."));
}

// The session ends while page 1 of the wizard waits for a slow server, or for one that takes the
// request and never answers: the wait is ended from outside, and the program ends in order with
// status 0.
TEST(UpdateBinary, SessionEndWhilePageOneWaitsForASlowServer) {
    XServer x;
    if (x.Display().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    LoopbackHttpServer::Route langsam;
    langsam.body = QByteArray("[DEDovuz]\r\nupdatever=99.0.1\r\n");
    langsam.trickleMs = 1000;
    LoopbackHttpServer::Route stumm;
    stumm.body = langsam.body;
    stumm.headerDelayMs = 3600 * 1000;
    const struct {
        const char* name;
        LoopbackHttpServer::Route route;
    } faelle[] = {{"trickling", langsam}, {"never answering", stumm}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        LoopbackHttpServer server(TestEnv::Folder(QStringLiteral("server")));
        server.SetRoute(QStringLiteral("/site/support.ini"), f.route);
        UpdateUeberExpress(server);
        // The last run ended in order; this one's end is written over it.
        EXPECT_TRUE(Common().Settings().SetLastStart(QStringLiteral("01.02.2026 10:11:12")));
        EXPECT_TRUE(Common().Settings().SetLastEnd(QStringLiteral("01.02.2026 10:20:00")));

        RealProgram program(TestEnv::Folder(QStringLiteral("programm-%1").arg(QString::fromLatin1(f.name).replace(QLatin1Char(' '), QLatin1Char('-')))), "",
                            "click:cmdExpress\nwait:frmTLAssistent\nclick:Weiter >\n");
        program.UseRealDialogs(x.Display());
        ASSERT_TRUE(program.Start());
        ASSERT_TRUE(program.WaitDone(3, 60000)) << program.Record();
        ASSERT_TRUE(WaitFor([&] { return server.Requests().contains(QStringLiteral("/site/support.ini")); }, 60000))
            << server.Requests().join(QLatin1Char(' ')).toStdString();
        QThread::msleep(1500);  // the page waits for the answer
        program.Terminate();
        // A minute is what a user would call a hang; how fast the end comes is the benchmark's.
        EXPECT_TRUE(program.WaitEnded(60000)) << "not ended with status 0 after SIGTERM\n" << program.Record();
        EXPECT_EQ(TestFiles::JournalFiles(TestEnv::Home()), QStringList());
        Registry::Reset();
        EXPECT_FALSE(Common().Settings().LastEnd().isEmpty()) << "the end was not recorded";
        EXPECT_NE(Common().Settings().LastEnd(), QStringLiteral("01.02.2026 10:20:00")) << "the end was not recorded";
    }
}

// A news text of 4 MB on one line: the program shows it cut within seconds, saying so, and stays
// responsive, so that SIGTERM ends it in order while the text window is open.
TEST(UpdateBinary, AHugeNewsTextShowsCutAndTheProgramEndsOnSigterm) {
    XServer x;
    if (x.Display().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    LoopbackHttpServer server(TestEnv::Folder(QStringLiteral("server")));
    const QString site = server.Root() + QStringLiteral("/site/");
    TestFiles::WriteBytes(site + QStringLiteral("support.ini"), "[general]\r\nmotd=news.txt\r\n");
    TestFiles::WriteBytes(site + QStringLiteral("news.txt"), QByteArray(4 * 1024 * 1024, 'n'));
    UpdateUeberExpress(server);
    RealProgram program(TestEnv::Folder(QStringLiteral("programm")), "",
                        "click:cmdExpress\nwait:frmTLAssistent\nclick:Weiter >\nwait:frmBigEdit\n"
                        "shows:[Der Text ist länger und wurde hier nach 65536 Zeichen abgeschnitten.]\n");
    program.UseRealDialogs(x.Display());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitDone(3, 60000)) << program.Record();
    ASSERT_TRUE(program.WaitDone(4, 10000)) << "the news window was not shown within 10 s\n" << program.Record();
    // The window says that the text was cut.
    ASSERT_TRUE(program.WaitDone(5, 10000)) << program.Record();
    program.Terminate();
    EXPECT_TRUE(program.WaitEnded(5000)) << "not ended with status 0 within 5 s of SIGTERM\n" << program.Record();
    Registry::Reset();
    EXPECT_EQ(Common().RegRead(RegRoot::CurrentUser, QString(), QStringLiteral("LastMotd")).isEmpty(), false)
        << "the news were not shown";
}

// Page 1 against a server that sends one byte a second: the progress window with "Abbrechen"
// appears within about a second, and its cancel ends the check before the next request.
TEST(UpdateBinary, PageOneAgainstASlowServerOffersAbbrechen) {
    XServer x;
    if (x.Display().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    LoopbackHttpServer server(TestEnv::Folder(QStringLiteral("server")));
    LoopbackHttpServer::Route langsam;
    langsam.body = QByteArray("[DEDovuz]\r\nredirect=dedovuz.ini\r\n");
    langsam.trickleMs = 1000;
    server.SetRoute(QStringLiteral("/site/support.ini"), langsam);
    TestFiles::WriteBytes(server.Root() + QStringLiteral("/site/dedovuz.ini"), "[DEDovuz]\r\nupdatever=99.0.1\r\n");
    UpdateUeberExpress(server);
    RealProgram program(TestEnv::Folder(QStringLiteral("programm")), "",
                        "click:cmdExpress\nwait:frmTLAssistent\nclick:Weiter >\nwait:cmdAbbruch\nclick:cmdAbbruch\n");
    program.UseRealDialogs(x.Display());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitDone(3, 60000)) << program.Record();
    ASSERT_TRUE(WaitFor([&] { return server.Requests().contains(QStringLiteral("/site/support.ini")); }, 30000));
    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(program.WaitDone(5, 10000)) << program.Record();
    EXPECT_LT(since.elapsed(), 3000) << "Abbrechen was not offered within about a second";
    program.Terminate();
    EXPECT_TRUE(program.WaitEnded(5000)) << program.Record();
    EXPECT_FALSE(server.Requests().contains(QStringLiteral("/site/dedovuz.ini"))) << server.Requests().join(QLatin1Char(' ')).toStdString();
}

}  // namespace
