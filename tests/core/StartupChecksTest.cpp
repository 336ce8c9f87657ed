// Check switches, the version check and the software-change check of the start-up class.
#include "KleinerDatentraeger.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include "core/Fehlerwacht.h"
#include "core/TLStart.h"
#include "core/clsTLInit.h"
#include "platform/base/NumberText.h"
#include "platform/base/Registry.h"
#include "platform/base/TLPath.h"
#include "platform/base/XdgPaths.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/ControlTld.h"
#include "platform/storage/DbLog.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsSettings.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/rtf/RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

// Puts an entry into the registry.ini below the first XDG config directory through a hive opened
// directly on that file, because Registry::User() covers only the current user. The folder is made
// first, since the file has to be created inside it. An empty key addresses the suite level,
// "DEDovuz" the program level.
void WriteMachine(const QString& key, const QString& name, const QString& value) {
    const QString dir = XdgPaths::ConfigDirs().first() + QStringLiteral("/Talvenor");
    QDir().mkpath(dir);
    EXPECT_TRUE(RegistryHive(dir + QStringLiteral("/registry.ini"), false).Write(key, name, value));
}

// ---------------------------------------------------------------- check switches

struct SwitchCase {
    // An empty string differs from nullptr here: it is written as an entry without text, while
    // nullptr leaves no entry at all. The rows of the suite pin the program level before the suite
    // level for the user, and each user place before its machine counterpart.
    const char* userProgram;   // nullptr = not set
    const char* userSuite;
    const char* machineProgram;
    const char* machineSuite;
    long expected;
};

// There is no SetUp, so the rows count on a registry that starts without entries. The first row,
// which writes nothing and expects 0, holds only then.
class CheckSwitch : public testing::TestWithParam<SwitchCase> {};

