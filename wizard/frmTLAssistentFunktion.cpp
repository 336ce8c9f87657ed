// The function buttons beside entry fields, drop-down lists and editable combos: the date
// field's pop-up calendar, the folder and file dialogs whose choice goes into the field, the
// look-up through a connect string that fills several elements, and ControlClick for a button
// without a dialog kind. Also the pop-up calendar's leave notification.
#include "wizard/frmTLAssistent.h"

#include "core/DataFromDB.h"
#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/controls/tlCalendar.h"
#include "platform/widgets/controls/tlRTF.h"
#include "platform/widgets/rtf/RichTextBox.h"
#include "wizard/CalendarPlacement.h"
#include "wizard/ElementText.h"
#include "wizard/ListEntries.h"
#include "wizard/TwipGeometry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

namespace {
// The step runs of OpenCalendar and LookUp carry this name too, so their steps are run as part of
// the button's click.
const QString kProc = QStringLiteral("cmdFunktion_Click");

// A check box value of the look-up: "J", "j" or a leading digit 1 to 9 check it.
bool ChecksBox(const QString& value) {
    // An empty value unchecks the box and must be caught first, because at(0) needs a character.
    // The first character decides alone: "Ja" and "10" check, "0" and "N" do not.
    if (value.isEmpty()) return false;
    const QChar c = value.at(0);
    return c == QLatin1Char('J') || c == QLatin1Char('j') || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}
}  // namespace

// Works through the kinds of button in a fixed order: calendar, look-up, dialog, plain click. A
// branch that has finished its work calls Procedure::Leave, so the later steps do not run. The
// locals declared before the run carry the results from one step to the next.
void frmTLAssistent::cmdFunktion_Click(int index) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmTLAssistent] Private Sub cmdFunktion_Click(Index As Integer)"),
                                  {{QStringLiteral("Index"), std::int16_t(index)}});
    clsAssiElement* e = Data(index);
    if (!e) return;
    QString text;
    ElementText::FunctionSpec spec;
    ElementText::FunctionParts parts;
    QString title;
    Procedure(kModule, kProc).Run({
        {50000, [&] {
             // The focus goes to the field that belongs to the button, by element type. For other
             // types it stays where it is.
             if (e->Typ == atEdit) Common().SafeSetFocus(Ctrl(QStringLiteral("TLText"), index));
             else if (e->Typ == atComboList) Common().SafeSetFocus(Ctrl(QStringLiteral("cmbBox"), index));
             else if (e->Typ == atComboEdit) Common().SafeSetFocus(Ctrl(QStringLiteral("cmbEdit"), index));
         }},
        {50010, [&] {
             // This kind of field is served by the calendar alone. Leaving here keeps the Extras
             // section from being read, so no dialog follows.
             if (e->Typ == atEdit && e->EditTyp == 7) {
                 OpenCalendar(index);
                 Procedure::Leave();
             }
         }},
        {50020, [&] {
             const std::optional<QString> section = ElementText::Section(e->Extras, QLatin1Char('1'));
             // Without a section "1" in Extras there is nothing to look up or choose, so the click
             // ends with the focus move.
             if (!section) Procedure::Leave();
             // The section is read as the button was made from it: what follows "^" is its
             // tooltip, neither connect string nor dialog parts.
             spec = ElementText::ReadFunctionSpec(*section);
         }},
        {50030, [&] {
             // The present entry serves two purposes later: it is the search text of the look-up
             // and the starting point of the dialogs. For other element types it stays empty.
             if (e->Typ == atEdit) {
                 if (auto* t = qobject_cast<TLText*>(Ctrl(QStringLiteral("TLText"), index))) text = t->Text();
             } else if (e->Typ == atComboList || e->Typ == atComboEdit) {
                 const QString name = e->Typ == atComboList ? QStringLiteral("cmbBox") : QStringLiteral("cmbEdit");
                 if (auto* c = qobject_cast<QComboBox*>(Ctrl(name, index))) text = c->currentText();
             }
         }},
        {50040, [&] {
             // LookUp writes its values into the elements itself. Without leaving here, the write
             // step at the end would put the old text back over the value just found.
             if (spec.connect) {
                 LookUp(index, spec.spec, text);
                 Procedure::Leave();
             }
         }},
        {50050, [&] { parts = ElementText::ReadFunctionParts(spec.spec); }},
        {50060, [&] { title = Common().StripAccel(e->Caption).trimmed(); }},
        {50070, [&] {
             // The tag on the button chooses the dialog. A missing button gives an empty tag,
             // which falls through to the last branch and raises ControlClick.
             const QString tag = FunctionButton(index) ? FunctionButton(index)->property("Tag").toString() : QString();
             if (tag == QLatin1String("DIR") || tag == QLatin1String("PATH")) {
                 // The folder check of the runtime's folder choice is not offered: no owner
                 // implements it.
                 text = Common().BrowseFolderEx(this, title + QLatin1Char('\r') + e->Hilfe, QString(), text);
             } else if (tag == QLatin1String("OPEN") || tag == QLatin1String("LOAD") || tag == QLatin1String("FILE")) {
                 QStringList files;
                 // A path that ends in the separator is a folder and goes in as the start folder.
                 // Any other path goes in as the third argument, and the start folder then comes
                 // from the field's text. With "/" as separator, "daten/" is a start folder and
                 // "daten/liste.txt" is not.
                 const bool startFolder = parts.path.endsWith(Common().PathSeparator());
                 const long count = startFolder
                                        ? FileDialog().OpenDialog(files, title, QString(), parts.filter, QString(), parts.path, 0, this)
                                        : FileDialog().OpenDialog(files, title, parts.path, parts.filter, QString(),
                                                                  Common().FolderPart(text), 0, this);
                 // A cancelled dialog leaves the element as it is.
                 text = count >= 1 ? files.value(0) : QString();
             } else if (tag == QLatin1String("SAVE")) {
                 // Saving makes no difference between a folder and a file in parts.path: the start
                 // folder comes from the field's text in both cases.
                 text = FileDialog().SaveDialog(title, parts.path, parts.filter, QString(), Common().FolderPart(text), 0, this);
             } else {
                 // A handler of ControlClick may fill the field itself. Clearing the text makes
                 // the last step skip its write, which would otherwise restore the entry read
                 // before the signal.
                 Q_EMIT ControlClick(m_pageNr, index);
                 text.clear();
             }
         }},
        {50080, [&] {
             // Empty text stands for "nothing chosen", so a field cannot be emptied through a
             // dialog.
             if (!text.isEmpty()) WriteFunctionText(index, text);
         }},
    });
}

