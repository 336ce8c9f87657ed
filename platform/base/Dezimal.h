#pragma once
// An exact decimal number for totals: amounts read from their texts are added without the
// rounding of binary floating point (0,1 added a million times is exactly 100000) and without a
// limit on their size. Up to 18 decimals.
#include <QString>

#include <string>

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

private:
    static constexpr int kMaxStellen = 18;
    void Skalieren(int stellen);
    void Kuerzen();

    // The number is m_ziffern (its digits, the first not 0; empty for 0) times 10^-m_stellen.
    std::string m_ziffern;
    int m_stellen = 0;
    bool m_negativ = false;
};
