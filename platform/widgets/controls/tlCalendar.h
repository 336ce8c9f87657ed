#pragma once
// The suite's calendar tlCtrls.tlCalendar: a month view with the chosen date as its value
// (display form dd.mm.yyyy) and, optionally, calendar data that marks days. DateClick is raised
// when the user chooses a date (click, Enter or Space); Verlassen when the user leaves the
// calendar with Esc or Tab.
#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QLabel;
class ICalendarData;

class tlCalendar : public QWidget {
    Q_OBJECT
public:
    explicit tlCalendar(QWidget* parent = nullptr);

    // The chosen date as text (dd.mm.yyyy); setting accepts every form the runtime's dates read,
    // an empty or unreadable text shows today without choosing it.
    QString Value() const;
    void SetValue(const QString& text);
    // The chosen date as the numeric date value (days since 30.12.1899); 0 without a date.
    long Wert() const;
    void SetWert(long serial);
    QDate Date() const { return m_date; }

    // The calendar data object (not owned; may be null). Also called KalenderDaten and Kalender.
    ICalendarData* CalendarData() const { return m_data; }
    void SetCalendarData(ICalendarData* data);
    ICalendarData* KalenderDaten() const { return CalendarData(); }
    void SetKalenderDaten(ICalendarData* data) { SetCalendarData(data); }
    ICalendarData* Kalender() const { return CalendarData(); }
    void SetKalender(ICalendarData* data) { SetCalendarData(data); }
    // Show what the calendar data says. Also called MitKalenderDaten.
    bool ShowCalendarData() const { return m_show; }
    void SetShowCalendarData(bool on);
    bool MitKalenderDaten() const { return ShowCalendarData(); }
    void SetMitKalenderDaten(bool on) { SetShowCalendarData(on); }

    // Twips.
    int Width() const;
    int Height() const;
    void Move(int left, int top, int width = -1, int height = -1);
    // Grows the calendar, where its font needs it, to the size at which its month view shows every
    // day and its header whole (and the day's note when one shows); never below its size now.
    void FitContent();

    QCalendarWidget* View() const { return m_view; }

Q_SIGNALS:
    void DateClick();
    void Verlassen();
    void LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Choose(const QDate& d);
    void Repaint();

    QCalendarWidget* m_view;
    QLabel* m_note;
    QDate m_date;
    ICalendarData* m_data = nullptr;
    bool m_show = false;
};
