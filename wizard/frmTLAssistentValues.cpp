// The transfer of values between the page's elements and controls, and the live per-element
// members Result, ResultValue, Text, Wert and FieldEnabled.
#include "wizard/frmTLAssistent.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "platform/base/TLError.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsSettings.h"
#include "platform/widgets/controls/DatenGrid.h"
#include "platform/widgets/controls/DatenGridModel.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/controls/tlCalendar.h"
#include "platform/widgets/controls/tlRTF.h"
#include "platform/widgets/rtf/RichTextBox.h"
#include "wizard/ElementText.h"
#include "wizard/ListEntries.h"
#include "wizard/TwipGeometry.h"
#include "wizard/ValueContract.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>

namespace {

// Returns one flag per row in row order. A null list gives an empty vector, which lets callers
// pass the result of a cast unchecked.
std::vector<bool> TicksOf(QListWidget* l) {
    std::vector<bool> t;
    for (int i = 0; l && i < l->count(); ++i) t.push_back(l->item(i)->checkState() == Qt::Checked);
    return t;
}

// The shorter side sets the end: with 5 rows and 3 ticks, the last two rows keep their state.
void SetTicks(QListWidget* l, const std::vector<bool>& ticks) {
    for (int i = 0; l && i < l->count() && std::size_t(i) < ticks.size(); ++i)
        l->item(i)->setCheckState(ticks[std::size_t(i)] ? Qt::Checked : Qt::Unchecked);
}

// Everything except 1 and 2 counts as unchecked, so callers that want to refuse other numbers must
// test them first, as SetText does.
Qt::CheckState ToCheckState(long n) {
    if (n == 1) return Qt::Checked;
    if (n == 2) return Qt::PartiallyChecked;
    return Qt::Unchecked;
}

// Counterpart of ToCheckState: the digit written here leads back to the same state.
QString FromCheckState(Qt::CheckState s) {
    if (s == Qt::Checked) return QStringLiteral("1");
    if (s == Qt::PartiallyChecked) return QStringLiteral("2");
    return QStringLiteral("0");
}
}  // namespace

// ---- options of a group

namespace {
// Null when the index has no control or the control is not a radio button; the callers test for
// it.
QRadioButton* Option(const frmTLAssistent& w, long k) { return qobject_cast<QRadioButton*>(w.Ctrl(QStringLiteral("optButton"), k)); }

// Option controls are numbered across groups, the choice within its group from 1: with FirstCtrl 5
// and control 7 checked the result is 3. Zero means no choice or a group without controls.
long ChosenOf(const frmTLAssistent& w, const clsAssiElement& e) {
    if (e.FirstCtrl < 1) return 0;
    for (long k = e.FirstCtrl; k <= e.LastCtrl; ++k)
        if (QRadioButton* o = Option(w, k); o && o->isChecked()) return k - e.FirstCtrl + 1;
    return 0;
}

// Reverse of ChosenOf: with controls 5 to 8, n = 3 checks control 7. A number outside 1 to 4
// changes nothing, so the present choice stays.
void Choose(const frmTLAssistent& w, const clsAssiElement& e, long n) {
    if (e.FirstCtrl < 1 || n < 1 || n > e.LastCtrl - e.FirstCtrl + 1) return;
    if (QRadioButton* o = Option(w, e.FirstCtrl + n - 1)) o->setChecked(true);
}
}  // namespace

