/*
 * Works out the text after a keypad step without touching the field.
 */
#include "wizard/EntryFieldKeys.h"

#include "wizard/ElementText.h"

#include <cmath>

namespace EntryFieldKeys {

std::optional<QString> KeypadStep(const QString& text, int typ, int decimals, int maxLength, int keyCode, int shift) {
    constexpr int kKeypadPlus = 107, kKeypadMinus = 109;
    if ((keyCode != kKeypadPlus && keyCode != kKeypadMinus) || shift != 0) return std::nullopt;
    // Higher bits of typ are ignored: 12 is kind 4 as well.
    const int kind = typ & 7;
    if ((kind != 4 && kind != 5) || decimals != 0 || maxLength > 3) return std::nullopt;
    // "9" with plus gives "10"; "0" with minus gives "-1".
    const double value = ElementText::Number(text) + (keyCode == kKeypadPlus ? 1 : -1);
    return QString::number(std::llround(value));
}

}  // namespace EntryFieldKeys
