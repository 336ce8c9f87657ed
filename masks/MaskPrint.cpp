/*
 * Works out the size of a printed title and reduces a field text to its label; the two functions
 * share no state.
 */
#include "masks/MaskPrint.h"

#include "platform/base/clsEnvironment.h"

namespace MaskPrint {

long TitleSize(long captionWidth) {
    if (captionWidth < 1) return 0;
    // A width of 8640 gives 12 points, 4320 or less gives 24.
    const long size = 103680 / captionWidth;
    return size > 24 ? 24 : size;
}

QString Label(const QString& text) {
    QString label = text;
    const qsizetype sep = label.indexOf(Env().HelpSep());
    if (sep >= 0) label = label.left(sep);
    const qsizetype amp = label.indexOf(Env().AccelChar());
    if (amp >= 0) label.remove(amp, 1);
    return label;
}

}  // namespace MaskPrint
