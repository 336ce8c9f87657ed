#pragma once
// Keys of the wizard's entry fields, as pure functions.
#include <QString>

#include <optional>

namespace EntryFieldKeys {

// Keypad plus (107) and minus (109) without any shift key step a short whole number (kind 4 or
// 5 in the lower three bits, no decimal places, at most 3 characters): the new text, or nothing
// when the key is left to the field. A text that does not start with a number counts as 0.
std::optional<QString> KeypadStep(const QString& text, int typ, int decimals, int maxLength, int keyCode, int shift);

}  // namespace EntryFieldKeys
