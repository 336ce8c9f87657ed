#pragma once
// Writes a QTextDocument as RTF: font and colour tables, paragraphs with alignment, indents and
// spacing, runs with font, size, bold, italic, underline, strike-out and colour. Text in the
// document's own size (no size of its own) carries no "\fs", so that it is read back in the
// size of the document it is read into (RtfReader). Characters
// 0x80-0xFF of code page 1252 are written as \'xx (lower-case hex), any other character
// outside ASCII as \uN with "?" as fallback.
#include <QString>

class QTextDocument;

namespace Rtf {
QString Write(const QTextDocument& doc);
// A text escaped for the inside of an RTF group (\, {, }, tabs, line breaks and non-ASCII).
QString Escape(const QString& text);
}  // namespace Rtf
