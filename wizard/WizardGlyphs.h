#pragma once
// The symbol fonts of the suite's buttons (Marlett, WingDings, WebDings) do not exist here. Their
// arrows, marks and grid are shown as the Unicode symbols they stand for (drawn by the installed
// fonts); their folder, disk and page pictures, which no installed font has, as the style's
// standard icons. Other fonts keep the text.
#include <QIcon>
#include <QString>

namespace Wizard {
QString Glyph(const QString& fontName, const QString& caption);
// The standard icon for a symbol-font character that is a picture; a null icon otherwise.
QIcon GlyphIcon(const QString& fontName, const QString& caption);
}  // namespace Wizard
