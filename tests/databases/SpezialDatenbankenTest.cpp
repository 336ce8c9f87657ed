// The captions of the sibling programs' databases that change what a database window does.
#include "databases/SpezialDatenbanken.h"

#include <gtest/gtest.h>

namespace {

// Passes captions to SpezialDatenbanken::Finde and compares the entry that comes back, or the lack
// of one, with a table row. A row whose name is nullptr stops after the null check; the others go
// on to compare the stored upper-case name and the flags, so a further caption is covered by
// adding one row.
TEST(SpezialDatenbanken, NamesAreFoundUpperCasedAndOnlyThoseOfTheSiblingPrograms) {
    struct Fall {
        const char* caption;
        const char* name;  // nullptr: general behaviour
        bool memoTitel, mitrecht, rechnungszusaetze;
    };
    const Fall faelle[] = {
        {"BEWOHNER", "BEWOHNER", true, true, false},
        {"Bewohner", "BEWOHNER", true, true, false},
        {"bewohner-memodatenbank", "BEWOHNER-MEMODATENBANK", true, true, false},
        {"Mitarbeiter", "MITARBEITER", false, false, false},
        {"Ausgeschiedene Mitarbeiter", "AUSGESCHIEDENE MITARBEITER", false, false, false},
        {"ZEM-Datenbank", "ZEM-DATENBANK", false, false, false},
        {"ZEM-Werbedatenbank", "ZEM-WERBEDATENBANK", false, false, false},
        {"Gruppen", "GRUPPEN", false, false, false},
        {"Freundenskreis", "FREUNDENSKREIS", false, false, false},
        {"Kategorien", "KATEGORIEN", false, false, false},
        {"Anfragendatenbank", "ANFRAGENDATENBANK", false, false, false},
        {"Rechnungszusätze", "RECHNUNGSZUSÄTZE", false, false, true},
        {"Anlass", "ANLASS", false, false, false},
        // The letter program's own databases and near misses take the general behaviour.
        {"Adressen", nullptr, false, false, false},
        {"Texte", nullptr, false, false, false},
        {"Köpfe", nullptr, false, false, false},
        {"Briefe", nullptr, false, false, false},
        {" BEWOHNER", nullptr, false, false, false},
        {"BEWOHNER2", nullptr, false, false, false},
        {"", nullptr, false, false, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.caption);
        // The literals with umlauts are UTF-8 bytes. Read as Latin-1, the ä would become two
        // characters and the lookup would miss RECHNUNGSZUSÄTZE.
        const SpezialDatenbank* s = SpezialDatenbanken::Finde(QString::fromUtf8(f.caption));
        if (!f.name) {
            EXPECT_EQ(s, nullptr);
            continue;
        }
        // ASSERT ends the test here, because the lines below dereference s and a null pointer
        // would crash the whole run.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Name, QString::fromUtf8(f.name));
        EXPECT_EQ(s->MemoTitelLesen, f.memoTitel);
        EXPECT_EQ(s->MitrechtPruefen, f.mitrecht);
        // The command number follows from the right flag: 5 for the BEWOHNER captions, 0 where no
        // right is checked.
        EXPECT_EQ(s->RechtKommando, f.mitrecht ? 5 : 0);
        EXPECT_EQ(s->RechnungszusaetzeLesen, f.rechnungszusaetze);
    }
}

}  // namespace
