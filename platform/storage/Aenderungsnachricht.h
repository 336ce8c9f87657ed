#pragma once
// The text a commit sends to the other workstations of a database server with its notice: the
// numbers of the records the transaction wrote, ascending and separated by commas, or "all" when
// they were too many or not known (a purge, a reorganisation, a table made anew). A notice whose
// text cannot be read (an older program's, without text) counts as "all".
#include <QByteArray>

#include <set>
#include <vector>

namespace Aenderungsnachricht {

// More records than this in one transaction are told as "all": the notice stays short, and a
// window reading that many rows again reads them faster as a whole.
constexpr std::size_t Hoechstens = 200;

// The text for the records nrs (alle: the transaction changed more than it named).
QByteArray Text(const std::set<long>& nrs, bool alle);

// The record numbers named by text into nrs; false when the text says "all" or cannot be read
// (nrs is then empty).
bool Lesen(const char* text, std::vector<long>& nrs);

}  // namespace Aenderungsnachricht
