#include "platform/tlrtm/Dezimal.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

Dezimal::Ganz Zehnhoch(int n) {
    Dezimal::Ganz p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

}  // namespace

Dezimal Dezimal::AusText(const QString& text) {
    QString t = text.trimmed();
    // Points can be dropped as grouping only when a comma marks the decimals: "1.234,50" becomes
    // "1234.50", kept as 123450 with 2 decimals, while "1.5" keeps its point.
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    Dezimal d;
    qsizetype i = 0;
    bool negativ = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) negativ = t[i++] == QLatin1Char('-');
    bool punkt = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.') && !punkt) {
            punkt = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        // Digits beyond what the number can hold are dropped (before the point they count as 0).
        if (punkt) {
            if (d.m_stellen >= kMaxStellen) continue;
            ++d.m_stellen;
        }
        d.m_wert = d.m_wert * 10 + (c.unicode() - u'0');
    }
    if (negativ) d.m_wert = -d.m_wert;
    return d;
}

void Dezimal::Skalieren(int stellen) {
    // Scales up only; lowering the count of decimals would cut digits off.
    if (stellen <= m_stellen) return;
    m_wert *= Zehnhoch(stellen - m_stellen);
    m_stellen = stellen;
}

Dezimal& Dezimal::operator+=(const Dezimal& b) {
    Dezimal rechts = b;
    const int s = std::max(m_stellen, rechts.m_stellen);
    Skalieren(s);
    rechts.Skalieren(s);
    m_wert += rechts.m_wert;
    return *this;
}

bool Dezimal::operator==(const Dezimal& b) const {
    Dezimal l = *this, r = b;
    const int s = std::max(l.m_stellen, r.m_stellen);
    l.Skalieren(s);
    r.Skalieren(s);
    return l.m_wert == r.m_wert;
}

double Dezimal::ToDouble() const { return double(m_wert) / double(Zehnhoch(m_stellen)); }

QString Dezimal::Text(int decimals, bool thousands) const {
    decimals = std::clamp(decimals, 0, kMaxStellen);
    const bool negativ = m_wert < 0;
    Dezimal::Ganz v = negativ ? -m_wert : m_wert;
    // To decimals places, rounded half away from zero.
    if (decimals < m_stellen) {
        const Dezimal::Ganz teiler = Zehnhoch(m_stellen - decimals);
        // 12,345 at 2 places: teiler is 10 and (12345 + 5) / 10 gives 1235, shown as 12,35. The
        // sign is already off, so negative amounts round alike.
        v = (v + teiler / 2) / teiler;
    } else {
        v *= Zehnhoch(decimals - m_stellen);
    }
    // An amount below one needs leading zeros: 5 at 2 places grows to 005, which splits into 0 and
    // 05.
    QString ziffern;
    do {
        ziffern.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    } while (v > 0);
    while (ziffern.size() < decimals + 1) ziffern.prepend(QLatin1Char('0'));
    QString ganz = ziffern.left(ziffern.size() - decimals);
    const QString nach = ziffern.right(decimals);
    if (thousands)
        for (qsizetype p = ganz.size() - 3; p > 0; p -= 3) ganz.insert(p, QLatin1Char('.'));
    QString out = ganz;
    if (decimals > 0) out += QLatin1Char(',') + nach;
    // A total that rounds to zero is shown without sign.
    const bool null = !out.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negativ && !null ? QLatin1Char('-') + out : out;
}