void frmTLAssistent::FillBox(QWidget* ctrl, const QVariant& data) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmTLAssistent] Private Sub FillBox(ByVal Ctrl As Control, ByRef Data As Variant)"),
                                  {{QStringLiteral("Ctrl"), ParamValue::Object(QStringLiteral("Control"))},
                                   {QStringLiteral("Data"), data.toString()}});
    Procedure(kModule, QStringLiteral("FillBox")).Run({{50000, [&] {
        const bool fast = Common().Settings().GetBool(QStringLiteral("FastListFill"), false);
        // When the entries cannot be produced, the return below comes before the clear, so the box
        // keeps its old content.
        const ValueContract::Entries en = ValueContract::FillEntries(data, !fast);
        if (!en.ok) return;
        if (auto* c = qobject_cast<QComboBox*>(ctrl)) {
            c->clear();
            c->addItems(en.entries);
            c->setCurrentIndex(-1);  // a filled box has no entry chosen yet
            // Measuring every entry costs time on long lists, and the fast setting skips it
            // together with the width of the drop-down view.
            if (!fast) {
                long widest = 0;
                for (const QString& s : en.entries) widest = std::max(widest, Common().TextWidth(s, font()));
                // The text width is turned into pixels and room for the scroll bar is added: 2940
                // plus 60 at 15 units per pixel gives 200, and a 17 pixel scroll bar makes 217.
                const int px = int((widest + 60) / Units::TPPX()) + QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
                c->view()->setMinimumWidth(px);
            }
        } else if (auto* l = qobject_cast<QListWidget*>(ctrl)) {
            l->clear();
            l->addItems(en.entries);
            // A QListWidget item shows a check box once it has a check state, so each new row
            // receives one. Plain lists stay without boxes.
            if (l->property("CtrlName").toString() == QLatin1String("lstChecked"))
                for (int i = 0; i < l->count(); ++i) {
                    l->item(i)->setFlags(l->item(i)->flags() | Qt::ItemIsUserCheckable);
                    l->item(i)->setCheckState(Qt::Unchecked);
                }
        }
    }}});
}

