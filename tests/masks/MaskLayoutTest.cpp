// The mask layout as tables: the Adressen mask and the worked cases of field controls, function
// buttons, groups, record option buttons, format switches and the resize placing.
#include "MaskTestSupport.h"

using namespace MaskLayout;
using MaskTest::Io;

TEST(MaskLayout, AdressenMaskAtWorkedUnits) {
    Units u = MaskTest::WorkedUnits();
    const Result r = Build(MaskTest::Adressen(), u, false);
    ASSERT_EQ(r.Felder(), 17);
    EXPECT_EQ(r.Seiten(), 1);
    EXPECT_FALSE(r.tabsVisible);
    EXPECT_EQ(r.buttonTop, 4815);
    // Content before the button row: the bank's pick button reaches furthest right, the memo
    // field's row lies lowest.
    EXPECT_EQ(r.buttonTop - 60, 4755);
    EXPECT_EQ(r.pages[1].width, 4110);
    EXPECT_EQ(r.pages[1].height, 4755);
    const Field& geb = r.fields[11];
    EXPECT_EQ(geb.button, Button::Calendar);
    EXPECT_EQ(geb.buttonRect.left, 1860);
    EXPECT_EQ(geb.buttonRect.top, 3210);
    const Field& bank = r.fields[13];
    EXPECT_EQ(bank.button, Button::DbPick);
    EXPECT_EQ(bank.buttonRect.left, 3870);
    EXPECT_EQ(bank.buttonRect.top, 3840);
    const Field& memo = r.fields[15];
    EXPECT_EQ(memo.button, Button::Memo);
    EXPECT_TRUE(memo.locked);
    EXPECT_TRUE(memo.tabStop);
    EXPECT_EQ(memo.entry.width, 1680);
    EXPECT_EQ(memo.text, QStringLiteral("MEMO"));
    EXPECT_EQ(memo.entryTip, QStringLiteral("F9 = Eingabe eines Memo"));
    EXPECT_EQ(r.memoFields, std::vector<long>{15});
    // Reserve fields exist, hidden, outside the tab order.
    EXPECT_FALSE(r.fields[16].visible);
    EXPECT_FALSE(r.fields[16].tabStop);
    EXPECT_EQ(r.pages[1].focusField, 1);
    // Bottom row: content plus the button row and the status bar.
    EXPECT_EQ(r.contentHeight, 4815 + 340 + 60);
    EXPECT_EQ(r.contentWidth, 4110 + 60);
    // The viewer's row on the right.
    u.buttonsRight = true;
    u.statusHeight = 300;
    const Result right = Build(MaskTest::Adressen(), u, false);
    EXPECT_EQ(right.buttonTop, 4815);
    EXPECT_EQ(right.contentHeight, 4815 + 300);
    EXPECT_EQ(right.contentWidth, 4110 + 1215 + 120);
}
