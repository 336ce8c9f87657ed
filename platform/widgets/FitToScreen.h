#pragma once
// A top-level window brought whole onto the screen it belongs to (ScreenFit's rule applied to a
// widget): used when a window first shows and when a stored place is restored.
#include <QRect>

class QWidget;

// The available area of the screen a window at frame (outer rectangle, in screen pixels) belongs
// to; empty without screens.
QRect AvailableAreaFor(const QRect& frame);

// Fits window (a top-level window) into the available area of its screen, its frame included
// where the window system gave it one. False when it had to be reduced to fit.
bool FitToScreen(QWidget* window);

// Where a window of client rectangle place would stand, fitted: the client rectangle for
// setGeometry, with the frame margins of window (none before its first show). fits is set false
// when the place had to be reduced.
QRect FittedPlace(const QWidget* window, const QRect& place, bool* fits = nullptr);
