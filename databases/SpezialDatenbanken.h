#pragma once
// The databases of the suite's sibling programs that the database window treats in a special
// way, found by the upper-cased caption of the window. One row per name says what the window
// does for it; any other caption (this program's own databases included) has no row and takes
// the general behaviour.
#include <QString>

struct SpezialDatenbank {
    QString Name;  // upper case, compared exactly with the upper-cased caption
    // On opening: the memo captions are read from "M-Name" (record 1, fields 1-24).
    bool MemoTitelLesen = false;
    // On opening, when a user ID was given: the user's right in "Mitrecht" decides whether
    // command RechtKommando stays enabled.
    bool MitrechtPruefen = false;
    long RechtKommando = 0;
    // On opening: the texts of the invoice additions are read from "Anwender" (record 1,
    // fields 167-175).
    bool RechnungszusaetzeLesen = false;
};

namespace SpezialDatenbanken {
// The row of a database caption (compared upper-cased); nullptr for every other caption.
const SpezialDatenbank* Finde(const QString& datenbankName);
}  // namespace SpezialDatenbanken