// Writes a dialog's choice back by element type, matching the three types whose text
// cmdFunktion_Click reads. For any other type nothing happens.
void frmTLAssistent::WriteFunctionText(long index, const QString& text) {
    const clsAssiElement* e = Data(index);
    if (!e) return;
    if (e->Typ == atEdit) {
        if (auto* t = qobject_cast<TLText*>(Ctrl(QStringLiteral("TLText"), index))) t->SetText(text);
    } else if (e->Typ == atComboList) {
        // A plain drop-down list takes the text by selecting an entry, whereas the editable combo
        // below accepts it as free text.
        ListEntries::Select(Ctrl(QStringLiteral("cmbBox"), index), text);
    } else if (e->Typ == atComboEdit) {
        if (auto* c = qobject_cast<QComboBox*>(Ctrl(QStringLiteral("cmbEdit"), index))) c->setEditText(text);
    }
}

// Index 0 of "frFrame" and "Kalender" is the one pop-up shared by the date fields, so it is moved,
// filled and shown anew for the field clicked. If the field, frame, calendar or element is
// missing, it returns before any state has changed.
void frmTLAssistent::OpenCalendar(long index) {
    auto* t = qobject_cast<TLText*>(Ctrl(QStringLiteral("TLText"), index));
    QWidget* frame = Ctrl(QStringLiteral("frFrame"), 0);
    auto* cal = qobject_cast<tlCalendar*>(Ctrl(QStringLiteral("Kalender"), 0));
    const clsAssiElement* e = Data(index);
    if (!t || !frame || !cal || !e) return;
    CalendarPlacement::Field field;
    Procedure(kModule, kProc).Run({
        {50000, [&] {
             // The flag stays off while the pop-up is being placed and shown, and goes on in the
             // last step. The field number is kept so that CloseCalendar can give the focus back.
             m_calendarArmed = false;
             m_calendarField = index;
         }},
        {50010, [&] { field = {t->Left() + t->TitleWidth(), t->Top(), t->InhaltWidth(), t->Height()}; }},
        {50020, [&] {
             // Field and frame must share m_picControls as parent for their coordinates to agree.
             // setParent hides a widget, which is why show() comes in a later step. The field is
             // raised last, so it stays above the frame where the two overlap.
             if (frame->parentWidget() != m_picControls) frame->setParent(m_picControls);
             frame->raise();
             t->raise();
         }},
        {50030, [&] {
             // All measures are in twips. The field's left edge is that of its entry part: a field
             // at 600 with a title 1200 wide starts at 1800.
             const CalendarPlacement::Place p = CalendarPlacement::Calculate(
                 field, Tw::Width(frame), Tw::Height(frame), Tw::Width(m_picControls), Tw::Height(m_picControls));
             Tw::Move(frame, p.left, p.top);
         }},
        {50040, [&] {
             frame->show();
             cal->SetValue(t->Text());
         }},
        {50050, [&] {
             // The display is off while the data is exchanged. It comes back on only if this
             // element has calendar data, so the data of a field opened earlier does not show
             // through.
             cal->SetShowCalendarData(false);
             cal->SetCalendarData(e->ItemsCalendar);
             cal->SetShowCalendarData(e->ItemsCalendar != nullptr);
         }},
        {50060, [&] {
             // Arming comes last, after the focus has reached the calendar and
             // RunPulse::MitEingabe has returned.
             Common().SafeSetFocus(cal);
             RunPulse::MitEingabe();
             m_calendarArmed = true;
         }},
    });
}

