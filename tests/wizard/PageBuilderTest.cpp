// A page of every element type is built, filled and read back; the builder's write-backs and
// the value contract hold.
#include "WizardFixture.h"

#include "platform/storage/DbTestSupport.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsSettings.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/controls/DatenGrid.h"
#include "platform/widgets/controls/tlCalendar.h"
#include "platform/widgets/controls/tlRTF.h"
#include "platform/widgets/print/Druck.h"
#include "wizard/TwipGeometry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>

namespace {

// Opens a fresh database and adds twenty rows, Kunde 01 to Kunde 20, with the row number repeated
// in the fifth field. The zero padding to two digits makes text order equal insertion order;
// without it "Kunde 10" would sort before "Kunde 2". The check inside has to be an EXPECT, because
// an ASSERT returns void and would not compile in a function with a return value.
clsTLDBPtr SmallDatabase() {
    const QString path = DbTest::MakeKunden(100);
    auto db = clsTLDB::Create();
    EXPECT_EQ(db->Oeffnen(path), 0);
    // The inserts are bracketed by Beginnen and Festschreiben, and the index is set only once the
    // rows are in.
    db->Storage().Beginnen();
    for (long i = 1; i <= 20; ++i)
        db->Storage().Einfuegen({QStringLiteral("Kunde %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Ort"), QString(),
                              QString(), QString::number(i)});
    db->Storage().Festschreiben();
    db->SetIndex(1);
    return db;
}

// Describes a page with one element per type, for use from owner.describe. The types run from 0 to
// 17 and the elements from 1 to 18, so type t sits at element t + 1; the literal control indexes
// in the tests, such as chkBox 3 or txtField 17, rest on this. Inserting a type or changing the
// order shifts them all.
void DescribeAllTypes(frmTLAssistent& w, const clsTLDBPtr& db) {
    w.SetElemente(18);
    const auto el = [&](long typ) { return w.Data(typ + 1); };
    for (long t = 0; t <= 17; ++t) el(t)->Typ = t;
    el(atEdit)->Caption = QStringLiteral("&Name");
    el(atEdit)->Hilfe = QStringLiteral("Hilfe zum Namen");
    el(atEdit)->Result = QStringLiteral("Müller");
    el(atLabel)->Caption = QStringLiteral("Ein Hinweis");
    // The text after "@" goes to a separate label, not to the check box itself.
    el(atCheckBox)->Caption = QStringLiteral("Merken@zweite Zeile");
    // "-1" is accepted on input as checked, but BuildResult gives "1" for the same state, so input
    // and output differ on purpose here.
    el(atCheckBox)->Result = QStringLiteral("-1");
    el(atButton)->Caption = QStringLiteral("Los");
    // The part before "~" is the group's title, the rest are the options separated by "|". The
    // trailing bar adds no fourth option, and the caption is written back without it.
    el(atOptionGroup)->Caption = QStringLiteral("Art~&Eins|Zwei|Drei|");
    el(atOptionGroup)->Result = QStringLiteral("2");
    el(atComboList)->Caption = QStringLiteral("Farbe");
    // The "@17" suffix is not shown: the combo box lists plain "Blau", which Result "3" selects by
    // its position counted from 1.
    el(atComboList)->Items = QStringList{QStringLiteral("Rot"), QStringLiteral("Grün"), QStringLiteral("Blau@17")};
    el(atComboList)->Result = QStringLiteral("3");
    el(atListBox)->Caption = QStringLiteral("Liste");
    el(atListBox)->Items = QStringLiteral("A|B|C|");
    el(atListBox)->Result = QStringLiteral("2");
    el(atGrid)->ItemsDatabase = db;
    el(atGrid)->Result = QStringLiteral("12");
    el(atMemo)->Caption = QStringLiteral("Notiz");
    el(atMemo)->Result = QStringLiteral("Zeile");
    el(atMemo)->Height = 600;
    el(atCalendar)->Result = QStringLiteral("24.12.2026");
    el(atComboEdit)->Items = QStringList{QStringLiteral("x"), QStringLiteral("y")};
    // With only two items, 1234 is no valid position, so the value is kept as typed text in the
    // edit line.
    el(atComboEdit)->Result = QStringLiteral("1234");
    el(atCheckList)->Items = QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                                         QStringLiteral("e")};
    // Out of order and with one position beyond the five items: 9 is dropped and the rest comes
    // back sorted as "2|5|", with the number of checked entries, "2", in Result2.
    el(atCheckList)->Result = QStringLiteral("5|2|9|");
    el(atNone)->Hilfe = QStringLiteral("Nur Hilfe");
    el(atRTF)->Result = QStringLiteral("{\\rtf1\\ansi Hallo}");
    el(atRTF)->Height = 600;
    el(atInfo)->Result = QStringLiteral("Info");
    el(atInfo)->Height = 300;
    el(atPicture)->Caption = QStringLiteral("Bild");
    el(atPicture)->Height = 300;
    el(atPicture)->Width = 300;
}

