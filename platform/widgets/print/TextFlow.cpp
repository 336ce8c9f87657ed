/*
 * Turns a rich-text document into a flat list of laid-out lines and cuts that list into runs that
 * fill one rectangle after another. Prepare makes the laid-out copy, Lines takes a snapshot of its
 * line geometry, Fit chooses a run from the snapshot, and DrawLines paints the run from the same
 * copy. Fit and DrawLines are linked by character positions: from and to name what to draw, next
 * becomes the start of the following Fit. Nothing is kept between calls, so the snapshot holds
 * only as long as the copy's layout stays unchanged.
 */
#include "platform/widgets/print/TextFlow.h"

#include "platform/widgets/print/PrintDevice.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <limits>

namespace TextFlow {
std::shared_ptr<QTextDocument> Prepare(const QTextDocument& source, double width) {
    // The work is done on a clone, so the caller's document keeps its own device, margin and
    // width.
    std::shared_ptr<QTextDocument> doc(source.clone());
    doc->documentLayout()->setPaintDevice(PrintDevice::Measure());
    doc->setDocumentMargin(0);
    // Qt takes a negative text width as no wrapping at all, so widths of 1 or less become 1.
    doc->setTextWidth(width > 1 ? width : 1);
    doc->markContentsDirty(0, doc->characterCount());
    doc->documentLayout()->documentSize();  // forces the layout
    return doc;
}

std::vector<Line> Lines(QTextDocument& doc) {
    std::vector<Line> out;
    auto* layout = doc.documentLayout();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QRectF br = layout->blockBoundingRect(b);
        const QTextLayout* tl = b.layout();
        if (!tl) continue;
        const int n = tl->lineCount();
        for (int i = 0; i < n; ++i) {
            const QTextLine line = tl->lineAt(i);
            Line l;
            l.top = br.top() + line.y();
            l.bottom = l.top + line.height();
            l.from = b.position() + line.textStart();
            // A block's length counts its paragraph end, so the positions join up: a one-line
            // paragraph of 5 characters at 10 gives 10 to 16, and the next block begins at 16.
            l.to = (i == n - 1) ? b.position() + b.length() : l.from + line.textLength();
            l.empty = line.textLength() == 0;
            out.push_back(l);
        }
    }
    // Document order is not always order from top to bottom: table cells in one row share a top,
    // and their lines interleave here.
    std::stable_sort(out.begin(), out.end(), [](const Line& a, const Line& b) {
        return a.top < b.top || (a.top == b.top && a.from < b.from);
    });
    return out;
}

bool Ordered(const std::vector<Line>& lines) {
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (lines[i].from < lines[i - 1].from || lines[i].to < lines[i - 1].to) return false;
    return true;
}

Placement Fit(const std::vector<Line>& lines, int start, double height, bool ordered) {
    Placement p;
    // Line positions come from sums of fractional heights; a rectangle that holds n lines exactly
    // must not lose the last one to rounding.
    constexpr double eps = 0.5;
    // Index, counted from the list's beginning, of the first line at or after from that ends
    // behind start. The halving needs to values that never fall.
    const auto endsAfter = [&](std::size_t from) {
        return static_cast<std::size_t>(std::partition_point(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(),
                                                             [&](const Line& l) { return l.to <= start; }) -
                                        lines.begin());
    };
    std::size_t first = lines.size();
    if (ordered) {
        // The first line ending after start holds it, unless it begins behind start: then no
        // line holds start and the first one beginning at or after it is taken.
        first = endsAfter(0);
        if (first < lines.size() && lines[first].from > start)
            first = static_cast<std::size_t>(
                std::partition_point(lines.begin(), lines.end(), [&](const Line& l) { return l.from < start; }) - lines.begin());
    } else {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].to > start && lines[i].from <= start) { first = i; break; }
        }
        if (first == lines.size()) {
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (lines[i].from >= start) { first = i; break; }
        }
    }
    // The untouched Placement has any false and next -1, which ends a page loop.
    if (first == lines.size()) return p;  // nothing left
    const double y0 = lines[first].top;
    std::size_t k = first;
    double bottom = y0;
    int from = std::numeric_limits<int>::max(), to = 0;
    for (; k < lines.size(); ++k) {
        const Line& l = lines[k];
        // With height 500 and lines of 200 each, the bottoms are 200, 400 and 600: the third
        // exceeds 500.5 and stays for the next call. The test on k lets a first line taller than
        // the rectangle through.
        if (l.bottom - y0 > height + eps && k > first) break;
        bottom = std::max(bottom, l.bottom);
        // Neighbours in the list may lie in different cells, so the range is gathered over all
        // placed lines.
        from = std::min(from, l.from);
        to = std::max(to, l.to);
    }
    p.any = true;
    p.first = first;
    p.last = k;
    p.docTop = y0;
    p.docBottom = bottom;
    p.from = from;
    p.to = to;
    int next = std::numeric_limits<int>::max();
    bool onlyEmpty = true;
    if (ordered) {
        // The lines left that end after start begin at the first of them; they are all empty
        // only when no line after it holds a character.
        std::size_t i = endsAfter(k);
        if (i < lines.size()) next = std::max(lines[i].from, start);
        for (; i < lines.size() && onlyEmpty; ++i) onlyEmpty = lines[i].empty;
    } else {
        for (std::size_t i = k; i < lines.size(); ++i)
            if (lines[i].to > start) {
                // A line that began before start must not pull the continuation back behind it.
                next = std::min(next, std::max(lines[i].from, start));
                onlyEmpty = onlyEmpty && lines[i].empty;
            }
    }
    // The flag also stays true when no line is left, so both cases end in -1.
    if (onlyEmpty) next = std::numeric_limits<int>::max();
    p.next = next == std::numeric_limits<int>::max() ? -1 : next;
    return p;
}

void DrawLines(QPainter& painter, QTextDocument& doc, int from, int to) {
    auto* layout = doc.documentLayout();
    painter.save();
    // Text without a colour of its own is drawn in the painter's pen.
    painter.setPen(Qt::black);
    for (QTextBlock b = doc.findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        const QTextLayout* tl = b.layout();
        if (!tl || !b.isVisible()) continue;
        // Line positions are relative to the block's place in the document.
        const QPointF origin = layout->blockBoundingRect(b).topLeft();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const int pos = b.position() + line.textStart();
            // The first block may begin before from; its earlier lines are skipped here.
            if (pos >= from && pos < to) line.draw(&painter, origin);
        }
    }
    painter.restore();
}
}  // namespace TextFlow
