// The button row with its guards, the window's keys, the first activation and the resize
// layout.
#include "masks/frmIOM.h"

#include "core/StepRunner.h"
#include "platform/base/QtEdge.h"
#include "platform/base/TLError.h"
#include "platform/base/VirtualKeys.h"
#include "platform/storage/TLIO.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/controls/TLText.h"
#include "wizard/TwipGeometry.h"
#include "wizard/WizardLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTextEdit>

// Runs the button clicks and window keys and lays the form out anew when its size changes. F10 in
// Form_KeyDown sets m_saveFocused and calls cmdButton_Click, which lets button 0 report a save
// only with that flag set and otherwise moves on to the next field. During a click the button is
// disabled and m_buttonBusy turns further clicks away. AddButton sets each new button to the left
// of its predecessor, and Form_Resize later places the whole row again.
void frmIOM::cmdButton_Click(long index) {
    if (m_buttonBusy) return;
    // Cancel with the calendar open closes only the calendar.
    if (index == 1 && CalendarOpen()) {
        CloseCalendar();
        return;
    }
    // A receiver of ButtonClick may delete the form; the members are then left alone once the
    // signal returns.
    QPointer<frmIOM> self(this);
    m_buttonBusy = true;
    // Copied before the focus is moved below, so that the choice between saving and moving on
    // rests on the state at the click.
    const bool saveFocused = m_saveFocused;
    // Where the focus was as the click came: still in an entry field when the button was
    // clicked by its access key or called by a field's key, so the field was never left.
    const QPointer<QWidget> focusAtClick = QApplication::focusWidget();
    // Qt passes the focus on when a focused widget is disabled, so it is put on the page's own
    // field before the button is switched off.
    if (TLText* t = IO(PageFocusField(m_currentPage))) Common().SafeSetFocus(t);
    QPushButton* button = cmdButton(index);
    m_clickedButton = button ? index : -1;
    m_clickedEnabled = button && button->isEnabled();
    if (button) button->setEnabled(false);
    try {
        if (index == 0) {
            if (saveFocused) {
                // A field that has refused to be left has told why: the save waits until its
                // text is mended, so the same refusal is not told twice.
                if (!TLText::RefusedIn(this, focusAtClick)) Q_EMIT ButtonClick(0);
            } else {
                // Not from the save button: the focus moves on to the next entry field.
                const long active = ActiveField();
                bool moved = false;
                if (active > 0) {
                    // Hidden, disabled and unfocusable fields are passed over: from field 3 with
                    // field 4 hidden, the focus goes to 5. If no later field can take it, field 1
                    // gets it.
                    for (long k = active + 1; k <= m_felder && !moved; ++k) {
                        TLText* t = IO(k);
                        if (t && t->isVisible() && t->isEnabled() && t->Entry()->focusPolicy() != Qt::NoFocus) {
                            t->SetFocus();
                            moved = true;
                        }
                    }
                }
                if (!moved)
                    if (TLText* t = IO(1)) t->SetFocus();
            }
        } else {
            Q_EMIT ButtonClick(index);
        }
    } catch (...) {
        // The same clean-up as at the normal end, done before the error travels on. Without it the
        // button would stay disabled and m_buttonBusy would block later clicks.
        if (self) {
            if (self->m_loaded && button) button->setEnabled(self->m_clickedEnabled);
            self->m_clickedButton = -1;
            self->m_buttonBusy = false;
        }
        throw;
    }
    if (!self) return;
    if (m_loaded && button) button->setEnabled(m_clickedEnabled);
    m_clickedButton = -1;
    m_buttonBusy = false;
}

// A change to the button being clicked is only noted, because cmdButton_Click writes
// m_clickedEnabled back at its end and would overwrite a direct change.
void frmIOM::SetButtonEnabled(long index, bool on) {
    if (index == m_clickedButton) m_clickedEnabled = on;
    else if (QPushButton* b = cmdButton(index)) b->setEnabled(on);
}

