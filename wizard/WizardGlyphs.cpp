#include "wizard/WizardGlyphs.h"

#include <QHash>

namespace Wizard {
QString Glyph(const QString& fontName, const QString& caption) {
    static const QHash<QString, QString> marlett = {
        {QStringLiteral("u"), QStringLiteral("\u25BE")}, {QStringLiteral("6"), QStringLiteral("\u25BC")},
        {QStringLiteral("5"), QStringLiteral("\u25B2")}, {QStringLiteral("3"), QStringLiteral("\u25C0")},
        {QStringLiteral("4"), QStringLiteral("\u25B6")}, {QStringLiteral("r"), QStringLiteral("\u2715")},
        {QStringLiteral("a"), QStringLiteral("\u2713")}, {QStringLiteral("2"), QStringLiteral("\u25A6")}};
    static const QHash<QString, QString> wingdings = {
        {QStringLiteral("1"), QStringLiteral("\U0001F4C2")}, {QStringLiteral("0"), QStringLiteral("\U0001F4C1")},
        {QStringLiteral("<"), QStringLiteral("\U0001F4BE")}, {QStringLiteral("2"), QStringLiteral("\U0001F4C4")}};
    const QString f = fontName.toUpper();
    const QHash<QString, QString>* table = nullptr;
    if (f == QLatin1String("MARLETT") || f == QLatin1String("WEBDINGS")) table = &marlett;
    else if (f == QLatin1String("WINGDINGS")) table = &wingdings;
    if (!table) return caption;
    return table->value(caption, caption);
}
}  // namespace Wizard
