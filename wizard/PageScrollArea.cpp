#include "wizard/PageScrollArea.h"
#include "platform/base/QtEdge.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

PageScrollArea::PageScrollArea(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
}

int PageScrollArea::BarExtent() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this); }

// Page keys and arrows that a control leaves go on to the window, as they did without scrolling.
void PageScrollArea::keyPressEvent(QKeyEvent* e) {
    QtEdge::Call("PageScrollArea", "keyPressEvent", [&] {
        e->ignore();
    });
}
