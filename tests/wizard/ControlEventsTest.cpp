// The page controls' owner events: which user actions raise Change, GotFocus, LostFocus and
// ControlClick for which element, what the event flag, the building state and the guards keep
// quiet, the focus highlight, and the calendars.
#include "WizardFixture.h"

#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/controls/tlCalendar.h"
#include "platform/widgets/controls/tlRTF.h"
#include "platform/widgets/print/Druck.h"
#include "wizard/IPaperBinSource.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTextEdit>

#include <functional>

namespace {

// Joining the list turns a comparison into one string, so both the set and the order of events
// count, and a mismatch prints as readable text. An empty list becomes the empty string.
std::string J(const QStringList& l) { return l.join(QStringLiteral("; ")).toStdString(); }

// These are the one-based element indexes of the page, and the same numbers close the recorded
// events: "Change 1 3" is kCombo on page 1. The expected strings spell the numbers out, so
// inserting a kind shifts them. kRTF must stay last, because Describe passes it as the element
// count.
enum : long { kEdit = 1, kCheck, kCombo, kComboEdit, kOptions, kList, kCheckList, kMemo, kButton, kPicture, kCalendar, kRTF };

class ControlEventsTest : public LargePageTest {
protected:
    void SetUp() override {
        LargePageTest::SetUp();
        // The lambda calls the virtual Describe, so a derived fixture swaps the page by overriding
        // that one method. The page number is ignored: page 2 gets the same elements as page 1,
        // which is why turning the page can expect "GotFocus 2 1".
        owner.describe = [this](frmTLAssistent& w, long) { Describe(w); };
        frmTLAssistent* w = wizard.get();
        // The event is recorded before onChange runs. If a handler's own change to the control
        // raised a second Change, it would therefore show up behind the first one in the list.
        QObject::connect(w, &frmTLAssistent::Change, [this](long page, long index) {
            owner.events << QStringLiteral("Change %1 %2").arg(page).arg(index);
            if (onChange) onChange(index);
        });
        QObject::connect(w, &frmTLAssistent::GotFocus,
                         [this](long page, long index) { owner.events << QStringLiteral("GotFocus %1 %2").arg(page).arg(index); });
        QObject::connect(w, &frmTLAssistent::LostFocus,
                         [this](long page, long index) { owner.events << QStringLiteral("LostFocus %1 %2").arg(page).arg(index); });
    }

    // One element of each kind that reports changes, every one asking for events.
    virtual void Describe(frmTLAssistent& w) {
        w.SetElemente(kRTF);
        const auto el = [&](long i, long typ, const char* caption) {
            w.Data(i)->Typ = typ;
            w.Data(i)->Caption = QString::fromUtf8(caption);
            w.Data(i)->RaiseEvents = true;
            return w.Data(i);
        };
        el(kEdit, atEdit, "Name")->Result = QStringLiteral("Meier");
        el(kCheck, atCheckBox, "Merken")->Result = QStringLiteral("1");
        auto* combo = el(kCombo, atComboList, "Farbe");
        combo->Items = QStringList{QStringLiteral("Rot"), QStringLiteral("Grün"), QStringLiteral("Blau")};
        combo->Result = QStringLiteral("1");
        auto* comboEdit = el(kComboEdit, atComboEdit, "Ort");
        // The stored result "Aachen" is deliberately none of the two items: an editable combo
        // holds free text, not just a choice from its list.
        comboEdit->Items = QStringList{QStringLiteral("Bonn"), QStringLiteral("Köln")};
        comboEdit->Result = QStringLiteral("Aachen");
        el(kOptions, atOptionGroup, "Art~Eins|Zwei")->Result = QStringLiteral("1");
        auto* list = el(kList, atListBox, "Liste");
        list->Items = QStringLiteral("A|B|C|");
        list->Result = QStringLiteral("1");
        el(kCheckList, atCheckList, "Auswahl")->Items = QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        auto* memo = el(kMemo, atMemo, "Notiz");
        memo->Result = QStringLiteral("Zeile");
        memo->Height = 600;
        el(kButton, atButton, "Los");
        auto* picture = el(kPicture, atPicture, "");
        picture->Width = picture->Height = 300;
        el(kCalendar, atCalendar, "Tag")->Result = QStringLiteral("24.12.2026");
        el(kRTF, atRTF, "")->Height = 600;
        w.Data(kRTF)->Result = QStringLiteral("{\\rtf1\\ansi Hallo}");
    }

