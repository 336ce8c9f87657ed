/*
 * Reads the element index out of a label's Tag text.
 */
#include "wizard/DropIndex.h"

#include "wizard/ElementText.h"

namespace DropIndex {

long OfLabelTag(const QString& tag, const QString& listSep) {
    // indexOf would find an empty separator at 0, so it counts as absent.
    const qsizetype at = listSep.isEmpty() ? -1 : tag.indexOf(listSep);
    if (at < 0) return 0;
    return ElementText::WholeNumber(tag.mid(at + listSep.size(), 3));
}

}  // namespace DropIndex
