/*
 * Translates between Qt key codes and Windows virtual key codes, and between Qt's modifier flags
 * and a three-bit shift mask. Both key directions compute letters, digits and function keys by
 * offset and fall back to one table, which the reverse lookup inverts on its first use. Several Qt
 * keys can share one code, so a round trip may end at another key than it began with.
 */
#include "platform/base/VirtualKeys.h"

#include <QHash>

namespace VirtualKeys {

namespace {
// Keys whose codes cannot be computed from a range.
const QHash<int, int>& Table() {
    static const QHash<int, int> t = {
        {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB}, {Qt::Key_Backtab, VK_TAB},
        {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN}, {Qt::Key_Shift, VK_SHIFT},
        {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU}, {Qt::Key_Pause, VK_PAUSE},
        {Qt::Key_CapsLock, 0x14}, {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
        {Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
        {Qt::Key_Home, VK_HOME}, {Qt::Key_Left, VK_LEFT}, {Qt::Key_Up, VK_UP},
        {Qt::Key_Right, VK_RIGHT}, {Qt::Key_Down, VK_DOWN}, {Qt::Key_Print, 0x2C},
        {Qt::Key_Insert, VK_INSERT}, {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Help, 0x2F},
        {Qt::Key_Meta, 0x5B}, {Qt::Key_Menu, 0x5D}, {Qt::Key_NumLock, 0x90},
        {Qt::Key_ScrollLock, 0x91},
        // The punctuation keys of the German layout, by the key they sit on.
        {Qt::Key_Plus, 0xBB}, {Qt::Key_Asterisk, 0xBB}, {Qt::Key_Comma, 0xBC}, {Qt::Key_Semicolon, 0xBC},
        {Qt::Key_Minus, 0xBD}, {Qt::Key_Underscore, 0xBD}, {Qt::Key_Period, 0xBE}, {Qt::Key_Colon, 0xBE},
        {Qt::Key_NumberSign, 0xBF}, {Qt::Key_Apostrophe, 0xBF}, {Qt::Key_Udiaeresis, 0xBA},
        {Qt::Key_Odiaeresis, 0xC0}, {Qt::Key_Adiaeresis, 0xDE}, {Qt::Key_ssharp, 0xDB},
        {Qt::Key_Less, 0xE2}, {Qt::Key_Greater, 0xE2},
        // Shifted digits of the German layout.
        {Qt::Key_Exclam, '1'}, {Qt::Key_QuoteDbl, '2'}, {Qt::Key_section, '3'}, {Qt::Key_Dollar, '4'},
        {Qt::Key_Percent, '5'}, {Qt::Key_Ampersand, '6'}, {Qt::Key_Slash, '7'}, {Qt::Key_ParenLeft, '8'},
        {Qt::Key_ParenRight, '9'}, {Qt::Key_Equal, '0'},
    };
    return t;
}
}  // namespace

int FromQtKey(int qtKey, bool keypad) {
    // Must come before the general ranges, since Qt uses the same key for both places: Key_5 gives
    // 0x65 on the keypad and 0x35 ('5') elsewhere. Keypad keys not listed here, such as Enter, go
    // on to the table.
    if (keypad) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 0x60 + (qtKey - Qt::Key_0);
        switch (qtKey) {
        case Qt::Key_Asterisk: return 0x6A;
        case Qt::Key_Plus: return 0x6B;
        case Qt::Key_Minus: return 0x6D;
        case Qt::Key_Comma:
        case Qt::Key_Period: return 0x6E;
        case Qt::Key_Slash: return 0x6F;
        default: break;
        }
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VK_F1 + (qtKey - Qt::Key_F1);
    return Table().value(qtKey, 0);
}

int ToQtKey(int vk) {
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
    if (vk >= VK_F1 && vk <= VK_F24) return Qt::Key_F1 + (vk - VK_F1);
    // The keypad origin is lost here: 0x65 gives Key_5, which FromQtKey turns back into 0x65 only
    // with keypad set.
    if (vk >= 0x60 && vk <= 0x69) return Qt::Key_0 + (vk - 0x60);
    // The first Qt key of the table for this code (the unshifted one where there are two).
    static const QHash<int, int> reverse = [] {
        QHash<int, int> r;
        const auto& t = Table();
        // QHash iterates in no fixed order, so the lowest Qt key is kept to make the result
        // repeatable: 0xBC gives Key_Comma (0x2C), not Key_Semicolon (0x3B).
        for (auto it = t.cbegin(); it != t.cend(); ++it)
            if (!r.contains(it.value()) || it.key() < r.value(it.value())) r.insert(it.value(), it.key());
        // insert replaces an entry already there, so these two codes are settled by name, whatever
        // the loop chose.
        r.insert(VK_TAB, Qt::Key_Tab);
        r.insert(VK_RETURN, Qt::Key_Return);
        return r;
    }();
    return reverse.value(vk, 0);
}

// The bits add up, so Ctrl+Shift gives 3; other modifiers, such as Qt's keypad flag, are dropped.
int ShiftState(Qt::KeyboardModifiers mods) {
    int s = 0;
    if (mods & Qt::ShiftModifier) s |= 1;
    if (mods & Qt::ControlModifier) s |= 2;
    if (mods & Qt::AltModifier) s |= 4;
    return s;
}

// Inverse of ShiftState for 0 to 7: 6 gives Ctrl and Alt. Higher bits are ignored.
Qt::KeyboardModifiers ToModifiers(int shift) {
    Qt::KeyboardModifiers m;
    if (shift & 1) m |= Qt::ShiftModifier;
    if (shift & 2) m |= Qt::ControlModifier;
    if (shift & 4) m |= Qt::AltModifier;
    return m;
}

}  // namespace VirtualKeys