    // The owner's control events since the last call; Changes() without the focus events that
    // clicks bring along.
    QStringList Events(bool withFocus = true) {
        // Whatever else the owner recorded is taken out along with the control events and dropped.
        // Changes() thus loses the focus events for good; a later Events() call doesn't bring them
        // back.
        QStringList mine;
        for (const QString& e : owner.Take())
            if (e.startsWith(QLatin1String("Change")) || e.startsWith(QLatin1String("ControlClick")) ||
                (withFocus && (e.startsWith(QLatin1String("GotFocus")) || e.startsWith(QLatin1String("LostFocus")))))
                mine << e;
        return mine;
    }
    QStringList Changes() { return Events(false); }
    // The flag is flipped on the element data while the page is already showing. The tests count
    // on it taking effect with the next user action, without building the page again.
    void SetRaiseEvents(bool on) {
        for (long i = 1; i <= wizard->Elemente(); ++i) wizard->Data(i)->RaiseEvents = on;
    }

    template <typename T>
    T* C(const char* collection, long index) {
        // A missing control or one of another class yields nullptr, since qobject_cast passes null
        // through. Some callers check this with ASSERT_TRUE before they use the pointer.
        return qobject_cast<T*>(wizard->Ctrl(QString::fromLatin1(collection), index));
    }
    TLText* Edit() { return C<TLText>("TLText", kEdit); }
    QCheckBox* Check() { return C<QCheckBox>("chkBox", kCheck); }
    QComboBox* Combo() { return C<QComboBox>("cmbBox", kCombo); }
    QComboBox* ComboEdit() { return C<QComboBox>("cmbEdit", kComboEdit); }
    // Here the index counts option buttons, not elements: Option(1) and Option(2) are the two
    // choices of the single element kOptions, whose events carry 5.
    QRadioButton* Option(long n) { return C<QRadioButton>("optButton", n); }
    QListWidget* List() { return C<QListWidget>("lstBox", kList); }
    QListWidget* CheckList() { return C<QListWidget>("lstChecked", kCheckList); }
    QTextEdit* Memo() { return C<QTextEdit>("txtField", kMemo); }
    QPushButton* Button() { return C<QPushButton>("cmdButton", kButton); }
    // Index 0 is the pop-up calendar that serves the entry fields; kCalendar is the calendar that
    // is an element of its own.
    tlCalendar* Calendar(long index) { return C<tlCalendar>("Kalender", index); }

    // The user actions, as the user does them.
    void ClickRow(QListWidget* l, int row) {
        // An item view takes its mouse events on the viewport, and visualItemRect answers in the
        // viewport's coordinates, so the rectangle's centre can be used as it is.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
    }
    void ClickTick(QListWidget* l, int row) {
        // The style is asked where it draws the tick, because the place depends on the style in
        // use. initFrom sets the option's rect to that of the whole viewport, so the row's rect
        // has to be assigned after it. Without HasCheckIndicator the style would reserve no room
        // for a tick.
        QStyleOptionViewItem opt;
        opt.initFrom(l->viewport());
        opt.rect = l->visualItemRect(l->item(row));
        opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        opt.text = l->item(row)->text();
        const QRect tick = l->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, l);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, tick.center());
    }
    // Buttons are clicked at their indicator: the rest of a wide check box is no hit.
    static void ClickButton(QWidget* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }
    // Clicking the option that is already checked would change nothing, so the click goes to the
    // other one. That lets a test call this any number of times and get a change each time.
    void ClickOtherOption() { ClickButton(Option(1)->isChecked() ? Option(2) : Option(1)); }
    void ChooseNextColour() {
        Combo()->setFocus();
        // With three colours the index runs 0 to 2. Down is a real move from 0 and 1; from 2 it
        // would have nowhere to go, so Up is sent instead. Repeated calls go 0, 1, 2, 1, 2. Focus
        // events from setFocus are left out by Changes().
        QTest::keyClick(Combo(), Combo()->currentIndex() < 2 ? Qt::Key_Down : Qt::Key_Up);
    }
    // Space picks the day the view already stands on, without moving it. The pop-up test relies on
    // this: it sets 03.02.2027 first and then expects exactly that date in the field.
    void ChooseDate(tlCalendar* k) { QTest::keyClick(k->View(), Qt::Key_Space); }

    // An optional hook for a test that wants to act as the owner inside the Change event. It is
    // empty by default and is tested before the call.
    std::function<void(long index)> onChange;
};

