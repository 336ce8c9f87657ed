#pragma once
// The close box through the window system: the request a window manager sends when the user
// clicks a window's close box (WM_DELETE_WINDOW), sent to the program's window on a test's X
// server, so that it arrives as a user's close does (also while a run holds the user's input).
#include <QString>

namespace XSchliessen {

// Sends the close request to the top-level window whose title begins with titel. False when the
// X library or such a window is not there.
bool Fenster(const QString& display, const QString& titel);

}  // namespace XSchliessen
