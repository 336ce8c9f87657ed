// Where a window stands on its screen: larger than the available area it shrinks to it, reaching
// over an edge it moves back, and a window on no screen goes to the primary one.
#include "platform/widgets/ScreenFit.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenFit, WindowsLieWholeInsideTheAvailableArea) {
    struct Case {
        const char* what;
        QRect frame, available, expected;
        // True as long as the size did not have to shrink: a window that is only moved still fits,
        // one cut in width or height does not.
        bool fits;
    };
    const QRect laptop(0, 0, 1366, 728);  // 1366x768 with a panel of 40 pixels at the bottom
    // A moved window ends flush with the edge it crossed: 400x300 at 1200,600 goes to x = 1366 -
    // 400 = 966 and y = 728 - 300 = 428.
    const Case cases[] = {
        {"fits: unchanged", {100, 50, 800, 600}, laptop, {100, 50, 800, 600}, true},
        {"the main window's start at 150 %", {0, 0, 1536, 1080}, laptop, {0, 0, 1366, 728}, false},
        {"a place stored on a large monitor", {240, 120, 2400, 1500}, laptop, {0, 0, 1366, 728}, false},
        {"too wide only: keeps its height", {300, 100, 1500, 400}, laptop, {0, 100, 1366, 400}, false},
        {"over the right and bottom edges", {1200, 600, 400, 300}, laptop, {966, 428, 400, 300}, true},
        {"above and left of the area", {-500, -80, 400, 300}, laptop, {0, 0, 400, 300}, true},
        {"an area that does not start at 0", {0, 0, 500, 400}, {1920, 30, 1366, 738}, {1920, 30, 500, 400}, true},
        {"exactly the area", {0, 0, 1366, 728}, laptop, {0, 0, 1366, 728}, true},
        {"no room known: unchanged", {-50, 0, 3000, 2000}, {}, {-50, 0, 3000, 2000}, true},
    };
    for (const Case& c : cases) {
        const ScreenFit::Placement p = ScreenFit::Fit(c.frame, c.available);
        EXPECT_EQ(p.frame, c.expected) << c.what << ": " << p.frame.x() << "," << p.frame.y() << " " << p.frame.width() << "x"
                                       << p.frame.height();
        EXPECT_EQ(p.fits, c.fits) << c.what;
        // An empty QRect contains nothing, so the case with no known area can only be checked for
        // coming back unchanged.
        if (!c.available.isEmpty()) {
            EXPECT_TRUE(c.available.contains(p.frame)) << c.what;
        }
    }
}

TEST(ScreenFit, AWindowBelongsToTheScreenItCoversMost) {
    const QList<QRect> screens{{0, 0, 1366, 728}, {1366, 0, 1920, 1050}};
    struct Case {
        const char* what;
        QRect frame;
        // Both are indexes into screens; a primary of -1 means that none is known.
        int primary, expected;
    };
    // The primary counts only when no screen is touched. The frame from x 1200 to 2000 has 166
    // columns on the first screen and 634 on the second, so it gives 1 although the primary is 0.
    const Case cases[] = {
        {"on the first", {100, 100, 400, 300}, 1, 0},
        {"mostly on the second", {1200, 100, 800, 300}, 0, 1},
        {"on no screen: the primary", {5000, 3000, 400, 300}, 1, 1},
        {"on no screen, no primary known: the first", {-5000, 0, 400, 300}, -1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ScreenFit::ScreenOf(c.frame, screens, c.primary), c.expected) << c.what;
    // Without screens the result is -1 even for a primary of 0, so it must be checked before it is
    // used as an index.
    EXPECT_EQ(ScreenFit::ScreenOf({0, 0, 10, 10}, {}, 0), -1);
}

}  // namespace
