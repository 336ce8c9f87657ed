#pragma once
// An exact decimal number for totals: amounts read from their texts are added without the
// rounding of binary floating point (0,1 added a million times is exactly 100000). Up to 18
// decimals and about 20 integer digits.
#include <QString>

class Dezimal {
public:
    Dezimal() = default;
    // Reads the number at the start of a text as clsCommon::TextToDouble does: "," is the
    // decimal sign and points before it group thousands; a text without "," may use "." as
    // decimal sign; a text that starts with no number is 0.
    static Dezimal AusText(const QString& text);

    Dezimal& operator+=(const Dezimal& b);
    bool operator==(const Dezimal& b) const;

    // The number with decimals places (rounded half away from zero), "," as decimal sign and
    // "." between thousands when asked for: "1.234,50".
    QString Text(int decimals, bool thousands) const;
    double ToDouble() const;

    // A 128-bit integer (a compiler extension, named once so that it is accepted quietly).
    __extension__ typedef __int128 Ganz;

private:
    static constexpr int kMaxStellen = 18;
    void Skalieren(int stellen);

    Ganz m_wert = 0;  // the number times 10^m_stellen
    int m_stellen = 0;
};
