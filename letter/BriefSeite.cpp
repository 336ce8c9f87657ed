/*
 * Works out where a letter's body may stand on a page. StandVon marks the drawing position before
 * the letterhead is printed, UntersteZeileSeit measures how far down its text reached since that
 * mark, and Koerper takes that value as kopfUnten.
 */
#include "letter/BriefSeite.h"

#include "platform/widgets/print/Druck.h"

#include <algorithm>

namespace BriefSeite {
namespace {
constexpr double Left = 1296, Width = 9792;
constexpr double FirstTop = 6240, FirstHeight = 9120;
constexpr double NextTop = 2880, NextTopOhneKopf = 1200, NextHeight = 12960;
constexpr double Abstand = 120;  // between the letterhead's lowest line and the body
}  // namespace

Rechteck Koerper(long seite, bool folgeOhneKopf, double kopfUnten) {
    Rechteck r;
    r.left = Left;
    r.width = Width;
    r.top = seite <= 1 ? FirstTop : (folgeOhneKopf ? NextTopOhneKopf : NextTop);
    r.height = seite <= 1 ? FirstHeight : NextHeight;
    const double bottom = r.top + r.height;
    // With kopfUnten 7000 on page 1 the top moves from 6240 to 7120; the bottom stays at 6240 +
    // 9120 = 15360, so the height shrinks to 8240.
    if (kopfUnten > 0) r.top = std::max(r.top, kopfUnten + Abstand);
    r.height = bottom - r.top;
    return r;
}

Stand StandVon(const Druck& druck) {
    const auto& pages = druck.Pages();
    return {pages.size(), pages.empty() ? 0 : pages.back().ops.size()};
}

double UntersteZeileSeit(const Druck& druck, Stand stand) {
    const auto& pages = druck.Pages();
    if (pages.empty()) return 0;
    // A page begun since then holds only what was drawn since.
    const std::size_t from = pages.size() > stand.seiten ? 0 : stand.ops;
    const auto& ops = pages.back().ops;
    // Blank texts and drawings other than text do not count; without a text line the result stays
    // 0, which Koerper takes as no letterhead.
    double bottom = 0;
    for (std::size_t i = from; i < ops.size(); ++i)
        if (ops[i].kind == PrintOp::Kind::Text && !ops[i].text.trimmed().isEmpty())
            bottom = std::max(bottom, ops[i].rect.bottom());
    return bottom;
}

}  // namespace BriefSeite