// Adds nothing to LargePageTest except the suite name the tests below are grouped under.
class PageBuilderTest : public LargePageTest {};


// Follows one page through its life: built by Show, checked for write-backs, checked for the
// values put in, read out by BuildResult and replaced by the next page. The order matters, as the
// later steps change controls that the earlier checks still expect untouched.
TEST_F(PageBuilderTest, EveryElementTypeBuildsFillsAndReadsBack) {
    const clsTLDBPtr db = SmallDatabase();
    // Has to be set before Show, which builds the page from it. The lambda holds db by reference,
    // so pages can be described with it only while this test body runs.
    owner.describe = [&](frmTLAssistent& w, long) { DescribeAllTypes(w, db); };
    wizard->Show();
    frmTLAssistent& w = *wizard;
    const auto el = [&](long typ) { return w.Data(typ + 1); };
    // Looks a control up by name and index; the result is null when no such control exists, which
    // the checks after the page change rely on.
    const auto ctrl = [&](const char* name, long i) { return w.Ctrl(QString::fromLatin1(name), i); };

    // Controls and indexes written back.
    EXPECT_EQ(el(atEdit)->Control, ctrl("TLText", 1));
    EXPECT_EQ(el(atEdit)->CtrlIndex, 1);
    EXPECT_EQ(w.Label(1)->text(), QStringLiteral("Hilfe zum Namen"));
    EXPECT_EQ(el(atEdit)->Width, -1);  // neither width nor length
    EXPECT_EQ(w.Label(el(atLabel)->FirstCtrl)->text(), QStringLiteral("Ein Hinweis"));
    EXPECT_EQ(el(atLabel)->Control, w.Label(el(atLabel)->FirstCtrl));
    // The tag joins a control name and the element number, here element 2.
    EXPECT_EQ(w.Label(el(atLabel)->FirstCtrl)->property("Tag").toString(), QStringLiteral("lblLabel|2"));
    EXPECT_EQ(el(atCheckBox)->Control, ctrl("chkBox", 3));
    // The check box's tag is a bar followed by the index of the label with the second line. The
    // bar is asserted first, as mid(1) would otherwise cut a digit and look up a wrong label.
    const QString checkTag = ctrl("chkBox", 3)->property("Tag").toString();
    ASSERT_TRUE(checkTag.startsWith(QLatin1Char('|')));
    EXPECT_EQ(w.Label(checkTag.mid(1).toLong())->text(), QStringLiteral("zweite Zeile"));
    EXPECT_EQ(el(atButton)->Control, ctrl("cmdButton", 4));
    EXPECT_EQ(el(atOptionGroup)->Control, ctrl("frFrame", 5));
    EXPECT_EQ(el(atOptionGroup)->Caption, QStringLiteral("Art~&Eins|Zwei|Drei"));
    // Option buttons are numbered through the page rather than per element, so an element's own
    // buttons are the range FirstCtrl to LastCtrl, here 1 to 3.
    EXPECT_EQ(el(atOptionGroup)->FirstCtrl, 1);
    EXPECT_EQ(el(atOptionGroup)->LastCtrl, 3);
    EXPECT_EQ(qobject_cast<QGroupBox*>(ctrl("frFrame", 5))->title(), QStringLiteral("Art"));
    EXPECT_EQ(el(atComboList)->Control, ctrl("cmbBox", 6));
    EXPECT_EQ(el(atListBox)->Control, ctrl("lstBox", 7));
    EXPECT_EQ(el(atPrinter)->Control, ctrl("lstBox", 8));
    // The printer list's tag holds the index of its companion bin list. 19 lies just past the 18
    // element numbers, so it cannot collide with a list box belonging to an element.
    EXPECT_EQ(ctrl("lstBox", 8)->property("Tag").toString(), QStringLiteral("19"));
    ASSERT_TRUE(ctrl("lstBox", 19));
    EXPECT_EQ(Tw::Left(ctrl("lstBox", 19)), Tw::Left(ctrl("lstBox", 8)) + Tw::Width(ctrl("lstBox", 8)) + 60);
    EXPECT_EQ(el(atGrid)->Control, w.Grid());
    EXPECT_TRUE(w.Grid()->isVisible());
    EXPECT_EQ(el(atMemo)->Control, ctrl("txtField", 10));
    EXPECT_EQ(el(atCalendar)->Control, ctrl("Kalender", 11));
    EXPECT_EQ(el(atComboEdit)->Control, ctrl("cmbEdit", 12));
    // A splitter has its line on the page, yet Control stays null, so code going through the
    // elements must not take a null Control to mean that nothing was built.
    EXPECT_EQ(el(atSplitter)->Control, nullptr);
    EXPECT_TRUE(ctrl("lnSplitter", 13));
    EXPECT_EQ(el(atCheckList)->Control, ctrl("lstChecked", 14));
    // An element without a control can still own a label for its help text: CtrlIndex is set while
    // Control is null.
    EXPECT_EQ(el(atNone)->Control, nullptr);
    EXPECT_GT(el(atNone)->CtrlIndex, 0);
    EXPECT_EQ(el(atRTF)->Control, w.RTF());
    EXPECT_EQ(el(atInfo)->Control, ctrl("txtField", 17));
    // Pictures have a numbering of their own: the first one is 1, whatever its element number.
    EXPECT_EQ(el(atPicture)->CtrlIndex, 1);
    ASSERT_TRUE(w.Bild(1));
    EXPECT_EQ(el(atPicture)->Control, w.Bild(1)->BildControl());
    EXPECT_EQ(w.Bild(1)->BildCaption(), QStringLiteral("Bild"));
    EXPECT_EQ(w.FirstFocus(), ctrl("TLText", 1));

    // The printer list holds the installed printers and the default one is taken.
    const QStringList printers = Druck::Printers();
    EXPECT_EQ(qobject_cast<QListWidget*>(ctrl("lstBox", 8))->count(), printers.size());
    // The installed printers depend on the machine, so the default printer is only compared where
    // this queue exists.
    if (printers.contains(QStringLiteral("Laserdrucker"))) {
        EXPECT_EQ(el(atPrinter)->Result, Druck::DefaultPrinter());
        EXPECT_EQ(qobject_cast<QListWidget*>(ctrl("lstBox", 8))->currentItem()->text(), Druck::DefaultPrinter());
    }

    // The values went in (SetResult).
    EXPECT_EQ(qobject_cast<TLText*>(ctrl("TLText", 1))->Text(), QStringLiteral("Müller"));
    EXPECT_EQ(qobject_cast<QCheckBox*>(ctrl("chkBox", 3))->checkState(), Qt::Checked);
    // Result "2" means the second option of the group; since this group's buttons start at 1, that
    // is also optButton 2.
    EXPECT_TRUE(qobject_cast<QRadioButton*>(ctrl("optButton", 2))->isChecked());
    auto* combo = qobject_cast<QComboBox*>(ctrl("cmbBox", 6));
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Blau"));
    EXPECT_EQ(qobject_cast<QListWidget*>(ctrl("lstBox", 7))->count(), 3);
    EXPECT_EQ(w.Grid()->Result(), 12);
    EXPECT_EQ(qobject_cast<tlCalendar*>(ctrl("Kalender", 11))->Value(), QStringLiteral("24.12.2026"));
    EXPECT_EQ(qobject_cast<QComboBox*>(ctrl("cmbEdit", 12))->currentText(), QStringLiteral("1234"));
    EXPECT_EQ(w.RTF()->Text(), QStringLiteral("Hallo"));

    // And come back out (BuildResult) in the forms of the value contract.
    qobject_cast<QComboBox*>(ctrl("cmbEdit", 12))->setCurrentIndex(1);
    // Copies the state of the controls into Result and Result2. Until this call the elements still
    // hold the values they were described with, so comparing earlier would prove nothing.
    w.BuildResult();
    EXPECT_EQ(el(atEdit)->Result, QStringLiteral("Müller"));
    EXPECT_EQ(el(atCheckBox)->Result, QStringLiteral("1"));
    EXPECT_EQ(el(atOptionGroup)->Result, QStringLiteral("2"));
    EXPECT_EQ(el(atOptionGroup)->Result2, QStringLiteral("Zwei"));
    EXPECT_EQ(el(atComboList)->Result, QStringLiteral("3"));
    EXPECT_EQ(el(atComboList)->Result2, QStringLiteral("Blau"));
    EXPECT_EQ(el(atListBox)->Result, QStringLiteral("2"));
    EXPECT_EQ(el(atListBox)->Result2, QStringLiteral("B"));
    EXPECT_EQ(el(atGrid)->Result, QStringLiteral("12"));
    ASSERT_TRUE(el(atGrid)->ResultRecord);
    EXPECT_EQ(el(atGrid)->ResultRecord->SatzNr(), 12);
    EXPECT_EQ(el(atMemo)->Result, QStringLiteral("Zeile"));
    // A memo gives its plain text in Result and the same field as RTF in Result2; the RTF element
    // does it the other way round.
    EXPECT_TRUE(el(atMemo)->Result2.startsWith(QStringLiteral("{\\rtf")));
    EXPECT_EQ(el(atCalendar)->Result, QStringLiteral("24.12.2026"));
    EXPECT_EQ(el(atCalendar)->Result2, QString::number(qobject_cast<tlCalendar*>(ctrl("Kalender", 11))->Wert()));
    EXPECT_EQ(el(atComboEdit)->Result, QStringLiteral("2"));
    EXPECT_EQ(el(atComboEdit)->Result2, QStringLiteral("y"));
    EXPECT_EQ(el(atCheckList)->Result, QStringLiteral("2|5|"));
    EXPECT_EQ(el(atCheckList)->Result2, QStringLiteral("2"));
    EXPECT_TRUE(el(atRTF)->Result.startsWith(QStringLiteral("{\\rtf")));
    EXPECT_EQ(el(atRTF)->Result2, QStringLiteral("Hallo"));
    EXPECT_EQ(el(atInfo)->Result, QStringLiteral("Info"));  // not read back
    EXPECT_EQ(el(atInfo)->Result2, QString());

    // Live values.
    EXPECT_EQ(w.Wert(3), 1);
    EXPECT_EQ(w.Wert(5), 2);
    EXPECT_EQ(w.Wert(6), 3);
    EXPECT_EQ(w.Text(6), QStringLiteral("Blau"));
    w.SetText(6, QStringLiteral("1"));  // written with the position
    EXPECT_EQ(w.Text(6), QStringLiteral("Rot"));
    EXPECT_EQ(w.Text(2), QStringLiteral("Ein Hinweis"));
    EXPECT_EQ(w.Text(14), QStringLiteral("2|5|"));
    w.SetText(5, QStringLiteral("3"));
    EXPECT_EQ(w.Text(5), QStringLiteral("3"));
    // Element 99 does not exist on this page of 18; asking for it yields 0 and an empty string
    // instead of failing.
    EXPECT_EQ(w.Wert(99), 0);
    EXPECT_EQ(w.Text(99), QString());

    // Disabling an entry element disables its title label too.
    w.SetFieldEnabled(1, false);
    EXPECT_FALSE(ctrl("TLText", 1)->isEnabled());
    EXPECT_FALSE(w.FieldEnabled(1));
    w.SetFieldEnabled(1, true);
    EXPECT_TRUE(ctrl("TLText", 1)->isEnabled());

    // The next page starts from scratch: the old controls go, the templates stay.
    owner.describe = [](frmTLAssistent&, long) {};
    Click(1);
    EXPECT_EQ(ctrl("TLText", 1), nullptr);
    EXPECT_EQ(w.Label(1), nullptr);
    // Index 0 is the template, which has to outlive the page change.
    EXPECT_TRUE(ctrl("TLText", 0));
    EXPECT_EQ(w.RTF(), nullptr);
    EXPECT_EQ(w.Bild(1), nullptr);
    // The grid is one lasting control that is hidden between pages, unlike the RTF field and the
    // pictures, whose accessors return null afterwards.
    EXPECT_FALSE(w.Grid()->isVisible());
}

