// The import's column-to-field mapping: planned against a real database definition, each row's
// values converted into the target's stored forms or the row refused, naming the field.
#include "lists/ImportZuordnung.h"

#include "TestEnv.h"
#include "databases/DatenbankenTestSupport.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

struct Feld {
    const char* caption;
    long typ;
    long flags;
};

// A definition of the fields, each 30 characters long.
TldDefinition Definition(std::initializer_list<Feld> felder) {
    TldDefinition def;
    for (const Feld& feld : felder) {
        TldField f;
        f.Zeile = int(def.Felder.size()) + 1;
        f.Spalte = 2;
        f.Laenge = 30;
        f.Typ = feld.typ;
        f.Flags = feld.flags;
        ControlTld::SplitItems(QString::fromUtf8(feld.caption), f);
        def.Felder << f;
    }
    def.MaxSaetze = 1000;
    TldIndex ix;
    ix.Felder = {1, 0, 0};
    def.Indexe << ix;
    return def;
}

clsControlPtr Maske(const char* name, const TldDefinition& def, const QList<QStringList>& saetze = {}) {
    const QString db = TestDb::MakeDb(TestEnv::Folder(QStringLiteral("zuordnung")), QString::fromLatin1(name), def, saetze);
    return DatenbankenTest::Open(db, true)->Maske();
}

// The target: a text, a capitalising text, a date, a time, an amount with two places, a whole
// number.
const std::initializer_list<Feld> kZiel = {
    {"&Name", 1, 0}, {"Bank", 1, 1}, {"Geboren", 7, 0}, {"Uhrzeit", 39, 0}, {"Betrag", 5, 2}, {"Anzahl", 4, 0},
};

// Page 2's list: the empty entry, then the target's fields in order.
const QList<long> kEintraege = {0, 1, 2, 3, 4, 5, 6};

}  // namespace

// The columns of a file (Name, an unassigned one, then the target's other fields in order) land in
// their fields' stored forms; a value that cannot be taken as it is meant refuses the row, naming
// the field and the value.
TEST(ImportZuordnung, AFilesValuesLandInTheirFieldsStoredFormsOrRefuseTheRow) {
    const clsControlPtr ziel = Maske("Ziel", Definition(kZiel));
    ImportZuordnung z;
    long fehlend = -1;
    ASSERT_TRUE(z.Planen(ziel, {2, 0, 3, 4, 5, 6, 7}, kEintraege, false, nullptr, {}, fehlend));
    EXPECT_FALSE(z.Leer());
    struct Fall {
        QStringList werte;
        QStringList felder;  // empty: refused
        const char* fehler;  // the beginning of the reason
    };
    const QList<Fall> faelle = {
        {{"Müller", "x", "Großbank", "15.03.1945", "9:30", "1.234,56", "5,0"},
         {"Müller", "GROßBANK", "15031945", "09:30", "1234.56", "5"}, ""},
        {{"Łukasz", "", " sparkasse straße", "1945-03-15", "09:30", "1.500", "1.000,00"},
         {"Łukasz", " SPARKASSE STRAßE", "15031945", "09:30", "1500.00", "1000"}, ""},
        {{"Drei", "", "", "15031945", "", "-0,01", "7"}, {"Drei", "", "15031945", "", "-0.01", "7"}, ""},
        {{"Vier", "", "", "unbekannt", "", "1", "1"}, {}, "Geboren: \"unbekannt\" – "},
        {{"Fünf", "", "", "", "25:00", "1", "1"}, {}, "Uhrzeit: \"25:00\" – "},
        {{"Sechs", "", "", "", "", "1234.5", "1"}, {}, "Betrag: \"1234.5\" – "},
        {{"Sieben", "", "1234567890123456789012345678901", "", "", "1", "1"}, {}, "Bank: \"1234567890123456789012345678901\" – "},
        {{QStringLiteral("Ka") + QChar(0) + QStringLiteral("rl"), "", "", "", "", "1", "1"}, {}, "Name: enthält ein Nullzeichen"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.werte.first().toStdString());
        QStringList felder;
        QString fehler;
        const bool genommen = z.Umsetzen(f.werte, felder, fehler);
        EXPECT_EQ(genommen, !f.felder.isEmpty()) << fehler.toStdString();
        if (genommen) EXPECT_EQ(felder, f.felder);
        else EXPECT_TRUE(fehler.startsWith(QString::fromUtf8(f.fehler))) << fehler.toStdString();
    }
}

// A row shorter than the file's header fills what it has; the columns left unassigned and the
// fields no column feeds stay empty.
TEST(ImportZuordnung, UnassignedColumnsAndMissingValuesLeaveTheirFieldsEmpty) {
    const clsControlPtr ziel = Maske("Ziel", Definition(kZiel));
    ImportZuordnung z;
    long fehlend = -1;
    ASSERT_TRUE(z.Planen(ziel, {1, 3, 2}, kEintraege, false, nullptr, {}, fehlend));
    QStringList felder;
    QString fehler;
    ASSERT_TRUE(z.Umsetzen({"frei", "bank"}, felder, fehler)) << fehler.toStdString();
    EXPECT_EQ(felder, (QStringList{"", "BANK", "", "", "", ""}));

    ASSERT_TRUE(z.Planen(ziel, {0, 1}, kEintraege, false, nullptr, {}, fehlend));
    EXPECT_TRUE(z.Leer());
}

TEST(ImportZuordnung, AnEntryNamingAFieldTheTargetLacksIsNotPlanned) {
    const clsControlPtr ziel = Maske("Ziel", Definition(kZiel));
    ImportZuordnung z;
    long fehlend = -1;
    EXPECT_FALSE(z.Planen(ziel, {2, 3}, {0, 1, 9}, false, nullptr, {}, fehlend));
    EXPECT_EQ(fehlend, 9);
}

// From another database a number is read as its own field holds it: "2.675" in a field with
// three places is two and a bit; it lands in the target's places, or its row is refused where
// the target takes whole numbers only. A column whose source field is not known is read as the
// target field would store it.
TEST(ImportZuordnung, ADatabasesNumbersAreReadInTheirOwnFieldsPlaces) {
    const clsControlPtr quelle = Maske("Quelle", Definition({{"Name", 1, 0}, {"Satz", 5, 3}}));
    const clsControlPtr ziel = Maske("Ziel", Definition({{"Name", 1, 0}, {"Betrag", 5, 2}, {"Anzahl", 4, 0}}));
    struct Fall {
        QList<long> zuweisung;
        QList<long> quellNr;
        QString wert;
        QString gespeichert;  // empty: refused
    };
    const QList<Fall> faelle = {
        {{1, 3}, {1, 2}, "2.675", "2.68"},
        {{1, 3}, {1, 2}, "-1234.000", "-1234.00"},
        {{1, 3}, {1, 9}, "1.500,25", "1500.25"},
        {{1, 4}, {1, 2}, "2.675", ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.wert.toStdString());
        ImportZuordnung z;
        long fehlend = -1;
        ASSERT_TRUE(z.Planen(ziel, f.zuweisung, {0, 1, 2, 3}, true, quelle, f.quellNr, fehlend));
        QStringList felder;
        QString fehler;
        const bool genommen = z.Umsetzen({"Eins", f.wert}, felder, fehler);
        EXPECT_EQ(genommen, !f.gespeichert.isEmpty()) << fehler.toStdString();
        if (genommen) EXPECT_EQ(felder.value(f.zuweisung[1] - 2), f.gespeichert);
        else EXPECT_TRUE(fehler.startsWith(QStringLiteral("Anzahl: \"2.675\""))) << fehler.toStdString();
    }
}
