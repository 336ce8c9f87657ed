/*
 * Checks how the program reads its command line and how it builds argument lines and version
 * texts. GetParamFromArgs works on the line it is given, whereas HasHelpSwitch and IsIDE read the
 * line last stored by SetCommandLine, so each test of these two stores its own line first.
 * JoinArguments is checked by reading its result back with the parser.
 */
#include "core/TLStart.h"

#include <gtest/gtest.h>

namespace {

// An empty value has two meanings that found keeps apart: the switch is there without a value
// ("/User"), or it is missing.
struct ParamCase {
    const char* args;
    const char* param;
    bool found;
    const char* value;
};

// GoogleTest finds this function through the type's namespace and uses it to name a case in its
// output; without it the raw bytes would be shown.
void PrintTo(const ParamCase& c, std::ostream* os) { *os << c.args << " / " << c.param; }

class GetParamFromArgsTable : public testing::TestWithParam<ParamCase> {};

TEST_P(GetParamFromArgsTable, FindsTheSwitchAndKeepsTheValueAsWritten) {
    const ParamCase& c = GetParam();
    QString arg = QStringLiteral("left over");  // the value on entry plays no part
    EXPECT_EQ(TLStart::GetParamFromArgs(QString::fromUtf8(c.args), QString::fromUtf8(c.param), arg), c.found);
    // Checked for failed look-ups too: they have to leave the value empty, not as it was on entry.
    EXPECT_EQ(arg, QString::fromUtf8(c.value));
}

// Names match as a whole and in either case. A value ends at the next blank unless the quote
// stands before the switch: "/User:Gast Eins" quoted as a whole gives Gast Eins, but a quote after
// the colon gives "Gast with the quote kept. The first colon divides, so 12:30 stays whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetParamFromArgsTable,
    testing::Values(ParamCase{"/User:Gast /Perm:ab", "user", true, "Gast"},
                    ParamCase{"/User:Gast /Perm:ab", "perm", true, "ab"},
                    ParamCase{"/User:Gast /Perm:ab", "UserID", false, ""},
                    ParamCase{"-USER:Gast", "User", true, "Gast"},
                    ParamCase{"/User", "User", true, ""},
                    ParamCase{"/User:", "User", true, ""},
                    ParamCase{"\"/User:Gast Eins\" /X", "User", true, "Gast Eins"},
                    ParamCase{"\"/User:Gast Eins\"", "User", true, "Gast Eins"},
                    ParamCase{"/User:\"Gast Eins\"", "User", true, "\"Gast"},
                    ParamCase{"/A:x/B:y", "B", false, ""},
                    ParamCase{"abc/B:y", "B", true, "y"},
                    ParamCase{"/Zeit:12:30", "Zeit", true, "12:30"},
                    ParamCase{"/IDEA", "IDE", false, ""},
                    ParamCase{"/ide:x", "IDE", true, "x"},
                    ParamCase{"/Ort:Weißenfels /X:1", "Ort", true, "Weißenfels"},
                    ParamCase{"/Ort:Weißenfels /X:1", "X", true, "1"},
                    ParamCase{"", "User", false, ""}));

struct HelpCase {
    const char* commandLine;
    bool help;
};

void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.commandLine; }

class HelpSwitchTable : public testing::TestWithParam<HelpCase> {};

TEST_P(HelpSwitchTable, SearchesTheUpperCasedLineForTheSlashForms) {
    TLStart::SetCommandLine(QString::fromUtf8(GetParam().commandLine));
    EXPECT_EQ(TLStart::HasHelpSwitch(), GetParam().help) << GetParam().commandLine;
}

// "/I" counts wherever it stands, even inside a quoted value or at the start of "/INFO", but not
// as the start of "/IDE". A question mark without a slash counts when it is the whole line: "?
// mehr" does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpSwitchTable,
    testing::Values(HelpCase{"/h", true}, HelpCase{"/help", true}, HelpCase{"/Help /User:x", true},
                    HelpCase{"-h", false}, HelpCase{"?", true}, HelpCase{"? mehr", false},
                    HelpCase{"/User:x /I", true}, HelpCase{"\"/User:a/I b\"", true}, HelpCase{"/INFO", true},
                    HelpCase{"/?", true}, HelpCase{"/IDE", false}, HelpCase{"/I", true}, HelpCase{"", false},
                    HelpCase{"/Hilfe", false}));

TEST(CommandLine, DevelopmentModeNeedsTheWholeName) {
    TLStart::SetCommandLine(QStringLiteral("/IDE"));
    EXPECT_TRUE(TLStart::IsIDE());
    TLStart::SetCommandLine(QStringLiteral("-ide /User:x"));
    EXPECT_TRUE(TLStart::IsIDE());
    TLStart::SetCommandLine(QStringLiteral("/IDEA"));
    EXPECT_FALSE(TLStart::IsIDE());
}

// The quotes go around the whole argument, switch included, since that is the form whose blanks
// the parser keeps.
TEST(CommandLine, ArgumentsWithBlanksAreQuotedSoTheParserReadsThemWhole) {
    const QString line = TLStart::JoinArguments({QStringLiteral("/User:Gast Eins"), QStringLiteral("/Perm:ab")});
    EXPECT_EQ(line, QStringLiteral("\"/User:Gast Eins\" /Perm:ab"));
    QString v;
    EXPECT_TRUE(TLStart::GetParamFromArgs(line, QStringLiteral("User"), v));
    EXPECT_EQ(v, QStringLiteral("Gast Eins"));
    EXPECT_TRUE(TLStart::GetParamFromArgs(line, QStringLiteral("Perm"), v));
    EXPECT_EQ(v, QStringLiteral("ab"));
}

// Modes 0, 2 and 3 differ in what stands before the revision; 1 and the unknown 7 leave the
// revision out. The expected texts are built from the version numbers, so they hold for a new
// version too.
TEST(CommandLine, VersionTextModes) {
    const QString mm = QString::number(TLStart::VersionMajor()) + QLatin1Char('.') + QString::number(TLStart::VersionMinor());
    const QString rev = QString::number(TLStart::VersionRevision());
    EXPECT_EQ(TLStart::VersionText(0), mm + QLatin1Char('.') + rev);
    EXPECT_EQ(TLStart::VersionText(2), mm + QStringLiteral(" Build ") + rev);
    EXPECT_EQ(TLStart::VersionText(3), mm + QStringLiteral(" Update ") + rev);
    EXPECT_EQ(TLStart::VersionText(1), mm);
    EXPECT_EQ(TLStart::VersionText(7), mm);
}

}  // namespace
