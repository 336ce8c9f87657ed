#pragma once
// Which text a database keeps exactly as given on every engine. The server engine cannot hold a
// NUL character in a text value (its values end at a NUL), so a NUL is refused on both engines
// alike, before anything is written; every other character (tab, CR, LF, the other control
// characters) is stored and read back as it was.
#include <QString>
#include <QStringList>

namespace Speicherbar {

// Whether every engine stores text as it is.
bool Text(const QString& text);
// The first value of werte (counted from 0) that is not storable; -1 when all are.
qsizetype Erster(const QStringList& werte);
// Why such a value is refused, in words for the user (without the record and the field).
QString Grund();

}  // namespace Speicherbar
