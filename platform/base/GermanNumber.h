#pragma once
// Numbers as a German user types them: "," is the decimal sign and "." groups thousands
// ("1.500" is fifteen hundred, "1.234,56" one thousand two hundred thirty-four and 56
// hundredths). A text whose points cannot be thousands groups ("1.5", "1234.5") is not read:
// it could mean a decimal point, and a guess would store a value a thousand times off.
// Read is for input and refuses what it cannot read whole; ReadLeading reads the number at the
// start of a stored text or switch and stops where the number ends.
#include <QString>

namespace GermanNumber {
// True when the whole text (blanks around it allowed) is one number in German entry form: an
// optional sign, digits with "." between groups of three (the first group of one to three
// digits), and optionally "," followed by digits. value receives it; it is left alone on false.
bool Read(const QString& text, double& value);
// The message for a text that Read refuses.
QString Message();

// The two forms of a number at the start of a text.
enum class Form {
    // "," is the decimal sign and points before it group thousands; a text without "," may use
    // "." as the decimal sign. Blanks around the text are skipped. Typed values and totals
    // (clsCommon::TextToDouble, Dezimal::AusText).
    Komma,
    // "." is the decimal point and "," ends the number; an exponent ("1.5e3") is read. Only
    // blanks, tabs and line ends before the number are skipped. Switches and values the runtime
    // stores as text (NumberText::Val).
    Punkt,
};

// The number at the start of a text, in parts: its sign, the ASCII digits before and after the
// decimal sign (thousands points dropped) and, in Punkt form, the exponent ("e-3").
struct Anfang {
    bool negativ = false;
    QString ganz;
    QString nach;
    QString exponent;
    // True when the text begins with no digits (a sign or a decimal sign alone is no number).
    bool Leer() const { return ganz.isEmpty() && nach.isEmpty(); }
    // The value; 0 when there is no number or it lies beyond a double.
    double Wert() const;
};

// Reads the number at the start of text in form; reading stops at the first character that
// cannot continue the number.
Anfang ReadLeading(const QString& text, Form form);
}  // namespace GermanNumber