// Carries the stored values of all elements into their controls; BuildResult is the way back. Each
// element runs as its own Procedure step, and a false from Run ends the loop. m_building is set
// for the whole transfer, so that changes made here can be told from the user's input.
void frmTLAssistent::SetResult() {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmTLAssistent] Private Sub SetResult()"));
    m_building = true;
    for (long i = 1; i <= m_elementCount; ++i) {
        clsAssiElement* e = Data(i);
        if (!e) continue;
        const bool goOn = Procedure(kModule, QStringLiteral("SetResult")).Run({{50000, [&] {
            switch (e->Typ) {
            case atEdit:
                // The stored text passes through EntryGoingIn, which gets the edit type, before it
                // is shown. SetText uses the same path.
                if (auto* t = qobject_cast<TLText*>(Ctrl(QStringLiteral("TLText"), i))) t->SetText(ValueContract::EntryGoingIn(e->Result, e->EditTyp));
                break;
            case atCheckBox:
                if (auto* c = qobject_cast<QCheckBox*>(Ctrl(QStringLiteral("chkBox"), i)))
                    c->setCheckState(ToCheckState(ValueContract::CheckState(e->Result)));
                break;
            case atOptionGroup: {
                // A group without controls has count 0; otherwise controls 5 to 8 give 4, the
                // upper limit for the choice.
                const long count = e->FirstCtrl > 0 ? e->LastCtrl - e->FirstCtrl + 1 : 0;
                const long n = ValueContract::ChosenOption(e->Result, count);
                Choose(*this, *e, n);
                // If the page would start on the first option, the starting focus moves along to
                // the chosen one: with FirstCtrl 5 and n = 3, from control 5 to control 7. For n =
                // 1 it is already right.
                if (n >= 2 && m_firstFocus && m_firstFocus == Option(*this, e->FirstCtrl)) m_firstFocus = Option(*this, e->FirstCtrl + n - 1);
                break;
            }
            case atComboList:
            case atListBox: {
                QWidget* c = Ctrl(e->Typ == atComboList ? QStringLiteral("cmbBox") : QStringLiteral("lstBox"), i);
                if (!c) break;
                // The box must be filled before the choice is worked out, since ChosenEntry needs
                // the number of entries and filling clears the selection.
                FillBox(c, e->Items);
                const long n = ValueContract::ChosenEntry(e->Result, ListEntries::Count(c));
                // Entries count from 1 and rows from 0, so 0 becomes row -1, no selection. A
                // negative n leaves the box as FillBox left it.
                if (n >= 0) ListEntries::SetCurrent(c, int(n) - 1);
                break;
            }
            case atPrinter: {
                auto* l = qobject_cast<QListWidget*>(Ctrl(QStringLiteral("lstBox"), i));
                if (!l) break;
                ListEntries::Select(l, e->Result);
                // The handler is called by hand after the selection and before the second list is
                // touched, so that the list and its table are read after the handler has run.
                lstBox_Click(int(i));
                if (!e->Result2.isEmpty()) {
                    try {
                        // A Result2 that is not a whole number raises an error, which is caught
                        // below; the second list then keeps its current row.
                        const long bin = ElementText::WholeNumber(e->Result2);
                        const std::vector<long>& table = m_binTables[i];
                        for (std::size_t k = 0; k < table.size(); ++k)
                            if (table[k] == bin) {
                                // The Tag of the first list holds the index of the second one. Row
                                // k of that list belongs to table[k], so the position of the
                                // number found is also the row to select.
                                ListEntries::SetCurrent(Ctrl(QStringLiteral("lstBox"), l->property("Tag").toString().toLong()), int(k));
                                break;
                            }
                    } catch (...) {
                    }
                }
                break;
            }
            case atGrid: {
                if (!m_grid->isVisible()) break;
                // The value -1 stands for no record number. An attached record comes before the
                // number in Result, and a Result that is no record number is used as a search text
                // instead.
                long satz = -1;
                if (e->ResultRecord) satz = e->ResultRecord->SatzNr();
                else if (ValueContract::IsRecordNumber(e->Result)) satz = ElementText::WholeNumber(e->Result);
                if (satz >= 0) {
                    // The index is moved to the record as well as the grid row, and before it. A
                    // record without a row in the model gives a negative row and leaves the grid
                    // where it is.
                    if (clsIndexPtr index = m_grid->IndexObj()) index->GeheZuSatz(satz);
                    const int row = m_grid->Model()->RowOf(satz);
                    if (row >= 0) m_grid->GeheZuZeile(row);
                } else {
                    m_grid->Suchen(e->Result);
                }
                break;
            }
            case atMemo:
            case atInfo:
                if (auto* box = qobject_cast<QTextEdit*>(Ctrl(QStringLiteral("txtField"), i))) {
                    // BuildResult keeps the formatted text of a memo in Result2 and its plain text
                    // in Result, so Result2 goes first to preserve the formatting. If both are
                    // empty, the box is not touched.
                    if (!e->Result2.isEmpty()) RichTextBox(box->document()).SetTextRTF(e->Result2);
                    else if (!e->Result.isEmpty()) RichTextBox(box->document()).SetTextRTF(e->Result);
                }
                break;
            case atCalendar:
                if (auto* k = qobject_cast<tlCalendar*>(Ctrl(QStringLiteral("Kalender"), i))) k->SetValue(e->Result);
                break;
            case atComboEdit: {
                auto* c = qobject_cast<QComboBox*>(Ctrl(QStringLiteral("cmbEdit"), i));
                if (!c) break;
                FillBox(c, e->Items);
                const ValueContract::ComboEditIn in = ValueContract::ComboEditGoingIn(e->Result, e->Result2, c->count());
                // Entry numbers start at 1. A number of 0 or less means that the value is shown as
                // free text.
                if (in.entry > 0) {
                    c->setCurrentIndex(int(in.entry) - 1);
                } else {
                    // Order matters: clearing the index also clears the edit line, so the text has
                    // to be set afterwards.
                    c->setCurrentIndex(-1);
                    c->setEditText(in.text);
                }
                break;
            }
            case atCheckList: {
                auto* l = qobject_cast<QListWidget*>(Ctrl(QStringLiteral("lstChecked"), i));
                if (!l) break;
                FillBox(l, e->Items);
                // FillBox has just unchecked every row, so the ticks start from a clean list.
                // SetText passes false for the last argument where this call passes true.
                SetTicks(l, ValueContract::CheckListTicks(e->Result, l->count(), true));
                break;
            }
            case atRTF:
                if (m_txtRTF) m_txtRTF->SetTextRTF(e->Result);
                break;
            case atPicture:
                if (clsBild* b = Bild(int(e->CtrlIndex))) {
                    // A file name takes precedence over a picture held in memory; with neither,
                    // the present picture stays.
                    if (!e->Result.isEmpty()) b->SetFileName(e->Result);
                    else if (!e->ResultPicture.isNull()) b->SetPicture(e->ResultPicture);
                }
                break;
            default:
                break;
            }
        }}});
        if (!goOn) break;
    }
    m_building = false;
}

