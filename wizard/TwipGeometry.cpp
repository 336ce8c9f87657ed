/*
 * Reads and sets widget geometry in twips, while Qt keeps it in pixels. The setters go through
 * Move, filling in the coordinate they leave alone from the widget itself. A null widget reads as
 * 0 and is ignored when moved.
 */
#include "wizard/TwipGeometry.h"

#include "platform/widgets/MdiFrame.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/controls/TLText.h"

#include <QSize>
#include <QWidget>

namespace Tw {
long Left(const QWidget* w) { return w ? Units::PixelsToTwipsX(w->x()) : 0; }
long Top(const QWidget* w) { return w ? Units::PixelsToTwipsY(w->y()) : 0; }
long Width(const QWidget* w) { return w ? Units::PixelsToTwipsX(w->width()) : 0; }
long Height(const QWidget* w) { return w ? Units::PixelsToTwipsY(w->height()) : 0; }

void Move(QWidget* w, long left, long top, long width, long height) {
    if (!w) return;
    // A TLText takes twips through its own Move, negative sizes included; other widgets are
    // converted here.
    if (auto* t = qobject_cast<TLText*>(w)) {
        t->Move(int(left), int(top), int(width), int(height));
        return;
    }
    w->setGeometry(Units::TwipsToPixelsX(int(left)), Units::TwipsToPixelsY(int(top)),
                   width < 0 ? w->width() : Units::TwipsToPixelsX(int(width)),
                   height < 0 ? w->height() : Units::TwipsToPixelsY(int(height)));
}
// The size stays at the default -1, so it is not converted to twips and back.
void SetLeft(QWidget* w, long left) { Move(w, left, Top(w)); }
void SetTop(QWidget* w, long top) { Move(w, Left(w), top); }
void SetWidth(QWidget* w, long width) {
    // A negative width would mean "keep" in Move, so it is dropped before the call.
    if (width >= 0) Move(w, Left(w), Top(w), width, -1);
}
void SetHeight(QWidget* w, long height) {
    if (height >= 0) Move(w, Left(w), Top(w), -1, height);
}
long FrameWidth(const QWidget* w) { return w ? Units::PixelsToTwipsX(MdiFrame::Allowance(w).width()) : 0; }
long FrameHeight(const QWidget* w) { return w ? Units::PixelsToTwipsY(MdiFrame::Allowance(w).height()) : 0; }
}  // namespace Tw
