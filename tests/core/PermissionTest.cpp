/*
 * Tests the permission decision and the message shown on a refusal. The table passes an empty
 * function name and expects no dialog whatever the result, while the last test passes a name and
 * inspects the recorded message box. User and permissions are static members of TLStart, so each
 * test sets both before it asks.
 */
#include "TestEnv.h"

#include "core/TLStart.h"
#include "platform/widgets/DialogDriver.h"

#include <gtest/gtest.h>

namespace {

struct RightsCase {
    const char* user;
    const char* perm;
    const char* rights;
    bool allowed;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// RightsCase. A failing row then prints as, say, Gast/AB/xB.
void PrintTo(const RightsCase& c, std::ostream* os) { *os << c.user << "/" << c.perm << "/" << c.rights; }

class PermissionTable : public testing::TestWithParam<RightsCase> {};

TEST_P(PermissionTable, DecidesSilentlyWithoutAFunctionName) {
    const RightsCase& c = GetParam();
    TLStart::UserName = QString::fromUtf8(c.user);
    TLStart::UserPerm = QString::fromUtf8(c.perm);
    EXPECT_EQ(TLStart::HasPermission(QString::fromUtf8(c.rights), QString()), c.allowed);
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

// One matching letter is enough: "xB" passes against "AB" through B although x is missing, while
// "xb" matches nothing. An empty requirement passes for a named user too.
INSTANTIATE_TEST_SUITE_P(Cases, PermissionTable,
                         testing::Values(RightsCase{"", "", "X", true},           // no managed user
                                         RightsCase{"", "AB", "x", true},
                                         RightsCase{"Gast", "AB", "xb", false},   // letters are case-sensitive
                                         RightsCase{"Gast", "AB", "xB", true},
                                         RightsCase{"Gast", "xtlz", "Q", true},   // "tl" grants everything
                                         RightsCase{"Gast", "TL", "Q", false},
                                         RightsCase{"Gast", "AB", "", true},
                                         RightsCase{"Gast", "AB", "X", false},
                                         RightsCase{"Gast", "", "X", false}));

TEST(Permission, ARefusalWithAFunctionNameIsShown) {
    TLStart::UserName = QStringLiteral("Gast");
    TLStart::UserPerm = QStringLiteral("AB");
    TestEnv::Dialogs() << 1;
    EXPECT_FALSE(TLStart::HasPermission(QStringLiteral("X"), QStringLiteral("Import")));
    // Must be an ASSERT, because front() on an empty container is undefined.
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    const auto& shown = TestEnv::Dialogs().ShownDialogs().front();
    EXPECT_EQ(shown.kind, QStringLiteral("MsgBox"));
    EXPECT_EQ(shown.title, QStringLiteral("Zentralwart"));
    EXPECT_EQ(shown.flags, 48);
    EXPECT_EQ(shown.text, QStringLiteral("Gast: Sie haben keine Berechtigung für \"Import\""));
}

}  // namespace
