// The criteria syntax and the test of a stored field text, by the field's value type.
#include "databases/Selektionskriterium.h"

#include <gtest/gtest.h>

namespace {

// Checks how a typed criterion is parsed and which stored texts it then accepts. The tests are
// tables: each row's text is parsed once, and the resulting criterion is run against texts it must
// find and texts it must miss. Parse's second argument picks the way values compare, as text,
// whole number, decimal or date; later tests add the number of decimal places and the field type.
// Parse may rewrite the text it is given, so every row hands it a fresh variable.
constexpr long kText = 8, kGanz = 3, kDezimal = 5, kDatum = 7;

}  // namespace

// The expected codes are built from two parts: no operator or "ø" is 1, "=" 2, "<" 3, ">" 4, "#" 5
// and "^" 6, and a trailing star adds 8. So "=Deutsch*" gives 2 + 8 = 10.
TEST(Selektionskriterium, ParsesOperatorValueAndStar) {
    struct Fall {
        const char* getippt;
        long code;
        // The star and the operator are not part of the value. Codes 1, 9 and 6 hold it in
        // capitals, while "=" and "#" keep the typed case because they compare exactly.
        const char* wert;
        // Without an operator a blank fills its place, so "deutsch" becomes " deutsch"; a bare "^"
        // becomes "^ " because it then tests for a blank.
        const char* feldDanach;  // what the entry field shows after parsing
    } faelle[] = {
        {"deutsch", 1, "DEUTSCH", " deutsch"},
        {"deutsch*", 9, "DEUTSCH", " deutsch*"},
        {"øab", 1, "AB", "øab"},
        {"=deutsch", 2, "deutsch", "=deutsch"},
        {"=Deutsch*", 10, "Deutsch", "=Deutsch*"},
        {"<10052004", 3, "10052004", "<10052004"},
        {">", 4, "", ">"},
        {"#", 5, "", "#"},
        {"#Deutsch*", 13, "Deutsch", "#Deutsch*"},
        {"^", 6, " ", "^ "},
        {"^x", 6, "X", "^x"},
        {"=*", 10, "", "=*"},  // a star alone is dropped too: "=" as prefix test with an empty value
        {"*", 9, "", " *"},
    };
    for (const Fall& f : faelle) {
        QString t = QString::fromUtf8(f.getippt);
        // Even "<10052004" is parsed as text here, so the table covers the syntax alone and no
        // date reading.
        const Selektionskriterium k = Selektionskriterium::Parse(t, kText);
        EXPECT_EQ(k.Code(), f.code) << f.getippt;
        EXPECT_EQ(k.Wert(), QString::fromUtf8(f.wert)) << f.getippt;
        EXPECT_EQ(t, QString::fromUtf8(f.feldDanach)) << f.getippt;
    }
}

// Dates compare by year first: "<10052004" finds "31121999" although that text sorts higher. Empty
// content differs by type: a date left empty is neither before nor after a day, but an empty or
// unreadable decimal counts as 0 and so satisfies "<100". Whole numbers go by characters, which is
// why "99" is not below "100".
TEST(Selektionskriterium, TestsStoredTextsByValueType) {
    struct Fall {
        const char* kriterium;
        long wertTyp;
        // Either list may be empty: "<" without a value finds nothing at all.
        std::vector<const char*> treffer, keine;
    } faelle[] = {
        {"deutsch", kText, {"deutsch", "Deutsch", "Deutschland", "ist DEUTSCH"}, {"", "deut sch", "Holland"}},
        {"deutsch*", kText, {"deutsch", "Deutschland"}, {"Holland"}},
        {"=deutsch", kText, {"deutsch"}, {"Deutsch", "deutschland", ""}},
        {"#deutsch", kText, {"Deutsch", "", "deutschland"}, {"deutsch"}},
        {"=Deutsch*", kText, {"Deutschland", "Deutsch"}, {"deutsch", "Das Deutsche", ""}},
        {"#Deutsch*", kText, {"deutsch", "", "Das Deutsche"}, {"Deutschland", "Deutsch"}},
        {"=", kText, {""}, {"a", " "}},
        {"#", kText, {"a", " "}, {""}},
        {">", kText, {"a", " ", "0"}, {""}},
        {"<", kText, {}, {"", "a", "0"}},
        {"^", kText, {"abc", ""}, {"a b", " "}},
        {"^x", kText, {"abc", ""}, {"xy", "aXb"}},
        {"=", kDatum, {""}, {"10052004"}},
        {"#", kDatum, {"10052004"}, {""}},
        {"<10052004", kDatum, {"09052004", "31121999"}, {"10052004", "11052004", "01012005", ""}},
        {">10052004", kDatum, {"11052004", "01012005"}, {"10052004", "09052004", ""}},
        {">", kDatum, {"01011900", "10052004"}, {""}},
        {"2004", kDatum, {"10052004", "01012004"}, {"10052003", ""}},
        {"=10052004", kDatum, {"10052004"}, {"1005200", "10052005"}},
        {"<100", kDezimal, {"99,5", "-3", "", "abc"}, {"100", "150", "100,00", "1.000,00"}},
        {">100", kDezimal, {"100,01", "1.000,00", "150"}, {"100", "99,5"}},
        {"=100", kDezimal, {"100", "100,00", "100,0"}, {"99,5", ""}},
        {"=", kDezimal, {"", "0", "0,00", "abc"}, {"1"}},
        {"#100", kDezimal, {"99,5", ""}, {"100,00"}},
        // Whole numbers compare as texts by character code.
        {"<100", kGanz, {"10", "050", "0", ""}, {"99", "100", "1000", "2"}},
        {">100", kGanz, {"99", "1000", "2"}, {"100", "10", "050"}},
    };
    for (const Fall& f : faelle) {
        QString t = QString::fromUtf8(f.kriterium);
        const Selektionskriterium k = Selektionskriterium::Parse(t, f.wertTyp);
        for (const char* s : f.treffer) EXPECT_TRUE(k.Erfuellt(QString::fromUtf8(s))) << f.kriterium << " on \"" << s << '"';
        for (const char* s : f.keine) EXPECT_FALSE(k.Erfuellt(QString::fromUtf8(s))) << f.kriterium << " on \"" << s << '"';
    }
}

