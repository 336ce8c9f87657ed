#pragma once
// Draws recorded pages on a paint device of 1440 dots per inch whose origin is the physical
// top-left corner of the page (a PDF writer or a printer without margins).
#include "platform/tlrtm/print/PrintRecording.h"

#include <QPageLayout>

class QIODevice;
class QPainter;
class QPagedPaintDevice;

namespace PrintRenderer {
// The page layout of a page size in twips: without margins, in portrait or landscape.
QPageLayout LayoutFor(const QSizeF& sizeTwips);
void RenderPage(QPainter& painter, const PrintPage& page);
// Draws all pages on device (already set to 1440 dpi); each page gets its own size.
bool RenderAll(QPagedPaintDevice& device, const std::vector<PrintPage>& pages);
// Writes the job as a PDF; false when it could not be written.
bool WritePdf(QIODevice& out, const PrintJob& job);
}  // namespace PrintRenderer
