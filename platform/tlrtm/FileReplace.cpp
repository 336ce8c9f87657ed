#include "platform/tlrtm/FileReplace.h"

#include "platform/tlrtm/TLPath.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

}  // namespace

bool Commit(QSaveFile& file) {
    if (!file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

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
    if (!out.commit()) return Failed(p, out.error());
    // What is on disk now is what was meant.
    QFile back(p);
    if (!back.open(QIODevice::ReadOnly) || back.readAll() != bytes) return Failed(p, QFileDevice::WriteError);
    return Result{true, 0, QString()};
}

}  // namespace FileReplace
