// The function button's click and the pop-up calendar's leave notification. Only the plain
// button kind is handled here: a button without a dialog kind reports ControlClick. The dialog
// kinds, the date field's pop-up calendar and the look-up through a connect string are the
// function-button handling's, which builds on this file.
#include "wizard/frmTLAssistent.h"

#include "platform/controls/TLText.h"
#include "platform/controls/tlCalendar.h"
#include "platform/tlrtm/clsCommon.h"
#include "wizard/ElementText.h"

#include <QPushButton>

void frmTLAssistent::cmdFunktion_Click(int index) {
    clsAssiElement* e = Data(index);
    if (!e) return;
    if (e->Typ == atEdit) Common().SafeSetFocus(Ctrl(QStringLiteral("TLText"), index));
    const std::optional<QString> section = ElementText::Section(e->Extras, QLatin1Char('1'));
    if (!section) return;
    const ElementText::FunctionSpec spec = ElementText::ReadFunctionSpec(*section);
    if (spec.connect || !spec.tag.isEmpty()) return;
    Q_EMIT ControlClick(m_pageNr, index);
}

void frmTLAssistent::CloseCalendar() {
    QWidget* frame0 = Ctrl(QStringLiteral("frFrame"), 0);
    if (auto* cal = qobject_cast<tlCalendar*>(Ctrl(QStringLiteral("Kalender"), 0))) cal->SetCalendarData(nullptr);
    if (frame0) frame0->hide();
    if (m_calendarField > 0) Common().SafeSetFocus(Ctrl(QStringLiteral("TLText"), m_calendarField));
    m_calendarField = 0;
    m_calendarArmed = false;
}
