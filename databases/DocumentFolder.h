#pragma once
// The document folder of a record: the program's work folder, "Dokumente", the database's
// folder word and the record's key. Record texts never steer the path: the word, the key and a
// link field's text each become exactly one safe path segment, so a key such as "../x" stays
// inside the database's folder. The database window creates the folder, the document window
// shows it and files documents into it and into its sibling folders.
#include <QString>

namespace DocumentFolder {
// One path segment for a text taken from a record or a database name.
QString Segment(const QString& text);
// <workDir>/Dokumente/<word>/<key>.
QString OfRecord(const QString& workDir, const QString& word, const QString& key);
// The folder of another record beside a record's folder: the parent of documentBase, then the
// record's link field text.
QString Beside(const QString& documentBase, const QString& linkText);
// Creates the folder with all missing parents; true when it exists afterwards.
bool Create(const QString& folder);
}  // namespace DocumentFolder