TEST_P(CheckSwitch, FirstNonEmptyTextOfTheFourPlacesWins) {
    const SwitchCase& c = GetParam();
    const QString name = QStringLiteral("NoPrinterCheck");
    if (c.userProgram) {
        EXPECT_TRUE(Registry::User().Write(QStringLiteral("DEDovuz"), name, QString::fromUtf8(c.userProgram)));
    }
    if (c.userSuite) {
        EXPECT_TRUE(Registry::User().Write(QString(), name, QString::fromUtf8(c.userSuite)));
    }
    if (c.machineProgram) WriteMachine(QStringLiteral("DEDovuz"), name, QString::fromUtf8(c.machineProgram));
    if (c.machineSuite) WriteMachine(QString(), name, QString::fromUtf8(c.machineSuite));
    // The entries must be written before this call. With user "0" and machine "1", the user's text
    // is not empty, so it ends the search and the result is 0 although the machine says 1.
    EXPECT_EQ(clsTLInit().GetCheckFlag(name), c.expected);
    // Another switch name is not affected.
    EXPECT_EQ(clsTLInit().GetCheckFlag(QStringLiteral("NoScreenCheck")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Places, CheckSwitch,
    testing::Values(SwitchCase{nullptr, nullptr, nullptr, nullptr, 0},
                    SwitchCase{"1", nullptr, nullptr, nullptr, 1},
                    SwitchCase{nullptr, "1", nullptr, nullptr, 1},
                    SwitchCase{nullptr, nullptr, "1", nullptr, 1},
                    SwitchCase{nullptr, nullptr, nullptr, "1", 1},
                    // the current user's "0" wins over the machine's "1"
                    SwitchCase{"0", nullptr, "1", nullptr, 0},
                    SwitchCase{nullptr, "0", nullptr, "1", 0},
                    // an empty text does not count: the next place is asked
                    SwitchCase{"", "", "", "3", 3},
                    SwitchCase{" 2abc", nullptr, nullptr, nullptr, 2},
                    SwitchCase{"\t\n 7", nullptr, nullptr, nullptr, 7},
                    SwitchCase{"abc", "1", nullptr, nullptr, 0},
                    SwitchCase{"0.5", nullptr, nullptr, nullptr, 0},
                    SwitchCase{"1.5", nullptr, nullptr, nullptr, 2},
                    SwitchCase{"2.5", nullptr, nullptr, nullptr, 2},
                    SwitchCase{"-1", nullptr, nullptr, nullptr, -1},
                    SwitchCase{"0.51", nullptr, nullptr, nullptr, 1}));

// Reading stops at the first character that cannot continue the number: "1,5" ends at the comma
// and gives 1, "1e" has no exponent digits and gives 1, and "- 1" has a blank after the sign and
// gives 0. A text without a leading number is 0 and no error. RoundedVal rounds halves to even, so
// 3.5 becomes 4 and -2.5 becomes -2.
TEST(NumberText, LeadingNumberAsTheRuntimeReadsIt) {
    const struct {
        const char* text;
        double val;
        long rounded;
    } cases[] = {{"", 0, 0},       {"  12.75xyz", 12.75, 13}, {"3.5", 3.5, 4},  {"-2.5", -2.5, -2},
                 {".5", 0.5, 0},   {"1e2", 100, 100},         {"1e", 1, 1},     {"+4", 4, 4},
                 {"x1", 0, 0},     {"1,5", 1, 1},             {"- 1", 0, 0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(NumberText::Val(QString::fromUtf8(c.text)), c.val) << c.text;
        EXPECT_EQ(NumberText::RoundedVal(QString::fromUtf8(c.text)), c.rounded) << c.text;
    }
}

// ---------------------------------------------------------------- version check

TEST(VersionCompare, NumericMostSignificantFirst) {
    // The result is the sign of m.n.r against lm.ln.lr: -1 for lower, 0 for equal, 1 for higher.
    // 1.9.5 against 1.10.0 gives -1 because 9 is less than 10 as a number, though "9" sorts after
    // "10" as text. 2.0.0 beats 1.99.99 because the first part that differs decides.
    const struct {
        long m, n, r, lm, ln, lr;
        int expected;
    } cases[] = {{1, 0, 9, 1, 0, 12, -1}, {1, 9, 5, 1, 10, 0, -1}, {1, 0, 12, 1, 0, 9, 1}, {2, 0, 0, 1, 99, 99, 1},
                 {1, 2, 3, 1, 2, 3, 0},   {0, 9, 9, 1, 0, 0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(clsTLInit::CompareVersions(c.m, c.n, c.r, c.lm, c.ln, c.lr), c.expected) << c.lm << "." << c.ln << "." << c.lr;
}

// Stands in for the application object and keeps the arguments of the latest VersionChanged call,
// so that a test can see whether and how CheckVersion asked it. Its answer is never empty: true
// makes CheckVersion return false, and false lets the start go on.
class RefusingApplication : public IApplication {
public:
    // Refusing is the default, so a test that expects the application to be left alone would also
    // see its Run fail if the call were made after all.
    bool refuse = true;
    int calls = 0;
    bool upgrade = false;
    long last[3] = {0, 0, 0};
    int now[3] = {0, 0, 0};
    // The first three numbers are the stored version and arrive as references, but they are only
    // read here, so the caller's values stay unchanged. x, y and z are the version that is
    // running.
    std::optional<bool> VersionChanged(bool up, long& a, long& b, long& c, int x, int y, int z) override {
        ++calls;
        upgrade = up;
        last[0] = a, last[1] = b, last[2] = c;
        now[0] = x, now[1] = y, now[2] = z;
        return refuse;
    }
};

struct VersionCase {
    const char* stored;
    int answer;           // answer to the older-version question; 0 = none asked
    bool expectResult;
    const char* expectStored;  // nullptr = this version
    QStringList expectTitles;
    bool expectLog;
};

// Expected texts are built from the running version's own numbers, so the tests need no change
// when the version is raised.
QString ThisVersion() { return TLStart::VersionText(0); }

// If the running version were 6.2.10, Shifted(0, 0, -3) would give "6.2.7" and Shifted(0, 0, 88)
// "6.2.98". Nothing carries over or stops at zero, so a negative shift needs a part that is at
// least as large.
QString Shifted(int dMajor, int dMinor, int dRev) {
    return QStringLiteral("%1.%2.%3")
        .arg(TLStart::VersionMajor() + dMajor)
        .arg(TLStart::VersionMinor() + dMinor)
        .arg(TLStart::VersionRevision() + dRev);
}

class VersionCheck : public testing::Test {
protected:
    // The environment is reset and the data folder prepared before the first check. notes names a
    // file that is not written here, so a test gets the "no information" message unless it creates
    // the file itself.
    void SetUp() override {
        clsTLInit::ResetEnvironment();
        Env().EnsureRtmDataDir();
        notes = TestEnv::Folder(QStringLiteral("prog")) + QStringLiteral("/DEDovuz.txt");
    }
    // Prepares the stored version and the application object, then runs the version check alone.
    // The result is true when the start may go on.
    bool Run(const QString& stored, IApplication* app = nullptr) {
        // A null string leaves the stored version as it is. The second Run of a test passes
        // QString() for this reason: it then meets exactly what the first one stored or left.
        if (!stored.isNull()) {
            EXPECT_TRUE(Common().Settings().SetLastVersion(stored));
        }
        // Set on every run, also to nullptr, because AppObj is shared by all tests and the
        // applications used here live only as long as their test.
        TLStart::AppObj = app;
        return clsTLInit().CheckVersion(QStringLiteral("Talvenor Velinor"), notes);
    }
    // The kind is put before the title so that a message box and a text window with the same title
    // can be told apart. The order is the order of showing.
    QStringList Titles() {
        QStringList t;
        for (const auto& s : TestEnv::Dialogs().ShownDialogs()) t << s.kind + QLatin1Char(':') + s.title;
        return t;
    }
    QString notes;
};

// No stored version means that there is nothing to compare with: the running version is stored
// without a dialog, a log entry or a question to the application.
TEST_F(VersionCheck, FirstStartStoresTheVersionSilently) {
    RefusingApplication app;
    EXPECT_TRUE(Run(QString(), &app));
    EXPECT_EQ(Common().Settings().LastVersion(), ThisVersion());
    EXPECT_TRUE(Titles().isEmpty());
    EXPECT_TRUE(TestEnv::LogEvents().isEmpty());
    EXPECT_EQ(app.calls, 0);
    // Call stack entries begin with the time, so the signature is looked for as part of an entry.
    // At least one is asked for instead of exactly one, since Fehlerwacht is a single shared
    // instance.
    EXPECT_TRUE(Fehlerwacht::Instance().CallStackEntries().filter(QStringLiteral("[clsTLInit] Private Function CheckVersion(ByVal Programm As String, ByVal Textdatei As String) As Boolean")).size() >= 1);
}

// The four texts cover two parts, parts that are no numbers, an empty middle part and four parts.
// Each is treated like a first start and replaced by the running version, so the next pass has to
// store its bad text anew.
TEST_F(VersionCheck, MalformedStoredVersionCountsAsNone) {
    for (const char* bad : {"6.0", "a.b.c", "6..1", "6.0.1.2"}) {
        TestEnv::Dialogs().Clear();
        EXPECT_TRUE(Run(QString::fromUtf8(bad))) << bad;
        EXPECT_EQ(Common().Settings().LastVersion(), ThisVersion()) << bad;
        EXPECT_TRUE(Titles().isEmpty()) << bad;
    }
}

// Equal versions end the check early: the application would refuse, so a true result together with
// zero calls shows that it was not asked.
TEST_F(VersionCheck, SameVersionShowsAndWritesNothing) {
    RefusingApplication app;
    EXPECT_TRUE(Run(ThisVersion(), &app));
    EXPECT_TRUE(Titles().isEmpty());
    EXPECT_TRUE(TestEnv::LogEvents().isEmpty());
    EXPECT_EQ(app.calls, 0);
}

TEST_F(VersionCheck, NewerVersionAnnouncesShowsTheNotesAndLogs) {
    QFile f(notes);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Neu in dieser Version:\r\n- Briefe\r\n");
    f.close();
    const QString older = Shifted(0, 0, -3);
    QString shownNotes;
    // The answers are used up in the order of the dialogs: OK for the notice, then the action for
    // the window with the notes. The text must be read before the window is closed, because the
    // widget is not to be relied on afterwards.
    TestEnv::Dialogs() << MB::IdOK << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        shownNotes = w.findChild<QPlainTextEdit*>(QStringLiteral("txtText"))->toPlainText();
        w.close();
    });
    RefusingApplication app;
    app.refuse = false;
    EXPECT_TRUE(Run(older, &app));
    EXPECT_EQ(Titles(), (QStringList{QStringLiteral("MsgBox:Neue Version"),
                                     QStringLiteral("ShowText:Programminformationen Talvenor Velinor Version ") + ThisVersion()}));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text,
              QStringLiteral("Sie haben eine neuere Version von \"Talvenor Velinor\" installiert.\r\rDiese Version: ") + ThisVersion() +
                  QStringLiteral("\rLetzte Version: ") + older);
    // The notes were written with CR LF, but a QPlainTextEdit gives its text back with LF only.
    EXPECT_EQ(shownNotes, QStringLiteral("Neu in dieser Version:\n- Briefe\n"));
    EXPECT_EQ(TestEnv::LogEvents(), QStringList{QStringLiteral("Versionskontrolle: Bisher: ") + older + QStringLiteral(" - Jetzt: ") + ThisVersion()});
    EXPECT_EQ(app.calls, 1);
    EXPECT_TRUE(app.upgrade);
    // The shift of -3 was made in the last part, so this part shows that the stored numbers went
    // into the first three arguments and the running ones into the last three.
    EXPECT_EQ(app.last[2], TLStart::VersionRevision() - 3);
    EXPECT_EQ(app.now[2], TLStart::VersionRevision());
    EXPECT_EQ(Common().Settings().LastVersion(), ThisVersion());
}

// One OK is for the notice and one for the message that replaces the notes window, because no
// notes file was written.
TEST_F(VersionCheck, NewerVersionWithoutNotesSaysSo) {
    TestEnv::Dialogs() << MB::IdOK << MB::IdOK;
    EXPECT_TRUE(Run(Shifted(0, -1, 0)));
    ASSERT_EQ(Titles().size(), 2);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[1].text,
              QStringLiteral("Keine Informationen zum Programm Talvenor Velinor Version ") + ThisVersion() + QStringLiteral(" gefunden."));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[1].flags, 0);
}

