#pragma once
// The element index a drop on a page label reports.
#include <QString>

namespace DropIndex {
// The number behind the first list separator of a label's Tag, at most three digits read as a
// number as the program reads numbers; 0 when the Tag is empty or holds no separator.
long OfLabelTag(const QString& tag, const QString& listSep);
}  // namespace DropIndex
