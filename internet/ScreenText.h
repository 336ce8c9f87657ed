#pragma once
// What a server's text may become on the screen: one presentation limit that every text from
// outside passes before a widget sees it. Laying out a text of megabytes, or one line of
// megabytes, keeps the window's thread busy for minutes; so a text is cut to MaxChars (and says
// so at its end), a line longer than MaxLine is broken, and control characters are shown as
// their visible symbols instead of acting on the text.
#include <QString>

namespace ScreenText {
constexpr qsizetype MaxChars = 65536;
constexpr qsizetype MaxLine = 2000;
// The note at the end of a cut text.
QString CutNote();
// A plain text for a text window: CR LF, CR or LF end a line.
QString Plain(const QString& text, bool* cut = nullptr);
// An RTF document for a text window under the same bounds: its lines broken as a plain text's
// (markup counts for nothing), its control characters shown; cut to MaxChars with its open
// groups closed and the note as its last paragraph.
QString Rtf(const QString& rtf, bool* cut = nullptr);
// Whether a text is an RTF document: it starts with "{\rtf1", after blanks and a byte order mark.
bool IsRtf(QStringView text);
// Either, as the text says it is.
QString ForWindow(const QString& text, bool isRtf, bool* cut = nullptr);
// One value inside a message (an address, a status): at most maxChars, on one line.
QString Value(const QString& text, qsizetype maxChars = 500);
}  // namespace ScreenText
