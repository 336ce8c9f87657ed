#pragma once
// New blank documents in a record's folder: "Dok1.doc" holding an empty rich-text document and
// a line end, or "Dok1.xlsx", an empty workbook. An existing file is never replaced: the new one
// gets a free name ("Dok1 (2).doc").
#include <QString>

namespace BlankDocument {
enum Kind { Word = 1, Sheet = 2 };
// Writes the blank document into folder; its path, empty when it could not be written.
QString Create(const QString& folder, Kind kind);
}  // namespace BlankDocument
