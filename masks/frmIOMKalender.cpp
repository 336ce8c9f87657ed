// The date field's calendar: opened beside the field's entry part by its function button, it
// takes the keys, writes a chosen date into the field and closes when it loses the focus, or by
// Escape or Enter, which the window's own key handling sees first.
#include "masks/frmIOM.h"

#include "platform/widgets/RunPulse.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/ICalendarData.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/controls/tlCalendar.h"
#include "wizard/CalendarPlacement.h"
#include "wizard/TwipGeometry.h"

#include <QApplication>
#include <QGroupBox>

void frmIOM::BuildCalendar() {
    m_frKalender = new QGroupBox(this);
    m_frKalender->setObjectName(QStringLiteral("frKalender"));
    // Opaque: the fields it covers do not show through its margins.
    m_frKalender->setAutoFillBackground(true);
    m_frKalender->hide();
    m_tlCalendar = new tlCalendar(m_frKalender);
    m_tlCalendar->Move(60, 180, 2064, 2124);
    Tw::Move(m_frKalender, 0, 0, 2184, 2364);
    connect(m_tlCalendar, &tlCalendar::DateClick, this, [this] {
        if (m_calendarReady)
            if (TLText* t = IO(m_calendarField)) t->SetInput(m_tlCalendar->Value());
    });
    connect(m_tlCalendar, &tlCalendar::Verlassen, this, [this] { Common().SafeSetFocus(IO(m_calendarField)); });
    connect(m_tlCalendar, &tlCalendar::LostFocus, this, [this] {
        m_frKalender->hide();
        m_tlCalendar->SetKalender(nullptr);
    });
    // The window sees the calendar's keys before the calendar does, as it sees every field's.
    Watch(m_frKalender);
}

bool frmIOM::CalendarOpen() const { return m_frKalender && m_frKalender->isVisible(); }

void frmIOM::CloseCalendar() {
    if (!CalendarOpen()) return;
    Common().SafeSetFocus(IO(m_calendarField));
    // Hidden here as well: the focus may not have been in the calendar.
    m_frKalender->hide();
    m_tlCalendar->SetKalender(nullptr);
}

void frmIOM::OpenCalendar(long i) {
    TLText* t = IO(i);
    QWidget* page = picSeite(m_currentPage);
    if (!t || !page) return;
    if (!m_frKalender) BuildCalendar();
    m_calendarReady = false;
    m_calendarField = i;
    // The field may stand in a framed group: its place is taken on the page.
    long dx = 0, dy = 0;
    if (QWidget* holder = t->parentWidget(); holder && holder != page) {
        const QPoint at = holder->mapTo(page, QPoint(0, 0));
        dx = Units::PixelsToTwipsX(at.x());
        dy = Units::PixelsToTwipsY(at.y());
    }
    CalendarPlacement::Field f;
    f.x = dx + t->Left() + t->TitleWidth();
    f.y = dy + t->Top();
    f.width = t->InhaltWidth();
    f.height = t->Height();
    m_frKalender->setParent(page);
    m_frKalender->raise();
    t->raise();
    // Given its date and data first: at the page's font the calendar may need more room than it
    // was built with, and the frame stays 120 twips wider and 240 higher than the calendar.
    m_tlCalendar->SetValue(t->Text());
    m_tlCalendar->SetKalender(dynamic_cast<ICalendarData*>(m_kalender.data()));
    m_tlCalendar->FitContent();
    Tw::SetWidth(m_frKalender, m_tlCalendar->Width() + 120);
    Tw::SetHeight(m_frKalender, m_tlCalendar->Height() + 240);
    const long pageWidth = m_layout.pages[size_t(m_currentPage)].width;
    const long pageHeight = m_layout.pages[size_t(m_currentPage)].height;
    const CalendarPlacement::Place p =
        CalendarPlacement::Calculate(f, Tw::Width(m_frKalender), Tw::Height(m_frKalender), pageWidth, pageHeight);
    Tw::Move(m_frKalender, p.left, p.top);
    m_frKalender->show();
    Common().SafeSetFocus(m_tlCalendar);
    RunPulse::MitEingabe();
    m_calendarReady = true;
}