// Gets one value per element from the database and writes those that were delivered. The marker
// lets an empty string count as a real value, which clears a text field, while an untouched place
// leaves its element alone.
void frmTLAssistent::LookUp(long index, const QString& connect, const QString& searchText) {
    // One single NUL per element: no value for it.
    const QString none(QChar(0));
    // The array runs parallel to the element numbers, with place 0 as a filler. Three elements
    // give four places, and place 2 belongs to element 2.
    FelderArray felder;
    for (long i = 0; i <= m_elementCount; ++i) felder.Items << none;
    long versatz = 0;
    bool found = false;
    // found starts as false, so a step that breaks off before the assignment ends the look-up with
    // no element changed.
    Procedure(kModule, kProc).Run({{50000, [&] { found = DataFromDB::GetDataFromDB(connect, index, searchText, felder, versatz); }}});
    if (!found) return;
    for (long i = 1; i <= m_elementCount; ++i) {
        if (!felder.Has(i) || felder.At(i) == none) continue;
        const QString value = felder.At(i);
        // One run per element: if it reports false, the remaining elements are skipped, while
        // those already written keep their new values.
        if (!Procedure(kModule, kProc).Run({{50010, [&] { WriteLookUpValue(i, value); }}})) break;
    }
}

// Turns the text value into the state of the control by element type. The page's controls must
// exist; a missing one is passed over.
void frmTLAssistent::WriteLookUpValue(long i, const QString& value) {
    const clsAssiElement* e = Data(i);
    if (!e) return;
    switch (e->Typ) {
    case atEdit:
        if (auto* t = qobject_cast<TLText*>(Ctrl(QStringLiteral("TLText"), i))) t->SetText(value);
        break;
    case atMemo:
        if (auto* box = qobject_cast<QTextEdit*>(Ctrl(QStringLiteral("txtField"), i))) RichTextBox(box->document()).SetText(value);
        break;
    case atRTF:
        // The page has a single RTF control, so the element number plays no part here.
        if (m_txtRTF) m_txtRTF->SetText(value);
        break;
    case atOptionGroup: {
        // The value is the 1-based number of the button within its group. With FirstCtrl 4 and
        // LastCtrl 6, the value 2 checks button 5, while 0 or 4 lies outside the group and changes
        // nothing.
        const long n = ElementText::WholeNumber(value);
        if (e->FirstCtrl > 0 && n >= 1 && n <= e->LastCtrl - e->FirstCtrl + 1)
            if (auto* o = qobject_cast<QRadioButton*>(Ctrl(QStringLiteral("optButton"), e->FirstCtrl + n - 1))) o->setChecked(true);
        break;
    }
    case atCheckBox:
        // Unlike the lists below, the box is set for an empty value too, which unchecks it.
        if (auto* c = qobject_cast<QCheckBox*>(Ctrl(QStringLiteral("chkBox"), i)))
            c->setCheckState(ChecksBox(value) ? Qt::Checked : Qt::Unchecked);
        break;
    case atListBox:
    case atCheckList:
    case atComboList:
        // An empty value keeps the present selection.
        if (!value.isEmpty()) {
            const QString name = e->Typ == atListBox    ? QStringLiteral("lstBox")
                                 : e->Typ == atCheckList ? QStringLiteral("lstChecked")
                                                         : QStringLiteral("cmbBox");
            ListEntries::Select(Ctrl(name, i), value);
        }
        break;
    case atComboEdit:
        // An existing entry is preferred. If Select returns a negative number, the value goes in
        // as free text.
        if (!value.isEmpty())
            if (auto* c = qobject_cast<QComboBox*>(Ctrl(QStringLiteral("cmbEdit"), i)))
                if (ListEntries::Select(c, value) < 0) c->setEditText(value);
        break;
    default:
        break;
    }
}

// Counterpart of OpenCalendar, also reached through the cancel button while the pop-up is visible.
// It detaches the element's calendar data, so the calendar does not hold on to it after the page
// changes.
void frmTLAssistent::CloseCalendar() {
    QWidget* frame0 = Ctrl(QStringLiteral("frFrame"), 0);
    if (auto* cal = qobject_cast<tlCalendar*>(Ctrl(QStringLiteral("Kalender"), 0))) cal->SetCalendarData(nullptr);
    if (frame0) frame0->hide();
    // Field number 0 means that no calendar was opened, and the focus then stays put. The number
    // is reset after this line because it is still needed here.
    if (m_calendarField > 0) Common().SafeSetFocus(Ctrl(QStringLiteral("TLText"), m_calendarField));
    m_calendarField = 0;
    m_calendarArmed = false;
}
