// The label address of a record: the fields bound to "Adresse", else a range of fields read by
// their captions.
#include "MaskeTestSupport.h"
#include "databases/AufkleberAdresse.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"

namespace {

using MaskeTest::Feld;

// The expected address lines in the order in which the cases list them. An empty {} leaves every
// string null, and since a null QString equals an empty one, it stands for an address with nothing
// in it.
struct Erwartet {
    QString name1, name2, zusatz, strasse, plzort;
};

// Uses EXPECT rather than ASSERT, so one run shows every line that differs, each with the name of
// its case.
void Pruefe(const Adresse& a, const Erwartet& e, const char* what) {
    EXPECT_EQ(a.NAME1, e.name1) << what;
    EXPECT_EQ(a.NAME2, e.name2) << what;
    EXPECT_EQ(a.ZUSATZ, e.zusatz) << what;
    EXPECT_EQ(a.STRASSE, e.strasse) << what;
    EXPECT_EQ(a.PLZORT, e.plzort) << what;
}

// Each case stores a single record in a database of its own and hands the range over directly, so
// the reading of a range is tested apart from the search for it.
TEST(AufkleberAdresse, TheRangeIsReadByItsCaptions) {
    struct Case {
        const char* what;
        QList<Feld> felder;
        QStringList werte;
        // Field numbers counted from 1, both ends included; 0, 0 means that no range was found.
        long von, bis;  // the range found when the window opened
        Erwartet adresse;
    };
    // The first case shows the basic reading: the & in "&Name" does not hinder the match, "Anna"
    // goes to the second name line, and "24103" and "Kiel" become "24103 Kiel". In the second,
    // "Einkauf" and "Raum 4" give way to "Herr Kurt" from "Name 3", while the third keeps them as
    // "Einkauf, Raum 4". The limit is tested from both sides: 1 to 6 is read, 1 to 7 is not. The
    // fields here carry no binding, so a range that is not read leaves the address empty.
    const QList<Case> cases{
        {"name, first name, street with ß, postal code and town",
         {{QStringLiteral("&Name")}, {QStringLiteral("Vorname")}, {QStringLiteral("Straße")}, {QStringLiteral("PLZ")},
          {QStringLiteral("Ort")}},
         {QStringLiteral("Berg"), QStringLiteral("Anna"), QStringLiteral("Hafenweg 3"), QStringLiteral("24103"),
          QStringLiteral("Kiel")},
         1, 5, {QStringLiteral("Berg"), QStringLiteral("Anna"), QString(), QStringLiteral("Hafenweg 3"), QStringLiteral("24103 Kiel")}},
        {"a third name replaces the additional line; two other fields are joined into it",
         {{QStringLiteral("Name")}, {QStringLiteral("Abteilung")}, {QStringLiteral("Zimmer")}, {QStringLiteral("Name 2")},
          {QStringLiteral("Name 3")}, {QStringLiteral("Ort")}},
         {QStringLiteral("Holz AG"), QStringLiteral("Einkauf"), QStringLiteral("Raum 4"), QStringLiteral("z. H."),
          QStringLiteral("Herr Kurt"), QStringLiteral("Kiel")},
         1, 6, {QStringLiteral("Holz AG"), QStringLiteral("z. H."), QStringLiteral("Herr Kurt"), QString(), QStringLiteral("Kiel")}},
        {"other fields after the names gather in the additional line",
         {{QStringLiteral("Name")}, {QStringLiteral("Abteilung")}, {QStringLiteral("Zimmer")}, {QStringLiteral("Ort")}},
         {QStringLiteral("Holz AG"), QStringLiteral("Einkauf"), QStringLiteral("Raum 4"), QStringLiteral("Kiel")},
         1, 4, {QStringLiteral("Holz AG"), QString(), QStringLiteral("Einkauf, Raum 4"), QString(), QStringLiteral("Kiel")}},
        {"post-office box and no street",
         {{QStringLiteral("Name")}, {QStringLiteral("Straße")}, {QStringLiteral("Postfach")}, {QStringLiteral("Ort")}},
         {QStringLiteral("Berg"), QString(), QStringLiteral("1234"), QStringLiteral("Kiel")},
         1, 4, {QStringLiteral("Berg"), QString(), QString(), QStringLiteral("Postfach: 1234"), QStringLiteral("Kiel")}},
        {"postal code without town",
         {{QStringLiteral("Name")}, {QStringLiteral("PLZ")}, {QStringLiteral("Ort")}},
         {QStringLiteral("Berg"), QStringLiteral("24103"), QString()},
         1, 3, {QStringLiteral("Berg"), QString(), QString(), QString(), QStringLiteral("24103")}},
        {"a range of more than six fields leaves the address as the record filled it",
         {{QStringLiteral("Name")}, {QStringLiteral("A")}, {QStringLiteral("B")}, {QStringLiteral("C")}, {QStringLiteral("D")},
          {QStringLiteral("E")}, {QStringLiteral("Ort")}},
         {QStringLiteral("Berg"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
          QStringLiteral("e"), QStringLiteral("Kiel")},
         1, 7, {}},
        {"no range", {{QStringLiteral("Name")}}, {QStringLiteral("Berg")}, 0, 0, {}},
        {"a range beyond the mask", {{QStringLiteral("Name")}, {QStringLiteral("Ort")}},
         {QStringLiteral("Berg"), QStringLiteral("Kiel")}, 1, 3, {}},
    };
    // Numbers the databases, so that each case gets its own name and folder: L0 with label0, L1
    // with label1 and so on.
    int k = 0;
    for (const Case& c : cases) {
        const QString path = MaskeTest::MakeDb(QStringLiteral("L%1").arg(k), c.felder, {{1, 0, 0}}, {c.werte},
                                               QStringLiteral("label%1").arg(k));
        ++k;
        clsTLDBPtr db = MaskeTest::Open(path);
        // Record 1 is the only one, made from the case's values.
        const auto adr = AufkleberAdresse::Aus(*db->Maske(), *db->Record(1), {c.von, c.bis});
        Pruefe(*adr, c.adresse, c.what);
    }
}

// Needs no stored database: the mask is built in memory from captions alone, and only the two ends
// of the range are compared.
TEST(AufkleberAdresse, RangeFoundWhenTheWindowOpens) {
    struct Case {
        const char* what;
        QStringList captions;
        long von, bis;
    };
    // In the first case "&Name" at 2 wins over "Name 2" at 4, and "Ort" at 3 over "Wohnort" at 5.
    // In the second, "Ort" at 1 comes before the name, so the start is 2 and the end stays 0.
    // Without a name, both ends are 0 although an "Ort" is there.
    const QList<Case> cases{
        {"first NAME, first later ORT", {QStringLiteral("Nr"), QStringLiteral("&Name"), QStringLiteral("Ort"),
                                          QStringLiteral("Name 2"), QStringLiteral("Wohnort")}, 2, 3},
        {"an ORT before the name does not count", {QStringLiteral("Ort"), QStringLiteral("Name"), QStringLiteral("Straße")}, 2, 0},
        {"no name", {QStringLiteral("Ort")}, 0, 0},
    };
    for (const Case& c : cases) {
        TldDefinition def;
        // The order of appending decides the field numbers, so the first caption becomes field 1.
        for (const QString& cap : c.captions) {
            TldField f;
            f.Caption = cap;
            f.Typ = 1;
            def.Felder << f;
        }
        const auto b = AufkleberAdresse::FindeBereich(clsControl(def, QStringLiteral("/tmp/X.DBD"), QStringLiteral("Control")));
        EXPECT_EQ(b.Von, c.von) << c.what;
        EXPECT_EQ(b.Bis, c.bis) << c.what;
    }
}

// The captions alone would suit a range from 1 to 4; the bindings to ADRESSE must keep them from
// being used.
TEST(AufkleberAdresse, BoundFieldsWinAndTheFirstNameGoesInFront) {
    const QString adressen = MaskeTest::MakeDb(
        QStringLiteral("Kontakte"),
        {{QStringLiteral("Name"), 1, QStringLiteral("@7NAME:ADRESSE.NAME1")},
         {QStringLiteral("Vorname"), 1, QStringLiteral("@7VORNAME:ADRESSE.VORNAME")},
         {QStringLiteral("Straße"), 1, QStringLiteral("@7STRASSE:ADRESSE.STRASSE")},
         {QStringLiteral("Ort"), 1, QStringLiteral("@7PLZORT:ADRESSE.PLZORT")}},
        {{1, 0, 0}}, {{QStringLiteral("Berg"), QStringLiteral("Anna"), QStringLiteral("Hafenweg 3"), QStringLiteral("24103 Kiel")}});
    clsTLDBPtr db = MaskeTest::Open(adressen);
    EXPECT_EQ(AufkleberAdresse::FindeBereich(*db->Maske()).Von, 0);  // bound fields: no range
    // Even with a range handed in, the bound fields decide.
    const auto adr = AufkleberAdresse::Aus(*db->Maske(), *db->Record(1), {1, 4});
    // The result tells the two ways apart: bound fields give "Anna Berg" in the first name line,
    // whereas reading by captions would put "Berg" there and "Anna" in the second line.
    Pruefe(*adr, {QStringLiteral("Anna Berg"), QString(), QString(), QStringLiteral("Hafenweg 3"), QStringLiteral("24103 Kiel")},
           "bound");
    // Once the first name stands in front of the name, its own field is empty, so it cannot appear
    // twice on a label.
    EXPECT_TRUE(adr->Vorname.isEmpty());
}

}  // namespace
