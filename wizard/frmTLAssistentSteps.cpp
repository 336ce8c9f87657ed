// The step list, the first sizing of the window and the window's key preview.
#include "wizard/frmTLAssistent.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "platform/base/QtEdge.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/ControlKeys.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/controls/tlRTF.h"
#include "wizard/TwipGeometry.h"
#include "wizard/WizardLayout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>

namespace {
// Form_KeyDown compares these codes with what ControlKeys::KeyCode delivers, not with Qt::Key
// values. Zero is kept free, because a code of 0 means that the key has been used up.
constexpr int vkTab = 9, vkReturn = 13, vkEscape = 27, vkPageUp = 33, vkPageDown = 34, vkDown = 40, vkF3 = 114,
              vkF9 = 120, vkF10 = 121;
// The branches compare the whole shift value with ==, so F10 with Shift and a further modifier is
// not equal to 1 and runs as plain F10.
constexpr int shiftShift = 1, shiftAlt = 4;

// Tells whether Enter belongs to the widget as a line break. Null and every other widget class
// fail both casts and give false.
bool EditableTextBox(QWidget* w) {
    if (auto* te = qobject_cast<QTextEdit*>(w)) return !te->isReadOnly();
    if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) return !pe->isReadOnly();
    return false;
}

// sendEvent delivers at once and does not take ownership, so the event can live on the stack. The
// Tab passes through eventFilter like a typed one; Form_KeyDown has no branch for it, so it goes
// on to FieldKeyDown and the control.
void SendTab(QWidget* focus) {
    if (!focus) return;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(focus, &press);
}
}  // namespace

// Depends on m_widthUnit, which SetSize measures from a sample text in the window's font. Callers
// must therefore come after that step.
long frmTLAssistent::ScaleToFont(long value) const {
    return WizardLayout::ScaleToFont(value, m_widthUnit, Units::TPPX());
}

// The steps depend on their order. The column width is set to 1 first, which already satisfies the
// test in CreateSteps, so a later failure does not make CreateSteps run the sizing again. The
// width unit has to be measured before the two steps that call ScaleToFont.
void frmTLAssistent::SetSize() {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmTLAssistent] Private Sub SetSize()"));
    Procedure(kModule, QStringLiteral("SetSize")).Run({
        {50000, [&] { m_stepColumnWidth = 1; }},
        {50010, [&] { SizeOuterWindow(MinWidth(), MinHeight()); }},
        {50020, [&] { SubClass::AttachForm(this, false, nullptr); }},
        {50030, [&] { m_widthUnit = Common().TextWidth(QStringLiteral("Ja, und zwar "), font()); }},
        {50040, [&] { m_stepColumnWidth = ScaleToFont(1920); }},
        {50050, [&] {
             // Elements count from 1, so index 0 belongs to no element. The new widths are worked
             // out from the current ones, so a second run would scale widths that are already
             // scaled.
             if (auto* t = qobject_cast<TLText*>(Ctrl(QStringLiteral("TLText"), 0))) {
                 t->SetWidth(int(ScaleToFont(t->Width())));
                 t->SetTitleWidth(int(ScaleToFont(t->TitleWidth())));
             }
         }},
    });
}

