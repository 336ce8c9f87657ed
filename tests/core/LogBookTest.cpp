/*
 * Tests the log writer against real files in the runtime data folder, covering both the bytes of a
 * line and who creates the folder. The first test makes the folder itself, logs four events and
 * reads the file back; the second logs with no folder present; the last starts the built program
 * as a child process and then logs from the test process. Each test first asserts that the folder
 * is absent, so a folder left behind by an earlier one would stop it.
 */
#include "TestEnv.h"
#include "TestFiles.h"

#include "core/TLStart.h"
#include "platform/base/Cp1252.h"
#include "platform/base/Registry.h"
#include "platform/base/XdgPaths.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/clsCommon.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QByteArray ReadLog() {
    return TestFiles::ReadBytes(TLStart::LogFilePath());
}

TEST(LogBook, WritesOneUtf8LinePerEventEndingInCrLf) {
    ASSERT_FALSE(QDir(Env().RtmDataDir()).exists());
    ASSERT_TRUE(Env().EnsureRtmDataDir());  // what the platform does at program start
    TLStart::WriteLog(QStringLiteral("Programmstart"), QStringLiteral("/User:Jürgen"));
    TLStart::WriteLog(QStringLiteral("Programmende"), QString());
    // Repeats the previous event exactly: the count of four below holds only if equal events are
    // not merged.
    TLStart::WriteLog(QStringLiteral("Programmende"), QString());
    // Characters CP1252 has no room for: a Polish name, a Cyrillic folder, an emoji.
    const QString fremd = QStringLiteral("/home/Документы/Łukasz Żółć 😀");
    TLStart::WriteLog(QStringLiteral("Programmstart"), fremd);

    EXPECT_EQ(TLStart::LogFilePath(), Env().RtmDataDir() + QStringLiteral("/DEDovuz.Log"));
    const QByteArray bytes = ReadLog();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_TRUE(bytes.contains("J\xC3\xBCrgen"));  // UTF-8
    EXPECT_TRUE(bytes.contains(fremd.toUtf8()));
    // Stateless makes a sequence cut off at the end of the data an error instead of input kept for
    // a later call.
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding is lazy, so the conversion to QString has to happen before hasError() means
    // anything. The last CRLF would otherwise add an empty fifth part.
    const QStringList lines = QString(strict.decode(bytes)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_FALSE(strict.hasError());
    ASSERT_EQ(lines.size(), 4);
    // Anchored at the start only; the text after the prefix is left to the endsWith checks.
    static const QRegularExpression head(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} - \\d\\d:\\d\\d:\\d\\d - 00000000: "));
    for (const QString& l : lines) EXPECT_TRUE(head.match(l).hasMatch()) << l.toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(": Programmstart: /User:Jürgen")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(": Programmende: ")));  // empty details end in ": "
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral(": Programmstart: ") + fremd));
    EXPECT_FALSE(bytes.contains("\n\n"));
}

TEST(LogBook, WithoutDataFolderNothingIsWrittenAndNothingCreated) {
    ASSERT_FALSE(QDir(Env().RtmDataDir()).exists());
    TLStart::WriteLog(QStringLiteral("Programmstart"), QStringLiteral("x"));
    EXPECT_FALSE(QDir(Env().RtmDataDir()).exists());
}

TEST(LogBook, TheRealProgramMakesTheDataFolderInAFreshHome) {
    ASSERT_FALSE(QDir(Env().RtmDataDir()).exists());
    QProcess p;
    // The child gets exactly this environment, so it starts as a copy of the test's own, which
    // lets both processes see the same variables.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    // The information start ends when the about box closes; the offscreen run is ended here.
    p.start(TestEnv::BinaryPath(), {QStringLiteral("/INFO")});
    ASSERT_TRUE(p.waitForStarted());
    QDeadlineTimer deadline(60000);  // generous: a loaded machine or a sanitizer build starts slowly
    while (!deadline.hasExpired() && !QDir(Env().RtmDataDir()).exists()) QThread::msleep(50);
    // The loop ends on success or timeout alike, so the child is stopped either way and the check
    // below decides.
    p.kill();
    p.waitForFinished();
    EXPECT_TRUE(QDir(Env().RtmDataDir()).exists());
    EXPECT_FALSE(QFile::exists(TLStart::LogFilePath()));  // the help start writes no log line
    TLStart::WriteLog(QStringLiteral("Programmstart"), QString());
    EXPECT_TRUE(QFile::exists(TLStart::LogFilePath()));
}

}  // namespace
