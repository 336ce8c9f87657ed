// One field's forms of a value: typed -> stored with the field's case rule, stored -> shown
// for every kind, and numbers an older import stored in German form read into the storage form.
#include "platform/storage/Feldform.h"
#include "platform/storage/TLIO.h"

#include <gtest/gtest.h>

namespace {
constexpr Feldform kDatum{7, 0, 0, 8, false};
constexpr Feldform kZeit{7, 1, 2, 5, false};
constexpr Feldform kBetrag{5, 0, 2, 12, false};
constexpr Feldform kTausendstel{5, 0, 3, 12, false};
constexpr Feldform kGanz{4, 0, 0, 10, false};
constexpr Feldform kText{1, 0, 0, 60, false};
constexpr Feldform kBank{1, 0, 1, 30, true};

TEST(Feldform, TheDefinitionGivesKindLengthDecimalsAndCaseRule) {
    struct Fall {
        long flags, laenge, typ;
        Feldform form;
    } faelle[] = {
        {1, 30, 1, {1, 0, 1, 30, true}},     // the bank field of Adressen: capitals
        {0, 60, 1, {1, 0, 0, 60, false}},    // Name 1
        {0, 15, 3, {3, 0, 0, 15, false}},    // telephone
        {2, 12, 5, {5, 0, 2, 12, false}},    // an amount
        {0, 8, 7, {7, 0, 0, 8, false}},      // a date
        {2, 5, 39, {7, 1, 2, 5, false}},     // a time
        {2, 40, 254, {0, 0, 2, 40, false}},  // a reserve field takes no case rule
        {3, 77, 1 + 0x100, {0, 0, 3, 77, false}},  // rich text is no entry text: its flags are lines
    };
    for (const auto& f : faelle) {
        TLIO io;
        io.Flags = f.flags;
        io.Laenge = f.laenge;
        io.Typ = f.typ;
        const Feldform g = Feldform::VonFeld(io);
        EXPECT_EQ(g.typ, f.form.typ) << f.typ;
        EXPECT_EQ(g.subType, f.form.subType) << f.typ;
        EXPECT_EQ(g.decimals, f.form.decimals) << f.typ;
        EXPECT_EQ(g.laenge, f.form.laenge) << f.typ;
        EXPECT_EQ(g.grossschrift, f.form.grossschrift) << f.typ;
    }
    EXPECT_EQ(kDatum.Eingabelaenge(), 10);  // dd.mm.yyyy in an eight-character field
    EXPECT_EQ(kZeit.Eingabelaenge(), 5);
    EXPECT_EQ(kText.Eingabelaenge(), 60);
}

// The case rule works letter by letter: the text keeps its length, "ß" stays "ß" (its capital
// would be two letters), a letter CP1252 holds whose capital it cannot hold ("µ") stays as typed,
// other letters become their capitals.
TEST(Feldform, TheCaseRuleKeepsEveryLetterInItsPlace) {
    struct Fall {
        const char* typed;
        const char* stored;
    } faelle[] = {
        {"Großbank", "GROßBANK"},           {"straße 5", "STRAßE 5"}, {"łódź", "ŁÓDŹ"},
        {" sparkasse", " SPARKASSE"},       {"ÄÖÜ äöü", "ÄÖÜ ÄÖÜ"},   {"ÿ", "Ÿ"},
        {"a\U0001D41Ab", "A\U0001D41AB"},  // a letter outside the basic plane stays whole
        // "µ" would become the Greek capital Mu, which the files written in CP1252 cannot hold.
        {"µg", "µG"},
    };
    for (const auto& f : faelle) {
        const QString typed = QString::fromUtf8(f.typed);
        QString stored, message;
        ASSERT_TRUE(kBank.Speichern(typed, stored, message)) << f.typed;
        EXPECT_EQ(stored, QString::fromUtf8(f.stored)) << f.typed;
        EXPECT_EQ(stored.size(), typed.size()) << f.typed;
        // A field without the rule stores what was typed.
        ASSERT_TRUE(kText.Speichern(typed, stored, message));
        EXPECT_EQ(stored, typed);
    }
}

TEST(Feldform, AWholeNumberIsStoredWithoutDecimalComma) {
    struct Fall {
        const char* typed;
        const char* stored;
    } faelle[] = {
        {"5,0", "5"}, {"1.000,00", "1000"}, {"-12,000", "-12"}, {"0815", "0815"}, {"-0,0", "0"}, {"+7", "7"},
    };
    for (const auto& f : faelle) {
        QString stored, message;
        ASSERT_TRUE(kGanz.Speichern(QString::fromUtf8(f.typed), stored, message)) << f.typed;
        EXPECT_EQ(stored, QString::fromUtf8(f.stored)) << f.typed;
        // The same in a decimal field without places.
        ASSERT_TRUE((Feldform{5, 0, 0, 10, false}).Speichern(QString::fromUtf8(f.typed), stored, message));
        EXPECT_EQ(stored, QString::fromUtf8(f.stored)) << f.typed;
    }
    QString stored = QStringLiteral("unverändert"), message;
    EXPECT_FALSE(kGanz.Speichern(QStringLiteral("5,5"), stored, message));
    EXPECT_EQ(message, QStringLiteral("Bitte geben Sie eine ganze Zahl ein."));
    EXPECT_EQ(stored, QStringLiteral("unverändert"));
}

// Stored -> shown and stored -> storage form. What the program stores is shown in the display
// form; German numbers an older import stored are read the German way; what cannot be read is
// shown as it is stored, never as an empty text.
TEST(Feldform, StoredValuesAreShownInTheDisplayFormOrAsStored) {
    struct Fall {
        Feldform form;
        const char* stored;
        const char* shown;
        const char* speicherwert;
    } faelle[] = {
        {kDatum, "15031945", "15.03.1945", "15031945"},  {kDatum, "01011890", "01.01.1890", "01011890"},
        {kDatum, "31122049", "31.12.2049", "31122049"},  {kDatum, "1945", "1945", "1945"},
        {kDatum, "", "", ""},                            {kDatum, "31022020", "31022020", "31022020"},
        {kDatum, "15.03.1945", "15.03.1945", "15.03.1945"},
        {kZeit, "16:22", "16:22", "16:22"},              {kZeit, "16:22:57", "16:22:57", "16:22:57"},
        {kZeit, "16.22", "16:22", "16.22"},
        {kBetrag, "1234.56", "1234,56", "1234.56"},      {kBetrag, "-0.01", "-0,01", "-0.01"},
        {kBetrag, "1.234,56", "1234,56", "1234.56"},     {kBetrag, "1.500", "1500,00", "1500.00"},
        {kBetrag, "-0,01", "-0,01", "-0.01"},            {kBetrag, "12,5", "12,50", "12.50"},
        {kBetrag, "1.5", "1,5", "1.5"},                  {kBetrag, "abc", "abc", "abc"},
        {kTausendstel, "1.500", "1,500", "1.500"},       {kTausendstel, "1.234,5", "1234,500", "1234.500"},
        {kGanz, "5,0", "5", "5"},                        {kGanz, "1.000", "1000", "1000"},
        {kGanz, "0815", "0815", "0815"},                 {kGanz, "5,5", "5,5", "5,5"},
        {kText, " Łukasz", " Łukasz", " Łukasz"},        {kText, "1.500", "1.500", "1.500"},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(f.form.Anzeige(QString::fromUtf8(f.stored)), QString::fromUtf8(f.shown)) << f.stored;
        EXPECT_EQ(f.form.Speicherwert(QString::fromUtf8(f.stored)), QString::fromUtf8(f.speicherwert)) << f.stored;
    }
}

// What is shown is typed back into the same stored form: a visit changes nothing.
TEST(Feldform, TheShownFormTypedAgainGivesTheStoredForm) {
    struct Fall {
        Feldform form;
        const char* stored;
    } faelle[] = {
        {kDatum, "15031945"}, {kBetrag, "1234.56"}, {kBetrag, "-0.01"}, {kGanz, "0815"}, {kBank, "GROßBANK"},
    };
    for (const auto& f : faelle) {
        QString stored, message;
        ASSERT_TRUE(f.form.Speichern(f.form.Anzeige(QString::fromUtf8(f.stored)), stored, message)) << f.stored;
        EXPECT_EQ(stored, QString::fromUtf8(f.stored));
    }
}
// A whole value from outside: from a file as typed, from another database in its stored form.
// What the field cannot take is refused with the reason, never cut or changed into something
// else: a text over the field's length, a date or time that is none, a number that is none.
TEST(Feldform, AValueFromOutsideIsTakenInTheFieldsFormOrRefused) {
    const Feldform kKurz{1, 0, 0, 5, false};
    struct Fall {
        Feldform form;
        bool gespeichert;
        const char* wert;
        const char* stored;  // nullptr: refused
    } faelle[] = {
        {kKurz, false, "Łódź!", "Łódź!"},      {kKurz, false, "Łódź!!", nullptr},   {kKurz, true, " ßßßß", " ßßßß"},
        {kKurz, true, "123456", nullptr},      {kBank, false, "Großbank", "GROßBANK"},
        {kDatum, false, "01.01.1890", "01011890"}, {kDatum, false, "1945", nullptr}, {kDatum, true, "31122049", "31122049"},
        {kDatum, true, "1945", nullptr},       {kZeit, false, "9:30", "09:30"},      {kZeit, true, "16:22:05", "16:22"},
        {kBetrag, false, "1.234,56", "1234.56"}, {kBetrag, false, "1234.56", nullptr}, {kBetrag, true, "1234.56", "1234.56"},
        {kBetrag, true, "1.500", "1500.00"},   {kBetrag, true, "abc", nullptr},      {kGanz, false, "5,0", "5"},
        {kGanz, true, "5,0", "5"},             {kGanz, true, "5,5", nullptr},        {kText, false, "", ""},
    };
    for (const auto& f : faelle) {
        QString stored = QStringLiteral("vorher"), message;
        const bool ok = f.form.Uebernehmen(QString::fromUtf8(f.wert), f.gespeichert ? &f.form : nullptr, stored, message);
        EXPECT_EQ(ok, f.stored != nullptr) << f.wert;
        if (f.stored) EXPECT_EQ(stored, QString::fromUtf8(f.stored)) << f.wert;
        else EXPECT_FALSE(message.isEmpty()) << f.wert;
    }
    QString stored, message;
    EXPECT_FALSE(kKurz.Speichern(QStringLiteral("abcdef"), stored, message));
    EXPECT_EQ(message, QStringLiteral("Der Text ist 6 Zeichen lang; das Feld fasst 5 Zeichen."));
}
// A column or a field is as wide as the value it shows: a date shows ten characters whatever
// its stored length of eight, a time at least five.
TEST(Feldform, TheDisplayWidthIsThatOfTheShownForm) {
    const struct {
        Feldform form;
        int breite;
    } faelle[] = {{kDatum, 10}, {{7, 0, 0, 0, false}, 10}, {kZeit, 5}, {kBetrag, 12}, {kGanz, 10}, {kText, 60}, {{1, 0, 0, 0, false}, 0}};
    for (const auto& f : faelle) EXPECT_EQ(f.form.Anzeigebreite(), f.breite) << f.form.typ << '/' << f.form.laenge;
}

// A column shows the display width the definition gives, else the field's length within 4 … 40,
// and never less than a value's shown form; grids and lists take the same width.
TEST(Feldform, AColumnShowsTheDisplayWidthOrTheLengthWithinBoundsAndTheShownFormWhole) {
    const struct {
        long typ, laenge;
        const char* anzeige;
        long zeichen;
    } faelle[] = {
        {1, 30, "", 30}, {1, 2, "", 4},    {1, 77, "", 40},  {1, 30, "12", 12}, {7, 8, "", 10}, {7, 8, "6", 10},
        {39, 2, "", 5},  {22, 77, "", 40}, {22, 10, "", 10}, {22, 77, "25", 25},
    };
    for (const auto& f : faelle) {
        TLIO io;
        io.Typ = f.typ;
        io.Laenge = f.laenge;
        io.SetParam(6, QString::fromUtf8(f.anzeige));
        EXPECT_EQ(Feldform::Spaltenzeichen(io), f.zeichen) << f.typ << '/' << f.laenge << '/' << f.anzeige;
    }
}

// What a "contains" criterion looks for in the shown form: a whole date typed in any form the
// field reads is its shown form, a part of one stays as typed; a number loses its thousands
// points, since the shown form has none.
TEST(Feldform, ACriterionTypedAsShownIsSearchedInTheShownForm) {
    const struct {
        Feldform form;
        const char* getippt;
        const char* gesucht;
    } faelle[] = {
        {kDatum, "14.03.1975", "14.03.1975"}, {kDatum, "14031975", "14.03.1975"}, {kDatum, "14.3.75", "14.03.1975"},
        {kDatum, "140375", "14.03.1975"},     {kDatum, "14.03.", "14.03."},         {kDatum, "03.1975", "03.1975"},
        {kDatum, "1975", "1975"},             {kDatum, "2004", "2004"},             {kDatum, "31.02.2020", "31.02.2020"},
        {kZeit, "16.22", "16:22"},            {kBetrag, "1.500,00", "1500,00"},     {kBetrag, "1234,56", "1234,56"},
        {kBetrag, "1.234", "1234"},           {kBetrag, "34,5", "34,5"},            {kGanz, "1.000", "1000"},
        {kText, "1.500", "1.500"},            {kText, "14031975", "14031975"},     {kDatum, "4.3.", "04.03."},
        {kDatum, "14.3.", "14.03."},          {kDatum, "32.3.", "32.3."},           {kDatum, "4.13.", "4.13."},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(f.form.Suchform(QString::fromUtf8(f.getippt)), QString::fromUtf8(f.gesucht)) << f.getippt;
}
}  // namespace
