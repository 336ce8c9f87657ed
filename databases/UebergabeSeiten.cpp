/*
 * Divides the fields among the wizard's pages and turns a field choice into definition text and
 * back. FelderAufSeite builds on Schritte, so page count and page sizes follow from the same field
 * number. DefText and DefLesen share one layout, in which line n belongs to vector entry n and
 * entry 0 stays out of the file.
 */
#include "databases/UebergabeSeiten.h"

#include "platform/base/Cp1252.h"
#include "platform/widgets/clsCommon.h"

#include <QStringList>

#include <cmath>

namespace UebergabeSeiten {

long Schritte(long feldAnzahl) {
    const long s = feldAnzahl / kFelderJeSeite + 1;
    // A database without fields still gets one field page, with 0 elements.
    return s <= 1 ? 2 : s;
}

long FelderAufSeite(long feldAnzahl, long page) {
    const long schritte = Schritte(feldAnzahl);
    if (page < 2 || page > schritte) return 0;
    if (page < schritte) return kFelderJeSeite;
    return feldAnzahl - kFelderJeSeite * (schritte - 2);
}

QByteArray DefText(const std::vector<long>& auswahl, long feldAnzahl) {
    QByteArray out;
    for (long n = 1; n <= feldAnzahl; ++n) {
        const long v = n < long(auswahl.size()) ? auswahl[size_t(n)] : 0;
        out += QByteArray::number(qlonglong(v)) + "\r\n";
    }
    return out;
}

void DefLesen(const QByteArray& text, std::vector<long>& defFelder) {
    QString s = Cp1252::decode(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = s.split(u'\n');
    // The closing line end leaves an empty last piece after the split, which would otherwise set
    // one more entry to 0.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const size_t n = size_t(i) + 1;
        if (n >= defFelder.size()) break;
        defFelder[n] = long(std::lround(Common().TextToDouble(lines[i])));
    }
}

}  // namespace UebergabeSeiten
