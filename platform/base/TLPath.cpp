/*
 * Joins, splits, searches and creates paths. The functions that take a whole path turn it through
 * Native first, so their later steps look for '/' alone. BaseName and Extension build on FileName,
 * and FindCaseInsensitive builds its results with MakePath.
 */
#include "platform/base/TLPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>

namespace TLPath {

QString Native(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

QString MakePath(const QStringList& parts) {
    QString out;
    for (const QString& raw : parts) {
        QString part = Native(raw);
        if (part.isEmpty()) continue;
        if (out.isEmpty()) {
            out = part;
        } else {
            while (part.startsWith(QLatin1Char('/'))) part.remove(0, 1);
            if (!out.endsWith(QLatin1Char('/'))) out += QLatin1Char('/');
            out += part;
        }
        // Collapse doubled separators inside the joined text (but keep a lone root "/").
        while (out.contains(QLatin1String("//"))) out.replace(QLatin1String("//"), QLatin1String("/"));
    }
    return out;
}

QString FindCaseInsensitive(const QString& dir, const QString& name) {
    const QString d = Native(dir);
    const QString exact = MakePath({d, name});
    if (QFileInfo::exists(exact)) return exact;
    QDir folder(d.isEmpty() ? QStringLiteral(".") : d);
    // Entries are single names, so case is ignored in one folder level only; Hidden brings in
    // names that begin with a dot.
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return MakePath({d, e});
    return exact;
}

QString SafeSegment(const QString& text) {
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            s += QLatin1Char('_');
        else
            s += c;
    }
    // Runs after the replacement: a tab at the edge is already '_' and stays, while " .. " shrinks
    // to ".." and becomes "_".
    s = s.trimmed();
    if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String("..")) return QStringLiteral("_");
    return s;
}

bool IsInside(const QString& folder, const QString& path) {
    const QString f = QDir::cleanPath(QDir(Native(folder)).absolutePath());
    const QString p = QDir::cleanPath(QDir(Native(path)).absolutePath());
    // The added '/' keeps "/data" from matching "/database"; the root already ends with one. A
    // folder counts as inside itself.
    return p == f || p.startsWith(f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/'));
}

QString FileName(const QString& path) {
    const QString p = Native(path);
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

QString BaseName(const QString& path) {
    const QString f = FileName(path);
    const qsizetype dot = f.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 starts no extension: ".profile" stays whole, while "a.tar.gz" gives
    // "a.tar".
    return dot <= 0 ? f : f.left(dot);
}

QString Extension(const QString& path) {
    const QString f = FileName(path);
    const qsizetype dot = f.lastIndexOf(QLatin1Char('.'));
    return dot <= 0 ? QString() : f.mid(dot + 1);
}

QString Folder(const QString& path) {
    const QString p = Native(path);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return QString();
    if (slash == 0) return QStringLiteral("/");
    return p.left(slash);
}

bool MakeFolder(const QString& path) {
    const QString target = QDir::cleanPath(QFileInfo(Native(path)).absoluteFilePath());
    if (QFileInfo(target).isDir()) return true;
    // The missing folders, outermost first.
    QStringList missing;
    // Climbs until something exists. The link test stops at a link whose target is missing, which
    // exists() reports as absent.
    for (QString p = target; !QFileInfo::exists(p) && !QFileInfo(p).isSymLink(); p = QFileInfo(p).absolutePath()) {
        missing.prepend(p);
        if (p == QFileInfo(p).absolutePath()) break;
    }
    // EEXIST is accepted because another process may create the folder between the check and
    // mkdir; the isDir test below decides.
    for (const QString& p : missing)
        if (::mkdir(QFile::encodeName(p).constData(), 0700) != 0 && errno != EEXIST) return false;
    if (QFileInfo(target).isDir()) return true;
    // Reached when target is there but is no folder; mkdir may not have run, so errno is set here.
    errno = ENOTDIR;
    return false;
}

}  // namespace TLPath
