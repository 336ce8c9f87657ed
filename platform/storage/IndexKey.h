#pragma once
// The sort keys of the indexes. A key is built from up to three fields: each part is made
// sortable by the field's type, and the parts are joined by one blank. Dates (base type 7, stored
// as DDMMYYYY) sort as YYYYMMDD; time fields (type 39) are not dates and keep their text; numbers
// (base types 4 and 5) sort by their exact value, read as their field shows them; everything else
// sorts as text under the German collation.
// A search key is transformed the same way, split at blanks into the index's parts.
#include <QString>
#include <QStringList>

#include <vector>

namespace IndexKey {
// The key kind of a field, which the functions below take as its type: the field's type, for a
// decimal number field with its places, which decide how a value such as "1.500" reads.
long Art(long typ, long flags);
// One key part for a field value of the given type.
QString Part(const QString& value, long typ);
// Names the form of the keys of a field type where it has changed since keys were first stored;
// part of the signature under which an index's stored keys are kept, so that a changed form
// gets the keys computed anew.
QString SignatureTag(long typ);
// The key of a record: values[i] belongs to a field of type typs[i].
QString Build(const QStringList& values, const std::vector<long>& typs);
// A key given by a caller (Suchen, Finden) for an index over fields of the given types.
QString Search(const QString& key, const std::vector<long>& typs);
}  // namespace IndexKey
