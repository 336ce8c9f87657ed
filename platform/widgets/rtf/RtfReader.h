#pragma once
// Our RTF codec onto and from QTextDocument. The reader is tolerant: groups, font and colour
// tables, \'xx (code page 1252), \uN with its fallback characters, paragraphs, tabs, line
// breaks, bold, italic, underline, strike-out, font sizes, colours, alignment and indents are
// read; unknown destinations, pictures, objects and binary data are skipped; table cells become
// tab-separated paragraphs. Malformed input never fails: what can be read is kept. Text without
// a "\fs" gets no size of its own and shows in the size of the document it is read into.
#include <QString>

class QTextDocument;

namespace Rtf {
// True when text is an RTF document ("{\rtf" at its start, blanks before it allowed).
bool IsRtf(const QString& text);
// Replaces the content of doc with the RTF text. A text that is no RTF is taken as plain text.
void Read(const QString& rtf, QTextDocument& doc);
}  // namespace Rtf
