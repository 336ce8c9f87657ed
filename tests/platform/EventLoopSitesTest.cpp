// Every place of the program that processes events or runs a loop is in the list beside the
// gate for destroying requests (platform/EventLoopSites.txt), with as many calls as the source
// has: a new one is looked at and added there.
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString Source(const QString& relative) { return QStringLiteral(VELINOR_SOURCE_DIR "/") + relative; }

// The calls matching call per file of the production folders, comment lines left out.
QMap<QString, int> CallsInSources(const QRegularExpression& call) {
    QMap<QString, int> out;
    for (const char* folder : {"app", "core", "wizard", "shell", "letter", "lists", "masks", "databases", "internet", "documents", "platform"}) {
        QDirIterator it(Source(QString::fromLatin1(folder)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            int n = 0;
            for (const QString& line : QString::fromUtf8(TestFiles::ReadBytes(path)).split(QLatin1Char('\n'))) {
                if (line.trimmed().startsWith(QLatin1String("//"))) continue;
                n += int(line.count(call));
            }
            if (n > 0) out[path.mid(Source(QString()).size())] = n;
        }
    }
    return out;
}

QMap<QString, int> CallsInSources() {
    static const QRegularExpression call(
        QStringLiteral(R"(processEvents\s*\(|sendPostedEvents\s*\(|waitForFinished\s*\(|waitForReadyRead\s*\(|waitForStarted\s*\(|waitForConnected\s*\(|waitForBytesWritten\s*\(|waitForDisconnected\s*\(|[.>]exec\s*\()"));
    return CallsInSources(call);
}

QMap<QString, int> Listed() {
    QMap<QString, int> out;
    for (const QString& line : QString::fromUtf8(TestFiles::ReadBytes(Source(QStringLiteral("platform/EventLoopSites.txt")))).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList f = line.split(QLatin1Char('|'));
        EXPECT_EQ(f.size(), 3) << line.toStdString();
        EXPECT_FALSE(f.value(2).trimmed().isEmpty()) << "no reason given: " << line.toStdString();
        out[f.value(0)] = f.value(1).toInt();
    }
    return out;
}

}  // namespace

TEST(EventLoopSites, TheListHoldsEveryPlaceThatProcessesEvents) {
    const QMap<QString, int> found = CallsInSources();
    const QMap<QString, int> listed = Listed();
    ASSERT_FALSE(found.isEmpty());
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        EXPECT_EQ(listed.value(it.key()), it.value()) << it.key().toStdString() << ": add its calls to platform/EventLoopSites.txt";
    for (auto it = listed.cbegin(); it != listed.cend(); ++it)
        EXPECT_TRUE(found.contains(it.key())) << it.key().toStdString() << " is listed but has no such call";
}

TEST(EventLoopSites, OnlyThePulsePassesThePendingEvents) {
    // Every pass of the events goes through RunPulse, whose entry points say whether the user's
    // input gets through; the drop of the held input at a run's end (platform/base, below the
    // widgets) takes the pass the widgets install.
    static const QRegularExpression call(QStringLiteral(R"(processEvents\s*\()"));
    const QStringList erlaubt = {QStringLiteral("platform/widgets/RunPulse.cpp")};
    const QMap<QString, int> found = CallsInSources(call);
    ASSERT_TRUE(found.contains(QStringLiteral("platform/widgets/RunPulse.cpp")));
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        EXPECT_TRUE(erlaubt.contains(it.key())) << it.key().toStdString() << ": pass the events through RunPulse";
}
