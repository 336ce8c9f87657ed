// A file the user names is read whole off the GUI thread; what is not a regular file (a named
// pipe that no one writes to, a folder) is refused at once instead of freezing the window.
#include "platform/widgets/ChosenFile.h"

#include "support/TestEnv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <functional>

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

// Child: reads the file args[0] (a share that stops answering part-way, from the preloaded
// library) with a limit of 300 ms; prints the result's number, whether the reader's thread ended
// and how much memory the process held at the most meanwhile, in KiB.
int LiestBisEsStockt(const QStringList& args) {
    const int vorher = Threads();
    const qint64 spitzeVorher = PeakKiB();
    QByteArray gelesen = "alt";
    const ChosenFile::Result r = ChosenFile::Read(args.value(0), gelesen, 300);
    // The reader ends: its thread goes (a limit only a hang would reach).
    QDeadlineTimer hang(60000);
    while (Threads() > vorher && !hang.hasExpired()) QThread::msleep(20);
    std::printf("%d|%d|%lld|%lld\n", static_cast<int>(r), Threads() <= vorher ? 1 : 0, static_cast<long long>(gelesen.size()),
                static_cast<long long>(PeakKiB() - spitzeVorher));
    return 0;
}
TestEnv::Child liestBisEsStockt("chosenfile-stockt", LiestBisEsStockt);

}  // namespace

TEST(ChosenFile, AReadThatStallsStopsAndLetsGoOfWhatItRead) {
    // A file of 3 GiB (sparse, so it takes no disk) on a share that stops answering after 32 MiB:
    // read on past the limit, the reader would hold every byte of it.
    const QString datei = TestEnv::Folder(QStringLiteral("gewaehlt-gross")) + QStringLiteral("/Riesig.csv");
    {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(3) << 30));
    }
    QProcess kind;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELINOR_READ_SHIM));
    env.insert(QStringLiteral("LESEN_LANGSAM_IN"), datei);
    env.insert(QStringLiteral("LESEN_STOCKT_NACH"), QString::number(32 << 20));
    kind.setProcessEnvironment(env);
    kind.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("chosenfile-stockt"), {datei}));
    ASSERT_TRUE(kind.waitForFinished(120000));
    const QList<QByteArray> antwort = kind.readAllStandardOutput().trimmed().split('|');
    ASSERT_EQ(antwort.size(), 4) << kind.readAllStandardError().toStdString();
    EXPECT_EQ(antwort[0].toInt(), static_cast<int>(ChosenFile::Result::TooSlow));
    EXPECT_EQ(antwort[1], "1") << "the reader's thread is still there";
    EXPECT_EQ(antwort[2], "0");
    // ... having stopped where the share stopped, not after the whole file.
    EXPECT_LT(antwort[3].toLongLong(), qint64(1) << 20) << "KiB held at the most";
    QFile::remove(datei);
}

namespace {
// Child: reads args[0] with a limit of args[1] ms as a chosen file; prints the result's number and
// the bytes' checksum.
int LiestGewaehlt(const QStringList& args) {
    QByteArray gelesen;
    const ChosenFile::Result r = ChosenFile::Read(args.value(0), gelesen, args.value(1).toInt());
    std::printf("%d|%lld|%s\n", static_cast<int>(r), static_cast<long long>(gelesen.size()),
                QCryptographicHash::hash(gelesen, QCryptographicHash::Sha1).toHex().constData());
    return 0;
}
TestEnv::Child liestGewaehlt("chosenfile-liest", LiestGewaehlt);
}  // namespace

// A file on a slow share (read at about 400 KB/s, from a library preloaded into a child process)
// is read whole although its read takes far longer than the limit, since bytes keep coming; one
// that another program writes, cuts or replaces during the read is refused, not taken as whole.
TEST(ChosenFile, ASlowReadThatProgressesIsWholeAndAFileChangedDuringTheReadIsRefused) {
    const QString dir = TestEnv::Folder(QStringLiteral("gewaehlt-langsam"));
    QByteArray inhalt;
    for (int i = 0; inhalt.size() < 800 * 1024; ++i) inhalt += "Adressat " + QByteArray::number(i) + ";12345 Musterstadt\r\n";
    const QByteArray summe = QCryptographicHash::hash(inhalt, QCryptographicHash::Sha1).toHex();
    const struct {
        const char* name;
        std::function<void(const QString&)> aendern;
        ChosenFile::Result erwartet;
    } faelle[] = {
        {"left alone", [](const QString&) {}, ChosenFile::Result::Ok},
        {"written in place",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.seek(f.size() - 10));
             f.write("0123456789");
         },
         ChosenFile::Result::Changed},
        {"cut short", [](const QString& p) { ASSERT_TRUE(QFile(p).resize(100 * 1024)); }, ChosenFile::Result::Changed},
        {"replaced by another file",
         [](const QString& p) {
             QFile f(p + QStringLiteral(".neu"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("Name 1;PLZ/Ort\r\n");
             f.close();
             ASSERT_EQ(::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(p).constData()), 0);
         },
         ChosenFile::Result::Changed},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const QString datei = dir + QStringLiteral("/Adressen.csv");
        const QString meldung = dir + QStringLiteral("/liest");
        QFile::remove(meldung);
        {
            QFile f(datei);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(inhalt), inhalt.size());
        }
        QProcess kind;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELINOR_READ_SHIM));
        env.insert(QStringLiteral("LESEN_LANGSAM_IN"), datei);
        env.insert(QStringLiteral("LESEN_LANGSAM_BPS"), QStringLiteral("400000"));
        env.insert(QStringLiteral("LESEN_LANGSAM_MELDUNG"), meldung);
        kind.setProcessEnvironment(env);
        // The whole read takes about two seconds; the limit is a quarter of it.
        kind.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("chosenfile-liest"), {datei, QStringLiteral("500")}));
        ASSERT_TRUE(kind.waitForStarted());
        QDeadlineTimer bis(30000);
        while (!QFile::exists(meldung) && !bis.hasExpired()) QThread::msleep(5);
        ASSERT_TRUE(QFile::exists(meldung));
        fall.aendern(datei);
        ASSERT_TRUE(kind.waitForFinished(60000));
        const QList<QByteArray> antwort = kind.readAllStandardOutput().trimmed().split('|');
        ASSERT_EQ(antwort.size(), 3) << kind.readAllStandardError().toStdString();
        EXPECT_EQ(antwort[0].toInt(), static_cast<int>(fall.erwartet));
        if (fall.erwartet == ChosenFile::Result::Ok) {
            EXPECT_EQ(antwort[2], summe);
        } else {
            EXPECT_EQ(antwort[1], "0");
        }
    }
    const QString text = ChosenFile::Message(ChosenFile::Result::Changed, QStringLiteral("/tmp/Adressen.csv"));
    EXPECT_TRUE(text.contains(QStringLiteral("„/tmp/Adressen.csv“ wurde während des Lesens verändert"))) << text.toStdString();
}
