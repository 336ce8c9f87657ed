/*
 * Splits the bytes of a layout file into items, takes the first six as header and turns the
 * following ones into column widths; the writing side joins the entries behind a fixed header.
 * Lesen answers only what the file holds, while Breiten fills the gaps from the field lengths, so
 * its result covers each field even for an empty or short file.
 */
#include "platform/storage/ViwDatei.h"

#include "platform/base/Cp1252.h"
#include "platform/base/FileReplace.h"

#include <cmath>

namespace ViwDatei {

namespace {

// Items separated by commas or line ends; a line end right after an item ends it, and blank
// trailing lines are no items.
std::vector<QByteArray> Items(const QByteArray& bytes) {
    std::vector<QByteArray> items;
    QByteArray item;
    bool offen = false;  // an item has begun (a comma ends an empty one too)
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == ',') {
            items.push_back(item);
            item.clear();
            offen = true;  // the comma promises a further item
        } else if (c == '\n' || c == '\r') {
            // "5,\r\n" yields "5" and an empty item, since the comma left offen set; a blank line
            // yields nothing.
            if (offen || !item.isEmpty()) items.push_back(item);
            item.clear();
            offen = false;
            // CR LF is taken as one line end.
            if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n') ++i;
        } else {
            item += c;
            offen = true;
        }
    }
    if (offen || !item.isEmpty()) items.push_back(item);
    return items;
}

}  // namespace

long Breite(const QString& item) {
    int i = 0;
    const int n = item.size();
    while (i < n && item.at(i).isSpace()) ++i;
    QString zahl;
    if (i < n && (item.at(i) == u'+' || item.at(i) == u'-')) zahl += item.at(i++);
    // Blanks between digits are skipped, so "1 2" reads as 12.
    while (i < n && (item.at(i).isDigit() || item.at(i).isSpace())) {
        if (item.at(i).isDigit()) zahl += item.at(i);
        ++i;
    }
    if (i < n && item.at(i) == u'.') {
        zahl += u'.';
        ++i;
        while (i < n && item.at(i).isDigit()) zahl += item.at(i++);
    }
    bool ok = false;
    const double v = zahl.toDouble(&ok);
    // The bound keeps the rounded value within a 32-bit long; beyond it the width is 0, as for
    // text without a number.
    if (!ok || !std::isfinite(v) || std::fabs(v) > 2e9) return 0;
    return std::lrint(v);  // halves go to the even neighbour
}

Inhalt Lesen(const QByteArray& bytes, long felder) {
    Inhalt inhalt;
    const std::vector<QByteArray> items = Items(bytes);
    // With an incomplete header no width is used, and Breiten then falls back to the lengths for
    // all fields.
    if (items.size() < 6) return inhalt;
    inhalt.kopf = true;
    // Item 6 is the width of field 1. An empty item counts as present with width 0, which hides
    // the field instead of giving it its length.
    for (size_t i = 6; i < items.size() && static_cast<long>(inhalt.breiten.size()) < felder; ++i)
        inhalt.breiten.push_back(Breite(Cp1252::decode(items[i])));
    return inhalt;
}

std::vector<long> Breiten(const QByteArray& bytes, const std::vector<long>& laengen) {
    const long felder = static_cast<long>(laengen.size());
    const Inhalt inhalt = Lesen(bytes, felder);
    std::vector<long> breiten(static_cast<size_t>(felder) + 1, 0);
    for (long i = 1; i <= felder; ++i)
        breiten[static_cast<size_t>(i)] = i <= static_cast<long>(inhalt.breiten.size())
                                              ? inhalt.breiten[static_cast<size_t>(i - 1)]
                                              : laengen[static_cast<size_t>(i - 1)];
    return breiten;
}

QByteArray Text(const QStringList& eintraege) {
    return QByteArrayLiteral("99,199,0,0,0,0\r\n") + Cp1252::encode(eintraege.join(u',')) + QByteArrayLiteral("\r\n");
}

FileReplace::Result Schreiben(const QString& pfad, const QStringList& eintraege) {
    return FileReplace::Write(pfad, Text(eintraege));
}

}  // namespace ViwDatei
