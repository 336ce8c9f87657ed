#include "platform/widgets/ScreenFit.h"

#include <algorithm>

namespace ScreenFit {

int ScreenOf(const QRect& frame, const QList<QRect>& rooms, int primary) {
    int best = -1;
    long long bestArea = 0;
    for (int i = 0; i < int(rooms.size()); ++i) {
        const QRect both = frame & rooms[i];
        const long long area = both.isEmpty() ? 0 : static_cast<long long>(both.width()) * both.height();
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    if (best >= 0) return best;
    if (rooms.isEmpty()) return -1;
    return primary >= 0 && primary < int(rooms.size()) ? primary : 0;
}

namespace {
// One direction: the length reduced to the room where it is larger, the start moved so that the
// span lies inside the room.
void FitSpan(int& start, int& length, int roomStart, int room, bool& fits) {
    if (length > room) {
        fits = false;
        length = room;
    }
    start = std::clamp(start, roomStart, roomStart + room - length);
}
}  // namespace

Placement Fit(const QRect& frame, const QRect& room) {
    Placement p;
    p.frame = frame;
    if (room.isEmpty()) return p;
    int x = frame.x(), y = frame.y(), w = frame.width(), h = frame.height();
    FitSpan(x, w, room.x(), room.width(), p.fits);
    FitSpan(y, h, room.y(), room.height(), p.fits);
    p.frame = QRect(x, y, w, h);
    return p;
}

}  // namespace ScreenFit
