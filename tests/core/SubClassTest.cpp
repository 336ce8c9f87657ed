/*
 * Checks how windows are registered with SubClass and how it then limits their size, reports
 * changes of the active child to the main form and places child windows inside the MDI area. Tests
 * attach a fake main form first, then add children whose places may have been stored in the
 * registry beforehand. Stored places are in twips, at 15 per pixel, while the geometry compared is
 * in pixels. Activation messages arrive through the event queue, so events are processed before
 * the results are read. SubClass keeps its state between calls, which is why the fixture resets it
 * around each test.
 */
#include "core/SubClass.h"
#include "core/TLStart.h"
#include "platform/base/Registry.h"
#include "platform/storage/ControlTld.h"
#include "platform/storage/DbLog.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsSettings.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/rtf/RtfWriter.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

namespace {
// Stands in for the main window and writes the notifications it gets into one log, so that their
// order can be compared as well as their content.
class FakeMain : public QWidget, public IMdiMainForm {
public:
    FakeMain() : area(new QMdiArea(this)) {
        // Without a frame the viewport is as large as the area itself, 800 by 600, and the
        // expected rectangles can be worked out from that size.
        area->setFrameShape(QFrame::NoFrame);
        area->resize(800, 600);
    }
    QMdiArea* MdiArea() override { return area; }
    void ChildActivate(QWidget* child) override { log << QStringLiteral("activate ") + ChildName(child); }
    bool ChildDeactivate(QWidget* child) override {
        // The expected logs contain the plain word, so a call with a non-null child makes the
        // comparison fail.
        log << (child ? QStringLiteral("deactivate ?") : QStringLiteral("deactivate"));
        return true;
    }
    static QString ChildName(QWidget* w) {
        auto* sub = qobject_cast<QMdiSubWindow*>(w);
        // The name is read from the content widget inside the sub window. A null pointer, another
        // kind of widget or an empty sub window gives "?".
        return sub && sub->widget() ? sub->widget()->objectName() : QStringLiteral("?");
    }
    QMdiArea* area;
    QStringList log;
};

// Limits are given in twips: 12000 / 15 = 800 pixels minimum width, 9000 / 15 = 600 pixels maximum
// height. The other limits keep the interface's defaults.
class SizedForm : public QWidget, public ISubClassForm {
public:
    long MinWidth() override { return 12000; }
    long maxHeight() override { return 9000; }
};

class SubClassTest : public testing::Test {
protected:
    void SetUp() override {
        SubClass::ResetForTests();
        SubClass::InitTables();
        // Fixes the conversion at 15 twips per pixel in both directions, so the expected pixels do
        // not depend on the screen.
        Units::SetFactors(15, 15);
    }
    void TearDown() override { SubClass::ResetForTests(); }

