#pragma once
// What is typed into a field, turned into the form the record stores: dates as eight digits
// ddmmyyyy with the full year, times as hh:mm, numbers read the German way (GermanNumber) and
// stored with "." as the decimal point and the field's decimal places ("1.234,5" with two
// places is "1234.50"); every other kind stores the text as typed. Two-digit years follow
// clsDates::Parse: below 50 they are 20xx, else 19xx. Only typed text goes through here; a
// value the user did not touch is stored as it was read.
#include <QString>

class TLIO;

namespace Speicherform {
// The kind of a field as the entry field takes it: Typ And 7 (0 for types 254 and 255), the
// time sub-kind (Typ bit &H20 on a date) and the decimals (Flags And 7).
struct Art {
    int typ = 0;
    int subType = 0;
    int decimals = 0;
};
Art VonFeld(const TLIO& io);

// True with the stored form in stored; false with a German message in message when the text
// cannot be read for that kind (nothing is guessed). An empty or blank text stores empty.
bool AusEingabe(const Art& art, const QString& eingabe, QString& stored, QString& message);
}  // namespace Speicherform
