// Numbers typed the German way: "." groups thousands, "," is the decimal sign.
#include "platform/tlrtm/GermanNumber.h"

#include <gtest/gtest.h>

TEST(GermanNumber, ReadsWhatGermansType) {
    struct Fall {
        const char* text;
        double erwartet;
    } faelle[] = {
        {"1.500", 1500.0},       {"12.345", 12345.0},      {"1.234,56", 1234.56},
        {"1234,5", 1234.5},      {"0,1", 0.1},             {",5", 0.5},
        {"-1.000,25", -1000.25}, {"+7", 7.0},              {" 42 ", 42.0},
        {"1.234.567", 1234567.0}, {"10,", 10.0},           {"0", 0.0},
    };
    for (const auto& f : faelle) {
        double v = -99;
        EXPECT_TRUE(GermanNumber::Read(QString::fromUtf8(f.text), v)) << f.text;
        EXPECT_DOUBLE_EQ(v, f.erwartet) << f.text;
    }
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
