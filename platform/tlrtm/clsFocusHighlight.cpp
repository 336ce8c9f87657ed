/*
 * Draws the focus mark as one QFrame laid over the controls' panel, created at the first FocusOn
 * that needs it and afterwards moved or hidden. FocusInit has to come first, because without a
 * panel FocusOn shows nothing.
 */
#include "platform/tlrtm/clsFocusHighlight.h"

#include <QFrame>
#include <QPalette>
#include <QWidget>

// The widgets are held in QPointers, which turn null when Qt deletes a widget, so a page may be
// torn down while the highlighter lives on.
struct clsFocusHighlight::Impl {
    QPointer<QWidget> window;
    QPointer<QWidget> controls;
    QPointer<QWidget> current;
    QPointer<QFrame> frame;
    int thickness = 2;
};

clsFocusHighlight::clsFocusHighlight() : d(new Impl) {}

clsFocusHighlight::~clsFocusHighlight() {
    // The frame is a child of the panel and may already have been deleted with it; the QPointer is
    // null then.
    if (d->frame) delete d->frame.data();
    delete d;
}

void clsFocusHighlight::FocusInit(QWidget* window, QWidget* container, QWidget* controls, long, long, long,
                                  long thickness, long, long& result) {
    FocusReset();
    d->window = window;
    d->controls = controls ? controls : container;
    d->thickness = thickness > 0 ? int(thickness) : 2;
    result = d->controls ? 0 : 1;
}

void clsFocusHighlight::FocusOn(QWidget* control, long&) {
    d->current = control;
    // mapTo below needs the panel to be an ancestor of the control, so a control elsewhere only
    // hides the frame.
    if (!d->controls || !control || !d->controls->isAncestorOf(control)) {
        if (d->frame) d->frame->hide();
        return;
    }
    if (!d->frame) {
        d->frame = new QFrame(d->controls);
        d->frame->setObjectName(QStringLiteral("FocusHighlight"));
        // The frame lies on top of the control and would otherwise catch its mouse clicks.
        d->frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        d->frame->setFrameShape(QFrame::Box);
        d->frame->setLineWidth(d->thickness);
        QPalette pal = d->frame->palette();
        pal.setColor(QPalette::WindowText, pal.color(QPalette::Highlight));
        d->frame->setPalette(pal);
    }
    const QPoint topLeft = control->mapTo(d->controls.data(), QPoint(0, 0));
    const int t = d->thickness;
    // The frame surrounds the control by its line width: at (10, 20), 100 by 24 with thickness 2,
    // it becomes (8, 18), 104 by 28.
    d->frame->setGeometry(topLeft.x() - t, topLeft.y() - t, control->width() + 2 * t, control->height() + 2 * t);
    d->frame->show();
    d->frame->raise();
}

void clsFocusHighlight::FocusReset() {
    d->current = nullptr;
    if (d->frame) d->frame->hide();
}

QWidget* clsFocusHighlight::Current() const { return d->current; }
