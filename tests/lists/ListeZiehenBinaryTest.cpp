// The desktop session ends (SIGTERM) while the user drags a row out of the selected records'
// list, the button still held through the X server: the drag's own loop is left, and the program
// ends in order with status 0, its end written and no database journal left.
#include "TestEnv.h"
#include "platform/base/Registry.h"
#include "platform/base/TLPath.h"
#include "platform/base/XdgPaths.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsSettings.h"
#include "support/AdressenMitSaetzen.h"
#include "support/RealProgram.h"
#include "support/TestFiles.h"
#include "support/XInput.h"
#include "support/XServer.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(ListeZiehenBinary, TheSessionsEndDuringADragOutOfTheSelectedListEndsTheProgramInOrder) {
    XServer x;
    if (x.Display().isEmpty()) GTEST_SKIP() << "Xvfb is not there";
    const QString ordner = XdgPaths::DocumentsDir() + QStringLiteral("/Talvenor Velinor");
    TestDaten::AdressenMitSaetzen(ordner, 200);
    // The last run ended in order: no question at the start.
    EXPECT_TRUE(Common().Settings().SetLastStart(QStringLiteral("01.02.2026 10:11:12")));
    EXPECT_TRUE(Common().Settings().SetLastEnd(QStringLiteral("01.02.2026 10:20:00")));
    const QString lauf = TestEnv::Folder(QStringLiteral("ziehen"));
    const QString wo = lauf + QStringLiteral("/wo");
    QFile::remove(wo);
    const QByteArray aktionen =
        ("menu:Adressen\nclick:Selektieren\ntype:frmIOM=#\nclick:Start\nwait:Inhalt ändern\nwhere:lstListe=" + wo + "\n").toUtf8();
    RealProgram program(lauf, "", aktionen);
    // The program's windows on the test's X server, its dialogs still scripted.
    program.SetEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.SetEnv(QStringLiteral("DISPLAY"), x.Display());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitDone(int(aktionen.count('\n')), 60000)) << program.Record();
    QFile w(wo);
    ASSERT_TRUE(w.open(QIODevice::ReadOnly));
    const QList<QByteArray> xy = w.readAll().trimmed().split(' ');
    ASSERT_EQ(xy.size(), 2);
    {
        XInput::HeldButton hand(x.Display());
        ASSERT_TRUE(hand.Press(xy[0].toInt(), xy[1].toInt())) << "no XTEST on the test's X server";
        hand.MoveTo(xy[0].toInt() + 60, xy[1].toInt() + 80);
        ASSERT_TRUE(RealProgram::WaitFor([&] { return hand.DragUnderWay(); }, 60000)) << "no drag started\n" << program.Record();
        program.Terminate();
        // Ends while the button is still held; a minute is what a user would call a hang.
        EXPECT_TRUE(program.WaitEnded(60000)) << "not ended with status 0 after SIGTERM during the drag\n" << program.Record();
    }
    EXPECT_EQ(TestFiles::JournalFiles(ordner), QStringList());
    Registry::Reset();
    EXPECT_NE(Common().Settings().LastEnd(), QStringLiteral("01.02.2026 10:20:00")) << "the end was not written";
}