// Returns the index of the new button, or 0 on failure, which cannot be mistaken for a success
// because added buttons start at 2. With two buttons present only 2 is accepted; 3 raises error
// 340. With three present, 2 raises error 360.
long frmIOM::AddButton(long index, const QString& caption, const QString& tooltip) {
    QPushButton* b = nullptr;
    const bool ok = Procedure(QStringLiteral("frmIOM"), QStringLiteral("AddButton")).Run({
        {50000, [&] {
             // Buttons are added in ascending order: the predecessor exists, the index does not.
             if (index < 2 || index > long(m_cmdButton.size()))
                 throw TLError(340, QStringLiteral("Steuerelementfeld-Element \"%1\" existiert nicht.").arg(index - 1), QStringLiteral("frmIOM"));
             if (index < long(m_cmdButton.size()))
                 throw TLError(360, QStringLiteral("Objekt bereits geladen."), QStringLiteral("frmIOM"));
             b = new QPushButton(caption, this);
         }},
        {50010, [&] {
             if (!b) Procedure::Leave();
             QPushButton* prev = m_cmdButton[size_t(index - 1)];
             b->setFont(m_cmdButton[0]->font());
             b->setToolTip(clsToolTips::PlainTip(tooltip));
             b->setAutoDefault(false);
             // Stands 60 twips left of its predecessor and takes its size from button 0: a
             // predecessor at 5000 with a width of 1200 puts the new button at 3740.
             Tw::Move(b, Tw::Left(prev) - Tw::Width(prev) - 60, Tw::Top(prev), Tw::Width(m_cmdButton[0]), Tw::Height(m_cmdButton[0]));
             b->installEventFilter(this);
             connect(b, &QPushButton::clicked, this, QtEdge::Slot("frmIOM", "cmdButton_Click", [this, index] { cmdButton_Click(index); }));
             m_cmdButton.push_back(b);
         }},
        {50020, [&] {
             const long needed = ButtonRowWidth();
             // Only a row along the bottom can demand more width; buttons on the right do not
             // widen the content.
             if (!m_buttonsRight && m_contentWidth < needed) {
                 m_contentWidth = needed;
                 updateGeometry();
                 QWidget* outer = OuterWindow();
                 if (Tw::Width(outer) < MinWidth()) Tw::SetWidth(outer, MinWidth());
                 // Qt takes the minimum width in pixels, so the twips are divided by TPPX.
                 outer->setMinimumWidth(int(MinWidth() / Units::TPPX()));
             }
         }},
        {50030, [&] { b->setVisible(true); }},
    });
    return ok && b && index < long(m_cmdButton.size()) && m_cmdButton[size_t(index)] == b ? index : 0;
}

// Each button counts with a gap of 60 twips, plus one closing gap: three buttons of 1200 need 3 *
// 1260 + 60 = 3840.
long frmIOM::ButtonRowWidth() const {
    return WizardLayout::RoundHalfEven(double(m_cmdButton.size()) * double(Tw::Width(m_cmdButton[0]) + 60) + 60);
}

// Sends a Tab press and release directly to the focused widget, or to the form itself if the focus
// is elsewhere. sendEvent delivers at once, so both events can live on the stack.
void frmIOM::SendTab() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus)) focus = this;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(focus, &release);
}

// Keys used up here hand keyCode back as 0; the others keep their code, and the default branch
// reports them through KeyDown.
void frmIOM::Form_KeyDown(int& keyCode, int& shift) {
    using namespace VirtualKeys;
    switch (keyCode) {
    case VK_RETURN:
        keyCode = 0;
        // An open calendar closes first; the move goes on from its date field.
        CloseCalendar();
        SendTab();
        return;
    case VK_PRIOR:
    case VK_NEXT: {
        const int count = m_tabIO->count();
        // With fewer than two tabs there is no page to turn, and the key is reported like an
        // ordinary one.
        if (count < 2) {
            Q_EMIT KeyDown(keyCode, shift);
            return;
        }
        int cur = m_tabIO->currentIndex();
        // Turning wraps at both ends: with three tabs, page up on index 0 goes to 2 and page down
        // on 2 goes to 0.
        cur = keyCode == VK_PRIOR ? (cur <= 0 ? count - 1 : cur - 1) : (cur >= count - 1 ? 0 : cur + 1);
        keyCode = 0;
        m_tabIO->setCurrentIndex(cur);
        return;
    }
    case 121:  // F10
        if (shift != 0) return;
        keyCode = 0;
        // A disabled button cannot take the focus, so button 1 stands in for button 0.
        Common().SafeSetFocus(m_cmdButton[0]->isEnabled() ? m_cmdButton[0] : m_cmdButton[1]);
        RunPulse::MitEingabe();
        // Must be set before the call, or cmdButton_Click would move to the next field instead of
        // saving.
        m_saveFocused = true;
        cmdButton_Click(0);
        return;
    default:
        Q_EMIT KeyDown(keyCode, shift);
        return;
    }
}

