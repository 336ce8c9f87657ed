/*
 * Checks the calendar control through its two forms of a date, text and day number, through the
 * keys pressed in its grid, and through the day marks it takes from a bound data source. The table
 * at the end leaves the control aside: it sends typed dates through clsDates::Parse with a fixed
 * reference day, so the results do not depend on the day of the run.
 */
#include "TestEnv.h"

#include "platform/base/clsDates.h"
#include "platform/widgets/controls/ICalendarData.h"
#include "platform/widgets/controls/tlCalendar.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QTest>
#include <QTextCharFormat>

#include <gtest/gtest.h>

namespace {

// The 24th is marked and has a text, the 25th is marked without one, so a mark can be checked
// apart from a text.
struct Holidays : ICalendarData {
    bool IsMarked(const QDate& d) const override { return d == QDate(2026, 12, 24) || d == QDate(2026, 12, 25); }
    QString DayText(const QDate& d) const override {
        return d == QDate(2026, 12, 24) ? QStringLiteral("Heiligabend") : QString();
    }
};

TEST(tlCalendar, ValueWertAndTheirForms) {
    tlCalendar c;
    c.SetValue(QStringLiteral("24.12.2026"));
    EXPECT_EQ(c.Value(), QStringLiteral("24.12.2026"));
    EXPECT_EQ(c.Wert(), 46380);  // days since 30.12.1899
    c.SetValue(QStringLiteral("01012026"));
    EXPECT_EQ(c.Value(), QStringLiteral("01.01.2026"));
    c.SetWert(46380);
    EXPECT_EQ(c.View()->selectedDate(), QDate(2026, 12, 24));
    // No date is a state of its own: text empty and number 0, while the view still selects a day,
    // today.
    c.SetValue(QString());
    EXPECT_EQ(c.Value(), QString());
    EXPECT_EQ(c.Wert(), 0);
    EXPECT_EQ(c.View()->selectedDate(), QDate::currentDate());
}

TEST(tlCalendar, ChoosingADateRaisesDateClickAndEscLeaves) {
    QWidget window;
    auto* c = new tlCalendar(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    // QApplication::focusWidget() is null while no window is active, so the keys below need this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    c->SetValue(QStringLiteral("10.03.2026"));
    QStringList seen;
    int left = 0;
    QObject::connect(c, &tlCalendar::DateClick, [&] { seen << c->Value(); });
    QObject::connect(c, &tlCalendar::Verlassen, [&] { ++left; });
    c->setFocus();
    QWidget* grid = QApplication::focusWidget();
    ASSERT_NE(grid, nullptr);
    // The arrow moves from the 10th to the 11th without a DateClick; Return raises the only one.
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Return);
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(seen, QStringList{QStringLiteral("11.03.2026")});
    EXPECT_EQ(left, 1);
}

TEST(tlCalendar, CalendarDataMarksDaysOnlyWhenShown) {
    tlCalendar c;
    Holidays h;
    c.SetValue(QStringLiteral("24.12.2026"));
    c.SetKalenderDaten(&h);
    EXPECT_EQ(c.CalendarData(), &h);
    EXPECT_EQ(c.Kalender(), &h);
    // Binding the source alone makes nothing bold; SetShowCalendarData has to be on as well.
    EXPECT_NE(c.View()->dateTextFormat(QDate(2026, 12, 25)).fontWeight(), QFont::Bold);
    c.SetShowCalendarData(true);
    EXPECT_TRUE(c.MitKalenderDaten());
    EXPECT_EQ(c.View()->dateTextFormat(QDate(2026, 12, 25)).fontWeight(), QFont::Bold);
    EXPECT_NE(c.View()->dateTextFormat(QDate(2026, 12, 26)).fontWeight(), QFont::Bold);
    c.SetKalender(nullptr);
    EXPECT_NE(c.View()->dateTextFormat(QDate(2026, 12, 25)).fontWeight(), QFont::Bold);
}

struct DateCase {
    const char* name;
    const char* text;
    QDate expected;
};
void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }
class DateForms : public testing::TestWithParam<DateCase> {};

TEST_P(DateForms, ReadAsTheRuntimesDates) {
    // The reference day supplies a missing year: "3.4." becomes 03.04.2026. Two-digit years split,
    // 26 giving 2026 and 71 giving 1971. Eight digits are day, month, year, so "20261214" would
    // mean month 26 and gives no date.
    EXPECT_EQ(clsDates::Parse(QString::fromUtf8(GetParam().text), QDate(2026, 6, 1)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, DateForms,
    testing::Values(DateCase{"display", "24.12.2026", QDate(2026, 12, 24)},
                    DateCase{"short", "1.2.26", QDate(2026, 2, 1)},
                    DateCase{"old_century", "1.2.71", QDate(1971, 2, 1)},
                    DateCase{"this_year", "3.4.", QDate(2026, 4, 3)},
                    DateCase{"eight_digits", "01022026", QDate(2026, 2, 1)},
                    DateCase{"storage", "31122010", QDate(2010, 12, 31)},
                    DateCase{"no_year_in_front", "20261214", QDate()},
                    DateCase{"six_digits", "010226", QDate(2026, 2, 1)},
                    DateCase{"iso", "2026-02-01", QDate(2026, 2, 1)},
                    DateCase{"no_day_31_february", "31.02.2026", QDate()},
                    DateCase{"letters", "morgen", QDate()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
