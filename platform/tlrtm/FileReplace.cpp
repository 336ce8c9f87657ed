#include "platform/tlrtm/FileReplace.h"

#include "platform/tlrtm/TLPath.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace FileReplace {

namespace {

Result Failed(const QString& path, QFileDevice::FileError error) {
    Result r;
    const QString folder = TLPath::Folder(path);
    if (error == QFileDevice::ResourceError) {
        r.number = 61;
        r.description = QStringLiteral("Der Datenträger ist voll: Die Datei \"%1\" kann nicht geschrieben werden.").arg(path);
    } else if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        r.number = 76;
        r.description = QStringLiteral("Der Ordner \"%1\" wurde nicht gefunden.").arg(folder);
    } else {
        r.number = 75;
        r.description = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(path);
    }
    return r;
}

Result FailedErrno(const QString& path, int err) {
    return Failed(path, err == ENOSPC || err == EDQUOT ? QFileDevice::ResourceError : QFileDevice::WriteError);
}

// The file's data on the disk: fsync answers what the device said (a network home or a failing
// disk reports its write errors only here). 0 or the errno.
int SyncFile(int fd) {
    while (::fsync(fd) != 0)
        if (errno != EINTR) return errno;
    return 0;
}

// The folder's entry for the renamed file on the disk; 0 or the errno.
int SyncFolder(const QString& path) {
    const int fd = ::open(QFile::encodeName(TLPath::Folder(path)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int err = SyncFile(fd);
    ::close(fd);
    return err;
}

// Flushes and syncs the temporary file, renames it into place and syncs the folder: 0, or the
// errno of the step that failed (the old file stays unless the folder's sync failed).
int Finish(QSaveFile& file) {
    if (!file.flush()) {
        file.cancelWriting();
        return EIO;
    }
    if (const int err = SyncFile(file.handle())) {
        file.cancelWriting();
        return err;
    }
    if (!file.commit()) return file.error() == QFileDevice::ResourceError ? ENOSPC : EIO;
    return SyncFolder(file.fileName());
}

}  // namespace

bool Commit(QSaveFile& file) { return Finish(file) == 0; }

Result Write(const QString& path, const QByteArray& bytes) {
    const QString p = TLPath::Native(path);
    QSaveFile out(p);
    if (!out.open(QIODevice::WriteOnly)) return Failed(p, out.error());
    // QSaveFile's commit renames even when its last buffered write failed (a full disk): the
    // buffer is flushed and checked here, and a failure leaves the old file in place.
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        const QFileDevice::FileError e = out.error();
        out.cancelWriting();
        return Failed(p, e);
    }
    if (const int err = Finish(out)) return FailedErrno(p, err);
    // What is on disk now is what was meant.
    QFile back(p);
    if (!back.open(QIODevice::ReadOnly) || back.readAll() != bytes) return Failed(p, QFileDevice::WriteError);
    return Result{true, 0, QString()};
}

}  // namespace FileReplace
