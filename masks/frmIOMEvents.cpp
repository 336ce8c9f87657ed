// The fields' events: focus, status text, changes with the ring of linked fields, validation,
// the page switch, the record option buttons, the markers and the info line.
#include "masks/frmIOM.h"

#include "core/DataFromDB.h"
#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "platform/base/NumberText.h"
#include "platform/base/QtEdge.h"
#include "platform/base/VirtualKeys.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/base/ScopeGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>

// Receives the events of the controls that Create built and passes them on as signals of the mask.
// Entry fields report through their own signals, while keys, focus and mouse of the watched
// controls arrive in eventFilter and are sorted from there. A change in an entry goes to the
// validator, then to the owner and last around the ring of linked fields, with m_syncBusy keeping
// a walk from starting another. Page switches end in tabIO_Click, which keeps m_currentPage, and
// m_pageFocusField remembers the last entry used on each page so that the focus can return to it.
void frmIOM::IO_GotFocus(long i) {
    try {
        if (m_focusHighlight) m_focusHighlight->FocusOn(IO(i));
        if (m_statusText.isEmpty() && !IO(i)->HelpText().isEmpty()) m_statusPanel->setText(IO(i)->HelpText());
        if (m_currentPage >= 1 && m_currentPage < long(m_pageFocusField.size())) m_pageFocusField[size_t(m_currentPage)] = i;
        Q_EMIT GotFocus(i);
    } catch (...) {
    }
}

// A check box does not become the focus field of its page, as an entry does. Its help text appears
// only while no status text is set. Exceptions end here and do not reach the event filter.
void frmIOM::Check_GotFocus(long i) {
    try {
        if (m_focusHighlight) m_focusHighlight->FocusOn(Check(i));
        const QString hilfe = Check(i)->property("hilfe").toString();
        if (m_statusText.isEmpty() && !hilfe.isEmpty()) m_statusPanel->setText(hilfe);
        Q_EMIT GotFocus(i);
    } catch (...) {
    }
}

void frmIOM::IO_LostFocus(long i) {
    Q_EMIT LostFocus(i);
    // Puts the set status text back in place of the field's help; if none is set, the panel
    // becomes empty.
    m_statusPanel->setText(m_statusText);
}

// The lowest three bits of Flags choose the notation: all clear gives "1" and "0", otherwise "J"
// and "N". A ticked box with Flags 4 yields "J", one with Flags 8 yields "1". A missing box counts
// as not ticked.
QString frmIOM::CheckText(long i) const {
    const bool on = Check(i) && Check(i)->isChecked();
    const bool digits = (m_feld[size_t(i)]->Flags & 7) == 0;
    return on ? (digits ? QStringLiteral("1") : QStringLiteral("J")) : (digits ? QStringLiteral("0") : QStringLiteral("N"));
}

void frmIOM::IO_Change(long i) {
    // Entry 0 of the layout is no field, so the highest valid index is the size less 1.
    if (!m_created || i > long(m_layout.fields.size()) - 1) return;
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmIOM] Private Sub IO_Change(Index As Integer)"),
                                  {{QStringLiteral("Index"), qlonglong(i)}});
    const QPointer<frmIOM> self(this);
    Procedure(QStringLiteral("frmIOM"), QStringLiteral("IO_Change")).Run({
        {50000, [&] {
             if (m_validator) m_validator->Pruefen(IO(i));
         }},
        {50010, [&] { Q_EMIT Change(i); }},
        {50020, [&] {
             // The owner's handler for Change may have destroyed the mask, so self is tested
             // before any member is touched.
             if (self && m_layout.fields[size_t(i)].linkNext > 0) SyncLinkedFields(i, IO(i)->Value());
         }},
    });
}

// Runs on stateChanged, so also when the program or a linked field sets the tick. Each box altered
// by a ring walk thus reports its own Change, while its attempt at another walk ends at
// m_syncBusy.
void frmIOM::Check_Click(long i) {
    if (!m_created) return;
    Q_EMIT Change(i);
    if (m_layout.fields[size_t(i)].linkNext > 0) SyncLinkedFields(i, CheckText(i));
}

