#pragma once
// A window that lives in a sub-window of the main window's MDI area while it is loaded, and on its
// own otherwise (tests, no main window). These are the steps such windows share.
class QWidget;

namespace MdiFrame {
// Shows the window, and its sub-window as the active one when it has one.
void Show(QWidget* w);
// Unloading: the window leaves its sub-window, which goes; the window itself stays, hidden.
void Leave(QWidget* w);
// Destroying the window: its sub-window goes with it, later, so that no event of the sub-window
// finds it half-destroyed.
void Drop(QWidget* w);
}  // namespace MdiFrame
