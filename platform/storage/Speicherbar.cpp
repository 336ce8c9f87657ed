/*
 * Looks for a NUL character in one text or a list of them, and words the refusal.
 */
#include "platform/storage/Speicherbar.h"

namespace Speicherbar {

bool Text(const QString& text) { return !text.contains(QChar(u'\0')); }

qsizetype Erster(const QStringList& werte) {
    for (qsizetype i = 0; i < werte.size(); ++i)
        if (!Text(werte[i])) return i;
    // An empty list also ends here, as storable.
    return -1;
}

QString Grund() {
    return QStringLiteral("enthält ein Nullzeichen (Zeichencode 0), das die Datenbank nicht speichern kann");
}

}  // namespace Speicherbar
