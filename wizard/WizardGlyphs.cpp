/*
 * Replaces symbol-font captions by Unicode characters or by standard icons of the application's
 * style. The two functions answer for different fonts, so a Wingdings caption passes through Glyph
 * unchanged and gets its picture from GlyphIcon.
 */
#include "wizard/WizardGlyphs.h"

#include <QApplication>
#include <QHash>
#include <QStyle>

namespace Wizard {
QString Glyph(const QString& fontName, const QString& caption) {
    static const QHash<QString, QString> marlett = {
        {QStringLiteral("u"), QStringLiteral("\u25BE")}, {QStringLiteral("6"), QStringLiteral("\u25BC")},
        {QStringLiteral("5"), QStringLiteral("\u25B2")}, {QStringLiteral("3"), QStringLiteral("\u25C0")},
        {QStringLiteral("4"), QStringLiteral("\u25B6")}, {QStringLiteral("r"), QStringLiteral("\u2715")},
        {QStringLiteral("a"), QStringLiteral("\u2713")}, {QStringLiteral("2"), QStringLiteral("\u25A6")}};
    // Font names are compared in upper case, so their spelling in the caller may vary.
    const QString f = fontName.toUpper();
    if (f != QLatin1String("MARLETT") && f != QLatin1String("WEBDINGS")) return caption;
    // The whole caption is the key, so longer texts and unlisted characters come back as they are.
    return marlett.value(caption, caption);
}

QIcon GlyphIcon(const QString& fontName, const QString& caption) {
    // Captions of any other length than one give a null icon, which also keeps at(0) valid.
    if (fontName.toUpper() != QLatin1String("WINGDINGS") || caption.size() != 1) return QIcon();
    QStyle::StandardPixmap sp;
    switch (caption.at(0).unicode()) {
    case '1': sp = QStyle::SP_DialogOpenButton; break;  // open folder
    case '0': sp = QStyle::SP_DirIcon; break;           // closed folder
    case '<': sp = QStyle::SP_DialogSaveButton; break;  // disk
    case '2': sp = QStyle::SP_FileIcon; break;          // page
    default: return QIcon();
    }
    return QApplication::style()->standardIcon(sp);
}
}  // namespace Wizard
