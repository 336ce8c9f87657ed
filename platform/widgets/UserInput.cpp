/*
 * Sorts event types by two plain switches, so a type named in neither list counts as no input and
 * no act.
 */
#include "platform/widgets/UserInput.h"

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    // Qt sends this before the key press, and a matching shortcut can replace the press, so
    // KeyPress alone would miss shortcuts.
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    // Dead keys and input methods deliver the typed text as this, not as keys.
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return true;
    default: return false;
    }
}

// A type added here must also stand in IsUserInput, which has to remain the wider list.
bool IsUserAction(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: return true;
    default: return false;
    }
}
