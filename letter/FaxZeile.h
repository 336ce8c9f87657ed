#pragma once
// Cutting a line of a fax message into pieces that fit the page: a piece fits when its width in
// twips, divided by 57 with the remainder dropped, is at most 175 (millimetres). A fitting line
// stays as it is, leading blanks included; a longer one is cut back at its last blanks until it
// fits, and the pieces lose their outer blanks. A piece without a blank that is still too wide is
// split between characters at the widest prefix that fits (at least one character), so that
// every line comes to an end and no character is lost or printed twice.
#include <QString>

#include <functional>

class FaxZeile {
public:
    using Breite = std::function<int(const QString&)>;  // width of a text in twips

    static constexpr int MaxMM = 175;
    static constexpr int TwipsProMM = 57;

    static bool Passt(const Breite& breite, const QString& text) { return breite(text) / TwipsProMM <= MaxMM; }

    // The next piece of a; a keeps the rest (tabs become five blanks first). Without a width
    // function the piece is the whole line with its tabs expanded and a stays as it was.
    static QString Abschneiden(const Breite& breite, QString& a);
};
