#pragma once
// Free names for new files: a name in a folder that no existing file or folder has yet, made by
// putting " (2)", " (3)", ... before the extension. A name chosen in advance may be taken before
// the file is written; MoveToFree takes the name in the rename itself and never replaces a file.
#include <QFileDevice>
#include <QString>

#include <functional>

namespace FreePath {
// "<folder>/<fileName>" when nothing of that name exists, else "<folder>/<base> (n).<ext>" with
// the smallest n from 2 on that is free. A name without extension (or a hidden name such as
// ".profile") gets the number at its end.
QString In(const QString& folder, const QString& fileName);
// The name for try n (1: the name itself) in the form above.
QString Numbered(const QString& fileName, int n);

// Renames from to to in one step, never replacing an existing to (nor a dangling link of that
// name): 0, or an errno value (EEXIST when to is taken). File systems without an exclusive rename
// get a hard link and the unlink of from.
int RenameNoReplace(const QString& from, const QString& to);

// A rename that must not replace its target, answering 0 or an errno value; empty: RenameNoReplace.
using RenameFunction = std::function<int(const QString& from, const QString& to)>;

// Renames the file from to the first free form of fileName in folder (Numbered 1, 2, ...): a name
// that is taken, also one taken after it was found free, is passed over. The folder's entry is
// synced before the path is answered. The final path, or empty when the rename or that sync
// failed otherwise (*error then holds the errno value).
QString MoveToFree(const QString& from, const QString& folder, const QString& fileName, int* error = nullptr,
                   const RenameFunction& rename = {});

// The permissions a file this process creates gets: read and write for all, less the user's
// umask. A file written as a private temporary first is given them before it takes its name.
QFileDevice::Permissions NewFileMode();

// The rename MoveToFree uses when it is given none (default: RenameNoReplace); tests put one in
// its place to stand for another process taking a name meanwhile. Returns the previous one.
RenameFunction SetRename(RenameFunction rename);
}  // namespace FreePath