// Follows linkNext from field to field until it comes back to the start or meets 0. In a ring 3,
// 7, 9 a change in 3 writes to 7 and 9 and stops at 3. The writes trigger the change handlers of
// those fields, which call this again; the busy flag turns them away.
void frmIOM::SyncLinkedFields(long start, const QString& text) {
    long n = m_layout.fields[size_t(start)].linkNext;
    if (n < 1 || m_syncBusy) return;
    m_syncBusy = true;
    // A walk that fails half way does not keep the ring from the next one.
    const ScopeGuard busy([this] { m_syncBusy = false; });
    while (n > 0 && n != start) {
        if (QCheckBox* cb = Check(n)) {
            // The same rule as the record's text: empty, "N" or "0" in any case unticks.
            const QString u = text.toUpper();
            cb->setChecked(!(u == QLatin1String("N") || u.isEmpty() || u == QLatin1String("0")));
        } else if (TLText* t = IO(n)) {
            // A typed text is typed in the linked field too; a value the program put in stays
            // the program's, so that neither field's save changes it.
            TLText* source = IO(start);
            if (source && source->Edited()) {
                if (t->Text() != source->Text()) t->SetInput(source->Text());
            } else if (t->Value() != text || t->Edited()) {
                t->SetText(text);
            }
        }
        n = m_layout.fields[size_t(n)].linkNext;
    }
}

// Setting keyCode to 0 marks the key as used. Up and Down without modifiers move the focus
// backwards and forwards, and Down with shift state 4 presses the function button if the field has
// one. Page Up and Page Down are swallowed.
void frmIOM::IO_KeyDown(long i, int& keyCode, int& shift) {
    using namespace VirtualKeys;
    if (keyCode == VK_UP && shift == 0) {
        keyCode = 0;
        focusNextPrevChild(false);
    } else if (keyCode == VK_DOWN && shift == 0) {
        keyCode = 0;
        SendTab();
    } else if (keyCode == VK_DOWN && shift == 4) {
        keyCode = 0;
        Common().SafeSetFocus(cmdFunktion(i));
        if (cmdFunktion(i)) cmdFunktion_Click(i);
    } else if (keyCode == VK_PRIOR || keyCode == VK_NEXT) {
        keyCode = 0;
    }
}

// The completion runs before Validate is emitted, so the owner judges the field afterwards. The
// accelerator mark is stripped from the caption because a mark between the letters would hide the
// word.
void frmIOM::IO_Validate(long i, bool& cancel) {
    // A five-digit postal code left in a postal-code field is completed with its town.
    if (TLText* t = IO(i); t && Common().StripAccel(t->Caption()).toUpper().contains(QLatin1String("PLZ"))) {
        // Exactly five characters with a value above 0 are required: "80331" is looked up, "8033"
        // and "00000" are not.
        const QString text = t->Text();
        if (text.size() == 5 && NumberText::Val(text) > 0) PLZOrt(i, 5);
    }
    Q_EMIT Validate(i, cancel);
}

// Pages count from 1, tabs from 0. Setting the tab that is already current emits no signal, so in
// that case the switch is run directly; Create needs this for page 1. Numbers out of range are
// ignored.
void frmIOM::SelectPage(long page) {
    if (page < 1 || page > m_seiten) return;
    if (m_tabIO->currentIndex() != int(page - 1)) {
        m_tabIO->setCurrentIndex(int(page - 1));  // runs the page switch
        return;
    }
    tabIO_Click();
}

void frmIOM::tabIO_Click() {
    const long p = m_tabIO->currentIndex() + 1;
    if (p < 1 || p > m_seiten) return;
    // The page is already current, for instance after a refused switch, so it only has to be
    // visible; focus and highlight stay as they are.
    if (p == m_currentPage) {
        picSeite(p)->show();
        return;
    }
    // Turning the page leaves the entry field that has the focus on it: a field that refuses
    // to be left keeps its page, with the selected tab.
    if (QWidget* old = picSeite(m_currentPage))
        for (long i = 1; i <= m_felder; ++i)
            if (TLText* t = IO(i); t && t->Entry()->hasFocus() && old->isAncestorOf(t) && !t->LeaveCheck()) {
                // The flag is raised while the code itself puts the tab back, as in Create while
                // the tabs are added. m_currentPage has not changed yet and still names the page
                // to return to.
                m_tabBuilding = true;
                m_tabIO->setCurrentIndex(int(m_currentPage - 1));
                m_tabBuilding = false;
                return;
            }
    if (!m_focusHighlight) m_focusHighlight = std::make_unique<clsFocusHighlight>();
    m_focusHighlight->FocusReset();
    if (QWidget* old = picSeite(m_currentPage)) old->hide();
    picSeite(p)->show();
    m_currentPage = p;
    long result = 0;
    const auto& page = m_layout.pages[size_t(p)];
    m_focusHighlight->FocusInit(this, m_picContainer, picSeite(p), page.width, page.height, 0, 3, 0, result);
    const long ff = PageFocusField(p);
    // While the mask is not visible, as during Create, the focus is left alone.
    if (ff > 0 && isVisible())
        if (TLText* t = IO(ff)) t->SetFocus();
}

