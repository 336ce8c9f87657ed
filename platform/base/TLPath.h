#pragma once
// The one path helper of the program. The suite writes paths with backslashes; on Linux they
// become '/'. Names the suite treats case-insensitively are found case-insensitively.
#include <QString>
#include <QStringList>

namespace TLPath {
// Joins folder and file parts with single separators; backslashes in any part count as
// separators. Empty parts are skipped. A leading separator of the first part is kept.
QString MakePath(const QStringList& parts);
template <typename... T>
QString Join(const T&... parts) { return MakePath(QStringList{QString(parts)...}); }

// Turns a suite path (backslashes) into a native one.
QString Native(const QString& path);

// Looks for name (a file or folder) inside dir without regard to case. Returns the full path of
// the exact match when it exists, else of the first case-insensitive match, else dir/name.
QString FindCaseInsensitive(const QString& dir, const QString& name);

// Makes a text safe to use as one path segment: separators, NUL and control characters become
// '_', "." and ".." become "_", leading and trailing blanks are dropped. Never empty ("_").
QString SafeSegment(const QString& text);

// True when path (after normalising) lies inside folder.
bool IsInside(const QString& folder, const QString& path);

// File name without folder, and without its extension.
QString FileName(const QString& path);
QString BaseName(const QString& path);
QString Extension(const QString& path);  // without the dot
QString Folder(const QString& path);

// Creates a folder with its parents; true when it exists afterwards. The folders it makes are
// owner-only (the program's data is nobody else's, whatever the umask); a folder that exists
// keeps its mode (one an administrator shared with a group stays shared). On failure errno
// tells why.
bool MakeFolder(const QString& path);
}  // namespace TLPath
