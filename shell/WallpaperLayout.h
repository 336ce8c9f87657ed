#pragma once
// Where the background picture of the main window is drawn: pure arithmetic in twips.
#include <QList>
#include <QRect>

namespace WallpaperLayout {
constexpr int Centred = 0, SideBySide = 1, Stretched = 2;
// The rectangles (x, y, width, height in twips) at which a picture of natural size pw x ph is
// drawn on an area of w x h. Other arrangements, and a picture without width or height, draw
// nothing.
QList<QRect> Places(int arrangement, int pw, int ph, int w, int h);
}  // namespace WallpaperLayout

namespace MdiArrange {
// Tiles n windows one above the other over an area of w x h: full width, equal heights (the
// last one takes what is left).
QList<QRect> TileHorizontally(int n, int w, int h);
// A tiled place for a window that needs at least least: grown to it and moved up and left so
// that it stays inside the area of w x h, where it fits there; the window overlaps its
// neighbour rather than leaving controls outside the area.
QRect KeepLeast(const QRect& place, const QSize& least, int w, int h);
// Places n minimised windows of iw x ih side by side from the bottom left, row above row.
QList<QRect> ArrangeIcons(int n, int iw, int ih, int w, int h);
}  // namespace MdiArrange
