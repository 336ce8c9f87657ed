/*
 * Checks that the first question for a setting fetches the settings file from the update server,
 * and that later questions do not ask again. The fixture points the registry's server address at a
 * loopback server and lays down an old local file, so the value returned tells which file
 * answered. The application object has to be set before the first question, as it decides whether
 * anything is fetched.
 */
#include "InternetTestSupport.h"

#include "core/TLStart.h"
#include "internet/InternetWiring.h"
#include "letter/clsMain.h"
#include "platform/widgets/clsCommon.h"

#include <gtest/gtest.h>

namespace {

using namespace InternetTest;

class SettingsDownload : public testing::Test {
protected:
    SettingsDownload() : server(FixtureRoot()) {
        EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Internet"), QStringLiteral("UpdateServer"),
                          server.Url(QStringLiteral("/home/"))));
        InternetWiring::Register();
        TestFiles::WriteBytes(TLStart::SettingsFilePath(), "[URL]\r\nHELPURL=alt\r\n");
    }
    // The object pointed to is a local of the test body and already gone here.
    ~SettingsDownload() override { TLStart::AppObj = nullptr; }
    int SettingsRequests() const { return server.Requests().count(QStringLiteral("/home/dedovuz/tlsettings.ini")); }
    static QString Help() { return TLStart::GetIniSetting(QStringLiteral("URL"), QStringLiteral("HELPURL")); }

    LoopbackHttpServer server;
};

TEST_F(SettingsDownload, FirstRequestFetchesTheFileOnce) {
    InternetApp app;
    TLStart::AppObj = &app;
    EXPECT_EQ(Help(), QStringLiteral("https://hilfe.example/%1/%2"));
    EXPECT_EQ(SettingsRequests(), 1);
    EXPECT_EQ(TLStart::GetIniSetting(QStringLiteral("URL"), QStringLiteral("AdditionalDocs")), QStringLiteral("https://doku.example/%1"));
    EXPECT_EQ(SettingsRequests(), 1);
    EXPECT_EQ(TestFiles::ReadBytes(TLStart::SettingsFilePath()), TestFiles::ReadBytes(server.Root() + QStringLiteral("/home/dedovuz/tlsettings.ini")));
}

TEST_F(SettingsDownload, FailedFetchKeepsTheOldFile) {
    LoopbackHttpServer::Route failing;
    failing.status = 500;
    // A usable body under an error status: its value must not get through.
    failing.body = "[URL]\r\nHELPURL=falsch\r\n";
    server.SetRoute(QStringLiteral("/home/dedovuz/tlsettings.ini"), failing);
    InternetApp app;
    TLStart::AppObj = &app;
    EXPECT_EQ(Help(), QStringLiteral("alt"));
    // A failed fetch is not repeated either; the count below stays at one.
    EXPECT_EQ(Help(), QStringLiteral("alt"));
    EXPECT_EQ(SettingsRequests(), 1);
}

TEST_F(SettingsDownload, LetterProgramFetchesNothing) {
    clsMain letter;
    TLStart::AppObj = &letter;
    EXPECT_EQ(Help(), QStringLiteral("alt"));
    EXPECT_TRUE(server.Requests().isEmpty());
}

}  // namespace
