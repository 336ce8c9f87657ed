#pragma once
// The symbol fonts of the suite's buttons (Marlett, WingDings, WebDings) do not exist here: their
// characters are shown as the Unicode symbols they stand for. Other fonts keep the text.
#include <QString>

namespace Wizard {
QString Glyph(const QString& fontName, const QString& caption);
}
