#pragma once
// The keys of the wizard's rich-text boxes, as pure functions: which action a key code and
// shift state (1 Shift, 2 Ctrl, 4 Alt) ask for, and where the "^" jumps put the caret.
#include <QString>

#include <optional>

namespace RichTextKeys {

enum class Action {
    None,          // left to the box
    Swallow,       // consumed, nothing happens (Tab with another shift state)
    InsertTab,     // Tab
    NextMark,      // Ctrl+Tab
    PreviousMark,  // Shift+Tab
    Bold,          // Ctrl+Shift+F
    Italic,        // Ctrl+Shift+K
    Underline,     // Ctrl+Shift+U
    SelectAll,     // Ctrl+Shift+A
    OpenQuote,     // Ctrl+A: «
    CloseQuote,    // Ctrl+S: »
    AlignCenter,   // Ctrl+E
    AlignLeft,     // Ctrl+L and Ctrl+R
    TextBlock,     // F2
    Expand,        // F3
};

Action ForKey(int keyCode, int shift);

// The caret (characters before it) after the next "^" at or after the caret; none when there
// is none or the only one found is the text's very first character.
std::optional<int> NextMark(const QString& text, int caret);
// The caret after the nearest "^" that lies at least two characters before the caret, so that
// a "^" right before the caret is passed over; none when there is none.
std::optional<int> PreviousMark(const QString& text, int caret);

}  // namespace RichTextKeys