// Reads the controls back into Result and Result2, one Procedure step per element as in SetResult.
// Types without a case, such as atInfo and atLabel, keep their stored values, and so does an
// element whose control is not found.
void frmTLAssistent::BuildResult() {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmTLAssistent] Private Sub BuildResult()"));
    for (long i = 1; i <= m_elementCount; ++i) {
        clsAssiElement* e = Data(i);
        if (!e) continue;
        const bool goOn = Procedure(kModule, QStringLiteral("BuildResult")).Run({{50000, [&] {
            switch (e->Typ) {
            case atEdit:
                if (auto* t = qobject_cast<TLText*>(Ctrl(QStringLiteral("TLText"), i))) e->Result = t->Text();
                break;
            case atCheckBox:
                if (auto* c = qobject_cast<QCheckBox*>(Ctrl(QStringLiteral("chkBox"), i))) e->Result = FromCheckState(c->checkState());
                break;
            case atOptionGroup: {
                // Result takes the number within the group and Result2 the caption of the option
                // without its accelerator mark; no choice gives an empty Result instead of 0.
                const long n = ChosenOf(*this, *e);
                if (n == 0) {
                    e->Result.clear();
                } else {
                    e->Result = QString::number(n);
                    if (QRadioButton* o = Option(*this, e->FirstCtrl + n - 1)) e->Result2 = Common().StripAccel(o->text());
                }
                break;
            }
            case atComboList:
            case atListBox: {
                QWidget* c = Ctrl(e->Typ == atComboList ? QStringLiteral("cmbBox") : QStringLiteral("lstBox"), i);
                if (!c) break;
                // No selection is row -1 and is stored as 0; the third row is stored as 3, with
                // its text in Result2.
                const int row = ListEntries::Current(c);
                e->Result = QString::number(row + 1);
                e->Result2 = ListEntries::TextOf(c, row);
                break;
            }
            case atPrinter: {
                auto* l = qobject_cast<QListWidget*>(Ctrl(QStringLiteral("lstBox"), i));
                if (!l) break;
                e->Result = ListEntries::TextOf(l, ListEntries::Current(l));
                QWidget* bins = Ctrl(QStringLiteral("lstBox"), l->property("Tag").toString().toLong());
                const int b = bins ? ListEntries::Current(bins) : -1;
                const std::vector<long>& table = m_binTables[i];
                // Result2 takes the number from the table, not the row: with a table of 15 and 4,
                // row 1 is stored as 4. Without a selection it is cleared, and a row beyond the
                // table leaves the earlier value.
                if (b < 0)
                    e->Result2.clear();
                else if (std::size_t(b) < table.size())
                    e->Result2 = QString::number(table[std::size_t(b)]);
                break;
            }
            case atGrid: {
                if (!m_grid->isVisible()) break;
                // The record itself is kept beside its number, and SetResult prefers it when going
                // back. If the grid has no record, Result keeps its earlier text.
                e->ResultRecord = m_grid->Record();
                if (e->ResultRecord) e->Result = QString::number(e->ResultRecord->SatzNr());
                e->Result2.clear();
                break;
            }
            case atMemo:
                if (auto* box = qobject_cast<QTextEdit*>(Ctrl(QStringLiteral("txtField"), i))) {
                    // Plain text goes to Result and the formatted version to Result2, the reverse
                    // of atRTF below. SetResult depends on this division.
                    RichTextBox rb(box->document());
                    e->Result = rb.Text();
                    e->Result2 = rb.TextRTF();
                }
                break;
            case atCalendar:
                if (auto* k = qobject_cast<tlCalendar*>(Ctrl(QStringLiteral("Kalender"), i))) {
                    e->Result = k->Value();
                    e->Result2 = QString::number(k->Wert());
                }
                break;
            case atComboEdit:
                if (auto* c = qobject_cast<QComboBox*>(Ctrl(QStringLiteral("cmbEdit"), i))) {
                    const int row = c->currentIndex();
                    // An editable box can keep its index while the user changes the text. Row 2
                    // with its entry untouched is stored as 3; once the text differs it counts as
                    // free input and is stored as 0, with the typed text in Result2.
                    const bool chosen = row >= 0 && c->itemText(row) == c->currentText();
                    e->Result = QString::number(chosen ? row + 1 : 0);
                    e->Result2 = c->currentText();
                }
                break;
            case atCheckList:
                if (auto* l = qobject_cast<QListWidget*>(Ctrl(QStringLiteral("lstChecked"), i))) {
                    const std::vector<bool> ticks = TicksOf(l);
                    // Result holds the ticks in the form that CheckListTicks reads again, Result2
                    // just their number: 2 of 5 rows ticked gives 2.
                    e->Result = ValueContract::CheckListResult(ticks);
                    e->Result2 = QString::number(std::count(ticks.begin(), ticks.end(), true));
                }
                break;
            case atRTF:
                if (m_txtRTF) {
                    // Here the formatted text is the main value, because SetResult writes Result
                    // back into the control.
                    e->Result = m_txtRTF->TextRTF();
                    e->Result2 = m_txtRTF->Text();
                }
                break;
            case atPicture:
                if (clsBild* b = Bild(int(e->CtrlIndex))) e->Result = b->FileName();
                break;
            default:
                break;
            }
        }}});
        if (!goOn) break;
    }
}

