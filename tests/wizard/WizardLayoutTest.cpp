// The layout arithmetic of the wizard at 15 twips per pixel against the worked examples.
#include "wizard/WizardLayout.h"

#include <gtest/gtest.h>

using namespace WizardLayout;

TEST(WizardLayoutTest, RoundingRules) {
    struct Case {
        double v;
        long even;
    };
    for (const Case& c : {Case{2.5, 2}, Case{3.5, 4}, Case{-2.5, -2}, Case{2.4, 2}, Case{2.6, 3}})
        EXPECT_EQ(RoundHalfEven(c.v), c.even) << c.v;
    // MulDiv rounds halves away from zero.
    EXPECT_EQ(MulDiv(5, 1, 2), 3);
    EXPECT_EQ(MulDiv(-5, 1, 2), -3);
    EXPECT_EQ(MulDiv(7, 1, 2), 4);
    EXPECT_EQ(MulDiv(1, 1, 0), 0);
    EXPECT_EQ(NextTop(100, 315, 0), 475);
    EXPECT_EQ(NextTop(100, 315, 600), 600);
}

TEST(WizardLayoutTest, ScaleToFont) {
    EXPECT_EQ(ScaleToFont(1920, 1000, 15), 1920);
    EXPECT_EQ(ScaleToFont(1920, 1150, 15), 2205);  // 2208 cut to whole pixels
    EXPECT_EQ(ScaleToFont(3180, 1000, 15), 3180);
}

TEST(WizardLayoutTest, FrameWorkedExample) {
    FrameInput in;
    in.innerWidth = 9000;
    in.innerHeight = 6600;
    in.stepColumnWidth = 1920;
    in.anzahlSchritte = 3;
    in.optStepTextHeight = 240;
    in.borderWidth = 60;
    in.info0Height = 300;
    in.pageShown = true;
    in.picContainerTop = 945;
    const FrameOutput o = Frame(in);
    const long W = in.innerWidth, H = in.innerHeight;
    EXPECT_EQ(o.linie[0].y1, 885);
    EXPECT_EQ(o.buttonBand, 490);
    EXPECT_EQ(o.linie[1].y1, H - 460);
    EXPECT_EQ(o.frSteps.top, 915);
    EXPECT_EQ(o.frSteps.bottom(), H - 520);
    EXPECT_EQ(o.frSteps.width, 1920);
    EXPECT_EQ(o.linie[2].x1, 1920 + 30);
    EXPECT_EQ(o.buttonTop, H - 400);
    EXPECT_EQ(o.buttons[3].left, W - 1275);
    EXPECT_EQ(o.buttons[1].left, W - 2550);
    EXPECT_EQ(o.buttons[0].left, W - 3825);
    EXPECT_FALSE(o.buttons[2].visible);
    EXPECT_EQ(o.picContainer.left, 1920 + 90);
    EXPECT_EQ(o.picContainer.top, 945);
    EXPECT_EQ(o.picContainer.width, W - 1920 - 150);
    EXPECT_EQ(o.picContainer.height, H - 1465);
    EXPECT_EQ(o.pictureBox.height, 840);
    EXPECT_EQ(o.pictureBox.top, 15);
    EXPECT_EQ(o.pictureBox.width, 840);  // no picture: a square
    EXPECT_EQ(o.symbolWidth, 0);
    EXPECT_EQ(o.lblInfo0.left, 1920 + 105);
    EXPECT_EQ(o.lblInfo0.width, W - 1920 - 105);
    EXPECT_EQ(o.lblInfo1.top, 300);
    EXPECT_EQ(o.lblInfo1.height, 555);
    // Step buttons: at most BorderWidth + 2h each, cut to whole pixels, stacked from the top.
    ASSERT_EQ(o.optSteps.size(), 3u);
    EXPECT_EQ(o.optSteps[0].height, 540);
    EXPECT_EQ(o.optSteps[1].top, 915 + 540);

    // Free-navigation mode: Finish takes Next's place.
    in.sofortFertig = true;
    const FrameOutput f = Frame(in);
    EXPECT_TRUE(f.buttons[2].visible);
    EXPECT_EQ(f.buttons[2].left, W - 2550);
    EXPECT_EQ(f.buttons[1].left, W - 3825);
    EXPECT_EQ(f.buttons[0].left, W - 5100);

    // Extra buttons from the left.
    in.extraButtonWidths = {1215, 1215};
    EXPECT_EQ(Frame(in).extraLefts, (std::vector<long>{60, 1335}));
}

