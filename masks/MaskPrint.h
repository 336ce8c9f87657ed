#pragma once
// What the two mask prints share: the print grid (rows of 60 twips, four to a 1/6-inch line;
// columns of 1/10 inch), the title size rule and the label clean-up.
#include "platform/widgets/Units.h"

#include <QString>

namespace MaskPrint {
// A print row as Druck::PrintText takes rows (millimetres).
constexpr double RowMM(double row) { return Units::TwipsToMM(row * 60.0); }
// Title size in points for a caption of this width at 12 points (twips): about six inches
// wide, at most 24; 0 for a caption without width.
long TitleSize(long captionWidth);
// The printed label of a field text: the part before the first help separator, without the
// first access-key sign.
QString Label(const QString& text);
}  // namespace MaskPrint