// Gives the stored value as of the last BuildResult or SetResultOf. What the user has typed since
// then is seen through Text. An unknown index gives an empty string.
QString frmTLAssistent::Result(long index) const {
    const clsAssiElement* e = Data(index);
    return e ? e->Result : QString();
}

// Changes the stored value and not the control, which follows at the next SetResult. A BuildResult
// before that overwrites the value from the control for types that are read back.
void frmTLAssistent::SetResultOf(long index, const QString& value) {
    if (clsAssiElement* e = Data(index)) e->Result = value;
}

// Converts the stored Result, not the live control. An unknown index gives 0, which cannot be told
// from a real zero.
double frmTLAssistent::ResultValue(long index) const {
    const clsAssiElement* e = Data(index);
    return e ? ElementText::Number(e->Result) : 0.0;
}

// Reports the flag stored by SetFieldEnabled, not the state of the widget; an unknown index counts
// as disabled.
bool frmTLAssistent::FieldEnabled(long index) const {
    const clsAssiElement* e = Data(index);
    return e ? e->Enabled : false;
}

// Reads the control as it stands, without changing Result. The value starts empty and stays so for
// an unknown index, a control that is not found or a type without a case.
QString frmTLAssistent::Text(long index) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[frmTLAssistent] Public Property Get Text(ByVal Index As Long) As String '$ PROBHIDE DEAD_PROC"),
        {{QStringLiteral("Index"), index}});
    QString r;
    clsAssiElement* e = Data(index);
    if (!e) return r;
    Procedure(kModule, QStringLiteral("Text [GET]")).Run({{50000, [&] {
        switch (e->Typ) {
        case atEdit:
            if (auto* t = qobject_cast<TLText*>(Ctrl(QStringLiteral("TLText"), index))) r = t->Text();
            break;
        case atLabel:
            // Labels are addressed by FirstCtrl, not by the element index.
            if (QLabel* l = Label(e->FirstCtrl)) r = l->text();
            break;
        case atCheckBox:
            if (auto* c = qobject_cast<QCheckBox*>(Ctrl(QStringLiteral("chkBox"), index))) r = FromCheckState(c->checkState());
            break;
        case atButton:
            if (auto* b = qobject_cast<QPushButton*>(Ctrl(QStringLiteral("cmdButton"), index))) r = b->text();
            break;
        case atOptionGroup: {
            const long n = ChosenOf(*this, *e);
            // No choice is returned as an empty text, while Wert returns 0 for it.
            r = n ? QString::number(n) : QString();
            break;
        }
        case atComboList:
        case atListBox:
        case atPrinter: {
            QWidget* c = Ctrl(e->Typ == atComboList ? QStringLiteral("cmbBox") : QStringLiteral("lstBox"), index);
            r = ListEntries::TextOf(c, ListEntries::Current(c));
            break;
        }
        case atGrid:
            // Takes the record number from the grid's database, without the visibility test that
            // BuildResult makes.
            if (clsTLDBPtr db = m_grid->DatenBank()) r = QString::number(db->SatzNr());
            break;
        case atMemo:
        case atInfo:
            // Returns plain text although SetText hands this box formatted text, so reading and
            // writing back loses the formatting.
            if (auto* box = qobject_cast<QTextEdit*>(Ctrl(QStringLiteral("txtField"), index))) r = RichTextBox(box->document()).Text();
            break;
        case atCalendar:
            if (auto* k = qobject_cast<tlCalendar*>(Ctrl(QStringLiteral("Kalender"), index))) r = k->Value();
            break;
        case atComboEdit:
            if (auto* c = qobject_cast<QComboBox*>(Ctrl(QStringLiteral("cmbEdit"), index))) r = c->currentText();
            break;
        case atCheckList:
            r = ValueContract::CheckListResult(TicksOf(qobject_cast<QListWidget*>(Ctrl(QStringLiteral("lstChecked"), index))));
            break;
        case atRTF:
            if (m_txtRTF) r = m_txtRTF->TextRTF();
            break;
        case atPicture:
            if (clsBild* b = Bild(int(e->CtrlIndex))) r = b->FileName();
            break;
        default:
            break;
        }
    }}});
    return r;
}

