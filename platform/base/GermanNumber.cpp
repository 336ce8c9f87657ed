// Reads numbers typed in German form.
#include "platform/base/GermanNumber.h"

#include <QStringList>

namespace {
// Digits with optional thousands points: "1234", "1.234", "12.345.678"; not "1.23", "1..234",
// ".123", "1234.567" (a point after more than three digits groups nothing).
bool ReadIntegerPart(const QString& part, QString& digits) {
    digits.clear();
    if (!part.contains(QLatin1Char('.'))) {
        // isDigit also accepts digits of other scripts, hence the limit to ASCII. An empty part
        // passes with no digits.
        for (QChar c : part)
            if (!c.isDigit() || c.unicode() > 127) return false;
        digits = part;
        return true;
    }
    const QStringList groups = part.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QString& g = groups[i];
        // The first group has one to three digits, each later one exactly three: "1.234.567"
        // passes, "12.34" does not.
        if (i == 0 ? (g.isEmpty() || g.size() > 3) : g.size() != 3) return false;
        for (QChar c : g)
            if (!c.isDigit() || c.unicode() > 127) return false;
        digits += g;
    }
    return true;
}
}  // namespace

// The strict reading: apart from blanks around it, the whole text must be a number, and value is
// left untouched when the answer is false. ReadLeading is the lenient one that takes what it finds
// at the start.
bool GermanNumber::Read(const QString& text, double& value) {
    QString t = text.trimmed();
    QString sign;
    if (!t.isEmpty() && (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+'))) {
        sign = t.left(1);
        t = t.mid(1);
    }
    // Plain digits, a number field's most frequent value (an account number, a postal code),
    // are read digit by digit: below 10^15 the double holds them exactly, as the text's reading
    // would give them.
    if (!t.isEmpty() && t.size() <= 15) {
        qint64 n = 0;
        bool ziffern = true;
        for (const QChar c : t) {
            if (c.unicode() < u'0' || c.unicode() > u'9') {
                ziffern = false;
                break;
            }
            n = n * 10 + (c.unicode() - u'0');
        }
        if (ziffern) {
            value = sign == QLatin1String("-") ? -double(n) : double(n);
            return true;
        }
    }
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    if (comma >= 0 && t.indexOf(QLatin1Char(','), comma + 1) >= 0) return false;
    const QString intPart = comma >= 0 ? t.left(comma) : t;
    const QString fraction = comma >= 0 ? t.mid(comma + 1) : QString();
    QString digits;
    if (!intPart.isEmpty() && !ReadIntegerPart(intPart, digits)) return false;
    for (QChar c : fraction)
        if (!c.isDigit() || c.unicode() > 127) return false;
    // One side of the comma may be empty, so ",5" is 0.5 and "5," is 5. A lone comma, a lone sign
    // or an empty text is refused.
    if (digits.isEmpty() && fraction.isEmpty()) return false;
    bool ok = false;
    const double v = (sign + (digits.isEmpty() ? QStringLiteral("0") : digits) + QLatin1Char('.') +
                      (fraction.isEmpty() ? QStringLiteral("0") : fraction)).toDouble(&ok);
    if (!ok) return false;
    value = v;
    return true;
}

// Cuts the number into sign, digits before and after the decimal sign, and exponent, all but the
// sign kept as text. Dezimal::AusText can so take the digits without passing through a double,
// while Wert converts them. What follows the number is ignored.
GermanNumber::Anfang GermanNumber::ReadLeading(const QString& text, Form form) {
    QString t;
    if (form == Form::Komma) {
        t = text.trimmed();
        // With a decimal comma the points group thousands and are dropped; a second comma ends
        // the number as a second decimal sign would.
        if (t.contains(QLatin1Char(','))) {
            // The comma decides what a point means: "1.234,5" gives 1234 and 5, but "1.234" gives
            // 1 and 234.
            t.remove(QLatin1Char('.'));
            t.replace(QLatin1Char(','), QLatin1Char('.'));
        }
    } else {
        // Only these four characters are skipped in this form, whereas trimmed() above drops every
        // kind of white space.
        qsizetype b = 0;
        while (b < text.size() && (text[b] == QLatin1Char(' ') || text[b] == QLatin1Char('\t') ||
                                   text[b] == QLatin1Char('\n') || text[b] == QLatin1Char('\r')))
            ++b;
        t = text.mid(b);
    }
    const qsizetype n = t.size();
    // Past the end this answers a null character, which is neither digit nor sign, so the loops
    // below stop there without a length check of their own.
    auto at = [&](qsizetype k) { return k < n ? t[k] : QChar(); };
    auto ziffer = [&](qsizetype k) { return at(k).unicode() >= u'0' && at(k).unicode() <= u'9'; };
    Anfang a;
    qsizetype i = 0;
    if (at(i) == QLatin1Char('+') || at(i) == QLatin1Char('-')) a.negativ = t[i++] == QLatin1Char('-');
    while (ziffer(i)) a.ganz += t[i++];
    if (at(i) == QLatin1Char('.')) {
        ++i;
        while (ziffer(i)) a.nach += t[i++];
    }
    if (form == Form::Punkt && !a.Leer() && (at(i) == QLatin1Char('e') || at(i) == QLatin1Char('E'))) {
        qsizetype k = i + 1;
        QString exp = QStringLiteral("e");
        if (at(k) == QLatin1Char('+') || at(k) == QLatin1Char('-')) exp += t[k++];
        bool expZiffern = false;
        while (ziffer(k)) {
            exp += t[k++];
            expZiffern = true;
        }
        // An "e" with no digits after it, as in "2e+", is left out; kept, it would make the
        // conversion in Wert fail and turn the 2 into 0.
        if (expZiffern) a.exponent = exp;
    }
    return a;
}

// A result of 0 may also mean that no number was there or that it was too large for a double, as
// with "1e999".
double GermanNumber::Anfang::Wert() const {
    if (Leer()) return 0.0;
    bool ok = false;
    const double v = ((negativ ? QStringLiteral("-") : QString()) + ganz +
                     (nach.isEmpty() ? QString() : QLatin1Char('.') + nach) + exponent)
                        .toDouble(&ok);
    return ok ? v : 0.0;
}

QString GermanNumber::Message() {
    // This text words the rules that Read checks, so the two must change together.
    return QStringLiteral("Bitte geben Sie eine Zahl ein (Dezimalzeichen \",\", Tausenderpunkte "
                          "nur zwischen Dreiergruppen, z. B. 1.234,56).");
}
