// The real program started and ended: log book, stamps, crash question, restart and the
// broadcast between two running instances. The program's test mode answers its dialogs from a
// file and records what it showed (app/TestMode.h).
#include "TestEnv.h"
#include "support/TestFiles.h"
#include "support/HaeltSperre.h"
#include "support/WaitFor.h"

#include "core/TLStart.h"
#include "platform/base/Registry.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/XdgPaths.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The program answers within 15 s; it is looked at every 20 ms.
bool WaitForProgram(const std::function<bool()>& done) { return TestWait::WaitFor(done, 60000, 20); }

// The program writes its settings in another process; the reset before each read keeps values read
// earlier in this process from being answered again.
QString Setting(const char* name) {
    Registry::Reset();
    return Common().Settings().Get(QString::fromLatin1(name));
}

// One run of the program. The constructor writes the answers and actions into files in the test's
// home, names these files in the environment and starts the binary; the other methods read back
// what the program has recorded. The file names come from name, so two runs alive at the same time
// need different names.
class Program {
public:
    // answers: one per line for the program's dialogs; events: record broadcasts.
    // actions: what the program does by itself once it has started (app/TestMode.h).
    Program(const QString& name, const QStringList& args, const QString& answers, bool events = false,
            const QString& busAddress = QString(), const QString& actions = QString())
        : m_dialogs(TestEnv::Home() + QLatin1Char('/') + name + QStringLiteral("-answers")),
          m_events(TestEnv::Home() + QLatin1Char('/') + name + QStringLiteral("-events")),
          m_actions(TestEnv::Home() + QLatin1Char('/') + name + QStringLiteral("-actions")) {
        // Written even when there are no answers, since the environment names this file in every
        // run. The actions file is created and named only when there are actions.
        QFile f(m_dialogs);
        if (f.open(QIODevice::WriteOnly)) f.write(answers.toUtf8());
        f.close();
        QFile a(m_actions);
        if (!actions.isEmpty() && a.open(QIODevice::WriteOnly)) a.write(actions.toUtf8());
        a.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Lets Qt run without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VELINOR_TEST_DIALOGS"), m_dialogs);
        if (events) env.insert(QStringLiteral("VELINOR_TEST_EVENTS"), m_events);
        // Without an address of its own the program keeps the session bus inherited from the test.
        if (!busAddress.isEmpty()) env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        if (!actions.isEmpty()) env.insert(QStringLiteral("VELINOR_TEST_ACTIONS"), m_actions);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(TestEnv::BinaryPath(), args);
        // Waits for the process only; whether the program got as far as its log entry is for
        // Started to find out.
        m_process.waitForStarted(10000);
    }
    // A failed ASSERT leaves a test early; the program must not run on after it. A program that
    // has already ended is left alone.
    ~Program() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    QString Shown() const { return TestFiles::ReadText(m_dialogs + QStringLiteral(".shown")); }
    QStringList Events() const { return TestFiles::ReadText(m_events).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    // The actions done so far.
    QStringList Done() const { return TestFiles::ReadText(m_actions + QStringLiteral(".done")).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    QProcess& Process() { return m_process; }
    // Ends the program as the end of the desktop session does.
    bool Quit() {
        // On Unix this sends SIGTERM. A process that dies of the signal counts as CrashExit, so
        // the answer is True only if the program catches it and ends by itself within the minute.
        m_process.terminate();
        return m_process.waitForFinished(60000) && m_process.exitStatus() == QProcess::NormalExit;
    }

private:
    QString m_dialogs;
    QString m_events;
    QString m_actions;
    QProcess m_process;
};

// Waits for whole log entries equal to this text. An empty command line thus finds "Programmstart:
// " but not the entry about a run that was not ended correctly. times is for a second instance
// with the same command line, whose entry goes into the same log.
bool Started(const QString& commandLine, int times = 1) {
    return WaitForProgram([&] { return TestEnv::LogEvents().count(QStringLiteral("Programmstart: ") + commandLine) >= times; });
}

TEST(ProgramRun, StartThenQuitRecordsStartAndEnd) {
    Program p(QStringLiteral("a"), {QStringLiteral("/User:Tester")}, QString());
    ASSERT_TRUE(Started(QStringLiteral("/User:Tester"))) << TestEnv::LogEvents().join(QLatin1Char(';')).toStdString();
    EXPECT_FALSE(Setting("LastStart").isEmpty());
    // A LastStart with an empty LastEnd marks a run that has not ended; the crash question of the
    // tests below rests on this state.
    EXPECT_TRUE(Setting("LastEnd").isEmpty());
    ASSERT_TRUE(p.Quit());
    EXPECT_EQ(TestEnv::LogEvents(), (QStringList{QStringLiteral("Programmstart: /User:Tester"), QStringLiteral("Programmende: ")}));
    EXPECT_FALSE(Setting("LastEnd").isEmpty());
    EXPECT_TRUE(p.Shown().isEmpty()) << p.Shown().toStdString();
    EXPECT_TRUE(QFile::exists(Env().RtmDataDir() + QStringLiteral("/DEDovuz StartLog.TXT")));
}

// The ".DBD" folders below the test's home.
QStringList DatabaseFolders() {
    QStringList out;
    QDirIterator it(TestEnv::Home(), {QStringLiteral("*.DBD")}, QDir::Dirs, QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next();
    // The directory iterator gives no fixed order.
    out.sort();
    return out;
}

// Name and body text of every letter in a copy of a letters database's Daten.sqlite alone.
QStringList LettersInCopyOfDataFile(const QString& dbdFolder) {
    // Only the main file is copied, without its -wal file. A letter that was still waiting in the
    // write-ahead log would be missing from the copy, so finding it here proves that it was moved
    // into the data file.
    QTemporaryDir dir;
    const QString copy = dir.path() + QStringLiteral("/Daten.sqlite");
    // A text instead of an empty list, so that a failed copy can be told from a database without
    // letters.
    if (!QFile::copy(dbdFolder + QStringLiteral("/Daten.sqlite"), copy)) return {QStringLiteral("<no copy>")};
    sqlite3* db = nullptr;
    QStringList out;
    if (sqlite3_open_v2(QFile::encodeName(copy).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT f1, f6 FROM records ORDER BY nr", -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) + QLatin1Char('|') +
                           QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        sqlite3_finalize(s);
    }
    // SQLite can hand out a connection even when opening fails, so it is closed in both cases;
    // closing a null pointer does nothing.
    sqlite3_close(db);
    return out;
}

// The answers are taken in the order of the dialogs: the text names the letter, the 6 is the "Ja"
// to the question about ending.
TEST(ProgramRun, QuitAfterStoringALetterEndsAtOnceWithTheDataInTheDataFiles) {
    // The letter window stores a letter, then "Beenden" and "Ja" in the menu.
    Program p(QStringLiteral("brief"), {}, QStringLiteral("text:Probebrief\n6\n"), false, QString(),
              QStringLiteral("menu:Brief erstellen\ntab:Strip=Text\ntype:tlRTF=Ein Brief an Anna.\nclick:cmdButtons4\nmenu:Beenden\n"));
    ASSERT_TRUE(Started(QString()));
    // A failed action ends the wait as well, so the test does not sit out the minute before it
    // reports the failure.
    ASSERT_TRUE(WaitForProgram([&] { return p.Done().contains(QStringLiteral("menu:Beenden")) || !p.Done().filter(QStringLiteral("failed:")).isEmpty(); }))
        << p.Done().join(QLatin1Char(';')).toStdString();
    ASSERT_EQ(p.Done().last(), QStringLiteral("menu:Beenden")) << p.Done().join(QLatin1Char(';')).toStdString();
    // It ends by itself; a minute is what a user would call a hang (how fast: the benchmark).
    ASSERT_TRUE(p.Process().waitForFinished(60000)) << "the program did not end";
    EXPECT_EQ(p.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.Process().exitCode(), 0);
    // The whole record is compared, so a further dialog, such as an error message, fails the test
    // too.
    EXPECT_EQ(p.Shown(), QStringLiteral("InputBox|Brief speichern|Bitte geben Sie einen Briefnamen an\n"
                                        "MsgBox|Talvenor Velinor|Möchten Sie Talvenor Velinor jetzt beenden?\n"));
    EXPECT_EQ(TestEnv::LogEvents().last(), QStringLiteral("Programmende: "));

    const QStringList folders = DatabaseFolders();
    ASSERT_EQ(folders.size(), 4) << folders.join(QLatin1Char(';')).toStdString();
    for (const QString& folder : folders) {
        // SQLite removes the -wal and -shm files when the last connection closes properly. One
        // left behind points to a database that was still open at the end.
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Daten.sqlite-wal"))) << folder.toStdString();
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Daten.sqlite-shm"))) << folder.toStdString();
    }
    // Without such a folder value(0) is an empty text; the copy then fails and the check of the
    // letter's start reports "<no copy>".
    const QString briefe = folders.filter(QStringLiteral("/Briefe.DBD")).value(0);
    const QStringList letters = LettersInCopyOfDataFile(briefe);
    ASSERT_EQ(letters.size(), 1) << letters.join(QLatin1Char(';')).toStdString();
    EXPECT_TRUE(letters[0].startsWith(QStringLiteral("Probebrief|{\\rtf"))) << letters[0].toStdString();
    EXPECT_TRUE(letters[0].contains(QStringLiteral("Ein Brief an Anna."))) << letters[0].toStdString();
}

// Three runs on the same settings: the first is killed, the second asks and is answered with 7,
// "Nein", the third starts with /Restart.
TEST(ProgramRun, KilledRunAsksTheCrashQuestionAndNoEndsTheProgram) {
    QString stamp;
    {
        Program first(QStringLiteral("a"), {}, QString());
        ASSERT_TRUE(Started(QString()));
        stamp = Setting("LastStart");
        first.Process().kill();  // SIGKILL: no end of any kind
        // The next start must find the first process gone.
        first.Process().waitForFinished(5000);
    }
    ASSERT_FALSE(stamp.isEmpty());
    {
        Program second(QStringLiteral("b"), {}, QStringLiteral("7\n"));
        ASSERT_TRUE(second.Process().waitForFinished(60000)) << "answer Nein ends the program";
        EXPECT_EQ(second.Process().exitCode(), 0);
        // The first entry is from the killed run. The declined one adds only the entry with the
        // old stamp and no start of its own.
        EXPECT_EQ(TestEnv::LogEvents(), (QStringList{QStringLiteral("Programmstart: "),
                                            QStringLiteral("Programmstart: Nach Start am ") + stamp + QStringLiteral(" nicht korrekt beendet")}));
        // The record holds the line break as a backslash and an r, hence the doubled backslash
        // here.
        EXPECT_TRUE(second.Shown().startsWith(QStringLiteral("MsgBox|Talvenor Velinor|Das Programm wurde am ") + stamp +
                                              QStringLiteral(" gestartet, jedoch nicht ordnungsgemäß beendet.\\rSoll das Programm")))
            << second.Shown().toStdString();
        EXPECT_EQ(Setting("LastStart"), stamp) << "a declined start changes no stamp";
    }
    {
        // The declined start left the stamps as they were, so the question would still be due;
        // /Restart is what suppresses it.
        Program restart(QStringLiteral("c"), {QStringLiteral("/Restart")}, QString());
        ASSERT_TRUE(Started(QStringLiteral("/Restart")));
        EXPECT_TRUE(restart.Shown().isEmpty()) << "a restart asks nothing";
        ASSERT_TRUE(restart.Quit());
        EXPECT_EQ(TestEnv::LogEvents().last(), QStringLiteral("Programmende: "));
    }
}

// Child: holds the settings file's lock (another instance stopped in its write) until a line
// comes on its input.
TestEnv::Child haeltEinstellungen("haelt-einstellungen", TestLocks::HaeltSperre);

TEST(ProgramRun, ASettingsFileLockedByAnotherProcessDelaysTheStartOnlyUpToTheLimit) {
    Registry::Reset();
    const QString file = Registry::User().File();
    // The holder needs the folder to create its lock file, before any program run has made it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    QProcess holder;
    holder.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("haelt-einstellungen"), {file + QStringLiteral(".lock")}));
    QByteArray out;
    while (!out.contains("READY\n") && holder.waitForReadyRead(10000)) out += holder.readAllStandardOutput();
    // The program may start only once the lock is held; otherwise it could get through without
    // having to wait and the test would prove nothing.
    ASSERT_TRUE(out.contains("READY\n"));
    {
        // Four answers are ready for message boxes; the check below asks only that the message
        // about the lock is among those shown.
        Program p(QStringLiteral("gesperrt"), {QStringLiteral("/User:Gesperrt")}, QStringLiteral("1\n1\n1\n1\n"));
        ASSERT_TRUE(Started(QStringLiteral("/User:Gesperrt"))) << p.Shown().toStdString();
        // The holder lets go only when told: the start came because the wait gave up.
        EXPECT_TRUE(p.Shown().contains(QStringLiteral("die Einstellungsdatei ist von einem anderen Programm gesperrt"))) << p.Shown().toStdString();
        // The lock is still held here, so the end of the program has to get past it as well.
        EXPECT_TRUE(p.Quit());
    }
    // Any line releases the holder; this comes after the program's block so that the lock covers
    // the whole run.
    holder.write("\n");
    holder.closeWriteChannel();
    EXPECT_TRUE(holder.waitForFinished(10000));
}

TEST(ProgramRun, TwoInstancesHearEachOthersStart) {
    // A bus of this test's own, so that programs of other tests do not talk on it.
    QProcess bus;
    // With --nofork the daemon stays this process's child, so the kill at the end reaches it.
    // --print-address=1 writes the bus address to standard output, where it is read below.
    bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!bus.waitForStarted(5000)) GTEST_SKIP() << "dbus-daemon is not installed";
    ASSERT_TRUE(bus.waitForReadyRead(5000));
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());
    {
        // Both programs live in this block, so they are gone before the bus is ended, even after a
        // failed check.
        Program first(QStringLiteral("first"), {}, QString(), true, address);
        ASSERT_TRUE(Started(QString()));
        ASSERT_TRUE(WaitForProgram([&] { return first.Events().contains(QStringLiteral("1|1|DEDovuz")); })) << "each instance hears its own start";
        // The first instance cleared LastEnd: the second start asks the crash question.
        Program second(QStringLiteral("second"), {}, QStringLiteral("6\n"), true, address);
        // Both instances have an empty command line, so the second start shows as a second equal
        // entry.
        ASSERT_TRUE(Started(QString(), 2));
        EXPECT_TRUE(second.Shown().contains(QStringLiteral("jedoch nicht ordnungsgemäß beendet"))) << second.Shown().toStdString();
        // The first of these events was the instance's own start; the second one comes from the
        // other program.
        EXPECT_TRUE(WaitForProgram([&] { return first.Events().count(QStringLiteral("1|1|DEDovuz")) >= 2; }))
            << first.Events().join(QLatin1Char(';')).toStdString();
        EXPECT_TRUE(WaitForProgram([&] { return second.Events().contains(QStringLiteral("1|1|DEDovuz")); }));
        // The second instance ends first, so that the first is still there to hear it.
        ASSERT_TRUE(second.Quit());
        EXPECT_TRUE(WaitForProgram([&] { return first.Events().contains(QStringLiteral("2|1|DEDovuz")); })) << "the end is heard too";
        ASSERT_TRUE(first.Quit());
    }
    bus.kill();
    bus.waitForFinished(5000);
}

}  // namespace