// Brings the labels, buttons and tabs to m_anzahlSchritte entries. Existing entries are kept and
// just the difference is removed or added, so a repeated call with the same count creates nothing.
// The three lists must stay equally long, because one index addresses all of them.
void frmTLAssistent::CreateSteps() {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmTLAssistent] Private Sub CreateSteps()"));
    long h = 0;
    Procedure(kModule, QStringLiteral("CreateSteps")).Run({
        {50000, [&] {
             // A width below 1 means that SetSize has not started yet; without it the label width
             // below would have no column to be taken from.
             if (m_stepColumnWidth < 1) SetSize();
         }},
        {50010, [&] {
             // The height of the first label after fitting it to its text becomes the height of
             // every label added below.
             m_lblStep[0]->adjustSize();
             h = Tw::Height(m_lblStep[0]);
         }},
        {50020, [&] {
             // The label fills the column between the two arrows: a column of 1920 with arrows of
             // 240 each leaves 1440, starting at the right edge of the first arrow.
             const long w = m_stepColumnWidth - Tw::Width(m_lblArrow[0]) - Tw::Width(m_lblArrow[1]);
             Tw::Move(m_lblStep[0], Tw::Left(m_lblArrow[0]) + Tw::Width(m_lblArrow[0]), Tw::Top(m_lblStep[0]), w, h);
         }},
        {50030, [&] {
             // The first entry is never removed, since its font, position and size are the pattern
             // for the added labels.
             while (m_lblStep.size() > m_anzahlSchritte && m_lblStep.size() > 1) {
                 delete m_lblStep.takeLast();
                 delete m_optStep.takeLast();
                 m_tabStrip->removeTab(m_tabStrip->count() - 1);
             }
         }},
        {50040, [&] {
             // Counting goes on after the existing entries: with 3 labels and 5 steps, n runs
             // through 4 and 5.
             for (long n = m_lblStep.size() + 1; n <= m_anzahlSchritte; ++n) {
                 const QString c = QStringLiteral("Schritt ") + QString::number(n);
                 QLabel* prev = m_lblStep.last();
                 auto* l = new QLabel(c, m_frSteps);
                 // QLabel would otherwise detect rich text by itself and interpret markup in the
                 // caption.
                 l->setTextFormat(Qt::PlainText);
                 l->setFont(m_lblStep[0]->font());
                 l->setAlignment(Qt::AlignCenter);
                 l->setProperty("Tag", QStringLiteral("-1|NODELETE"));
                 // Each label sits one label height plus a gap of 120 below its predecessor: with
                 // a top of 600 and a height of 240 the next top is 960.
                 Tw::Move(l, Tw::Left(m_lblStep[0]), Tw::Top(prev) + 120 + h, Tw::Width(m_lblStep[0]), h);
                 l->setCursor(m_sofortFertig ? Qt::PointingHandCursor : Qt::ArrowCursor);
                 // A QLabel has no clicked signal; eventFilter turns the mouse release into
                 // lblStep_Click.
                 l->installEventFilter(this);
                 l->show();
                 m_lblStep << l;
                 QPushButton* prevOpt = m_optStep.last();
                 auto* o = new QPushButton(c, this);
                 o->setCheckable(true);
                 // Checkable buttons with the same parent then release each other, so one step at
                 // a time appears chosen.
                 o->setAutoExclusive(true);
                 o->setFont(prevOpt->font());
                 o->setProperty("Tag", QStringLiteral("NODELETE"));
                 Tw::Move(o, Tw::Left(m_frSteps), Tw::Top(prevOpt) + Tw::Height(prevOpt), Tw::Width(m_frSteps),
                          Tw::Height(prevOpt));
                 o->setVisible(m_sofortFertig);
                 // The click handler counts from 0 while n counts from 1. The lambda copies the
                 // index, because the loop variable is gone when the click arrives.
                 const int index = int(n - 1);
                 connect(o, &QPushButton::clicked, this, QtEdge::Slot("frmTLAssistent", "lblStep_Click", [this, index] { lblStep_Click(index); }));
                 Preview(o);
                 m_optStep << o;
                 // QTabBar can emit currentChanged while tabs are added, so the flag marks this as
                 // building. The earlier value is put back instead of false, so that an outer
                 // building phase keeps its mark.
                 const bool was = m_building;
                 m_building = true;
                 m_tabStrip->addTab(c);
                 m_building = was;
             }
         }},
    });
}

