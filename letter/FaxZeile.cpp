#include "letter/FaxZeile.h"

namespace {
const QLatin1Char Blank(' ');

// The widest prefix of t (at least one character) that fits.
qsizetype BreitesterAnfang(const FaxZeile::Breite& breite, const QString& t) {
    qsizetype lo = 1, hi = t.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (FaxZeile::Passt(breite, t.left(mid)))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}
}  // namespace

QString FaxZeile::Abschneiden(const Breite& breite, QString& a) {
    QString expanded = a;
    expanded.replace(QLatin1Char('\t'), QStringLiteral("     "));
    if (!breite) return expanded;
    a = expanded;
    if (Passt(breite, a)) {
        QString piece = a;
        a.clear();
        return piece;
    }
    // The piece is a.mid(start, end - start); cut is the blank of the last cut.
    qsizetype start = 0, end = a.size(), cut = -1;
    auto piece = [&] { return a.mid(start, end - start); };
    while (!Passt(breite, piece())) {
        const qsizetype pos = end > start ? a.lastIndexOf(Blank, end - 1) : -1;
        if (pos < start) break;
        cut = pos;
        end = pos;
        while (end > start && a[end - 1] == Blank) --end;
        while (start < end && a[start] == Blank) ++start;
    }
    if (end > start && Passt(breite, piece())) {
        const QString out = piece();
        a = a.mid(cut + 1).trimmed();
        return out;
    }
    // No blank left to cut at (or only leading blanks): split the first word between characters.
    const QString rest = a.trimmed();
    if (rest.isEmpty()) {
        a.clear();
        return QString();
    }
    const qsizetype n = BreitesterAnfang(breite, rest);
    const QString out = rest.left(n);
    a = rest.mid(n).trimmed();
    return out;
}
