#pragma once
// The word rules of the wizard's postal-code completion and the rich-text F3 expansion, as pure
// functions over a text and a caret position (characters before the caret).
#include <QString>

namespace PostalCompletion {

// The word before position: a blank just left of the caret is skipped; the word starts after
// the last blank at or before that place and is position characters long (or up to the end),
// trimmed. Empty for an empty or blank text or a position of 0 or less.
QString WordBeforeCursor(const QString& text, long position);

// The word that ends at position (1-based place of the character before the caret), as the mask
// completes it: a blank at position is skipped; the word runs from after the last blank at or
// before that place up to it, trimmed. Empty for an empty or blank text or a position of 0 or less.
QString GetWordAtCursor(const QString& text, long position);

// What F3 in a rich-text box does: the word before caret (after the nearest of blank . , ! ? : ;
// CR LF) of more than four characters is looked up as a postal code ("code town"), a shorter one
// as a text block (CR LF line breaks, "#d"/"#D" today's date). change is false when nothing is
// found; otherwise the characters start .. start + length are replaced by replacement.
struct Expansion {
    bool change = false;
    int start = 0;
    int length = 0;
    QString replacement;
};
Expansion RichTextF3(const QString& text, int caret);

// The look-up text of RichTextF3 (pure): the word with the character before it (the separator)
// or, at the start of the text, with the character after the caret; CR and LF removed, trimmed.
QString RichTextF3Word(const QString& text, int caret, int& wordStart);

}  // namespace PostalCompletion
