/*
 * Converts between Qt's drag values and numeric bits, and answers drag events from them.
 */
#include "platform/widgets/controls/DropArgs.h"

#include <QDropEvent>

namespace DropArgs {

int Effect(Qt::DropAction action) {
    switch (action) {
    case Qt::CopyAction: return 1;
    case Qt::MoveAction: return 2;
    case Qt::LinkAction: return 4;
    default: return 0;
    }
}

Qt::DropAction Action(int effect) {
    // The bits may be combined: 3, copy and move together, gives MoveAction.
    if (effect & 2) return Qt::MoveAction;
    if (effect & 1) return Qt::CopyAction;
    if (effect & 4) return Qt::LinkAction;
    return Qt::IgnoreAction;
}

int Buttons(Qt::MouseButtons buttons) {
    int r = 0;
    if (buttons & Qt::LeftButton) r |= 1;
    if (buttons & Qt::RightButton) r |= 2;
    if (buttons & Qt::MiddleButton) r |= 4;
    return r;
}

void Answer(QDropEvent& event, int effect) {
    if (effect == 0) {
        event.ignore();
        return;
    }
    // accept() keeps the action set here, whereas acceptProposedAction() would put the proposed
    // one back.
    event.setDropAction(Action(effect));
    event.accept();
}

}  // namespace DropArgs
