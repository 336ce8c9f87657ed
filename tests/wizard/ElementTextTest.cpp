// The text syntaxes inside wizard elements: sections, captions, option signs, tooltips,
// function buttons, input rules, colours and font switches.
#include "wizard/ElementText.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace ElementText;

// A section starts at "@" and its sign and ends before the next section, so "@0D@1DIR" holds "D"
// under 0 and "DIR" under 1. Callers must tell two results apart: a section that is there but
// empty, and one that is missing.
TEST(ElementTextTest, Sections) {
    EXPECT_EQ(Section(QStringLiteral("@0D@1DIR"), QLatin1Char('0')), QStringLiteral("D"));
    EXPECT_EQ(Section(QStringLiteral("@0D@1DIR"), QLatin1Char('1')), QStringLiteral("DIR"));
    EXPECT_EQ(Section(QStringLiteral("@1OPEN@8/Bold"), QLatin1Char('1')), QStringLiteral("OPEN"));
    // An optional without a value would not equal an empty QString, so this also proves that "@1"
    // counts as present.
    EXPECT_EQ(Section(QStringLiteral("@1"), QLatin1Char('1')), QString());
    EXPECT_FALSE(Section(QStringLiteral("@8/Bold"), QLatin1Char('1')).has_value());
    // With both sections there, 6 is taken and 8 is left out, not appended. Section 8 serves when
    // 6 is missing, and with neither the result is an empty string.
    EXPECT_EQ(SwitchText(QStringLiteral("@6/ForeColor:255@8/Bold")), QStringLiteral("/ForeColor:255"));
    EXPECT_EQ(SwitchText(QStringLiteral("@8/Bold")), QStringLiteral("/Bold"));
    EXPECT_EQ(SwitchText(QStringLiteral("@0N")), QString());
}

TEST(ElementTextTest, CaptionsAndSigns) {
    // Only the first "@" divides the caption; later ones belong to the second line and must
    // survive.
    const CheckCaption cc = SplitCheckCaption(QStringLiteral("Text@Zeile zwei@drei"));
    EXPECT_EQ(cc.caption, QStringLiteral("Text"));
    EXPECT_EQ(cc.secondLine, QStringLiteral("Zeile zwei@drei"));

    struct Case {
        const char* caption;
        bool empty;
        const char* trimmed;
        const char* title;
        QStringList options;
    };
    // Trimming drops a closing "|" but keeps the "~", so "A|B|" becomes "A|B" and "Titel~" stays
    // whole. The title is the part before "~", and without a "~" it is empty. A lone "|" counts as
    // an empty caption and must not yield empty options.
    const Case cases[] = {
        {"", true, "", "", {}},
        {"|", true, "", "", {}},
        {"Titel~", false, "Titel~", "Titel", {}},
        {"A|B|", false, "A|B", "", {"A", "B"}},
        {"Art~A|B", false, "Art~A|B", "Art", {"A", "B"}},
    };
    for (const Case& c : cases) {
        const OptionCaption oc = SplitOptionCaption(QString::fromUtf8(c.caption));
        EXPECT_EQ(oc.empty, c.empty) << c.caption;
        EXPECT_EQ(oc.trimmed, QString::fromUtf8(c.trimmed)) << c.caption;
        EXPECT_EQ(oc.title, QString::fromUtf8(c.title)) << c.caption;
        EXPECT_EQ(oc.options, c.options) << c.caption;
    }

    // All signs at once: "+" asks for a gap, "/" for a new column, the closing "#" disables the
    // option, and the text after "@" is its description. What remains, "Zwei", is the caption. The
    // last argument is the number of columns, the one before it marks the first option.
    OptionSigns s = ReadOptionSigns(QStringLiteral("+/Zwei#@Notiz"), false, 2);
    EXPECT_TRUE(s.gapAbove);
    EXPECT_TRUE(s.newColumn);
    EXPECT_TRUE(s.disabled);
    EXPECT_EQ(s.caption, QStringLiteral("Zwei"));
    EXPECT_EQ(s.description, QStringLiteral("Notiz"));
    s = ReadOptionSigns(QStringLiteral("+Eins"), true, 1);  // a "+" before the first option stays
    EXPECT_FALSE(s.gapAbove);
    EXPECT_EQ(s.caption, QStringLiteral("+Eins"));
    s = ReadOptionSigns(QStringLiteral("/Eins"), false, 1);  // one column: the "/" stays
    EXPECT_FALSE(s.newColumn);
    EXPECT_EQ(s.caption, QStringLiteral("/Eins"));
}

