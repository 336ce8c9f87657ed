/*
 * Checks the arithmetic that places a child window inside an area, without showing a window.
 * FitInto moves a given frame inside and shrinks it where it is too large; NewPlace chooses the
 * place of a new window from its size, its opener and the corners already taken. Both tests run
 * tables of cases against one area of 800 by 600.
 */
#include "core/ChildPlacement.h"

#include <gtest/gtest.h>

namespace {
const QRect Area(0, 0, 800, 600);

TEST(ChildPlacement, FitIntoMovesInAndReduces) {
    struct Case {
        QRect frame, expected;
    };
    const Case cases[] = {
        {{100, 100, 300, 200}, {100, 100, 300, 200}},  // inside: unchanged
        {{700, 500, 300, 200}, {500, 400, 300, 200}},  // past the right and lower edge
        {{-50, -20, 300, 200}, {0, 0, 300, 200}},      // past the left and upper edge
        {{100, 100, 1000, 700}, {0, 0, 800, 600}},     // larger than the area
        {{100, 550, 900, 100}, {0, 500, 800, 100}},    // too wide and too low
    };
    // The frame at 700,500 with 300 by 200 would end at 1000,700, so it moves back by 200 and 100
    // to 500,400 and keeps its size.
    for (const Case& c : cases) EXPECT_EQ(ChildPlacement::FitInto(c.frame, Area), c.expected) << c.frame.x() << "," << c.frame.y();
    EXPECT_EQ(ChildPlacement::FitInto(QRect(50, 40, 300, 200), QRect(10, 20, 200, 100)), QRect(10, 20, 200, 100));
}

// The sides of the opener are tried in the order right, below, left, above, and then the window is
// cascaded. For the opener at 600,450 with 200 by 150, right and below have no room; left gives x
// = 600 - 300 = 300, and y goes up from 450 to 400 so that 200 fit.
TEST(ChildPlacement, NewWindowStandsBesideItsOpenerElseCascades) {
    struct Case {
        const char* what;
        QSize size;
        QRect opener;
        QList<QPoint> taken;
        QRect expected;
    };
    const Case cases[] = {
        {"right of the opener", {300, 200}, {0, 0, 300, 200}, {}, {300, 0, 300, 200}},
        {"below, no room on the right", {300, 200}, {500, 0, 300, 200}, {}, {500, 200, 300, 200}},
        {"below, at the opener's left edge", {400, 300}, {0, 0, 800, 300}, {}, {0, 300, 400, 300}},
        {"left, kept inside at the bottom", {300, 200}, {600, 450, 200, 150}, {}, {300, 400, 300, 200}},
        {"above", {800, 300}, {0, 400, 800, 200}, {}, {0, 100, 800, 300}},
        {"cascaded over an opener that fills the area", {400, 300}, {0, 0, 800, 600}, {}, {20, 20, 400, 300}},
        {"cascaded and kept inside", {700, 500}, {100, 400, 600, 200}, {}, {100, 100, 700, 500}},
        {"cascaded past the windows opened before from the same opener", {400, 300}, {0, 0, 800, 600},
         {{0, 0}, {20, 20}, {40, 40}}, {60, 60, 400, 300}},
        {"larger than the area", {1000, 900}, {0, 0, 300, 200}, {}, {0, 0, 800, 600}},
        {"no opener: top left", {300, 200}, QRect(), {}, {0, 0, 300, 200}},
        {"no opener: past the windows at the corner", {300, 200}, QRect(), {{0, 0}, {20, 20}, {300, 0}}, {40, 40, 300, 200}},
        {"no opener, no room to cascade", {800, 600}, QRect(), {{0, 0}}, {0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        // 20 is the step of the cascade: with 0,0 and 20,20 and 40,40 taken, the next free corner
        // is 60,60.
        const QRect r = ChildPlacement::NewPlace(c.size, Area, c.opener, 20, c.taken);
        EXPECT_EQ(r, c.expected) << c.what;
        EXPECT_TRUE(Area.contains(r)) << c.what;
    }
}
}  // namespace