void frmIOM::Form_Activate() {
    if (m_activatedOnce) return;
    RunPulse::MitEingabe();
    if (m_felder >= 1) {
        const TLIOPtr io = m_feld[1];
        // The mask ignores bits 3 and 7, so among values up to 255 the types 70, 78, 198 and 206
        // match and Check(1) gets the focus. For other types the text field gets it, if visible
        // and enabled.
        if ((io->Typ & 0x77) == 0x46 && io->Typ != 254) Common().SafeSetFocus(Check(1));
        else if (TLText* t = IO(1); t && t->isVisible() && t->isEnabled()) t->SetFocus();
    }
    m_activatedOnce = true;
}

void frmIOM::resizeEvent(QResizeEvent* e) {
    QtEdge::Call("frmIOM", "resizeEvent", [&] {
        QWidget::resizeEvent(e);
        Form_Resize();
    });
}

void frmIOM::Form_Resize() {
    if (m_seiten < 1) return;
    // A minimized window keeps its last layout.
    if (QWidget* outer = OuterWindow(); outer->isMinimized()) return;
    const long sw = Units::PixelsToTwipsX(width()), sh = Units::PixelsToTwipsY(height());
    const long s = Units::PixelsToTwipsY(m_sbStd->height());
    MaskLayout::ResizeInput in;
    in.clientWidth = sw;
    in.clientHeight = sh;
    in.statusHeight = s;
    in.buttonWidth = WizardLayout::RoundHalfEven(double(Tw::Width(m_cmdButton[1])));
    in.buttonHeight = Tw::Height(m_cmdButton[1]);
    in.button0Height = Tw::Height(m_cmdButton[0]);
    in.buttons = long(m_cmdButton.size());
    in.buttonsRight = m_buttonsRight;
    in.cancelIsButton1 = m_cancelButton == 1;
    in.seiten = m_seiten;
    in.tabLeft = Tw::Left(m_tabIO);
    in.tabTop = Tw::Top(m_tabIO);
    in.firstTabHeight = Units::PixelsToTwipsY(m_tabIO->tabRect(0).height());
    const long tabBarHeight = Units::PixelsToTwipsY(m_tabIO->sizeHint().height());
    in.tabClientInset = {0, tabBarHeight, 0, tabBarHeight};
    in.hasRecords = m_optButton.size() > 1;
    if (in.hasRecords) in.option1Left = Tw::Left(m_optButton[1]);
    // Resize only calculates, in twips; the moves below carry its result out.
    const MaskLayout::ResizeOutput out = MaskLayout::Resize(in);
    for (size_t k = 0; k < m_cmdButton.size(); ++k) Tw::Move(m_cmdButton[k], out.buttons[k].left, out.buttons[k].top);
    Tw::Move(m_tabIO, out.tabStrip.left, out.tabStrip.top, out.tabStrip.width, tabBarHeight);
    Tw::Move(m_picContainer, out.container.left, out.container.top, out.container.width, out.container.height);
    // Every page from slot 1 on gets the container's full size, not just the current one, so
    // changing the page needs no new layout.
    for (size_t p = 1; p < m_picSeite.size(); ++p) Tw::Move(m_picSeite[p], 0, 0, out.container.width, out.container.height);
    Tw::Move(m_sbStd, 0, sh - s, sw, s);
    const long innerW = out.container.width, innerH = out.container.height;
    if (QTextEdit* box = RTFBox(m_layout.rtfField)) {
        const TLIOPtr io = m_feld[size_t(m_layout.rtfField)];
        // A display width of zero or less stretches the box to the right edge; all four low flag
        // bits set stretch it to the bottom as well.
        if (MaskLayout::DisplayWidth(io->Param(6)) <= 0) Tw::SetWidth(box, innerW - Tw::Left(box));
        if ((io->Flags & 0xF) == 0xF) Tw::SetHeight(box, innerH - Tw::Top(box));
    }
    for (long i = 1; i <= m_felder; ++i) {
        // A negative width is measured from the page's right edge: -1 ends 60 twips short of it,
        // and each further step takes off one column. With innerW 10000, a left of 1000 and a
        // column of 120, -3 gives 8700. Zero or more leaves the text field's width alone.
        const long w = WizardLayout::RoundHalfEven(double(MaskLayout::DisplayWidth(m_feld[size_t(i)]->Param(6))));
        if (TLText* t = IO(i); t && w < 0) t->SetWidth(int(innerW - t->Left() - 60 + (w + 1) * m_columnUnit));
        // A label stretches to one column past the point 60 twips short of the page's edge, but
        // never past the edge itself.
        if (QLabel* l = lblTitel(i); l && w < 1)
            Tw::SetWidth(l, qMin(innerW - Tw::Left(l) - 60 + (w + 1) * m_columnUnit, innerW - Tw::Left(l)));
    }
}