// The application is asked after both dialogs and before the version is stored. Its refusal
// therefore leaves the older version in the settings, and the whole change comes up again at the
// next start.
TEST_F(VersionCheck, ApplicationThatRefusesStopsTheStartAndTheVersionStaysUnstored) {
    RefusingApplication app;
    const QString older = Shifted(0, 0, -1);
    TestEnv::Dialogs() << MB::IdOK << MB::IdOK;  // notice, missing notes
    EXPECT_FALSE(Run(older, &app));
    EXPECT_EQ(app.calls, 1);
    // Not stored: the next start offers the change again.
    EXPECT_EQ(Common().Settings().LastVersion(), older);
    // The first run has used up both answers, so the second needs its own pair. Its null version
    // keeps the older one in place.
    TestEnv::Dialogs() << MB::IdOK << MB::IdOK;
    EXPECT_FALSE(Run(QString(), &app));
    EXPECT_EQ(app.calls, 2);
}

TEST_F(VersionCheck, OlderVersionAsksAndNoEndsTheStart) {
    RefusingApplication app;
    app.refuse = false;
    const QString newer = Shifted(0, 0, 88);  // numerically newer, textually it may sort either way
    TestEnv::Dialogs() << MB::IdNo;
    // No ends the check at the question: the application is not asked, nothing is logged and the
    // newer version stays stored.
    EXPECT_FALSE(Run(newer, &app));
    ASSERT_EQ(Titles(), QStringList{QStringLiteral("MsgBox:Versionsunterschiede")});
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].flags, 276);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text,
              QStringLiteral("Diese Version von \"Talvenor Velinor\" ist älter als die zuletzt installierte.\r\rDiese Version: ") +
                  ThisVersion() + QStringLiteral("\rLetzte Version: ") + newer +
                  QStringLiteral("\r\rBei Speicherung von Daten mit dieser Version könnte es evtl. zu Datenverlusten kommen.\r\r"
                                 "Möchten Sie wirklich fortfahren?"));
    EXPECT_EQ(Common().Settings().LastVersion(), newer);
    EXPECT_TRUE(TestEnv::LogEvents().isEmpty());
    EXPECT_EQ(app.calls, 0);

    // Because the newer version is still stored, the same question returns. Yes leads on to the
    // application with upgrade false, then the lower running version is stored and one log entry
    // written.
    TestEnv::Dialogs() << MB::IdYes;
    EXPECT_TRUE(Run(QString(), &app));
    EXPECT_EQ(Common().Settings().LastVersion(), ThisVersion());
    EXPECT_EQ(app.calls, 1);
    EXPECT_FALSE(app.upgrade);
    EXPECT_EQ(TestEnv::LogEvents().size(), 1);
}

