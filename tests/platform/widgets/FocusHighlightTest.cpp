// The focus frame of wizard pages and record masks.
#include "TestEnv.h"

#include "platform/widgets/clsFocusHighlight.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

TEST(FocusHighlight, FramesTheControlAndFollowsItAcrossPages) {
    QWidget window;
    window.resize(600, 400);
    auto* page1 = new QWidget(&window);
    page1->setGeometry(0, 0, 600, 400);
    auto* field = new QLineEdit(page1);
    field->setGeometry(100, 50, 200, 24);
    auto* outside = new QLineEdit(&window);
    window.show();

    clsFocusHighlight hl;
    long result = -1;
    hl.FocusInit(&window, page1, page1, 9000, 6000, 0, 3, 0, result);
    EXPECT_EQ(result, 0);
    hl.FocusOn(field);
    QFrame* frame = hl.Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->parentWidget(), page1);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->geometry(), QRect(97, 47, 206, 30));  // 3 pixels around the control
    EXPECT_EQ(frame->palette().color(QPalette::WindowText), page1->palette().color(QPalette::Highlight));

    // The control moves and changes its size; then it hides.
    field->setGeometry(120, 80, 100, 24);
    EXPECT_EQ(frame->geometry(), QRect(117, 77, 106, 30));
    field->hide();
    EXPECT_FALSE(frame->isVisible());
    field->show();
    EXPECT_TRUE(frame->isVisible());

    // A control outside the panel gets no frame.
    hl.FocusOn(outside);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(hl.Current(), outside);

    // The next page: its own panel, a colour of its own; the old page's frame is not reused.
    auto* page2 = new QWidget(&window);
    page2->setGeometry(0, 0, 600, 400);
    auto* field2 = new QLineEdit(page2);
    field2->setGeometry(10, 10, 50, 20);
    page2->show();
    hl.FocusReset();
    EXPECT_EQ(hl.Current(), nullptr);
    hl.FocusInit(&window, page2, page2, 9000, 6000, 0, 2, 0x0000FF, result);
    hl.FocusOn(field2);
    ASSERT_NE(hl.Frame(), nullptr);
    EXPECT_EQ(hl.Frame()->parentWidget(), page2);
    EXPECT_EQ(hl.Frame()->geometry(), QRect(8, 8, 54, 24));
    EXPECT_EQ(hl.Frame()->palette().color(QPalette::WindowText), QColor(255, 0, 0));  // 0x00BBGGRR

    // The framed control goes: the frame goes out of sight; the highlighter outlives the page.
    delete field2;
    EXPECT_FALSE(hl.Frame()->isVisible());
    delete page2;
    EXPECT_EQ(hl.Frame(), nullptr);
    hl.FocusOn(field);  // a control of a panel the highlighter is no longer bound to
}

}  // namespace
