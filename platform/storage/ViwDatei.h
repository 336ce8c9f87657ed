#pragma once
// Display layout files (".viw"): two lines, six header numbers ("99,199,0,0,0,0") and one column
// width per field, comma-separated; 0 hides a field. Readers take the file as items separated
// by commas or line ends (CR LF or LF), so the line break carries no meaning. Files are written
// in CP1252 with CR LF.
#include "platform/base/FileReplace.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace ViwDatei {

// A width item: its leading number (blanks ignored, reading stops at the first character that
// cannot continue the number, no number 0), rounded half to even ("12abc" 12, "7.5" 8, "6.5" 6).
long Breite(const QString& item);

struct Inhalt {
    bool kopf = false;           // the six header items are there
    std::vector<long> breiten;   // the widths present, field 1 first, at most the field count
};

// The items of a file's bytes, read for felder fields; surplus widths are left unread.
Inhalt Lesen(const QByteArray& bytes, long felder);

// The widths of fields 1..laengen.size() (index 0 unused and 0), a field beyond the file's end
// taking its length.
std::vector<long> Breiten(const QByteArray& bytes, const std::vector<long>& laengen);

// The file text for the editor's entries, one per field, as typed (an empty entry an empty item).
QByteArray Text(const QStringList& eintraege);

// Writes the file through a temporary file renamed into place; the result says why it could
// not be written (an earlier file of that name is then unchanged).
[[nodiscard]] FileReplace::Result Schreiben(const QString& pfad, const QStringList& eintraege);

}  // namespace ViwDatei
