/*
 * Puts a narrow button beside a date field and runs its calendar pop-up. Init ties form, field and
 * button together; a click or a key in the field then leads to Open, which builds a new frame and
 * calendar, loads the field's date and leaves the position to PlacePopup. DateClick carries a
 * chosen date back into the field, and ClosePopup ends the cycle. The widgets are held in
 * QPointers, which turn null when Qt deletes a widget along with its parent, so later calls test
 * them first.
 */
#include "letter/clsKalenderButton.h"

#include "platform/base/QtEdge.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/clsDates.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/controls/ICalendarData.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/controls/tlCalendar.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
using Units::Px;
using Units::PxY;
using Units::TwX;
using Units::TwY;
bool InArray(const QWidget* w) { return w->property("Index").isValid(); }
}  // namespace

clsKalenderButton::~clsKalenderButton() { Dispose(); }

QString clsKalenderButton::ButtonName(const QWidget* ctrl) {
    QString name = QStringLiteral("Btn") + ctrl->objectName();
    if (InArray(ctrl)) name += ctrl->property("Index").toString();
    return name;
}

bool clsKalenderButton::Init(QWidget* frm, QWidget* ctrl, ICalendarData* kalenderDaten) {
    m_form = frm;
    m_field = ctrl;
    m_daten = kalenderDaten;
    // Only a field outside a control array is watched for keys.
    if (!InArray(ctrl) && (qobject_cast<TLText*>(ctrl) || qobject_cast<QLineEdit*>(ctrl))) {
        if (auto* t = qobject_cast<TLText*>(ctrl)) {
            connect(t, &TLText::FKey, this, [this](int n) {
                if (n == 9) Open();
            });
            connect(t, &TLText::KeyDown, this, [this](int& keyCode, int& shift) {
                if (keyCode == 40 && shift == 4) {
                    keyCode = 0;
                    Open();
                }
            });
        } else {
            ctrl->installEventFilter(this);
        }
        m_watched = true;
    }
    // The field's x and y count from its parent, so the button gets the same parent; a field at x
    // 100 that is 80 wide puts the button at x 180.
    QWidget* container = ctrl->parentWidget() ? ctrl->parentWidget() : frm;
    m_button = new QPushButton(container);
    m_button->setObjectName(ButtonName(ctrl));
    // The symbol fonts of the other system are not here: a Unicode arrow is the glyph.
    m_button->setText(QStringLiteral("▾"));
    QFont f = m_button->font();
    f.setPointSize(10);
    m_button->setFont(f);
    m_button->setToolTip(QStringLiteral("Öffnet eine Kalenderauswahl"));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setGeometry(ctrl->x() + ctrl->width(), ctrl->y(), Px(240), ctrl->height());
    connect(m_button, &QPushButton::clicked, this, QtEdge::Slot("clsKalenderButton", "Open", [this] { Open(); }));
    m_button->setVisible(true);
    return m_button != nullptr;
}

void clsKalenderButton::Refresh() {
    if (!m_button || !m_field) return;
    m_button->move(m_field->x() + m_field->width(), m_field->y());
    // isVisibleTo leaves aside whether the parent itself is on screen yet, so a call before the
    // form is shown does not hide the button.
    bool visible = m_field->isEnabled() && m_field->isVisibleTo(m_field->parentWidget());
    if (auto* t = qobject_cast<TLText*>(m_field)) visible = visible && !t->Locked();
    if (auto* e = qobject_cast<QLineEdit*>(m_field)) visible = visible && !e->isReadOnly();
    m_button->setVisible(visible);
    if (m_frame) PlacePopup();
}

// The destructor runs this again after an explicit call, which is harmless: the pointers are null
// by then, and delete on null does nothing. Filter and connections are cut first, while m_field
// still points to the field.
void clsKalenderButton::Dispose() {
    if (m_field && m_watched) m_field->removeEventFilter(this);
    if (m_field) disconnect(m_field, nullptr, this, nullptr);
    delete m_button.data();
    m_button = nullptr;
    m_field = nullptr;
    m_form = nullptr;
    m_watched = false;
}

