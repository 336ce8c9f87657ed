// The wizard as an MDI child of a main window: an owner keeps the object while the window
// closes and opens again, the stored place is the sub-window's, and the inner area is the size
// the owner asked for.
#include "WizardFixture.h"

#include "platform/base/Registry.h"
#include "platform/widgets/Units.h"
#include "wizard/TwipGeometry.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

// An owner holding its wizard in a unique_ptr, as the program's owners do.
class WizardWindowTest : public testing::Test {
protected:
    void SetUp() override {
        Units::SetFactors(15, 15);
        SubClass::ResetForTests();
        SubClass::InitTables();
        main = std::make_unique<MdiMain>();
        SubClass::AttachForm(main.get());
        main->resize(1400, 1000);
        main->show();
        held = std::make_unique<frmTLAssistent>();
        alive = held.get();
        owner.Attach(*held);
    }
    void TearDown() override {
        // The owner's release: it must be the only delete of the wizard. When a window took the
        // object with it, the test has failed already and must not delete it again.
        if (!alive) (void)held.release();
        held.reset();
        main.reset();
        SubClass::ResetForTests();
    }
    QMdiSubWindow* Sub() const { return qobject_cast<QMdiSubWindow*>(held->parentWidget()); }
    // Runs what the close left to the event loop (the sub-window goes there).
    static void Settle() {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    RecordingOwner owner;
    std::unique_ptr<MdiMain> main;
    std::unique_ptr<frmTLAssistent> held;
    QPointer<frmTLAssistent> alive;
};

TEST_F(WizardWindowTest, ClosingTheWindowUnloadsTheWizardAndTheOwnerReleasesIt) {
    held->Show();
    QPointer<QMdiSubWindow> sub = Sub();
    ASSERT_TRUE(sub);
    owner.Take();

    // The close box.
    EXPECT_TRUE(sub->close());
    Settle();
    EXPECT_EQ(owner.Take(), (QStringList{"Abbruch 1", "AssTerminate"}));
    ASSERT_TRUE(alive) << "the sub-window took the wizard with it";
    EXPECT_FALSE(held->IsLoaded());
    EXPECT_FALSE(sub) << "the empty sub-window goes";
    EXPECT_EQ(held->parentWidget(), nullptr);

    // The same object opens again and closes with the main window, which then goes.
    held->Show();
    ASSERT_TRUE(Sub());
    EXPECT_TRUE(held->isVisible());
    EXPECT_EQ(held->PageNr(), 1);
    owner.Take();
    main->close();
    Settle();
    EXPECT_EQ(owner.Take(), (QStringList{"Abbruch 1", "AssTerminate"}));
    main.reset();
    ASSERT_TRUE(alive) << "the main window took the wizard with it";
    EXPECT_FALSE(held->IsLoaded());
    held.reset();  // the owner's release deletes it, once
    Settle();
    EXPECT_FALSE(alive);
}

TEST_F(WizardWindowTest, ThePlaceOfTheSubWindowIsKeptOverRounds) {
    const QRect place(200, 150, 700, 500);
    held->Show();
    ASSERT_TRUE(Sub());
    Sub()->setGeometry(place);
    Sub()->close();
    Settle();
    ASSERT_TRUE(alive);
    for (int round = 1; round <= 3; ++round) {
        held->Show();
        QMdiSubWindow* sub = Sub();
        ASSERT_TRUE(sub);
        EXPECT_EQ(sub->geometry(), place) << "round " << round;
        sub->close();
        Settle();
        ASSERT_TRUE(alive);
    }
}

TEST_F(WizardWindowTest, TheInnerAreaIsTheAskedSize) {
    for (const QSize asked : {QSize(8820, 6600), QSize(9900, 7200)}) {
        owner.init = [asked](frmTLAssistent& w) {
            w.SetFormWidth(asked.width());
            w.SetFormHeight(asked.height());
        };
        held->Show();
        QMdiSubWindow* sub = Sub();
        ASSERT_TRUE(sub);
        EXPECT_EQ(Tw::Width(held.get()), asked.width());
        EXPECT_EQ(Tw::Height(held.get()), asked.height());
        // The smallest size the user can drag the window to keeps that inner area.
        sub->resize(10, 10);
        QApplication::processEvents();
        EXPECT_EQ(Tw::Width(held.get()), asked.width());
        EXPECT_EQ(Tw::Height(held.get()), asked.height());
        EXPECT_EQ(held->MinWidth() - asked.width(), Tw::Width(sub) - Tw::Width(held.get()));
        sub->close();
        Settle();
        ASSERT_TRUE(alive);
        // Each size on its own: no stored place.
        EXPECT_TRUE(Registry::User().DeleteKey(QStringLiteral("DEDovuz\\Forms\\frmTLAssistent")));
    }
}

}  // namespace
