// A file the user names is read whole off the GUI thread; what is not a regular file (a named
// pipe that no one writes to, a folder) is refused at once instead of freezing the window.
#include "platform/ChosenFile.h"

#include "support/TestEnv.h"

#include <QDir>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(ChosenFile, ReadsARegularFileWholeAndRefusesTheRest) {
    const QString dir = TestEnv::Folder(QStringLiteral("gewaehlt"));
    const QString datei = dir + QStringLiteral("/Adressen.csv");
    QByteArray inhalt = "Name 1;PLZ/Ort\r\n";
    // More than one read's worth, so that a short read would show.
    for (int i = 0; i < 20000; ++i) inhalt += "Adressat " + QByteArray::number(i) + ";12345 Musterstadt\r\n";
    {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }
    const QString pipe = dir + QStringLiteral("/pipe.csv");
    QFile::remove(pipe);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    QByteArray gelesen;
    EXPECT_EQ(ChosenFile::Read(datei, gelesen), ChosenFile::Result::Ok);
    EXPECT_EQ(gelesen, inhalt);

    const struct {
        const char* name;
        QString path;
        ChosenFile::Result erwartet;
    } faelle[] = {
        {"a named pipe no one writes to", pipe, ChosenFile::Result::NotRegular},
        {"a folder", dir, ChosenFile::Result::NotRegular},
        {"a missing file", dir + QStringLiteral("/fehlt.csv"), ChosenFile::Result::Missing},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        gelesen = "alt";
        EXPECT_EQ(ChosenFile::Read(f.path, gelesen), f.erwartet);
        EXPECT_TRUE(gelesen.isEmpty());
        EXPECT_FALSE(ChosenFile::Message(f.erwartet, f.path).isEmpty());
        EXPECT_TRUE(ChosenFile::Message(f.erwartet, f.path).contains(QDir::toNativeSeparators(f.path)));
    }
}

namespace {
int Threads() { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

// The most memory the process has held so far, in kilobytes.
qint64 PeakKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
}  // namespace

TEST(ChosenFile, AReadPastItsLimitStopsAndLetsGoOfWhatItRead) {
    // A file of 3 GiB (sparse, so it takes no disk) given far less time than its read takes:
    // read on past the limit, the reader would hold every byte of it.
    const QString datei = TestEnv::Folder(QStringLiteral("gewaehlt-gross")) + QStringLiteral("/Riesig.csv");
    {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(3) << 30));
    }
    const int vorher = Threads();
    const qint64 spitzeVorher = PeakKiB();
    ASSERT_GT(spitzeVorher, 0);
    QByteArray gelesen = "alt";
    EXPECT_EQ(ChosenFile::Read(datei, gelesen, 1), ChosenFile::Result::TooSlow);
    EXPECT_TRUE(gelesen.isEmpty());
    // The reader ends: its thread goes (a limit only a hang would reach) ...
    QDeadlineTimer hang(60000);
    while (Threads() > vorher && !hang.hasExpired()) QThread::msleep(20);
    EXPECT_LE(Threads(), vorher);
    // ... having stopped at the limit, not after the whole file.
    EXPECT_LT(PeakKiB() - spitzeVorher, qint64(1) << 20) << "KiB held at the most";
    QFile::remove(datei);
}
