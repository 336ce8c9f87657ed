// The program start used for a downloaded setup: an argument vector without a shell, detached;
// as root directly, otherwise through pkexec when it is installed.
#include "InternetTestSupport.h"

#include "platform/UrlOpener.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace InternetTest;

bool WaitForFile(const QString& path) {
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(path) || QFileInfo(path).size() == 0) {
        if (t.elapsed() > 10000) return false;
        QThread::msleep(20);
    }
    QThread::msleep(50);
    return true;
}

TEST(ProgramStart, ArgumentsReachTheProgramUnchangedWithoutAShell) {
    const QString dir = TestEnv::Folder(QStringLiteral("setup dir"));
    const QString out = dir + QStringLiteral("/out.txt");
    const QString script = dir + QStringLiteral("/setup $(touch boom).sh");
    WriteAll(script, "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/out.txt\"\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(UrlOpener::StartProgram(script, {QStringLiteral("a b"), QStringLiteral("; rm -rf x")}, false));
    ASSERT_TRUE(WaitForFile(out));
    EXPECT_EQ(ReadAll(out), QByteArray("a b|; rm -rf x|"));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/boom")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("boom")));

    // Elevated as root: started directly.
    if (::geteuid() == 0) {
        QFile::remove(out);
        ASSERT_TRUE(UrlOpener::StartProgram(script, {QStringLiteral("root")}, true));
        ASSERT_TRUE(WaitForFile(out));
        EXPECT_EQ(ReadAll(out), QByteArray("root|"));
    }
    EXPECT_FALSE(UrlOpener::StartProgram(dir + QStringLiteral("/fehlt"), {}, false));
}

}  // namespace