TEST(WizardLayoutTest, FrameVariants) {
    FrameInput in;
    in.innerWidth = 9000;
    in.innerHeight = 6600;
    in.stepColumnWidth = 1920;
    in.anzahlSchritte = 1;
    // One step: no step list, no main title, no vertical line.
    FrameOutput o = Frame(in);
    EXPECT_FALSE(o.stepListShown);
    EXPECT_FALSE(o.lblTitle.visible);
    EXPECT_EQ(o.lblTitle.width, 0);
    EXPECT_FALSE(o.linie[2].visible);
    EXPECT_EQ(o.linie[2].x1, 30);
    EXPECT_EQ(o.lblInfo0.left, 105);

    // A symbol twice as wide as high: 840 high, 1680 wide, the info lines end before it.
    in.hasPicture = true;
    in.pictureWidth = 64;
    in.pictureHeight = 32;
    o = Frame(in);
    EXPECT_EQ(o.pictureBox.width, 1680);
    EXPECT_EQ(o.symbolWidth, 1680);
    EXPECT_EQ(o.lblInfo0.width, 9000 - 105 - 1680);
    EXPECT_EQ(o.pictureBox.left, 9000 - 1680);

    // No title band with the step list: the frame starts at the top, Linie(0) only gets Y1 0.
    in.anzahlSchritte = 3;
    in.zeigTitel = false;
    in.dummyLeft = 1920;
    o = Frame(in);
    EXPECT_FALSE(o.linie0Moved);
    EXPECT_EQ(o.linie[0].y1, 0);
    EXPECT_EQ(o.frSteps.top, 0);
    EXPECT_EQ(o.frSteps.height, 6600 - 490 - 30);

    // Ten steps in a short window share the frame height equally, cut to whole pixels.
    in.zeigTitel = true;
    in.anzahlSchritte = 10;
    in.innerHeight = 3000;
    in.optStepTextHeight = 240;
    in.borderWidth = 60;
    o = Frame(in);
    const long h = o.frSteps.height / 10 / 15 * 15;
    EXPECT_EQ(o.optSteps[0].height, h);
    EXPECT_LT(h, 540);
}

TEST(WizardLayoutTest, PageArea) {
    PageAreaInput in;
    in.linie0Y1 = 885;
    in.linie1Y1 = 6140;
    in.linie2X1 = 1950;
    in.innerWidth = 9000;
    in.innerHeight = 6600;
    in.formWidth = 8820;
    const PageAreaOutput o = PageArea(in);
    EXPECT_EQ(o.picContainer.left, 2010);
    EXPECT_EQ(o.picContainer.top, 945);
    EXPECT_EQ(o.pageWidth, 8820 - 2010 - 60);
    EXPECT_EQ(o.picContainer.height, 6140 - 945 - 60);
    EXPECT_EQ(o.top0, 0);
    EXPECT_EQ(o.leftMargin, 0);
}

