#include "platform/tlrtm/Speicherform.h"

#include "platform/tlrtm/GermanNumber.h"
#include "platform/tlrtm/clsDates.h"
#include "platform/tlrtm/db/TLIO.h"

#include <cmath>

namespace {
constexpr int kWhole = 4;
constexpr int kDecimal = 5;
constexpr int kDate = 7;
}  // namespace

Speicherform::Art Speicherform::VonFeld(const TLIO& io) {
    Art a;
    a.typ = io.Typ >= 254 ? 0 : int(io.Typ & 7);
    a.subType = (io.Typ & 0x20) ? 1 : 0;
    a.decimals = int(io.Flags & 7);
    return a;
}

bool Speicherform::AusEingabe(const Art& art, const QString& eingabe, QString& stored, QString& message) {
    message.clear();
    const QString t = eingabe.trimmed();
    if (t.isEmpty()) {
        stored.clear();
        return true;
    }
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
        stored = QString::number(v, 'f', art.decimals);
        if (stored.startsWith(QLatin1Char('-')) && stored.mid(1).remove(QLatin1Char('0')).remove(QLatin1Char('.')).isEmpty())
            stored.remove(0, 1);  // a negative number rounded to zero is zero
        return true;
    }
    stored = eingabe;
    return true;
}
