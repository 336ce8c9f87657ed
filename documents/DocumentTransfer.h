#pragma once
// Copying and moving documents into a folder without losing or replacing anything. A file takes
// its final name only when it is complete: a copy goes into a hidden temporary file in the
// target folder and is renamed to its name without replacing a file; a name that is taken gets
// a free one ("Vertrag (2).jpg"). A move is a rename when both lie on one file system, else a
// copy as above followed by the deletion of the source; a source that cannot be deleted stays.
// A move of a file onto itself (already in folder under name) leaves it as it is.
#include <QString>

#include <functional>

namespace DocumentTransfer {

struct Outcome {
    QString target;           // the final path; empty when the file did not arrive
    bool arrived = false;
    bool sourceKept = false;  // a move whose source could not be deleted (the copy arrived)
    bool inPlace = false;     // a move of a file that was there already: nothing was done
};

// Copies (move false) or moves source into folder (created with its parents) under name.
Outcome Transfer(const QString& source, const QString& folder, const QString& name, bool move);

// The file system calls a move uses; tests replace them to stand for another file system or a
// source that cannot be deleted. rename answers 0 or an errno value and must not replace a file.
struct FileOps {
    std::function<int(const QString& from, const QString& to)> rename;
    std::function<bool(const QString& path)> remove;
};
// Installs ops (empty members: the system's); returns the previous ones.
FileOps SetFileOps(FileOps ops);

}  // namespace DocumentTransfer