// A decimal field's stored text is read in the field's forms: the program's ("1500.00") and an
// older import's German one ("1.500" is fifteen hundred in a field with two places).
TEST(Selektionskriterium, DecimalsInEitherStoredFormCompareByValue) {
    struct Fall {
        const char* kriterium;
        std::vector<const char*> treffer, keine;
    } faelle[] = {
        {"=1500", {"1500.00", "1.500", "1.500,00", "1500"}, {"1.5", "15.00", ""}},
        {"#1500", {"1.5", ""}, {"1.500", "1500.00"}},
        {">1000", {"1.500", "1500.00", "1.000,01"}, {"1.000", "999.99"}},
        {"<2", {"1.5", "1,99", "-0.01"}, {"1.500", "2.00"}},
    };
    for (const Fall& f : faelle) {
        QString t = QString::fromUtf8(f.kriterium);
        // The 2 is the field's number of places. It decides how a lone point is read: "1.500" is
        // 1500, whereas "1.5" stays one and a half.
        const Selektionskriterium k = Selektionskriterium::Parse(t, kDezimal, 2);
        for (const char* s : f.treffer) EXPECT_TRUE(k.Erfuellt(QString::fromUtf8(s))) << f.kriterium << " on \"" << s << '"';
        for (const char* s : f.keine) EXPECT_FALSE(k.Erfuellt(QString::fromUtf8(s))) << f.kriterium << " on \"" << s << '"';
    }
}

// A date or amount typed as the windows show it finds the record, whole or in part, and a
// contains test looks at the shown form: "2004" no longer finds the 20th of April.
TEST(Selektionskriterium, ContainsFindsTheShownFormTypedWholeOrInPart) {
    // These are field types for Parse's fourth argument, not the value types above, although the
    // numbers are the same.
    constexpr long kDatumsfeld = 7, kBetragsfeld = 5;
    struct Fall {
        const char* kriterium;
        long typ;
        // The misses hold texts whose raw digits would match: "14.03." must not find "01031403",
        // shown as 01.03.1403. "4.3." means day 04, so "14031975" is missed too.
        std::vector<const char*> treffer, keine;
    } faelle[] = {
        {"14.03.1975", kDatumsfeld, {"14031975"}, {"14031976", "15031975", ""}},
        {"14031975", kDatumsfeld, {"14031975"}, {"14031976"}},
        {"14.3.75", kDatumsfeld, {"14031975"}, {"14031976"}},
        {"14.03.", kDatumsfeld, {"14031975", "14032001"}, {"14041975", "01031403"}},
        {"14.3.", kDatumsfeld, {"14031975", "14032001"}, {"14041975", "01031403"}},
        {"4.3.", kDatumsfeld, {"04031975"}, {"14031975"}},
        {"03.1975", kDatumsfeld, {"14031975", "01031975"}, {"14041975"}},
        {"1975", kDatumsfeld, {"14031975"}, {"19071976"}},
        {"2004", kDatumsfeld, {"10052004"}, {"20041999"}},
        {"^1975", kDatumsfeld, {"14031976", ""}, {"14031975"}},
        {"1234,56", kBetragsfeld, {"1234.56", "1.234,56"}, {"1234.57", ""}},
        {"1.500,00", kBetragsfeld, {"1500.00", "1.500"}, {"1500.01", "15.00"}},
        {"1.500", kBetragsfeld, {"1500.00"}, {"150.00"}},
        {"34,5", kBetragsfeld, {"1234.56"}, {"1234.65"}},
    };
    for (const Fall& f : faelle) {
        QString t = QString::fromUtf8(f.kriterium);
        const Selektionskriterium k = Selektionskriterium::Parse(t, f.typ == kDatumsfeld ? kDatum : kDezimal, 2, f.typ);
        // Partial dates such as "14.03." or "03.1975" must count as readable criteria, not only
        // find records.
        EXPECT_TRUE(k.Gueltig()) << f.kriterium;
        for (const char* s : f.treffer) EXPECT_TRUE(k.Erfuellt(QString::fromUtf8(s))) << f.kriterium << " on \"" << s << '"';
        for (const char* s : f.keine) EXPECT_FALSE(k.Erfuellt(QString::fromUtf8(s))) << f.kriterium << " on \"" << s << '"';
    }
}

// The kept contains value is capitalised letter by letter: "ß" keeps its place.
TEST(Selektionskriterium, KeptValueCapitalisedLetterByLetter) {
    // Only the first element names std::pair; the list takes its type from it, and the other
    // braces convert. A full-string upper-casing such as QString::toUpper would turn "straße" into
    // "STRASSE", one letter longer.
    for (const auto& [getippt, wert] : {std::pair{"straße", "STRAßE"}, {"^groß", "GROß"}, {"łódź", "ŁÓDŹ"}}) {
        QString t = QString::fromUtf8(getippt);
        EXPECT_EQ(Selektionskriterium::Parse(t, kText).Wert(), QString::fromUtf8(wert)) << getippt;
    }
}
