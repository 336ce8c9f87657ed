// The runtime's date forms: what a date text becomes in the storage form of date fields
// (eight digits, day, month, year), in the display form, and as a date.
#include "platform/base/clsDates.h"

#include <gtest/gtest.h>

namespace {

TEST(Dates, StorageDisplayAndParseOfDateTexts) {
    const QDate today(2026, 6, 1);
    struct Case {
        const char* text;
        const char* storage;
        const char* display;
        QDate date;
    };
    const Case cases[] = {
        {"14.12.2026", "14122026", "14.12.2026", QDate(2026, 12, 14)},
        {"01012000", "01012000", "01.01.2000", QDate(2000, 1, 1)},
        {"31121999", "31121999", "31.12.1999", QDate(1999, 12, 31)},
        {"10052004", "10052004", "10.05.2004", QDate(2004, 5, 10)},  // 10 May, never 5 October
        {"1.2.71", "01021971", "01.02.1971", QDate(1971, 2, 1)},
        {"2026-12-14", "14122026", "14.12.2026", QDate(2026, 12, 14)},
        {" 24.12.2026 ", "24122026", "24.12.2026", QDate(2026, 12, 24)},
        // Eight digits are day, month, year only: a year in front is no date.
        {"20261214", "", "", QDate()},
        {"20101231", "20101231", "20.10.1231", QDate(1231, 10, 20)},
        {"31022026", "", "", QDate()},
        {"", "", "", QDate()},
        {"morgen", "", "", QDate()},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(Dates().ToStorage(text), QString::fromUtf8(c.storage)) << c.text;
        EXPECT_EQ(Dates().ToDisplay(text), QString::fromUtf8(c.display)) << c.text;
        EXPECT_EQ(clsDates::Parse(text, today), c.date) << c.text;
        // The storage form reads back as the same date.
        if (c.date.isValid()) {
            EXPECT_EQ(clsDates::Parse(QString::fromUtf8(c.storage), today), c.date) << c.text;
        }
    }
}

// The storage form of a date: day, month and the year in four digits.
TEST(Dates, TheStorageFormHasEightDigits) {
    const struct {
        QDate date;
        const char* storage;
    } cases[] = {
        {QDate(2026, 12, 14), "14122026"}, {QDate(1945, 3, 5), "05031945"}, {QDate(999, 1, 2), "02010999"},
        {QDate(9999, 12, 31), "31129999"}, {QDate(), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(clsDates::Speicherform(c.date), QString::fromUtf8(c.storage)) << c.storage;
}

// A date without its year takes the current year, whether read with a given day or the clock's.
TEST(Dates, ADateWithoutItsYearTakesTheCurrentYear) {
    const QDate today(2026, 6, 1);
    EXPECT_EQ(clsDates::Parse(QStringLiteral("3.4."), today), QDate(2026, 4, 3));
    EXPECT_EQ(clsDates::Parse(QStringLiteral("0304"), today), QDate(2026, 4, 3));
    const int jahr = QDate::currentDate().year();
    for (const char* t : {"3.4.", "0304", "03.04."}) {
        const QDate d = clsDates::Parse(QString::fromUtf8(t));
        if (QDate::currentDate().year() != jahr) GTEST_SKIP() << "the year changed during the test";
        EXPECT_EQ(d, QDate(jahr, 4, 3)) << t;
        EXPECT_EQ(Dates().ToStorage(QString::fromUtf8(t)), QStringLiteral("0304%1").arg(jahr)) << t;
    }
}

}  // namespace
