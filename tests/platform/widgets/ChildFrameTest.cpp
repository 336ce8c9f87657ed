// The frame of a child window in the MDI area: a window that fits fills it; a window whose
// content needs more keeps that size and scrolls inside the frame, to the keyboard's control too.
#include "platform/widgets/ChildFrame.h"
#include "platform/widgets/MdiFrame.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {
// A window laid out by a layout: twenty entry lines, as many as its content needs.
struct Window {
    QWidget* w = new QWidget;
    QList<QLineEdit*> lines;
    Window() {
        auto* l = new QVBoxLayout(w);
        for (int i = 0; i < 20; ++i) lines << new QLineEdit(w);
        for (QLineEdit* e : lines) l->addWidget(e);
    }
};

class ChildFrameTest : public testing::Test {
protected:
    ChildFrameTest() {
        area.resize(900, 900);
        area.show();
    }
    ChildFrame* Framed(QWidget* w, const QSize& size) {
        auto* f = dynamic_cast<ChildFrame*>(MdiFrame::Frame(w, &area));
        f->resize(size);
        f->show();
        QApplication::processEvents();
        return f;
    }
    // Where the window shows in its frame: the view's top left in the window's coordinates.
    static QPoint ShownFrom(ChildFrame* f) { return f->Viewport().topLeft() - f->widget()->pos(); }
    QMdiArea area;
};
}  // namespace

TEST_F(ChildFrameTest, AWindowThatFitsFillsTheFrameWithoutBars) {
    Window win;
    const QSize need = win.w->minimumSizeHint();
    ChildFrame* f = Framed(win.w, need + QSize(200, 200) + MdiFrame::Allowance(win.w));
    EXPECT_FALSE(f->HorizontalBar()->isVisible());
    EXPECT_FALSE(f->VerticalBar()->isVisible());
    EXPECT_EQ(win.w->geometry(), f->contentsRect());
    EXPECT_TRUE(win.w->mask().isEmpty());
}