// Lets the owner react to the chosen record first and then puts the focus back into the mask. The
// owner may close the window in RecordClick, hence the test of self in the second step. A page
// with a focus field gets it back there; otherwise the rich-text box left last is used.
void frmIOM::optButton_Click(long k) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmIOM] Private Sub optButton_Click(Index As Integer)"),
                                  {{QStringLiteral("Index"), qlonglong(k)}});
    const QPointer<frmIOM> self(this);
    Procedure(QStringLiteral("frmIOM"), QStringLiteral("optButton_Click")).Run({
        {50000, [&] { Q_EMIT RecordClick(k); }},
        {50010, [&] {
             if (!self || m_currentPage <= 0) Procedure::Leave();
             const long ff = PageFocusField(m_currentPage);
             if (ff > 0 && isVisible()) {
                 if (TLText* t = IO(ff)) t->SetFocus();
                 return;
             }
             if (m_layout.rtfField > 0 && m_lastRTFBox) Common().SafeSetFocus(m_lastRTFBox);
         }},
    });
}

// The reverse of MemoOderKette: from the running number within the memo fields (typ 0) or chain
// fields (typ 1) to the field number. With memo fields 4 and 9, number 2 gives 9. Another typ or a
// number out of range gives 0.
long frmIOM::FeldNr(long memoKetteNr, long typ) const {
    const std::vector<long>& list = typ == 0 ? m_layout.memoFields : m_layout.chainFields;
    if (typ != 0 && typ != 1) return 0;
    if (memoKetteNr < 1 || memoKetteNr > long(list.size())) return 0;
    return list[size_t(memoKetteNr - 1)];
}

// Reports a memo or chain field by its running number from 1 and its kind, 0 or 1. With memo
// fields 4 and 9, index 9 emits 2 and 0. False tells the caller that the field is neither.
bool frmIOM::MemoOderKette(long index) {
    for (size_t k = 0; k < m_layout.memoFields.size(); ++k)
        if (m_layout.memoFields[k] == index) {
            Q_EMIT MemoKetteClick(long(k) + 1, 0);
            return true;
        }
    for (size_t k = 0; k < m_layout.chainFields.size(); ++k)
        if (m_layout.chainFields[k] == index) {
            Q_EMIT MemoKetteClick(long(k) + 1, 1);
            return true;
        }
    return false;
}

// Shows whether content exists. A field with its marker on the button turns the button's font
// bold; otherwise the entry itself shows the word in capitals for existing content and in small
// letters for none, such as "MEMO" and "memo".
void frmIOM::SetMemoKetteVorhanden(long feld, long typ, bool vorhanden) {
    if (feld < 1 || feld > m_felder) return;
    if (m_layout.fields[size_t(feld)].markerOnButton) {
        if (QPushButton* b = cmdFunktion(feld)) {
            QFont f = b->font();
            f.setBold(vorhanden);
            b->setFont(f);
        }
        return;
    }
    QString word;
    if (typ == 0) word = QStringLiteral("Memo");
    else if (typ == 1) word = QStringLiteral("Kette");
    else if (typ == 2) word = QStringLiteral("Props");
    if (TLText* t = IO(feld)) t->SetText(vorhanden ? word.toUpper() : word.toLower());
}

// Asks the owner for each info field and shows the answer, which must be filled in during the
// emit. The variables start empty for every field, so an unanswered request clears the line and
// the picture instead of keeping those of the previous record.
void frmIOM::ShowInfos() {
    for (long i : m_layout.infoFields) {
        if (i <= 0) continue;
        QString info, tipp;
        QPixmap bild;
        Q_EMIT GetInfo(i, info, tipp, bild);
        if (QLabel* l = lblTitel(i)) {
            l->setText(info);
            l->setToolTip(clsToolTips::PlainTip(tipp));
        }
        if (QLabel* b = imgBild(i)) b->setPixmap(bild);
    }
}

