#pragma once
// Where a child window of the main window's MDI area stands: always with its whole frame inside
// the area. Pure functions of rectangles in the area's pixels, so the rules can be pinned by
// tables; SubClass applies them when a child first shows and when the area changes its size.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace ChildPlacement {
// The frame moved into area, and reduced to it where it is larger.
QRect FitInto(const QRect& frame, const QRect& area);

// The place of a new window (no stored place) of the given frame size: beside the window that
// opened it where there is room (right, below, left, above, in that order), so that it does not
// cover it; else cascaded one step from it. Without an opener it starts at the area's top left.
// Either way it goes one step further for each window already standing there (taken: their top
// lefts).
// The result always lies inside area.
QRect NewPlace(const QSize& size, const QRect& area, const QRect& opener, int step, const QList<QPoint>& taken = {});
}  // namespace ChildPlacement
