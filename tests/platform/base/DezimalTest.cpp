// Exact decimal totals and the day number of date texts.
#include "platform/base/Dezimal.h"
#include "platform/base/clsDates.h"
#include "platform/widgets/clsCommon.h"

#include <gtest/gtest.h>

#include <vector>

// A tenth has no finite binary form, so the double picks up rounding errors over a million
// additions, while the decimal sum must come out at exactly 100000.
TEST(Dezimal, AddsTenthsExactlyWhereDoublesDrift) {
    Dezimal summe;
    double binaer = 0.0;
    const Dezimal zehntel = Dezimal::AusText(QStringLiteral("0,1"));
    for (int i = 0; i < 1000000; ++i) {
        summe += zehntel;
        binaer += 0.1;
    }
    EXPECT_EQ(summe.Text(7, true), QStringLiteral("100.000,0000000"));
    EXPECT_TRUE(summe == Dezimal::AusText(QStringLiteral("100000")));
    // The same sum in binary floating point is off in the seventh decimal.
    EXPECT_EQ(Common().FormatNumber(binaer, 7, true).left(12), QStringLiteral("100.000,0000"));
    // The twelve characters compared above reach to the fourth decimal, so both checks together
    // place the drift behind it.
    EXPECT_NE(Common().FormatNumber(binaer, 7, true), QStringLiteral("100.000,0000000"));
}

// With a comma in the text, points are group marks (1.234,50 is 1234.5); without one, the point is
// the decimal sign (1234.5 becomes 1234,50). Text that starts with no number counts as zero.
// Rounding happens on output, to the places asked for, and group marks begin at four whole digits:
// 999 stays, 1000 becomes 1.000.
TEST(Dezimal, ReadsAndWritesTheProgramsNumberTexts) {
    struct Fall {
        const char* text;
        int decimals;
        bool thousands;
        const char* erwartet;
    } faelle[] = {
        {"1.234,50", 2, true, "1.234,50"},
        {"1234,5", 2, true, "1.234,50"},
        {"1234.5", 2, false, "1234,50"},
        {"99,5", 0, true, "100"},          // half away from zero
        {"-99,5", 0, true, "-100"},
        {"-0,004", 2, true, "0,00"},       // rounds to zero: no sign
        {"1.234.567,891", 1, true, "1.234.567,9"},
        {"", 2, true, "0,00"},
        {"abc", 2, true, "0,00"},
        {"12abc", 0, true, "12"},
        {" 7 ", 3, true, "7,000"},
        {"999", 0, true, "999"},
        {"1000", 0, true, "1.000"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Dezimal::AusText(QString::fromUtf8(f.text)).Text(f.decimals, f.thousands), QString::fromUtf8(f.erwartet))
            << f.text;
    // What the text reader gives agrees with the runtime's number reading.
    for (const char* t : {"1.234,50", "99,5", "-12.5", "", "abc"})
        EXPECT_DOUBLE_EQ(Dezimal::AusText(QString::fromUtf8(t)).ToDouble(), Common().TextToDouble(QString::fromUtf8(t))) << t;
}

// The rows press on carry, borrow and sign. Taking 0,01 from a 1 with 39 zeros borrows through
// every digit, and adding 170141183460469231731687303715884105727, the largest signed 128-bit
// value, to itself must not wrap. The row with 9,995 carries through all its digits when rounded
// to two places and gains one in front: 10,00.
TEST(Dezimal, SumsOfAnySizeStayExact) {
    struct Fall {
        std::vector<const char*> summanden;
        int decimals;
        const char* erwartet;
    } faelle[] = {
        // 39 digits and more: beyond every machine integer.
        {{"999999999999999999999999999999999999999", "1"}, 0, "1000000000000000000000000000000000000000"},
        {{"99999999999999999999999999999999999999,99", "0,01"}, 2, "100000000000000000000000000000000000000,00"},
        {{"170141183460469231731687303715884105727", "170141183460469231731687303715884105727"}, 0,
         "340282366920938463463374607431768211454"},
        {{"-999999999999999999999999999999999999999", "-1"}, 0, "-1000000000000000000000000000000000000000"},
        {{"1000000000000000000000000000000000000000", "-0,01"}, 2, "999999999999999999999999999999999999999,99"},
        {{"12345678901234567890123,456789012345678", "-12345678901234567890123,456789012345678"}, 3, "0,000"},
        {{"0,000000000000000001", "0,000000000000000001"}, 18, "0,000000000000000002"},
        {{"-5", "3"}, 0, "-2"},
        {{"5", "-3,5"}, 1, "1,5"},
        {{"9,995"}, 2, "10,00"},
    };
    for (const Fall& f : faelle) {
        // A default-made Dezimal has to be zero, since the first summand is added to it like the
        // others.
        Dezimal summe;
        for (const char* s : f.summanden) summe += Dezimal::AusText(QString::fromUtf8(s));
        EXPECT_EQ(summe.Text(f.decimals, false), QString::fromUtf8(f.erwartet)) << f.summanden.front();
    }
    Dezimal gross = Dezimal::AusText(QStringLiteral("999999999999999999999999999999999999999"));
    gross += Dezimal::AusText(QStringLiteral("1"));
    EXPECT_EQ(gross.Text(2, true), QStringLiteral("1.000.000.000.000.000.000.000.000.000.000.000.000.000,00"));
    // Equality goes by value: the three zeros after the comma make no difference.
    EXPECT_TRUE(gross == Dezimal::AusText(QStringLiteral("1000000000000000000000000000000000000000,000")));
    // As a double the sum is only the nearest value, so digits are compared through Text and just
    // the magnitude here.
    EXPECT_DOUBLE_EQ(gross.ToDouble(), 1e39);
}

TEST(Dates, DayNumberOfStoredAndTypedDates) {
    // 30.12.1899 is day 0, so 01.01.1900 is day 2 and 10.05.2004 day 38117.
    EXPECT_EQ(clsDates::DayNumber(QStringLiteral("01011900")), 2);
    EXPECT_EQ(clsDates::DayNumber(QStringLiteral("10052004")), 38117);
    // The stored form with eight digits and the typed form with points must give the same number.
    EXPECT_EQ(clsDates::DayNumber(QStringLiteral("10.05.2004")), 38117);
    // Neighbouring dates differ by exactly one, so day numbers can be subtracted to count days.
    EXPECT_EQ(clsDates::DayNumber(QStringLiteral("09052004")) + 1, clsDates::DayNumber(QStringLiteral("10052004")));
    // Empty text, an impossible date such as 31 February and a word all give 0. That is also the
    // number of 30.12.1899, so a caller cannot tell that day from an unreadable text by the number
    // alone.
    EXPECT_EQ(clsDates::DayNumber(QString()), 0);
    EXPECT_EQ(clsDates::DayNumber(QStringLiteral("31022004")), 0);
    EXPECT_EQ(clsDates::DayNumber(QStringLiteral("Montag")), 0);
}
