/*
 * Looks up the runtime's German captions by number in a table that is built on the first call and
 * then shared by all later ones. The "&" in a caption marks the letter that follows as its
 * keyboard shortcut. Some captions stand under two numbers, and 17 and 131 differ in their
 * trailing dots, so a change to one entry does not reach its twin.
 */
#include "platform/tlrtm/RtmTexts.h"

#include <QHash>

namespace RtmTexts {
QString Text(int n) {
    // The runtime's common captions. Numbers not listed give an empty text.
    static const QHash<int, QString> table = {
        {1, QStringLiteral("&OK")},
        {2, QStringLiteral("&Abbrechen")},
        {3, QStringLiteral("&Ja")},
        {4, QStringLiteral("&Nein")},
        {5, QStringLiteral("&Weiter >")},
        {6, QStringLiteral("< &Zurück")},
        {7, QStringLiteral("&Fertigstellen")},
        {8, QStringLiteral("&Hilfe")},
        {9, QStringLiteral("&Schließen")},
        {10, QStringLiteral("&Datei")},
        {11, QStringLiteral("&Bearbeiten")},
        {12, QStringLiteral("&Ansicht")},
        {13, QStringLiteral("&Fenster")},
        {14, QStringLiteral("&Neu")},
        {15, QStringLiteral("Ö&ffnen")},
        {16, QStringLiteral("&Speichern")},
        {17, QStringLiteral("Speichern &unter...")},
        {18, QStringLiteral("&Drucken")},
        {19, QStringLiteral("Seiten&ansicht")},
        {20, QStringLiteral("&Beenden")},
        // Captions of the main window's file and help menus.
        {100, QStringLiteral("&Drucken")},
        {101, QStringLiteral("Seiten&ansicht")},
        {102, QStringLiteral("&Speichern")},
        {106, QStringLiteral("&Neu")},
        {107, QStringLiteral("&Beenden")},
        {113, QStringLiteral("Ö&ffnen")},
        {131, QStringLiteral("Speichern &unter")},
    };
    // QHash::value gives a default-constructed QString for a missing key, so Text(21) is empty and
    // adds nothing to the table.
    return table.value(n);
}
}  // namespace RtmTexts
