#pragma once
// The German sort order of the runtime databases' text keys: case is ignored, the umlauts sort
// as their base vowels (ä = a, ö = o, ü = u), ß sorts as "ss", the accented Latin letters as their
// base letters, and so do the letters of Latin Extended-A and -B, by their decomposition or, where
// none gives it, by their base letter (Ş = S, Ł = L, Đ = D, ı = i, œ = oe). Keys that compare equal under this rule keep their record order (the indexes
// carry the record number as the last column). Registered with SQLite as the collation DEUTSCH.
#include <QByteArray>
#include <QString>

struct sqlite3;

namespace GermanCollation {
// The form of the rule: stored beside the keys made under it, and raised with every change of the
// rule, so that keys of an older form are made anew.
inline constexpr const char* Form = "de2";
// -1, 0 or 1 for two UTF-8 texts.
int Compare(const char* a, int lenA, const char* b, int lenB);
int Compare(const QString& a, const QString& b);
// A key whose byte order (shorter first where one is the start of the other) is the order of
// Compare: for sorting many texts, each folded once.
QByteArray SortKey(const QString& text);
// The order of two sort keys, as Compare orders their texts: -1, 0 or 1.
int CompareKeys(const QByteArray& a, const QByteArray& b);
// Registers the collation "DEUTSCH" on a connection; false on failure.
bool Register(sqlite3* db);
}  // namespace GermanCollation
