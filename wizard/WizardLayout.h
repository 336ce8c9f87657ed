#pragma once
// The layout arithmetic of the wizard window as pure functions of descriptors and units, all in
// twips: the font-scaled design widths, the frame (title band, lines, step list, button row,
// page area), the page area of a new page, and the fitting of the page's controls to the width
// the page has. Two rounding rules: RoundHalfEven for "the nearest whole twip", MulDiv for the
// percentages (halves away from zero).
#include <vector>

namespace WizardLayout {

long RoundHalfEven(double v);
// a * b / c rounded to the nearest whole number, halves away from zero; 0 when c is 0.
long MulDiv(long a, long b, long c);
// value scaled by the width unit (the width of "Ja, und zwar " in the window font), cut down to
// whole screen pixels.
long ScaleToFont(long value, long widthUnit, long tppx);
// top + height + 60, or limit when that is larger.
long NextTop(long top, long height, long limit);

struct Rect {
    long left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    long right() const { return left + width; }
    long bottom() const { return top + height; }
};
struct Line {
    long x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool visible = true;
};

// ---- the frame
struct FrameInput {
    long innerWidth = 0, innerHeight = 0;
    long tppx = 15, tppy = 15, borderWidth = 0;
    long stepColumnWidth = 0;
    long titleHeight = 855;       // lblTitle.Height
    long dummyWidth = 105;        // lblDummy.Width
    long dummyLeft = 0;           // lblDummy.Left before this run (kept without title band)
    long lineWidthPx[3] = {2, 2, 2};
    long buttonElementHeight = 340;  // cmdButton(0).Height
    long mainButtonWidth = 1215, mainButtonHeight = 340;
    long anzahlSchritte = 1;
    bool zeigSchritte = true, zeigTitel = true, sofortFertig = false, useTabStrip = false;
    long info0Height = 0;         // lblInfo(0) fitted to its caption
    // Symbol picture: none, empty, or with its own width and height (any unit).
    bool hasPicture = false;
    double pictureWidth = 0, pictureHeight = 0;
    long optStepTextHeight = 0;   // TextHeight("A") in the step buttons' font
    std::vector<long> extraButtonWidths;
    bool pageShown = false;       // PageNr > 0
    long tabStripTop = 0;         // the tab strip's current top
    Rect tabClientInset;          // client area of the tab strip relative to it: left, top, and
                                  // the width and height it takes off
    long picContainerTop = 0;     // where the page builder put the page area
};
struct FrameOutput {
    bool stepListShown = false;
    Rect lblTitle, lblDummy, pictureBox, lblInfo0, lblInfo1, frSteps;
    bool titleBandMoved = false;
    long symbolWidth = 0;
    Line linie[3];
    bool linie0Moved = true;  // false: only Y1 was set (title band off)
    bool optStepsVisible = false;
    std::vector<Rect> optSteps;
    long buttonTop = 0;
    long buttonBand = 0;
    Rect buttons[4];  // Back, Next, Finish, Cancel
    std::vector<long> extraLefts;
    bool pageAreaSet = false;
    Rect tabStrip;
    Rect picContainer;
};
FrameOutput Frame(const FrameInput& in);

// ---- the page area of a new page (page builder)
struct PageAreaInput {
    bool tabStripVisible = false;
    long linie0Y1 = 0, linie1Y1 = 0, linie2X1 = 0;
    long innerWidth = 0, innerHeight = 0;
    long formWidth = 8820;
    Rect tabClientInset;  // as in FrameInput
};
struct PageAreaOutput {
    Rect tabStrip;          // only with the tab strip
    Rect picContainer;
    long top0 = 0, leftMargin = 0, pageWidth = 0;
};
PageAreaOutput PageArea(const PageAreaInput& in);

// ---- fitting the page's controls
// The available width of the page: picControls' width, less 120 with the tab strip.
long AvailableWidth(double picControlsWidth, bool tabStripVisible);
// The element width W: a percentage (1-100) of the available width cut to whole pixels less 60
// and less the function button; 0 for 0 or negative; the twips themselves above 100.
long ElementWidth(long width, long available, long tppx, long functionButtonWidth);
// The element left L: a percentage (1-99) cut to whole pixels; 0 for 0 and 100 and above
// (the builder's place stays); available + left for a negative value.
long ElementLeft(long left, long available, long tppx);
// The printer list's width: W, or half of what is left right of its left, less 60.
long PrinterListWidth(long w, long available, long listLeft);

// Option group columns: x0 the first option's left, C the column width.
long OptionColumnWidth(long panelWidth, long x0, long spalten);
// Columns of the option builder: the column width and the options per column.
struct OptionColumns {
    long width = 0, rows = 0;
};
OptionColumns OptionBuilderColumns(long panelWidth, long lastIndex, long spalten);

// ---- page builder measures
// Rows of a list element: height 1 = one per entry, 2-25 that many, else 4 above 6 entries or 2.
long ListRows(long height, long entries);
// The list's height: rows x row height + two edges; at least the element's height.
long ListHeight(long height, long entries, long rowHeight, long edgePx, long tppy);
// The maximum length a date field gets written back.
long DateMaxLength(long nachkommastellen, long maxLength);
// The entry field's width w from its element (0: the builder leaves the width; widthBecomesRest
// when the element's Width 0 turns into -1).
struct EntryWidth {
    long w = 0;
    bool widthBecomesRest = false;
};
EntryWidth EntryFieldWidth(long width, long maxLength, long widthN, long widthW, long tppx, long titleWidth);
// A check box's height from its element: above 9 twips, 1-9 times the design height.
long CheckBoxHeight(long height, long designHeight);
// Up-down range of spin buttons: Min/Max, or 0 to 10^MaxLength - 1 when they are equal.
void SpinRange(long min, long max, long maxLength, long& lo, long& hi);
// The step buttons' height: frame height shared by the steps, at most BorderWidth + 2h, cut
// to whole pixels.
long StepButtonHeight(long frameHeight, long steps, long borderWidth, long textHeight, long tppy);

}  // namespace WizardLayout
