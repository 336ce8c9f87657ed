// The body rectangles of a letter's pages, and where a letterhead printed on a page ends.
#include "letter/BriefSeite.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/print/Druck.h"
#include "platform/widgets/print/PrintRecording.h"

#include <gtest/gtest.h>

namespace {

TEST(BriefSeite, TheBodyStartsBelowTheLetterheadAndKeepsItsBottomEdge) {
    struct Case {
        const char* name;
        long seite;
        bool ohneKopf;
        double kopfUnten;
        double top, height;
    };
    // Heights follow from a fixed bottom edge: on follow pages with a letterhead 2880 + 12960 and
    // 3860 + 11980 both give 15840. A letterhead pushes the top down only when its end plus 120
    // twips passes the usual top: 3740 becomes 3860, while 5400 on the first page gives 5520,
    // still above 6240.
    const Case cases[] = {
        {"first page", 1, false, 0, 6240, 9120},
        {"first page, letterhead above the body", 1, false, 5400, 6240, 9120},
        {"follow page without letterhead lines", 2, false, 0, 2880, 12960},
        {"follow page, right block down to 38 mm", 3, false, Units::MMToTwips(38) + 230, 2880, 12960},
        {"follow page, right block down to 62 mm", 2, false, 3740, 3860, 11980},
        {"follow pages without letterhead", 2, true, 0, 1200, 12960},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BriefSeite::Rechteck r = BriefSeite::Koerper(c.seite, c.ohneKopf, c.kopfUnten);
        EXPECT_DOUBLE_EQ(r.left, 1296);
        EXPECT_DOUBLE_EQ(r.width, 9792);
        EXPECT_DOUBLE_EQ(r.top, c.top);
        EXPECT_DOUBLE_EQ(r.height, c.height);
    }
}

TEST(BriefSeite, TheLowestLineCountsOnlyTextDrawnOnThePageSinceTheMark) {
    Druck d;
    d.StartDoc(72, 1, -7, QStringLiteral("DIN A4"), false);
    // Deeper than anything on page 2, so counting page 1 by mistake would break the upper bound
    // below.
    d.PrintTextMM(90, 20, QStringLiteral("Seite 1, tief"), 10);
    d.NewPage(false);
    d.PrintTextMM(44, 20, QStringLiteral("Folgezeile"), 10);
    const BriefSeite::Stand stand = BriefSeite::StandVon(d);
    d.PrintTextMM(30, 145, QStringLiteral("R4"), 10);
    d.PrintTextMM(58, 145, QStringLiteral("R8"), 10);
    d.PrintText(40, 9, 6, QString());  // an empty left-block line
    // The result is in twips and includes the height of the line, so it lies beyond 58 mm, with 6
    // mm as room for 10 point text.
    const double unten = BriefSeite::UntersteZeileSeit(d, stand);
    EXPECT_GT(unten, Units::MMToTwips(58));
    EXPECT_LT(unten, Units::MMToTwips(58 + 6));

    // Nothing drawn since the mark; a page begun since counts whole.
    EXPECT_DOUBLE_EQ(BriefSeite::UntersteZeileSeit(d, BriefSeite::StandVon(d)), 0);
    // This mark is taken while page 2 is current. The upper bound of 40 mm proves that its line at
    // 58 mm no longer counts once page 3 has begun.
    const BriefSeite::Stand vorSeite3 = BriefSeite::StandVon(d);
    d.NewPage(false);
    d.PrintTextMM(34, 145, QStringLiteral("R5"), 10);
    EXPECT_GT(BriefSeite::UntersteZeileSeit(d, vorSeite3), Units::MMToTwips(34));
    EXPECT_LT(BriefSeite::UntersteZeileSeit(d, vorSeite3), Units::MMToTwips(40));
}

}  // namespace
