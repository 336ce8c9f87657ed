// Numbers typed the German way: "." groups thousands, "," is the decimal sign.
#include "platform/base/GermanNumber.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(GermanNumber, ReadsWhatGermansType) {
    struct Fall {
        const char* text;
        double erwartet;
    } faelle[] = {
        {"1.500", 1500.0},       {"12.345", 12345.0},      {"1.234,56", 1234.56},
        {"1234,5", 1234.5},      {"0,1", 0.1},             {",5", 0.5},
        {"-1.000,25", -1000.25}, {"+7", 7.0},              {" 42 ", 42.0},
        {"1.234.567", 1234567.0}, {"10,", 10.0},           {"0", 0.0},
        // Plain digits, up to the longest a double holds exactly and beyond.
        {"007", 7.0},            {"-42", -42.0},           {"999999999999999", 999999999999999.0},
        {"1234567890123456", 1234567890123456.0},          {"12345678901234567890", 12345678901234567890.0},
    };
    for (const auto& f : faelle) {
        double v = -99;
        EXPECT_TRUE(GermanNumber::Read(QString::fromUtf8(f.text), v)) << f.text;
        EXPECT_DOUBLE_EQ(v, f.erwartet) << f.text;
    }
    // A minus before nothing but zeros keeps its sign, as the text's reading gives it.
    double v = 0;
    ASSERT_TRUE(GermanNumber::Read(QStringLiteral("-0"), v));
    EXPECT_TRUE(std::signbit(v));
}

TEST(GermanNumber, RefusesWhatItCannotReadUnambiguously) {
    // A point that cannot group thousands might be a decimal point: refused, never guessed.
    for (const char* text : {"1.5", "1234.5", "1.50", "12.3456", "1..000", ".500", "1.000.00",
                             "1,2,3", "", "-", ",", "12a", "1 000", "1.000,5.0", "٣"}) {
        double v = -99;
        EXPECT_FALSE(GermanNumber::Read(QString::fromUtf8(text), v)) << text;
        EXPECT_EQ(v, -99) << text;
    }
}