// ---------------------------------------------------------------- software-change check

class SoftwareCheck : public testing::Test {
protected:
    // The data folder has to exist before a test starts, because some of them write the start log
    // themselves before any check has run.
    void SetUp() override {
        clsTLInit::ResetEnvironment();
        Env().EnsureRtmDataDir();
    }
    // Only the package list is exchanged; the start log stays between two calls in one test. The
    // first call therefore records the list with which the second is compared.
    void Run(const char* fixture) {
        clsTLInit::Environment().InstalledSoftwareFile = TestEnv::Fixture(QStringLiteral("dpkg/") + QString::fromUtf8(fixture));
        clsTLInit().CheckSoftware();
    }
    static QByteArray StartLog() {
        return TestFiles::ReadBytes(clsTLInit::StartLogPath());
    }
};

// The entries keep the order of the file. The key is the bare package name, while the display text
// adds the version.
TEST_F(SoftwareCheck, ReadsInstalledPackagesWithTheirVersions) {
    bool ok = false;
    const auto list = clsTLInit::ReadInstalledSoftware(TestEnv::Fixture(QStringLiteral("dpkg/status-before")), ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].key, QStringLiteral("zlib1g"));
    EXPECT_EQ(list[0].display, QStringLiteral("zlib1g 1:1.2.13.dfsg-1"));
    EXPECT_EQ(list[2].key, QStringLiteral("libfoo1"));
    // ok is still true from the first call, so false can only come from this one: a file that
    // cannot be read is reported through ok.
    clsTLInit::ReadInstalledSoftware(TestEnv::Home() + QStringLiteral("/missing"), ok);
    EXPECT_FALSE(ok);
}

