#pragma once
// The layout arithmetic of the grid window's buttons as pure functions, in twips: the width that
// every button of the column (or row) shares, and the least window width for it.
#include <vector>

namespace GridButtonLayout {
// The width every button gets: the design width, or the widest caption's need (text and the
// button's margins in the window's font) where that is more, so that a larger font widens the
// column and a smaller one takes it back to the design width.
long ButtonWidth(long designWidth, const std::vector<long>& captionNeeds);
// The least inner width of the window: beside a grid of 5400 twips the column of buttons with its
// margins, else count buttons in a row with their gaps.
long LeastWidth(long buttonWidth, long count, bool buttonsRight);
}  // namespace GridButtonLayout
