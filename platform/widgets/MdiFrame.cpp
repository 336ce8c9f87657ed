/*
 * Moves a window into and out of an MDI sub-window. No record of the pairing is kept: each step
 * finds the sub-window anew as the window's direct parent, so a window without one takes the plain
 * path. Frame comes first; Leave or Drop undoes it.
 */
#include "platform/widgets/MdiFrame.h"

#include "platform/widgets/ChildFrame.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace MdiFrame {

namespace {
QMdiSubWindow* FrameOf(const QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
}  // namespace

QMdiSubWindow* Frame(QWidget* w, QMdiArea* area, bool deleteOnClose) {
    // A framed window also yields null, so null does not mean the window is unframed.
    if (FrameOf(w) || !area) return nullptr;
    // Made in the area, so that it shows the main window's icon as other sub-windows do; the
    // reparenting drops the window's focus control, which is given back.
    QWidget* focus = w->focusWidget();
    auto* sub = new ChildFrame(area->viewport());
    sub->setWidget(w);
    sub->setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
    sub->setObjectName(w->objectName());
    area->addSubWindow(sub);
    if (focus) focus->setFocus();
    return sub;
}

QSize Allowance(const QWidget* w) {
    QMdiSubWindow* sub = FrameOf(w);
    if (!sub) return QSize(0, 0);
    const QRect inner = sub->contentsRect();
    // A sub-window of 408 x 330 with contents of 400 x 300 gives 8 x 30.
    return QSize(sub->width() - inner.width(), sub->height() - inner.height());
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
        // The window must be detached before the sub-window's deferred deletion, since a Qt parent
        // destroys its children.
        sub->setWidget(nullptr);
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
