#pragma once
// Print layout is measured and drawn at 1440 dots per inch, so that device units are twips on
// every device (PDF writer, printer, preview, measuring) and fonts resolve to the same sizes.
#include <QPaintDevice>

namespace PrintDevice {
constexpr int Resolution = 1440;
// A paint device at 1440 dpi for measuring text and laying out documents.
QPaintDevice* Measure();
}  // namespace PrintDevice
