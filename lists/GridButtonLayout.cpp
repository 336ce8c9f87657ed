/*
 * Finds one width for all buttons, the design width or the widest caption need, and the least
 * total width that follows from it.
 */
#include "lists/GridButtonLayout.h"

#include <algorithm>

namespace GridButtonLayout {

long ButtonWidth(long designWidth, const std::vector<long>& captionNeeds) {
    long w = designWidth;
    for (long need : captionNeeds) w = std::max(w, need);
    return w;
}

// Three buttons of 1200 in a row need 3 * 1260 + 120 = 3900; with buttonsRight the count plays no
// part.
long LeastWidth(long buttonWidth, long count, bool buttonsRight) {
    return buttonsRight ? buttonWidth + 5400 + 120 : count * (buttonWidth + 60) + 120;
}

}  // namespace GridButtonLayout