// Setting keyCode to 0 reports the key as used up, and eventFilter then stops its delivery. A code
// left unchanged goes on to FieldKeyDown and after that to the control.
void frmTLAssistent::Form_KeyDown(int& keyCode, int& shift) {
    QString collection;
    long index = 0;
    // The focus is requested for the button before its handler is called, as it would be with a
    // real click.
    const auto clickWithFocus = [&](int button) {
        Common().SafeSetFocus(m_cmdMainButtons[button]);
        RunPulse::MitEingabe();
        cmdMainButtons_Click(button);
    };
    // Exceptions of the function end here for F9 and Alt+Down; the F3 branch calls
    // cmdFunktion_Click directly and lets them through.
    const auto function = [&](long i) {
        try {
            cmdFunktion_Click(int(i));
        } catch (...) {
        }
    };
    // Has to be tested before the plain F10 branch, which accepts every shift state.
    if (keyCode == vkF10 && shift == shiftShift) {
        keyCode = 0;
        clickWithFocus(0);
    } else if (keyCode == vkF10) {
        keyCode = 0;
        clickWithFocus(m_sofortFertig ? 2 : 1);
    } else if (keyCode == vkPageDown) {
        keyCode = 0;
        // The key is used up on the last step too, where it does nothing.
        if (m_pageNr < m_anzahlSchritte) clickWithFocus(1);
    } else if (keyCode == vkPageUp) {
        keyCode = 0;
        clickWithFocus(0);
    } else if (keyCode == vkReturn) {
        // An open calendar is closed even if Enter is then left to the text box.
        if (QWidget* frame0 = Ctrl(QStringLiteral("frFrame"), 0); frame0 && frame0->isVisible()) CloseCalendar();
        QWidget* focus = QApplication::focusWidget();
        // An editable multi-line text box takes Enter as its line break; in every other control
        // Enter moves on as Tab does. A read-only text box would take a Tab key as its own tab
        // character, so the focus is moved on for it directly.
        if (focus && isAncestorOf(focus) && EditableTextBox(focus)) return;
        keyCode = 0;
        if (focus && isAncestorOf(focus)) {
            if (qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus)) focusNextChild();
            else SendTab(focus);
        }
    } else if (keyCode == vkEscape) {
        QPushButton* cancel = m_cmdMainButtons[3];
        // Escape is used up just when the button can be clicked; otherwise the code stays set and
        // the key travels on.
        if (cancel->isVisible() && cancel->isEnabled()) {
            keyCode = 0;
            cmdMainButtons_Click(3);
        }
    } else if (keyCode == vkF3) {
        if (FocusedControl(&collection, &index) && collection == QLatin1String("TLText")) {
            clsAssiElement* e = Data(index);
            // Without the @1 mark in Extras, F3 is not used up and the field still receives it.
            if (e && e->Extras.contains(QStringLiteral("@1"))) {
                keyCode = 0;
                cmdFunktion_Click(int(index));
            }
        }
    } else if (keyCode == vkF9) {
        keyCode = 0;
        QWidget* c = FocusedControl(&collection, &index);
        if (!c) return;
        if (collection == QLatin1String("txtField")) {
            auto* box = qobject_cast<QTextEdit*>(c);
            if (!box) return;
            QString text = box->toPlainText();
            long cursor = box->textCursor().position();
            Common().EditText(EditorTitle(index), text, cursor, false, 0, nullptr);
            box->setPlainText(text);
            // setPlainText puts the cursor back to the start, so it is set again. The edited text
            // may be shorter than before: a cursor of 40 in a text of 25 characters becomes 25.
            QTextCursor tc = box->textCursor();
            tc.setPosition(int(qBound(0L, cursor, long(text.size()))));
            box->setTextCursor(tc);
        } else if (collection == QLatin1String("txtRTF")) {
            auto* rtf = qobject_cast<tlRTF*>(c);
            if (!rtf) return;
            QString text = rtf->TextRTF();
            long cursor = rtf->SelStart();
            // The title comes from m_rtfIndex here, not from the index of the focused control as
            // with txtField.
            Common().EditText(EditorTitle(m_rtfIndex), text, cursor, true, 0, nullptr);
            rtf->SetTextRTF(text);
            rtf->SetSelStart(int(cursor));
        } else if (collection == QLatin1String("TLText")) {
            function(index);
        }
    } else if (keyCode == vkDown && shift == shiftAlt) {
        keyCode = 0;
        if (FocusedControl(&collection, &index) && collection == QLatin1String("TLText")) function(index);
    }
}

