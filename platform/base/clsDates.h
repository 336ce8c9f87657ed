#pragma once
// The runtime's dates: the display form dd.mm.yyyy, the storage form ddmmyyyy of date fields
// ("10052004" is 10 May 2004), the numeric date
// value (days since 30.12.1899, as the suite's numeric dates count) and the lenient reading of
// what a user types into a date or time field.
#include <QDate>
#include <QString>
#include <QTime>

class clsDates {
public:
    // A date in any of the accepted forms -> dd.mm.yyyy; empty when it is no date.
    QString ToDisplay(const QString& text) const;
    // A date in any of the accepted forms -> ddmmyyyy; empty when it is no date.
    QString ToStorage(const QString& text) const;
    // A date in any of the accepted forms as long text in the user's locale (weekday, day, month
    // name and year); empty when it is no date.
    QString LongDate(const QString& text) const;

    // Reads a date: dd.mm.yyyy, d.m.yy, d.m. (this year), ddmmyyyy (also the storage form),
    // ddmmyy, ddmm (this year) and yyyy-mm-dd. Eight digits are always day, month, year.
    // Two-digit years below 50 are 20xx, others 19xx. An invalid date gives a null QDate. A null
    // today stands for the current date, looked up only for the forms without a year (the
    // clock's time zone lookup costs more than the rest of a read).
    static QDate Parse(const QString& text, const QDate& today = QDate());
    // Reads a time: hh:mm[:ss], h:m, hhmm, hh. Invalid gives a null QTime.
    static QTime ParseTime(const QString& text);

    // The pattern of the display form for QDate: "dd.MM.yyyy".
    static QString Anzeigemuster() { return QStringLiteral("dd.MM.yyyy"); }
    // A date's display form, dd.mm.yyyy; empty for a null date.
    static QString Anzeigeform(const QDate& d);
    // A date's storage form, ddmmyyyy; empty for a null date.
    static QString Speicherform(const QDate& d);

    // Days since 30.12.1899; 0 for a null date.
    static long Serial(const QDate& d);
    static QDate FromSerial(long serial);
    // The day number (Serial) of a date text, read as Parse reads it (the stored eight digits
    // ddmmyyyy the quick way); 0 for an empty or unreadable text.
    static long DayNumber(const QString& text);
};

clsDates& Dates();
