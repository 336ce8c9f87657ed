// Typed text into the form a record stores: dates as ddmmyyyy with the full year, numbers read
// the German way with "." as the stored decimal point; unreadable input is refused.
#include "platform/base/GermanNumber.h"
#include "platform/storage/Speicherform.h"
#include "platform/widgets/controls/TypedLength.h"

#include <gtest/gtest.h>

namespace {
constexpr Speicherform::Art kDatum{7, 0, 0};
constexpr Speicherform::Art kZeit{7, 1, 2};
constexpr Speicherform::Art kBetrag{5, 0, 2};
constexpr Speicherform::Art kGanz{4, 0, 0};
constexpr Speicherform::Art kText{1, 0, 0};

TEST(Speicherform, TypedTextBecomesTheStoredForm) {
    struct Fall {
        Speicherform::Art art;
        const char* typed;
        const char* stored;
    } faelle[] = {
        {kDatum, "15031945", "15031945"},     {kDatum, "15.03.1945", "15031945"}, {kDatum, "01.01.2000", "01012000"},
        {kDatum, "31.12.2049", "31122049"},   {kDatum, "01.01.1890", "01011890"}, {kDatum, "1945-03-15", "15031945"},
        // Two-digit years: below 50 this century, from 50 the last one.
        {kDatum, "15.3.45", "15032045"},      {kDatum, "15.3.49", "15032049"},    {kDatum, "15.3.50", "15031950"},
        {kDatum, "150345", "15032045"},       {kDatum, "  ", ""},                 {kDatum, "", ""},
        {kZeit, "930", "09:30"},              {kZeit, "9:5", "09:05"},
        {kBetrag, "1.500", "1500.00"},        {kBetrag, "1.234,56", "1234.56"},   {kBetrag, "0,1", "0.10"},
        {kBetrag, "12.345", "12345.00"},      {kBetrag, "-1.000,25", "-1000.25"}, {kBetrag, "-0,001", "0.00"},
        // Rounded half away from zero on the digits as typed, not on their binary approximation.
        {kBetrag, "2,675", "2.68"},           {kBetrag, "1,005", "1.01"},         {kBetrag, "-0,125", "-0.13"},
        {kBetrag, "1.234.567,891", "1234567.89"}, {kBetrag, "9,995", "10.00"},    {kBetrag, "-0,5", "-0.50"},
        {kBetrag, "12345678901234567,25", "12345678901234567.25"},
        {kGanz, "1.500", "1500"},             {kGanz, "0815", "0815"},            {kGanz, "+7", "7"},
        {kText, " Müller ", " Müller "},      {kText, "1.500", "1.500"},
    };
    for (const auto& f : faelle) {
        QString stored = QStringLiteral("?"), message = QStringLiteral("?");
        EXPECT_TRUE(Speicherform::AusEingabe(f.art, QString::fromUtf8(f.typed), stored, message)) << f.typed;
        EXPECT_EQ(stored, QString::fromUtf8(f.stored)) << f.typed;
        EXPECT_TRUE(message.isEmpty()) << f.typed;
    }
}

TEST(Speicherform, WhatCannotBeReadIsRefusedWithAMessage) {
    struct Fall {
        Speicherform::Art art;
        const char* typed;
        const char* message;
    } faelle[] = {
        {kDatum, "31.02.2020", "Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ)."},
        {kDatum, "15.03.194", "Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ)."},
        {kDatum, "29.02.1900", "Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ)."},
        {kDatum, "31.04.2000", "Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ)."},
        {kDatum, "0", "Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ)."},
        {kZeit, "25:00", "Bitte geben Sie eine gültige Uhrzeit ein (SS:MM)."},
        {kGanz, "1,5", "Bitte geben Sie eine ganze Zahl ein."},
    };
    for (const auto& f : faelle) {
        QString stored = QStringLiteral("unverändert"), message;
        EXPECT_FALSE(Speicherform::AusEingabe(f.art, QString::fromUtf8(f.typed), stored, message)) << f.typed;
        EXPECT_EQ(message, QString::fromUtf8(f.message)) << f.typed;
        EXPECT_EQ(stored, QStringLiteral("unverändert")) << f.typed;
    }
    // A point that might be a decimal point is never read as one.
    for (const char* typed : {"1234.5", "1.5", "12.3456", "1e5"}) {
        QString stored, message;
        EXPECT_FALSE(Speicherform::AusEingabe(kBetrag, QString::fromUtf8(typed), stored, message)) << typed;
        EXPECT_EQ(message, GermanNumber::Message()) << typed;
    }
}

TEST(TypedLength, OnlyTypingBeyondTheLimitIsHeldBack) {
    struct Fall {
        const char* before;
        const char* edited;
        int max;
        int cursor;
        const char* result;
        int cursorAfter;
    } faelle[] = {
        {"abcd", "abcde", 5, 5, "abcde", 5},      // up to the limit
        {"abcde", "abcdef", 5, 6, "abcde", 5},    // one beyond: the typed character goes
        {"abcde", "abXcde", 5, 3, "abcde", 2},    // typed in the middle
        {"ab", "abXYZWV", 5, 7, "abXYZWV", 7},    // a paste is kept whole, for the field to refuse
        {"abcde", "aXYcde", 5, 3, "aXYcde", 3},   // also one replacing a selection
        {"Anna-Lena Müller", "Anna-Lena Müller", 10, 16, "Anna-Lena Müller", 16},  // no edit, no cut
        {"Anna-Lena Müller", "Anna-Lena Mülle", 10, 15, "Anna-Lena Mülle", 15},    // shortening is free
        {"Anna-Lena Müller", "Anna-Lena MüllerX", 10, 17, "Anna-Lena Müller", 16}, // but not growing
        {"abc", "abcdef", 0, 6, "abcdef", 6},     // no limit
    };
    for (const auto& f : faelle) {
        int cursor = f.cursor;
        EXPECT_EQ(TypedLength::Limit(QString::fromUtf8(f.before), QString::fromUtf8(f.edited), f.max, cursor),
                  QString::fromUtf8(f.result))
            << f.edited;
        EXPECT_EQ(cursor, f.cursorAfter) << f.edited;
    }
}
}  // namespace
