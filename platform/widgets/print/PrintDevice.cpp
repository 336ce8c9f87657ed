/*
 * Provides one shared measuring image, created on first use and never freed; callers must not
 * delete it.
 */
#include "platform/widgets/print/PrintDevice.h"

#include <QImage>

#include <cmath>

namespace PrintDevice {
QPaintDevice* Measure() {
    static QImage* image = [] {
        auto* img = new QImage(8, 8, QImage::Format_ARGB32);
        // Dots per metre: 1440 / 0.0254 rounds to 56693.
        const int dpm = static_cast<int>(std::lround(Resolution / 0.0254));
        img->setDotsPerMeterX(dpm);
        img->setDotsPerMeterY(dpm);
        return img;
    }();
    return image;
}
}  // namespace PrintDevice