// Writes into the control and leaves Result as it is; BuildResult takes the new content over
// later. Boxes with entries are refilled from Items first, so a changed list takes effect with the
// next write.
void frmTLAssistent::SetText(long index, const QString& inhalt) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[frmTLAssistent] Public Property Let Text(ByVal Index As Long, ByVal Inhalt As String) '$ PROBHIDE "
                       "DEAD_PROC"),
        {{QStringLiteral("Index"), index}, {QStringLiteral("Inhalt"), inhalt}});
    clsAssiElement* e = Data(index);
    if (!e) return;
    Procedure(kModule, QStringLiteral("Text [LET]")).Run({
        {50000, [&] {
             switch (e->Typ) {
             case atEdit:
                 if (auto* t = qobject_cast<TLText*>(Ctrl(QStringLiteral("TLText"), index)))
                     t->SetText(ValueContract::EntryGoingIn(inhalt, e->EditTyp));
                 break;
             case atLabel:
                 if (QLabel* l = Label(e->FirstCtrl)) l->setText(inhalt);
                 break;
             case atCheckBox:
                 if (auto* c = qobject_cast<QCheckBox*>(Ctrl(QStringLiteral("chkBox"), index))) {
                     const long n = ElementText::WholeNumber(inhalt);
                     // ToCheckState would turn any other number into unchecked, so numbers outside
                     // 0 to 2 are refused with an error before it is called.
                     if (n < 0 || n > 2) throw TLError(380, QStringLiteral("Unzulässiger Eigenschaftswert"));
                     c->setCheckState(ToCheckState(n));
                 }
                 break;
             case atButton:
                 if (auto* b = qobject_cast<QPushButton*>(Ctrl(QStringLiteral("cmdButton"), index))) b->setText(inhalt);
                 break;
             case atOptionGroup:
                 // A number outside the group is ignored by Choose, so writing 0 does not remove
                 // an existing choice.
                 Choose(*this, *e, ElementText::WholeNumber(inhalt));
                 break;
             case atComboList:
             case atListBox: {
                 QWidget* c = Ctrl(e->Typ == atComboList ? QStringLiteral("cmbBox") : QStringLiteral("lstBox"), index);
                 if (!c) break;
                 FillBox(c, e->Items);
                 const long n = ValueContract::ChosenEntry(inhalt, ListEntries::Count(c));
                 // As in SetResult, 0 clears the selection and a negative number leaves the box
                 // without a new choice.
                 if (n >= 0) ListEntries::SetCurrent(c, int(n) - 1);
                 break;
             }
             case atPrinter:
                 // An empty text keeps the selected printer and does not call the click handler.
                 if (!inhalt.isEmpty())
                     if (QWidget* l = Ctrl(QStringLiteral("lstBox"), index)) {
                         ListEntries::Select(l, inhalt);
                         lstBox_Click(int(index));
                     }
                 break;
             case atGrid:
                 m_grid->Suchen(inhalt);
                 break;
             case atMemo:
             case atInfo:
                 if (auto* box = qobject_cast<QTextEdit*>(Ctrl(QStringLiteral("txtField"), index)))
                     RichTextBox(box->document()).SetTextRTF(inhalt);
                 break;
             case atCalendar:
                 if (auto* k = qobject_cast<tlCalendar*>(Ctrl(QStringLiteral("Kalender"), index))) k->SetValue(inhalt);
                 break;
             case atComboEdit:
                 if (auto* c = qobject_cast<QComboBox*>(Ctrl(QStringLiteral("cmbEdit"), index))) {
                     FillBox(c, e->Items);
                     const ValueContract::ComboEditIn in = ValueContract::ComboEditWrite(inhalt, c->count());
                     // Zero counts as an entry here and clears the choice through index -1; a
                     // negative number means free text. In SetResult, 0 already leads to the text.
                     if (in.entry >= 0) {
                         c->setCurrentIndex(int(in.entry) - 1);
                     } else {
                         c->setEditText(in.text);
                     }
                 }
                 break;
             case atCheckList:
                 if (auto* l = qobject_cast<QListWidget*>(Ctrl(QStringLiteral("lstChecked"), index))) {
                     // Refilling loses the current row, so it is remembered, counted from 1, with
                     // 0 for none.
                     const int p = l->currentRow() + 1;
                     FillBox(l, e->Items);
                     SetTicks(l, ValueContract::CheckListTicks(inhalt, l->count(), false));
                     // NoUpdate moves the current row without changing the selection. If row 3 was
                     // current, p is 4, and a list refilled with just 3 entries does not get a row
                     // back.
                     if (p <= l->count()) l->setCurrentRow(p - 1, QItemSelectionModel::NoUpdate);
                 }
                 break;
             case atRTF:
                 if (m_txtRTF) m_txtRTF->SetTextRTF(inhalt);
                 break;
             case atPicture:
                 if (clsBild* b = Bild(int(e->CtrlIndex))) b->SetFileName(inhalt);
                 break;
             default:
                 break;
             }
         }},
        {50010, [&] { RunPulse::MitEingabe(); }},
    });
}