// The tab order runs through the page's controls in the order of the elements (an element's
// help text before its control, an option group's frame before its buttons, a printer list
// before its bin list), and the main buttons follow the page.
TEST_F(PageBuilderTest, TheTabOrderFollowsTheElements) {
    const clsTLDBPtr db = SmallDatabase();
    owner.describe = [&](frmTLAssistent& w, long) { DescribeAllTypes(w, db); };
    wizard->Show();
    frmTLAssistent& w = *wizard;
    const auto ctrl = [&](const char* name, long i) { return w.Ctrl(QString::fromLatin1(name), i); };
    // Read only after Show, because FirstCtrl is written back while the page is built.
    const long labelElement = w.Data(atLabel + 1)->FirstCtrl;
    // Not a full list of the page: the grid, the splitter and the picture, for example, are left
    // out. That is fine because the loop below only wants rising positions and allows gaps.
    const QList<QWidget*> expected{
        w.Label(1),           ctrl("TLText", 1),     w.Label(labelElement), ctrl("chkBox", 3),
        ctrl("cmdButton", 4), ctrl("frFrame", 5),    ctrl("picframe", 5),   ctrl("optButton", 1),
        ctrl("optButton", 2), ctrl("optButton", 3),  ctrl("cmbBox", 6),     ctrl("lstBox", 7),
        ctrl("lstBox", 8),    ctrl("lstBox", 19),    ctrl("txtField", 10),  ctrl("Kalender", 11),
        ctrl("cmbEdit", 12),  ctrl("lstChecked", 14), w.RTF(),              ctrl("txtField", 17),
        w.MainButton(0),      w.MainButton(1),       w.MainButton(3),
    };
    // Starts below zero so that a TabIndex of 0 passes for the first control. The strict
    // comparison also rejects two controls sharing a position.
    long previous = -1;
    for (qsizetype k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(expected[k]);
        const QVariant pos = expected[k]->property("TabIndex");
        ASSERT_TRUE(pos.isValid());
        EXPECT_GT(pos.toLongLong(), previous);
        previous = pos.toLongLong();
    }

    // Qt's focus chain visits the focusable ones in that order.
    QList<QWidget*> focusable;
    // Labels and frames may have a TabIndex without accepting the Tab key, so they are filtered
    // out before the comparison with Qt's chain.
    for (QWidget* x : expected)
        if (x->focusPolicy() & Qt::TabFocus) focusable << x;
    QList<QWidget*> chain;
    QWidget* x = focusable.first();
    // The focus chain is a ring that also passes widgets not listed here, so foreign ones are
    // skipped and the walk starts at the first expected one. The guard ends the loop if an
    // expected widget is not in the ring; the chain then stays shorter and the comparison fails.
    for (int guard = 0; guard < 2000 && chain.size() < focusable.size(); ++guard, x = x->nextInFocusChain())
        if (focusable.contains(x) && !chain.contains(x)) chain << x;
    EXPECT_EQ(chain, focusable);
}