TEST_F(ControlEventsTest, UserActionsRaiseTheirElementsEventsUnlessTheElementAsksForNone) {
    wizard->Show();
    // Showing the page gives the first field the focus, which is reported; taking the events here
    // lets the first case start from an empty list.
    Events();
    struct Case {
        const char* what;
        std::function<void()> act;
        QStringList events;  // raised when the element asks for events
        bool always;     // raised whatever the element asks for
    };
    const QPixmap red = [] {
        QPixmap p(8, 8);
        p.fill(Qt::red);
        return p;
    }();
    // Bild counts pictures, so index 1 is the one that element 10 shows. The click has to hit the
    // label inside the control; value(0) gives nullptr when there is none, and the assert stops
    // the test before the click.
    QLabel* image = wizard->Bild(1)->BildControl()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).value(0);
    ASSERT_TRUE(image);
    // The cases share one page and run twice, so each action starts from the state the previous
    // ones left and is written to cause a change from there. The list click takes (currentRow + 1)
    // % 3: row 0 when nothing is current (-1), and row 0 again after row 2. Typing into the
    // editable combo is expected to stay silent even with events on.
    const std::vector<Case> cases = {
        {"check box click", [&] { ClickButton(Check()); }, {QStringLiteral("Change 1 2")}, false},
        {"drop-down choice", [&] { ChooseNextColour(); }, {QStringLiteral("Change 1 3")}, false},
        {"editable combo typing", [&] { QTest::keyClicks(ComboEdit()->lineEdit(), QStringLiteral("x")); }, QStringList{}, false},
        {"option click", [&] { ClickOtherOption(); }, {QStringLiteral("Change 1 5")}, false},
        {"list click", [&] { ClickRow(List(), (List()->currentRow() + 1) % 3); }, {QStringLiteral("Change 1 6")}, false},
        {"check-list tick on another row", [&] { ClickTick(CheckList(), (CheckList()->currentRow() + 1) % 3); },
         {QStringLiteral("Change 1 7")}, false},
        {"check-list keys", [&] {
             // Two keys, two events: Down moves the current entry and Space flips its tick. In the
             // pass that expects events the tick case before this one has landed on row 0, so Down
             // still has a row to go to.
             QTest::keyClick(CheckList(), Qt::Key_Down);
             QTest::keyClick(CheckList(), Qt::Key_Space);
         }, {QStringLiteral("Change 1 7"), QStringLiteral("Change 1 7")}, false},
        {"rich-text typing", [&] { QTest::keyClicks(Memo(), QStringLiteral("x")); }, {QStringLiteral("Change 1 8")}, false},
        {"RTF typing", [&] { QTest::keyClicks(wizard->RTF()->Editor(), QStringLiteral("x")); }, {QStringLiteral("Change 1 12")}, false},
        {"new picture", [&] { wizard->Bild(1)->SetPicture(red); }, {QStringLiteral("Change 1 10")}, false},
        {"picture click", [&] { QTest::mouseClick(image, Qt::LeftButton); }, {QStringLiteral("ControlClick 1 10")}, false},
        {"calendar date", [&] { ChooseDate(Calendar(kCalendar)); }, {QStringLiteral("Change 1 11")}, false},
        {"button click", [&] { QTest::mouseClick(Button(), Qt::LeftButton); }, {QStringLiteral("ControlClick 1 9")}, true},
    };
    // The pass without events repeats the same actions on the same controls, so its silence can be
    // put down to the flag. The button is the one case marked to report in both passes.
    for (const bool raise : {true, false}) {
        SetRaiseEvents(raise);
        for (const Case& c : cases) {
            c.act();
            const QStringList expected = raise || c.always ? c.events : QStringList{};
            EXPECT_EQ(J(Changes()), J(expected)) << c.what << (raise ? " (events on)" : " (events off)");
        }
    }
}

