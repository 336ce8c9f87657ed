#include "databases/TextAnhandvonTyp.h"

#include "platform/tlrtm/clsCommon.h"
#include "platform/tlrtm/clsDates.h"

QString TextAnhandvonTyp(const QString& text, int typ, int nachkommastellen) {
    if (text.isEmpty()) return text;
    const bool zahl = Common().IsNumeric(text);
    if ((typ & 7) == 7) {
        if (zahl) return QStringLiteral("d") + Dates().ToDisplay(text);
        return QStringLiteral("s") + text;
    }
    if ((typ & 5) == 5 && zahl)
        return QStringLiteral("n") + QString::number(nachkommastellen & 7) + text;
    return QStringLiteral("s") + text;
}
