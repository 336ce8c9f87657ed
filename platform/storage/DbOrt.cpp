/*
 * Builds the look-up key of a database name and a workstation-independent form of its folder, and
 * compares two such places.
 */
#include "platform/storage/DbOrt.h"

#include "platform/base/XdgPaths.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace DbOrt {

QString Schluessel(const QString& name) { return name.toCaseFolded(); }

QString Ort(const QString& folder) {
    const QString pfad = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The user's folders as every workstation names them, whatever their path (the documents
    // folder's name follows the user's language).
    const std::pair<QString, QString> wurzeln[] = {{XdgPaths::DocumentsDir(), QStringLiteral("<Dokumente>/")},
                                                   {XdgPaths::RtmDataDir(), QStringLiteral("<Daten>/")},
                                                   {XdgPaths::Home(), QStringLiteral("~/")}};
    // The first match wins, so the home folder comes last: documents or data folders inside it
    // keep their own names.
    for (const auto& [wurzel, name] : wurzeln) {
        const QString w = QDir::cleanPath(QFileInfo(wurzel).absoluteFilePath());
        // The added slash keeps "/home/ab" from matching "/home/a".
        if (w.size() > 1 && pfad.startsWith(w + QLatin1Char('/'))) return name + pfad.mid(w.size() + 1);
    }
    return pfad;
}

// Only the last name ignores case: "~/A/x.DBD" equals "~/A/X.dbd" but not "~/a/x.DBD".
bool GleicherOrt(const QString& a, const QString& b) {
    const qsizetype ia = a.lastIndexOf(QLatin1Char('/'));
    const qsizetype ib = b.lastIndexOf(QLatin1Char('/'));
    return a.left(ia) == b.left(ib) && a.mid(ia + 1).compare(b.mid(ib + 1), Qt::CaseInsensitive) == 0;
}

}  // namespace DbOrt
