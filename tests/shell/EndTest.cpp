/*
 * Checks how the shell ends and what it remembers for the next start. A quit command or the close
 * box first asks the application, then, outside development mode, the user; only a confirmed end
 * unloads the main window and empties the start queue. The last test toggles the bars and rebuilds
 * the main window to see the stored settings applied.
 */
#include "ShellFixture.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsSettings.h"

TEST_F(ShellTest, QuitPaths) {
    const struct {
        const char* name;
        bool ide;
        // An empty optional stands for an application without App_ExitOK, which counts as a
        // refusal for ID 29 but does not stop a restart.
        std::optional<bool> exitOK;
        std::vector<int> answers;  // the runtime's question
        long id;
        bool confirmed;
        int questions;
    } cases[] = {
        {"quit in development mode asks only the application", true, true, {}, 29, true, 0},
        {"application refuses", true, false, {}, 29, false, 0},
        {"missing App_ExitOK refuses", false, std::nullopt, {}, 29, false, 0},
        {"user declines", false, true, {MB::IdNo}, 29, false, 1},
        {"user agrees", false, true, {MB::IdYes}, 29, true, 1},
        {"quit at once asks nothing", false, false, {}, 28, true, 0},
        {"restart asks nothing", false, std::nullopt, {}, 27, true, 0},
        {"close window with only the main window quits", false, true, {MB::IdNo}, 26, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A confirmed case leaves the window unloaded and static flags set, so every case builds
        // the fixture anew.
        TearDown();
        SetUp();
        TestEnv::Dialogs().Clear();
        TLStart::SetCommandLine(c.ide ? QStringLiteral("/IDE") : QString());
        app.exitOK = c.exitOK;
        app.exitCalls = 0;
        started.clear();
        // This waiting entry is a probe: a confirmed end discards it, a refused one must leave it
        // in the queue.
        code().StartObjects().Add(31000, QVariant(), false, false);
        for (int a : c.answers) TestEnv::Dialogs() << a;
        code().HauptVerteiler(c.id);
        EXPECT_EQ(clsMainCode::ExitConfirmed, c.confirmed);
        EXPECT_EQ(main->IsUnloaded(), c.confirmed);
        EXPECT_EQ(static_cast<int>(TestEnv::Dialogs().ShownDialogs().size()), c.questions);
        EXPECT_EQ(app.exitCalls, c.confirmed ? 1 : 0);
        EXPECT_EQ(code().StartObjects().Count(), c.confirmed ? 0 : 1);
        EXPECT_EQ(started.size(), c.id == 27 ? 1 : 0);
        if (c.id == 27) {
            EXPECT_TRUE(TLStart::Restarting);
            EXPECT_EQ(started.first(), QCoreApplication::applicationFilePath() + QStringLiteral(" /Restart"));
        }
    }
}

TEST_F(ShellTest, CloseBoxAsksAndSessionEndForces) {
    main->show();
    app.exitOK = true;
    TestEnv::Dialogs() << MB::IdNo;
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(clsMainCode::ExitConfirmed);

    // Both start with the opposite of the expected value, so the checks pass only if the hook
    // really ran and was given false.
    bool ended = false, forced = true;
    clsMainCode::ProgramEnd = [&](bool force) {
        ended = true;
        forced = force;
    };
    TestEnv::Dialogs() << MB::IdYes;
    EXPECT_TRUE(main->close());
    EXPECT_TRUE(ended);
    EXPECT_FALSE(forced);

    // Windows ending the session: no question at all.
    TearDown();
    SetUp();
    bool cancel = false;
    // Reason 2 is the session end; cancel must stay false, as no answer is queued for a question.
    code().MyMDIForm_QueryUnload(cancel, 2);
    EXPECT_FALSE(cancel);
    EXPECT_TRUE(code().ForceExit);
    EXPECT_TRUE(clsMainCode::ExitConfirmed);
}

TEST_F(ShellTest, BarTogglesKeepItemAndSettingInStep) {
    code().Init(nullptr);
    main->show();
    code().HauptVerteiler(76);
    EXPECT_FALSE(main->tlbQuick->isVisible());
    // ProgState is 3 for a hidden bar and 7 for a visible one.
    EXPECT_EQ(code().Item(76)->ProgState, 3);
    EXPECT_EQ(Common().Settings().Get(QStringLiteral("ShowToolbar")), QStringLiteral("0"));
    code().HauptVerteiler(77);
    EXPECT_FALSE(main->sbStd->isVisible());
    EXPECT_FALSE(Entry(QStringLiteral("mnuFensterStd"), 7)->isChecked());
    code().HauptVerteiler(77);
    EXPECT_TRUE(main->sbStd->isVisible());
    EXPECT_EQ(code().Item(77)->ProgState, 7);
    // The express bar hides to one pixel, its item unticked and the setting stored.
    code().HauptVerteiler(78);
    EXPECT_EQ(Common().Settings().Get(QStringLiteral("ShowExpressBar")), QStringLiteral("0"));
    EXPECT_EQ(code().Item(78)->ProgState, 3);
    EXPECT_EQ(main->picExpress->width(), 1);

    // The next start shows the bars as they were left.
    main.reset();
    // The tables are reset after the old window is gone and filled before the new one is built, as
    // at a real start.
    SubClass::ResetForTests();
    SubClass::InitTables();
    main = std::make_unique<frmMain>();
    // Init brings the stored settings to the new window, so it has to run before the checks.
    code().Init(nullptr);
    main->show();
    EXPECT_FALSE(main->tlbQuick->isVisible());
    EXPECT_FALSE(Entry(QStringLiteral("mnuFensterStd"), 6)->isChecked());
    EXPECT_FALSE(Entry(QStringLiteral("mnuFensterStd"), 8)->isChecked());
    EXPECT_EQ(main->picExpress->width(), 1);
}
