/*
 * Replays recorded print operations through a QPainter, with all coordinates in twips. WritePdf
 * sets up a PDF writer and passes it to RenderAll, which gives each page its own layout and
 * transform and lets RenderPage draw the operations in their recorded order. Devices of another
 * resolution are served by scaling the painter and adjusting the fonts to match.
 */
#include "platform/tlrtm/print/PrintRenderer.h"

#include "platform/Units.h"
#include "platform/tlrtm/print/PrintDevice.h"
#include "platform/tlrtm/print/TextFlow.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

namespace {
// A painter resolves point sizes for its device, before its scaling from twips: on a device of
// another resolution the size is given so that it resolves to the twips the font has at 1440 dpi.
QFont ForDevice(const QFont& font, const QPainter& painter) {
    // At 600 dpi a 10 point font is set as 10 * 1440 / 600 = 24 points, which resolves to 200
    // units, the same as 10 points at 1440 dpi; the painter's scale then brings it to its true
    // size. Fonts given in pixels have no positive point size and stay as they are.
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : PrintDevice::Resolution;
    if (font.pointSizeF() <= 0 || dpi <= 0 || dpi == PrintDevice::Resolution) return font;
    QFont f = font;
    f.setPointSizeF(font.pointSizeF() * PrintDevice::Resolution / dpi);
    return f;
}

// Page units are twips: a device of another resolution gets a scaled painter.
QTransform TwipsTo(const QPaintDevice& device) {
    return QTransform::fromScale(device.logicalDpiX() / double(PrintDevice::Resolution),
                                 device.logicalDpiY() / double(PrintDevice::Resolution));
}
}  // namespace

namespace PrintRenderer {
QPageLayout LayoutFor(const QSizeF& sizeTwips) {
    const double w = Units::TwipsToPoints(sizeTwips.width()), h = Units::TwipsToPoints(sizeTwips.height());
    // QPageSize takes the upright size and the orientation turns it, so a wide page has its sides
    // swapped first. A square page counts as portrait.
    const bool landscape = w > h;
    const QSizeF portrait(landscape ? h : w, landscape ? w : h);
    const QPageSize size(portrait, QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Point);
}

void RenderPage(QPainter& p, const PrintPage& page) {
    for (const PrintOp& op : page.ops) {
        switch (op.kind) {
        case PrintOp::Kind::Text:
            p.setFont(ForDevice(op.font, p));
            p.setPen(op.color);
            // drawText with a point places the baseline there, hence the ascent added to the top
            // of the rectangle.
            p.drawText(QPointF(op.rect.left(), op.rect.top() + op.ascent), op.text);
            break;
        case PrintOp::Kind::Line:
            p.setPen(QPen(op.color, op.penWidth));
            p.drawLine(op.line);
            break;
        case PrintOp::Kind::Box:
            p.setPen(QPen(op.color, op.penWidth));
            p.setBrush(Qt::NoBrush);
            p.drawRect(op.rect);
            break;
        case PrintOp::Kind::Picture:
            p.drawImage(op.rect, op.picture);
            break;
        case PrintOp::Kind::RichText:
            if (!op.document) break;
            p.save();
            // Moves the document so that its position docTop lands on the top of the rectangle:
            // with docTop 3000 and top 1440 the shift is -1560. The save and restore around it
            // keep the shift from later operations.
            p.translate(op.rect.left(), op.rect.top() - op.docTop);
            TextFlow::DrawLines(p, *op.document, op.from, op.to);
            p.restore();
            break;
        case PrintOp::Kind::EndHeader:
            break;
        }
    }
}

bool RenderAll(QPagedPaintDevice& device, const std::vector<PrintPage>& pages, const std::function<void()>& nachSeite) {
    if (pages.empty()) return true;
    // The first page's layout has to be set before the painter begins, since begin opens that
    // page; later layouts are set before newPage for the same reason.
    device.setPageLayout(LayoutFor(pages.front().size));
    QPainter painter;
    if (!painter.begin(&device)) return false;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            device.setPageLayout(LayoutFor(pages[i].size));
            if (!device.newPage()) return false;
        }
        // Replaces the transform instead of adding to it, so the scale does not build up from page
        // to page.
        painter.setTransform(TwipsTo(device));
        RenderPage(painter, pages[i]);
        if (nachSeite) nachSeite();
    }
    return painter.end();
}

bool WritePdf(QIODevice& out, const PrintJob& job, const std::function<void()>& nachSeite) {
    QPdfWriter writer(&out);
    writer.setResolution(PrintDevice::Resolution);
    writer.setTitle(job.settings.docName);
    writer.setCreator(job.settings.appName.isEmpty() ? QStringLiteral("DEDovuz") : job.settings.appName);
    return RenderAll(writer, job.pages, nachSeite);
}
}  // namespace PrintRenderer