    // The widget gets its name and its sub window before it is attached, because the stored place
    // is found by name and applied to the sub window. Events are left unprocessed, so a caller can
    // check that nothing has been reported yet.
    QMdiSubWindow* Add(FakeMain& m, const QString& name) {
        auto* w = new QWidget;
        w->setObjectName(name);
        QMdiSubWindow* sub = m.area->addSubWindow(w);
        SubClass::AttachForm(w);
        sub->show();
        m.area->setActiveSubWindow(sub);
        return sub;
    }
};

TEST_F(SubClassTest, KeepsOneEntryPerWindowInLoadOrder) {
    QWidget a, b;
    SubClass::AttachForm(&a);
    SubClass::AttachForm(&b);
    // Attaching a window again moves it to the end instead of adding a second entry, hence the
    // order b, a.
    SubClass::AttachForm(&a);
    EXPECT_EQ(SubClass::LoadedForms(), (QList<QWidget*>{&b, &a}));
    {
        // Destroying an attached window is enough to remove its entry; no DetachForm is needed.
        QWidget c;
        SubClass::AttachForm(&c);
        EXPECT_EQ(SubClass::LoadedForms().size(), 3);
    }
    EXPECT_EQ(SubClass::LoadedForms(), (QList<QWidget*>{&b, &a}));
    SubClass::DetachForm(&b);
    EXPECT_FALSE(SubClass::IsAttached(&b));
    EXPECT_EQ(SubClass::LoadedForms(), QList<QWidget*>{&a});
}

TEST_F(SubClassTest, AppliesSizeLimitsInPixels) {
    SizedForm f;
    SubClass::AttachForm(&f);
    EXPECT_EQ(f.minimumWidth(), 800);
    EXPECT_EQ(f.maximumHeight(), 600);
    EXPECT_EQ(f.minimumHeight(), 0);  // no MinHeight: the default stays
}

TEST_F(SubClassTest, ActivationChangesArriveQueuedLosingChildFirst) {
    FakeMain m;
    SubClass::AttachForm(&m);
    m.show();
    QMdiSubWindow* a = Add(m, QStringLiteral("A"));
    EXPECT_TRUE(m.log.isEmpty());  // nothing inside the activation itself
    QApplication::processEvents();
    EXPECT_EQ(m.log, QStringList{QStringLiteral("activate A")});
    m.log.clear();
    QMdiSubWindow* b = Add(m, QStringLiteral("B"));
    QApplication::processEvents();
    // The loss is reported before the gain, although both wait in the queue until events are
    // processed.
    EXPECT_EQ(m.log, (QStringList{QStringLiteral("deactivate"), QStringLiteral("activate B")}));
    m.log.clear();
    // Deleting the active child makes A active again, which is reported as a loss followed by a
    // gain. Deleting the last child reports the loss alone.
    delete b;
    QApplication::processEvents();
    EXPECT_EQ(m.log, (QStringList{QStringLiteral("deactivate"), QStringLiteral("activate A")}));
    m.log.clear();
    delete a;
    QApplication::processEvents();
    EXPECT_EQ(m.log, QStringList{QStringLiteral("deactivate")});
}

TEST_F(SubClassTest, HooksOnlyOutsideDevelopmentModeAndChildStateIsStored) {
    TLStart::SetCommandLine(QStringLiteral("/IDE"));
    SubClass::InstallHooks();
    EXPECT_FALSE(SubClass::HooksInstalled());
    SubClass::RemoveHooks();
    EXPECT_EQ(Common().Settings().Get(QStringLiteral("ChildWindowState")), QStringLiteral("0"));

    TLStart::SetCommandLine(QString());
    // Written before the hooks are installed, so that the default child state is already maximized
    // when the first child opens.
    EXPECT_TRUE(Common().Settings().SetLong(QStringLiteral("ChildWindowState"), 2));
    SubClass::InstallHooks();
    EXPECT_TRUE(SubClass::HooksInstalled());
    EXPECT_EQ(SubClass::DefaultChildState(), SubClass::StateMaximized);
    FakeMain m;
    SubClass::AttachForm(&m);
    m.show();
    QMdiSubWindow* a = Add(m, QStringLiteral("A"));
    EXPECT_TRUE(a->isMaximized());
    // The state a child has when it goes becomes the default for the next one, so it is made
    // normal before the deletion.
    a->showNormal();
    delete a;
    EXPECT_EQ(SubClass::DefaultChildState(), SubClass::StateNormal);
    SubClass::DetachAll();
    EXPECT_FALSE(SubClass::HooksInstalled());
    EXPECT_EQ(SubClass::MDIMain(), nullptr);
    // The setting was 2 at the start; 0 shows that the changed state was stored by the time
    // everything is detached.
    EXPECT_EQ(Common().Settings().Get(QStringLiteral("ChildWindowState")), QStringLiteral("0"));
}

TEST_F(SubClassTest, ChildPlaceIsRestoredOnItsSubWindow) {
    // The place must be stored before the window is added. 1500, 750, 6000 and 4500 twips divided
    // by 15 give 100, 50, 400 and 300 pixels.
    EXPECT_TRUE(Registry::User().Write(QStringLiteral("DEDovuz\\Forms\\frmListe"), QStringLiteral("Links"), QStringLiteral("1500")));
    EXPECT_TRUE(Registry::User().Write(QStringLiteral("DEDovuz\\Forms\\frmListe"), QStringLiteral("Oben"), QStringLiteral("750")));
    EXPECT_TRUE(Registry::User().Write(QStringLiteral("DEDovuz\\Forms\\frmListe"), QStringLiteral("Breite"), QStringLiteral("6000")));
    EXPECT_TRUE(Registry::User().Write(QStringLiteral("DEDovuz\\Forms\\frmListe"), QStringLiteral("Hoehe"), QStringLiteral("4500")));
    FakeMain m;
    SubClass::AttachForm(&m);
    QMdiSubWindow* sub = Add(m, QStringLiteral("frmListe"));
    EXPECT_EQ(sub->geometry(), QRect(100, 50, 400, 300));
    // The place belongs to the sub window. The content stays at the corner of its contents
    // rectangle and is not shifted a second time.
    EXPECT_EQ(sub->widget()->pos(), sub->contentsRect().topLeft());
}

}  // namespace

