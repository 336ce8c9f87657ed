/*
 * Keeps top-level windows within the available area of one screen. FitToScreen hands the window's
 * client rectangle to FittedPlace, which adds the frame, asks AvailableAreaFor for the screen's
 * room, lets ScreenFit decide and takes the frame off again.
 */
#include "platform/widgets/FitToScreen.h"

#include "platform/widgets/ScreenFit.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

QRect AvailableAreaFor(const QRect& frame) {
    QList<QRect> rooms;
    int primary = -1;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* s : screens) {
        // Taken before the append, so primary is the index this screen's area is about to get; it
        // stays -1 without a primary screen.
        if (s == QGuiApplication::primaryScreen()) primary = int(rooms.size());
        rooms << s->availableGeometry();
    }
    const int i = ScreenFit::ScreenOf(frame, rooms, primary);
    return i >= 0 ? rooms[i] : QRect();
}

namespace {
// The window system's frame around the client area; none before the window first showed.
QMargins FrameMargins(const QWidget* window) {
    const QRect outer = window->frameGeometry(), inner = window->geometry();
    if (!window->testAttribute(Qt::WA_WState_Created) || outer == inner) return QMargins();
    // An outer left of 100 and an inner left of 108 give a left margin of 8.
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}
}  // namespace

QRect FittedPlace(const QWidget* window, const QRect& place, bool* fits) {
    const QMargins m = window ? FrameMargins(window) : QMargins();
    const QRect outer = place.marginsAdded(m);
    const ScreenFit::Placement p = ScreenFit::Fit(outer, AvailableAreaFor(outer));
    if (fits) *fits = p.fits;
    return p.frame.marginsRemoved(m);
}

bool FitToScreen(QWidget* window) {
    // A window left alone counts as fitting: null, a child, or one whose size the window system
    // governs.
    if (!window || !window->isWindow() || window->isMaximized() || window->isFullScreen() || window->isMinimized()) return true;
    bool fits = true;
    const QRect place = FittedPlace(window, window->geometry(), &fits);
    if (place != window->geometry()) window->setGeometry(place);
    return fits;
}
