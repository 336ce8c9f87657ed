/*
 * Splits button texts of the form caption@tooltip@number,arguments into a ButtonDefinition and
 * writes one back. A table runs each text through Parse or ParseWithHeight and compares all five
 * fields; a second test checks the text Format builds.
 */
#include "shell/ButtonDefinition.h"

#include <gtest/gtest.h>

namespace {

TEST(ButtonDefinition, FieldsAreReadUpToTheirSeparators) {
    struct Case {
        QString text;
        bool withHeight;
        long height;
        QString caption, tooltip;
        long progID;
        QString args;
    };
    // The number is read from its leading part and rounded, so " 12.6abc" gives 13 and "x12" gives
    // 0. Only the first comma separates: "7,a,b" leaves "a,b" as arguments. Parse keeps "^2" in
    // the caption, while ParseWithHeight takes it off as height 2 and falls back to 1 for "^9",
    // "^0" or no mark.
    const Case cases[] = {
        {QStringLiteral("Nur Text"), false, 0, QStringLiteral("Nur Text"), QString(), 0, QString()},
        {QStringLiteral("Text@Hinweis"), false, 0, QStringLiteral("Text"), QStringLiteral("Hinweis"), 0, QString()},
        {QStringLiteral("T@H@ 12.6abc,/a:b c"), false, 0, QStringLiteral("T"), QStringLiteral("H"), 13, QStringLiteral("/a:b c")},
        {QStringLiteral("T@H@x12,"), false, 0, QStringLiteral("T"), QStringLiteral("H"), 0, QString()},
        {QStringLiteral("T@H@7,a,b"), false, 0, QStringLiteral("T"), QStringLiteral("H"), 7, QStringLiteral("a,b")},
        {QStringLiteral("^2T@H@7,"), false, 0, QStringLiteral("^2T"), QStringLiteral("H"), 7, QString()},
        {QStringLiteral("^2T@H@7,"), true, 2, QStringLiteral("T"), QStringLiteral("H"), 7, QString()},
        {QStringLiteral("^9T@H@7,"), true, 1, QStringLiteral("T"), QStringLiteral("H"), 7, QString()},
        {QStringLiteral("^0T@@7"), true, 1, QStringLiteral("T"), QString(), 7, QString()},
        {QStringLiteral("T@H@7,"), true, 1, QStringLiteral("T"), QStringLiteral("H"), 7, QString()},
    };
    for (const Case& c : cases) {
        const ButtonDefinition d = c.withHeight ? ButtonDefinition::ParseWithHeight(c.text) : ButtonDefinition::Parse(c.text);
        const std::string at = c.text.toStdString();
        EXPECT_EQ(d.Height, c.height) << at;
        EXPECT_EQ(d.Caption, c.caption) << at;
        EXPECT_EQ(d.Tooltip, c.tooltip) << at;
        EXPECT_EQ(d.ProgID, c.progID) << at;
        EXPECT_EQ(d.Args, c.args) << at;
    }
}

TEST(ButtonDefinition, WrittenTextCarriesTheHeightOnlyWhenItHasOne) {
    ButtonDefinition d;
    d.Caption = QStringLiteral("&Brief");
    d.Tooltip = QStringLiteral("Neuer Brief");
    d.ProgID = 500;
    d.Args = QStringLiteral("/Datei:a.txt");
    EXPECT_EQ(d.Format(), QStringLiteral("&Brief@Neuer Brief@500,/Datei:a.txt"));
    d.Height = 3;
    d.Args.clear();
    // The comma after the program ID is written even when the arguments are empty.
    EXPECT_EQ(d.Format(), QStringLiteral("^3&Brief@Neuer Brief@500,"));
}

}  // namespace
