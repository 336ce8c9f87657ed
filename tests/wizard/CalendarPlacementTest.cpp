// Where a date field's pop-up calendar goes on the page surface.
#include "wizard/CalendarPlacement.h"

#include <gtest/gtest.h>

namespace {

using CalendarPlacement::Calculate;
using CalendarPlacement::Field;

// Walks through the places in order of preference: beside the field, under it, above it, and at
// the surface's top when neither of those has room.
TEST(CalendarPlacement, BesideBelowAboveOrAtTheTop) {
    // The frame is 2184 x 2364 twips throughout.
    struct Case {
        const char* what;
        Field field;
        long surfaceWidth, surfaceHeight;
        long left, top;
    };
    // Beside: left 2000 + 1500 = 3500, top 1000 - 180 = 820, or 3000 - 2364 = 636 on the lower
    // surface. Under: left 3500 + 60 - 2184 = 1376, top 1000 + 315 - 180 = 1135. Above: top 4000 -
    // 2364 = 1636. Negative results become 0. The exact fit is 3500 + 2184 = 5684 by 820 + 2364 =
    // 3184.
    const Case cases[] = {
        {"beside the entry part, 180 above the field", {2000, 1000, 1500, 315}, 9000, 6000, 3500, 820},
        {"beside, pushed up to the surface's bottom", {2000, 1000, 1500, 315}, 9000, 3000, 3500, 636},
        {"beside, surface lower than the frame: top 0", {2000, 1000, 1500, 315}, 9000, 2000, 3500, 0},
        {"right edge: under the field, 60 right of the entry part", {2000, 1000, 1500, 315}, 5000, 6000, 1376, 1135},
        {"right edge, no room below: above the field", {2000, 4000, 1500, 315}, 5000, 6000, 1376, 1636},
        {"right edge, no room below or above: top, left of the entry part", {3000, 1000, 1000, 315}, 5000, 3000, 816, 0},
        {"... and not beyond the surface's left edge", {2000, 1000, 1500, 315}, 5000, 3000, 0, 0},
        {"exactly fitting stays beside", {2000, 1000, 1500, 315}, 5684, 3184, 3500, 820},
        {"right edge, frame wider than the entry part's end: under it, from the surface's left", {600, 1000, 900, 315}, 2500, 6000, 0, 1135},
        {"... and above it", {600, 4000, 900, 315}, 2500, 6000, 0, 1636},
    };
    for (const Case& c : cases) {
        const CalendarPlacement::Place p = Calculate(c.field, 2184, 2364, c.surfaceWidth, c.surfaceHeight);
        EXPECT_EQ(p.left, c.left) << c.what;
        EXPECT_EQ(p.top, c.top) << c.what;
    }
}

}  // namespace
