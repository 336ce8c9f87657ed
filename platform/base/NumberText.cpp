#include "platform/base/NumberText.h"

#include <cmath>
#include <limits>

namespace NumberText {

double Val(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto at = [&](qsizetype k) { return k < n ? text[k] : QChar(); };
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t') || text[i] == QLatin1Char('\n') ||
                     text[i] == QLatin1Char('\r')))
        ++i;
    QString num;
    if (at(i) == QLatin1Char('+') || at(i) == QLatin1Char('-')) num += text[i++];
    bool digits = false;
    while (at(i).isDigit() && at(i).unicode() < 128) {
        num += text[i++];
        digits = true;
    }
    if (at(i) == QLatin1Char('.')) {
        num += text[i++];
        while (at(i).isDigit() && at(i).unicode() < 128) {
            num += text[i++];
            digits = true;
        }
    }
    if (!digits) return 0.0;
    if (at(i) == QLatin1Char('e') || at(i) == QLatin1Char('E')) {
        qsizetype k = i + 1;
        QString exp = QStringLiteral("e");
        if (at(k) == QLatin1Char('+') || at(k) == QLatin1Char('-')) exp += text[k++];
        bool expDigits = false;
        while (at(k).isDigit() && at(k).unicode() < 128) {
            exp += text[k++];
            expDigits = true;
        }
        if (expDigits) num += exp;
    }
    bool ok = false;
    const double v = num.toDouble(&ok);
    return ok ? v : 0.0;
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
