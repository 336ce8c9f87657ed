// The tree choice window: entries as a tree, the description in the status bar, the value of the
// accepted leaf, preselection, cancel, and the refused duplicate path.
#include "core/Fehlerwacht.h"
#include "core/FehlerwachtDialog.h"
#include "core/SubClass.h"
#include "platform/base/RtmTexts.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "shell/frmTreeView.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QStringList Texts(const QTreeWidgetItem* parent) {
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i) out << parent->child(i)->text(0);
    return out;
}

TEST(frmTreeView, BuildsTheTreeAndAnswersTheAcceptedLeaf) {
    frmTreeView w;
    w.Go(QStringLiteral("Variablen"),
         {QStringLiteral("A+B@d1@w1"), QStringLiteral("A+C@d2@w2@mehr"), QStringLiteral("+X\\Y+@nur Text"),
          QStringLiteral("Z"), QStringLiteral("Q@b+c@v+w")},
         0);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Variablen"));
    QTreeWidget* t = w.TreeView();
    ASSERT_EQ(t->topLevelItemCount(), 4);
    QTreeWidgetItem* a = t->topLevelItem(0);
    EXPECT_EQ(a->text(0), QStringLiteral("A"));
    EXPECT_TRUE(frmTreeView::Tag(a).isEmpty());
    EXPECT_EQ(Texts(a), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(w.Node(1), a);
    EXPECT_EQ(w.Node(3), a->child(1));
    // "+" and "\" both separate levels; leading and trailing separators are ignored.
    ASSERT_TRUE(w.NodeByKey(QStringLiteral("X\\Y")));
    EXPECT_EQ(frmTreeView::Tag(w.NodeByKey(QStringLiteral("X\\Y"))), QStringLiteral("nur Text"));

    // A click shows the description; accepting a leaf gives its value (the rest of the entry).
    t->setCurrentItem(a->child(1));
    Q_EMIT t->itemClicked(a->child(1), 0);
    EXPECT_EQ(w.StatusBar()->currentMessage(), QStringLiteral("d2"));
    w.cmdButtons_Click(0);
    EXPECT_TRUE(w.OK());
    EXPECT_EQ(w.Result(), QStringLiteral("w2@mehr"));
    EXPECT_EQ(w.SelectedItem(), 3);
    // A "+" inside description and value is returned as "\".
    frmTreeView w2;
    w2.Go(QStringLiteral("T"), {QStringLiteral("Q@b+c@v+w")}, 1);
    EXPECT_EQ(w2.StatusBar()->currentMessage(), QStringLiteral("b\\c"));
    w2.cmdButtons_Click(0);
    EXPECT_EQ(w2.Result(), QStringLiteral("v\\w"));
}

TEST(frmTreeView, BranchesEntriesWithoutValueAndCancel) {
    const QStringList entries = {QStringLiteral("A+B@d1@w1"), QStringLiteral("A+C@d2@w2"), QStringLiteral("E@nur")};
    struct Case {
        long select;   // node index to preselect, 0 none
        int button;    // 0 accept, 1 cancel, -1 Escape
        bool ok;
        QString result;
    };
    for (const Case& c : {Case{1, 0, true, QString()}, Case{4, 0, true, QString()}, Case{0, 0, true, QString()},
                          Case{2, 1, false, QString()}, Case{2, -1, false, QString()}, Case{9, 0, true, QString()}}) {
        frmTreeView w;
        w.Go(QStringLiteral("T"), entries, c.select);
        if (c.select == 1) {
            EXPECT_TRUE(w.Node(1)->isExpanded());
        }
        if (c.button >= 0) {
            w.cmdButtons_Click(c.button);
        } else {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&w, &esc);
        }
        EXPECT_EQ(w.OK(), c.ok) << c.select << "/" << c.button;
        EXPECT_EQ(w.Result(), c.result) << c.select;
    }
    // An empty list: no tree, the default caption; accepting gives OK and no value.
    frmTreeView empty;
    empty.Go(QStringLiteral("Leer"), {}, 0);
    EXPECT_EQ(empty.windowTitle(), QStringLiteral("TreeView"));
    empty.cmdButtons_Click(0);
    EXPECT_TRUE(empty.OK());
    EXPECT_TRUE(empty.Result().isEmpty());
    // Double click on a leaf accepts, on a branch it does not.
    frmTreeView dbl;
    dbl.Go(QStringLiteral("T"), entries, 0);
    dbl.TreeView()->setCurrentItem(dbl.Node(1));
    Q_EMIT dbl.TreeView()->itemDoubleClicked(dbl.Node(1), 0);
    EXPECT_FALSE(dbl.OK());
    dbl.TreeView()->setCurrentItem(dbl.Node(2));
    Q_EMIT dbl.TreeView()->itemDoubleClicked(dbl.Node(2), 0);
    EXPECT_TRUE(dbl.OK());
    EXPECT_EQ(dbl.Result(), QStringLiteral("w1"));
    // Neither button is the default button.
    EXPECT_FALSE(dbl.Button(0)->isDefault() || dbl.Button(0)->autoDefault());
    EXPECT_FALSE(dbl.Button(1)->isDefault() || dbl.Button(1)->autoDefault());
}

TEST(frmTreeView, AnInnerNodeAfterItsChildGoesToTheErrorReporter) {
    // "Next statement": the entry's node is refused its key, the rest of the list is built.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget&) { Fehlerwacht::Instance().cmdContinue_Click(1); });
    frmTreeView w;
    w.Go(QStringLiteral("T"), {QStringLiteral("A+B@d@w"), QStringLiteral("A@x@y"), QStringLiteral("C@d@w")}, 0);
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].kind, QStringLiteral("Fehlerwacht"));
    EXPECT_EQ(Fehlerwacht::Instance().ErrNumber(), 35602);
    EXPECT_EQ(w.TreeView()->topLevelItemCount(), 2);
    EXPECT_EQ(frmTreeView::Tag(w.NodeByKey(QStringLiteral("A"))), QString());
    EXPECT_TRUE(w.NodeByKey(QStringLiteral("C")));
    EXPECT_TRUE(Fehlerwacht::Instance().CallStackEntries().join(QLatin1Char('\n')).contains(QStringLiteral("[frmTreeView] Private Sub TVAdd")));
}

}  // namespace
