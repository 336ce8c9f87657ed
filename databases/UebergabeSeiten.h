#pragma once
// The page arithmetic of the transfer wizard's field pages and the field-selection files
// (".def": line n holds "1" when field n is transferred, "0" when not; CP1252, CR LF).
#include <QByteArray>

#include <vector>

namespace UebergabeSeiten {
constexpr long kFelderJeSeite = 14;
// The wizard's page table holds this many pages, the choice page included.
constexpr long kMaxSchritte = 100;
// Pages of the wizard, the choice page included: at least 2.
long Schritte(long feldAnzahl);
// Field elements on field page page (2..Schritte): 14 on every page before the last, the rest
// on the last.
long FelderAufSeite(long feldAnzahl, long page);
// The field number of element i (from 1) of field page page.
inline long FeldNummer(long page, long i) { return kFelderJeSeite * (page - 2) + i; }
// The file text for fields 1..feldAnzahl of auswahl (entry n for field n).
QByteArray DefText(const std::vector<long>& auswahl, long feldAnzahl);
// Reads a file text into defFelder (entry n for line n, a line without a number gives 0); lines
// beyond the entries defFelder holds are ignored, entries beyond the file's lines keep their
// values.
void DefLesen(const QByteArray& text, std::vector<long>& defFelder);
}  // namespace UebergabeSeiten
