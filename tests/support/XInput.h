#pragma once
// The user's mouse through the window system: presses sent to a test's X server through its
// XTEST extension, so that they reach the program as a real user's do (queued by the server,
// held back or delivered by the program's own event loop).
#include <QString>

namespace XInput {

// Moves the pointer to (x, y) of the display's screen and clicks the left button twice in quick
// succession (a double click). False when the X libraries or the extension are not there.
bool DoubleClick(const QString& display, int x, int y);

}  // namespace XInput
