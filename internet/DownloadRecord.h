#pragma once
// Which files in a download folder the program update wrote itself: a later update replaces
// those without asking, any other file of the same name only when the user agrees. A file
// counts as the update's while its size and modification time are still those noted after the
// download.
#include <QString>

namespace DownloadRecord {
// True when path is a file the update wrote and nobody changed since.
bool WrittenByUpdate(const QString& path);
// Notes path as written by the update now.
void Note(const QString& path);
// True when name may be written into a download folder: a plain file name, not hidden.
bool AcceptableName(const QString& name);
}  // namespace DownloadRecord
