/*
 * Measures captions in their field's own font; the address overload passes the running maximum
 * from line to line, so the widest title wins.
 */
#include "letter/TitelBreite.h"

#include "platform/widgets/Units.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/controls/tlAdresse.h"

#include <QFontMetrics>

#include <algorithm>

int TitelBreite(const TLText* t, int least) {
    if (!t) return least;
    // The ampersand marks the shortcut letter and is not drawn, so it must not be measured.
    const QString caption = QString(t->Caption()).remove(QLatin1Char('&'));
    const QFontMetrics m = t->fontMetrics();
    return std::max(least, Units::PixelsToTwipsX(m.horizontalAdvance(caption) + m.averageCharWidth()));
}

int TitelBreite(const tlAdresse* a, int least) {
    if (!a) return least;
    for (const TLText* line : a->findChildren<TLText*>()) least = TitelBreite(line, least);
    return least;
}
