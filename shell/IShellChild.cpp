/*
 * Finds a window's shell protocol by trying its content, then the wizard lookup on that content,
 * and last the window itself.
 */
#include "shell/IShellChild.h"

#include "shell/WizardShellChild.h"

#include <QMdiSubWindow>

QWidget* ChildContent(QWidget* w) {
    // An empty sub-window stands for itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub->widget() ? sub->widget() : w;
    return w;
}

IShellChild* ShellChildOf(QWidget* w) {
    if (!w) return nullptr;
    if (auto* c = dynamic_cast<IShellChild*>(ChildContent(w))) return c;
    if (IShellChild* c = WizardShellChild::Of(ChildContent(w))) return c;
    return dynamic_cast<IShellChild*>(w);
}
