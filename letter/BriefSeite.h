#pragma once
// The page geometry of a letter's body: the rectangle the body flows into on each page, and
// where the letterhead printed on a page ends, so that the body never runs into it.
#include <cstddef>

class Druck;

namespace BriefSeite {

// A rectangle in twips.
struct Rechteck {
    double left = 0, top = 0, width = 0, height = 0;
};

// The body rectangle of page seite (1 = first page). Page 1: 1296, 6240, 9792 x 9120; later
// pages: 1296, 2880 (1200 when follow pages carry no letterhead), 9792 x 12960. kopfUnten is
// the bottom of the lowest letterhead line printed on that page (twips, 0 for none): the body
// then starts a small gap below it, and its bottom edge stays where it was.
Rechteck Koerper(long seite, bool folgeOhneKopf, double kopfUnten);

// How far a job's drawing has come: its pages and the drawings on its last page.
struct Stand {
    std::size_t seiten = 0;
    std::size_t ops = 0;
};
Stand StandVon(const Druck& druck);
// The bottom (twips) of the lowest text line drawn on the current page since stand; 0 for none.
double UntersteZeileSeit(const Druck& druck, Stand stand);

}  // namespace BriefSeite
