#include "platform/base/Dezimal.h"

#include "platform/base/GermanNumber.h"

#include <QByteArray>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Compares two digit strings without leading zeros as numbers: -1, 0 or 1.
int Vergleich(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return (c > 0) - (c < 0);
}

std::string Summe(const std::string& a, const std::string& b) {
    std::string out;
    out.reserve(std::max(a.size(), b.size()) + 1);
    int uebertrag = 0;
    // Runs on while a carry is left, so "99" and "1" give "100". Two empty strings, both zero,
    // give an empty one.
    for (std::size_t i = 0; i < a.size() || i < b.size() || uebertrag; ++i) {
        int z = uebertrag;
        if (i < a.size()) z += a[a.size() - 1 - i] - '0';
        if (i < b.size()) z += b[b.size() - 1 - i] - '0';
        out.push_back(char('0' + z % 10));
        uebertrag = z / 10;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// a - b for a >= b.
std::string Differenz(const std::string& a, const std::string& b) {
    std::string out;
    out.reserve(a.size());
    int borg = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Missing digits of b count as 0. "100" less "99" gives "001": the leading zeros stay in
        // the result until the caller runs Kuerzen.
        int z = (a[a.size() - 1 - i] - '0') - borg - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        borg = z < 0;
        if (borg) z += 10;
        out.push_back(char('0' + z));
    }
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace

void Dezimal::Kuerzen() {
    const std::size_t erste = m_ziffern.find_first_not_of('0');
    m_ziffern.erase(0, erste == std::string::npos ? m_ziffern.size() : erste);
    // Without this, -0 and 0 would differ in operator==, which compares the signs too.
    if (m_ziffern.empty()) m_negativ = false;
}

Dezimal Dezimal::AusText(const QString& text) {
    const GermanNumber::Anfang a = GermanNumber::ReadLeading(text, GermanNumber::Form::Komma);
    Dezimal d;
    d.m_negativ = a.negativ;
    // Decimals beyond what the number keeps are dropped.
    const QString nach = a.nach.left(kMaxStellen);
    d.m_stellen = int(nach.size());
    // "1.234,50" becomes the digits "123450" with scale 2.
    d.m_ziffern = (a.ganz + nach).toStdString();
    d.Kuerzen();
    return d;
}

void Dezimal::Skalieren(int stellen) {
    // The scale is only ever raised here, so no digit is lost.
    if (stellen <= m_stellen) return;
    // Zero stays empty: zeros appended to it would be leading zeros and mislead Vergleich, which
    // goes by length first.
    if (!m_ziffern.empty()) m_ziffern.append(std::size_t(stellen - m_stellen), '0');
    m_stellen = stellen;
}

Dezimal& Dezimal::operator+=(const Dezimal& b) {
    // A copy, since the right operand is rescaled too and b must stay as it is.
    Dezimal rechts = b;
    const int s = std::max(m_stellen, rechts.m_stellen);
    Skalieren(s);
    rechts.Skalieren(s);
    if (m_negativ == rechts.m_negativ) {
        m_ziffern = Summe(m_ziffern, rechts.m_ziffern);
    } else if (Vergleich(m_ziffern, rechts.m_ziffern) >= 0) {
        m_ziffern = Differenz(m_ziffern, rechts.m_ziffern);
    } else {
        // The larger amount gives the sign: 5 plus -7,5 is "50" against "75" at scale 1, which
        // leaves "25" and minus, so -2,5.
        m_ziffern = Differenz(rechts.m_ziffern, m_ziffern);
        m_negativ = rechts.m_negativ;
    }
    Kuerzen();
    return *this;
}

bool Dezimal::operator==(const Dezimal& b) const {
    // Trailing zeros are never cut from the stored digits, so 1,5 and 1,50 are equal only once
    // both have the same scale.
    Dezimal l = *this, r = b;
    const int s = std::max(l.m_stellen, r.m_stellen);
    l.Skalieren(s);
    r.Skalieren(s);
    return l.m_negativ == r.m_negativ && l.m_ziffern == r.m_ziffern;
}

double Dezimal::ToDouble() const {
    std::string t = m_ziffern;
    // At least one digit must stand before the point: "5" with scale 2 becomes "005", then "0.05".
    if (t.size() < std::size_t(m_stellen) + 1) t.insert(0, std::size_t(m_stellen) + 1 - t.size(), '0');
    t.insert(t.size() - std::size_t(m_stellen), 1, '.');
    if (m_negativ) t.insert(0, 1, '-');
    return QByteArray::fromStdString(t).toDouble();
}

QString Dezimal::Text(int decimals, bool thousands) const {
    decimals = std::clamp(decimals, 0, kMaxStellen);
    std::string v = m_ziffern;
    // To decimals places, rounded half away from zero.
    if (decimals < m_stellen) {
        const std::size_t weg = std::size_t(m_stellen - decimals);
        // The highest dropped digit alone decides. With fewer digits than are dropped, that digit
        // is a 0 not stored, and nothing is rounded up.
        const bool aufrunden = v.size() >= weg && v[v.size() - weg] >= '5';
        if (v.size() > weg)
            v.erase(v.size() - weg);
        else
            v.clear();
        // 0,05 to one decimal drops its only digit, and the carry makes "1" from the empty string,
        // shown as "0,1".
        if (aufrunden) v = Summe(v, "1");
    } else if (!v.empty()) {
        v.append(std::size_t(decimals - m_stellen), '0');
    }
    if (v.size() < std::size_t(decimals) + 1) v.insert(0, std::size_t(decimals) + 1 - v.size(), '0');
    QString ganz = QString::fromLatin1(v.data(), qsizetype(v.size() - std::size_t(decimals)));
    const QString nach = QString::fromLatin1(v.data() + (v.size() - std::size_t(decimals)), decimals);
    if (thousands)
        for (qsizetype p = ganz.size() - 3; p > 0; p -= 3) ganz.insert(p, QLatin1Char('.'));
    QString out = ganz;
    if (decimals > 0) out += QLatin1Char(',') + nach;
    // A total that rounds to zero is shown without sign.
    const bool null = !out.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return m_negativ && !null ? QLatin1Char('-') + out : out;
}
