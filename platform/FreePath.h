#pragma once
// Free names for new files: a name in a folder that no existing file or folder has yet, made by
// putting " (2)", " (3)", ... before the extension. Whoever writes the file must still refuse to
// replace one that appears meanwhile.
#include <QString>

namespace FreePath {
// "<folder>/<fileName>" when nothing of that name exists, else "<folder>/<base> (n).<ext>" with
// the smallest n from 2 on that is free. A name without extension (or a hidden name such as
// ".profile") gets the number at its end.
QString In(const QString& folder, const QString& fileName);
// The name for try n (1: the name itself) in the form above.
QString Numbered(const QString& fileName, int n);
}  // namespace FreePath
