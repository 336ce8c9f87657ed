/*
 * Brings a file into a folder under a free name, by rename where possible and by copy otherwise.
 * Transfer tries the rename for a move first, falls back to CopyInto when it fails, and deletes
 * the source after the copy has arrived. The calls in Ops are shared by the whole process, so a
 * caller of SetFileOps has to put the returned ones back.
 */
#include "documents/DocumentTransfer.h"

#include "platform/base/FileReplace.h"
#include "platform/base/FreePath.h"
#include "platform/base/TLPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace DocumentTransfer {

namespace {
FileOps& Ops() {
    static FileOps ops;
    return ops;
}

int RenameNoReplace(const QString& from, const QString& to) {
    return Ops().rename ? Ops().rename(from, to) : FreePath::RenameNoReplace(from, to);
}

bool RemoveSource(const QString& path) {
    return Ops().remove ? Ops().remove(path) : QFile::remove(path);
}

// Gives from the first free name of name in folder; the final path, empty on failure.
QString PlaceUnder(const QString& from, const QString& folder, const QString& name, int* error, bool systemRename) {
    return FreePath::MoveToFree(from, folder, name, error,
                                systemRename ? FreePath::RenameFunction(FreePath::RenameNoReplace) : FreePath::RenameFunction(RenameNoReplace));
}

// A complete copy of source under a free form of name in folder; the final path or empty.
QString CopyInto(const QString& source, const QString& folder, const QString& name) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return QString();
    const auto copy = [&in](QFile& tmp) {
        char buffer[1 << 16];
        for (;;) {
            const qint64 n = in.read(buffer, sizeof buffer);
            // A read error must fail the copy; taken as the end of the file, it would let a
            // cut-off copy get the final name.
            if (n < 0) return false;
            if (n == 0) return true;
            if (tmp.write(buffer, n) != n) return false;
        }
    };
    const auto finish = [&in](QFile& tmp) {
        // The copy keeps the source's permissions and modification time, but its owner can read
        // and write it even when the source was read-only.
        tmp.setPermissions(in.permissions() | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
        tmp.setFileTime(QFileInfo(in).lastModified(), QFileDevice::FileModificationTime);
    };
    // Uses the system's rename directly: a replacement in Ops that refuses renames affects the
    // move attempt, not this copy.
    return FileReplace::WriteUnderFreeName(folder, name, copy, finish, FreePath::RenameNoReplace);
}

// source is the file name in folder already (through whatever links lead there).
bool InPlace(const QString& source, const QString& folder, const QString& name) {
    const QFileInfo file(source);
    return file.fileName() == name && file.canonicalPath() == QFileInfo(folder).canonicalFilePath();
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
    // Without this test a file moved to its own place would find its name taken by itself:
    // "Vertrag.jpg" would become "Vertrag (2).jpg".
    if (move && InPlace(source, folder, name)) {
        out.target = source;
        out.arrived = out.inPlace = true;
        return out;
    }
    if (move) {
        int err = 0;
        // The reason in err is not examined; a rename that fails for whatever cause leads to the
        // copy below.
        out.target = PlaceUnder(source, folder, name, &err, false);
        if (!out.target.isEmpty()) {
            out.arrived = true;
            return out;
        }
    }
    out.target = CopyInto(source, folder, name);
    out.arrived = !out.target.isEmpty();
    // The move still counts as arrived when the source cannot be deleted; sourceKept tells the
    // caller that two files exist now.
    if (out.arrived && move && !RemoveSource(source)) out.sourceKept = true;
    return out;
}

}  // namespace DocumentTransfer
