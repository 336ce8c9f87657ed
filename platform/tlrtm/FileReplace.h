#pragma once
// Writes a whole file through a temporary file beside it: written, synced to the disk and
// checked, renamed into place, the folder synced and checked, then read back. The file holds
// either its old content or the new one, never a cut one (a full disk, a read-only folder), and
// counts as written only once the disk said it has it (a network home, a failing disk). The
// failure comes with the runtime's error number and a German text.
#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace FileReplace {

struct Result {
    bool ok = false;
    long number = 0;       // 61 disk full, 75 access denied, 76 folder missing; 0 on success
    QString description;   // German, names the file
    explicit operator bool() const { return ok; }
};

[[nodiscard]] Result Write(const QString& path, const QByteArray& bytes);

// Ends a file written piece by piece through a QSaveFile the same way: its buffer is flushed
// and checked and the file synced first, since QSaveFile::commit renames even after its last
// buffered write failed (a full disk) and ignores its own sync; the folder is synced after the
// rename. False: the file is not safely written (the old one is unchanged unless only the
// folder's sync failed).
[[nodiscard]] bool Commit(QSaveFile& file);

}  // namespace FileReplace
