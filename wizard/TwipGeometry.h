#pragma once
// Geometry of plain widgets in twips (the program's layout unit), converted with the
// program-wide pixel factors. A negative width or height passed to Move keeps the current one.
class QWidget;

namespace Tw {
long Left(const QWidget* w);
long Top(const QWidget* w);
long Width(const QWidget* w);
long Height(const QWidget* w);
void Move(QWidget* w, long left, long top, long width = -1, long height = -1);
void SetLeft(QWidget* w, long left);
void SetTop(QWidget* w, long top);
void SetWidth(QWidget* w, long width);
void SetHeight(QWidget* w, long height);
// What the window's MDI frame adds across and down (title bar, borders); 0 without one.
long FrameWidth(const QWidget* w);
long FrameHeight(const QWidget* w);
}  // namespace Tw
