#include "core/ChildPlacement.h"

#include "platform/widgets/ScreenFit.h"

#include <algorithm>

namespace ChildPlacement {

namespace {
int Clamp(int v, int low, int high) { return high < low ? low : std::clamp(v, low, high); }
}  // namespace

QRect FitInto(const QRect& frame, const QRect& area) { return ScreenFit::Fit(frame, area).frame; }

QRect NewPlace(const QSize& size, const QRect& area, const QRect& opener, int step, const QList<QPoint>& taken) {
    const QSize s(std::min(size.width(), area.width()), std::min(size.height(), area.height()));
    // Along the opener's side the new window keeps the opener's edge as far as the area allows.
    const int alongX = Clamp(opener.x(), area.left(), area.left() + area.width() - s.width());
    const int alongY = Clamp(opener.y(), area.top(), area.top() + area.height() - s.height());
    if (opener.isValid()) {
        const QPoint beside[] = {{opener.x() + opener.width(), alongY},
                                 {alongX, opener.y() + opener.height()},
                                 {opener.x() - s.width(), alongY},
                                 {alongX, opener.y() - s.height()}};
        for (const QPoint& p : beside)
            if (area.contains(QRect(p, s))) return QRect(p, s);
    }
    // Cascaded from the opener (else from the area's corner), past the windows standing there
    // already; cascading stops where the next step would leave the area.
    QPoint p = opener.isValid() ? FitInto(QRect(opener.topLeft() + QPoint(step, step), s), area).topLeft() : area.topLeft();
    while (taken.contains(p) && area.contains(QRect(p + QPoint(step, step), s))) p += QPoint(step, step);
    return FitInto(QRect(p, s), area);
}

}  // namespace ChildPlacement
