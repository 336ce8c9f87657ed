#pragma once
// Flowing a rich-text document through page rectangles: which lines of the document fit into a
// height from a character position on, and where the rest continues.
#include <memory>
#include <vector>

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
    bool any = false;            // something was placed
    double docTop = 0, docBottom = 0;
    int from = 0, to = 0;        // placed character positions
    int next = -1;               // where the rest continues; -1 when everything from start fitted
};
// The part from character position start that fits into height twips. At least one line is
// placed whenever text remains, so that a page loop always makes progress. Empty paragraphs at
// the end of the text need no room of their own: they never start a page.
Placement Fit(const std::vector<Line>& lines, int start, double height);
}  // namespace TextFlow
