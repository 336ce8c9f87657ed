// Where rich text breaks between page rectangles: lines of given heights through rectangles of
// given heights, page after page, as the letter's page loop does it.
#include "platform/widgets/print/TextFlow.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
// Lines of the given heights (twips) one below the other, a gap after every paragraph of
// perParagraph lines; each line holds ten characters, the last of a paragraph its end as well.
std::vector<TextFlow::Line> Stack(const std::vector<double>& heights, int perParagraph = 0, double gap = 0) {
    std::vector<TextFlow::Line> lines;
    double y = 0;
    int pos = 0;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const bool paragraphEnd = perParagraph > 0 && (i + 1) % std::size_t(perParagraph) == 0;
        TextFlow::Line l;
        l.top = y;
        l.bottom = y + heights[i];
        l.from = pos;
        l.to = pos + 10 + (paragraphEnd ? 1 : 0);
        lines.push_back(l);
        pos = l.to;
        y = l.bottom + (paragraphEnd ? gap : 0);
    }
    return lines;
}

// n lines of a height in dots of a device of dpi dots per inch, in twips (summed up by Stack
// with the rounding that brings).
std::vector<double> AtResolution(int n, double dots, double dpi) {
    return std::vector<double>(std::size_t(n), dots * 1440.0 / dpi);
}

struct Outcome {
    std::vector<int> perPage;  // lines placed on each page
    std::vector<int> order;    // line indexes in the order they were placed
    bool heightsHeld = true;   // every page used at most its rectangle, unless it holds one line
};

// The page loop of the letter: first rectangle, then the follow rectangle, until Fit says that
// the rest fitted. ordered: the lines are found by halving (lines whose positions never fall).
Outcome FlowPages(const std::vector<TextFlow::Line>& lines, double first, double follow, int start = 0, bool ordered = false) {
    Outcome o;
    for (int page = 1; page < 1000; ++page) {
        const double height = page == 1 ? first : follow;
        const TextFlow::Placement p = TextFlow::Fit(lines, start, height, ordered);
        if (!p.any) break;
        o.perPage.push_back(int(p.last - p.first));
        for (std::size_t i = p.first; i < p.last; ++i) o.order.push_back(int(i));
        if (p.docBottom - p.docTop > height + 1 && p.last - p.first > 1) o.heightsHeld = false;
        if (p.next <= start) break;
        start = p.next;
    }
    return o;
}

std::vector<int> Range(int from, int to) {
    std::vector<int> r;
    for (int i = from; i < to; ++i) r.push_back(i);
    return r;
}
}  // namespace

TEST(TextFlowFit, EveryLineOnceInOrderWhateverTheHeightsAndResolution) {
    struct Case {
        std::string name;
        std::vector<TextFlow::Line> lines;
        double first, follow;
        std::vector<int> perPage;
    };
    const Case cases[] = {
        {"even lines", Stack(std::vector<double>(20, 300)), 1500, 1500, {5, 5, 5, 5}},
        {"rectangle one twip short", Stack(std::vector<double>(20, 300)), 1499, 1499, {4, 4, 4, 4, 4}},
        // The letter's rectangles: 9120 twips on page 1, 12960 on later pages.
        {"96 dpi, 18 pixel lines", Stack(AtResolution(100, 18, 96)), 9120, 12960, {33, 48, 19}},
        {"600 dpi, 115 dot lines", Stack(AtResolution(80, 115, 600)), 9120, 12960, {33, 46, 1}},
        {"600 dpi, rectangle of exactly ten lines", Stack(AtResolution(25, 113, 600)), 2712, 2712, {10, 10, 5}},
        {"300 dpi, 57 dot lines", Stack(AtResolution(60, 57, 300)), 9120, 12960, {33, 27}},
        {"1440 dpi, fractional lines", Stack(AtResolution(70, 253.125, 1440)), 9120, 12960, {36, 34}},
        // Paragraphs of eight lines with 120 twips after each: breaks fall inside paragraphs.
        {"paragraphs of eight lines", Stack(std::vector<double>(48, 276), 8, 120), 3000, 4000, {10, 14, 14, 10}},
        {"a line taller than the rectangle", Stack({200, 5000, 200, 200}), 1000, 1000, {1, 1, 2}},
    };
    for (const Case& c : cases)
        for (bool ordered : {false, true}) {
            SCOPED_TRACE(c.name + (ordered ? " (ordered)" : ""));
            ASSERT_TRUE(TextFlow::Ordered(c.lines));
            const Outcome o = FlowPages(c.lines, c.first, c.follow, 0, ordered);
            EXPECT_EQ(o.perPage, c.perPage);
            EXPECT_EQ(o.order, Range(0, int(c.lines.size())));
            EXPECT_TRUE(o.heightsHeld);
        }
}

TEST(TextFlowFit, StartPositionsAndTrailingEmptyParagraphs) {
    for (bool ordered : {false, true}) {
        SCOPED_TRACE(ordered ? "ordered" : "any order");
        const auto lines = Stack(std::vector<double>(10, 300));
        // A start inside a line places that whole line first; a start at the end places nothing.
        EXPECT_EQ(FlowPages(lines, 1500, 1500, 35, ordered).order, Range(3, 10));
        const TextFlow::Placement mid = TextFlow::Fit(lines, 35, 900, ordered);
        EXPECT_EQ(mid.from, 30);
        EXPECT_EQ(mid.to, 60);
        EXPECT_EQ(mid.next, 60);
        EXPECT_FALSE(TextFlow::Fit(lines, 100, 900, ordered).any);

        // Empty paragraphs at the end need no page of their own.
        auto withEmpty = Stack(std::vector<double>(5, 300));
        for (int i = 0; i < 2; ++i) {
            TextFlow::Line e;
            e.top = withEmpty.back().bottom;
            e.bottom = e.top + 300;
            e.from = withEmpty.back().to;
            e.to = e.from + 1;
            e.empty = true;
            withEmpty.push_back(e);
        }
        const TextFlow::Placement p = TextFlow::Fit(withEmpty, 0, 1500, ordered);
        EXPECT_EQ(p.last - p.first, 5u);
        EXPECT_EQ(p.next, -1);
    }
    // Lines out of order (a table's cells side by side) are not taken for ordered ones.
    auto cells = Stack(std::vector<double>(4, 300));
    std::swap(cells[1].from, cells[2].from);
    std::swap(cells[1].to, cells[2].to);
    EXPECT_FALSE(TextFlow::Ordered(cells));
}
