// The program start used for a downloaded setup: an argument vector without a shell, detached;
// as root directly, otherwise through pkexec when it is installed.
#include "InternetTestSupport.h"

#include "platform/widgets/ElevatedStart.h"
#include "platform/widgets/UrlOpener.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace InternetTest;

// The started program is detached, so its output file is the only sign that it ran. The file must
// also have content, since the shell creates it empty before printf writes. After ten seconds the
// wait gives up and returns false.
bool WaitForFile(const QString& path) {
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(path) || QFileInfo(path).size() == 0) {
        if (t.elapsed() > 10000) return false;
        QThread::msleep(20);
    }
    // The first bytes may be seen before the last are written; the short pause lets the writer
    // finish.
    QThread::msleep(50);
    return true;
}

TEST(ProgramStart, ArgumentsReachTheProgramUnchangedWithoutAShell) {
    const QString dir = TestEnv::Folder(QStringLiteral("setup dir"));
    const QString out = dir + QStringLiteral("/out.txt");
    // The name holds a command substitution. If a shell ever read it, a file named boom would
    // appear, which is looked for below both beside the script and in the working directory.
    const QString script = dir + QStringLiteral("/setup $(touch boom).sh");
    // The script ends each argument with a bar, so a split or joined argument shows: two arguments
    // give exactly two bars.
    TestFiles::WriteBytes(script, "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/out.txt\"\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(UrlOpener::StartProgram(script, {QStringLiteral("a b"), QStringLiteral("; rm -rf x")}, false));
    ASSERT_TRUE(WaitForFile(out));
    EXPECT_EQ(TestFiles::ReadBytes(out), QByteArray("a b|; rm -rf x|"));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/boom")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("boom")));

    // Elevated as root: started directly.
    if (::geteuid() == 0) {
        // Without this, WaitForFile would return at once on the output of the first start.
        QFile::remove(out);
        ASSERT_TRUE(UrlOpener::StartProgram(script, {QStringLiteral("root")}, true));
        ASSERT_TRUE(WaitForFile(out));
        EXPECT_EQ(TestFiles::ReadBytes(out), QByteArray("root|"));
    }
    // A program that is not there is reported to the caller, although the start is detached.
    EXPECT_FALSE(UrlOpener::StartProgram(dir + QStringLiteral("/fehlt"), {}, false));
}

// An elevated start through the password prompt's helper: started only when the helper gave
// way to the program; a dismissed (126) or refused (127) prompt is told as such.
TEST(ProgramStart, ElevatedStartWaitsForThePrompt) {
    const QString dir = TestEnv::Folder(QStringLiteral("prompt"));
    const QString out = dir + QStringLiteral("/out.txt");
    const QString program = dir + QStringLiteral("/setup.sh");
    TestFiles::WriteBytes(program, "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/out.txt\"\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString helper = dir + QStringLiteral("/pkexec");
    // Each script plays the helper's part. In the granted case exec replaces the helper by the
    // program, which counts as started.
    const struct {
        const char* name;
        QByteArray script;
        UrlOpener::StartOutcome outcome;
    } cases[] = {
        {"dismissed", "#!/bin/sh\nexit 126\n", UrlOpener::StartOutcome::Refused},
        {"not authorised", "#!/bin/sh\nsleep 0.2\nexit 127\n", UrlOpener::StartOutcome::Refused},
        {"granted", "#!/bin/sh\nsleep 0.2\nexec \"$@\"\n", UrlOpener::StartOutcome::Started},
        // Nobody answers the prompt: past the limit it is ended and counts as dismissed.
        {"unanswered", "#!/bin/sh\nexec sleep 60\n", UrlOpener::StartOutcome::Refused},
    };
    // The shortened limit lets the unanswered case end after 1.5 seconds instead of its 60; the
    // value before it is kept to be put back at the end.
    const int limitBefore = ElevatedStart::SetPromptLimitMs(1500);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The output of an earlier case would otherwise pass for this one's.
        QFile::remove(out);
        TestFiles::WriteBytes(helper, c.script);
        QFile::setPermissions(helper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString before = UrlOpener::SetElevationHelper(helper);
        QElapsedTimer took;
        took.start();
        const UrlOpener::StartOutcome outcome = UrlOpener::Start(program, {QStringLiteral("a b")}, true);
        // The former helper is put back right after the start, before a failed check can leave the
        // test.
        UrlOpener::SetElevationHelper(before);
        EXPECT_EQ(outcome, c.outcome);
        // Far above the limit of 1500 ms, yet far below the 60 seconds the unanswered helper
        // sleeps.
        EXPECT_LT(took.elapsed(), 6000);
        if (c.outcome == UrlOpener::StartOutcome::Started) {
            ASSERT_TRUE(WaitForFile(out));
            EXPECT_EQ(TestFiles::ReadBytes(out), QByteArray("a b|"));
        } else {
            // A program started by mistake gets time to write its file before the check that there
            // is none.
            QThread::msleep(100);
            EXPECT_FALSE(QFileInfo::exists(out));
        }
    }
    ElevatedStart::SetPromptLimitMs(limitBefore);
}

}  // namespace
