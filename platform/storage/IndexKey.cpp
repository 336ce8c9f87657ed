#include "platform/storage/IndexKey.h"

#include "platform/storage/Feldform.h"

namespace {

// A key kind (Art) is the field's type in its low bits and a decimal field's places above.
constexpr int kStellenBits = 16;
long Typ(long art) { return art & ((1L << kStellenBits) - 1); }
int Stellen(long art) { return int((art >> kStellenBits) & 7); }

bool IsDateType(long typ) { return (typ & 7) == 7 && (typ & 0x20) == 0; }
bool IsNumberType(long typ) { return (typ & 7) == 4 || (typ & 7) == 5; }
// A whole-number field: base type 4, or a decimal one (5) without places, as Feldform reads it.
bool IsWholeType(long typ) { return Typ(typ) < 254 && ((typ & 7) == 4 || ((typ & 7) == 5 && Stellen(typ) == 0)); }

// A number in the German form ("1.234,50") or the plain one ("1234.5"), split into its sign
// and digits without leading zeros before or trailing zeros after the decimal sign; false for a
// text that is not one number.
bool SplitNumber(const QString& text, bool& negative, QString& whole, QString& fraction) {
    QString t = text.trimmed();
    if (t.contains(u',')) {
        t.remove(u'.');
        t.replace(u',', u'.');
    }
    qsizetype i = 0;
    negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negative = t[i++] == u'-';
    whole.clear();
    fraction.clear();
    bool point = false;
    bool digits = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9') return false;
        digits = true;
        (point ? fraction : whole) += c;
    }
    if (!digits) return false;
    qsizetype lead = 0;
    while (lead < whole.size() && whole[lead] == u'0') ++lead;
    whole.remove(0, lead);
    qsizetype n = fraction.size();
    while (n > 0 && fraction[n - 1] == u'0') --n;
    fraction.truncate(n);
    if (whole.isEmpty() && fraction.isEmpty()) negative = false;  // -0 is 0
    return true;
}

QString NinesComplement(const QString& digits) {
    QString out = digits;
    for (QChar& c : out) c = QChar(u'9' - (c.unicode() - u'0'));
    return out;
}

// The key of a number: exact, whatever its size and decimals. "1" and three digits for the
// number of places before the decimal sign, then all digits, for zero and above; below zero "0",
// the complement of the place count and of the digits, and a closing ":" that sorts after every
// digit, so that a longer fraction (a smaller number) sorts first.
bool NumberKey(const QString& text, QString& key) {
    bool negative = false;
    QString whole, fraction;
    if (!SplitNumber(text, negative, whole, fraction) || whole.size() > 999) return false;
    const QString places = QStringLiteral("%1").arg(whole.size(), 3, 10, QLatin1Char('0'));
    key = negative ? QStringLiteral("0") + NinesComplement(places + whole + fraction) + QLatin1Char(':')
                   : QStringLiteral("1") + places + whole + fraction;
    return true;
}
}  // namespace

namespace IndexKey {

long Art(long typ, long flags) {
    const Feldform f = Feldform::VonDefinition(typ, flags, 0);
    return f.IstDezimal() ? typ | (long(f.decimals) << kStellenBits) : typ;
}

QString Part(const QString& value, long typ) {
    if (IsDateType(typ)) {
        const QString t = value.trimmed();
        if (t.size() == 8) {
            bool digits = true;
            for (QChar c : t) digits = digits && c.isDigit();
            if (digits) return t.mid(4, 4) + t.mid(2, 2) + t.left(2);
        }
        return t;
    }
    if (IsNumberType(typ)) {
        // A number is keyed by the value its field shows: "1.500" an older import stored is
        // fifteen hundred there, unless the field has three places.
        const QString zahl = Feldform::VonDefinition(Typ(typ), Stellen(typ), 0).Speicherwert(value);
        QString key;
        return NumberKey(zahl, key) ? key : value.trimmed();
    }
    // Text: trailing blanks carry no meaning in a key.
    qsizetype n = value.size();
    while (n > 0 && value[n - 1] == u' ') --n;
    return value.left(n);
}

QString SignatureTag(long typ) {
    // Number keys were once rounded to eighths, and numbers with thousands points once keyed
    // as they were written; the tag makes such keys be computed anew.
    if (IsWholeType(typ)) return QStringLiteral("n3");
    if (Stellen(typ) > 0) return QStringLiteral("n4,%1").arg(Stellen(typ));
    return IsNumberType(typ) ? QStringLiteral("n2") : QString();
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
    if (plainText) return Part(key, 1);
    QStringList parts;
    qsizetype pos = 0;
    for (std::size_t i = 0; i < typs.size(); ++i) {
        if (pos > key.size()) break;
        const qsizetype blank = key.indexOf(u' ', pos);
        const bool last = i + 1 == typs.size() || blank < 0;
        const QString piece = last ? key.mid(pos) : key.mid(pos, blank - pos);
        parts << Part(piece, typs[i]);
        if (last) break;
        pos = blank + 1;
    }
    return parts.join(u' ');
}

}  // namespace IndexKey
