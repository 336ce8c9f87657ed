/*
 * Owns the calendar buttons of a window in a map whose key is derived from the field. Add and
 * AddAll fill it, Remove empties one entry, and Resize passes a layout change on to the buttons.
 */
#include "letter/clsKalenderHelper.h"

#include "letter/clsKalenderButton.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/controls/tlCalendar.h"

#include <QLabel>
#include <QLineEdit>

// Defined here because the header only declares clsKalenderButton, and unique_ptr needs the full
// type to delete it.
clsKalenderHelper::clsKalenderHelper() = default;
clsKalenderHelper::~clsKalenderHelper() = default;

// A label is keyed by name, so a second label of the same name gets no button; other fields use
// their address, for example H55AB10.
QString clsKalenderHelper::Key(QWidget* ctrl) {
    if (!ctrl) return QString();
    if (qobject_cast<QLabel*>(ctrl)) return QStringLiteral("H") + ctrl->objectName();
    return QStringLiteral("H") + QString::number(reinterpret_cast<quintptr>(ctrl), 16).toUpper();
}

void clsKalenderHelper::Add(QWidget* frm, QWidget* ctrl, ICalendarData* kalenderDaten) {
    if (!frm || !ctrl) return;
    if (!qobject_cast<TLText*>(ctrl) && !qobject_cast<QLineEdit*>(ctrl) && !qobject_cast<QLabel*>(ctrl)) return;
    const QString key = Key(ctrl);
    if (m_buttons.count(key)) return;
    auto button = std::make_unique<clsKalenderButton>();
    if (button->Init(frm, ctrl, kalenderDaten)) m_buttons.emplace(key, std::move(button));
}

void clsKalenderHelper::Remove(QWidget* ctrl) {
    const auto it = m_buttons.find(Key(ctrl));
    if (it == m_buttons.end()) return;
    it->second->Dispose();
    m_buttons.erase(it);
}

void clsKalenderHelper::AddAll(QWidget* frm, ICalendarData* kalenderDaten) {
    if (!frm) return;
    for (TLText* t : frm->findChildren<TLText*>()) {
        bool numeric = false;
        const long tag = t->property("Tag").toString().toLong(&numeric);
        // A missing or non-numeric Tag does not exclude a field. Fields skipped here get a button
        // only through a later call.
        if (numeric && tag == 2) continue;
        if (t->Decimals() >= 2 || t->Typ() != TLText::Date || t->Locked() || !t->isEnabled()) continue;
        Add(frm, t, kalenderDaten);
    }
}

void clsKalenderHelper::Resize() {
    for (auto& [key, button] : m_buttons) button->Refresh();
}

clsKalenderButton* clsKalenderHelper::ButtonOf(QWidget* ctrl) const {
    const auto it = m_buttons.find(Key(ctrl));
    return it == m_buttons.end() ? nullptr : it->second.get();
}
