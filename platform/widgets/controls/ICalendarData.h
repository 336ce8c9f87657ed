#pragma once
// The runtime's calendar data: what a calendar shows about single days (holidays, appointments).
// Owners hand an object of this kind to tlCalendar; the calendar asks it for the days it shows.
#include <QDate>
#include <QString>

class ICalendarData {
public:
    virtual ~ICalendarData() = default;
    // The day is marked (shown bold and coloured).
    virtual bool IsMarked(const QDate& day) const { Q_UNUSED(day); return false; }
    // A short note on the day (shown while the day is current); empty for none.
    virtual QString DayText(const QDate& day) const { Q_UNUSED(day); return QString(); }
};