TEST(ElementTextTest, ToolTips) {
    // The limit lies exactly here: 80 characters still make a plain tooltip, the 81st turns it
    // into a balloon, as does a line break in a short text.
    const QString eighty(80, QLatin1Char('x'));
    EXPECT_FALSE(ReadToolTip(eighty).balloon);
    EXPECT_TRUE(ReadToolTip(eighty + QLatin1Char('y')).balloon);
    EXPECT_TRUE(ReadToolTip(QStringLiteral("a\rb")).balloon);
    // A leading "@" forces the balloon whatever the length and is removed from the text.
    const ToolTip t = ReadToolTip(QStringLiteral("@Ballon"));
    EXPECT_TRUE(t.balloon);
    EXPECT_EQ(t.text, QStringLiteral("Ballon"));
}

TEST(ElementTextTest, FunctionButtonSections) {
    struct Case {
        const char* section;
        bool connect;
        const char* font;
        const char* caption;
        const char* tag;
        const char* tooltip;
    };
    // Two-letter sections name a font by the first letter, in either case, and the character by
    // the second; an unknown letter such as "Z" leaves the font empty but keeps the caption. Tags
    // come out in capitals. The single colon of "C:\" makes no connect string, the two in
    // "ADRESSEN:1:Name" do.
    const Case cases[] = {
        {"DIR", false, "Arial", "\u2026", "DIR", ""},
        {"save|x.txt", false, "WingDings", "<", "SAVE", ""},
        {"OPEN|C:\\|Text\\0*.txt^Datei öffnen", false, "WingDings", "1", "OPEN", "Datei öffnen"},
        {"Wx", false, "WingDings", "x", "", ""},
        {"wx", false, "WingDings", "x", "", ""},
        {"Zq", false, "", "q", "", ""},
        {"ADRESSEN:1:Name", true, "", "", "", ""},
        {"Suche", false, "", "", "", ""},
        {"", false, "", "", "", ""},
    };
    for (const Case& c : cases) {
        const FunctionSpec f = ReadFunctionSpec(QString::fromUtf8(c.section));
        EXPECT_EQ(f.connect, c.connect) << c.section;
        EXPECT_EQ(f.fontName, QString::fromUtf8(c.font)) << c.section;
        EXPECT_EQ(f.caption, QString::fromUtf8(c.caption)) << c.section;
        EXPECT_EQ(f.tag, QString::fromUtf8(c.tag)) << c.section;
        EXPECT_EQ(f.tooltip, QString::fromUtf8(c.tooltip)) << c.section;
    }
}

TEST(ElementTextTest, InputRules) {
    RuleSpec r = ReadRuleSpec(QStringLiteral("D"));
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.number, 0);
    r = ReadRuleSpec(QStringLiteral("n:10"));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.number, 10);
    // The quotes hold the message together although it contains spaces, so /Description is read as
    // a switch of its own. A "|" in the message becomes a line break.
    r = ReadRuleSpec(QStringLiteral("N:0:\"/ErrorMsg:Zeile eins|Zeile zwei\" /Description:Kurz"));
    EXPECT_EQ(r.errorMsg, QStringLiteral("Zeile eins\r\nZeile zwei"));
    EXPECT_EQ(r.description, QStringLiteral("Kurz"));
    // The number must come first: a switch in its place reads as the number.
    r = ReadRuleSpec(QStringLiteral("N:/ErrorMsg:x"));
    // "/ErrorMsg" stands where the number belongs and reads as 0, and the "x" left over is no
    // switch, so no message is set.
    EXPECT_EQ(r.number, 0);
    EXPECT_EQ(r.errorMsg, QString());
    // Code 0 means that the letters name no known rule.
    EXPECT_EQ(ReadRuleSpec(QStringLiteral("XYZ")).code, 0);
    EXPECT_EQ(ReadRuleSpec(QStringLiteral("ME")).code, 14);
}

