#include "wizard/CalendarPlacement.h"

namespace CalendarPlacement {

Place Calculate(const Field& field, long frameWidth, long frameHeight, long surfaceWidth, long surfaceHeight) {
    Place p{field.x + field.width, field.y - 180};
    if (p.left + frameWidth > surfaceWidth) {
        // Not beyond the surface's left edge either, where the frame is wider than the room
        // left of the entry part's end.
        p.left = field.x + field.width - frameWidth + 60;
        if (p.left < 0) p.left = 0;
        p.top = field.y + field.height - 180;
        if (p.top + frameHeight > surfaceHeight) {
            if (field.y >= frameHeight) {
                p.top = field.y - frameHeight;
            } else {
                p.top = 0;
                p.left = field.x - frameWidth;
                if (p.left < 0) p.left = 0;
            }
        }
    } else if (p.top + frameHeight > surfaceHeight) {
        p.top = surfaceHeight - frameHeight;
        if (p.top < 0) p.top = 0;
    }
    return p;
}

}  // namespace CalendarPlacement
