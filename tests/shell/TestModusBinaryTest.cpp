// The test mode's clicks, keys and menu commands reach the real program as a user's do: through
// the window, so that a modal window in front keeps them from the window behind until it closes.
#include "TestEnv.h"
#include "support/RealProgram.h"
#include "support/XServer.h"

#include <gtest/gtest.h>

// The quit question is open (a real message box on an X server): the main window's menu is out of
// reach while the box is open, and the test mode says what its command waits for.
TEST(TestModusBinary, AMenuCommandBehindAModalBoxWaitsForTheBoxAndSaysSo) {
    XServer x;
    if (x.Display().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    RealProgram program(TestEnv::Folder(QStringLiteral("modal")), "", "menu:Beenden\nmenu:Adressen\n");
    program.UseRealDialogs(x.Display());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitShown(QStringLiteral("MsgBox|"))) << program.Record();
    ASSERT_TRUE(program.WaitFor([&] { return program.Waits().contains(QStringLiteral("menu:Adressen|blocked by the modal window")); }))
        << program.Record();
    EXPECT_FALSE(program.Done().contains(QStringLiteral("menu:Adressen"))) << "chosen behind the open box\n" << program.Record();

    // The session's end closes the box; the command behind it never ran.
    program.Terminate();
    EXPECT_TRUE(program.WaitEnded(60000)) << program.Record();
    EXPECT_FALSE(program.Done().contains(QStringLiteral("menu:Adressen"))) << program.Record();
}
