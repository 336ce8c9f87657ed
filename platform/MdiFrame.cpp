/*
 * Wraps windows in MDI sub-windows and takes them out again; a window's parent alone tells whether
 * it has a frame, so no state is kept.
 */
#include "platform/MdiFrame.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace MdiFrame {

namespace {
QMdiSubWindow* FrameOf(const QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
}  // namespace

QMdiSubWindow* Frame(QWidget* w, QMdiArea* area) {
    if (FrameOf(w) || !area) return nullptr;
    QMdiSubWindow* sub = area->addSubWindow(w);
    // Closing must not delete the sub-window, which would take its child w along.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setObjectName(w->objectName());
    return sub;
}

QWidget* Outer(const QWidget* w) {
    if (QMdiSubWindow* sub = FrameOf(w)) return sub;
    return const_cast<QWidget*>(w);
}

void Show(QWidget* w) {
    if (QMdiSubWindow* sub = FrameOf(w)) {
        sub->show();
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
    }
    w->show();
}

void Leave(QWidget* w) {
    if (QMdiSubWindow* sub = FrameOf(w)) {
        sub->hide();
        sub->setWidget(nullptr);
        // Must come before the sub-window is deleted, since a parent deletes its children.
        w->setParent(nullptr);
        sub->deleteLater();
    }
    w->hide();
}

void Drop(QWidget* w) {
    if (QMdiSubWindow* sub = FrameOf(w)) {
        sub->setWidget(nullptr);
        sub->deleteLater();
    }
}

}  // namespace MdiFrame
