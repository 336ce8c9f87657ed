#include "platform/widgets/Endmeldungen.h"

#include "platform/base/WorkGuard.h"

#include <utility>

namespace Endmeldungen {

namespace {
QStringList& Gemerkt() {
    static QStringList gemerkt;
    return gemerkt;
}
}  // namespace

void Merken(const QString& title, const QString& text) {
    if (!WorkGuard::Stopping()) return;
    // One line in the log book: the box's line breaks (CR, LF or both) become blanks.
    QString zeile = text;
    zeile.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    Gemerkt() << (title.isEmpty() ? zeile : title + QStringLiteral(": ") + zeile);
}

QStringList Nehmen() { return std::exchange(Gemerkt(), {}); }

}  // namespace Endmeldungen
