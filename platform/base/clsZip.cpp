#include "platform/base/clsZip.h"

#include "platform/base/FileReplace.h"
#include "platform/base/TLPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <QSet>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ArchiveCloser {
    void operator()(archive* a) const { archive_read_free(a); }
};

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
        if (up == p) return QString();
        p = up;
    }
    return p;
}

}  // namespace

bool clsZip::SafeEntryName(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.isEmpty() || n.startsWith(QLatin1Char('/'))) return false;
    if (n.size() >= 2 && n.at(1) == QLatin1Char(':')) return false;  // drive letter
    if (n.contains(QChar(u'\0'))) return false;
    const QStringList parts = n.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return false;
    for (const QString& part : parts)
        if (part == QLatin1String("..")) return false;
    return true;
}

bool clsZip::Fail(const QString& why) {
    m_error = why;
    return false;
}

bool clsZip::Charge(qint64 bytes, qint64 archiveBytes) {
    m_charged += bytes;
    if (m_charged > m_budget.maxBytes || m_charged > m_budget.maxRatio * qMax(archiveBytes, m_budget.floorBytes)) {
        m_overBudget = true;
        return Fail(QStringLiteral("the archive unpacks to more than its budget"));
    }
    return true;
}

bool clsZip::Unzip(const QString& archivePath, const QString& targetFolder) {
    m_error.clear();
    m_charged = 0;
    m_overBudget = false;
    const QString target = QFileInfo(TLPath::Native(targetFolder)).absoluteFilePath();
    if (QFileInfo(target).exists() && !QFileInfo(target).isDir()) return Fail(QStringLiteral("target is not a folder"));
    // The fresh folder beside the target, on its file system: "new" receives the entries, "old"
    // what they replace until the whole archive is in place. A target on a file system of its
    // own (a mount point, a link to another disk) holds the fresh folder itself, since an entry
    // is moved into place only within one file system.
    QString base = NearestExistingFolder(QFileInfo(target).absolutePath());
    if (base.isEmpty()) return Fail(QStringLiteral("no folder for the target"));
    struct stat targetStat {}, baseStat {};
    if (::stat(QFile::encodeName(target).constData(), &targetStat) == 0 &&
        ::stat(QFile::encodeName(base).constData(), &baseStat) == 0 && targetStat.st_dev != baseStat.st_dev)
        base = target;
    // The target's name, shortened, so that the folder's name stays within the file system's limit.
    QTemporaryDir temp(base + QStringLiteral("/.") + QFileInfo(target).fileName().left(64) + QStringLiteral("-entpacken-XXXXXX"));
    if (!temp.isValid()) return Fail(QStringLiteral("no temporary folder"));
    const QString fresh = temp.path() + QStringLiteral("/neu");
    const QString saved = temp.path() + QStringLiteral("/alt");
    if (!QDir().mkpath(fresh) || !QDir().mkpath(saved)) return Fail(QStringLiteral("no temporary folder"));

    std::vector<ZipEntry> entries;
    if (!Stage(archivePath, fresh, entries)) return false;
    for (const ZipEntry& e : entries)
        if (!FitsTarget(target, e)) return false;
    return Replace(target, fresh, saved, entries);
}