bool frmIOM::eventFilter(QObject* watched, QEvent* e) {
    return QtEdge::Call("frmIOM", "eventFilter", false, [&]() -> bool {
        switch (e->type()) {
        case QEvent::KeyPress: {
            if (!m_loaded) break;
            // Once per key: where it arrives, not again on its way up to the parents.
            QWidget* focus = QApplication::focusWidget();
            // If the focus lies in this window, only the widget holding it counts as the receiver;
            // otherwise only the mask itself does.
            const bool own = focus && (focus == this || isAncestorOf(focus));
            if (own ? watched != focus : watched != this) break;
            auto* ke = static_cast<QKeyEvent*>(e);
            int keyCode = VirtualKeys::FromQtKey(ke->key(), ke->modifiers() & Qt::KeypadModifier);
            if (ke->key() == Qt::Key_Enter) keyCode = VirtualKeys::VK_RETURN;
            int shift = VirtualKeys::ShiftState(ke->modifiers());
            if (keyCode == 0) break;
            // F3 in a rich-text box expands the text shortcut before the caret and is not reported.
            if (keyCode == 114 && shift == 0)
                for (long i = 1; i <= m_felder; ++i)
                    if (m_ctl[size_t(i)].rtf && focus == m_ctl[size_t(i)].rtf) {
                        RTFBox_F3(i);
                        return true;
                    }
            if (keyCode == VirtualKeys::VK_ESCAPE) {
                // An open calendar takes Escape for itself: neither the owner nor cancel sees it.
                if (CalendarOpen()) {
                    CloseCalendar();
                    return true;
                }
                // The owner hears of Escape before the cancel button is run, and the key goes no
                // further.
                Q_EMIT KeyDown(keyCode, shift);
                cmdButton_Click(m_cancelButton);
                return true;
            }
            Form_KeyDown(keyCode, shift);
            // Form_KeyDown sets the key to 0 when it has used it; the control must then not see it
            // again.
            if (keyCode == 0) return true;
            break;
        }
        case QEvent::FocusIn:
            if (watched == m_cmdButton[0]) m_saveFocused = true;
            for (long i = 1; i <= m_felder; ++i)
                if (watched == m_ctl[size_t(i)].check) Check_GotFocus(i);
                else if (watched == m_ctl[size_t(i)].rtf) {
                    if (m_focusHighlight) m_focusHighlight->FocusOn(m_ctl[size_t(i)].rtf);
                    Q_EMIT GotFocus(i);
                }
            break;
        case QEvent::FocusOut:
            if (watched == m_cmdButton[0]) m_saveFocused = false;
            for (long i = 1; i <= m_felder; ++i)
                if (watched == m_ctl[size_t(i)].check) IO_LostFocus(i);
                else if (watched == m_ctl[size_t(i)].rtf) {
                    // Remembered so that optButton_Click can return to this box after a change of
                    // record.
                    m_lastRTFBox = m_ctl[size_t(i)].rtf;
                    Q_EMIT LostFocus(i);
                    // Leaving the box: the owner may keep the focus in it.
                    const auto reason = static_cast<QFocusEvent*>(e)->reason();
                    // A popup or a switch to another window takes the focus only for a while and
                    // does not count as leaving the box, nor does the closing of the mask.
                    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !m_unloading) {
                        bool cancel = false;
                        Q_EMIT Validate(i, cancel);
                        if (cancel) Common().SafeSetFocus(m_ctl[size_t(i)].rtf);
                    }
                }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
            // FunctionButtonMouse returns true only after a drag has run; presses and short moves
            // reach the button as usual, so a click still works.
            for (long i = 1; i <= m_felder; ++i)
                if (watched == m_ctl[size_t(i)].funktion && FunctionButtonMouse(i, e)) return true;
            break;
        case QEvent::MouseButtonDblClick:
            // In a text box the mouse events arrive at the viewport, so both the box and its
            // viewport are compared.
            for (long i = 1; i <= m_felder; ++i)
                if (QTextEdit* box = m_ctl[size_t(i)].rtf; box && (watched == box || watched == box->viewport())) {
                    RTFBox_DblClick(i);
                    return true;
                }
            break;
        case QEvent::MouseButtonRelease:
            // The break after InfoClick leaves only this loop; the release itself still goes on to
            // the label.
            for (long i : m_layout.infoFields)
                if (i > 0 && (watched == m_ctl[size_t(i)].titel || watched == m_ctl[size_t(i)].bild)) {
                    Q_EMIT InfoClick(i);
                    break;
                }
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, e);
    });
}
