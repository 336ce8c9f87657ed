#include "documents/DocumentTransfer.h"

#include "platform/FreePath.h"
#include "platform/tlrtm/TLPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace DocumentTransfer {

namespace {
FileOps& Ops() {
    static FileOps ops;
    return ops;
}

// Renames from to to, never replacing an existing to: 0 or an errno value.
int SystemRenameNoReplace(const QString& from, const QString& to) {
    const QByteArray f = QFile::encodeName(from), t = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0) return 0;
    const int err = errno;
    if (err != EINVAL && err != ENOSYS) return err;
    // File systems without the flag: a hard link fails on an existing name.
    if (::link(f.constData(), t.constData()) != 0) return errno;
    ::unlink(f.constData());
    return 0;
}

int RenameNoReplace(const QString& from, const QString& to) {
    return Ops().rename ? Ops().rename(from, to) : SystemRenameNoReplace(from, to);
}

bool RemoveSource(const QString& path) {
    return Ops().remove ? Ops().remove(path) : QFile::remove(path);
}

// Gives from the first free name of name in folder; the final path, empty on failure.
QString PlaceUnder(const QString& from, const QString& folder, const QString& name, int* error, bool systemRename) {
    for (int n = 1; n < 10000; ++n) {
        const QString target = QDir(folder).filePath(FreePath::Numbered(name, n));
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) continue;
        const int err = systemRename ? SystemRenameNoReplace(from, target) : RenameNoReplace(from, target);
        if (err == 0) return target;
        if (err != EEXIST) {
            if (error) *error = err;
            return QString();
        }
    }
    if (error) *error = EEXIST;
    return QString();
}

// A complete copy of source under a free form of name in folder; the final path or empty.
QString CopyInto(const QString& source, const QString& folder, const QString& name) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return QString();
    QTemporaryFile tmp(QDir(folder).filePath(QStringLiteral(".velinor-XXXXXX.part")));
    if (!tmp.open()) return QString();
    char buffer[1 << 16];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) return QString();
        if (n == 0) break;
        if (tmp.write(buffer, n) != n) return QString();
    }
    if (!tmp.flush() || ::fsync(tmp.handle()) != 0) return QString();
    tmp.setPermissions(in.permissions() | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    tmp.setFileTime(QFileInfo(in).lastModified(), QFileDevice::FileModificationTime);
    const QString temp = tmp.fileName();
    tmp.close();
    const QString target = PlaceUnder(temp, folder, name, nullptr, true);
    if (!target.isEmpty()) tmp.setAutoRemove(false);
    return target;
}
}  // namespace

FileOps SetFileOps(FileOps ops) {
    FileOps old = std::move(Ops());
    Ops() = std::move(ops);
    return old;
}

Outcome Transfer(const QString& source, const QString& folder, const QString& name, bool move) {
    Outcome out;
    if (!QFileInfo(source).isFile() || name.isEmpty() || !TLPath::MakeFolder(folder)) return out;
    if (move) {
        int err = 0;
        out.target = PlaceUnder(source, folder, name, &err, false);
        if (!out.target.isEmpty()) {
            out.arrived = true;
            return out;
        }
    }
    out.target = CopyInto(source, folder, name);
    out.arrived = !out.target.isEmpty();
    if (out.arrived && move && !RemoveSource(source)) out.sourceKept = true;
    return out;
}

}  // namespace DocumentTransfer