bool clsZip::Stage(const QString& archivePath, const QString& fresh, std::vector<ZipEntry>& entries) {
    std::unique_ptr<archive, ArchiveCloser> a(archive_read_new());
    archive_read_support_format_zip(a.get());
    const QByteArray file = QFile::encodeName(TLPath::Native(archivePath));
    if (archive_read_open_filename(a.get(), file.constData(), 65536) != ARCHIVE_OK)
        return Fail(QString::fromUtf8(archive_error_string(a.get())));
    const qint64 archiveSize = QFileInfo(TLPath::Native(archivePath)).size();
    // The sizes the entries announce, summed, against the whole archive; what is written is
    // charged again as it comes, since an announcement may lie.
    qint64 announced = 0;

    // Every name once, and never both a file and a folder (a folder's parents count as folders).
    QSet<QString> files, folders;
    const auto addParents = [&](const QString& clean) {
        QStringList parts = clean.split(QLatin1Char('/'));
        parts.removeLast();
        QString path;
        for (const QString& part : parts) {
            path += (path.isEmpty() ? QString() : QStringLiteral("/")) + part;
            if (files.contains(path)) return false;
            folders.insert(path);
        }
        return true;
    };
    archive_entry* entry = nullptr;
    for (;;) {
        const int r = archive_read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF) break;
        if (r != ARCHIVE_OK) return Fail(QString::fromUtf8(archive_error_string(a.get())));
        const QString name = EntryName(entry);
        if (!SafeEntryName(name)) return Fail(QStringLiteral("unsafe entry name: ") + name);
        if (archive_entry_hardlink(entry) || archive_entry_symlink(entry))
            return Fail(QStringLiteral("link entry: ") + name);
        const auto type = archive_entry_filetype(entry);
        if (type != AE_IFREG && type != AE_IFDIR) return Fail(QStringLiteral("special entry: ") + name);
        QString clean = name;
        clean.replace(QLatin1Char('\\'), QLatin1Char('/'));
        clean = QDir::cleanPath(clean.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/')));
        if (clean.isEmpty() || clean == QLatin1String(".")) continue;
        if (!addParents(clean)) return Fail(QStringLiteral("a file where a folder is needed: ") + clean);
        const QString out = fresh + QLatin1Char('/') + clean;
        if (type == AE_IFDIR) {
            if (files.contains(clean)) return Fail(QStringLiteral("a file and a folder of one name: ") + clean);
            if (folders.contains(clean) && std::any_of(entries.begin(), entries.end(), [&](const ZipEntry& e) { return e.name == clean; }))
                continue;  // a folder named twice changes nothing
            folders.insert(clean);
            if (!QDir().mkpath(out)) return Fail(QStringLiteral("cannot create ") + clean);
            entries.push_back({clean, true});
            continue;
        }
        if (archive_entry_size_is_set(entry)) {
            announced += qMax<qint64>(archive_entry_size(entry), 0);
            if (announced > m_budget.maxBytes || announced > m_budget.maxRatio * qMax(archiveSize, m_budget.floorBytes)) {
                m_overBudget = true;
                return Fail(QStringLiteral("the archive announces more than its budget"));
            }
        }
        if (files.contains(clean)) return Fail(QStringLiteral("duplicate entry: ") + clean);
        if (folders.contains(clean)) return Fail(QStringLiteral("a file and a folder of one name: ") + clean);
        files.insert(clean);
        if (!QDir().mkpath(QFileInfo(out).absolutePath())) return Fail(QStringLiteral("cannot create ") + clean);
        // Written as every whole file is, and on the disk before it is renamed into place.
        QSaveFile f(out);
        if (!f.open(QIODevice::WriteOnly)) return Fail(QStringLiteral("cannot write ") + clean);
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        qint64 written = 0;
        for (;;) {
            const int d = archive_read_data_block(a.get(), &block, &size, &offset);
            if (d == ARCHIVE_EOF) break;
            if (d != ARCHIVE_OK) return Fail(QString::fromUtf8(archive_error_string(a.get())));
            if (m_cancel && m_cancel->load()) return Fail(QStringLiteral("cancelled"));
            // A block placed beyond the end grows the file by the gap as well.
            const qint64 reach = qint64(offset) + qint64(size);
            if (!Charge(qMax<qint64>(reach - written, 0), archive_filter_bytes(a.get(), -1))) return false;
            written = qMax(written, reach);
            if (!f.seek(offset) || !FileReplace::Put(f, QByteArrayView(static_cast<const char*>(block), qsizetype(size))))
                return Fail(QStringLiteral("cannot write ") + clean);
        }
        if (!FileReplace::Commit(f)) return Fail(QStringLiteral("cannot write ") + clean);
        entries.push_back({clean, false});
    }
    return true;
}

bool clsZip::FitsTarget(const QString& target, const ZipEntry& e) {
    // Every folder on the way must be a real folder of the target (a link is not followed);
    // the entry's own place may hold a file (replaced) but no folder, or for a folder no file.
    const QStringList parts = e.name.split(QLatin1Char('/'));
    QString path = target;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        path += QLatin1Char('/') + parts[i];
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
            if (errno == ENOENT) return true;  // the rest is created
            return Fail(QStringLiteral("cannot look at ") + e.name);
        }
        const bool last = i == parts.size() - 1;
        if (S_ISLNK(st.st_mode) && !(last && !e.folder)) return Fail(QStringLiteral("a link in the way: ") + e.name);
        if (!last || e.folder) {
            if (!S_ISDIR(st.st_mode)) return Fail(QStringLiteral("a file in the way: ") + e.name);
        } else if (S_ISDIR(st.st_mode)) {
            return Fail(QStringLiteral("a folder in the way: ") + e.name);
        }
    }
    return true;
}

