#pragma once
// Caption references of the runtime's text table with a suffix: "#n" followed by "..." (an
// ellipsis is appended) and/or "&c" (the access key moves to the first c of the text; "&-"
// removes it). Any other text is returned as it is.
#include <QString>

namespace MenuTexts {
QString Resolve(const QString& ref);
// The text with its access key on the first occurrence of key (case-insensitive); a key that
// does not occur leaves the text without access key.
QString WithAccessKey(const QString& text, QChar key);
}  // namespace MenuTexts
