#include "databases/TextAnhandvonTyp.h"

#include "platform/tlrtm/clsCommon.h"
#include "platform/tlrtm/clsDates.h"

QString TextAnhandvonTyp(const QString& text, int typ, int nachkommastellen) {
    if (text.isEmpty()) return text;
    const bool zahl = Common().IsNumeric(text);
    if ((typ & 7) == 7) {
        const QString datum = zahl ? GespeichertesDatum(text) : QString();
        return datum.isEmpty() ? QStringLiteral("s") + text : QStringLiteral("d") + datum;
    }
    if ((typ & 5) == 5 && zahl)
        return QStringLiteral("n") + QString::number(nachkommastellen & 7) + text;
    return QStringLiteral("s") + text;
}

QString GespeichertesDatum(const QString& text) {
    if (text.size() != 8) return QString();
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return QString();
    return Dates().ToDisplay(text);
}
