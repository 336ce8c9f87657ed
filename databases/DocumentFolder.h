#pragma once
// The document folder of a record: the program's work folder, "Dokumente", the database's
// folder word and the record's key. Record texts never steer the path and never share a folder:
// the word, the key and a link field's text each become exactly one path segment by the one to
// one naming of KeySegment ("12/3" -> "12%2F3", " 17" -> "%2017", "" -> "%"), so that two
// different texts always get two different folders and a key such as "../x" stays inside the
// database's folder. Folders that earlier versions made by cleaning the text in place are still
// found for a text whose folder name that was, where no other text's folder can be found so.
// The database window creates the folder, the document window shows it and files documents
// into it and into its sibling folders.
#include <QString>

namespace DocumentFolder {
// The folder name of a text taken from a record or a database name (one to one, pure).
QString Segment(const QString& text);
// The text whose folder name name is; *ok false when no text has that name.
QString TextOf(const QString& name, bool* ok);
// The name earlier versions gave a text: separators and control characters as "_", blanks at
// both ends dropped, "", "." and ".." as "_" (several texts share one name).
QString EarlierSegment(const QString& text);
// The folder of text inside parent: parent/Segment(text), or the folder an earlier version
// made for text when only that one exists and it can be no other text's folder.
QString Find(const QString& parent, const QString& text);
// <workDir>/Dokumente/<word>/<key>.
QString OfRecord(const QString& workDir, const QString& word, const QString& key);
// The folder of another record beside a record's folder: the parent of documentBase, then the
// record's link field text.
QString Beside(const QString& documentBase, const QString& linkText);
// Creates the folder with all missing parents; true when it exists afterwards.
bool Create(const QString& folder);
}  // namespace DocumentFolder
