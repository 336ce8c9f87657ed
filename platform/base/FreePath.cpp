/*
 * Finds names not yet taken in a folder and moves finished files onto them. Numbered forms the
 * candidates for both In and MoveToFree. In only looks, while MoveToFree lets the rename itself
 * decide and goes on to the next number when the name was taken in between. The rename used is the
 * one passed in, else the one installed through SetRename, else RenameNoReplace.
 */
#include "platform/base/FreePath.h"

#include "platform/base/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FreePath {
namespace {
// Created at the first call, so it is there however early it is needed; it stays empty until
// SetRename fills it.
RenameFunction& Installed() {
    static RenameFunction rename;
    return rename;
}
}  // namespace

QString Numbered(const QString& fileName, int n) {
    if (n <= 1) return fileName;
    // Only the last point counts: "a.tar.gz" becomes "a.tar (2).gz" for n = 2.
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString suffix = QStringLiteral(" (%1)").arg(n);
    if (dot <= 0) return fileName + suffix;
    return fileName.left(dot) + suffix + fileName.mid(dot);
}

QString In(const QString& folder, const QString& fileName) {
    const QDir dir(folder);
    QString path = dir.filePath(fileName);
    // exists() follows links and answers false for a dangling one, so the link itself is asked for
    // as well.
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n) path = dir.filePath(Numbered(fileName, n));
    return path;
}

int RenameNoReplace(const QString& from, const QString& to) {
    const QByteArray f = QFile::encodeName(from), t = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0) return 0;
    const int err = errno;
    // Only these two codes, given when the flag or the call is not supported, lead on to the hard
    // link. EEXIST must go back as it is, since MoveToFree tries the next name on it.
    if (err != EINVAL && err != ENOSYS) return err;
    // File systems without the flag: a hard link fails on an existing name.
    if (::link(f.constData(), t.constData()) != 0) return errno;
    ::unlink(f.constData());
    return 0;
}

QFileDevice::Permissions NewFileMode() {
    // The umask as the kernel reports it; setting it to read it back would change it for
    // other threads meanwhile.
    mode_t mask = 022;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) mask = static_cast<mode_t>(value);
                break;
            }
    }
    // A umask of 022 leaves 0644: read and write for the owner, read for the others.
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions p;
    if (mode & S_IRUSR) p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR) p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IRGRP) p |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP) p |= QFileDevice::WriteGroup;
    if (mode & S_IROTH) p |= QFileDevice::ReadOther;
    if (mode & S_IWOTH) p |= QFileDevice::WriteOther;
    return p;
}

RenameFunction SetRename(RenameFunction rename) {
    RenameFunction old = std::move(Installed());
    Installed() = std::move(rename);
    return old;
}

QString MoveToFree(const QString& from, const QString& folder, const QString& fileName, int* error, const RenameFunction& rename) {
    const RenameFunction& op = rename ? rename : Installed();
    const QDir dir(folder);
    for (int n = 1; n < 10000; ++n) {
        const QString target = dir.filePath(Numbered(fileName, n));
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) continue;
        int err = op ? op(from, target) : RenameNoReplace(from, target);
        // The file counts as placed once the folder's entry for it is on the disk.
        if (err == 0) err = FileReplace::SyncFolder(target);
        if (err == 0) return target;
        // Another name cures only a taken one; a full disk or a missing right would fail for each
        // number.
        if (err != EEXIST) {
            if (error) *error = err;
            return QString();
        }
    }
    // Reached when all 9999 forms of the name were taken.
    if (error) *error = EEXIST;
    return QString();
}
}  // namespace FreePath
