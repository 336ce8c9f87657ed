/*
 * Drives the home page search of clsInternet against a loopback server on which each site is a
 * folder. A test writes the built-in address, and where needed a stored page, to the registry and
 * lays out redirect.txt and support.ini files. It then fixes the draw and asks for the home page
 * or the support file, which starts the search. The server's ordered request log shows the path
 * taken; the stored registry value, CountURL and the local copies show what the search left
 * behind. Setup must come before the first query, since a page once found is not searched for
 * again.
 */
#include "InternetTestSupport.h"

#include "internet/clsInternet.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/clsCommon.h"

#include <gtest/gtest.h>

namespace {

using namespace InternetTest;

// Default support file. A site without a support.ini does not count as found, so tests place this
// at the site where the search should end.
const QString Support = QStringLiteral("[general]\r\nmotd=Hallo\r\n");

// GoogleTest builds a new fixture object for each test, so the request log and the page found by
// net do not carry over from one test to the next.
class HomePage : public testing::Test {
protected:
    HomePage() : server(TestEnv::Folder(QStringLiteral("server"))) {}

    // A site on the loopback server: "/<name>/".
    QString Site(const QString& name) const { return server.Url(QLatin1Char('/') + name + QLatin1Char('/')); }
    // The first line of redirect.txt is the next address in the chain. The line is written as
    // given, so its upper and lower case can be checked in the stored value.
    void Redirect(const QString& from, const QByteArray& line) {
        TestFiles::WriteBytes(server.Root() + QLatin1Char('/') + from + QStringLiteral("/redirect.txt"), line + "\r\n");
    }
    void SupportAt(const QString& name, const QString& content = Support) {
        TestFiles::WriteBytes(server.Root() + QLatin1Char('/') + name + QStringLiteral("/support.ini"), content.toUtf8());
    }
    // The address at which the chain of redirections starts.
    void BuiltIn(const QString& site) {
        EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Internet"), QStringLiteral("UpdateServer"), site));
    }
    // The page remembered from an earlier search. It is tried directly when the draw is above
    // five, and is the fallback when the chain yields nothing.
    void Stored(const QString& site) { EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QString(), QStringLiteral("HomePage"), site)); }
    static QString StoredValue() { return Common().RegRead(RegRoot::CurrentUser, QString(), QStringLiteral("HomePage")); }
    // Replaces the random draw by a fixed number so that the choice between stored page and chain
    // is repeatable. The lambda holds its own copy of draw because net can call it again after
    // this function has returned.
    QString Search(int draw) {
        net.SetDraw([draw] { return draw; });
        return net.Homepage();
    }
    QStringList Paths(std::initializer_list<const char*> paths) const {
        QStringList out;
        for (const char* p : paths) out << QString::fromUtf8(p);
        return out;
    }

    // Declared before net, so it is destroyed after it and is still there while net is torn down.
    LoopbackHttpServer server;
    clsInternet net;
};

TEST_F(HomePage, StoredPageWithADrawAboveFiveIsOneRequest) {
    BuiltIn(Site(QStringLiteral("eingebaut")));
    // A trap: had the chain been walked, this redirection would show up in the request log.
    Redirect(QStringLiteral("eingebaut"), Site(QStringLiteral("anders")).toUtf8());
    SupportAt(QStringLiteral("gespeichert"));
    Stored(Site(QStringLiteral("gespeichert")));
    EXPECT_EQ(Search(6), Site(QStringLiteral("gespeichert")));
    EXPECT_EQ(server.Requests(), Paths({"/gespeichert/support.ini"}));
    EXPECT_EQ(StoredValue(), Site(QStringLiteral("gespeichert")));
    EXPECT_EQ(net.CountURL(), Site(QStringLiteral("gespeichert")) + QStringLiteral("dedovuz.count"));
    EXPECT_EQ(net.SupportFilePath(), Env().RtmDataDir() + QStringLiteral("/Internet/support.ini"));
    EXPECT_EQ(TestFiles::ReadBytes(net.SupportFilePath()), Support.toUtf8());
    // Found once per run.
    EXPECT_EQ(net.Homepage(), Site(QStringLiteral("gespeichert")));
    EXPECT_EQ(server.Requests().size(), 1);
}

