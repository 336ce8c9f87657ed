// The test mode's clicks, keys and menu commands reach the real program as a user's do: through
// the window, so that a modal window in front keeps them from the window behind until it closes.
#include "TestEnv.h"
#include "support/RealProgram.h"
#include "support/XInput.h"
#include "support/XServer.h"

#include <gtest/gtest.h>

// The quit question is open (a real message box on an X server): the main window's menu is out of
// reach until the box is answered, and the test mode says what its command waits for.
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

    // Escape answers the box "Nein" (the program goes on); then the command goes through.
    ASSERT_TRUE(XInput::Key(x.Display(), 0xff1b)) << "no XTEST on the test's X server";
    EXPECT_TRUE(program.WaitDone(2)) << program.Record();
    EXPECT_EQ(program.Shown().count(QStringLiteral("MsgBox|")), 1) << program.Record();
}
