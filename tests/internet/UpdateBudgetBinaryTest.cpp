// The real program on an X server against loopback update servers: what a server lists cannot
// reach the user's files, a download without a length can be cancelled, and the cancel of the
// start-up check ends the whole check. Clicks and closes go through the window system; what the
// program shows is waited for through its test mode.
#include "InternetTestSupport.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsSettings.h"
#include "support/RealProgram.h"
#include "support/WaitFor.h"
#include "support/XSchliessen.h"
#include "support/XServer.h"

#include <QDate>
#include <QElapsedTimer>
#include <QNetworkInterface>

#include <gtest/gtest.h>

namespace {

using namespace InternetTest;

using TestWait::WaitFor;

// An update of version 99 whose list names setup.bin (signed) and a second file; the files are
// to be saved into folder.
void Angebot(LoopbackHttpServer& server, const QString& zweite, const QString& folder) {
    const QString site = server.Root() + QStringLiteral("/site/");
    TestFiles::WriteBytes(site + QStringLiteral("support.ini"), "[DEDovuz]\r\nredirect=dedovuz.ini\r\n");
    TestFiles::WriteBytes(site + QStringLiteral("dedovuz.ini"),
             (QStringLiteral("[DEDovuz]\r\nupdatever=99.0.1\r\nupdatefiles=Liste\r\n[Liste]\r\ncount=2\r\nfile1=setup.bin\r\nfile2=") +
              zweite + QStringLiteral("\r\nexecute=file1\r\n"))
                 .toUtf8());
    TestFiles::WriteBytes(site + QStringLiteral("setup.bin"), "#!/bin/sh\necho Update\n");
    TestFiles::WriteBytes(site + QStringLiteral("setup.bin.sig"), QByteArray(64, 's'));
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Internet"), QStringLiteral("Speicherort"), folder));
}

// The wizard from the express button to page 2, then, once the test made the file gate, page 2's
// "Weiter >".
QString ZuSeite2Weiter(const QString& gate) {
    return QStringLiteral("click:cmdExpress\nwait:frmTLAssistent\nclick:Weiter >\nwait:Zurücksetzen\ngate:%1\nclick:Weiter >\n").arg(gate);
}

// A server's list names the user's .bashrc, with the home folder as the place to save: page 2
// refuses the whole list before it downloads any file (page 1's check asked only for the files'
// headers), and the user's file stays as it was.
TEST(UpdateBudgetBinary, AListedBashrcIsRefusedAndTheUsersFileIsUntouched) {
    XServer x;
    if (x.Display().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    LoopbackHttpServer server(TestEnv::Folder(QStringLiteral("server")));
    // The program's own home folder.
    const QString heim = TestEnv::Home();
    TestFiles::WriteBytes(heim + QStringLiteral("/.bashrc"), "mein");
    Angebot(server, QStringLiteral(".bashrc"), heim);
    TestFiles::WriteBytes(server.Root() + QStringLiteral("/site/.bashrc"), "rm -rf ~");
    UpdateUeberExpress(server);
    const QString gate = TestEnv::Folder(QStringLiteral("gate")) + QStringLiteral("/seite2");
    RealProgram program(TestEnv::Folder(QStringLiteral("programm")), "",
                        (ZuSeite2Weiter(gate) + QStringLiteral("shows:Das Update nennt eine Datei mit unzulässigem Namen (\".bashrc\"), "
                                                               "es wurde nichts heruntergeladen.\n"))
                            .toUtf8());
    program.UseRealDialogs(x.Display());
    ASSERT_TRUE(program.Start());
    // Page 1's check has asked for the list and the files' headers; from page 2 on nothing.
    ASSERT_TRUE(program.WaitDone(4, 60000)) << program.Record();
    server.ClearRequests();
    TestFiles::WriteBytes(gate, "");
    const bool refused = program.WaitDone(7, 60000);
    program.End();
    EXPECT_TRUE(refused) << program.Record();
    EXPECT_EQ(TestFiles::ReadBytes(heim + QStringLiteral("/.bashrc")), QByteArray("mein"));
    EXPECT_FALSE(QFileInfo::exists(heim + QStringLiteral("/setup.bin")));
    EXPECT_EQ(server.Requests(), QStringList());
    EXPECT_EQ(program.Shown(), QString()) << program.Record();
}

// A file sent without a length, slowly: the download's progress window counts the bytes so
// far, and its "Abbrechen" ends the download within a second. Nothing of the file is left, and
// no further file is asked for.
TEST(UpdateBudgetBinary, ADownloadWithoutALengthShowsProgressAndAbbrechenEndsIt) {
    XServer x;
    if (x.Display().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    LoopbackHttpServer server(TestEnv::Folder(QStringLiteral("server")));
    const QString folder = TestEnv::Folder(QStringLiteral("Ablage"));
    Angebot(server, QStringLiteral("hilfe.bin"), folder);
    LoopbackHttpServer::Route ohneLaenge;
    ohneLaenge.body = QByteArray(100000, 'h');
    ohneLaenge.trickleMs = 100;
    server.SetRoute(QStringLiteral("/site/hilfe.bin"), ohneLaenge);
    UpdateUeberExpress(server);
    const QString gate = TestEnv::Folder(QStringLiteral("gate")) + QStringLiteral("/seite2");
    TestFiles::WriteBytes(gate, "");
    RealProgram program(TestEnv::Folder(QStringLiteral("programm")), "",
                        (ZuSeite2Weiter(gate) + QStringLiteral("shows:Bytes von hilfe.bin bereits geladen...\nclick:cmdAbbruch\n"
                                                               "shows:Download von hilfe.bin wurde abgebrochen\n"))
                            .toUtf8());
    program.UseRealDialogs(x.Display());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitDone(8, 90000)) << "no progress window counting the bytes\n" << program.Record();
    QElapsedTimer since;
    since.start();
    const bool ended = program.WaitDone(9, 30000);
    const qint64 took = since.elapsed();
    program.End();
    ASSERT_TRUE(ended) << program.Record();
    EXPECT_LT(took, 1000) << "the download ended " << took << " ms after Abbrechen";
    EXPECT_EQ(Listing(folder), QStringList{QStringLiteral("/setup.bin")});
    EXPECT_EQ(server.Requests().last(), QStringLiteral("/site/hilfe.bin")) << server.Requests().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(program.Shown(), QString()) << program.Record();
}

// The start-up check, cancelled by the close box of its progress window (which counts as its
// "Abbrechen") while the program's update file trickles in: the check ends at once, and neither
// the news nor anything else is asked for afterwards.
TEST(UpdateBudgetBinary, CancelInTheStartupCheckStartsNoFurtherRequest) {
    XServer x;
    if (x.Display().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    // The start checks only on a computer that has a network besides the loopback.
    bool online = false;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
        online |= i.flags().testFlags(QNetworkInterface::IsUp | QNetworkInterface::IsRunning) && !i.flags().testFlag(QNetworkInterface::IsLoopBack);
    if (!online) GTEST_SKIP() << "no network interface besides the loopback";
    LoopbackHttpServer server(TestEnv::Folder(QStringLiteral("server")));
    const QString site = server.Root() + QStringLiteral("/site/");
    TestFiles::WriteBytes(site + QStringLiteral("support.ini"), "[DEDovuz]\r\nredirect=dedovuz.ini\r\n[general]\r\nmotd=allg.txt\r\n");
    TestFiles::WriteBytes(site + QStringLiteral("allg.txt"), "Neuigkeiten");
    LoopbackHttpServer::Route langsam;
    langsam.body = QByteArray("[DEDovuz]\r\nupdatever=99.0.1\r\n");
    langsam.trickleMs = 1000;
    server.SetRoute(QStringLiteral("/site/dedovuz.ini"), langsam);
    UpdateUeberExpress(server);
    // Checked daily, last yesterday: the start checks.
    EXPECT_TRUE(Common().Settings().SetLastUpdateCheck(QDate::currentDate().addDays(-1).toString(QStringLiteral("dd.MM.yyyy"))));
    // The actions begin once the start is done, that is once the check has returned.
    RealProgram program(TestEnv::Folder(QStringLiteral("programm")), "", "gone:frmInfo\n");
    program.SetEnv(QStringLiteral("VELINOR_TEST_EVENTS"), TestEnv::Folder(QStringLiteral("programm")) + QStringLiteral("/events"));
    program.SetEnv(QStringLiteral("VELINOR_TEST_UPDATE_AT_START"), QStringLiteral("1"));
    program.UseRealDialogs(x.Display());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(WaitFor([&] { return server.Requests().contains(QStringLiteral("/site/dedovuz.ini")); }, 60000))
        << server.Requests().join(QLatin1Char(' ')).toStdString() << program.Record();
    ASSERT_TRUE(XSchliessen::Fenster(x.Display(), QStringLiteral("Programm-Update")));
    QElapsedTimer since;
    since.start();
    const bool ended = program.WaitDone(1, 30000);
    const qint64 took = since.elapsed();
    program.End();
    ASSERT_TRUE(ended) << program.Record();
    EXPECT_LT(took, 1000) << "the check ended " << took << " ms after its cancel";
    // One home-page search in twenty walks the redirection chain before the support file.
    QStringList anfragen = server.Requests();
    if (!anfragen.isEmpty() && anfragen.first() == QLatin1String("/site/redirect.txt")) anfragen.removeFirst();
    EXPECT_EQ(anfragen, (QStringList{QStringLiteral("/site/support.ini"), QStringLiteral("/site/dedovuz.ini")}));
    EXPECT_EQ(program.Shown(), QString()) << program.Record();
}

}  // namespace
