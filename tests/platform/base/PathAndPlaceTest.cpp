/*
 * Checks path building, stored window places, text files opened by number and captions looked up
 * by number, each against exact expected results. Folders come from the test environment, so files
 * land there. The window test writes through one widget and reads back through another, with the
 * registry as the only link between them. The text file test goes through a full write, close, raw
 * byte check and reopen, because the reading half depends on what the writing half left on disk.
 */
#include "TestEnv.h"

#include "platform/base/ArgDict.h"
#include "platform/base/Registry.h"
#include "platform/base/TLPath.h"
#include "platform/base/XdgPaths.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(TLPath, JoinsSuitePathsAndKeepsSegmentsSafe) {
    EXPECT_EQ(TLPath::MakePath({QStringLiteral("/a/"), QStringLiteral("\\b\\c"), QString(), QStringLiteral("d.txt")}), QStringLiteral("/a/b/c/d.txt"));
    EXPECT_EQ(TLPath::Join("rel", "x"), QStringLiteral("rel/x"));
    // Slashes become underscores and the dots may stay, since without a separator they no longer
    // climb. A segment that is nothing but ".." would still climb, so it becomes "_" as a whole.
    EXPECT_EQ(TLPath::SafeSegment(QStringLiteral("../../etc/passwd")), QStringLiteral(".._.._etc_passwd"));
    EXPECT_EQ(TLPath::SafeSegment(QStringLiteral("..")), QStringLiteral("_"));
    EXPECT_EQ(TLPath::SafeSegment(QStringLiteral(" 12 Müller ")), QStringLiteral("12 Müller"));
    EXPECT_TRUE(TLPath::IsInside(QStringLiteral("/tmp/a"), QStringLiteral("/tmp/a/b/../c")));
    // This resolves to /tmp/ab, which begins with the text "/tmp/a" but is a sibling folder, so
    // comparing prefixes without a separator would wrongly accept it.
    EXPECT_FALSE(TLPath::IsInside(QStringLiteral("/tmp/a"), QStringLiteral("/tmp/a/../ab")));
    EXPECT_EQ(TLPath::BaseName(QStringLiteral("C:\\x\\DEDovuz.Log")), QStringLiteral("DEDovuz"));
    EXPECT_EQ(TLPath::Extension(QStringLiteral("a/b.tar.gz")), QStringLiteral("gz"));
}

TEST(TLPath, FindsNamesWithoutRegardToCase) {
    const QString dir = TestEnv::Folder(QStringLiteral("db"));
    QDir().mkpath(dir + QStringLiteral("/ADRESSEN.dbd"));
    EXPECT_EQ(TLPath::FindCaseInsensitive(dir, QStringLiteral("Adressen.DBD")), dir + QStringLiteral("/ADRESSEN.dbd"));
    // Without a match the answer is the path spelled as asked, not an empty string.
    EXPECT_EQ(TLPath::FindCaseInsensitive(dir, QStringLiteral("fehlt.DBD")), dir + QStringLiteral("/fehlt.DBD"));
}

TEST(FormPlace, StoresThePlaceInTwipsUnderTheFormsKey) {
    // With 15 twips to the pixel, an x of 100 is stored as "1500".
    Units::SetFactors(15, 15);
    QWidget w;
    w.setObjectName(QStringLiteral("frmMain"));
    w.setGeometry(100, 40, 300, 200);
    EXPECT_TRUE(Common().SaveFormPlace(&w, QStringLiteral("DEDovuz")));
    const QString key = QStringLiteral("DEDovuz\\Forms\\frmMain");
    EXPECT_EQ(Common().RegRead(RegRoot::CurrentUser, key, QStringLiteral("Links")), QString::number(w.geometry().x() * 15));
    EXPECT_EQ(Common().RegRead(RegRoot::CurrentUser, key, QStringLiteral("Oben")), QString::number(w.geometry().y() * 15));

    // Same object name, different widget: the place is found by name, so the two must agree.
    QWidget other;
    other.setObjectName(QStringLiteral("frmMain"));
    ASSERT_TRUE(Common().RestoreFormPlace(&other, QStringLiteral("DEDovuz")));
    EXPECT_EQ(other.geometry(), w.geometry());
    QWidget unknown;
    unknown.setObjectName(QStringLiteral("frmNie"));
    EXPECT_FALSE(Common().RestoreFormPlace(&unknown, QStringLiteral("DEDovuz")));
}

TEST(TextFiles, ReadAndWriteCp1252LinesByNumber) {
    const QString path = TestEnv::Folder(QStringLiteral("t")) + QStringLiteral("/a.txt");
    int out = 0;
    Common().OpenOutput(path, out);
    ASSERT_GT(out, 0);
    EXPECT_TRUE(Common().WriteLine(out, QStringLiteral("Grüße €")));
    EXPECT_TRUE(Common().WriteLine(out, QString()));
    Common().CloseFile(out);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The literal is split after \xDF because the following "e" is a hex digit and would be drawn
    // into the escape. The empty second line leaves a bare \r\n.
    EXPECT_EQ(f.readAll(), QByteArray("Gr\xFC\xDF" "e \x80\r\n\r\n"));

    int in = 0;
    Common().OpenInput(path, in);
    ASSERT_GT(in, 0);
    EXPECT_EQ(Common().ReadLine(in), QStringLiteral("Grüße €"));
    // One empty line is still unread here. It reads as an empty string, so only EndOfFile tells it
    // from the end.
    EXPECT_FALSE(Common().EndOfFile(in));
    EXPECT_EQ(Common().ReadLine(in), QString());
    EXPECT_TRUE(Common().EndOfFile(in));
    Common().CloseFile(in);

    int missing = 0;
    Common().OpenInput(path + QStringLiteral(".fehlt"), missing);
    // A failed open leaves the number at 0, and the reason is in LastError: 53 for a missing file,
    // 76 for a missing folder.
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(Env().LastError(), 53);
    Common().OpenAppend(TestEnv::Home() + QStringLiteral("/kein/ordner/x.log"), missing);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(Env().LastError(), 76);
}

}  // namespace

namespace {
// The captions the windows name by number ("#n") must exist under those numbers.
TEST(RuntimeTexts, StandardButtonCaptionsByNumber) {
    const std::pair<int, const char*> cases[] = {{0, "&OK"},          {1, "&Abbrechen"}, {2, "&Abbrechen"},
                                                 {7, "&Schließen"},   {8, "&Hilfe"},     {100, "&Drucken"},
                                                 {110, "&Fertigstellen"}, {111, "< &Zurück"}, {112, "&Weiter >"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(Common().RtmText(n), QString::fromUtf8(text)) << n;
    // The number ends at the first non-digit, and the rest, "&o", is kept behind the caption.
    EXPECT_EQ(Common().ResolveText(QStringLiteral("#0&o")), QStringLiteral("&OK&o"));
    EXPECT_EQ(Common().RtmText(9999), QString());
}
}  // namespace
