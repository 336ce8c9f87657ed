#pragma once
// A text from a record (a key, a link field, a database's folder word) as exactly one file or
// folder name, one to one: a plain text as it is and any other character escaped ("12/3" ->
// "12%2F3", " 17" -> "%2017", "" -> "%"), so that two different texts always get two different
// names and none leaves its folder. Earlier versions cleaned the text in place instead (several
// texts shared one name); such a name is still used for a text where it can be no other's.
#include <QString>

namespace KeySegment {
// The name of text (pure).
QString Segment(const QString& text);
// The text whose name name is; *ok false when no text has that name.
QString TextOf(const QString& name, bool* ok);
// The name earlier versions gave a text: separators and control characters as "_", blanks at
// both ends dropped, "", "." and ".." as "_".
QString EarlierSegment(const QString& text);
// True when the earlier name of text can be taken as text's own: cleaning left the text as it
// is, and the name is no other text's name now.
bool EarlierIsOwn(const QString& text);
}  // namespace KeySegment