// The status file as the package manager writes it, and as it may come: lines ended by CR LF,
// field names in another case, a description line that looks like a field, the last paragraph
// without a blank line after it.
TEST_F(SoftwareCheck, ReadsOnlyTheFieldsOfEachParagraph) {
    struct Case {
        const char* name;
        QByteArray text;
        std::vector<std::pair<QString, QString>> list;  // key, display
    };
    // Only a name at the very start of a line is a field, so " Package: fake" and the tabbed
    // "Version: 9" belong to the description and "c 4" remains. The name ends at the first colon,
    // which keeps "2:3" whole as a version. In the case of package d, the line of blanks closes
    // the paragraph, so "Version: 5" comes too late and the display text is just "d", with no
    // blank after it.
    const Case cases[] = {
        {"CR LF", "Package: a\r\nStatus: install ok installed\r\nVersion: 1.0\r\n\r\nPackage: b\r\nStatus: install ok installed\r\n",
         {{QStringLiteral("a"), QStringLiteral("a 1.0")}, {QStringLiteral("b"), QStringLiteral("b")}}},
        {"field names in another case", "package: ä-paket\nSTATUS: install ok installed\nversion:  2:3 \n",
         {{QStringLiteral("ä-paket"), QStringLiteral("ä-paket 2:3")}}},
        {"a description line is no field",
         "Package: c\nStatus: install ok installed\nDescription: c\n Package: fake\n\tVersion: 9\nVersion: 4\n\n",
         {{QStringLiteral("c"), QStringLiteral("c 4")}}},
        {"a line of blanks ends the paragraph", "Package: d\nStatus: install ok installed\n  \nVersion: 5\n",
         {{QStringLiteral("d"), QStringLiteral("d")}}},
        {"not installed, or no status", "Package: e\nStatus: deinstall ok config-files\n\nPackage: f\nVersion: 1\n", {}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = TestEnv::Home() + QStringLiteral("/status");
        QFile f(path);
        // All cases share one path, so the text of the case before must be cut off. The close
        // below brings the buffered bytes to the file before it is read.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text);
        f.close();
        bool ok = false;
        const auto list = clsTLInit::ReadInstalledSoftware(path, ok);
        // This holds for the empty file too: it is a readable list with no entries, unlike a
        // missing file.
        ASSERT_TRUE(ok);
        std::vector<std::pair<QString, QString>> got;
        for (const auto& e : list) got.emplace_back(e.key, e.display);
        EXPECT_EQ(got, c.list);
    }
}

// The start log has the number of entries, the date and then one "key||display" line for each
// package, all ended by CR LF. Without an earlier log there is nothing to compare, so no package
// is called new.
TEST_F(SoftwareCheck, FirstStartOnlyRecordsTheList) {
    Run("status-before");
    EXPECT_EQ(StartLog(), QByteArray("3\r\n") + Env().DateText().toLatin1() +
                              "\r\nzlib1g||zlib1g 1:1.2.13.dfsg-1\r\noldtool||oldtool 2.1-3\r\nlibfoo1||libfoo1 0.9\r\n");
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    EXPECT_TRUE(TestEnv::LogEvents().isEmpty());
}

TEST_F(SoftwareCheck, ChangesAreShownLoggedAndRecorded) {
    Run("status-before");
    QString shown;
    // Scripted only after the first Run, which opens no window and so would leave the action
    // unused.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        shown = w.findChild<QPlainTextEdit*>(QStringLiteral("txtText"))->toPlainText();
        w.close();
    });
    Run("status-after");
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].title, QStringLiteral("Änderungen bei der installierten Software festgestellt."));
    const QString rule(50, QLatin1Char('-'));
    // New first, then two empty lines, then the removed; libfoo1 changed only its version.
    EXPECT_EQ(shown, QStringLiteral("Neu installierte Software:\n") + rule + QStringLiteral("\nnewtool 4.0-1\n\n\nDeinstallierte Software:\n") +
                         rule + QStringLiteral("\noldtool 2.1-3"));
    // Each line of the report is logged on its own with ": " added, which is why the headings,
    // already ending in a colon, show two. The dashes and empty lines are left out.
    EXPECT_EQ(TestEnv::LogEvents(), (QStringList{QStringLiteral("Neu installierte Software:: "), QStringLiteral("newtool 4.0-1: "),
                                       QStringLiteral("Deinstallierte Software:: "), QStringLiteral("oldtool 2.1-3: ")}));
    EXPECT_TRUE(StartLog().contains("newtool||newtool 4.0-1\r\n"));
    EXPECT_TRUE(StartLog().startsWith("3\r\n"));

    // No change since: nothing shown, nothing logged, the start log stays as it is.
    QFile f(clsTLInit::StartLogPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
    f.close();
    // The keys are those of status-after, but newtool has the text "x" and the date is an old one.
    // Only keys are compared, so there is no change, and a log written anew would show by another
    // date or by newtool's real text.
    const QByteArray before = "3\r\n01.01.2020\r\nzlib1g||zlib1g 1:1.2.13.dfsg-1\r\nlibfoo1||libfoo1 0.9\r\nnewtool||x\r\n";
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(before);
    f.close();
    TestEnv::Dialogs().Clear();
    Run("status-after");
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    EXPECT_EQ(StartLog(), before);
}

