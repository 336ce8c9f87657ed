// The real program: express buttons stored with arguments run their commands with those
// arguments when clicked right after the start. The buttons are loaded once the application has
// registered its commands; loaded before, they would lose their arguments.
#include "TestEnv.h"
#include "platform/base/Registry.h"
#include "platform/base/TLPath.h"
#include "platform/storage/Adresse.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsSettings.h"
#include "support/RealProgram.h"

#include <gtest/gtest.h>

TEST(ExpressStartBinary, StoredArgumentsReachTheirCommandsRightAfterTheStart) {
    const QString key = QStringLiteral("DEDovuz\\ExpressBar");
    EXPECT_TRUE(Common().Settings().SetBool(QStringLiteral("ExpressAlwaysVisible"), true));
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, key, QStringLiteral("Buttons"), QStringLiteral("2")));
    // The address database with its second command ("Neu") pressed, and the program's font size.
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, key, QStringLiteral("B1"), QStringLiteral("Neue Adresse@Adresse erfassen@30010,/Button:2")));
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, key, QStringLiteral("B2"), QStringLiteral("Schrift 10@Schriftgröße 10 Punkt@40010,/Size:10")));

    RealProgram program(TestEnv::Folder(QStringLiteral("programm")), "", "click:Schrift 10\nclick:Neue Adresse\nwait:frmIOM\n");
    ASSERT_TRUE(program.Start());
    const bool maske = program.WaitDone(3, 90000);
    const bool schrift = program.WaitShown(QStringLiteral("MsgBox|Schriftgröße|Alle Fenster werden jetzt mit der Schriftgröße 10 dargestellt."));
    program.End();
    EXPECT_TRUE(maske) << "no new address's mask\n" << program.Record();
    EXPECT_TRUE(schrift) << program.Record();
    Registry::Reset();
    EXPECT_EQ(Common().RegRead(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Settings"), QStringLiteral("FontSize")), QStringLiteral("10"));
}
