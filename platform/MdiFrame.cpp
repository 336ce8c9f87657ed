#include "platform/MdiFrame.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace MdiFrame {

namespace {
QMdiSubWindow* FrameOf(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
}  // namespace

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