// Needs a small disk of its own that can be filled up; where none can be mounted the test is
// skipped, not failed.
TEST_F(SoftwareCheck, AStartLogThatDoesNotFitOnTheDiskStaysWholeAndTheChangesComeAgain) {
    KleinerDatentraeger platte(QStringLiteral("daten"), 256);
    if (!platte.Bereit()) GTEST_SKIP() << "no tmpfs can be mounted here";
    const QByteArray vorher = qgetenv("XDG_DATA_HOME");
    // The variable must point to the small disk before the data folder is prepared, so that the
    // start log is created there.
    qputenv("XDG_DATA_HOME", QFile::encodeName(platte.Ordner()));
    Env().EnsureRtmDataDir();
    Run("status-before");
    const QByteArray alt = StartLog();
    ASSERT_TRUE(alt.startsWith("3\r\n"));
    // Filled only now, because the first list needs room to be recorded and is the state that must
    // survive.
    platte.Fuellen();
    // A change found while the disk is full: shown, and the log is not cut.
    int gezeigt = 0;
    const auto schliessen = [&](QWidget& w) {
        ++gezeigt;
        w.close();
    };
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction(schliessen);
    Run("status-after");
    EXPECT_EQ(gezeigt, 1);
    // The failed write leaves the former log complete, down to the last byte. A shortened one
    // would lose entries and make packages that were there before look new at the next start.
    EXPECT_EQ(StartLog(), alt);
    // With room, the next start finds the same change (and no more) and records it.
    platte.Freimachen();
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction(schliessen);
    Run("status-after");
    EXPECT_EQ(gezeigt, 2);
    EXPECT_TRUE(StartLog().contains("newtool||newtool 4.0-1\r\n"));
    // Later tests in the same process read this variable too, so it must not go on pointing to the
    // small disk.
    qputenv("XDG_DATA_HOME", vorher);
}

