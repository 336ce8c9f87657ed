/*
 * Builds numbered file names and tries them in turn until one is free.
 */
#include "platform/FreePath.h"

#include <QDir>
#include <QFileInfo>

namespace FreePath {
QString Numbered(const QString& fileName, int n) {
    if (n <= 1) return fileName;
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString suffix = QStringLiteral(" (%1)").arg(n);
    if (dot <= 0) return fileName + suffix;
    // Only the last dot counts: "a.tar.gz" with 2 becomes "a.tar (2).gz".
    return fileName.left(dot) + suffix + fileName.mid(dot);
}

QString In(const QString& folder, const QString& fileName) {
    const QDir dir(folder);
    QString path = dir.filePath(fileName);
    // exists() follows links, so a dangling link is caught only by isSymLink().
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n) path = dir.filePath(Numbered(fileName, n));
    return path;
}
}  // namespace FreePath
