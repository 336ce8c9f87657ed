/*
 * Turns date and time text into QDate and QTime, and dates into display text, eight-digit storage
 * text or a day count. Text is parsed first and the result handed to a formatter or to Serial, so
 * unreadable text travels as an invalid date and ends as an empty string or 0. The eight-digit
 * form has a short cut ahead of the general patterns.
 */
#include "platform/base/clsDates.h"

#include <QLocale>

#include <QRegularExpression>
#include <QStringList>

namespace {
// Day 0 of the serial count: 1 January 1900 is 2, and earlier dates than this one are negative.
const QDate kEpoch(1899, 12, 30);

// Two-digit years turn at 50: 49 becomes 2049, 50 becomes 1950. A four-digit 0049 stays the year
// 49.
int FullYear(int y, int digits) {
    if (digits > 2) return y;
    return y < 50 ? 2000 + y : 1900 + y;
}
}  // namespace

QString clsDates::ToDisplay(const QString& text) const { return Anzeigeform(Parse(text)); }

QString clsDates::Anzeigeform(const QDate& d) {
    if (!d.isValid()) return QString();
    const int y = d.year();
    // The digit arithmetic below has room for exactly four year digits, so other years go through
    // Qt's formatter.
    if (y < 0 || y > 9999) return d.toString(Anzeigemuster());
    // Digit by digit: this runs for every date of a list or transfer.
    const char16_t out[10] = {char16_t(u'0' + d.day() / 10), char16_t(u'0' + d.day() % 10), u'.',
                              char16_t(u'0' + d.month() / 10), char16_t(u'0' + d.month() % 10), u'.',
                              char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
                              char16_t(u'0' + y % 10)};
    // The array has no terminating zero, so the length must be passed; QString copies the
    // characters.
    return QString(reinterpret_cast<const QChar*>(out), 10);
}

QString clsDates::LongDate(const QString& text) const {
    const QDate d = Parse(text);
    return d.isValid() ? QLocale().toString(d, QLocale::LongFormat) : QString();
}

QString clsDates::ToStorage(const QString& text) const { return Speicherform(Parse(text)); }

QString clsDates::Speicherform(const QDate& d) {
    if (!d.isValid()) return QString();
    const int y = d.year();
    if (y < 0 || y > 9999) return d.toString(QStringLiteral("ddMMyyyy"));
    // Digit by digit: this runs for every date an import or a save stores.
    const char16_t out[8] = {char16_t(u'0' + d.day() / 10),   char16_t(u'0' + d.day() % 10),
                             char16_t(u'0' + d.month() / 10), char16_t(u'0' + d.month() % 10),
                             char16_t(u'0' + y / 1000),       char16_t(u'0' + y / 100 % 10),
                             char16_t(u'0' + y / 10 % 10),    char16_t(u'0' + y % 10)};
    return QString(reinterpret_cast<const QChar*>(out), 8);
}

namespace {
// Supplies the year for input that names none; an invalid argument selects the system date.
QDate Heute(const QDate& today) { return today.isValid() ? today : QDate::currentDate(); }
}  // namespace

// Day comes before month except in the ISO form: 050324 is 5 March 2024, and 0503 or "5.3." is 5
// March of today's year. Unknown forms and impossible dates such as 31022024 give an invalid
// QDate, which callers must test for.
QDate clsDates::Parse(const QString& input, const QDate& today) {
    // The storage form "ddMMyyyy", by far the most frequent, without the patterns below.
    if (input.size() == 8) {
        int v[8];
        // The loop stops at the first non-digit and leaves the rest of v unset, so v may be read
        // only while this is still true.
        bool ziffern = true;
        for (int i = 0; i < 8 && ziffern; ++i) {
            const char16_t c = input.at(i).unicode();
            ziffern = c >= u'0' && c <= u'9';
            v[i] = c - u'0';
        }
        // 05032024 gives year 2*1000 + 0*100 + 2*10 + 4 = 2024, month 3, day 5.
        if (ziffern) return QDate(v[4] * 1000 + v[5] * 100 + v[6] * 10 + v[7], v[2] * 10 + v[3], v[0] * 10 + v[1]);
    }
    const QString t = input.trimmed();
    if (t.isEmpty()) return {};
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    if (auto m = iso.match(t); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The second dot is required even without a year: "5.3." matches, "5.3" does not and ends as
    // invalid.
    static const QRegularExpression dotted(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{2}|\\d{4})?$"));
    if (auto m = dotted.match(t); m.hasMatch()) {
        const QString y = m.captured(3);
        const int year = y.isEmpty() ? Heute(today).year() : FullYear(y.toInt(), int(y.size()));
        return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
    }
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    if (!digits.match(t).hasMatch()) return {};
    // Eight digits get here only when surrounding blanks kept them from the short cut above.
    if (t.size() == 8) return QDate(t.mid(4).toInt(), t.mid(2, 2).toInt(), t.left(2).toInt());
    if (t.size() == 6) return QDate(FullYear(t.mid(4).toInt(), 2), t.mid(2, 2).toInt(), t.left(2).toInt());
    if (t.size() == 4) return QDate(Heute(today).year(), t.mid(2, 2).toInt(), t.left(2).toInt());
    return {};
}

// Without a colon, one or two digits are the hour and longer input ends in the minutes: 7 is 7:00,
// 930 is 9:30. Values out of range, such as 2460, give an invalid QTime.
QTime clsDates::ParseTime(const QString& input) {
    const QString t = input.trimmed();
    if (t.isEmpty()) return {};
    static const QRegularExpression colon(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    if (auto m = colon.match(t); m.hasMatch())
        return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    static const QRegularExpression digits(QStringLiteral("^\\d{1,4}$"));
    if (!digits.match(t).hasMatch()) return {};
    if (t.size() <= 2) return QTime(t.toInt(), 0);
    return QTime(t.left(t.size() - 2).toInt(), t.right(2).toInt());
}

// An invalid date shares the result 0 with 30 December 1899.
long clsDates::Serial(const QDate& d) { return d.isValid() ? static_cast<long>(kEpoch.daysTo(d)) : 0; }

// Reverses Serial for valid dates only: 0 comes back as 30 December 1899, not as an invalid date.
QDate clsDates::FromSerial(long serial) { return kEpoch.addDays(serial); }

// Gives the same number as Serial(Parse(text)), but takes eight digits directly: 01011900 yields
// 2.
long clsDates::DayNumber(const QString& text) {
    if (text.isEmpty()) return 0;
    if (text.size() == 8) {
        int v[8];
        bool ziffern = true;
        for (int i = 0; i < 8 && ziffern; ++i) {
            const char16_t c = text.at(i).unicode();
            ziffern = c >= u'0' && c <= u'9';
            v[i] = c - u'0';
        }
        if (ziffern) return Serial(QDate(v[4] * 1000 + v[5] * 100 + v[6] * 10 + v[7], v[2] * 10 + v[3], v[0] * 10 + v[1]));
    }
    return Serial(Parse(text));
}

clsDates& Dates() {
    static clsDates d;
    return d;
}
