// The socket pair that carries the signals into the event loop, read from the kernel's view of the
// running program: the pair is the two sockets of the program that are each other's peer (as the
// system's socket tool reports them). Neither end is inherited by a program this one starts, and
// neither blocks: a signal handler writing into a full pipe would hang the program at its end.
#include "TestEnv.h"
#include "support/RealProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <fcntl.h>

TEST(SignalPipeBinary, BothEndsAreTheProgramsOwnAndNeverBlock) {
    if (QStandardPaths::findExecutable(QStringLiteral("ss")).isEmpty()) GTEST_SKIP() << "no ss (iproute2)";
    const QString home = TestEnv::Folder(QStringLiteral("signalpaar"));
    RealProgram program(home, {}, ("frames:" + home + "/fenster\n").toUtf8());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitDone(1, 60000)) << program.Record();
    const QString proc = QStringLiteral("/proc/%1").arg(program.Process().processId());

    // The program's sockets: inode -> the flags of its descriptor.
    QHash<QString, unsigned long> flags;
    const QRegularExpression socket(QStringLiteral("^socket:\\[(\\d+)\\]$"));
    for (const QFileInfo& fd : QDir(proc + QStringLiteral("/fd")).entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch m = socket.match(QFileInfo(fd.symLinkTarget()).fileName());
        if (!m.hasMatch()) continue;
        QFile info(proc + QStringLiteral("/fdinfo/") + fd.fileName());
        ASSERT_TRUE(info.open(QIODevice::ReadOnly));
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("flags:")) flags.insert(m.captured(1), line.mid(6).trimmed().toULong(nullptr, 8));
    }

    // The local sockets the system knows with their peers: "u_str ESTAB 0 0 <path or *> <inode> * <peer>".
    QProcess ss;
    ss.start(QStringLiteral("ss"), {QStringLiteral("-x"), QStringLiteral("-a"), QStringLiteral("-n")});
    ASSERT_TRUE(ss.waitForFinished(30000));
    QStringList paar;
    const QRegularExpression zeile(QStringLiteral("(\\d+)\\s+\\S+\\s+(\\d+)\\s*$"));
    for (const QString& line : QString::fromLatin1(ss.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = zeile.match(line.trimmed());
        if (m.hasMatch() && flags.contains(m.captured(1)) && flags.contains(m.captured(2))) paar << m.captured(1);
    }
    program.Terminate();
    EXPECT_TRUE(program.WaitEnded(60000)) << program.Record();

    ASSERT_EQ(paar.size(), 2) << paar.join(QLatin1Char(' ')).toStdString();
    for (const QString& ende : paar) {
        EXPECT_TRUE(flags.value(ende) & O_CLOEXEC) << ende.toStdString() << " flags " << flags.value(ende);
        EXPECT_TRUE(flags.value(ende) & O_NONBLOCK) << ende.toStdString() << " flags " << flags.value(ende);
    }
}
