/*
 * Passes each warning to the one installed display function, or to Qt's warning output while none
 * is set.
 */
#include "platform/base/Hinweis.h"

#include <QtGlobal>

#include <utility>

namespace Hinweis {

namespace {
Anzeige& Eingesetzt() {
    static Anzeige anzeige;
    return anzeige;
}
}  // namespace

void SetAnzeige(Anzeige anzeige) { Eingesetzt() = std::move(anzeige); }

void Zeigen(const QString& titel, const QString& text) {
    if (Eingesetzt()) {
        Eingesetzt()(titel, text);
        return;
    }
    // A bare carriage return could make a terminal overwrite the line.
    qWarning("%s: %s", qPrintable(titel), qPrintable(QString(text).replace(QLatin1Char('\r'), QLatin1Char(' '))));
}

}  // namespace Hinweis