bool clsZip::Replace(const QString& target, const QString& fresh, const QString& saved, const std::vector<ZipEntry>& entries) {
    // What was done, to be undone in reverse order when a step fails.
    struct Step {
        enum Kind { MadeFolder, Placed } kind;
        QString path;      // in the target
        QString backup;    // the replaced file kept in "alt", or empty
    };
    std::vector<Step> done;
    const auto undo = [&](const QString& why) {
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            const QByteArray path = QFile::encodeName(it->path);
            if (it->kind == Step::MadeFolder) ::rmdir(path.constData());
            else if (!it->backup.isEmpty()) ::rename(QFile::encodeName(it->backup).constData(), path.constData());
            else ::unlink(path.constData());
        }
        return Fail(why);
    };
    // The target and its missing parents.
    QStringList missing;
    for (QString p = target; !QFileInfo::exists(p) && !QFileInfo(p).isSymLink(); p = QFileInfo(p).absolutePath()) missing.prepend(p);
    for (const QString& p : missing) {
        if (::mkdir(QFile::encodeName(p).constData(), 0755) != 0) return undo(QStringLiteral("cannot create the target folder"));
        done.push_back({Step::MadeFolder, p, {}});
    }
    const int root = ::open(QFile::encodeName(target).constData(), O_DIRECTORY | O_CLOEXEC);
    if (root < 0) return undo(QStringLiteral("cannot open the target folder"));
    int counter = 0;
    for (const ZipEntry& e : entries) {
        // Walks the folders of the entry without following a link, creating what is missing.
        const QStringList parts = e.name.split(QLatin1Char('/'));
        const qsizetype folders = e.folder ? parts.size() : parts.size() - 1;
        int dir = ::dup(root);
        QString path = target;
        bool ok = dir >= 0;
        for (qsizetype i = 0; ok && i < folders; ++i) {
            path += QLatin1Char('/') + parts[i];
            const QByteArray part = QFile::encodeName(parts[i]);
            int next = ::openat(dir, part.constData(), O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next < 0 && errno == ENOENT && ::mkdirat(dir, part.constData(), 0755) == 0) {
                done.push_back({Step::MadeFolder, path, {}});
                next = ::openat(dir, part.constData(), O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            }
            ::close(dir);
            dir = next;
            ok = dir >= 0;
        }
        if (!ok) {
            if (dir >= 0) ::close(dir);
            ::close(root);
            return undo(QStringLiteral("cannot replace ") + e.name);
        }
        if (e.folder) {
            ::close(dir);
            continue;
        }
        const QByteArray leaf = QFile::encodeName(parts.last());
        const QByteArray from = QFile::encodeName(fresh + QLatin1Char('/') + e.name);
        QString backup;
        struct stat st {};
        if (::fstatat(dir, leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(st.st_mode)) {
                ::close(dir);
                ::close(root);
                return undo(QStringLiteral("a folder in the way: ") + e.name);
            }
            // The old file is kept under a second name, so that the new one replaces it in one step.
            backup = saved + QLatin1Char('/') + QString::number(++counter);
            const QByteArray keep = QFile::encodeName(backup);
            if (::linkat(dir, leaf.constData(), AT_FDCWD, keep.constData(), 0) != 0 &&
                ::renameat(dir, leaf.constData(), AT_FDCWD, keep.constData()) != 0) {
                ::close(dir);
                ::close(root);
                return undo(QStringLiteral("cannot replace ") + e.name);
            }
        }
        // Placed once the folder's entry for it is on the disk as well.
        const bool renamed = ::renameat(AT_FDCWD, from.constData(), dir, leaf.constData()) == 0;
        const bool placed = renamed && ::fsync(dir) == 0;
        ::close(dir);
        if (renamed && !placed) {
            // The new file stands in place: the undo below puts the old one back over it.
            done.push_back({Step::Placed, path + QLatin1Char('/') + parts.last(), backup});
            ::close(root);
            return undo(QStringLiteral("cannot sync the folder of ") + e.name);
        }
        if (!placed) {
            if (!backup.isEmpty()) ::rename(QFile::encodeName(backup).constData(), QFile::encodeName(path + QLatin1Char('/') + parts.last()).constData());
            ::close(root);
            return undo(QStringLiteral("cannot replace ") + e.name);
        }
        done.push_back({Step::Placed, path + QLatin1Char('/') + parts.last(), backup});
    }
    ::close(root);
    return true;
}
