/*
 * Finds the word at a caret and works out what it expands to. The two cursor functions split on
 * blanks alone, while the F3 pair also stops at punctuation and line breaks. RichTextF3 gets its
 * look-up text and the word's start from RichTextF3Word, then asks either the postal-code or the
 * text-block source, chosen by length.
 */
#include "wizard/PostalCompletion.h"

#include "core/TLStart.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsPLZ.h"

namespace PostalCompletion {

QString WordBeforeCursor(const QString& text, long position) {
    if (text.trimmed().isEmpty() || position <= 0) return QString();
    long pos = position;
    if (pos <= text.size() && text[pos - 1] == QLatin1Char(' ')) --pos;
    const long b = pos > 0 ? long(text.left(pos).lastIndexOf(QLatin1Char(' '))) + 1 : 0;
    return text.mid(b, pos).trimmed();
}

QString GetWordAtCursor(const QString& text, long position) {
    if (text.trimmed().isEmpty() || position <= 0) return QString();
    long p = qMin(position, long(text.size()));
    // One blank at the caret is stepped over: in "10115 Berlin" positions 5 and 6 both give
    // "10115".
    if (text[p - 1] == QLatin1Char(' ')) --p;
    if (p == 0) return QString();
    const long k = long(text.left(p).lastIndexOf(QLatin1Char(' '))) + 1;
    return text.mid(k, p - k).trimmed();
}

QString RichTextF3Word(const QString& text, int caret, int& wordStart) {
    static const QString separators = QStringLiteral(" .,!?:;\r\n");
    caret = qBound(0, caret, int(text.size()));
    int p = caret;
    while (p > 0 && !separators.contains(text[p - 1])) --p;
    // The start excludes the separator, so a replacement leaves that character standing.
    wordStart = p;
    const int length = caret - p;
    // The word with the character in front of it: the separator, or at the start of the text
    // the character after the caret.
    const int s = p == 0 ? 1 : p;
    QString w = text.mid(s - 1, length + 1);
    w.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return w.trimmed();
}

Expansion RichTextF3(const QString& text, int caret) {
    Expansion e;
    int wordStart = 0;
    QString w = RichTextF3Word(text, caret, wordStart);
    e.start = wordStart;
    // The caret is clamped as in RichTextF3Word, so start and length describe the same range.
    e.length = qBound(0, caret, int(text.size())) - wordStart;
    if (w.size() > 4) {
        QString code, town, extra;
        if (!PLZ().FindPLZ(w, QString(), code, town, extra, 0)) return e;
        e.replacement = code + QLatin1Char(' ') + town;
    } else {
        bool found = false;
        Common().GetTextBlock(w, 0, found);
        if (!found || w.isEmpty()) return e;
        TLStart::PrepareTextBlock(w);
        e.replacement = w;
    }
    // Set last, so the early returns above report no change.
    e.change = true;
    return e;
}

}  // namespace PostalCompletion
