// The page layout of printed database lists: which fields become columns, orientation and
// pitch, the cell starts of a line, and the header frame in twips.
#include "databases/ListenLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ListenLayout::Feld;

// The three values are type, flags and length, in the order the aggregate takes them; the rule and
// the column walk both choose by the type.
Feld Text(long n) { return {1, 0, n}; }
Feld Betrag(long n) { return {5, 0, n}; }
// The defaults describe the date the column walk moves one column to the right; another type (15)
// or a set flag (2) turns that shift off.
Feld Datum(long typ = 7, long flags = 0) { return {typ, flags, 10}; }
// The length of 200 is deliberately above the limit of 189: if a chain were counted, the rule
// would stop at it and the field behind it would be lost.
Feld Kette() { return {38, 0, 200}; }
Feld Memo(long n) { return {22, 0, n}; }

std::vector<Feld> Texte(std::initializer_list<long> laengen) {
    std::vector<Feld> f;
    for (long n : laengen) f.push_back(Text(n));
    return f;
}

// One row of the layout rule. An empty viw means the field lengths apply, while a viw of zeros
// means that every field is hidden, so the two must not be swapped.
struct RegelFall {
    const char* was;
    std::vector<Feld> felder;
    std::vector<long> viw;  // index 0 unused; empty: no layout file
    // All four are long, so values given in the wrong order still compile. letzte is the 1-based
    // position of the last field taken, not the number of columns: text, chain, text gives 3 with
    // only two columns printed. 0 means none.
    long breite, letzte, ausrichtung, dichte;
};

// Each field taken adds its width plus 1, as long as the sum stays within 189: lengths 100 and 87
// give 101 + 88 = 189, but 100 and 88 would give 190, so only 101 is kept. The sum then picks the
// page: up to 75 portrait (1) at normal pitch (1), up to 128 portrait condensed (3), above that
// landscape (2) condensed.
TEST(ListenLayout, LayoutRule) {
    const std::vector<RegelFall> faelle{
        {"one field of 40", Texte({40}), {}, 41, 1, 1, 1},
        {"two fields of 40", Texte({40, 40}), {}, 82, 2, 1, 3},
        {"three fields of 40", Texte({40, 40, 40}), {}, 123, 3, 1, 3},
        {"five of 40: the fifth stops the rule", Texte({40, 40, 40, 40, 40}), {}, 164, 4, 2, 3},
        {"a sum of exactly 189 is taken", Texte({100, 87}), {}, 189, 2, 2, 3},
        {"190 is not, and no later field is tried", Texte({100, 88, 1}), {}, 101, 1, 1, 3},
        {"75: portrait at normal pitch", Texte({74}), {}, 75, 1, 1, 1},
        {"76: portrait condensed", Texte({75}), {}, 76, 1, 1, 3},
        {"128: portrait condensed", Texte({127}), {}, 128, 1, 1, 3},
        {"129: landscape condensed", Texte({128}), {}, 129, 1, 2, 3},
        {"chains never count", {Text(10), Kette(), Text(10)}, {}, 22, 3, 1, 1},
        {"reserve and star fields never count", {{254, 0, 300}, {255, 0, 300}, {46, 0, 300}, Text(5)}, {}, 6, 4, 1, 1},
        {"a memo counts in the width", {Text(10), Memo(30)}, {}, 42, 2, 1, 1},
        {"a layout file's widths replace the lengths", Texte({40, 40}), {0, 5, 6}, 13, 2, 1, 1},
        {"a hidden field is skipped and does not stop the rule", Texte({10, 10, 10}), {0, 10, 0, 10}, 22, 3, 1, 1},
        {"a layout file shorter than the mask hides the rest", Texte({10, 10, 10}), {0, 10}, 11, 1, 1, 1},
        {"all widths 0: nothing taken", Texte({10, 10}), {0, 0, 0}, 0, 0, 1, 1},
        {"a first field too wide: nothing taken", Texte({189, 1}), {}, 0, 0, 1, 1},
    };
    for (const RegelFall& f : faelle) {
        SCOPED_TRACE(f.was);
        const ListenLayout::Ergebnis e = ListenLayout::Berechne(f.felder, f.viw);
        EXPECT_EQ(e.Listenbreite, f.breite);
        EXPECT_EQ(e.LetzteSpalte, f.letzte);
        EXPECT_EQ(e.Ausrichtung, f.ausrichtung);
        EXPECT_EQ(e.Zeichendichte, f.dichte);
    }
}

