#pragma once
// Writes a whole file through a temporary file beside it: written, synced to the disk and
// checked, renamed into place, the folder synced and checked, then read back. The file holds
// either its old content or the new one, never a cut one (a full disk, a read-only folder), and
// counts as written only once the disk said it has it (a network home, a failing disk). The
// failure comes with the runtime's error number and a German text that keeps the system's cause
// (a full disk is told as a full disk). Read is the twin for reading: a whole file or a failure.
#include "platform/base/FreePath.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <atomic>
#include <functional>

namespace FileReplace {

// Why a read failed, for a caller that words it its own way.
enum class ReadCause {
    None,
    NotOpened,   // missing, no right, a folder missing
    NotRegular,  // a folder, a pipe, a device
    Failed,      // a read erred, or fewer bytes came than the file holds
    Changed,     // the file was written, cut or replaced while it was read
    Abandoned,   // the watcher gave the read up
};

struct Result {
    bool ok = false;
    long number = 0;       // 53 not found, 57 read error, 61 disk full, 75 access denied, 76 folder missing; 0 on success
    QString description;   // German, names the file
    ReadCause cause = ReadCause::None;
    int err = 0;           // the system's error number behind a failure, 0 when none is known
    bool placed = false;   // a failed write whose new content took the file's place (a later sync or check failed)
    explicit operator bool() const { return ok; }
    // The file, or its folder, is not there (a read may take that for "none yet").
    bool Missing() const { return number == 53 || number == 76; }
};

// A read watched from another thread: it counts the bytes read so far (progress), stops at its
// next piece once abandoned, and reads no more than maxBytes (-1: all); whole tells afterwards
// whether the whole file was read.
struct ReadWatch {
    std::atomic<bool> abandoned{false};
    std::atomic<long long> progress{0};
    qint64 maxBytes = -1;
    bool whole = false;
};

// Who may read a file written anew: as the umask says, or only its owner (a report, a copy
// of private data). A file replaced keeps the mode of the one before unless it is owner-only.
enum Mode { AsUmask, OwnerOnly };

// What a write does with what stands at the path. Follow: a link's target is written, and a file
// without write permission refuses the write. Replace: the written file takes the path's place
// whatever stood there (a link, whose target stays as it was; a read-only file), as a file of
// the program's own (its settings) is written.
enum class AtPath { Follow, Replace };

[[nodiscard]] Result Write(const QString& path, const QByteArray& bytes, Mode mode = AsUmask, AtPath atPath = AtPath::Follow);

// Reads the whole file into bytes. Fails with the cause when the file cannot be opened, is no
// ordinary file (a pipe, a device), a read errs, fewer bytes came than the file holds, or the
// file changed while it was read (written in place, cut, replaced: its size, times or identity
// differ after the read); bytes is then empty.
[[nodiscard]] Result Read(const QString& path, QByteArray& bytes);
// The same for a path taken exactly as given (a file the user chose), watched by another thread.
[[nodiscard]] Result Read(const QString& path, QByteArray& bytes, ReadWatch& watch);

// Writes all of bytes into a file written piece by piece: a short write is continued, a failure
// stays with the file so that Commit refuses it. False when not all bytes were taken.
bool Put(QSaveFile& file, QByteArrayView bytes);

// Ends a file written piece by piece through a QSaveFile the same way: an earlier failed write
// refuses it, its buffer is flushed and checked and the file synced first, since
// QSaveFile::commit renames even after its last buffered write failed (a full disk) and ignores
// its own sync; the folder is synced after the rename. A failure: the file is not safely
// written (the old one is unchanged unless only the folder's sync failed).
[[nodiscard]] Result Commit(QSaveFile& file);

// A new file whose content fill writes piece by piece (a copy, a rendered document): written
// into a hidden temporary file in folder, flushed and synced, given its mode and times by finish
// (when given), then renamed to the first free form of name by FreePath::MoveToFree, which never
// replaces a file and syncs the folder (rename as there). The final path; empty when fill
// answered false or a step failed, and then nothing is left behind (also when fill throws).
QString WriteUnderFreeName(const QString& folder, const QString& name, const std::function<bool(QFile&)>& fill,
                           const std::function<void(QFile&)>& finish = {}, const FreePath::RenameFunction& rename = {});

// Brings the entry of path in its folder onto the disk (after a rename into the folder, before
// anything relies on the file being there): 0, or the errno of the failed sync.
int SyncFolder(const QString& path);

// The German text of a failed read or write of path for the system's error number.
Result Failure(const QString& path, int err, bool reading = false);

}  // namespace FileReplace
