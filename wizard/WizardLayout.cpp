/*
 * Computes positions and sizes for the wizard window from plain numbers, without touching a
 * widget. Frame works from the title band through the lines, step list and button row to the page
 * area, and later parts read results of earlier ones, so that order matters. PageArea places the
 * container for a new page, and the smaller functions turn an element's settings into twips. Many
 * of those settings have two meanings: small values are percentages or row counts, larger ones are
 * twips.
 */
#include "wizard/WizardLayout.h"

#include <cmath>
#include <cstdlib>

namespace WizardLayout {

// With the default rounding mode, nearbyint takes halves to the even neighbour: 2.5 gives 2 and
// 3.5 gives 4.
long RoundHalfEven(double v) { return long(std::nearbyint(v)); }

long MulDiv(long a, long b, long c) {
    if (c == 0) return 0;
    // The product is formed in long long, since long may have just 32 bits.
    const long long p = (long long)a * b;
    long long q = p / c;
    const long long r = p % c;
    // The sign comes from p and c because q may already be 0: -1 * 50 / 100 has q 0 and r -50, and
    // becomes -1.
    if (2 * std::llabs(r) >= std::llabs((long long)c)) q += ((p < 0) != (c < 0)) ? -1 : 1;
    return long(q);
}

long ScaleToFont(long value, long widthUnit, long tppx) {
    const long v = MulDiv(value, widthUnit, 1000);
    if (tppx < 1) return v;
    // At 15 twips per pixel, 1234 becomes 82 * 15 = 1230.
    return tppx * (v / tppx);
}

long NextTop(long top, long height, long limit) {
    const long t = top + height + 60;
    return limit > t ? limit : t;
}

FrameOutput Frame(const FrameInput& in) {
    FrameOutput o;
    const long lw0y = in.lineWidthPx[0] * in.tppy;
    const long lw1y = in.lineWidthPx[1] * in.tppy;
    const long lw2x = in.lineWidthPx[2] * in.tppx;
    o.stepListShown = in.anzahlSchritte != 1 && in.zeigSchritte;

    // Title band.
    o.lblTitle.height = in.titleHeight;
    if (o.stepListShown && in.zeigTitel) {
        o.lblTitle.visible = true;
        o.lblTitle.width = in.stepColumnWidth;
    } else {
        o.lblTitle.visible = false;
        // Width 0 lets the labels placed after the title start at the left edge.
        o.lblTitle.width = 0;
    }
    o.lblDummy.visible = o.lblInfo0.visible = o.lblInfo1.visible = o.pictureBox.visible = in.zeigTitel;
    if (in.zeigTitel) {
        o.titleBandMoved = true;
        o.lblDummy = {o.lblTitle.width, 0, in.dummyWidth, o.lblTitle.height, true};
        o.pictureBox.height = o.lblDummy.height - in.tppy;
        // Without a picture the box is still made square, but symbolWidth 0 lets the info labels
        // run the full width. An empty picture reserves the square.
        if (!in.hasPicture) {
            o.pictureBox.width = o.pictureBox.height;
            o.symbolWidth = 0;
        } else if (in.pictureHeight <= 0) {
            o.pictureBox.width = o.pictureBox.height;
            o.symbolWidth = RoundHalfEven(double(o.pictureBox.width));
        } else {
            // Keeps the picture's proportions at the box height: 840 high with a 400 by 200
            // picture gives 1680.
            o.pictureBox.width = long(double(RoundHalfEven(double(o.pictureBox.height))) * in.pictureWidth / in.pictureHeight);
            o.symbolWidth = o.pictureBox.width;
        }
        o.pictureBox.left = in.innerWidth - o.pictureBox.width;
        o.pictureBox.top = in.tppy;
        o.lblInfo0 = {o.lblDummy.left + o.lblDummy.width, 0,
                      in.innerWidth - o.lblTitle.width - o.lblDummy.width - o.symbolWidth, in.info0Height, true};
        o.lblInfo1 = {o.lblInfo0.left, o.lblInfo0.height, o.lblInfo0.width, o.lblTitle.height - o.lblInfo0.height, true};
    }

    o.buttonBand = RoundHalfEven(double(in.buttonElementHeight + 120 + lw1y));

    // Lines.
    o.linie[0].visible = in.zeigTitel;
    if (in.zeigTitel) {
        o.linie[0].y1 = o.linie[0].y2 = o.lblTitle.height + lw0y;
        o.linie[0].x1 = 0;
        o.linie[0].x2 = in.innerWidth;
    } else {
        // The flag tells the caller that Y1 alone is meant for this line.
        o.linie0Moved = false;
        o.linie[0].y1 = 0;
    }
    o.linie[1].visible = !in.useTabStrip;
    o.linie[1].y1 = o.linie[1].y2 = in.innerHeight - o.buttonBand + lw1y;
    o.linie[1].x1 = 0;
    o.linie[1].x2 = in.innerWidth;
    if (o.stepListShown) {
        // lblDummy.left was filled in with the title band; without the band it is still 0, so the
        // next line takes the position from the input.
        o.linie[2].x1 = o.lblDummy.left + lw2x;
        if (!in.zeigTitel) o.linie[2].x1 = in.dummyLeft + lw2x;
        o.linie[2].visible = true;
    } else {
        o.linie[2].x1 = lw2x;
        o.linie[2].visible = false;
    }
    o.linie[2].x2 = o.linie[2].x1;
    o.linie[2].y1 = 0;
    // The vertical line ends at the lower horizontal one, which must be placed first.
    o.linie[2].y2 = o.linie[1].y1;

    // Step list frame and step buttons.
    if (o.stepListShown) {
        o.frSteps.left = 0;
        o.frSteps.width = o.linie[2].x1 - lw2x;
        if (in.zeigTitel) {
            o.frSteps.top = o.lblTitle.height + 2 * lw0y;
            o.frSteps.height = in.innerHeight - o.lblTitle.height + lw0y - o.buttonBand - 4 * lw1y;
        } else {
            o.frSteps.top = 0;
            o.frSteps.height = in.innerHeight - o.buttonBand - lw1y;
        }
        o.frSteps.visible = true;
        const long h = StepButtonHeight(o.frSteps.height, in.anzahlSchritte, in.borderWidth, in.optStepTextHeight, in.tppy);
        long top = o.frSteps.top;
        for (long i = 0; i < in.anzahlSchritte; ++i) {
            o.optSteps.push_back({0, top, o.frSteps.width, h, in.sofortFertig});
            top += h;
        }
        o.optStepsVisible = in.sofortFertig;
    } else {
        o.frSteps.visible = false;
        o.optStepsVisible = false;
    }

    // Button row.
    const long bw = RoundHalfEven(double(in.mainButtonWidth));
    const long bh = RoundHalfEven(double(in.mainButtonHeight));
    o.buttonTop = RoundHalfEven(double(in.innerHeight - bh - 60));
    // The row is built from the right edge. With innerWidth 8820 and buttons 1215 wide, Cancel
    // stands at 7545 and Finish at 6270.
    o.buttons[3] = {in.innerWidth - bw - 60, o.buttonTop, bw, bh, true};
    o.buttons[2] = {o.buttons[3].left - bw - 60, o.buttonTop, bw, bh, in.sofortFertig};
    // When Finish is hidden, Next moves into its place: 6270 instead of 4995 in the same example.
    o.buttons[1] = {(in.sofortFertig ? o.buttons[2].left : o.buttons[3].left) - bw - 60, o.buttonTop, bw, bh, true};
    o.buttons[0] = {o.buttons[1].left - bw - 60, o.buttonTop, bw, bh, true};
    long left = 60;
    for (std::size_t i = 0; i < in.extraButtonWidths.size(); ++i) {
        o.extraLefts.push_back(left);
        left += in.extraButtonWidths[i] + 60;
    }

    // Page area.
    if (in.pageShown) {
        o.pageAreaSet = true;
        if (in.useTabStrip) {
            // A gap of 60 is kept on both sides, hence the 120 taken off the width.
            o.tabStrip.left = o.linie[2].x1 + 60;
            o.tabStrip.top = in.tabStripTop;
            o.tabStrip.width = in.innerWidth - o.linie[2].x1 - 120;
            o.tabStrip.height = o.buttons[3].top - in.tabStripTop - 60;
            o.picContainer = {o.tabStrip.left + in.tabClientInset.left, o.tabStrip.top + in.tabClientInset.top,
                              o.tabStrip.width - in.tabClientInset.width, o.tabStrip.height - in.tabClientInset.height, true};
        } else {
            o.picContainer.left = o.linie[2].x1 + 60;
            o.picContainer.top = in.picContainerTop;
            o.picContainer.width = in.innerWidth - o.linie[2].x1 - 120;
            o.picContainer.height = o.linie[1].y1 - in.picContainerTop - 60;
        }
    }
    return o;
}

PageAreaOutput PageArea(const PageAreaInput& in) {
    PageAreaOutput o;
    if (in.tabStripVisible) {
        o.tabStrip = {in.linie2X1 + 60, in.linie0Y1 + 60, in.innerWidth - in.linie2X1 - 120, in.linie1Y1 - in.linie0Y1 - 60, true};
        o.leftMargin = in.tabClientInset.left + 60;
        // leftMargin still holds the tab strip's inset here; it is reset to 60 below, once the
        // width is known.
        o.pageWidth = (in.formWidth - in.linie2X1 - 120) - in.tabClientInset.width - o.leftMargin - 60;
        if (o.pageWidth < 1) o.pageWidth = 60;
        o.picContainer = {o.tabStrip.left + in.tabClientInset.left, o.tabStrip.top + in.tabClientInset.top,
                          o.tabStrip.width - in.tabClientInset.width, o.tabStrip.height - in.tabClientInset.height, true};
        o.top0 = 60;
        o.leftMargin = 60;
    } else {
        o.top0 = in.linie0Y1 + 60;
        o.leftMargin = in.linie2X1 + 60;
        o.pageWidth = in.formWidth - o.leftMargin - 60;
        if (o.pageWidth < 1) o.pageWidth = 60;
        long h = in.linie1Y1 - o.top0 - 60;
        // If no height is left between the lines, the full inner height is used.
        if (h < 1) h = in.innerHeight;
        o.picContainer = {o.leftMargin, o.top0, o.pageWidth, h, true};
        // The margins have gone into the container's position, so they restart at 0 for content
        // inside it.
        o.top0 = 0;
        o.leftMargin = 0;
    }
    return o;
}

long AvailableWidth(double picControlsWidth, bool tabStripVisible) {
    return RoundHalfEven(picControlsWidth - (tabStripVisible ? 120 : 0));
}

long ElementWidth(long width, long available, long tppx, long functionButtonWidth) {
    if (width >= 1 && width <= 100) {
        long w = MulDiv(available, width, 100);
        // Cutting to pixels comes before the gap: 33 percent of 6010 is 1983, cut to 1980, less 60
        // is 1920.
        if (tppx > 0) w = (w / tppx) * tppx;
        return w - 60 - functionButtonWidth;
    }
    if (width <= 0) return 0;
    return width;
}

long ElementLeft(long left, long available, long tppx) {
    if (left >= 1 && left <= 99) {
        long l = MulDiv(available, left, 100);
        if (tppx > 0) l = (l / tppx) * tppx;
        return l;
    }
    // A negative left counts back from the right edge: -900 in 6000 gives 5100.
    if (left < 0) return available + left;
    return 0;
}

long PrinterListWidth(long w, long available, long listLeft) {
    if (w != 0) return w;
    return (available - listLeft - 60) / 2;
}

long OptionColumnWidth(long panelWidth, long x0, long spalten) {
    if (spalten < 1) spalten = 1;
    // x0 is taken off on both sides: (6000 - 2 * 120) / 3 = 1920.
    return (panelWidth - 2 * x0) / spalten;
}

OptionColumns OptionBuilderColumns(long panelWidth, long lastIndex, long spalten) {
    if (spalten < 1) spalten = 1;
    // Works from the last index, counted from 0: with 3 columns, last index 5 gives 2 rows and 6
    // gives 3.
    return {panelWidth / spalten, lastIndex / spalten + 1};
}

long ListRows(long height, long entries) {
    if (height == 1) return entries;
    if (height >= 2 && height <= 25) return height;
    return entries > 6 ? 4 : 2;
}

long ListHeight(long height, long entries, long rowHeight, long edgePx, long tppy) {
    const long h = ListRows(height, entries) * rowHeight + 2 * edgePx * tppy;
    // The height matters as a minimum when given in twips: 1500 with 4 entries of 225 stays 1500,
    // although two rows need far less.
    return h < height ? height : h;
}

long DateMaxLength(long nachkommastellen, long maxLength) {
    if (nachkommastellen == 0) return (maxLength >= 1 && maxLength <= 8) ? maxLength : 8;
    // With decimals the limit is their number plus 3, also used when no length is set: 2 gives 5.
    if (maxLength < 1 || maxLength > nachkommastellen + 3) return nachkommastellen + 3;
    return maxLength;
}

EntryWidth EntryFieldWidth(long width, long maxLength, long widthN, long widthW, long tppx, long titleWidth) {
    EntryWidth r;
    if (width > 100) r.w = width;
    else if (maxLength > 0) r.w = (maxLength - 1) * widthN + widthW + 6 * tppx + titleWidth;
    else {
        r.w = 0;
        r.widthBecomesRest = width == 0;
    }
    return r;
}

long CheckBoxHeight(long height, long designHeight) {
    if (height > 9) return height;
    if (height >= 1) return designHeight * height;
    return designHeight;
}

void SpinRange(long min, long max, long maxLength, long& lo, long& hi) {
    lo = min;
    hi = max;
    // Equal limits count as not set: a maximum length of 3 then gives 0 to 999.
    if (lo == hi) {
        lo = 0;
        long p = 1;
        for (long i = 0; i < maxLength; ++i) p *= 10;
        hi = p - 1;
    }
}

long StepButtonHeight(long frameHeight, long steps, long borderWidth, long textHeight, long tppy) {
    // At least one step is assumed, which keeps the division below valid.
    if (steps < 1) steps = 1;
    long h = RoundHalfEven(double(frameHeight)) / steps;
    const long most = borderWidth + 2 * textHeight;
    // The cap stops few steps from filling a tall frame: 5000 / 4 = 1250 is cut to 60 + 2 * 200 =
    // 460, then to 450 at 15 twips per pixel.
    if (h > most) h = most;
    if (tppy > 0) h = (h / tppy) * tppy;
    return h;
}

}  // namespace WizardLayout
