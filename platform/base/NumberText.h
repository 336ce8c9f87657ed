#pragma once
// Numbers read from the start of a text, the way the runtime reads switches and values stored as
// text: blanks, tabs and line ends are skipped, "." is the decimal point, reading stops at the
// first character that cannot continue the number, and a text that does not begin with a number
// counts as 0.
#include <QString>

namespace NumberText {
// The leading number of text (0 when there is none).
double Val(const QString& text);
// Val rounded to a whole number, a half to the even neighbour (2.5 -> 2, 3.5 -> 4).
long RoundedVal(const QString& text);
}  // namespace NumberText
