#include "platform/base/FileReplace.h"

#include "platform/base/TLPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileReplace {

namespace {

// The system's own words for an error number that has no German text of ours.
QString SystemText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// A failed write of path with Qt's error and text: the system's cause stays in the message.
// systemError is the errno seen at the failure, when known.
Result FailedWrite(const QString& path, QFileDevice::FileError error, const QString& cause, int systemError = 0) {
    const int err = error == QFileDevice::ResourceError ? ENOSPC : (error == QFileDevice::PermissionsError ? EACCES : EIO);
    Result r = Failure(path, err);
    if (systemError) r.err = systemError;
    if (err == EIO && !cause.isEmpty() && r.number == 75) {
        r.description.chop(1);
        r.description += QStringLiteral(" (%1).").arg(cause);
    }
    return r;
}

// The file's data on the disk: fsync answers what the device said (a network home or a failing
// disk reports its write errors only here). 0 or the errno.
int SyncFile(int fd) {
    while (::fsync(fd) != 0)
        if (errno != EINTR) return errno;
    return 0;
}

}  // namespace

int SyncFolder(const QString& path) {
    const int fd = ::open(QFile::encodeName(TLPath::Folder(path)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int err = SyncFile(fd);
    ::close(fd);
    return err;
}

Result Failure(const QString& path, int err, bool reading) {
    Result r;
    r.err = err;
    const QString folder = TLPath::Folder(path);
    if (err == ENOSPC || err == EDQUOT) {
        r.number = 61;
        r.description = QStringLiteral("Der Datenträger ist voll: Die Datei \"%1\" kann nicht geschrieben werden.").arg(path);
    } else if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        r.number = 76;
        r.description = QStringLiteral("Der Ordner \"%1\" wurde nicht gefunden.").arg(folder);
    } else if (reading && err == ENOENT) {
        r.number = 53;
        r.description = QStringLiteral("Die Datei \"%1\" wurde nicht gefunden.").arg(path);
    } else if (reading && (err == EACCES || err == EPERM)) {
        r.number = 75;
        r.description = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden (keine Leseberechtigung).").arg(path);
    } else if (reading) {
        r.number = 57;
        r.description = QStringLiteral("Die Datei \"%1\" konnte nicht vollständig gelesen werden (%2).")
                            .arg(path, err ? SystemText(err) : QStringLiteral("Lesefehler"));
    } else if (err == EROFS) {
        r.number = 75;
        r.description = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden (der Datenträger ist schreibgeschützt).").arg(path);
    } else if (err == EACCES || err == EPERM) {
        r.number = 75;
        r.description = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden (keine Schreibberechtigung).").arg(path);
    } else {
        r.number = 75;
        r.description = err && err != EIO ? QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden (%2).").arg(path, SystemText(err))
                                          : QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(path);
    }
    return r;
}

Result Read(const QString& path, QByteArray& bytes) {
    ReadWatch watch;
    return Read(TLPath::Native(path), bytes, watch);
}

namespace {

Result ReadFailure(const QString& path, int err, ReadCause cause) {
    Result r = Failure(path, err, true);
    r.cause = cause;
    return r;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

Result Read(const QString& p, QByteArray& bytes, ReadWatch& watch) {
    bytes.clear();
    watch.whole = false;
    const QByteArray name = QFile::encodeName(p);
    int fd;
    // Opened without waiting: a pipe put in the file's place has no writer to wait for.
    do fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return ReadFailure(p, errno, ReadCause::NotOpened);
    struct stat before {};
    if (::fstat(fd, &before) != 0) {
        const int err = errno;
        ::close(fd);
        return ReadFailure(p, err, ReadCause::NotOpened);
    }
    // A whole file is an ordinary one: a pipe or a device (a link to an endless one) has no end
    // to read to.
    if (!S_ISREG(before.st_mode)) {
        ::close(fd);
        Result r{false, 75, QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: Sie ist keine gewöhnliche Datei.").arg(p)};
        r.cause = ReadCause::NotRegular;
        return r;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    QByteArray data;
    const qint64 expected = watch.maxBytes >= 0 ? qMin<qint64>(watch.maxBytes, before.st_size) : before.st_size;
    data.reserve(static_cast<qsizetype>(expected));
    char buffer[65536];
    int err = 0;
    bool whole = false;
    while (!watch.abandoned) {
        if (watch.maxBytes >= 0 && data.size() >= watch.maxBytes) break;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        if (n == 0) {
            whole = true;
            break;
        }
        data.append(buffer, n);
        watch.progress += n;
    }
    struct stat after {};
    const bool known = ::fstat(fd, &after) == 0;
    ::close(fd);
    if (watch.abandoned) {
        Result r{false, 57, QStringLiteral("Die Datei \"%1\" wurde nicht zu Ende gelesen.").arg(p)};
        r.cause = ReadCause::Abandoned;
        return r;
    }
    if (err) return ReadFailure(p, err, ReadCause::Failed);
    if (watch.maxBytes >= 0 && data.size() > watch.maxBytes) data.truncate(watch.maxBytes);
    // The file read is the file as it was only when nothing wrote it meanwhile (its size and
    // times are those of the start) and the name still leads to it (not replaced by another).
    struct stat now {};
    const bool same = known && after.st_size == before.st_size && SameTime(after.st_mtim, before.st_mtim) &&
                      SameTime(after.st_ctim, before.st_ctim) && ::stat(name.constData(), &now) == 0 &&
                      now.st_ino == before.st_ino && now.st_dev == before.st_dev;
    if (!same) {
        Result r{false, 57, QStringLiteral("Die Datei \"%1\" wurde während des Lesens verändert.").arg(p)};
        r.cause = ReadCause::Changed;
        return r;
    }
    // A regular file gave all it holds; one that came short was cut by the system (a network
    // share that went away), and what came is not the file.
    if (whole ? data.size() != before.st_size : data.size() < expected) return ReadFailure(p, 0, ReadCause::Failed);
    watch.whole = whole || data.size() == before.st_size;
    bytes = std::move(data);
    return Result{true, 0, QString()};
}

bool Put(QSaveFile& file, QByteArrayView bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;  // the error stays with the file; Commit refuses it
        done += n;
    }
    return true;
}

Result Commit(QSaveFile& file) {
    const QString path = file.fileName();
    // A write that failed before (a full disk) leaves its error with the file.
    if (file.error() != QFileDevice::NoError || !file.flush()) {
        const QFileDevice::FileError error = file.error();
        const QString cause = file.errorString();
        file.cancelWriting();
        return FailedWrite(path, error, cause);
    }
    if (const int err = SyncFile(file.handle())) {
        file.cancelWriting();
        return Failure(path, err);
    }
    if (!file.commit()) return FailedWrite(path, file.error(), file.errorString());
    if (const int err = SyncFolder(path)) {
        Result r = Failure(path, err);
        r.placed = true;
        return r;
    }
    return Result{true, 0, QString()};
}

Result Write(const QString& path, const QByteArray& bytes, Mode mode, AtPath atPath) {
    const QString p = TLPath::Native(path);
    // QSaveFile writes the file a link leads to and refuses a file it may not write: what is to
    // be replaced all the same gets the file written under a free name beside it, which then
    // takes the path's place in one rename.
    const QFileInfo there(p);
    const bool beside = atPath == AtPath::Replace && (there.isSymLink() || (there.exists() && !there.isWritable()));
    const QString into = beside ? FreePath::In(TLPath::Folder(p), QLatin1Char('.') + there.fileName()) : p;
    QSaveFile out(into);
    errno = 0;
    if (!out.open(QIODevice::WriteOnly)) return FailedWrite(p, out.error(), out.errorString(), errno);
    // The temporary file is made owner-only before the first byte goes in.
    if (mode == OwnerOnly && ::fchmod(out.handle(), 0600) != 0) {
        const int err = errno;
        out.cancelWriting();
        return Failure(p, err);
    }
    Put(out, bytes);
    if (Result r = Commit(out); !r) {
        if (!beside) return r;
        // Nothing took the path's place; the failure names the path, not the name beside it.
        if (r.placed) ::unlink(QFile::encodeName(into).constData());
        return Failure(p, r.err);
    }
    if (beside) {
        if (::rename(QFile::encodeName(into).constData(), QFile::encodeName(p).constData()) != 0) {
            const int err = errno;
            ::unlink(QFile::encodeName(into).constData());
            return Failure(p, err);
        }
        if (const int err = SyncFolder(p)) {
            Result r = Failure(p, err);
            r.placed = true;
            return r;
        }
    }
    // What is on disk now is what was meant.
    QByteArray back;
    if (!Read(p, back) || back != bytes) {
        Result r = Failure(p, EIO);
        r.placed = true;
        return r;
    }
    return Result{true, 0, QString()};
}

QString WriteUnderFreeName(const QString& folder, const QString& name, const std::function<bool(QFile&)>& fill,
                           const std::function<void(QFile&)>& finish, const FreePath::RenameFunction& rename) {
    QTemporaryFile tmp(QDir(folder).filePath(QStringLiteral(".velinor-XXXXXX.part")));
    if (!tmp.open() || !fill(tmp) || !tmp.flush() || SyncFile(tmp.handle()) != 0) return QString();
    if (finish) finish(tmp);
    const QString temp = tmp.fileName();
    tmp.close();
    const QString path = FreePath::MoveToFree(temp, folder, name, nullptr, rename);
    if (!path.isEmpty()) tmp.setAutoRemove(false);
    return path;
}

}  // namespace FileReplace