TEST(WizardLayoutTest, ElementWidthsAndLefts) {
    struct Case {
        long width, available, fn, expected;
    };
    // Width 80 on 6000: 4800 less 60; 100 fills less 60; less a function button of 240;
    // twips above 100 stay; 0 and negative give 0.
    for (const Case& c : {Case{80, 6000, 0, 4740}, Case{100, 6000, 0, 5940}, Case{100, 6000, 240, 5700},
                          Case{100, 6007, 0, 5940}, Case{3000, 6000, 0, 3000}, Case{0, 6000, 0, 0}, Case{-1, 6000, 0, 0},
                          Case{1, 6000, 0, 0}})
        EXPECT_EQ(ElementWidth(c.width, c.available, 15, c.fn), c.expected) << c.width << " " << c.available;
    EXPECT_EQ(ElementLeft(80, 6000, 15), 4800);
    EXPECT_EQ(ElementLeft(-1500, 6000, 15), 4500);
    EXPECT_EQ(ElementLeft(0, 6000, 15), 0);
    EXPECT_EQ(ElementLeft(100, 6000, 15), 0);
    EXPECT_EQ(AvailableWidth(6000, true), 5880);
    EXPECT_EQ(AvailableWidth(6000, false), 6000);
    // A printer list at left 0 on a page 6000 wide: 2970 wide, the bin list at 3030.
    const long w = PrinterListWidth(0, 6000, 0);
    EXPECT_EQ(w, 2970);
    EXPECT_EQ(0 + w + 60, 3030);
    // Option columns: the second column starts at x0 + C; a column count of 0 counts as 1.
    EXPECT_EQ(OptionColumnWidth(6000, 0, 2), 3000);
    EXPECT_EQ(OptionColumnWidth(6000, 0, 0), 6000);
    const OptionColumns oc = OptionBuilderColumns(6000, 4, 2);  // five options in two columns
    EXPECT_EQ(oc.width, 3000);
    EXPECT_EQ(oc.rows, 3);
    EXPECT_EQ(OptionBuilderColumns(6000, 6, 3).rows, 3);  // seven in three: 3, 3, 1
    EXPECT_EQ(OptionBuilderColumns(6000, 1, 0).width, 6000);
}

TEST(WizardLayoutTest, BuilderMeasures) {
    struct ListCase {
        long height, entries, rows;
    };
    for (const ListCase& c : {ListCase{0, 7, 4}, ListCase{0, 6, 2}, ListCase{1, 0, 0}, ListCase{1, 5, 5}, ListCase{25, 3, 25},
                              ListCase{26, 9, 4}})
        EXPECT_EQ(ListRows(c.height, c.entries), c.rows) << c.height << " " << c.entries;
    EXPECT_EQ(ListHeight(1, 0, 225, 2, 15), 60);    // only the two edges
    EXPECT_EQ(ListHeight(0, 7, 225, 2, 15), 960);   // 4 rows
    EXPECT_EQ(ListHeight(2000, 7, 225, 2, 15), 2000);  // at least the element's height
    EXPECT_EQ(DateMaxLength(0, 0), 8);
    EXPECT_EQ(DateMaxLength(0, 6), 6);
    EXPECT_EQ(DateMaxLength(7, 0), 10);
    EXPECT_EQ(DateMaxLength(7, 9), 9);
    EXPECT_EQ(CheckBoxHeight(2, 315), 630);
    EXPECT_EQ(CheckBoxHeight(0, 315), 315);
    EXPECT_EQ(CheckBoxHeight(500, 315), 500);
    long lo = 0, hi = 0;
    SpinRange(0, 0, 3, lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 999);
    SpinRange(5, 20, 3, lo, hi);
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(hi, 20);
    const EntryWidth none = EntryFieldWidth(0, 0, 120, 150, 15, 2040);
    EXPECT_TRUE(none.widthBecomesRest);
    EXPECT_EQ(EntryFieldWidth(0, 10, 120, 150, 15, 2040).w, 9 * 120 + 150 + 90 + 2040);
    EXPECT_EQ(EntryFieldWidth(4000, 10, 120, 150, 15, 2040).w, 4000);
    EXPECT_FALSE(EntryFieldWidth(50, 0, 120, 150, 15, 2040).widthBecomesRest);
}
