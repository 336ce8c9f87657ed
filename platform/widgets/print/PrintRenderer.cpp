#include "platform/widgets/print/PrintRenderer.h"

#include "platform/widgets/Units.h"
#include "platform/widgets/print/PrintDevice.h"
#include "platform/widgets/print/TextFlow.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

namespace {
// A painter resolves point sizes for its device, before its scaling from twips: on a device of
// another resolution the size is given so that it resolves to the twips the font has at 1440 dpi.
QFont ForDevice(const QFont& font, int dpi) {
    if (dpi <= 0 || dpi == PrintDevice::Resolution || font.pointSizeF() <= 0) return font;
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
    const bool landscape = w > h;
    const QSizeF portrait(landscape ? h : w, landscape ? w : h);
    const QPageSize size(portrait, QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Point);
}

void RenderPage(QPainter& p, const PrintPage& page) {
    const int dpi = p.device() ? p.device()->logicalDpiY() : PrintDevice::Resolution;
    // The texts of a page mostly share one font and one colour: each is set when it changes, so
    // that the painter keeps the font it has already looked up for the device.
    bool textFont = false, textPen = false;
    QFont font;
    QColor penColor;
    for (const PrintOp& op : page.ops) {
        switch (op.kind) {
        case PrintOp::Kind::Text:
            if (!textFont || !(font == op.font) || font.resolveMask() != op.font.resolveMask()) {
                p.setFont(ForDevice(op.font, dpi));
                font = op.font;
                textFont = true;
            }
            if (!textPen || penColor != op.color) {
                p.setPen(op.color);
                penColor = op.color;
                textPen = true;
            }
            p.drawText(QPointF(op.rect.left(), op.rect.top() + op.ascent), op.text);
            break;
        case PrintOp::Kind::Line:
            p.setPen(QPen(op.color, op.penWidth));
            textPen = false;
            p.drawLine(op.line);
            break;
        case PrintOp::Kind::Box:
            p.setPen(QPen(op.color, op.penWidth));
            textPen = false;
            p.setBrush(Qt::NoBrush);
            p.drawRect(op.rect);
            break;
        case PrintOp::Kind::Picture:
            p.drawImage(op.rect, op.picture);
            break;
        case PrintOp::Kind::RichText:
            if (!op.document) break;
            p.save();
            p.translate(op.rect.left(), op.rect.top() - op.docTop);
            TextFlow::DrawLines(p, *op.document, op.from, op.to);
            p.restore();
            textFont = textPen = false;
            break;
        case PrintOp::Kind::EndHeader:
            break;
        }
    }
}

bool RenderAll(QPagedPaintDevice& device, const std::vector<PrintPage>& pages, const std::function<void()>& nachSeite) {
    if (pages.empty()) return true;
    device.setPageLayout(LayoutFor(pages.front().size));
    QPainter painter;
    if (!painter.begin(&device)) return false;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            device.setPageLayout(LayoutFor(pages[i].size));
            if (!device.newPage()) return false;
        }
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