// A check box has two states for the user: a click or Space ticks it, the next clears it; a
// grey state set by code goes with the first click and never comes back from the user.
TEST_F(ControlEventsTest, CheckBoxTakesTwoStatesFromTheUser) {
    wizard->Show();
    QCheckBox* box = Check();
    ASSERT_TRUE(box);
    const auto click = [&] { ClickButton(box); };
    const auto space = [&] {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* value;
    };
    // Each walk starts from a state set through SetText and checks the value after every single
    // step. Qt's own three-state cycle would go from unticked to grey on a click; here 0 has to
    // become 1, and a start at 2 has to give 1, 0, 1, 0 with no 2 in between.
    const auto walk = [&](const char* start, const std::vector<Step>& steps) {
        wizard->SetText(kCheck, QString::fromLatin1(start));
        for (const Step& s : steps) {
            s.act();
            EXPECT_EQ(wizard->Text(kCheck), QString::fromLatin1(s.value)) << s.what << " from " << start;
        }
    };
    walk("0", {{"first click", click, "1"}, {"second click", click, "0"}, {"first Space", space, "1"}, {"second Space", space, "0"}});
    walk("2", {{"first click", click, "1"}, {"second click", click, "0"}, {"third click", click, "1"}, {"Space", space, "0"}});

    // The page's value when it is left.
    click();
    QString result;
    // The value is read inside the validation call, which shows that the element's Result is
    // already brought up to date by the time the owner is asked.
    owner.validate = [&](frmTLAssistent& w, long, bool&, QString&, long&) { result = w.Data(kCheck)->Result; };
    Click(1);
    EXPECT_EQ(result, QStringLiteral("1"));
}

TEST_F(ControlEventsTest, FocusRaisesGotAndLostFocusByKindAndHighlightsTheControlOrItsGroup) {
    wizard->Show();
    struct Step {
        const char* what;
        // The two widgets differ where the focus sits inside a larger control. An entry field is
        // framed as its whole TLText, a calendar as a whole, and an option by the frame around its
        // group.
        std::function<QWidget*()> focus;   // the widget that takes the focus
        std::function<QWidget*()> framed;  // the widget the highlight frames
        QStringList events;
    };
    // The order of the rows matters, because each row's events include what the previous widget
    // reports on losing the focus. Reading down, GotFocus comes from the entry field and the
    // rich-text box alone; LostFocus comes from these two and from the check box, drop-down, list
    // and check list. The option, button, editable combo, calendar and RTF field report neither,
    // so the row after each of them shows no loss.
    const std::vector<Step> walk = {
        {"entry field", [&] { return Edit()->Entry(); }, [&] { return static_cast<QWidget*>(Edit()); }, {QStringLiteral("GotFocus 1 1")}},
        {"check box", [&] { return Check(); }, [&] { return Check(); }, {QStringLiteral("LostFocus 1 1")}},
        {"drop-down", [&] { return Combo(); }, [&] { return Combo(); }, {QStringLiteral("LostFocus 1 2")}},
        {"option", [&] { return Option(2); }, [&] { return wizard->Ctrl(QStringLiteral("frFrame"), kOptions); },
         {QStringLiteral("LostFocus 1 3")}},
        {"rich-text box", [&] { return Memo(); }, [&] { return Memo(); }, {QStringLiteral("GotFocus 1 8")}},
        {"list", [&] { return List(); }, [&] { return List(); }, {QStringLiteral("LostFocus 1 8")}},
        // A check list without a current entry gets the first one with the focus: a change of its own.
        {"check list", [&] { return CheckList(); }, [&] { return CheckList(); },
         {QStringLiteral("LostFocus 1 6"), QStringLiteral("Change 1 7")}},
        {"button", [&] { return Button(); }, [&] { return Button(); }, {QStringLiteral("LostFocus 1 7")}},
        {"editable combo", [&] { return ComboEdit(); }, [&] { return ComboEdit(); }, {}},
        {"calendar element", [&] { return Calendar(kCalendar)->View(); }, [&] { return Calendar(kCalendar); }, {}},
        {"RTF field", [&] { return wizard->RTF()->Editor(); }, [&] { return static_cast<QWidget*>(wizard->RTF()); }, {}},
        {"entry field again", [&] { return Edit()->Entry(); }, [&] { return static_cast<QWidget*>(Edit()); },
         {QStringLiteral("GotFocus 1 1")}},
    };
    for (const bool raise : {true, false}) {
        SetRaiseEvents(raise);
        // Both passes start in the RTF field, whose gain and loss of focus go unreported. The
        // first pass ends in the entry field; without this step the second would begin by focusing
        // a widget that already has the focus, and its first row would test nothing.
        wizard->RTF()->Editor()->setFocus(Qt::TabFocusReason);
        Events();
        for (const Step& s : walk) {
            s.focus()->setFocus(Qt::TabFocusReason);
            EXPECT_EQ(J(Events()), J(raise ? s.events : QStringList{})) << s.what;
            // The highlight is checked in both passes: it follows the focus even when the elements
            // ask for no events.
            ASSERT_TRUE(wizard->FocusHighlight());
            EXPECT_EQ(wizard->FocusHighlight()->Current(), s.framed()) << s.what;
        }
    }
}

