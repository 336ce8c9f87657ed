/*
 * Runs TLStart::Main with start-up hooks that only take notes, and checks which steps a command
 * line leads to and in which order. RunEntry installs the hooks, sets the command line, runs Main
 * and returns the notes. The fake splash writes into the same list, so its calls line up with
 * those of the hooks. The last test installs hooks of its own to let a step fail.
 */
#include "TestEnv.h"

#include "core/Fehlerwacht.h"
#include "core/TLStart.h"
#include "platform/base/Registry.h"
#include "platform/base/TLError.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Notes title, show and unload in the caller's list, which has to outlive the splash. SetText
// leaves no note, so progress texts do not disturb the comparisons.
class FakeSplash : public ISplash {
public:
    explicit FakeSplash(QStringList& log) : m_log(log) {}
    void SetTitle(const QString& t) override { m_log << QStringLiteral("title:") + t; }
    void Show() override { m_log << QStringLiteral("show"); }
    void SetText(const QString&) override {}
    void Unload() override { m_log << QStringLiteral("unload"); }

private:
    QStringList& m_log;
};

// Installs hooks that only note what the entry asked for.
QStringList RunEntry(const QString& commandLine) {
    // The hooks refer to this local list, so they are usable only until the function returns; each
    // run installs new ones.
    QStringList calls;
    StartupHooks h;
    h.InitSubclassTables = [&] { calls << QStringLiteral("tables"); };
    h.ShowAbout = [&](bool info) { calls << (info ? QStringLiteral("about:info") : QStringLiteral("about")); };
    h.CreateSplash = [&] {
        calls << QStringLiteral("splash");
        return std::make_unique<FakeSplash>(calls);
    };
    // A missing splash gets a note of its own, so a DoInit without one cannot pass for a normal
    // start.
    h.DoInit = [&](std::unique_ptr<ISplash>& s) { calls << (s ? QStringLiteral("init") : QStringLiteral("init:nosplash")); };
    TLStart::SetStartupHooks(h);
    TLStart::SetCommandLine(commandLine);
    Env().EnsureRtmDataDir();
    TLStart::Main();
    return calls;
}

class HelpOnlyStart : public testing::TestWithParam<const char*> {};

// The whole list is compared: after the tables only the about box may follow, with neither splash
// nor DoInit.
TEST_P(HelpOnlyStart, ShowsOnlyTheAboutBox) {
    const QStringList calls = RunEntry(QString::fromUtf8(GetParam()));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("tables"), QStringLiteral("about:info")}));
    EXPECT_FALSE(QFile::exists(TLStart::LogFilePath()));
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    EXPECT_FALSE(TLStart::Restarting);
    EXPECT_TRUE(Fehlerwacht::Instance().CallStackEntries().front().endsWith(QStringLiteral("[TLStart] Public Sub Main()")));
}

// The switches count in upper and lower case and also behind another argument. In the last line
// the help wins over the restart: Restarting stays False.
INSTANTIATE_TEST_SUITE_P(Switches, HelpOnlyStart,
                         testing::Values("/INFO", "?", "/h", "/help", "/Help /User:x", "/User:x /I", "/?",
                                         "/User:Restarter /I"));

// "-h" is no help switch, and "?" is one only when it stands alone. Five notes are the complete
// normal start.
TEST(ProgramEntry, NormalStartShowsTheSplashAndRunsTheStartUp) {
    EXPECT_EQ(RunEntry(QStringLiteral("-h")),
              (QStringList{QStringLiteral("tables"), QStringLiteral("splash"), QStringLiteral("title:Talvenor Velinor"),
                           QStringLiteral("show"), QStringLiteral("init")}));
    EXPECT_EQ(RunEntry(QStringLiteral("? mehr")).size(), 5);
}

// The splash is still created and handed to DoInit; only its title and its showing are left out.
TEST(ProgramEntry, DevelopmentModeLoadsButDoesNotShowTheSplash) {
    EXPECT_EQ(RunEntry(QStringLiteral("/IDE")),
              (QStringList{QStringLiteral("tables"), QStringLiteral("splash"), QStringLiteral("init")}));
}

// The second run shows that the flag is worked out anew at each start and does not stay set.
TEST(ProgramEntry, RestartIsFoundAnywhereInTheLine) {
    RunEntry(QStringLiteral("/User:Restarter"));
    EXPECT_TRUE(TLStart::Restarting);
    RunEntry(QStringLiteral("/User:Gast"));
    EXPECT_FALSE(TLStart::Restarting);
}

TEST(ProgramEntry, ErrorsOfTheStartUpAreIgnored) {
    StartupHooks h;
    bool initRan = false;
    // The error skips only the creation of the splash: DoInit still has to run after it.
    h.CreateSplash = []() -> std::unique_ptr<ISplash> { throw TLError(91, QStringLiteral("Objektvariable nicht festgelegt")); };
    h.DoInit = [&](std::unique_ptr<ISplash>&) { initRan = true; };
    TLStart::SetStartupHooks(h);
    TLStart::SetCommandLine(QString());
    EXPECT_NO_THROW(TLStart::Main());
    EXPECT_TRUE(initRan);
}

}  // namespace