TEST_F(SoftwareCheck, OnlyRemovedEntriesAndLinesWithoutSeparator) {
    QFile f(clsTLInit::StartLogPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first three keys match status-after although their texts differ, so there is nothing new
    // to report. That leaves the fourth line, which has no "||", as the only difference.
    f.write("4\r\n01.01.2020\r\nzlib1g||zlib1g alt\r\nlibfoo1||libfoo1 0.9\r\nnewtool||n\r\nkaputt\r\n");
    f.close();
    QString shown;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        shown = w.findChild<QPlainTextEdit*>(QStringLiteral("txtText"))->toPlainText();
        w.close();
    });
    Run("status-after");
    // The line without "||" is an empty entry and is reported as removed; it disappears after.
    EXPECT_EQ(shown, QStringLiteral("\n\nDeinstallierte Software:\n") + QString(50, QLatin1Char('-')) + QStringLiteral("\n"));
    EXPECT_FALSE(StartLog().contains("kaputt"));
}

// A log of zero bytes is handled like a missing one: the list is recorded without a window,
// instead of naming all three packages as new.
TEST_F(SoftwareCheck, AnEmptyStartLogCountsAsNone) {
    QFile f(clsTLInit::StartLogPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Run("status-after");
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    EXPECT_TRUE(StartLog().startsWith("3\r\n"));
}

// Without a readable list the start log is not created either, so the first list that can be read
// later still counts as the first start.
TEST_F(SoftwareCheck, WithoutAnInstalledSoftwareListNothingHappens) {
    clsTLInit::Environment().InstalledSoftwareFile = TestEnv::Home() + QStringLiteral("/none");
    clsTLInit().CheckSoftware();
    EXPECT_FALSE(QFile::exists(clsTLInit::StartLogPath()));
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

}  // namespace
