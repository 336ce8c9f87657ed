// The update description (RTF test, shown by the program or by the application's helper, the
// counts) and the connection test.
#include "UpdateTestSupport.h"

#include "core/clsTLInit.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"

namespace {

using namespace UpdateTest;

class UpdateMessages : public UpdateFixture {
protected:
    ~UpdateMessages() override { clsTLInit::ResetEnvironment(); }
    QString File(const QString& name, const QByteArray& content) {
        const QString path = TestEnv::Folder(QStringLiteral("msg")) + QLatin1Char('/') + name;
        TestFiles::WriteBytes(path, content);
        return path;
    }
};

TEST_F(UpdateMessages, RtfOnlyWithinTheFirstSixteenBytes) {
    const struct {
        const char* content;
        bool rtf;
    } cases[] = {
        {"{\\rtf1\\ansi Hallo}", true},
        {"\r\n  {\\rtf1\\ansi Hallo}", true},
        {"\xef\xbb\xbf{\\rtf1\\ansi Hallo}", true},
        {"\r\n  xyz{\\rtf1\\ansi Hallo}", true},  // starts at byte 9, ends at 15
        {"0123456789ab{\\rtf1\\ansi}", false},    // cut off by the 16 bytes
        {"Nur Text", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(clsInternet::IsUpdateMsgRTF(File(QStringLiteral("m.txt"), c.content)), c.rtf);
    }
}

TEST_F(UpdateMessages, HelperReadsTheCountsAndShowsPlainText) {
    auto helper = std::make_shared<HelperDouble>();
    app.helper = helper;
    Serve(QStringLiteral("neu.txt"), "Neu: Alles\r\n");
    Support(QStringLiteral("[DEDovuz]\r\nupdatever=5.1.203\r\nupdatemsg=neu.txt\r\n"));
    ASSERT_TRUE(Found());
    net.GetUpdateInfo(false);
    const QString local = net.Info().UpdateMsg;
    // The helper reads a copy of the program's own, made by the program's bounded read.
    const QString copy = Common().MakePath(Env().RtmDataDir(), QStringLiteral("Update-Informationen.txt"));
    EXPECT_EQ(helper->calls, QStringList{QStringLiteral("Go 0 %1 False").arg(copy)});
    EXPECT_EQ(TestFiles::ReadBytes(copy), QByteArray("Neu: Alles\r\n"));
    EXPECT_EQ(net.Info().AnzahlNeuerungen, 3);
    EXPECT_EQ(net.Info().AnzahlVerbesserungen, 2);
    EXPECT_EQ(net.Info().AnzahlKorrekturen, 1);
    // Shown by the helper: no text window of the program.
    net.ShowUpdateMsg(local);
    EXPECT_EQ(helper->calls.last(), QStringLiteral("Go 0 %1 True").arg(copy));
    EXPECT_TRUE(windows.empty());
    // An RTF description is the program's: no helper, no counts.
    helper->calls.clear();
    const QString rtf = File(QStringLiteral("neu.rtf"), "{\\rtf1\\ansi Neu: {\\b fett}}");
    AnswerTextWindow();
    net.ShowUpdateMsg(rtf);
    EXPECT_TRUE(helper->calls.isEmpty());
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].caption, QStringLiteral("Update-Informationen"));
    EXPECT_TRUE(windows[0].rtf);
    EXPECT_EQ(windows[0].text, QStringLiteral("Neu: fett"));
}

// The helper is given the description as the program would show it: a line longer than a
// window lays out quickly is broken, a control character does not act, and a file beyond the
// limit of server texts is not handed over but told.
TEST_F(UpdateMessages, TheHelperGetsTheDescriptionUnderTheProgramsLimits) {
    auto helper = std::make_shared<HelperDouble>();
    app.helper = helper;
    const QString copy = Common().MakePath(Env().RtmDataDir(), QStringLiteral("Update-Informationen.txt"));
    const QByteArray lang = "Neu: " + QByteArray(4995, 'x');
    net.ShowUpdateMsg(File(QStringLiteral("lang.txt"), lang + "\x07" "Ende"));
    ASSERT_EQ(helper->calls.size(), 1);
    EXPECT_EQ(helper->calls.last(), QStringLiteral("Go 0 %1 True").arg(copy));
    const QList<QByteArray> lines = TestFiles::ReadBytes(copy).replace("\r\n", "\n").split('\n');
    EXPECT_EQ(lines.join(), lang + "?Ende");
    for (const QByteArray& l : lines) EXPECT_LE(l.size(), 2000);
    EXPECT_TRUE(windows.empty());
    // 4 MiB and one byte, where the program takes at most 4 MiB from a server.
    QFile::remove(copy);
    const QString gross = File(QStringLiteral("gross.txt"), QByteArray(4 * 1024 * 1024 + 1, 'g'));
    TestEnv::Dialogs() << MB::IdOK;
    net.ShowUpdateMsg(gross);
    EXPECT_EQ(helper->calls.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(windows.empty());
    ASSERT_FALSE(TestEnv::Dialogs().ShownDialogs().empty());
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text,
              QStringLiteral("Die Datei \"") + gross + QStringLiteral("\" ist zu groß, um angezeigt zu werden."));
}

TEST_F(UpdateMessages, WithoutHelperTheProgramShowsTheTextAndCountsStayZero) {
    Serve(QStringLiteral("neu.txt"), "Neu: Alles\r\nZweite Zeile");
    Support(QStringLiteral("[DEDovuz]\r\nupdatever=5.1.203\r\nupdatemsg=neu.txt\r\n"));
    ASSERT_TRUE(Found());
    net.GetUpdateInfo(false);
    EXPECT_EQ(net.Info().AnzahlNeuerungen + net.Info().AnzahlVerbesserungen + net.Info().AnzahlKorrekturen, 0);
    AnswerTextWindow();
    net.ShowUpdateMsg(net.Info().UpdateMsg);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].caption, QStringLiteral("Update-Informationen"));
    EXPECT_FALSE(windows[0].rtf);
    EXPECT_EQ(windows[0].text, QStringLiteral("Neu: Alles\nZweite Zeile"));
}

TEST_F(UpdateMessages, ConnectionState) {
    quint16 closed = 0;
    {
        LoopbackHttpServer gone;
        closed = gone.Port();
    }
    bool up = false;
    clsTLInit::Environment().InternetConnected = [&] { return up; };
    const QString closedSite = QStringLiteral("http://127.0.0.1:%1/").arg(closed);
    // The home page found in this run answers; the registry's value is not asked.
    Support(QStringLiteral("[general]\r\n"));
    ASSERT_EQ(net.Homepage(), Site());
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QString(), QStringLiteral("HomePage"), closedSite));
    EXPECT_EQ(net.CheckInternetState(), 64);
    EXPECT_TRUE(net.InternetActive());
    // Nothing found in this run: the built-in site, whatever the registry holds.
    clsInternet fresh;
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QString(), QStringLiteral("HomePage"), Site()));
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Internet"), QStringLiteral("UpdateServer"), closedSite));
    fresh.SetConnectLimit(500);
    // Not reachable: the system's interfaces decide.
    EXPECT_EQ(fresh.CheckInternetState(), -1);
    EXPECT_FALSE(fresh.InternetActive());
    up = true;
    EXPECT_EQ(fresh.CheckInternetState(), 64);
    EXPECT_TRUE(fresh.InternetActive());
    up = false;
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Internet"), QStringLiteral("UpdateServer"), Site()));
    EXPECT_EQ(fresh.CheckInternetState(), 64);
    EXPECT_TRUE(net.CanInstall());
}

}  // namespace
