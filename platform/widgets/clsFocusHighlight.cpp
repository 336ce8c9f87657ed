/*
 * Draws one QFrame around one control of a panel and keeps it there. FocusInit must come first, as
 * it sets the panel without which Place shows no frame; FocusOn then stores the control, has the
 * tracker watch it and calls Place. The tracker calls Place again when the control moves, resizes,
 * shows or hides, so position and visibility are decided in one method. Panel, control and frame
 * are held by QPointer, since Qt deletes them with their parents.
 */
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/base/QtEdge.h"

#include <QColor>
#include <QEvent>
#include <QFrame>
#include <QPalette>
#include <QWidget>

#include <memory>

struct clsFocusHighlight::Impl {
    QPointer<QWidget> window;
    QPointer<QWidget> controls;
    QPointer<QWidget> current;
    QPointer<QFrame> frame;
    int thickness = 2;
    long colour = 0;
    std::unique_ptr<Tracker> tracker;
    QMetaObject::Connection gone;
};

// Keeps the frame on the control while the control moves, changes its size, hides or goes.
class clsFocusHighlight::Tracker : public QObject {
public:
    explicit Tracker(clsFocusHighlight* owner) : m_owner(owner) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        return QtEdge::Call("clsFocusHighlight", "eventFilter", false, [&]() -> bool {
            switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
                if (watched == m_owner->d->current) m_owner->Place();
                break;
            default:
                break;
            }
            return false;
    
        });
    }

private:
    clsFocusHighlight* m_owner;
};

clsFocusHighlight::clsFocusHighlight() : d(new Impl) { d->tracker = std::make_unique<Tracker>(this); }

clsFocusHighlight::~clsFocusHighlight() {
    // The filter comes off before the tracker is deleted with d. The frame may be gone already,
    // deleted with its panel, hence the test below.
    Untrack();
    if (d->frame) delete d->frame.data();
    delete d;
}

QColor clsFocusHighlight::FrameColour(long colour, const QPalette& palette) {
    // The runtime's colours are 0x00BBGGRR; 0 stands for the system's highlight colour.
    if (colour <= 0 || colour > 0xFFFFFF) return palette.color(QPalette::Highlight);
    // Red sits in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

void clsFocusHighlight::FocusInit(QWidget* window, QWidget* container, QWidget* controls, long, long, long,
                                  long thickness, long colour, long& result) {
    FocusReset();
    d->window = window;
    d->controls = controls ? controls : container;
    d->thickness = thickness > 0 ? int(thickness) : 2;
    d->colour = colour;
    // A frame made for another panel (the previous page) is not used again.
    if (d->frame && d->frame->parentWidget() != d->controls.data()) delete d->frame.data();
    // The panel is the same as before, so the frame is kept. It takes the new thickness and colour
    // here, because Place styles a frame only when it makes one.
    if (d->frame) Style();
    result = d->controls ? 0 : 1;
}

void clsFocusHighlight::Style() {
    d->frame->setLineWidth(d->thickness);
    QPalette pal = d->frame->palette();
    pal.setColor(QPalette::WindowText, FrameColour(d->colour, d->controls ? d->controls->palette() : pal));
    d->frame->setPalette(pal);
}

void clsFocusHighlight::FocusOn(QWidget* control, long&) {
    // Must come before current changes, because Untrack takes the filter off the control stored
    // there.
    Untrack();
    d->current = control;
    if (control) {
        control->installEventFilter(d->tracker.get());
        // A framed control that goes takes its frame along.
        d->gone = QObject::connect(control, &QObject::destroyed, d->tracker.get(), QtEdge::Slot("clsFocusHighlight", "destroyed", [this] {
            if (d->frame) d->frame->hide();
        }));
    }
    Place();
}

void clsFocusHighlight::Place() {
    QWidget* control = d->current;
    // isVisibleTo looks only as far up as the panel, so a control can be framed while the page
    // itself is still hidden. The ancestor test also guards mapTo below, which needs the panel
    // among the control's parents.
    if (!d->controls || !control || !d->controls->isAncestorOf(control) || !control->isVisibleTo(d->controls)) {
        if (d->frame) d->frame->hide();
        return;
    }
    if (!d->frame) {
        d->frame = new QFrame(d->controls);
        d->frame->setObjectName(QStringLiteral("FocusHighlight"));
        d->frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        d->frame->setFocusPolicy(Qt::NoFocus);
        d->frame->setFrameShape(QFrame::Box);
        Style();
    }
    const QPoint topLeft = control->mapTo(d->controls.data(), QPoint(0, 0));
    const int t = d->thickness;
    // The frame lies just outside the control: 100 x 24 at (10, 20) with thickness 2 gives 104 x
    // 28 at (8, 18).
    d->frame->setGeometry(topLeft.x() - t, topLeft.y() - t, control->width() + 2 * t, control->height() + 2 * t);
    d->frame->show();
    d->frame->raise();
}

void clsFocusHighlight::Untrack() {
    if (d->current) d->current->removeEventFilter(d->tracker.get());
    // Without this the end of an earlier control would hide the frame around its successor. Before
    // the first FocusOn there is no connection and the call does nothing.
    QObject::disconnect(d->gone);
}

void clsFocusHighlight::FocusReset() {
    Untrack();
    d->current = nullptr;
    if (d->frame) d->frame->hide();
}

QWidget* clsFocusHighlight::Current() const { return d->current; }

QFrame* clsFocusHighlight::Frame() const { return d->frame; }
