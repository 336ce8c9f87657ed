#pragma once
// The definition text Control.tld of a database: a header "TL1,n", n field lines (flags, row,
// column, length, type and a quoted text of caption, help text and "@n" parameters), an index
// header (1, the maximum number of records, the number of index lines) and the index lines (three
// key field numbers each). CP1252, CR LF. Reading and writing are pure functions of bytes, so
// that tables of cases and the fuzz target can pin them.
#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>

struct TldField {
    long Flags = 0;
    long Zeile = 0;
    long Spalte = 0;
    long Laenge = 0;
    long Typ = 0;
    QString Caption;
    QString Hilfe;
    // "@n" parameters 0..8; a parameter that was not written is empty.
    std::array<QString, 9> Param;
    // The quoted text had at least one "@" (a caption-only line has none).
    bool HatItems = false;
};

struct TldIndex {
    std::array<long, 3> Felder{0, 0, 0};  // key field numbers, 0 = none
};

struct TldDefinition {
    QList<TldField> Felder;
    long IndexKopf = 1;                  // first number of the index header
    long MaxSaetze = 2147483647;
    QList<TldIndex> Indexe;
};

namespace ControlTld {
// Parses the file content. On a malformed text answers nullopt and sets error to a German
// description naming the line.
std::optional<TldDefinition> Parse(const QByteArray& bytes, QString* error = nullptr);
// The file content for a definition, CP1252 with CR LF, ending with a line end.
QByteArray Write(const TldDefinition& def);
// One field line's quoted text, split into caption, help text and parameters.
void SplitItems(const QString& text, TldField& field);
// The quoted text of a field as the writer puts it.
QString JoinItems(const TldField& field);
}  // namespace ControlTld
