/*
 * Builds index keys as text whose order matches the order of the dates, numbers or words in them.
 * Part encodes one value by its field type, Build joins the parts of a record, and Search brings a
 * search text into the same form. Build and Search must go on encoding alike, or searches miss
 * stored keys.
 */
#include "platform/tlrtm/db/IndexKey.h"

#include <cmath>

namespace {

bool IsDateType(long typ) { return (typ & 7) == 7 && (typ & 0x20) == 0; }
bool IsNumberType(long typ) { return (typ & 7) == 4 || (typ & 7) == 5; }

// Numbers in the German form ("1.234,50") or the plain one ("1234.5").
bool ReadKeyNumber(const QString& text, double& v) {
    QString t = text.trimmed();
    if (t.isEmpty()) return false;
    // Dots are thousands separators only when a comma is present; "1.234" alone is read as 1.234.
    if (t.contains(u',')) {
        t.remove(u'.');
        t.replace(u',', u'.');
    }
    bool ok = false;
    v = t.toDouble(&ok);
    return ok && std::isfinite(v);
}

}  // namespace

namespace IndexKey {

QString Part(const QString& value, long typ) {
    if (IsDateType(typ)) {
        const QString t = value.trimmed();
        if (t.size() == 8) {
            bool digits = true;
            for (QChar c : t) digits = digits && c.isDigit();
            // Day, month, year becomes year, month, day: "24122023" gives "20231224".
            if (digits) return t.mid(4, 4) + t.mid(2, 2) + t.left(2);
        }
        return t;
    }
    if (IsNumberType(typ)) {
        double v = 0;
        if (ReadKeyNumber(value, v)) {
            // Offset into the positive range, fixed width: text order is number order.
            const double shifted = v + 1e15;
            // 12.5 gives "1000000000000012.500000" and -5 gives "0999999999999995.000000", so
            // negative numbers sort first.
            if (shifted >= 0 && shifted < 1e16) return QString::asprintf("%023.6f", shifted);
        }
        return value.trimmed();
    }
    // Text: trailing blanks carry no meaning in a key.
    qsizetype n = value.size();
    while (n > 0 && value[n - 1] == u' ') --n;
    return value.left(n);
}

QString Build(const QStringList& values, const std::vector<long>& typs) {
    QString k;
    for (std::size_t i = 0; i < typs.size(); ++i) {
        if (i) k += u' ';
        k += Part(values.value(static_cast<qsizetype>(i)), typs[i]);
    }
    return k;
}

QString Search(const QString& key, const std::vector<long>& typs) {
    if (typs.size() <= 1) return Part(key, typs.empty() ? 1 : typs[0]);
    bool plainText = true;
    for (long t : typs) plainText = plainText && !IsDateType(t) && !IsNumberType(t);
    // Text may contain blanks itself, so a key of text fields only is not split.
    if (plainText) return Part(key, 1);
    QStringList parts;
    qsizetype pos = 0;
    for (std::size_t i = 0; i < typs.size(); ++i) {
        if (pos > key.size()) break;
        const qsizetype blank = key.indexOf(u' ', pos);
        // The last field takes the whole rest, blanks included. A key with fewer pieces than
        // fields ends early and gives just the leading parts.
        const bool last = i + 1 == typs.size() || blank < 0;
        const QString piece = last ? key.mid(pos) : key.mid(pos, blank - pos);
        parts << Part(piece, typs[i]);
        if (last) break;
        pos = blank + 1;
    }
    return parts.join(u' ');
}

}  // namespace IndexKey