TEST_F(ChildFrameTest, AWindowLargerThanItsFrameKeepsItsSizeAndScrolls) {
    Window win;
    QSize need = win.w->minimumSizeHint();
    // Wider than needed, half as high: only the vertical bar.
    ChildFrame* f = Framed(win.w, QSize(need.width() + 100, need.height() / 2) + MdiFrame::Allowance(win.w));
    need = win.w->minimumSizeHint();  // as the shown window's style gives it
    EXPECT_FALSE(f->HorizontalBar()->isVisible());
    ASSERT_TRUE(f->VerticalBar()->isVisible());
    EXPECT_EQ(win.w->height(), need.height());
    EXPECT_EQ(f->VerticalBar()->maximum(), need.height() - f->Viewport().height());
    // Lines do not overlap: the layout kept every line at its height.
    for (int i = 1; i < win.lines.size(); ++i) EXPECT_GE(win.lines[i]->y(), win.lines[i - 1]->geometry().bottom()) << i;
    // Only the part inside the view shows (the rest would cover the frame's title and border).
    EXPECT_EQ(win.w->mask().boundingRect(), QRect(ShownFrom(f), f->Viewport().size()));

    // The bar moves the window; the wheel does too.
    f->VerticalBar()->setValue(f->VerticalBar()->maximum());
    EXPECT_EQ(ShownFrom(f).y(), need.height() - f->Viewport().height());
    QWheelEvent up(QPointF(10, 10), f->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(f, &up);
    EXPECT_LT(ShownFrom(f).y(), need.height() - f->Viewport().height());

    // Made large enough again, the bars go and the window fills the frame.
    f->resize(need + QSize(50, 50) + MdiFrame::Allowance(win.w));
    QApplication::processEvents();
    EXPECT_FALSE(f->VerticalBar()->isVisible());
    EXPECT_EQ(win.w->geometry(), f->contentsRect());
    EXPECT_TRUE(win.w->mask().isEmpty());
}

TEST_F(ChildFrameTest, TheKeyboardsControlIsScrolledIntoView) {
    Window win;
    const QSize need = win.w->minimumSizeHint();
    ChildFrame* f = Framed(win.w, QSize(need.width() / 2, need.height() / 3) + MdiFrame::Allowance(win.w));
    ASSERT_TRUE(f->HorizontalBar()->isVisible());
    ASSERT_TRUE(f->VerticalBar()->isVisible());
    area.setActiveSubWindow(f);
    area.activateWindow();
    QApplication::setActiveWindow(&area);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    // A button an earlier test left pressed (a double click sent to a widget) would make the
    // focus look as if the mouse moved it: the buttons are let go first.
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (QGuiApplication::mouseButtons() & b) QTest::mouseRelease(area.windowHandle(), b, {}, QPoint(1, 1));
    ASSERT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
    QLineEdit* last = win.lines.last();
    last->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QRect shown(ShownFrom(f), f->Viewport().size());
    EXPECT_TRUE(shown.contains(QRect(last->pos(), QSize(qMin(last->width(), shown.width()), last->height()))))
        << shown.y() << "+" << shown.height() << " " << last->y();
    // Back to the first line: the view starts at its top.
    win.lines.first()->setFocus(Qt::BacktabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(ShownFrom(f).y(), win.lines.first()->y());
}

TEST_F(ChildFrameTest, ALeastSizeSetForTheWindowCountsAsItsNeed) {
    auto* plain = new QWidget;  // no layout: it needs nothing of its own
    ChildFrame* f = Framed(plain, QSize(300, 200));
    EXPECT_FALSE(f->VerticalBar()->isVisible());
    f->SetLeastSize(QSize(250, 600));
    EXPECT_TRUE(f->VerticalBar()->isVisible());
    EXPECT_EQ(plain->height(), 600);
    EXPECT_EQ(f->FrameNeed(), QSize(250, 600) + f->Allowance());
}

// A window that hides or closes while it is in front gives the front back to the window that was
// in front when it showed (its opener), not to the next one in Qt's order; a window that hides in
// the background changes nothing.
TEST_F(ChildFrameTest, AClosedWindowGivesTheFrontBackToItsOpener) {
    const auto make = [this](const char* name) {
        auto* w = new QLineEdit;
        w->setObjectName(QString::fromLatin1(name));
        auto* f = dynamic_cast<ChildFrame*>(MdiFrame::Frame(w, &area));
        f->resize(300, 200);
        return w;
    };
    area.activateWindow();
    QApplication::setActiveWindow(&area);
    QWidget* opener = make("opener");
    QWidget* other = make("other");
    MdiFrame::Show(opener);
    MdiFrame::Show(other);
    const auto front = [this] {
        QApplication::processEvents();
        QMdiSubWindow* s = area.activeSubWindow();
        return s && s->widget() ? s->widget()->objectName() : QString();
    };
    // Hidden (a window that unloads), closed (a frame that goes with its close) and closed while a
    // top-level dialog had the focus.
    for (const char* how : {"hide", "close", "dialog"}) {
        area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(opener->parentWidget()));
        ASSERT_EQ(front(), QStringLiteral("opener")) << how;
        QWidget* opened = make("opened");
        MdiFrame::Show(opened);
        ASSERT_EQ(front(), QStringLiteral("opened")) << how;
        auto* sub = qobject_cast<QMdiSubWindow*>(opened->parentWidget());
        if (QLatin1String(how) == QLatin1String("hide")) {
            MdiFrame::Leave(opened);
            delete opened;
        } else {
            sub->setAttribute(Qt::WA_DeleteOnClose);
            if (QLatin1String(how) == QLatin1String("dialog")) {
                QWidget dialog;
                dialog.show();
                QApplication::setActiveWindow(&dialog);
                QApplication::processEvents();
                sub->close();
                dialog.hide();
                QApplication::setActiveWindow(&area);
            } else {
                sub->close();
            }
        }
        EXPECT_EQ(front(), QStringLiteral("opener")) << how;
    }
    // In the background: the one in front stays.
    QWidget* back = make("back");
    MdiFrame::Show(back);
    area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(other->parentWidget()));
    ASSERT_EQ(front(), QStringLiteral("other"));
    MdiFrame::Leave(back);
    delete back;
    EXPECT_EQ(front(), QStringLiteral("other"));
}
