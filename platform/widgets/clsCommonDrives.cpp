/*
 * Tells where a path lives: on which mounted volume, of what kind and under which network name,
 * and whether a folder can be used. The volume questions share one route: ExistingAncestor climbs
 * to something that exists, QStorageInfo describes the volume there, and IsNetworkFs tells network
 * mounts from local ones by file system type. Nothing is kept between calls, so an answer reflects
 * the mounts of that moment.
 */
#include "platform/widgets/clsCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <unistd.h>

namespace {
bool IsNetworkFs(const QByteArray& type) {
    static const QList<QByteArray> network = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "afs", "ceph"};
    return network.contains(type);
}

// The kernel's removable flag of a block device (or of the disk a partition belongs to).
bool IsRemovableDevice(const QString& device) {
    if (!device.startsWith(QLatin1String("/dev/"))) return false;
    const QString name = QFileInfo(QFileInfo(device).canonicalFilePath()).fileName();
    if (name.isEmpty()) return false;
    // Whole disks have this file, partitions do not. A partition's sysfs folder lies inside that
    // of its disk, so for sdb1 the second path reaches the flag of sdb.
    for (const QString& p : {QStringLiteral("/sys/class/block/%1/removable"), QStringLiteral("/sys/class/block/%1/../removable")}) {
        QFile f(p.arg(name));
        if (f.open(QIODevice::ReadOnly)) return f.readAll().trimmed() == "1";
    }
    return false;
}

QString ExistingAncestor(const QString& path) {
    QFileInfo fi(path);
    QString p = fi.absoluteFilePath();
    // Ends at the root at the latest, whose parent is itself. With only /mnt/a present,
    // /mnt/a/new/x.txt gives /mnt/a.
    while (!p.isEmpty() && !QFileInfo::exists(p)) {
        const QString up = QFileInfo(p).absolutePath();
        if (up == p) break;
        p = up;
    }
    return p;
}
}  // namespace

bool clsCommon::HasFolderAccess(const QString& folder, int mode) const {
    const QFileInfo fi(folder);
    if (folder.isEmpty() || !fi.isDir()) return false;
    const QByteArray native = QFile::encodeName(fi.absoluteFilePath());
    // Bit 2 asks for writing, any other mode for reading. Both need X_OK, without which nothing
    // inside a folder can be reached.
    const int want = (mode & 2) ? (W_OK | X_OK) : (R_OK | X_OK);
    return ::access(native.constData(), want) == 0;
}

// With //srv/data mounted at /mnt/d, /mnt/d/a/b.txt becomes //srv/data/a/b.txt. A path on a local
// volume gives an empty string.
QString clsCommon::UncPath(const QString& path) const {
    const QStorageInfo si(ExistingAncestor(path));
    if (!si.isValid() || !IsNetworkFs(si.fileSystemType())) return QString();
    QString device = QString::fromLocal8Bit(si.device());
    while (device.size() > 1 && device.endsWith(QLatin1Char('/'))) device.chop(1);
    const QString rest = QDir(si.rootPath()).relativeFilePath(QFileInfo(path).absoluteFilePath());
    return rest.isEmpty() || rest == QLatin1String(".") ? device : device + QLatin1Char('/') + rest;
}

QString clsCommon::PathRoot(const QString& path) const {
    if (path.isEmpty()) return QString();
    // A network form: the mounted share it begins with, else "//host/share".
    for (const QStorageInfo& si : QStorageInfo::mountedVolumes()) {
        if (!IsNetworkFs(si.fileSystemType())) continue;
        QString device = QString::fromLocal8Bit(si.device());
        while (device.size() > 1 && device.endsWith(QLatin1Char('/'))) device.chop(1);
        // The added slash keeps the share //srv/data from matching //srv/data2/x.
        if (!device.isEmpty() && (path == device || path.startsWith(device + QLatin1Char('/')))) return device;
    }
    if (path.startsWith(QLatin1String("//")) || path.startsWith(QLatin1String("\\\\"))) {
        const QStringList parts = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        return QStringLiteral("//") + parts.mid(0, 2).join(QLatin1Char('/'));
    }
    const QStorageInfo si(ExistingAncestor(path));
    return si.isValid() ? si.rootPath() : QString();
}

int clsCommon::DriveType(const QString& path) const {
    if (path.isEmpty()) return -1;
    const QStorageInfo si(ExistingAncestor(path));
    if (!si.isValid()) return -1;
    const QByteArray type = si.fileSystemType();
    if (IsNetworkFs(type)) return 3;
    // Must come before the removable flag: optical drives set it too and would be reported as 1.
    if (type == "iso9660" || type == "udf") return 4;
    if (type == "tmpfs" || type == "ramfs") return 5;
    if (IsRemovableDevice(QString::fromLocal8Bit(si.device()))) return 1;
    return 2;
}
