#pragma once
// Printer and paper units: fixed conversions between twips, millimetres, points and inches,
// independent of any screen (the screen's pixel factors are the widgets' Units.h).
namespace Units {
constexpr double TwipsPerMM = 1440.0 / 25.4;
constexpr double MMToTwips(double mm) { return mm * TwipsPerMM; }
constexpr double TwipsToMM(double twips) { return twips / TwipsPerMM; }
constexpr double TwipsToPoints(double twips) { return twips / 20.0; }
constexpr double PointsToTwips(double pt) { return pt * 20.0; }
constexpr double TwipsPerInch = 1440.0;
// Print columns of one character cell at 10 characters per inch (tenths of an inch).
constexpr double TenthInchToTwips(double columns) { return columns * 144.0; }
constexpr double PointsToMM(double pt) { return pt * 25.4 / 72.0; }
// Lengths in QTextDocument formats (indents, spacing) are pixels of 1/96 inch on every device.
constexpr double TwipsToDocPixels(double twips) { return twips / 15.0; }
constexpr double DocPixelsToTwips(double px) { return px * 15.0; }
}  // namespace Units