// Six entry fields, each set up for a different rule: 1 and 2 as dates, 3 and 4 with spin buttons,
// 5 and 6 with Extras and tool tips on either side of a length limit.
TEST_F(PageBuilderTest, EntryFieldsCompanionsAndRules) {
    owner.describe = [](frmTLAssistent& w, long) {
        w.SetElemente(6);
        for (long i = 1; i <= 6; ++i) w.Data(i)->Typ = atEdit;
        w.Data(1)->EditTyp = 7;  // a date field: length 8 written back, a calendar button
        w.Data(2)->EditTyp = 7;
        w.Data(2)->Nachkommastellen = 7;
        w.Data(2)->Locked = true;
        w.Data(3)->EditTyp = 4;  // whole numbers with spin buttons 0..999
        w.Data(3)->SpinButtons = true;
        w.Data(3)->MaxLength = 3;
        w.Data(4)->EditTyp = 4;
        w.Data(4)->SpinButtons = true;
        // Ten digits are too many for spin buttons: no UpDown control is created for this field,
        // while three digits give one with a maximum of 999.
        w.Data(4)->MaxLength = 10;
        w.Data(5)->Extras = QStringLiteral("@0D@1DIR");
        // One character over the limit: 81 characters are shown as a balloon, while the 80 of
        // field 6 stay an ordinary Qt tool tip.
        w.Data(5)->ToolTipText = QString(81, QLatin1Char('t'));
        // The colour number carries red in its lowest byte, so 255 is pure red. "+20%" is relative
        // to the normal size: 7.8 points become 9.36.
        w.Data(6)->Extras = QStringLiteral("@8/ForeColor:255 /FontSize:+20% /Bold");
        w.Data(6)->ToolTipText = QString(80, QLatin1Char('t'));
        w.Data(6)->Width = 50;
    };
    wizard->Show();
    frmTLAssistent& w = *wizard;
    EXPECT_EQ(w.Data(1)->MaxLength, 8);
    EXPECT_EQ(w.Data(2)->MaxLength, 10);
    QPushButton* cal = w.FunctionButton(1);
    ASSERT_TRUE(cal);
    // Asks for visibility relative to the wizard, so the answer does not depend on whether the
    // window itself is on screen.
    EXPECT_TRUE(cal->isVisibleTo(&w));
    EXPECT_EQ(cal->toolTip(), QStringLiteral("Öffnet den Kalender zur Datumsauswahl"));
    EXPECT_EQ(w.FunctionButton(2), nullptr);  // seven decimals: no calendar button
    auto* spin = qobject_cast<QScrollBar*>(w.Ctrl(QStringLiteral("UpDown"), 3));
    ASSERT_TRUE(spin);
    EXPECT_EQ(spin->minimum(), 0);
    EXPECT_EQ(spin->maximum(), 999);
    EXPECT_EQ(w.Ctrl(QStringLiteral("UpDown"), 4), nullptr);

    // "@1DIR": a folder button at the field's right edge; "@0D": a date rule leaving room for it.
    QPushButton* dir = w.FunctionButton(5);
    ASSERT_TRUE(dir);
    EXPECT_EQ(dir->property("Tag").toString(), QStringLiteral("DIR"));
    EXPECT_EQ(dir->property("Caption").toString(), QString(QChar(0x2026)));
    EXPECT_TRUE(dir->toolTip().isEmpty());
    auto* field5 = qobject_cast<TLText*>(w.Data(5)->Control.data());
    EXPECT_EQ(Tw::Left(dir), field5->RightEdge());
    ASSERT_TRUE(w.Validator());
    clsValidatorRule* rule = w.Validator()->Rule(field5);
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->Code(), 4);
    // The rule has to know the button's width, so that its own display does not cover the button
    // at the field's right edge.
    EXPECT_EQ(rule->ExtraWidth(), Tw::Width(dir));
    EXPECT_TRUE(w.ToolTips()->IsBalloon(field5));
    auto* field6 = qobject_cast<TLText*>(w.Data(6)->Control.data());
    EXPECT_FALSE(w.ToolTips()->IsBalloon(field6));
    EXPECT_EQ(field6->toolTip(), QString(80, QLatin1Char('t')));
    EXPECT_TRUE(field6->font().bold());
    EXPECT_NEAR(field6->font().pointSizeF(), 7.8 * 1.2, 0.01);
    EXPECT_EQ(field6->palette().color(QPalette::Text), QColor(255, 0, 0));
    // Width 50 %: half of the available width cut to whole pixels, less 60.
    const long available = Tw::Width(w.picControls());
    // All steps are integer divisions at 15 twips a pixel, so their order matters. With 8025
    // available, for example: half is 4012, whole pixels make 4005, less 60 gives 3945.
    EXPECT_EQ(field6->Width(), (available * 50 / 100) / 15 * 15 - 60);
}

