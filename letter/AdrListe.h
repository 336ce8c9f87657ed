#pragma once
// Address list files (".adr"): one address per block of lines, blocks separated by empty lines.
// A block of three lines is name, street and town; four lines add a second name line; of five
// or more lines the first three are name, street and town. One or two lines are no address:
// they stay collected and become the first lines of the next block (dropped at the end of the
// file). A line of blanks is not empty.
#include "platform/storage/Adresse.h"

#include <QByteArray>
#include <QString>

#include <vector>

class AdrListe {
public:
    // The addresses of a file's text, in file order (lines end with CR LF, LF or CR).
    static std::vector<Adresse> Lesen(const QString& text);
    // The addresses of a file's bytes: each line UTF-8 when valid, else CP1252.
    static std::vector<Adresse> LesenBytes(const QByteArray& bytes);
    // Reads the whole file; false (list untouched) when it cannot be read.
    static bool LesenDatei(const QString& path, std::vector<Adresse>& out);
};
