/*
 * Computes rectangles for the background picture and for arranged windows, without any state. The
 * list functions return an empty list for counts or sizes that would divide by zero or keep a loop
 * from advancing.
 */
#include "shell/WallpaperLayout.h"

#include <cmath>

namespace WallpaperLayout {

QList<QRect> Places(int arrangement, int pw, int ph, int w, int h) {
    QList<QRect> out;
    if (pw <= 0 || ph <= 0) return out;
    switch (arrangement) {
    case Centred:
        out << QRect((w - pw) / 2, (h - ph) / 2, pw, ph);
        break;
    case SideBySide:
        // Tiles may overhang the area, so no strip stays bare: a width of 120 with pictures of 50
        // gives columns at 0, 50 and 100.
        for (int y = 0; y <= h; y += ph)
            for (int x = 0; x <= w; x += pw) out << QRect(x, y, pw, ph);
        break;
    case Stretched: {
        const double fx = static_cast<double>(w) / pw;
        const double fy = static_cast<double>(h) / ph;
        int dw, dh;
        // The larger factor wins, so the picture covers the area: 100 x 50 on 200 x 200 has
        // factors 2 and 4 and becomes 400 x 200.
        if (fy > fx) {
            dh = h;
            dw = static_cast<int>(std::lround(pw * fy));
        } else {
            dw = w;
            dh = static_cast<int>(std::lround(ph * fx));
        }
        // The overhang is not split evenly: in that example x is -200 / 6 = -33.
        out << QRect((w - dw) / 6, (h - dh) / 3, dw, dh);
        break;
    }
    default:
        break;
    }
    return out;
}

}  // namespace WallpaperLayout

namespace MdiArrange {

QList<QRect> TileHorizontally(int n, int w, int h) {
    QList<QRect> out;
    if (n <= 0) return out;
    const int each = h / n;
    for (int i = 0; i < n; ++i) {
        const int top = i * each;
        // A height of 100 for three windows gives 33, 33 and 34.
        out << QRect(0, top, w, i == n - 1 ? h - top : each);
    }
    return out;
}

QRect KeepLeast(const QRect& place, const QSize& least, int w, int h) {
    QRect r(place.topLeft(), place.size().expandedTo(least));
    // right() is left + width - 1, so reaching w means one pixel outside. The limit of 0 keeps the
    // top left corner visible when the window is larger than the area.
    if (r.right() >= w) r.moveLeft(qMax(0, w - r.width()));
    if (r.bottom() >= h) r.moveTop(qMax(0, h - r.height()));
    return r;
}

QList<QRect> ArrangeIcons(int n, int iw, int ih, int w, int h) {
    QList<QRect> out;
    if (n <= 0 || iw <= 0 || ih <= 0) return out;
    // At least one column, even when the area is narrower than an icon.
    const int perRow = qMax(1, w / iw);
    for (int i = 0; i < n; ++i) {
        const int row = i / perRow, col = i % perRow;
        // Row 0 is the bottom one: with three per row, the fourth icon starts row 1 at the left,
        // at h - 2 * ih.
        out << QRect(col * iw, h - (row + 1) * ih, iw, ih);
    }
    return out;
}

}  // namespace MdiArrange
