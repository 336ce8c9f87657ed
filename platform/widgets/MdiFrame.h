#pragma once
// A window that lives in a sub-window of the main window's MDI area while it is loaded, and on its
// own otherwise (tests, no main window). These are the steps such windows share.
class QMdiArea;
class QMdiSubWindow;
class QSize;
class QWidget;

namespace MdiFrame {
// Loading: puts the window into a new sub-window of area (a ChildFrame: the window scrolls in it
// where the frame is smaller than the window's content). The sub-window stays when closed (the
// window's owner unloads it) unless deleteOnClose. Null when the window is framed already or
// there is no area.
QMdiSubWindow* Frame(QWidget* w, QMdiArea* area, bool deleteOnClose = false);
// What the window's sub-window adds around it (title bar, borders); nothing when it has none.
QSize Allowance(const QWidget* w);
// The window as the desktop sees it: its sub-window, else itself.
QWidget* Outer(const QWidget* w);
// Shows the window, and its sub-window as the active one when it has one.
void Show(QWidget* w);
// Unloading: the window leaves its sub-window, which goes; the window itself stays, hidden.
void Leave(QWidget* w);
// Destroying the window: its sub-window goes with it, later, so that no event of the sub-window
// finds it half-destroyed.
void Drop(QWidget* w);
}  // namespace MdiFrame
