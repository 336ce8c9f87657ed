/*
 * Looks up the German caption for a number in a hash that is built once, on the first call, and
 * only read afterwards. The ampersand in a text marks the access key in Qt's notation. Several
 * numbers share a text (1 and 2, 7 and 9, 106 and 117), so a caption does not lead back to one
 * number.
 */
#include "platform/base/RtmTexts.h"

#include <QHash>

namespace RtmTexts {
QString Text(int n) {
    // The runtime's common captions, by the numbers the program's windows use ("#n" captions).
    // Numbers not listed give an empty text.
    static const QHash<int, QString> table = {
        {0, QStringLiteral("&OK")},
        {1, QStringLiteral("&Abbrechen")},
        {2, QStringLiteral("&Abbrechen")},
        {5, QStringLiteral("&Ja")},
        {6, QStringLiteral("&Nein")},
        {7, QStringLiteral("&Schließen")},
        {8, QStringLiteral("&Hilfe")},
        {9, QStringLiteral("&Schließen")},
        {100, QStringLiteral("&Drucken")},
        {101, QStringLiteral("Seiten&ansicht")},
        {102, QStringLiteral("&Speichern")},
        {106, QStringLiteral("&Neu")},
        {107, QStringLiteral("&Beenden")},
        {108, QStringLiteral("&Löschen")},
        {110, QStringLiteral("&Fertigstellen")},
        {111, QStringLiteral("< &Zurück")},
        {112, QStringLiteral("&Weiter >")},
        {113, QStringLiteral("Ö&ffnen")},
        {114, QStringLiteral("&Einrichten...")},
        {116, QStringLiteral("&Bearbeiten")},
        {117, QStringLiteral("&Neu")},
        {118, QStringLiteral("&Start")},
        {122, QStringLiteral("&Anzeigen")},
        {124, QStringLiteral("Neue &Zeile")},
        {130, QStringLiteral("&Ändern")},
        {131, QStringLiteral("Speichern &unter")},
    };
    // A number without an entry, such as 3, gets value()'s default, a null QString.
    return table.value(n);
}
}  // namespace RtmTexts
