#pragma once
// The databases of the suite's sibling programs that the database window treats in a special
// way, found by the upper-cased caption of the window. One row per name says what the window
// does for it; any other caption (this program's own databases included) has no row and takes
// the general behaviour.
#include <QList>
#include <QString>
#include <utility>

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

    // The record mask: its caption made of these fields, each after its separator (empty: the
    // general rule).
    QList<std::pair<QString, long>> Beschriftung;
    // Memo captions from "M-Name" given to the mask's memo fields, from this entry on (-1: none).
    long MemoTitelVersatz = -1;
    // The record picture: the folder word below "Bilder" and the field that keys the picture.
    QString BildOrdner;
    long BildSchluesselfeld = 0;
    // The picture's frame on the mask's first page: right of field BildLinks, up to the right
    // edge of field BildRechts, from the top of field 1 down to the bottom of field BildUnten.
    long BildLinks = 0, BildRechts = 0, BildUnten = 0;
    // Mask fields captioned with an entry of the memo captions: (field, entry).
    QList<std::pair<long, long>> FeldTitel;
    // The record's documents: the folder word below "Dokumente" and the fields of the title.
    QString DokumenteWort;
    QList<long> DokumenteTitelFelder;
    // Field 13 of the mask picks from the invoice additions read on opening.
    bool RechnungszusatzAuswahl = false;
    // Field 2 of the mask looks its category up in the calendar's category database.
    bool KategorieVerweis = false;
};

namespace SpezialDatenbanken {
// The row of a database caption (compared upper-cased); nullptr for every other caption.
const SpezialDatenbank* Finde(const QString& datenbankName);
}  // namespace SpezialDatenbanken