TEST_F(ControlEventsTest, BuildingAndFillingAPageRaisesNothing) {
    // Only the focus the page gets once it is built is reported.
    wizard->Show();
    EXPECT_EQ(J(Events()), J(QStringList{QStringLiteral("GotFocus 1 1")}));
    // The typing leaves the box with other text than it was described with, so SetResult meets a
    // changed control. QTest hands the keys to the box without moving the focus. Field 1 therefore
    // still has it when the page is turned, hence "LostFocus 1 1" below.
    QTest::keyClicks(Memo(), QStringLiteral("neu"));
    Events();
    wizard->SetResult();
    EXPECT_EQ(J(Events()), J(QStringList{}));
    // The next page: the click takes the focus from the field, the new page gives it back.
    QTest::mouseClick(wizard->MainButton(1), Qt::LeftButton);
    EXPECT_EQ(J(Events()), J((QStringList{QStringLiteral("LostFocus 1 1"), QStringLiteral("GotFocus 2 1")})));
}

TEST_F(ControlEventsTest, AnOwnerChangingTheControlInItsChangeHandlerGetsOneChange) {
    wizard->Show();
    struct Case {
        const char* what;
        long element;
        std::function<void()> act;
        std::function<void()> ownerChange;
    };
    // Each case pairs a user action with a second change the owner makes to the same control, to
    // another value than the user chose. Clicking row 2, for instance, makes the handler select
    // row 0. Without a guard that second change would raise another Change.
    const std::vector<Case> cases = {
        {"check box", kCheck, [&] { ClickButton(Check()); },
         [&] { Check()->setCheckState(Qt::PartiallyChecked); }},
        // Change and Click of the drop-down share one guard.
        {"drop-down", kCombo, [&] { ChooseNextColour(); },
         [&] {
             // setCurrentIndex emits currentIndexChanged but not activated, which Qt keeps for
             // user choices. Emitting activated by hand drives the second path as well, so both
             // are covered while the first Change is still being handled.
             Combo()->setCurrentIndex(0);
             Q_EMIT Combo()->activated(0);
         }},
        {"option", kOptions, [&] { ClickOtherOption(); }, [&] { Option(Option(1)->isChecked() ? 2 : 1)->setChecked(true); }},
        {"list", kList, [&] { ClickRow(List(), 2); }, [&] { List()->setCurrentRow(0); }},
        {"check list", kCheckList, [&] { ClickTick(CheckList(), 1); },
         [&] { CheckList()->item(2)->setCheckState(Qt::Checked); }},
        {"rich-text box", kMemo, [&] { QTest::keyClicks(Memo(), QStringLiteral("x")); },
         [&] { Memo()->setPlainText(QStringLiteral("vom Besitzer")); }},
        {"RTF field", kRTF, [&] { QTest::keyClicks(wizard->RTF()->Editor(), QStringLiteral("x")); },
         [&] { wizard->RTF()->SetTextRTF(QStringLiteral("{\\rtf1\\ansi vom Besitzer}")); }},
    };
    for (const Case& c : cases) {
        Events();
        onChange = [&](long index) {
            if (index == c.element) c.ownerChange();
        };
        c.act();
        // The hook refers to the loop's current case, so it has to be gone before the next round;
        // any later Change would otherwise run the wrong owner action or reach a case that no
        // longer exists.
        onChange = nullptr;
        EXPECT_EQ(J(Changes()), J(QStringList{QStringLiteral("Change 1 %1").arg(c.element)})) << c.what;
    }
    // The owner's values stayed in the controls.
    EXPECT_EQ(Check()->checkState(), Qt::PartiallyChecked);
    // These checks close the gap the event count leaves: one Change would also be seen if the
    // owner's value had been thrown away or overwritten by the user's. Here the drop-down has to
    // stay on 0, although the user's key moved it elsewhere.
    EXPECT_EQ(Combo()->currentIndex(), 0);
    EXPECT_EQ(List()->currentRow(), 0);
    EXPECT_EQ(CheckList()->item(2)->checkState(), Qt::Checked);
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("vom Besitzer"));
    EXPECT_EQ(wizard->RTF()->Editor()->toPlainText().trimmed(), QStringLiteral("vom Besitzer"));
}

