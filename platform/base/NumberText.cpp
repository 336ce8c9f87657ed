#include "platform/base/NumberText.h"

#include "platform/base/GermanNumber.h"

#include <cmath>
#include <limits>

namespace NumberText {

double Val(const QString& text) {
    return GermanNumber::ReadLeading(text, GermanNumber::Form::Punkt).Wert();
}

long RoundedVal(const QString& text) {
    const double v = Val(text);
    // Halves go to the even neighbour: the default rounding mode of the floating-point unit.
    const double r = std::nearbyint(v);
    if (r >= static_cast<double>(std::numeric_limits<long>::max())) return std::numeric_limits<long>::max();
    if (r <= static_cast<double>(std::numeric_limits<long>::min())) return std::numeric_limits<long>::min();
    return static_cast<long>(r);
}

}  // namespace NumberText