void clsKalenderButton::Open() {
    if (!m_form || !m_field || !m_button) return;
    ClosePopup();
    m_frame = new QFrame(m_form);
    m_frame->setObjectName(QStringLiteral("frKalender"));
    m_frame->setFrameShape(QFrame::Box);
    m_kalender = new tlCalendar(m_frame);
    m_kalender->setObjectName(QStringLiteral("Kalender"));
    m_kalender->setFont(m_field->font());
    // The calendar's left and top margin inside the frame; PlacePopup calculates with both, so
    // they must change together.
    m_kalender->Move(60, 180);
    // Loaded before DateClick is connected, so filling the calendar cannot write back into the
    // field.
    if (auto* t = qobject_cast<TLText*>(m_field)) m_kalender->SetValue(t->Text());
    else if (auto* e = qobject_cast<QLineEdit*>(m_field)) m_kalender->SetValue(e->text());
    else if (auto* l = qobject_cast<QLabel*>(m_field)) m_kalender->SetValue(l->text());
    m_kalender->SetKalenderDaten(m_daten);
    m_kalender->SetMitKalenderDaten(m_daten != nullptr);
    // At the field's font the month view may need more room than its default size: every day
    // and the header whole.
    m_kalender->FitContent();
    m_kalender->show();
    connect(m_kalender, &tlCalendar::DateClick, this, [this] { DateClick(); });
    // Giving the field the focus takes it from the calendar, which closes the pop-up through the
    // LostFocus connection below.
    connect(m_kalender, &tlCalendar::Verlassen, this, [this] {
        if (m_field) m_field->setFocus();
    });
    connect(m_kalender, &tlCalendar::LostFocus, this, [this] {
        // Closed from the event loop: the calendar is still handling its focus change.
        QTimer::singleShot(0, this, QtEdge::Slot("clsKalenderButton", "ClosePopup", [this] { ClosePopup(); }));
    });
    PlacePopup();
    m_frame->raise();
    m_frame->show();
    m_kalender->setFocus();
    RunPulse::MitEingabe();
    m_open = true;
}

void clsKalenderButton::PlacePopup() {
    if (!m_frame || !m_kalender || !m_form || !m_button) return;
    const QPoint at = m_button->mapTo(m_form, QPoint(0, 0));
    // 120 is a margin of 60 on both sides, 240 is 180 above and 60 below. Starting 180 above the
    // button therefore brings the calendar itself, not the frame, level with the button.
    const int width = m_kalender->Width() + 120, height = m_kalender->Height() + 240;
    int left = TwX(at.x()), top = TwY(at.y()) - 180;
    const int formW = TwX(m_form->width()), formH = TwY(m_form->height());
    // Pushes the frame back inside the form: with top 4000, height 3000 and a form 6000 high, 7000
    // passes the edge and top becomes 3000. The left side follows the same rule.
    if (top < 0) top = 0;
    else if (top + height > formH) top = formH - height;
    if (left < 0) left = 0;
    else if (left + width > formW) left = formW - width;
    m_frame->setGeometry(Px(left), PxY(top), Px(width), PxY(height));
}

// Asked at each date click, because the field may have been locked or disabled since the pop-up
// opened. An enabled label counts as writable.
bool clsKalenderButton::FieldWritable() const {
    if (!m_field || !m_field->isEnabled()) return false;
    if (auto* t = qobject_cast<TLText*>(m_field)) return !t->Locked();
    if (auto* e = qobject_cast<QLineEdit*>(m_field)) return !e->isReadOnly();
    return true;
}

void clsKalenderButton::DateClick() {
    if (!m_open || !m_kalender || !FieldWritable()) return;
    const QString value = m_kalender->Value();
    if (auto* t = qobject_cast<TLText*>(m_field)) {
        // A TLText of type Date takes the calendar's value unchanged; other fields get it
        // converted to display form.
        t->SetInput(t->Typ() == TLText::Date ? value : Dates().ToDisplay(value));
    } else if (auto* e = qobject_cast<QLineEdit*>(m_field)) {
        e->setText(Dates().ToDisplay(value));
    } else if (auto* l = qobject_cast<QLabel*>(m_field)) {
        l->setText(Dates().ToDisplay(value));
    }
}

void clsKalenderButton::ClosePopup() {
    // deleteLater keeps the frame alive until the event loop runs; a date click arriving in
    // between finds m_open false and changes nothing.
    m_open = false;
    if (m_frame) m_frame->deleteLater();
    m_frame = nullptr;
    m_kalender = nullptr;
}

bool clsKalenderButton::eventFilter(QObject* watched, QEvent* e) {
    return QtEdge::Call("clsKalenderButton", "eventFilter", false, [&]() -> bool {
        if (watched == m_field && e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // The modifiers must be exactly Alt, so Ctrl+Alt+Down still reaches the text box;
            // returning true withholds the matched key from it.
            if (k->key() == Qt::Key_Down && k->modifiers() == Qt::AltModifier) {
                Open();
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    });
}
