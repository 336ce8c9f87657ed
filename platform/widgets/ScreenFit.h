#pragma once
// Where a window stands so that all of it lies in the room it has (a screen's available area, the
// main window's MDI area): the geometry alone, free of widgets, so that every window that opens or
// comes back to a stored place follows one rule.
#include <QList>
#include <QRect>

namespace ScreenFit {

struct Placement {
    QRect frame;       // the window's outer rectangle, inside the room
    bool fits = true;  // the asked size fitted whole (nothing was shrunk)
};

// The index in rooms (the screens' available areas) of the screen a window at frame belongs to:
// the one it covers most, else primary when frame lies on none (the first when primary is none).
// -1 without screens.
int ScreenOf(const QRect& frame, const QList<QRect>& rooms, int primary);

// frame reduced to room where it is larger, and moved where it reaches over an edge, so that it
// lies whole inside room. An empty room leaves frame as it is.
Placement Fit(const QRect& frame, const QRect& room);

}  // namespace ScreenFit
