/*
 * Translates Qt key events through the VirtualKeys table.
 */
#include "platform/widgets/controls/ControlKeys.h"

#include "platform/base/VirtualKeys.h"

#include <QKeyEvent>

namespace ControlKeys {
int KeyCode(const QKeyEvent& e) {
    // The keypad flag goes along because Qt's key value alone does not tell keypad digits from the
    // others.
    return VirtualKeys::FromQtKey(e.key(), e.modifiers().testFlag(Qt::KeypadModifier));
}
int Shift(const QKeyEvent& e) { return VirtualKeys::ShiftState(e.modifiers()); }
}  // namespace ControlKeys