// One crowded page checks the column layout of option groups, the default heights and the limits
// on pictures and RTF fields. Elements 5 to 10 are six pictures and 11 and 12 two RTF fields, so
// exactly one of each kind is too many.
TEST_F(PageBuilderTest, OptionGroupsChecksListsAndLimits) {
    owner.describe = [](frmTLAssistent& w, long) {
        w.SetElemente(12);
        w.Data(1)->Typ = atOptionGroup;
        w.Data(1)->Caption = QStringLiteral("Eins|Zwei|Drei|Vier|Fünf");
        w.Data(1)->Spalten = 2;
        w.Data(2)->Typ = atOptionGroup;
        // Without "~" the group has no title. The "#" is removed from the shown text while the "/"
        // stays in it.
        w.Data(2)->Caption = QStringLiteral("A|/B#|C@Notiz");
        w.Data(2)->Spalten = 0;  // counts as one column
        w.Data(3)->Typ = atCheckBox;
        // Such a small height is not taken as twips: 2 comes out as 630.
        w.Data(3)->Height = 2;
        w.Data(4)->Typ = atListBox;
        w.Data(4)->Items = QStringList{"1", "2", "3", "4", "5", "6", "7"};
        for (long i = 5; i <= 10; ++i) {
            w.Data(i)->Typ = atPicture;
            w.Data(i)->Width = 300;
            w.Data(i)->Height = 300;
        }
        w.Data(11)->Typ = atRTF;
        w.Data(12)->Typ = atRTF;
    };
    // Both answers must be queued before Show, since the messages appear while the page is being
    // built. The picture message comes first because its element precedes the RTF one.
    TestEnv::Dialogs() << MB::IdOK << MB::IdOK;
    wizard->Show();
    frmTLAssistent& w = *wizard;
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    // Asserted rather than expected, as the lines below index both entries.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Nur 5 Bilder auf der Assistenten-Seite."));
    EXPECT_EQ(shown[0].title, QStringLiteral("Assistent"));
    EXPECT_EQ(shown[0].flags, 48);
    EXPECT_EQ(shown[1].text, QStringLiteral("Nur ein RTF-Feld auf der Assistenten-Seite."));
    // An element over the limit stays in the description, but its Control is null.
    EXPECT_EQ(w.Data(10)->Control, nullptr);
    EXPECT_EQ(w.Data(12)->Control, nullptr);

    // Five options in two columns: three rows, then the second column.
    const auto opt = [&](long k) { return w.Ctrl(QStringLiteral("optButton"), k); };
    EXPECT_EQ(Tw::Left(opt(1)), Tw::Left(opt(3)));
    EXPECT_GT(Tw::Left(opt(4)), Tw::Left(opt(1)));
    EXPECT_EQ(Tw::Top(opt(4)), Tw::Top(opt(1)));
    // For an option button the tag starts with its column, counted from 1. Five options in two
    // columns need three rows, so the fourth is the first in column 2.
    EXPECT_EQ(opt(4)->property("Tag").toString(), QStringLiteral("2"));
    // The second group continues the numbering; "/" stays in one column, "#" disables.
    EXPECT_EQ(w.Data(2)->FirstCtrl, 6);
    EXPECT_EQ(w.Data(2)->LastCtrl, 8);
    EXPECT_EQ(qobject_cast<QRadioButton*>(opt(7))->text(), QStringLiteral("/B"));
    EXPECT_FALSE(opt(7)->isEnabled());
    EXPECT_TRUE(opt(8)->isEnabled());
    EXPECT_TRUE(opt(8)->property("Tag").toString().startsWith(QStringLiteral("1|")));
    EXPECT_EQ(w.FirstFocus(), opt(1));  // the first group's first option

    EXPECT_EQ(Tw::Height(w.Ctrl(QStringLiteral("chkBox"), 3)), 630);
    const long rowH = Common().TextHeight(QStringLiteral("A"), w.Ctrl(QStringLiteral("lstBox"), 4)->font());
    // Seven items and no height given: the list is four text rows high plus 60, and the remaining
    // items are reached by scrolling.
    EXPECT_EQ(Tw::Height(w.Ctrl(QStringLiteral("lstBox"), 4)), 4 * rowH + 60);
}