// The second call has to start from nothing: a last column of 2 left over from the first would
// still produce cells. With 0 the walk returns no cell at all.
TEST(ListenLayout, RunTakingNothingAfterOneThatTookColumnsPrintsNothing) {
    ASSERT_EQ(ListenLayout::Berechne(Texte({40, 40}), {}).LetzteSpalte, 2);
    const ListenLayout::Ergebnis leer = ListenLayout::Berechne(Texte({40, 40}), {0, 0, 0});
    EXPECT_EQ(leer.LetzteSpalte, 0);
    EXPECT_TRUE(ListenLayout::Spalten(Texte({40, 40}), leer.LetzteSpalte, 1, {0, 0, 0}, {}).empty());
}

// Condensed widths fit n * 10 / 17 rounded down: 40 gives 23 and 16 gives 9. At normal pitch the
// width stays as it is.
TEST(ListenLayout, CellWidthAtEachPitch) {
    const struct {
        long n, dichte, spalten;
    } faelle[]{{10, 1, 10}, {40, 1, 40}, {17, 3, 10}, {40, 3, 23}, {16, 3, 9}, {0, 3, 0}};
    for (const auto& f : faelle) EXPECT_EQ(ListenLayout::Zellenbreite(f.n, f.dichte), f.spalten) << f.n << " at " << f.dichte;
}

// letzte is a 1-based field position as the layout rule reports it, and viw is 1-based too,
// whereas anzeige counts from 0; field 2 therefore has its display width at anzeige[1].
struct WalkFall {
    const char* was;
    std::vector<Feld> felder;
    long letzte, dichte;
    std::vector<long> viw;
    std::vector<long> anzeige;  // the database's display widths by zero-based column
    std::vector<ListenLayout::Zelle> zellen;
};

// The first cell starts at 5, and each later one at the previous start plus the cell width plus 2.
// Widths 10 and 8 give 5, 17 and 27, and the plain type-7 date moves on to 28. Without a layout
// file the width comes from the field directly before, even one that is not printed: the chain's 7
// puts the third field at 5 + 7 + 2 = 14.
TEST(ListenLayout, ColumnWalk) {
    const std::vector<WalkFall> faelle{
        {"layout file, normal pitch, type-7 date one column right",
         {Text(30), Betrag(12), Datum()}, 3, 1, {0, 10, 8, 10}, {}, {{1, 5}, {2, 17}, {3, 28}}},
        {"layout file, condensed pitch", Texte({40, 40, 40}), 3, 3, {0, 40, 17, 40}, {}, {{1, 5}, {2, 30}, {3, 42}}},
        {"a hidden field gets no cell; the next starts after the last printed",
         Texte({10, 10, 10}), 3, 1, {0, 10, 0, 6}, {}, {{1, 5}, {3, 17}}},
        {"fields after the last column get no cell", Texte({10, 10, 10}), 2, 1, {0, 10, 10, 10}, {}, {{1, 5}, {2, 17}}},
        {"a type-15 date and a flagged type-7 date get no shift", {Text(10), Datum(15), Datum(7, 2)}, 3, 1,
         {0, 10, 10, 10}, {}, {{1, 5}, {2, 17}, {3, 29}}},
        {"a date as the first cell stays at 5", {Datum(), Text(10)}, 2, 1, {0, 10, 10}, {}, {{1, 5}, {2, 17}}},
        {"without a layout file: the display width of the field before",
         {Text(30), Text(20), Datum()}, 3, 1, {}, {12, 20, 10}, {{1, 5}, {2, 19}, {3, 42}}},
        {"without a layout file a skipped chain still gives its width to the next field",
         {Text(30), Kette(), Text(20)}, 3, 1, {}, {12, 7, 20}, {{1, 5}, {3, 14}}},
        {"a memo gets no cell", {Text(10), Memo(30), Text(5)}, 3, 1, {0, 10, 30, 5}, {}, {{1, 5}, {3, 17}}},
        {"without a layout file at condensed pitch", Texte({40, 40}), 2, 3, {}, {40, 40}, {{1, 5}, {2, 30}}},
    };
    for (const WalkFall& f : faelle) {
        SCOPED_TRACE(f.was);
        const std::vector<long> anzeige = f.anzeige;
        // Columns outside the list yield 0. Rows with a layout file leave the list empty, so a
        // walk that wrongly asked for display widths would place the second cell at 7 and fail.
        const auto zellen = ListenLayout::Spalten(f.felder, f.letzte, f.dichte, f.viw, [anzeige](long spalte) {
            return spalte >= 0 && spalte < static_cast<long>(anzeige.size()) ? anzeige[static_cast<size_t>(spalte)] : 0;
        });
        // The sizes must agree before the loop indexes both lists; a mismatch ends the whole test
        // here, so later rows are not run.
        ASSERT_EQ(zellen.size(), f.zellen.size());
        for (size_t i = 0; i < zellen.size(); ++i) {
            EXPECT_EQ(zellen[i].Feld, f.zellen[i].Feld) << "cell " << i;
            EXPECT_EQ(zellen[i].Start, f.zellen[i].Start) << "cell " << i;
        }
    }
}