// Numeric view of the live control: positions count from 1 and 0 means nothing chosen. An unknown
// index and types without a case also give 0.
long frmTLAssistent::Wert(long index) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[frmTLAssistent] Public Property Get Wert(ByVal Index As Long) As Long  '$ PROBHIDE DEAD_PROC"),
        {{QStringLiteral("Index"), index}});
    long r = 0;
    clsAssiElement* e = Data(index);
    if (!e) return 0;
    Procedure(kModule, QStringLiteral("Wert [GET]")).Run({{50000, [&] {
        switch (e->Typ) {
        case atCheckBox:
            if (auto* c = qobject_cast<QCheckBox*>(Ctrl(QStringLiteral("chkBox"), index))) r = FromCheckState(c->checkState()).toLong();
            break;
        case atOptionGroup:
            r = ChosenOf(*this, *e);
            break;
        case atComboList:
        case atListBox:
        case atPrinter:
            r = ListEntries::Current(Ctrl(e->Typ == atComboList ? QStringLiteral("cmbBox") : QStringLiteral("lstBox"), index)) + 1;
            break;
        case atComboEdit:
            // Reports the current entry without the comparison with the typed text that
            // BuildResult makes.
            r = ListEntries::Current(Ctrl(QStringLiteral("cmbEdit"), index)) + 1;
            break;
        case atCheckList:
            // This is the position of the current row, not the number of ticks, which BuildResult
            // stores in Result2.
            if (auto* l = qobject_cast<QListWidget*>(Ctrl(QStringLiteral("lstChecked"), index))) r = l->currentRow() + 1;
            break;
        case atGrid:
            if (clsTLDBPtr db = m_grid->DatenBank()) r = db->SatzNr();
            break;
        case atCalendar:
            if (auto* k = qobject_cast<tlCalendar*>(Ctrl(QStringLiteral("Kalender"), index))) r = k->Wert();
            break;
        default:
            break;
        }
    }}});
    return r;
}

// Finds the label whose Tag carries the element index behind the list separator. The search starts
// at 1 and leaves label 0 out; without a match the result is null.
QWidget* frmTLAssistent::LabelOfElement(long index) const {
    const QString suffix = Env().ListSep() + QString::number(index);
    for (int n = 1; n < LabelCount(); ++n) {
        QLabel* l = Label(n);
        if (!l) continue;
        const QString tag = l->property("Tag").toString();
        const qsizetype sep = tag.indexOf(Env().ListSep());
        // The prefix test alone would accept 12 for index 1, so the number is compared too. With a
        // semicolon as separator, the tag 3;12 matches index 12 but not index 1. Three characters
        // are read, so an index above 999 is not found.
        if (sep >= 0 && tag.mid(sep + 1, 3).toLong() == index && tag.mid(sep).startsWith(suffix)) return l;
    }
    return nullptr;
}

