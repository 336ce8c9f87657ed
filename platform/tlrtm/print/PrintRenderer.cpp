#include "platform/tlrtm/print/PrintRenderer.h"

#include "platform/Units.h"
#include "platform/tlrtm/print/PrintDevice.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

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
    for (const PrintOp& op : page.ops) {
        switch (op.kind) {
        case PrintOp::Kind::Text:
            p.setFont(op.font);
            p.setPen(op.color);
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
        case PrintOp::Kind::RichText: {
            if (!op.document) break;
            p.save();
            p.translate(op.rect.left(), op.rect.top() - op.docTop);
            const QRectF clip(0, op.docTop, op.rect.width() + 1, op.docBottom - op.docTop);
            p.setClipRect(clip);
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.clip = clip;
            ctx.palette.setColor(QPalette::Text, Qt::black);
            op.document->documentLayout()->draw(&p, ctx);
            p.restore();
            break;
        }
        case PrintOp::Kind::EndHeader:
            break;
        }
    }
}

bool RenderAll(QPagedPaintDevice& device, const std::vector<PrintPage>& pages) {
    if (pages.empty()) return true;
    device.setPageLayout(LayoutFor(pages.front().size));
    QPainter painter;
    if (!painter.begin(&device)) return false;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            device.setPageLayout(LayoutFor(pages[i].size));
            if (!device.newPage()) return false;
        }
        RenderPage(painter, pages[i]);
    }
    return painter.end();
}

bool WritePdf(QIODevice& out, const PrintJob& job) {
    QPdfWriter writer(&out);
    writer.setResolution(PrintDevice::Resolution);
    writer.setTitle(job.settings.docName);
    writer.setCreator(job.settings.appName.isEmpty() ? QStringLiteral("DEDovuz") : job.settings.appName);
    return RenderAll(writer, job.pages);
}
}  // namespace PrintRenderer
