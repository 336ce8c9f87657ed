#pragma once
// Draws recorded pages (twips) on a paint device whose origin is the physical top-left corner of
// the page (a PDF writer or a printer without margins), at the device's own resolution.
#include "platform/widgets/print/PrintRecording.h"

#include <QPageLayout>

#include <functional>

class QIODevice;
class QPainter;
class QPagedPaintDevice;

namespace PrintRenderer {
// The page layout of a page size in twips: without margins, in portrait or landscape.
QPageLayout LayoutFor(const QSizeF& sizeTwips);
// Draws one page; the painter's units are twips.
void RenderPage(QPainter& painter, const PrintPage& page);
// Draws all pages on device, scaled from twips to its resolution; each page gets its own size.
// nachSeite, when set, is called after each page (a long job's pulse on the GUI thread).
bool RenderAll(QPagedPaintDevice& device, const std::vector<PrintPage>& pages,
               const std::function<void()>& nachSeite = {});
// Writes the job as a PDF; false when it could not be written.
bool WritePdf(QIODevice& out, const PrintJob& job, const std::function<void()>& nachSeite = {});
}  // namespace PrintRenderer
