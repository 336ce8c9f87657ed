// Errors caught where Qt calls our code reach the error reporter only once dispatch is back at
// the top level, and the same error again is reported when the user has acted since answering,
// never for the repaints that follow the answer.
#include "core/Fehlerwacht.h"
#include "core/TLApplication.h"
#include "platform/QtEdge.h"
#include "platform/tlrtm/TLError.h"

#include "support/TestEnv.h"

#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A read that fails the way a damaged page does, caught at its edge as a model's data read is.
void Lesefehler(long nummer = 3049) {
    QtEdge::Call("DatenGridModel", "data", [nummer] { throw TLError(nummer, QStringLiteral("Datenbankfehler: beschädigt")); });
}

ScriptedDialogDriver::WindowAction Verlassen(int* gezeigt) {
    return [gezeigt](QWidget&) {
        ++*gezeigt;
        Fehlerwacht::Instance().cmdContinue_Click(ecExit);
    };
}

}  // namespace

TEST(EdgeReport, ANestedLoopOfAHandlerDoesNotShowTheReport) {
    ASSERT_TRUE(dynamic_cast<TLApplication*>(QCoreApplication::instance()));
    int gezeigt = 0;
    bool inSchleife = false;
    int waehrendSchleife = -1;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        if (inSchleife) waehrendSchleife = gezeigt;
        Verlassen(&gezeigt)(w);
    });
    QObject ziel;
    // A handler turns the event loop (as a progress window's DoEvents or a transfer's wait does),
    // and a repaint in that loop meets a damaged row.
    QMetaObject::invokeMethod(&ziel, [&] {
        inSchleife = true;
        QEventLoop schleife;
        QTimer::singleShot(0, &schleife, [] { Lesefehler(3050); });
        QTimer::singleShot(150, &schleife, &QEventLoop::quit);
        schleife.exec();
        inSchleife = false;
    }, Qt::QueuedConnection);
    QTest::qWait(400);
    EXPECT_EQ(gezeigt, 1);
    EXPECT_EQ(waehrendSchleife, -1) << "the reporter opened inside the handler's own loop";
    TestEnv::Dialogs().Clear();
}

TEST(EdgeReport, TheSameErrorIsReportedAgainAfterTheUserActedButNotForTheRepaints) {
    int gezeigt = 0;
    for (int i = 0; i < 3; ++i) TestEnv::Dialogs() << Verlassen(&gezeigt);
    QPushButton knopf(QStringLiteral("Neu lesen"));
    knopf.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&knopf));
    QObject::connect(&knopf, &QPushButton::clicked, [] { Lesefehler(); });

    // A burst: every cell of a repaint and the repaints after the answer meet the same damage.
    QTest::mouseClick(&knopf, Qt::LeftButton);
    for (int i = 0; i < 5; ++i) Lesefehler();
    QTest::qWait(100);
    ASSERT_EQ(gezeigt, 1);
    for (int i = 0; i < 3; ++i) {
        Lesefehler();
        QTest::qWait(50);
    }
    EXPECT_EQ(gezeigt, 1) << "the repaints after the answer were reported again";

    // Later the user reads the same damaged page again: the same error is reported again.
    QTest::mouseClick(&knopf, Qt::LeftButton);
    QTest::qWait(100);
    EXPECT_EQ(gezeigt, 2);
    Lesefehler();
    QTest::qWait(50);
    EXPECT_EQ(gezeigt, 2);
    QTest::keyClick(&knopf, Qt::Key_Space);
    QTest::qWait(100);
    EXPECT_EQ(gezeigt, 3);
    TestEnv::Dialogs().Clear();
}
