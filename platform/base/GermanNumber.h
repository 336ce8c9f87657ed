#pragma once
// Numbers as a German user types them: "," is the decimal sign and "." groups thousands
// ("1.500" is fifteen hundred, "1.234,56" one thousand two hundred thirty-four and 56
// hundredths). A text whose points cannot be thousands groups ("1.5", "1234.5") is not read:
// it could mean a decimal point, and a guess would store a value a thousand times off.
// Stored texts are read elsewhere (NumberText, clsCommon::TextToDouble); this is for input.
#include <QString>

namespace GermanNumber {
// True when the whole text (blanks around it allowed) is one number in German entry form: an
// optional sign, digits with "." between groups of three (the first group of one to three
// digits), and optionally "," followed by digits. value receives it; it is left alone on false.
bool Read(const QString& text, double& value);
// The message for a text that Read refuses.
QString Message();
}  // namespace GermanNumber
