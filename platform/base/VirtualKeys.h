#pragma once
// Windows virtual-key codes, as the program stores and compares them (shortcut table, key
// events of the suite's controls), and their Qt counterparts.
#include <Qt>

namespace VirtualKeys {
constexpr int VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
              VK_MENU = 0x12, VK_PAUSE = 0x13, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21,
              VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26,
              VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F1 = 0x70,
              VK_F3 = 0x72, VK_F4 = 0x73, VK_F11 = 0x7A, VK_F12 = 0x7B, VK_F24 = 0x87;

// The virtual-key code of a Qt key (Qt::Key_A -> 65, Qt::Key_F3 -> 114); 0 when it has none.
// keypad says whether the key came from the number block (Qt reports digits and operators of
// both blocks with the same key code).
int FromQtKey(int qtKey, bool keypad = false);
// The Qt key of a virtual-key code; 0 when there is none.
int ToQtKey(int vk);
// The Shift argument of the suite's key events: 1 Shift, 2 Ctrl, 4 Alt, added.
int ShiftState(Qt::KeyboardModifiers mods);
Qt::KeyboardModifiers ToModifiers(int shift);
}  // namespace VirtualKeys
