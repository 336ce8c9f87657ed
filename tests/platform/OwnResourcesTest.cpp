// Markup from outside in any of Qt's text documents (a label that guesses rich text, a tooltip, a
// text box given HTML) reads no file: the planted picture is never opened, watched by inotify.
#include "support/MarkupBait.h"
#include "TestEnv.h"

#include <QApplication>
#include <QLabel>
#include <QTextEdit>
#include <QToolTip>

#include <gtest/gtest.h>

TEST(OwnResources, MarkupInLabelsTooltipsAndTextBoxesOpensNoFile) {
    TestMarkup::MarkupBait bait(TestEnv::Folder(QStringLiteral("markup")));
    QLabel label;
    label.setText(bait.Text());
    label.resize(400, 400);
    label.show();
    (void)label.grab();
    EXPECT_FALSE(bait.Touched()) << "label";

    QTextEdit box;
    box.setHtml(bait.Text());
    box.resize(400, 400);
    box.show();
    (void)box.grab();
    EXPECT_FALSE(bait.Touched()) << "text box";

    QToolTip::showText(label.mapToGlobal(QPoint(5, 5)), bait.Text(), &label);
    if (QWidget* tip = QApplication::topLevelAt(label.mapToGlobal(QPoint(5, 5)))) (void)tip->grab();
    EXPECT_FALSE(bait.Touched()) << "tooltip";
    QToolTip::hideText();
}
