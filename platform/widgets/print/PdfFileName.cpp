/*
 * Turns a document name into a file name and leaves the search for an unused path to FreePath::In.
 */
#include "platform/widgets/print/PdfFileName.h"

#include "platform/base/FreePath.h"

namespace PdfFileName {
QString SafeBase(const QString& docName) {
    QString out;
    out.reserve(docName.size());
    for (const QChar c : docName) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control ||
            c.category() == QChar::Other_Format)
            continue;
        if (QStringLiteral("/\\:*?\"<>|").contains(c))
            out += QLatin1Char('_');
        else
            out += c;
    }
    out = out.trimmed();
    while (out.startsWith(QLatin1Char('.'))) out.remove(0, 1);
    while (out.endsWith(QLatin1Char('.'))) out.chop(1);
    out = out.trimmed();
    if (out.size() > 200) out.truncate(200);
    // Tested after the cleaning, so a name of dots or blanks alone also ends up here.
    if (out.isEmpty()) out = QStringLiteral("Dokument");
    return out;
}

QString FreePath(const QString& folder, const QString& docName, const QString& extension) {
    // Before :: only namespaces and types are looked up, so this does not name the function
    // itself.
    return FreePath::In(folder, SafeBase(docName) + QLatin1Char('.') + extension);
}
}  // namespace PdfFileName
