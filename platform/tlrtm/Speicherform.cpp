/*
 * Turns typed text into its stored form in two steps. VonFeld reduces a field's type and flag bits
 * to an Art, and AusEingabe picks the branch for that Art, which either fills the stored text or
 * sets a German message. Decimal numbers are checked by GermanNumber but rounded by Gerundet on
 * their digits, so the stored value never passes through a double.
 */
#include "platform/tlrtm/Speicherform.h"

#include "platform/tlrtm/GermanNumber.h"
#include "platform/tlrtm/clsDates.h"
#include "platform/tlrtm/db/TLIO.h"

#include <cmath>

namespace {
constexpr int kWhole = 4;
constexpr int kDecimal = 5;
constexpr int kDate = 7;

// A number read by GermanNumber, rounded to places decimals half away from zero on its digits
// as typed ("2,675" is 2.68; its double would give 2.67), with "." as the decimal point.
QString Gerundet(const QString& typed, int places) {
    QString t = typed.trimmed();
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative || t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
    t.remove(QLatin1Char('.'));
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    QString whole = comma >= 0 ? t.left(comma) : t;
    QString fraction = comma >= 0 ? t.mid(comma + 1) : QString();
    // A number typed as ",5" has no digits before the comma and gets a "0" there.
    if (whole.isEmpty()) whole = QStringLiteral("0");
    // Only the first dropped digit decides: for "2,675" with two places it is the "5", so the kept
    // digits 267 become 268. A shorter fraction is padded with zeros instead and never rounds up.
    const bool up = fraction.size() > places && fraction.at(places) >= QLatin1Char('5');
    fraction = fraction.left(places).leftJustified(places, QLatin1Char('0'));
    QString digits = whole + fraction;
    if (up) {
        // The carry runs left over nines: "9,995" with two places has the digits 999, which turn
        // to 000 and get a "1" in front, giving "10.00".
        qsizetype i = digits.size() - 1;
        for (; i >= 0 && digits.at(i) == QLatin1Char('9'); --i) digits[i] = QLatin1Char('0');
        if (i >= 0) digits[i] = QChar(digits.at(i).unicode() + 1);
        else digits.prepend(QLatin1Char('1'));
    }
    // The split is counted from the right, because a carry may have made the digits one longer.
    whole = digits.left(digits.size() - places);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
    QString out = (negative ? QStringLiteral("-") : QString()) + whole;
    if (places > 0) out += QLatin1Char('.') + digits.right(places);
    return out;
}
}  // namespace

Speicherform::Art Speicherform::VonFeld(const TLIO& io) {
    Art a;
    // 254 and 255 have to be tested before the mask, since their low three bits would otherwise
    // read as 6 and 7, and 7 is the date kind.
    a.typ = io.Typ >= 254 ? 0 : int(io.Typ & 7);
    a.subType = (io.Typ & 0x20) ? 1 : 0;
    a.decimals = int(io.Flags & 7);
    return a;
}

// When this returns false, stored keeps what it held before; message is cleared at the start and
// so is empty after a success.
bool Speicherform::AusEingabe(const Art& art, const QString& eingabe, QString& stored, QString& message) {
    message.clear();
    const QString t = eingabe.trimmed();
    if (t.isEmpty()) {
        stored.clear();
        return true;
    }
    // Times share the date's typ and differ only in subType, so they must be handled before the
    // plain date branch.
    if (art.typ == kDate && art.subType == 1) {
        const QTime time = clsDates::ParseTime(t);
        if (!time.isValid()) {
            message = QStringLiteral("Bitte geben Sie eine gültige Uhrzeit ein (SS:MM).");
            return false;
        }
        stored = time.toString(QStringLiteral("HH:mm"));
        return true;
    }
    if (art.typ == kDate) {
        const QDate d = clsDates::Parse(t);
        if (!d.isValid()) {
            message = QStringLiteral("Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ).");
            return false;
        }
        stored = d.toString(QStringLiteral("ddMMyyyy"));
        return true;
    }
    if (art.typ == kWhole || art.typ == kDecimal) {
        double v = 0;
        if (!GermanNumber::Read(t, v)) {
            message = GermanNumber::Message();
            return false;
        }
        if (art.typ == kWhole || art.decimals == 0) {
            // "12,5" is refused here rather than rounded, also for a decimal field that has no
            // decimal places.
            if (v != std::floor(v)) {
                message = QStringLiteral("Bitte geben Sie eine ganze Zahl ein.");
                return false;
            }
            // Digits as typed (leading zeros of a number like a bank code stay), without the
            // thousands points.
            stored = t;
            stored.remove(QLatin1Char('.'));
            if (stored.startsWith(QLatin1Char('+'))) stored.remove(0, 1);
            return true;
        }
        stored = Gerundet(t, art.decimals);
        // "-0,004" with two places comes back as "-0.00"; with zeros and point taken out nothing
        // is left, so the sign goes and "0.00" is stored.
        if (stored.startsWith(QLatin1Char('-')) && stored.mid(1).remove(QLatin1Char('0')).remove(QLatin1Char('.')).isEmpty())
            stored.remove(0, 1);  // a negative number rounded to zero is zero
        return true;
    }
    // The original text is stored here, not the trimmed copy, so leading and trailing blanks
    // survive.
    stored = eingabe;
    return true;
}