namespace {
// Multiplies by the same 15 that the fixture sets, so a rectangle comes back in the pixels given
// here. A negative position is kept: -40 is stored as -600.
void StorePlace(const QString& form, const QRect& pixels) {
    const QString key = QStringLiteral("DEDovuz\\Forms\\") + form;
    EXPECT_TRUE(Registry::User().Write(key, QStringLiteral("Links"), QString::number(pixels.x() * 15)));
    EXPECT_TRUE(Registry::User().Write(key, QStringLiteral("Oben"), QString::number(pixels.y() * 15)));
    EXPECT_TRUE(Registry::User().Write(key, QStringLiteral("Breite"), QString::number(pixels.width() * 15)));
    EXPECT_TRUE(Registry::User().Write(key, QStringLiteral("Hoehe"), QString::number(pixels.height() * 15)));
}

// A child window of a given frame size, framed, attached and shown as the windows do it.
QMdiSubWindow* Open(FakeMain& m, const QString& name, const QSize& frame, QWidget* content = nullptr) {
    // The sub window takes over the content, so deleting the sub window deletes the content too.
    QWidget* w = content ? content : new QWidget;
    w->setObjectName(name);
    QMdiSubWindow* sub = m.area->addSubWindow(w);
    sub->setObjectName(name);
    sub->resize(frame);
    SubClass::AttachForm(w);
    sub->show();
    m.area->setActiveSubWindow(sub);
    // Lets queued work finish, so the caller can compare the geometry at once.
    QApplication::processEvents();
    return sub;
}
}  // namespace

