/*
 * Checks how a stored field value becomes the tagged text of a workbook cell, and how number texts
 * are read back. The tag starts with d for a date, with n and a digit for a number, or with s for
 * other text, and an empty value gets no tag. Each test walks a table of cases. The last one feeds
 * tagged numbers into the program's number reader, so writer and reader must agree on the
 * separators.
 */
#include "databases/TextAnhandvonTyp.h"
#include "platform/widgets/clsCommon.h"

#include <gtest/gtest.h>

TEST(TextAnhandvonTyp, TagsValuesByFieldType) {
    struct Fall {
        const char* text;
        int typ;
        int flags;
        const char* tagged;
    };
    // The digit after n follows the flags, but 0x12 gives 2 just as plain 2 does. "12,50" with
    // flags 2 becomes n, 2, 12.50. 29021900 stays text because 1900 had no 29 February.
    const Fall faelle[] = {
        {"", 7, 0, ""},
        {"", 5, 2, ""},
        {"", 0, 0, ""},
        {"10052004", 7, 0, "d10.05.2004"},
        {"10052004", 39, 0, "d10.05.2004"},
        {"bald", 7, 0, "sbald"},
        {"01011890", 7, 0, "d01.01.1890"},
        {"29021900", 7, 0, "s29021900"},
        {"123", 7, 0, "s123"},
        {"1945", 7, 0, "s1945"},
        {"1203", 7, 0, "s1203"},
        {"12,50", 5, 2, "n212.50"},
        {"7", 5, 0, "n07"},
        {"12,50", 5, 0x12, "n212.50"},
        {" 3.5 ", 5, 1, "n1 3.5 "},
        {"1.234,5", 13, 3, "n31234.500"},
        {"12,50", 37, 2, "n212.50"},
        {"abc", 5, 2, "sabc"},
        {"42", 4, 0, "s42"},
        {"Meier", 0, 0, "sMeier"},
        {"0221 123", 2, 0, "s0221 123"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(TextAnhandvonTyp(QString::fromUtf8(f.text), f.typ, f.flags), QString::fromUtf8(f.tagged))
            << f.text << " typ " << f.typ;
}

TEST(TextAnhandvonTyp, NumbersReadWithTheProgramsSeparators) {
    struct Fall {
        const char* text;
        bool numeric;
    };
    const Fall faelle[] = {
        {"12,50", true},  {" 12,50 ", true}, {"1.234,50", true}, {"12.5", true},
        {"-3", true},     {"+,5", true},     {"10052004", true}, {"abc", false},
        {"", false},      {" ", false},      {",", false},       {"1,2,3", false},
        {"12 34", false}, {"1.2.3", false},  {"12a", false},     {"1e5", false},
    };
    for (const Fall& f : faelle) EXPECT_EQ(Common().IsNumeric(QString::fromUtf8(f.text)), f.numeric) << f.text;
}

// The workbook reads a number cell's text with the program's reader: whatever form the value was
// stored in, the cell holds the field's number.
TEST(TextAnhandvonTyp, NumberCellsHoldTheStoredValue) {
    struct Fall {
        const char* text;
        int flags;
        double zahl;
    };
    // One dot is ambiguous, and the number of decimals decides: "1.500" is 1500 with two decimals
    // but 1.5 with three.
    const Fall faelle[] = {
        {"1.500", 2, 1500.0},   {"1.234,56", 2, 1234.56}, {"1234.56", 2, 1234.56},
        {"-0.01", 2, -0.01},    {"1.500", 3, 1.5},        {"12,5", 1, 12.5},
    };
    for (const Fall& f : faelle) {
        const QString zelle = TextAnhandvonTyp(QString::fromUtf8(f.text), 5, f.flags);
        // Stops here on a wrong tag, because mid(2) below cuts off exactly the letter and one
        // digit.
        ASSERT_TRUE(zelle.startsWith(QStringLiteral("n%1").arg(f.flags))) << f.text << " " << zelle.toStdString();
        EXPECT_DOUBLE_EQ(Common().TextToDouble(zelle.mid(2)), f.zahl) << f.text;
    }
}
