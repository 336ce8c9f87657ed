#pragma once
// Key events of the suite's controls carry Windows key codes and the shift state (1 Shift,
// 2 Ctrl, 4 Alt): the program's virtual-key table applied to a Qt key event.
class QKeyEvent;

namespace ControlKeys {
// The virtual-key code of the event's key (F1 = 112, keypad plus = 107); 0 when it has none.
int KeyCode(const QKeyEvent& e);
int Shift(const QKeyEvent& e);
}  // namespace ControlKeys