TEST(ElementTextTest, ColoursAndFontSwitches) {
    // Both colours are changed in place and carried from one call to the next, so each check below
    // depends on the calls before it. -1 stands for no colour.
    long fore = -1, back = -1;
    ApplyColorSwitches(QStringLiteral("/ForeColor:&HFF"), fore, back);
    EXPECT_EQ(fore, 255);
    EXPECT_EQ(back, -1);
    // A value other than the 255 already reached, so that a kept colour can be told from one set
    // again.
    fore = 7;
    ApplyColorSwitches(QStringLiteral("/ForeColor"), fore, back);  // no value: the colour stays
    EXPECT_EQ(fore, 7);
    ApplyColorSwitches(QStringLiteral("/Color:Rot /BackColor"), fore, back);
    EXPECT_EQ(fore, 255);
    EXPECT_EQ(back, -1);  // an empty name is no colour
    ApplyColorSwitches(QStringLiteral("/Color:1 /ForeColor:16711680"), fore, back);
    EXPECT_EQ(fore, 16711680);  // ForeColor wins over Color
    EXPECT_EQ(ColorValue(QStringLiteral("unbekannt")), -1);

    struct SizeCase {
        const char* value;
        double from, to;
    };
    // A sign makes the value relative: "+20%" of 10 gives 12, "+2" adds two. A bare percentage
    // scales and a bare number replaces the size. Results stay between 4 and 255: 75% of 4.5 would
    // be 3.375 and comes out as 4.
    for (const SizeCase& c : {SizeCase{"75%", 8, 6}, SizeCase{"75%", 4.5, 4}, SizeCase{"+20%", 10, 12}, SizeCase{"-20%", 10, 8},
                              SizeCase{"+2", 10, 12}, SizeCase{"-2", 10, 8}, SizeCase{"12", 10, 12}, SizeCase{"0", 10, 4},
                              SizeCase{"300", 10, 255}})
        EXPECT_DOUBLE_EQ(FontSize(QString::fromUtf8(c.value), c.from), c.to) << c.value << " " << c.from;

    FontSwitches f = ReadFontSwitches(QStringLiteral("/FontSize"), 10);
    EXPECT_FALSE(f.changed);  // a size switch without a value changes nothing
    // The switch counts by being there; its value 0 does not turn bold off.
    f = ReadFontSwitches(QStringLiteral("/Bold:0"), 10);
    EXPECT_TRUE(f.bold);
    // /FontName wins over /Name in either order, hence the same pair again the other way round.
    f = ReadFontSwitches(QStringLiteral("/FontName:Courier /Name:Times"), 10);
    EXPECT_EQ(f.name, QStringLiteral("Courier"));
    f = ReadFontSwitches(QStringLiteral("/Name:Times /FontName:Courier"), 10);
    EXPECT_EQ(f.name, QStringLiteral("Courier"));
    f = ReadFontSwitches(QStringLiteral("/FontSize:+20% /Bold"), 10);
    // The size is optional and may be read only when a size switch gave one; here it is 10 plus a
    // fifth.
    EXPECT_DOUBLE_EQ(*f.size, 12);
    EXPECT_TRUE(f.bold);
    EXPECT_FALSE(ReadFontSwitches(QString(), 10).changed);

    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Leading blanks and text
    // after the number are ignored, and a text without a number gives 0.
    EXPECT_EQ(WholeNumber(QStringLiteral(" 2.5")), 2);
    EXPECT_EQ(WholeNumber(QStringLiteral("3.5x")), 4);
    EXPECT_EQ(WholeNumber(QStringLiteral("&H10")), 16);
    EXPECT_EQ(WholeNumber(QStringLiteral("abc")), 0);
}