// Five is the highest draw that still walks the chain; six, in the test above, goes to the stored
// page. The redirection says "Ziel", yet the requests and CountURL are in lower case, so the
// served folder is "ziel". Only the home page and the stored value keep the spelling of the
// redirection.
TEST_F(HomePage, SmallDrawWalksTheChainAgain) {
    BuiltIn(Site(QStringLiteral("eingebaut")));
    Redirect(QStringLiteral("eingebaut"), Site(QStringLiteral("Ziel")).toUtf8());
    SupportAt(QStringLiteral("ziel"));
    SupportAt(QStringLiteral("gespeichert"));
    Stored(Site(QStringLiteral("gespeichert")));
    EXPECT_EQ(Search(5), Site(QStringLiteral("Ziel")));
    // The chain asks each site for redirect.txt until one has none, then takes support.ini from
    // that last site. The stored page has a support file too but is never asked.
    EXPECT_EQ(server.Requests(), Paths({"/eingebaut/redirect.txt", "/ziel/redirect.txt", "/ziel/support.ini"}));
    EXPECT_EQ(StoredValue(), Site(QStringLiteral("Ziel")));
    EXPECT_EQ(net.CountURL(), Site(QStringLiteral("ziel")) + QStringLiteral("dedovuz.count"));
}

TEST_F(HomePage, BuiltInSiteDownFallsBackToTheStoredPage) {
    quint16 closedPort = 0;
    {
        LoopbackHttpServer gone;
        // The inner server is gone after this block, which leaves a port number where nothing
        // should be listening. The failed attempt goes there and so is missing from the log of the
        // fixture's server.
        closedPort = gone.Port();
    }
    BuiltIn(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort));
    SupportAt(QStringLiteral("gespeichert"));
    Stored(Site(QStringLiteral("gespeichert")));
    EXPECT_EQ(Search(1), Site(QStringLiteral("gespeichert")));
    EXPECT_EQ(server.Requests(), Paths({"/gespeichert/support.ini"}));
    EXPECT_EQ(StoredValue(), QString());  // deleted when the chain started, and the chain had no redirection
    EXPECT_EQ(net.CountURL(), Site(QStringLiteral("gespeichert")) + QStringLiteral("dedovuz.count"));
}

// The second visit is recognised without regard to case: a leads to b, b leads to "A", and
// /a/redirect.txt is not fetched again. The result keeps the spelling of the last redirection,
// "A".
TEST_F(HomePage, RedirectionLoopStopsAtTheSecondVisit) {
    BuiltIn(Site(QStringLiteral("a")));
    Redirect(QStringLiteral("a"), Site(QStringLiteral("b")).toUtf8());
    Redirect(QStringLiteral("b"), Site(QStringLiteral("A")).toUtf8());
    SupportAt(QStringLiteral("a"));
    EXPECT_EQ(Search(50), Site(QStringLiteral("A")));
    EXPECT_EQ(server.Requests(), Paths({"/a/redirect.txt", "/b/redirect.txt", "/a/support.ini"}));
    EXPECT_EQ(StoredValue(), Site(QStringLiteral("A")));
    EXPECT_EQ(net.CountURL(), Site(QStringLiteral("a")) + QStringLiteral("dedovuz.count"));
}

TEST_F(HomePage, ElevenRedirectionFilesAtMost) {
    BuiltIn(Site(QStringLiteral("s0")));
    // Writes s0 to s11, each pointing to the next number. The file of s11 points to s12 but is not
    // read: the eleven files allowed are those of s0 to s10, so the search ends at s11.
    for (int i = 0; i < 12; ++i) Redirect(QStringLiteral("s%1").arg(i), Site(QStringLiteral("s%1").arg(i + 1)).toUtf8());
    SupportAt(QStringLiteral("s11"));
    EXPECT_EQ(Search(50), Site(QStringLiteral("s11")));
    QStringList expected;
    for (int i = 0; i <= 10; ++i) expected << QStringLiteral("/s%1/redirect.txt").arg(i);
    expected << QStringLiteral("/s11/support.ini");
    EXPECT_EQ(server.Requests(), expected);
    EXPECT_EQ(StoredValue(), Site(QStringLiteral("s11")));
    EXPECT_EQ(net.CountURL(), Site(QStringLiteral("s11")) + QStringLiteral("dedovuz.count"));
}

TEST_F(HomePage, HtmlRedirectionFileEndsTheChain) {
    BuiltIn(Site(QStringLiteral("eingebaut")));
    LoopbackHttpServer::Route page;
    // The address inside the page must not be followed. An error page sent in place of a
    // redirection file counts as no redirection.
    page.body = "<HTML><body>http://127.0.0.1:1/falsch/</body></HTML>";
    server.SetRoute(QStringLiteral("/eingebaut/redirect.txt"), page);
    SupportAt(QStringLiteral("eingebaut"));
    EXPECT_EQ(Search(50), Site(QStringLiteral("eingebaut")));
    EXPECT_EQ(server.Requests(), Paths({"/eingebaut/redirect.txt", "/eingebaut/support.ini"}));
    EXPECT_EQ(StoredValue(), QString());  // no redirection: nothing stored
    EXPECT_EQ(net.CountURL(), Site(QStringLiteral("eingebaut")) + QStringLiteral("dedovuz.count"));
}

