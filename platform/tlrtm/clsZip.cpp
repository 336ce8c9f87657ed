/*
 * Unpacks a zip archive in two passes. The first reads it through libarchive, checks each entry
 * and writes it into a temporary folder; the second creates the target and renames the files into
 * it. An error in the first pass returns before a file in the target is replaced, and
 * QTemporaryDir removes what was unpacked. Fail records the reason that LastError reports.
 */
#include "platform/tlrtm/clsZip.h"

#include "platform/tlrtm/TLPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Lets the unique_ptr in Unzip free the libarchive handle on each of the early returns.
struct ArchiveCloser {
    void operator()(archive* a) const { archive_read_free(a); }
};

// The UTF-8 name is preferred, with the raw bytes in the local encoding as second choice. An entry
// without a name yields an empty string, which SafeEntryName refuses.
QString EntryName(archive_entry* entry) {
    if (const char* utf8 = archive_entry_pathname_utf8(entry)) return QString::fromUtf8(utf8);
    if (const char* raw = archive_entry_pathname(entry)) return QString::fromLocal8Bit(raw);
    return QString();
}

// The nearest folder of path (or path itself) that exists: the temporary folder goes there, on
// the same file system as the target.
QString NearestExistingFolder(const QString& path) {
    QString p = QFileInfo(path).absoluteFilePath();
    while (!QFileInfo(p).isDir()) {
        const QString up = QFileInfo(p).absolutePath();
        // At the root a folder is its own parent; without this test the loop would not end when
        // even the root is missing.
        if (up == p) return QString();
        p = up;
    }
    return p;
}

}  // namespace

bool clsZip::SafeEntryName(const QString& name) {
    QString n = name;
    // Backslashes count as separators too, so "..\x" is recognised as a step upwards just like
    // "../x".
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.isEmpty() || n.startsWith(QLatin1Char('/'))) return false;
    if (n.size() >= 2 && n.at(1) == QLatin1Char(':')) return false;  // drive letter
    if (n.contains(QChar(u'\0'))) return false;
    const QStringList parts = n.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return false;
    // Whole parts are compared: "a/../b" is refused, while "a..b" is an ordinary name.
    for (const QString& part : parts)
        if (part == QLatin1String("..")) return false;
    return true;
}

bool clsZip::Fail(const QString& why) {
    m_error = why;
    return false;
}

bool clsZip::Unzip(const QString& archivePath, const QString& targetFolder) {
    m_error.clear();
    const QString target = QFileInfo(TLPath::Native(targetFolder)).absoluteFilePath();
    if (QFileInfo(target).exists() && !QFileInfo(target).isDir()) return Fail(QStringLiteral("target is not a folder"));
    // Renaming works only within one file system, so the temporary folder is made in the target
    // itself if it exists, else in its nearest existing parent. For "/a/b/c" with only "/a"
    // present that is "/a".
    const QString base = NearestExistingFolder(target);
    if (base.isEmpty()) return Fail(QStringLiteral("no folder for the target"));
    QTemporaryDir temp(base + QStringLiteral("/.entpacken-XXXXXX"));
    if (!temp.isValid()) return Fail(QStringLiteral("no temporary folder"));

    std::unique_ptr<archive, ArchiveCloser> a(archive_read_new());
    archive_read_support_format_zip(a.get());
    const QByteArray file = QFile::encodeName(TLPath::Native(archivePath));
    if (archive_read_open_filename(a.get(), file.constData(), 65536) != ARCHIVE_OK)
        return Fail(QString::fromUtf8(archive_error_string(a.get())));

    // Pass one: every entry is checked and written below the temporary folder.
    struct Entry {
        QString name;
        bool folder;
    };
    std::vector<Entry> entries;
    archive_entry* entry = nullptr;
    for (;;) {
        const int r = archive_read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF) break;
        // Warnings from libarchive end the unpacking as well, since anything but ARCHIVE_OK counts
        // as a failure.
        if (r != ARCHIVE_OK) return Fail(QString::fromUtf8(archive_error_string(a.get())));
        const QString name = EntryName(entry);
        if (!SafeEntryName(name)) return Fail(QStringLiteral("unsafe entry name: ") + name);
        // A link could lead a later entry's write out of the temporary folder, so links are
        // refused before anything is created for them.
        if (archive_entry_hardlink(entry) || archive_entry_symlink(entry))
            return Fail(QStringLiteral("link entry: ") + name);
        const auto type = archive_entry_filetype(entry);
        if (type != AE_IFREG && type != AE_IFDIR) return Fail(QStringLiteral("special entry: ") + name);
        QString clean = name;
        clean.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // Brings the name to one form for both passes: "a\b//./c" becomes "a/b/c".
        clean = QDir::cleanPath(clean.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/')));
        const QString out = temp.path() + QLatin1Char('/') + clean;
        if (type == AE_IFDIR) {
            if (!QDir().mkpath(out)) return Fail(QStringLiteral("cannot create ") + clean);
            entries.push_back({clean, true});
            continue;
        }
        // An archive need not list a folder before the files in it, so the parent is created for
        // each file.
        if (!QDir().mkpath(QFileInfo(out).absolutePath())) return Fail(QStringLiteral("cannot create ") + clean);
        QFile f(out);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return Fail(QStringLiteral("cannot write ") + clean);
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        for (;;) {
            const int d = archive_read_data_block(a.get(), &block, &size, &offset);
            if (d == ARCHIVE_EOF) break;
            if (d != ARCHIVE_OK) return Fail(QString::fromUtf8(archive_error_string(a.get())));
            // Blocks carry their own offset and may leave gaps, so each is written at its position
            // and not simply appended.
            if (!f.seek(offset) || f.write(static_cast<const char*>(block), static_cast<qint64>(size)) != qint64(size))
                return Fail(QStringLiteral("cannot write ") + clean);
        }
        // QFile buffers its writes; a full disk may show only at the flush, which must be checked
        // before the file is recorded as complete.
        if (!f.flush()) return Fail(QStringLiteral("cannot write ") + clean);
        f.close();
        entries.push_back({clean, false});
    }

    // Pass two: folders first, then each file renamed over its place.
    if (!QDir().mkpath(target)) return Fail(QStringLiteral("cannot create the target folder"));
    // Entries come in archive order, so here too a file's parent folder is created if no folder
    // entry has done so yet.
    for (const Entry& e : entries) {
        const QString dest = target + QLatin1Char('/') + e.name;
        if (e.folder) {
            if (!QDir().mkpath(dest)) return Fail(QStringLiteral("cannot create ") + e.name);
            continue;
        }
        if (!QDir().mkpath(QFileInfo(dest).absolutePath()) || QFileInfo(dest).isDir())
            return Fail(QStringLiteral("cannot replace ") + e.name);
        const QByteArray from = QFile::encodeName(temp.path() + QLatin1Char('/') + e.name);
        // QFile::rename refuses a name that already exists, whereas std::rename on POSIX systems
        // replaces the old file in one step.
        if (std::rename(from.constData(), QFile::encodeName(dest).constData()) != 0)
            return Fail(QStringLiteral("cannot replace ") + e.name);
    }
    return true;
}
