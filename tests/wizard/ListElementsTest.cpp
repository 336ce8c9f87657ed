// The lists' mouse callbacks and the title labels: the check list's menu, the entry tooltips
// and a click on a label giving the focus to its control.
#include "WizardFixture.h"

#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>

namespace {

// Sends real mouse events to a wizard page holding a check list, a list box and a plain label, and
// checks the popup menu, tooltips and focus that follow. SetUp installs the page description in
// the owner, and each test then calls Show itself, so the page is built from it. The helpers find
// a control by collection name and element index, or a label by its tag.
class ListElementsTest : public WizardTest {
protected:
    // The base SetUp runs first, so the describe callback assigned here is the one in force when a
    // test calls Show.
    void SetUp() override {
        WizardTest::SetUp();
        owner.describe = [](frmTLAssistent& w, long) {
            w.SetElemente(3);
            w.Data(1)->Typ = atCheckList;
            w.Data(1)->Caption = QStringLiteral("&Farben");
            w.Data(1)->Items = QStringList{QStringLiteral("Rot"), QStringLiteral("Grün"), QStringLiteral("Blau")};
            w.Data(2)->Typ = atListBox;
            w.Data(2)->Caption = QStringLiteral("&Formen");
            w.Data(2)->Items = QStringList{QStringLiteral("Kreis mit einem sehr langen Namen"), QStringLiteral("Quadrat")};
            w.Data(3)->Typ = atLabel;
            w.Data(3)->Caption = QStringLiteral("Ein Hinweis");
        };
    }
    // The cast yields null for a missing control as well as for one of another class.
    QListWidget* List(const char* collection, long index) {
        return qobject_cast<QListWidget*>(wizard->Ctrl(QString::fromUtf8(collection), index));
    }
    // The point is in viewport coordinates, so the event has to go to the viewport, not to the
    // list itself.
    static QPoint RowCenter(QListWidget* l, int row) { return l->visualItemRect(l->item(row)).center(); }
    // Gives one character per row, so three rows with the first and last ticked read "x-x".
    static QString Ticks(QListWidget* l) {
        QString t;
        for (int i = 0; i < l->count(); ++i) t += l->item(i)->checkState() == Qt::Checked ? QLatin1Char('x') : QLatin1Char('-');
        return t;
    }
    // The label whose Tag names the control (collection|index).
    QLabel* LabelFor(const QString& tag) {
        for (int i = 1; i < wizard->LabelCount(); ++i)
            if (QLabel* l = wizard->Label(i); l && l->property("Tag").toString() == tag) return l;
        return nullptr;
    }
};

TEST_F(ListElementsTest, CheckListMenuTicksOrClearsAll) {
    wizard->Show();
    QListWidget* list = List("lstChecked", 1);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 3);
    struct Case {
        Qt::MouseButton button;
        std::optional<int> answer;  // none: no menu expected; 0: closed without a choice
        const char* ticks;
    } const cases[] = {
        {Qt::RightButton, 1, "xxx"},
        {Qt::RightButton, 2, "---"},
        {Qt::RightButton, 0, "x-x"},
        {Qt::LeftButton, std::nullopt, "x-x"},
    };
    for (const Case& c : cases) {
        // Each case starts from "x-x", which differs from both all ticked and none ticked, so a
        // menu choice that did nothing would be noticed.
        for (int i = 0; i < 3; ++i) list->item(i)->setCheckState(i == 1 ? Qt::Unchecked : Qt::Checked);
        TestEnv::Dialogs().Clear();
        // Closing the menu is scripted as Cancel, a choice as its number: 1 ticks all, 2 clears
        // all. The left click queues nothing because no menu may open.
        if (c.answer && *c.answer == 0) TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
        else if (c.answer) TestEnv::Dialogs() << *c.answer;
        // Away from the tick boxes, so that a left click ticks nothing itself.
        QTest::mouseClick(list->viewport(), c.button, {}, QPoint(list->viewport()->width() - 5, 3));
        EXPECT_EQ(Ticks(list), QString::fromUtf8(c.ticks)) << c.button << " " << c.answer.value_or(-1);
        const auto& shown = TestEnv::Dialogs().ShownDialogs();
        if (c.answer) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].kind, QStringLiteral("PopupMenu"));
            EXPECT_EQ(shown[0].text, QStringLiteral("&Alle markieren|Markierungen &entfernen"));
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

TEST_F(ListElementsTest, EntryUnderTheMouseShowsItsTextAsTooltip) {
    wizard->Show();
    for (QListWidget* list : {List("lstBox", 2), List("lstChecked", 1)}) {
        ASSERT_TRUE(list);
        for (int row : {0, 1}) {
            QTest::mouseMove(list->viewport(), RowCenter(list, row));
            // Handles pending events first, so that the tooltip read next belongs to the row just
            // entered.
            QApplication::processEvents();
            EXPECT_EQ(list->viewport()->toolTip(), list->item(row)->text());
        }
    }
}

TEST_F(ListElementsTest, TitleLabelClickFocusesItsControl) {
    wizard->Show();
    const QString sep = Env().ListSep();
    QLabel* title = LabelFor(QStringLiteral("lstBox") + sep + QStringLiteral("2"));
    QLabel* note = LabelFor(QStringLiteral("lblLabel") + sep + QStringLiteral("3"));
    ASSERT_TRUE(title && note);
    QListWidget* checks = List("lstChecked", 1);
    // The check list holds the focus first, so the two clicks that must not move it are tested
    // before the one that does.
    checks->activateWindow();
    checks->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), checks);

    QTest::mouseClick(note, Qt::LeftButton);  // a label element names no control that takes focus
    EXPECT_EQ(QApplication::focusWidget(), checks);
    QTest::mouseClick(title, Qt::RightButton);
    EXPECT_EQ(QApplication::focusWidget(), checks);
    QTest::mouseClick(title, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), List("lstBox", 2));
}

}  // namespace
