/*
 * Maps key presses to editing actions and finds the caret places for the "^" jumps. It keeps no
 * state: the caller passes key, shift state, text and caret.
 */
#include "wizard/RichTextKeys.h"

namespace RichTextKeys {

namespace {
constexpr int kTab = 9, kF2 = 113, kF3 = 114;
constexpr int kShift = 1, kCtrl = 2;
}  // namespace

Action ForKey(int keyCode, int shift) {
    // Tab is settled here for every shift state, so it never reaches the tests below.
    if (keyCode == kTab) {
        switch (shift) {
        case 0: return Action::InsertTab;
        case kCtrl: return Action::NextMark;
        case kShift: return Action::PreviousMark;
        default: return Action::Swallow;
        }
    }
    // The shift state is compared whole, so a letter pressed with Alt as well matches neither
    // group.
    if (shift == (kCtrl | kShift)) {
        switch (keyCode) {
        case 'F': return Action::Bold;
        case 'K': return Action::Italic;
        case 'U': return Action::Underline;
        case 'A': return Action::SelectAll;
        default: break;
        }
    } else if (shift == kCtrl) {
        switch (keyCode) {
        case 'A': return Action::OpenQuote;
        case 'S': return Action::CloseQuote;
        case 'E': return Action::AlignCenter;
        case 'L':
        case 'R': return Action::AlignLeft;
        default: break;
        }
    }
    if (keyCode == kF2) return Action::TextBlock;
    if (keyCode == kF3) return Action::Expand;
    return Action::None;
}

std::optional<int> NextMark(const QString& text, int caret) {
    const qsizetype at = text.indexOf(QLatin1Char('^'), qMax(0, caret));
    // This covers both -1 (not found) and 0 (first character).
    if (at <= 0) return std::nullopt;
    return int(at) + 1;
}

std::optional<int> PreviousMark(const QString& text, int caret) {
    // Starting two back steps over the mark just jumped to: in "a^b^" caret 4 gives 2.
    for (int i = qMin(caret, int(text.size())) - 2; i >= 0; --i)
        if (text[i] == QLatin1Char('^')) return i + 1;
    return std::nullopt;
}

}  // namespace RichTextKeys