TEST_F(HomePage, NothingFoundLeavesItEmpty) {
    BuiltIn(Site(QStringLiteral("leer")));
    Stored(Site(QStringLiteral("weg")));
    EXPECT_EQ(Search(50), QString());
    // The draw of 50 tries the stored page first. Only when its support.ini is missing does the
    // chain start at the built-in site, and that also clears the stored value.
    EXPECT_EQ(server.Requests(), Paths({"/weg/support.ini", "/leer/redirect.txt", "/leer/support.ini"}));
    EXPECT_EQ(StoredValue(), QString());
    EXPECT_EQ(net.SupportFilePath(), QString());
    // Searched again while empty.
    SupportAt(QStringLiteral("leer"));
    EXPECT_EQ(net.Homepage(), Site(QStringLiteral("leer")));
    EXPECT_FALSE(net.SupportFilePath().isEmpty());
}

TEST_F(HomePage, RedirectedIniFiles) {
    BuiltIn(Site(QStringLiteral("haupt")));
    // No [general] redirect: the support file itself is the general INI file.
    SupportAt(QStringLiteral("haupt"), QStringLiteral("[DEDovuz]\r\nredirect=unter/Programm.INI\r\n"));
    // The server file is in lower case because a relative address is lower-cased when it is
    // completed. The local copy keeps the name as written in the INI file, "Programm.INI".
    TestFiles::WriteBytes(server.Root() + QStringLiteral("/haupt/unter/programm.ini"), "[DEDovuz]\r\nversion=6.1\r\n");
    net.SetDraw([] { return 50; });
    // Asking for the support file runs the search by itself; Homepage need not be called first.
    const QString support = net.SupportFilePath();
    ASSERT_FALSE(support.isEmpty());
    EXPECT_EQ(net.GeneralRedirectFile(), support);
    const QString program = net.ProgramRedirectFile();
    EXPECT_EQ(program, Env().RtmDataDir() + QStringLiteral("/Internet/Programm.INI"));
    EXPECT_EQ(clsInternet::ReadIniKey(program, QStringLiteral("dedovuz"), QStringLiteral("VERSION")), QStringLiteral("6.1"));
    // Fixed for the run.
    server.ClearRequests();
    EXPECT_EQ(net.ProgramRedirectFile(), program);
    EXPECT_TRUE(server.Requests().isEmpty());
}

// The server names the local copy of a redirection file, but no file of the program's own: the
// copies have a folder of their own, and a name that is no plain file name is not used.
TEST_F(HomePage, RedirectionsNameNoFileOfTheProgramsOwn) {
    // Stands directly in the data folder under the same name that the redirection below asks for.
    // Its content must survive the download.
    const QString logBook = Common().MakePath(Env().RtmDataDir(), Env().ProgramName() + QStringLiteral(".Log"));
    TestFiles::WriteBytes(logBook, "Logbuch");
    BuiltIn(Site(QStringLiteral("haupt")));
    SupportAt(QStringLiteral("haupt"), QStringLiteral("[general]\r\nredirect=boese/%1.Log\r\n[DEDovuz]\r\nredirect=boese/..\r\n")
                                           .arg(Env().ProgramName()));
    TestFiles::WriteBytes(server.Root() + QStringLiteral("/haupt/boese/dedovuz.log"), "[general]\r\nmotd=x\r\n");
    net.SetDraw([] { return 50; });
    const QString support = net.SupportFilePath();
    ASSERT_FALSE(support.isEmpty());
    EXPECT_EQ(support, Env().RtmDataDir() + QStringLiteral("/Internet/support.ini"));
    EXPECT_EQ(net.GeneralRedirectFile(), Env().RtmDataDir() + QStringLiteral("/Internet/DEDovuz.Log"));
    EXPECT_EQ(TestFiles::ReadBytes(logBook), QByteArray("Logbuch"));
    // ".." names no file: the support file stays the program INI file, nothing is fetched.
    server.ClearRequests();
    EXPECT_EQ(net.ProgramRedirectFile(), support);
    EXPECT_TRUE(server.Requests().isEmpty());
    // The full listing also shows that ".." left nothing behind in the folder.
    EXPECT_EQ(Listing(Env().RtmDataDir() + QStringLiteral("/Internet")), (QStringList{QStringLiteral("/DEDovuz.Log"), QStringLiteral("/support.ini")}));
}

}  // namespace