// Stored places that lie partly outside the area come back inside it, reduced where larger.
TEST_F(SubClassTest, StoredPlacesComeBackInsideTheArea) {
    FakeMain m;
    SubClass::AttachForm(&m);
    m.show();
    ASSERT_EQ(m.area->viewport()->rect(), QRect(0, 0, 800, 600));
    struct Case {
        const char* name;
        QRect stored, expected;
    };
    // The second case lies 40 pixels too far left, and its bottom would be at 450 + 300 = 750, so
    // it moves to x 0 and y 600 - 300 = 300. The third is cut to 800 wide but keeps y 100, since
    // 100 + 300 fits.
    const Case cases[] = {
        {"frmInnen", {100, 50, 400, 300}, {100, 50, 400, 300}},
        {"frmUntenLinks", {-40, 450, 400, 300}, {0, 300, 400, 300}},
        {"frmZuBreit", {200, 100, 1100, 300}, {0, 100, 800, 300}},
        {"frmZuGross", {300, 300, 1000, 900}, {0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        StorePlace(QString::fromLatin1(c.name), c.stored);
        // The opening size differs from all the stored sizes, so a match proves that the stored
        // place was used.
        QMdiSubWindow* sub = Open(m, QString::fromLatin1(c.name), QSize(200, 100));
        EXPECT_EQ(sub->geometry(), c.expected) << c.name;
        // Removed before the next case, so that each window opens in an empty area.
        delete sub;
    }
}

// A new window stands beside the one that opened it; a window whose minimum is larger than the
// area is reduced all the same; when the area shrinks, the windows move in.
TEST_F(SubClassTest, NewWindowsStandBesideTheirOpenerAndFollowTheArea) {
    FakeMain m;
    SubClass::AttachForm(&m);
    m.show();
    StorePlace(QStringLiteral("frmGrid"), QRect(0, 0, 300, 250));
    QMdiSubWindow* grid = Open(m, QStringLiteral("frmGrid"), QSize(300, 250));
    QMdiSubWindow* mask = Open(m, QStringLiteral("frmMaske"), QSize(400, 350));
    EXPECT_EQ(grid->geometry(), QRect(0, 0, 300, 250));
    EXPECT_EQ(mask->geometry(), QRect(300, 0, 400, 350));  // right of the grid, not over it

    // Opened from the mask: no room on its right, so below it.
    QMdiSubWindow* list = Open(m, QStringLiteral("frmListe"), QSize(300, 200));
    // The mask ends at x 700 and 700 + 300 exceeds 800. Below it, 350 + 200 = 550 still fits into
    // 600.
    EXPECT_EQ(list->geometry(), QRect(300, 350, 300, 200));

    // A window that asks for more than the area (12000 twips = 800 pixels plus its frame).
    QMdiSubWindow* wide = Open(m, QStringLiteral("frmBreit"), QSize(300, 200), new SizedForm);
    EXPECT_TRUE(m.area->viewport()->rect().contains(wide->geometry())) << wide->geometry().width();

    m.area->resize(500, 400);
    QApplication::processEvents();
    for (QMdiSubWindow* sub : {grid, mask, list, wide})
        EXPECT_TRUE(QRect(0, 0, 500, 400).contains(sub->geometry())) << sub->objectName().toStdString();
    EXPECT_EQ(grid->geometry(), QRect(0, 0, 300, 250));
    // 400 pixels fit into 500 when x goes from 300 back to 100, so the window is moved and keeps
    // its size.
    EXPECT_EQ(mask->geometry(), QRect(100, 0, 400, 350));
}

// The area shrinks and grows again (the main window made small, then large): each window comes
// back to the place and size it had, and a window the user moved meanwhile stays where he put it.
TEST_F(SubClassTest, WindowsComeBackToTheirSizeWhenTheAreaGrowsAgain) {
    FakeMain m;
    SubClass::AttachForm(&m);
    m.show();
    StorePlace(QStringLiteral("frmGrid"), QRect(0, 0, 800, 460));
    QMdiSubWindow* grid = Open(m, QStringLiteral("frmGrid"), QSize(300, 250));
    StorePlace(QStringLiteral("frmBrief"), QRect(300, 70, 480, 520));
    QMdiSubWindow* letter = Open(m, QStringLiteral("frmBrief"), QSize(300, 250));
    StorePlace(QStringLiteral("frmMaske"), QRect(20, 20, 350, 380));
    QMdiSubWindow* mask = Open(m, QStringLiteral("frmMaske"), QSize(300, 250));
    struct Case {
        QMdiSubWindow* sub;
        QRect small, back;
    };
    // At 600 by 400 the letter keeps its width of 480 and moves to x 120, while its height is cut
    // from 520 to 400. The mask ends at 370 and exactly 400, so it stays as it is.
    const Case cases[] = {
        {grid, {0, 0, 600, 400}, {0, 0, 800, 460}},
        {letter, {120, 0, 480, 400}, {300, 70, 480, 520}},
        {mask, {20, 20, 350, 380}, {20, 20, 350, 380}},
    };
    // The area passes through a smaller size on the way. The windows must be fitted from their
    // remembered places, otherwise the grid would stay at 420 by 300.
    for (const QSize& size : {QSize(600, 400), QSize(420, 300), QSize(600, 400)}) {
        m.area->resize(size);
        QApplication::processEvents();
    }
    for (const Case& c : cases) EXPECT_EQ(c.sub->geometry(), c.small) << c.sub->objectName().toStdString();
    m.area->resize(800, 600);
    QApplication::processEvents();
    for (const Case& c : cases) EXPECT_EQ(c.sub->geometry(), c.back) << c.sub->objectName().toStdString();

    // Moved by the user while the area was small: that is its place from then on.
    m.area->resize(600, 400);
    QApplication::processEvents();
    // The new place, ending at 550 and 390, lies inside the small area, so growing the area gives
    // no reason to change it.
    mask->move(200, 10);
    m.area->resize(800, 600);
    QApplication::processEvents();
    EXPECT_EQ(mask->geometry(), QRect(200, 10, 350, 380));
}

// Windows that open maximized (the last child was left so) or are maximized while the area
// shrinks: made normal again, each stands inside the area.
TEST_F(SubClassTest, MaximizedWindowsComeBackInsideTheArea) {
    FakeMain m;
    SubClass::AttachForm(&m);
    m.show();
    SubClass::SetDefaultChildState(SubClass::StateMaximized);
    StorePlace(QStringLiteral("frmDraussen"), QRect(600, 500, 400, 300));
    QMdiSubWindow* outside = Open(m, QStringLiteral("frmDraussen"), QSize(200, 100));
    // Set back so that the next window opens normal at its stored place and is maximized only by
    // the explicit call.
    SubClass::SetDefaultChildState(SubClass::StateNormal);
    StorePlace(QStringLiteral("frmGross"), QRect(100, 100, 700, 500));
    QMdiSubWindow* large = Open(m, QStringLiteral("frmGross"), QSize(200, 100));
    large->showMaximized();
    QApplication::processEvents();
    m.area->resize(500, 400);
    QApplication::processEvents();
    for (QMdiSubWindow* sub : {outside, large}) {
        // The shrinking happened while both were maximized, so their normal places have to be
        // fitted to the smaller area by the time they are shown normal.
        sub->showNormal();
        QApplication::processEvents();
        EXPECT_TRUE(QRect(0, 0, 500, 400).contains(sub->geometry())) << sub->objectName().toStdString();
    }
    // 700 by 500 exceeds the area in both directions, so the window fills it completely.
    EXPECT_EQ(large->geometry(), QRect(0, 0, 500, 400));
    // The area grown again: the window it reduced comes back to its size.
    m.area->resize(800, 600);
    QApplication::processEvents();
    EXPECT_EQ(large->geometry(), QRect(100, 100, 700, 500));
}
