#include "platform/widgets/clsCommon.h"

#include <QRegularExpression>

bool clsCommon::IsNumeric(const QString& text) const {
    // With ",": digits, optionally grouped by points, then "," and digits. Without ",": digits
    // with at most one point. One sign in front, blanks around.
    static const QRegularExpression number(QStringLiteral(
        "^\\s*[+-]?(?:(?:[0-9]+(?:\\.[0-9]+)*|[0-9]*),[0-9]*|[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)\\s*$"));
    const QString t = text;
    if (!number.match(t).hasMatch()) return false;
    for (const QChar c : t)
        if (c.isDigit()) return true;
    return false;
}