// Stores the flag, switches the control of the element and then its accessories: icon, function
// button and label. An unknown index changes nothing.
void frmTLAssistent::SetFieldEnabled(long index, bool state) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[frmTLAssistent] Public Property Let FieldEnabled(ByVal Index As Long, ByVal State As Boolean)"),
        {{QStringLiteral("Index"), index}, {QStringLiteral("State"), state}});
    clsAssiElement* e = Data(index);
    if (!e) return;
    Procedure(kModule, QStringLiteral("FieldEnabled [LET]")).Run({{50000, [&] { e->Enabled = state; }}});
    // Decides about the accessories separately from the control, since they can be off while the
    // field is on.
    bool used = state;
    const auto enable = [](QWidget* w, bool on) {
        if (w) w->setEnabled(on);
    };
    // Finds the label that belongs to a check box or option: the number behind the separator in
    // the control's Tag is a label number, so a tag ending in separator and 7 leads to Label(7).
    // Without a separator there is no such label.
    const auto tagLabel = [this](QWidget* w) -> QWidget* {
        if (!w) return nullptr;
        const QString tag = w->property("Tag").toString();
        const qsizetype sep = tag.indexOf(Env().ListSep());
        return sep >= 0 ? Label(tag.mid(sep + 1).toLong()) : nullptr;
    };
    switch (e->Typ) {
    case atEdit:
        enable(Ctrl(QStringLiteral("TLText"), index), state);
        // The spin control is hidden as well as disabled, so a disabled field stands without it.
        if (QWidget* spin = Ctrl(QStringLiteral("UpDown"), index)) {
            spin->setEnabled(state);
            spin->setVisible(state);
        }
        // For this edit type without decimals, a locked field loses its accessories although the
        // field itself is enabled: state true and Locked true give used = false.
        if (e->EditTyp == 7 && e->Nachkommastellen == 0) used = state && !e->Locked;
        break;
    case atLabel:
        if (QLabel* l = Label(e->FirstCtrl)) {
            l->setEnabled(state);
            // The text colour is set in the palette by hand for both states, so enabling must set
            // it again and not just switch the widget.
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, QApplication::palette().color(state ? QPalette::ButtonText : QPalette::PlaceholderText));
            l->setPalette(p);
        }
        break;
    case atCheckBox:
        enable(Ctrl(QStringLiteral("chkBox"), index), state);
        enable(tagLabel(Ctrl(QStringLiteral("chkBox"), index)), state);
        break;
    case atButton:
        enable(Ctrl(QStringLiteral("cmdButton"), index), state);
        break;
    case atOptionGroup:
        // The test k >= 1 ends the loop at once for a group without controls, whose FirstCtrl is
        // 0.
        for (long k = e->FirstCtrl; k >= 1 && k <= e->LastCtrl; ++k) {
            enable(Option(*this, k), state);
            enable(tagLabel(Option(*this, k)), state);
        }
        enable(Ctrl(QStringLiteral("frFrame"), index), state);
        break;
    case atComboList:
        enable(Ctrl(QStringLiteral("cmbBox"), index), state);
        break;
    case atComboEdit:
        enable(Ctrl(QStringLiteral("cmbEdit"), index), state);
        break;
    case atListBox:
        enable(Ctrl(QStringLiteral("lstBox"), index), state);
        break;
    case atPrinter:
        if (QWidget* l = Ctrl(QStringLiteral("lstBox"), index)) {
            l->setEnabled(state);
            // The second list is reached through the Tag of the first, as in SetResult, and must
            // follow its state.
            enable(Ctrl(QStringLiteral("lstBox"), l->property("Tag").toString().toLong()), state);
        }
        break;
    case atGrid:
        m_grid->setEnabled(state);
        break;
    case atMemo:
        enable(Ctrl(QStringLiteral("txtField"), index), state);
        break;
    case atCalendar:
        enable(Ctrl(QStringLiteral("Kalender"), index), state);
        break;
    case atCheckList:
        enable(Ctrl(QStringLiteral("lstChecked"), index), state);
        break;
    case atRTF:
        if (m_txtRTF) m_txtRTF->setEnabled(state);
        break;
    case atPicture:
        if (clsBild* b = Bild(int(e->CtrlIndex))) b->SetEnabled(state);
        break;
    default:
        break;
    }
    // This part runs for every element type, including those without a case above. The icon is
    // hidden and not greyed.
    if (QWidget* icon = Ctrl(QStringLiteral("imgIcon"), index)) icon->setVisible(used);
    if (QWidget* f = Ctrl(QStringLiteral("cmdFunktion"), index)) {
        f->setEnabled(used);
        f->setVisible(used);
    }
    // The label found through its Tag follows used, so it is greyed for a locked field too.
    // Elements without such a label pass null, which enable ignores.
    enable(LabelOfElement(index), used);
}

// Elements count from 1, so a button registered under index 0 is not handed out. An element
// without a function button gives null as well.
QPushButton* frmTLAssistent::FunctionButton(long index) const {
    if (index < 1) return nullptr;
    return qobject_cast<QPushButton*>(Ctrl(QStringLiteral("cmdFunktion"), index));
}