// The help text is preferred; the caption steps in when the help is empty after its accelerator
// marks are stripped. An unknown index gives an empty title.
QString frmTLAssistent::EditorTitle(long index) const {
    const clsAssiElement* e = Data(index);
    if (!e) return QString();
    const QString help = Common().StripAccel(e->Hilfe);
    return help.isEmpty() ? Common().StripAccel(e->Caption) : help;
}

QWidget* frmTLAssistent::FocusedControl(QString* collection, long* index) const {
    return RegisteredControl(QApplication::focusWidget(), collection, index);
}

// Control and field filters are asked first, and a true from either ends the handling. The cases
// below return true for a used-up key alone; the other events they react to still reach the base
// class.
bool frmTLAssistent::eventFilter(QObject* watched, QEvent* e) {
    return QtEdge::Call("frmTLAssistent", "eventFilter", false, [&]() -> bool {
        if (ControlEventFilter(watched, e) || FieldEventFilter(watched, e)) return true;
        switch (e->type()) {
        case QEvent::KeyPress: {
            // The key reaches the focused control first and then its parents: take it there once.
            QWidget* focus = QApplication::focusWidget();
            // The window itself counts as first receiver when no widget inside it has the focus,
            // so the function keys work then as well.
            const bool first = watched == focus || (watched == this && (!focus || !isAncestorOf(focus)));
            if (!first) break;
            auto* ke = static_cast<QKeyEvent*>(e);
            int keyCode = ControlKeys::KeyCode(*ke);
            int shift = ControlKeys::Shift(*ke);
            // Code 0 would look like a used-up key further down, so keys without a code leave
            // here, as do keys that come before the window is loaded.
            if (keyCode == 0 || !m_loaded) break;
            Form_KeyDown(keyCode, shift);
            if (keyCode == 0) return true;
            if (focus) FieldKeyDown(focus, keyCode, shift);
            if (keyCode == 0) return true;
            break;
        }
        case QEvent::Resize:
            if (watched == m_picControls) PageLayout();
            break;
        case QEvent::MouseButtonRelease:
            if (auto* l = qobject_cast<QLabel*>(watched)) {
                const int i = int(m_lblStep.indexOf(l));
                if (i >= 0) lblStep_Click(i);
            }
            break;
        case QEvent::Close:
            // A Hide alone does not show that the main window is closing. The flag set here lasts
            // until the zero timer fires in the event loop, so a Hide that follows directly is
            // taken as the close.
            if (watched == SubClass::MDIMain()) {
                m_mainClosing = true;
                QTimer::singleShot(0, this, QtEdge::Slot("frmTLAssistent", "singleShot", [this] { m_mainClosing = false; }));
            }
            break;
        case QEvent::Hide:
            if (watched == SubClass::MDIMain() && m_mainClosing && m_loaded) {
                bool cancel = false;
                Form_QueryUnload(cancel, UnloadMainForm);
            }
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, e);
    });
}

// A second widget under the same name and index replaces the first in the map. The properties let
// a widget be traced back to its collection; FillBox, for example, recognises lstChecked by
// CtrlName.
void frmTLAssistent::Register(QWidget* w, const QString& collection, long index) {
    w->setProperty("CtrlName", collection);
    w->setProperty("CtrlIndex", qlonglong(index));
    if (!w->property("Tag").isValid()) w->setProperty("Tag", QString());
    m_ctrls[collection][index] = w;
}

// Covers the children that exist at this moment, so it must be called after a compound control is
// complete. Qt keeps a filter once per object, so a repeated call does not double the events.
void frmTLAssistent::Preview(QWidget* w) {
    if (!w) return;
    w->installEventFilter(this);
    for (QWidget* c : w->findChildren<QWidget*>()) c->installEventFilter(this);
}