// Puts single values through a full round trip, one element on a new wizard per row, so no case
// can see what an earlier one left in the controls.
TEST_F(PageBuilderTest, ValueContractOnTheControls) {
    // The In fields are what the page description supplies, the Out fields what BuildResult must
    // leave in Result and Result2.
    struct Case {
        long typ;
        QVariant items;
        const char* resultIn;
        const char* result2In;
        const char* resultOut;
        const char* result2Out;
    };
    const QStringList ab{QStringLiteral("A"), QStringLiteral("B")};
    // Positions outside the list give "0" for combo boxes, but an option group gives an empty
    // Result and leaves Result2 as it was: "4" with three options keeps "alt". An editable combo
    // box keeps "1234" as text, drops "x", and for "7" falls back on the text in Result2, "frei".
    // "*" checks all entries of a check list.
    const Case cases[] = {
        {atCheckBox, {}, "", "", "0", ""},
        {atCheckBox, {}, "3", "", "1", ""},
        {atCheckBox, {}, "2", "", "2", ""},
        {atOptionGroup, {}, "0", "alt", "", "alt"},
        {atOptionGroup, {}, "4", "alt", "", "alt"},
        {atComboList, ab, "0", "", "0", ""},
        {atComboList, ab, "5", "", "0", ""},
        {atComboList, ab, "2", "", "2", "B"},
        {atComboEdit, ab, "2", "", "2", "B"},
        {atComboEdit, ab, "1234", "", "0", "1234"},
        {atComboEdit, ab, "x", "", "0", ""},
        {atComboEdit, ab, "7", "frei", "0", "frei"},
        {atCheckList, ab, "*", "", "1|2|", "2"},
        {atCheckList, QVariant(QStringLiteral("a|b|c")), "3|1|", "", "1|3|", "2"},
        {atEdit, {}, "3.5", "", "3,5", ""},
        {atMemo, {}, "Text", "", "Text", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(++n);
        frmTLAssistent w;
        RecordingOwner o;
        o.steps = 1;
        o.describe = [&](frmTLAssistent& wz, long) {
            wz.SetElemente(1);
            clsAssiElement* e = wz.Data(1);
            e->Typ = c.typ;
            e->Items = c.items;
            e->Result = QString::fromUtf8(c.resultIn);
            e->Result2 = QString::fromUtf8(c.result2In);
            // An option group takes its options from the caption, not from Items, so the rows
            // above leave items empty.
            if (c.typ == atOptionGroup) e->Caption = QStringLiteral("A|B|C");
            if (c.typ == atEdit) e->EditTyp = 5;
        };
        o.Attach(w);
        w.Show();
        w.BuildResult();
        EXPECT_EQ(w.Data(1)->Result, QString::fromUtf8(c.resultOut));
        // A memo returns RTF in Result2, as the first test shows, so the empty string in its row
        // is not compared; the same column is skipped for entry fields.
        if (c.typ != atMemo && c.typ != atEdit) {
            EXPECT_EQ(w.Data(1)->Result2, QString::fromUtf8(c.result2Out));
        }
    }
}

// The calls build on one another: several of them check that the list still holds what the call
// before put in, so they cannot be reordered.
TEST_F(PageBuilderTest, FillBox) {
    owner.describe = [](frmTLAssistent& w, long) {
        w.SetElemente(1);
        w.Data(1)->Typ = atListBox;
    };
    wizard->Show();
    auto* list = qobject_cast<QListWidget*>(wizard->Ctrl(QStringLiteral("lstBox"), 1));
    ASSERT_TRUE(list);
    const auto entries = [&] {
        QStringList r;
        for (int i = 0; i < list->count(); ++i) r << list->item(i)->text();
        return r;
    };
    // A string is split at the bars, and the closing bar adds no empty entry.
    wizard->FillBox(list, QStringLiteral("A|B|"));
    EXPECT_EQ(entries(), (QStringList{"A", "B"}));
    wizard->FillBox(list, QStringLiteral("A"));  // no separator: nothing cleared, nothing added
    EXPECT_EQ(entries(), (QStringList{"A", "B"}));
    // An empty part between two bars is kept as an entry, unlike the one after a closing bar.
    wizard->FillBox(list, QStringLiteral("A||B"));
    EXPECT_EQ(entries(), (QStringList{"A", "", "B"}));
    wizard->FillBox(list, QStringList{QStringLiteral("Blau@17")});
    EXPECT_EQ(entries(), (QStringList{"Blau"}));
    // An empty list does not clear the box; the previous entry stays.
    wizard->FillBox(list, QStringList());
    EXPECT_EQ(entries(), (QStringList{"Blau"}));
    // With this setting on, entries are taken over unprocessed, so "@17" stays visible. It comes
    // last because it changes how later fills behave.
    EXPECT_TRUE(Common().Settings().SetBool(QStringLiteral("FastListFill"), true));
    wizard->FillBox(list, QStringList{QStringLiteral("Blau@17")});
    EXPECT_EQ(entries(), (QStringList{"Blau@17"}));
}

}  // namespace