TEST_F(ControlEventsTest, ButtonClickReportsItsElementBetweenReadingAndWritingTheValues) {
    wizard->Show();
    QString seen;
    // The handler looks at the data in the middle of the click. Finding the typed text there shows
    // that the controls were read before the event; its own text turning up in the field
    // afterwards shows that the data was written back after it.
    QObject::connect(wizard.get(), &frmTLAssistent::ControlClick, [&](long, long) {
        seen = wizard->Data(kEdit)->Result;
        wizard->Data(kEdit)->Result = QStringLiteral("vom Besitzer");
    });
    Edit()->SetText(QStringLiteral("getippt"));
    Events();
    QTest::mouseClick(Button(), Qt::LeftButton);
    EXPECT_EQ(J(Changes()), J(QStringList{QStringLiteral("ControlClick 1 9")}));
    EXPECT_EQ(seen, QStringLiteral("getippt"));
    EXPECT_EQ(Edit()->Text(), QStringLiteral("vom Besitzer"));
    // A button no button element owns reports element 0.
    wizard->Data(kButton)->Typ = atLabel;
    // The type was changed on the live page, so the push button is still there to be clicked
    // although its element no longer counts as a button. The click is still reported, just without
    // an element.
    QTest::mouseClick(Button(), Qt::LeftButton);
    EXPECT_EQ(J(Changes()), J(QStringList{QStringLiteral("ControlClick 1 0")}));
}

