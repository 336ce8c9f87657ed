// Pages in the wizard's page area: a page that fits keeps the area's size and shows no scroll
// bar; a page taller than the area scrolls inside it, every element can be brought into view
// within the window, and the button row stays free.
#include "WizardFixture.h"

#include "platform/widgets/Units.h"
#include "wizard/TwipGeometry.h"

#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// The rectangle of w in the wizard's coordinates.
QRect In(const frmTLAssistent& wiz, const QWidget* w) { return QRect(w->mapTo(&wiz, QPoint(0, 0)), w->size()); }

void ShowAtMinimumSize(frmTLAssistent& w) {
    w.Show();
    QApplication::processEvents();
    w.window()->resize(1, 1);
    QApplication::processEvents();
}

}  // namespace

TEST_F(WizardTest, APageThatFitsKeepsTheAreaAndItsBottomEdge) {
    owner.describe = [](frmTLAssistent& w, long) {
        w.SetElemente(2);
        w.Data(1)->Typ = atEdit;
        w.Data(1)->Caption = QStringLiteral("Name");
        w.Data(2)->Typ = atListBox;
        w.Data(2)->Items = QStringLiteral("A|B|C|");
        w.Data(2)->Height = -1;  // down to the page's bottom
    };
    ShowAtMinimumSize(*wizard);
    frmTLAssistent& w = *wizard;
    auto* area = qobject_cast<QScrollArea*>(w.picContainer());
    ASSERT_TRUE(area);
    EXPECT_EQ(w.picControls()->size(), area->size());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    auto* list = qobject_cast<QListWidget*>(w.Data(2)->Control.data());
    ASSERT_TRUE(list);
    EXPECT_EQ(Tw::Top(list) + Tw::Height(list), Tw::Height(w.picContainer()) - 60);
}

TEST_F(WizardTest, ATallPageScrollsAndEveryElementComesIntoView) {
    constexpr long kBoxes = 40;
    owner.describe = [](frmTLAssistent& w, long) {
        w.SetElemente(kBoxes + 1);
        w.Data(1)->Typ = atEdit;
        w.Data(1)->Caption = QStringLiteral("Datei");
        for (long i = 2; i <= kBoxes + 1; ++i) {
            w.Data(i)->Typ = atCheckBox;
            w.Data(i)->Caption = QStringLiteral("Feld %1").arg(i - 1);
        }
    };
    ShowAtMinimumSize(*wizard);
    frmTLAssistent& w = *wizard;
    EXPECT_EQ(Tw::Width(&w), w.FormWidth());
    EXPECT_EQ(Tw::Height(&w), w.FormHeight());
    auto* area = qobject_cast<QScrollArea*>(w.picContainer());
    ASSERT_TRUE(area);
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    // The check boxes reach the right edge beside the scroll bar: nothing scrolls sideways.
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    const QRect view = In(w, area->viewport());
    EXPECT_TRUE(w.rect().contains(view));
    for (int b = 0; b < 4; ++b)
        if (w.MainButton(b)->isVisible()) {
            EXPECT_TRUE(w.rect().contains(In(w, w.MainButton(b)))) << b;
            EXPECT_FALSE(view.intersects(In(w, w.MainButton(b)))) << b;
        }
    for (long i = 1; i <= kBoxes + 1; ++i) {
        QWidget* c = w.Data(i)->Control;
        ASSERT_TRUE(c) << i;
        area->ensureWidgetVisible(c, 0, 0);
        EXPECT_TRUE(view.contains(In(w, c))) << "element " << i;
    }
    // Back to the first element: the page is scrolled to its top again.
    area->ensureWidgetVisible(w.Data(1)->Control, 0, 0);
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);
    // The focus moving to a control below the visible part scrolls it into view.
    w.window()->activateWindow();
    QApplication::setActiveWindow(w.window());
    QWidget* last = w.Data(kBoxes + 1)->Control;
    last->setFocus();
    QApplication::processEvents();
    if (last->hasFocus()) {
        EXPECT_TRUE(view.contains(In(w, last)));
    }
}

// Pages of check boxes of several heights and counts, so that the last one ends just inside, on
// or a few pixels below the page area's edge: each box either shows whole without scrolling or,
// the page scrolling, once scrolled to.
TEST(PageScroll, EveryCheckBoxOfAPageShowsWholeOnceScrolledTo) {
    Units::SetFactors(15, 15);
    for (long height = 300; height <= 420; height += 15)
        for (long count = 10; count <= 16; ++count) {
            SubClass::ResetForTests();
            SubClass::InitTables();
            RecordingOwner owner;
            frmTLAssistent w;
            owner.Attach(w);
            owner.describe = [&](frmTLAssistent& wiz, long) {
                wiz.SetElemente(count);
                for (long i = 1; i <= count; ++i) {
                    wiz.Data(i)->Typ = atCheckBox;
                    wiz.Data(i)->Caption = QStringLiteral("Feld %1").arg(i);
                    wiz.Data(i)->Height = height;
                }
            };
            ShowAtMinimumSize(w);
            auto* area = qobject_cast<QScrollArea*>(w.picContainer());
            ASSERT_TRUE(area);
            const QRect view = In(w, area->viewport());
            for (long i = 1; i <= count; ++i) {
                QWidget* c = w.Data(i)->Control;
                ASSERT_TRUE(c);
                area->ensureWidgetVisible(c, 0, 0);
                EXPECT_TRUE(view.contains(In(w, c))) << "height " << height << ", " << count << " boxes: box " << i << " ends at "
                                                     << In(w, c).bottom() << ", the page at " << view.bottom();
            }
        }
    SubClass::ResetForTests();
}
