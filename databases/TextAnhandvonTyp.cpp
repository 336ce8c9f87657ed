#include "databases/TextAnhandvonTyp.h"

#include "platform/storage/Feldform.h"
#include "platform/widgets/clsCommon.h"

QString TextAnhandvonTyp(const QString& text, int typ, int nachkommastellen) {
    if (text.isEmpty()) return text;
    const bool zahl = Common().IsNumeric(text);
    if ((typ & 7) == 7) {
        const QString datum = zahl ? GespeichertesDatum(text) : QString();
        return datum.isEmpty() ? QStringLiteral("s") + text : QStringLiteral("d") + datum;
    }
    // The number in the field's storage form: an older import's "1.500" is fifteen hundred, not
    // the 1.5 the cell's reader would take it for.
    if ((typ & 5) == 5 && zahl)
        return QStringLiteral("n") + QString::number(nachkommastellen & 7) +
               Feldform::VonDefinition(typ, nachkommastellen, 0).Speicherwert(text);
    return QStringLiteral("s") + text;
}

QString GespeichertesDatum(const QString& text) {
    // A date field's shown form; it is the stored text itself only where that is no stored date.
    const QString shown = Feldform::VonDefinition(7, 0, 0).Anzeige(text);
    return shown == text ? QString() : shown;
}
