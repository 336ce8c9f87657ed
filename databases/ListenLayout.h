#pragma once
// The page layout of a printed database list, without a print job: which fields become
// columns and how the page is turned and pitched, where each cell of a line starts (the one
// walk that the list lines, the column captions and the column totals share), and the frame of
// the page header converted from character cells to twips.
//
// Units: rows in millimetres, columns in tenths of an inch (one character at 10 characters per
// inch). Pitch code 1 prints 10 characters per inch, pitch code 3 prints 17.
#include <QString>

#include <functional>
#include <vector>

namespace ListenLayout {

// One field of the mask, numbered from 1 by its place in the list.
struct Feld {
    long Typ = 0;
    long Flags = 0;
    long Laenge = 0;
};

// Reserve, "*" and chain fields: never a column, never a cell.
bool NieSpalte(long Typ);
// A memo takes a column in the width but prints no cell in the line.
bool IstMemo(long Typ);
// Amount cells (5, 37) print right-aligned.
bool IstBetrag(long Typ);
// Date cells: 7, 15 or 31 without flags.
bool IstDatum(const Feld& f);
// Only a type-7 date starts one column further right (not as the first cell of a line).
bool HatDatumVersatz(const Feld& f);

struct Ergebnis {
    long Listenbreite = 0;  // sum of (width + 1) over the fields taken
    long LetzteSpalte = 0;  // last field taken; 0 when none
    long Ausrichtung = 1;   // 1 portrait, 2 landscape
    long Zeichendichte = 1; // 1 or 3
};

// The layout rule. viw: the widths of a display layout file, indexed by field number (index 0
// unused); empty means no layout file, so the fields' lengths count. Every run starts from
// nothing, so a run that takes no field never keeps the columns of an earlier one.
Ergebnis Berechne(const std::vector<Feld>& felder, const std::vector<long>& viw);

// n characters in columns at the pitch: n at pitch 1, n * 10 / 17 (integer) at pitch 3.
long Zellenbreite(long n, long zeichendichte);

// One cell of a line: its field (from 1) and its start column.
struct Zelle {
    long Feld = 0;
    long Start = 0;
};

// The cells of a line for the fields 1 to letzteSpalte. With a layout file (viw not empty) the
// hidden fields (width below 1) are left out and each cell starts after the previous printed
// cell; without one each field starts after the display width of the field before it,
// spaltenBreite(zero-based column) giving the database's display widths.
std::vector<Zelle> Spalten(const std::vector<Feld>& felder, long letzteSpalte, long zeichendichte,
                           const std::vector<long>& viw, const std::function<long(long)>& spaltenBreite);

// The column at which a right-aligned amount of width characters ends when its cell starts at
// start.
long RechterRand(long start, long breite, long zeichendichte);

// An amount of a layout file keeps its last width characters, a text its first.
QString Zuschneiden(const QString& text, long breite, bool betrag);

// A line in twips: from (y1, x1) to (y2, x2); box: the two points span a rectangle.
struct Linie {
    long y1 = 0, x1 = 0, y2 = 0, x2 = 0;
    bool box = false;
    bool operator==(const Linie&) const = default;
};

// The values of a comma-separated list, each the leading number of its item rounded half to even
// (an empty item 0, a trailing comma adds no item).
std::vector<long> Werte(const QString& liste);

// A frame of rows zeile1..zeile2 and columns spalte1..spalte2 at lpi lines and cpi characters
// per inch: the rectangle, a horizontal rule for each row of waagerecht, and a vertical rule
// for each complete triple (from row, to row, column) of senkrecht, 0 rows meaning the frame's.
std::vector<Linie> Rahmen(long zeile1, long spalte1, long zeile2, long spalte2, const QString& waagerecht,
                          const QString& senkrecht, long cpi, long lpi);

// The frame corners of the page header by orientation.
struct Kopfrahmen {
    long Zeile1 = 4, Spalte1 = 4, Zeile2 = 67, Spalte2 = 77;
    QString Waagerecht;
};
Kopfrahmen KopfrahmenFuer(long ausrichtung);

// The lowest row a list line may take before the page changes.
long Zeilengrenze(long ausrichtung);

}  // namespace ListenLayout
