#pragma once
// Writes a whole file through a temporary file beside it that is renamed into place, then reads
// it back: the file holds either its old content or the new one, never a cut one (a full disk,
// a read-only folder). The failure comes with the runtime's error number and a German text.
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

// Ends a file written piece by piece through a QSaveFile: its buffer is flushed and checked
// first, since QSaveFile::commit renames even after its last buffered write failed (a full
// disk) and so puts an empty or cut file in place. False: the old file is unchanged.
[[nodiscard]] bool Commit(QSaveFile& file);

}  // namespace FileReplace