// The right edge is start plus cell width plus 1, one column before the next cell would start: 17
// + 8 + 1 = 26, and condensed 30 + 10 + 1 = 41. Text that is too long loses its end, an amount its
// beginning, so that the decimals stay in line.
TEST(ListenLayout, AmountRightEdgeAndCutting) {
    EXPECT_EQ(ListenLayout::RechterRand(17, 8, 1), 26);
    EXPECT_EQ(ListenLayout::RechterRand(30, 17, 3), 41);
    const struct {
        const char* text;
        long breite;
        bool betrag;
        const char* ergebnis;
    } faelle[]{{"1.234,56", 4, true, "4,56"}, {"Hamburg", 3, false, "Ham"}, {"12", 5, true, "12"}, {"Ort", 0, false, ""}};
    for (const auto& f : faelle)
        EXPECT_EQ(ListenLayout::Zuschneiden(QString::fromUtf8(f.text), f.breite, f.betrag), QString::fromUtf8(f.ergebnis))
            << f.text;
}

// Halves round to the even neighbour, so 7.5 becomes 8 but 6.5 becomes 6. An empty entry between
// commas counts as 0 and keeps its place, while a trailing comma adds nothing; digits are read up
// to the first other character.
TEST(ListenLayout, ListValues) {
    const struct {
        const char* liste;
        std::vector<long> werte;
    } faelle[]{{"6,66", {6, 66}},   {"6,66,", {6, 66}}, {"", {}},         {"12abc", {12}},
               {"7.5,6.5", {8, 6}}, {"0,,40", {0, 0, 40}}, {" 3", {3}}};
    for (const auto& f : faelle) EXPECT_EQ(ListenLayout::Werte(QString::fromUtf8(f.liste)), f.werte) << f.liste;
}

// Each line is top, left, bottom, right, and true marks the rectangle. At 10 columns and 6 rows
// per inch a column is 144 twips and a row 240. Lines run through the middle of a character cell:
// column 40 lies at 40.5 * 144 = 5832, row 6 at 5.5 * 240 = 1320.
TEST(ListenLayout, HeaderFrameInTwips) {
    using L = ListenLayout::Linie;
    struct Fall {
        const char* was;
        long ausrichtung;
        // Vertical rules come in triples of first row, last row and column; 0 for a row stands for
        // the frame's own top or bottom. Leftover values that do not fill a triple are dropped.
        QString senkrecht;
        std::vector<L> linien;
    };
    const std::vector<Fall> faelle{
        {"portrait", 1, {}, {{840, 648, 15960, 11160, true}, {1320, 648, 1320, 11160}, {15720, 648, 15720, 11160}}},
        {"landscape", 2, {}, {{840, 648, 11160, 16344, true}, {1320, 648, 1320, 16344}, {10920, 648, 10920, 16344}}},
        {"a vertical rule from the top to the bottom row", 1, QStringLiteral("0,0,40"),
         {{840, 648, 15960, 11160, true}, {1320, 648, 1320, 11160}, {15720, 648, 15720, 11160}, {840, 5832, 15960, 5832}}},
        {"an incomplete triple draws nothing", 1, QStringLiteral("0,0,40,10,20"),
         {{840, 648, 15960, 11160, true}, {1320, 648, 1320, 11160}, {15720, 648, 15720, 11160}, {840, 5832, 15960, 5832}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const ListenLayout::Kopfrahmen k = ListenLayout::KopfrahmenFuer(f.ausrichtung);
        // The vectors are compared element by element, so the order counts too: the rectangle,
        // then the horizontal rules, then the vertical ones.
        EXPECT_EQ(ListenLayout::Rahmen(k.Zeile1, k.Spalte1, k.Zeile2, k.Spalte2, k.Waagerecht, f.senkrecht, 10, 6),
                  f.linien);
    }
    // An empty list of rules draws the rectangle alone; a trailing comma adds no rule.
    EXPECT_EQ(ListenLayout::Rahmen(4, 4, 67, 77, QString(), QString(), 10, 6).size(), 1u);
    // Three lines are the rectangle and the rules at rows 6 and 66; a value of 0 read after the
    // last comma would make it four.
    EXPECT_EQ(ListenLayout::Rahmen(4, 4, 67, 77, QStringLiteral("6,66,"), QString(), 10, 6).size(), 3u);
}

}  // namespace
