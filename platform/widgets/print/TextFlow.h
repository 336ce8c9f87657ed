#pragma once
// Flowing a rich-text document through page rectangles: which lines of the document fit into a
// height from a character position on, where the rest continues, and drawing exactly those lines.
#include <cstddef>
#include <memory>
#include <vector>

class QPainter;
class QTextDocument;

namespace TextFlow {
struct Line {
    double top = 0, bottom = 0;  // document coordinates, twips
    int from = 0, to = 0;        // character positions; to includes a paragraph's end
    bool empty = false;          // the line holds no character (an empty paragraph)
};

// A copy of source laid out for printing at width twips (1440 dpi, no document margin).
std::shared_ptr<QTextDocument> Prepare(const QTextDocument& source, double width);
// The lines of a prepared document, ordered by their top, then by position.
std::vector<Line> Lines(QTextDocument& doc);

struct Placement {
    bool any = false;                 // something was placed
    std::size_t first = 0, last = 0;  // the lines placed: indexes first up to (without) last
    double docTop = 0, docBottom = 0;
    int from = 0, to = 0;             // from the start of the first placed line to the end of the last
    int next = -1;                    // where the rest continues; -1 when everything from start fitted
};
// The whole lines from the one holding character position start on that fit into height twips.
// At least one line is placed whenever text remains, so that a page loop always makes progress;
// next is the start of the first line not placed, so the next call goes on from exactly there.
// Empty paragraphs at the end of the text need no room of their own: they never start a page.
// ordered: the lines' from and to never fall from one line to the next (Ordered), so the lines
// are found by halving instead of a pass over all of them.
Placement Fit(const std::vector<Line>& lines, int start, double height, bool ordered = false);
// The lines' from and to never fall from one line to the next (a text without tables or frames).
bool Ordered(const std::vector<Line>& lines);

// Draws the lines of a prepared document that begin at a character position from from up to
// (without) to, in document coordinates. Only these lines are drawn: a line next to them is
// neither drawn nor merely clipped away, so every line reaches the output once, on any device.
void DrawLines(QPainter& painter, QTextDocument& doc, int from, int to);
}  // namespace TextFlow
