#pragma once
// The style codes of Druck.PrintText, documented once for all callers.
//
// A code is a base style (0-31) plus flags: +32 prints the text right-aligned so that it ends at
// the given column, +64 prints it in italics. Columns of PrintText are tenths of an inch (one
// character cell at 10 characters per inch), rows are millimetres from the top edge.
//
//   base | font                         | used for
//   -----+------------------------------+---------------------------------------------------
//    0   | Arial 10                     | anything without a style of its own
//    1   | Courier New 12 (10 cpi)      | list cells and headers at normal pitch
//    2   | Arial 10                     | mask values and labels
//    3   | Courier New 7.06 (17 cpi)    | list cells at condensed pitch, follow-page line
//    4   | Arial 8                      | small print
//    5   | Arial 12                     | body-size text
//    6   | Arial 11                     | letterhead block (default letterhead style)
//    7   | Arial 12 bold                | letterhead block, large
//    8   | Arial 10 bold                |
//    9   | Arial 10 bold                | mask window values
//   10   | Arial 10 bold                | mask labels
//   11   | Arial 9 bold                 | chain table titles
//   12   | Arial 14 bold                | headings
//   15   | Courier New 12 bold (10 cpi) | progress log heading
//   any other base                      | Arial 10
//
// The 10 and 17 characters per inch come from the fixed advance of Courier New (0.6 em): 12 pt
// gives 7.2 pt = 1/10 inch per character, 12 x 10 / 17 pt gives 1/17 inch.
#include <QFont>

namespace PrintStyles {
constexpr int RightAligned = 32;
constexpr int Italic = 64;

struct Style {
    QString family;
    double points = 10;
    bool bold = false;
    bool italic = false;
    bool rightAligned = false;
};

Style ForCode(int code);
// A font for the print devices (1440 dots per inch), without hinting so that widths are those
// of the font's design.
QFont MakeFont(const QString& family, double points, bool bold = false, bool italic = false,
               bool underline = false);
QFont FontForCode(int code);
}  // namespace PrintStyles