TEST_F(ControlEventsTest, PopUpCalendarWritesTheDateIntoItsFieldOnlyWhenArmed) {
    wizard->Show();
    auto* popup = Calendar(0);
    // Frame 0 holds the pop-up. It is the part that is shown and hidden, so its visibility tells
    // whether the calendar is open.
    QWidget* frame = wizard->Ctrl(QStringLiteral("frFrame"), 0);
    ASSERT_TRUE(popup && frame);
    struct Case {
        bool armed, raise;
        QString text;
        QStringList events;
    };
    // The two switches act apart from each other. Arming decides whether the date reaches the
    // field, and RaiseEvents decides whether Change is raised. The second row shows it: the text
    // stays "Meier", yet the choice is reported for element 1.
    const std::vector<Case> cases = {
        {true, true, QStringLiteral("03.02.2027"), {QStringLiteral("Change 1 1")}},
        {false, true, QStringLiteral("Meier"), {QStringLiteral("Change 1 1")}},
        {true, false, QStringLiteral("03.02.2027"), {}},
        {false, false, QStringLiteral("Meier"), {}},
    };
    for (const Case& c : cases) {
        // Text, field and arming are set anew for every case. Otherwise the date written by the
        // first case would still be in the field when the second expects "Meier".
        Edit()->SetText(QStringLiteral("Meier"));
        SetRaiseEvents(c.raise);
        wizard->SetCalendarField(kEdit);
        wizard->SetCalendarArmed(c.armed);
        // The date is set before the events are taken, so anything SetValue might raise is not
        // counted as part of the user's choice.
        popup->SetValue(QStringLiteral("03.02.2027"));
        Events();
        ChooseDate(popup);
        EXPECT_EQ(Edit()->Text(), c.text) << c.armed << c.raise;
        EXPECT_EQ(J(Changes()), J(c.events)) << c.armed << c.raise;
    }
    // Without a field the pop-up does nothing.
    SetRaiseEvents(true);
    // Field 0 stands for no field. Events are switched on again and the pop-up is still unarmed, a
    // combination that did raise Change above, so the silence comes from the missing field.
    wizard->SetCalendarField(0);
    ChooseDate(popup);
    EXPECT_EQ(J(Changes()), J(QStringList{}));

    // Leaving the pop-up returns to its field; its loss of focus closes it.
    wizard->SetCalendarField(kEdit);
    wizard->SetCalendarArmed(true);
    // A hidden widget can't take the focus, so the frame has to be shown before the view is
    // focused.
    frame->show();
    popup->View()->setFocus();
    ASSERT_TRUE(popup->isAncestorOf(QApplication::focusWidget()));
    // The key goes to whichever widget inside the pop-up really holds the focus, as a real key
    // press would; that may be a child of the view.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Edit()->Entry());
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(wizard->CalendarField(), 0);
    EXPECT_TRUE(wizard->CalendarArmed());  // kept until the next opening
}

// Answers every printer with two bins.
struct TwoBins : IPaperBinSource {
    // The printer's name is ignored, so any printer chosen brings the same two bins, and the list
    // must still hold two after it is refilled.
    QList<PaperBin> Bins(const QString&) override {
        return {{1, QStringLiteral("Oben"), QStringLiteral("top")}, {2, QStringLiteral("Unten"), QStringLiteral("bottom")}};
    }
    int Current(const QString&, const QList<PaperBin>&) override { return 1; }
};

class PrinterEventsTest : public ControlEventsTest {
protected:
    void Describe(frmTLAssistent& w) override {
        w.SetElemente(1);
        w.Data(1)->Typ = atPrinter;
        // Events are asked for, so the silence the test expects comes from the two lists
        // themselves and not from the flag.
        w.Data(1)->RaiseEvents = true;
    }
};

TEST_F(PrinterEventsTest, PrinterAndBinListClicksRaiseNothing) {
    // With a single printer, (currentRow + 1) % 1 would click the row that is already current, and
    // no change of printer would be tested.
    if (Druck::Printers().size() < 2) GTEST_SKIP() << "two CUPS queues are needed";
    wizard->SetPaperBinSource(std::make_shared<TwoBins>());
    wizard->Show();
    QListWidget* printers = C<QListWidget>("lstBox", 1);
    // The bin list belongs to no element. The printer list carries its index in the "Tag"
    // property, and that index is the way to find it.
    QListWidget* bins = C<QListWidget>("lstBox", printers->property("Tag").toString().toLong());
    ASSERT_TRUE(bins);
    ASSERT_EQ(bins->count(), 2);
    Events();
    // With two rows, 1 - currentRow is the other one: 1 from 0 and 0 from 1. The click changes the
    // choice whichever bin was preselected.
    ClickRow(bins, 1 - bins->currentRow());
    ClickRow(printers, (printers->currentRow() + 1) % printers->count());
    EXPECT_EQ(J(Changes()), J(QStringList{}));
    EXPECT_EQ(bins->count(), 2);  // refilled for the printer chosen
}

}  // namespace
