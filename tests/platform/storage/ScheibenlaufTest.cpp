// A long run of writes stored in slices: another process reads each slice once it is committed
// and never one under way; a process killed inside a slice loses that slice and keeps every one
// committed before it; another program's save gets in while the run goes on, at its next long gap.
#include "platform/base/WorkGuard.h"
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/Scheibenlauf.h"
#include "platform/storage/SqliteStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/clsCommon.h"
#include "support/FremdesSpeichern.h"
#include "support/TaktProbe.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The database shell's answer to sql on the database's file.
QString Shell(const QString& path, const QString& sql) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {path + QStringLiteral(".DBD/Daten.sqlite"), sql});
    if (!p.waitForFinished(30000)) p.kill();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

long Anzahl(const QString& path) { return Shell(path, QStringLiteral("SELECT count(*) FROM records NOT INDEXED")).toLong(); }

// Adds record "Satz i" in the run's slice.
void Hinzu(const clsTLDBPtr& db, Scheibenlauf& lauf, long i) {
    lauf.Beginnen();
    clsTLRecordPtr r = db->NeuerRecord();
    r->SetFeld(1, QStringLiteral("Satz %1").arg(i));
    r->Speichern();
    lauf.Erledigt();
}

// The child: stores 350 records in slices of 100 and stops inside the fourth slice.
int MittenImSlice(const QStringList& args) {
    clsTLDBPtr db = Common().OpenDatabase(args.value(0));
    if (!db) return 2;
    Scheibenlauf lauf(db, 100, 3600000);
    for (long i = 1; i <= 350; ++i) Hinzu(db, lauf, i);
    std::fputs("MITTEN 350\n", stdout);
    std::fflush(stdout);
    char line[16];
    (void)std::fgets(line, sizeof line, stdin);
    return 0;
}
TestEnv::Child mitten("scheibenlauf-mitten", MittenImSlice);

}  // namespace

TEST(Scheibenlauf, AnotherProcessSeesEachSliceOnceItIsFullAndNeverOneUnderWayOrRolledBack) {
    const QString path = DbTest::MakeKunden(100000);
    clsTLDBPtr db = Common().OpenDatabase(path);
    ASSERT_TRUE(db);
    {
        Scheibenlauf lauf(db, 3, 3600000);
        for (long i = 1; i <= 2; ++i) Hinzu(db, lauf, i);
        EXPECT_EQ(Anzahl(path), 0);
        Hinzu(db, lauf, 3);
        EXPECT_EQ(Anzahl(path), 3);
        EXPECT_FALSE(lauf.Offen());
        Hinzu(db, lauf, 4);
        EXPECT_EQ(Anzahl(path), 3);
        lauf.Verwerfen();
        EXPECT_EQ(lauf.Gespeichert(), 3);
        Hinzu(db, lauf, 5);
    }
    // The slice left open when the run ends is committed.
    EXPECT_EQ(Shell(path, QStringLiteral("SELECT group_concat(f1, ',') FROM records")), QStringLiteral("Satz 1,Satz 2,Satz 3,Satz 5"));
    {
        // A slice that has lasted its time is committed with its next record.
        Scheibenlauf lauf(db, 500, 0);
        Hinzu(db, lauf, 6);
        EXPECT_EQ(Anzahl(path), 5);
        EXPECT_EQ(lauf.Gespeichert(), 1);
    }
}

TEST(Scheibenlauf, AProcessKilledInsideASliceLosesThatSliceAndKeepsEveryOneCommittedBefore) {
    const QString path = DbTest::MakeKunden(100000);
    QProcess child;
    child.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("scheibenlauf-mitten"), {path}));
    ASSERT_TRUE(DbTest::WaitForLine(child, QStringLiteral("MITTEN"), nullptr, 60000));
    const long vorher = Anzahl(path);
    child.kill();  // SIGKILL inside the slice under way
    child.waitForFinished(10000);
    const long nachher = Anzahl(path);
    EXPECT_GT(vorher, 0);
    EXPECT_LT(vorher, 350);
    EXPECT_EQ(nachher, vorher);
    {
        clsTLDBPtr db = Common().OpenDatabase(path);
        ASSERT_TRUE(db);
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(SqliteStorage::Handle(db->Storage()), "PRAGMA integrity_check", -1, &s, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok");
        sqlite3_finalize(s);
    }
    // The records kept are the first ones, whole.
    EXPECT_EQ(Shell(path, QStringLiteral("SELECT count(*) FROM records WHERE f1 = 'Satz ' || nr")).toLong(), nachher);
}

TEST(Scheibenlauf, AnotherProgramsSaveGetsInWhileTheRunGoesOn) {
    const QString path = DbTest::MakeKunden(2000000);
    clsTLDBPtr db = Common().OpenDatabase(path);
    ASSERT_TRUE(db);
    Scheibenlauf lauf(db);
    long i = 0;
    // The run is under way before the other program begins, and goes on until its save has
    // returned (or until a run far longer than a busy time-out of the other program).
    while (i < 2000) Hinzu(db, lauf, ++i);
    FremdesSpeichern fremd(path, QStringLiteral("Fremder Satz"));
    constexpr long kGrenze = 1000000;
    bool gespeichert = false;
    while (!(gespeichert = fremd.Gespeichert(0)) && fremd.Meldung().isEmpty() && i < kGrenze) Hinzu(db, lauf, ++i);
    lauf.Speichern();
    EXPECT_TRUE(gespeichert) << fremd.Meldung().toStdString() << " after " << i << " records";
    EXPECT_LT(i, kGrenze);
    EXPECT_EQ(Shell(path, QStringLiteral("SELECT count(*) FROM records WHERE f1 = 'Fremder Satz'")), QStringLiteral("1"));
}

TEST(Scheibenlauf, AnotherProgramsSaveGetsInAtTheRunsNextLongGapEachTime) {
    // The run's slices last a second each and leave a gap of a few milliseconds behind them; a
    // save of another program that waits for the write lock gets in at the first such gap, not
    // by chance after many. Three saves one after the other, each within a few seconds of the
    // run (its process started included).
    const QString path = DbTest::MakeKunden(2000000);
    clsTLDBPtr db = Common().OpenDatabase(path);
    ASSERT_TRUE(db);
    Scheibenlauf lauf(db);
    long i = 0;
    while (i < 2000) Hinzu(db, lauf, ++i);
    constexpr qint64 kGrenzeMs = 4000;
    for (int runde = 1; runde <= 3; ++runde) {
        const QString name = QStringLiteral("Fremder Satz %1").arg(runde);
        FremdesSpeichern fremd(path, name);
        QElapsedTimer seit;
        seit.start();
        bool gespeichert = false;
        while (!(gespeichert = fremd.Gespeichert(0)) && fremd.Meldung().isEmpty() && seit.elapsed() < kGrenzeMs)
            Hinzu(db, lauf, ++i);
        EXPECT_TRUE(gespeichert) << "save " << runde << ": " << fremd.Meldung().toStdString() << " after " << seit.elapsed()
                                 << " ms of the run";
        EXPECT_EQ(Shell(path, QStringLiteral("SELECT count(*) FROM records WHERE f1 = '%1'").arg(name)),
                  QStringLiteral("1"));
    }
    lauf.Speichern();
}

TEST(Scheibenlauf, SeveralProgramsSavingAtOnceAllGetInWithinTheirBusyTimeOut) {
    // Two and then three other programs wait for the write lock at the same time; each gets in
    // within its busy time-out (it shows no waiting notice), while the run goes on.
    const QString path = DbTest::MakeKunden(2000000);
    clsTLDBPtr db = Common().OpenDatabase(path);
    ASSERT_TRUE(db);
    Scheibenlauf lauf(db);
    long i = 0;
    while (i < 2000) Hinzu(db, lauf, ++i);
    for (const int anzahl : {2, 3}) {
        std::vector<std::unique_ptr<FremdesSpeichern>> fremde;
        for (int k = 1; k <= anzahl; ++k)
            fremde.push_back(std::make_unique<FremdesSpeichern>(path, QStringLiteral("Fremd %1 von %2").arg(k).arg(anzahl)));
        std::vector<int> fertig(fremde.size(), 0);  // 0 waiting, 1 saved, 2 refused
        QElapsedTimer seit;
        seit.start();
        auto offen = [&] { return std::count(fertig.begin(), fertig.end(), 0) > 0; };
        while (offen() && seit.elapsed() < 20000) {
            Hinzu(db, lauf, ++i);
            for (std::size_t k = 0; k < fremde.size(); ++k)
                if (fertig[k] == 0) {
                    if (fremde[k]->Gespeichert(0)) fertig[k] = 1;
                    else if (!fremde[k]->Meldung().isEmpty()) fertig[k] = 2;
                }
        }
        for (std::size_t k = 0; k < fremde.size(); ++k)
            EXPECT_EQ(fertig[k], 1) << anzahl << " programs, program " << k + 1 << ": " << fremde[k]->Meldung().toStdString()
                                    << " after " << seit.elapsed() << " ms";
    }
    lauf.Speichern();
    EXPECT_EQ(Shell(path, QStringLiteral("SELECT count(*) FROM records WHERE f1 LIKE 'Fremd %'")), QStringLiteral("5"));
}

namespace {

// Makes each commit of db's connection cost proMikro microseconds for each record written since
// the last one (a file with several indexes writes index pages in proportion); while the cost is
// paid, imCommit is set. The hook runs where SQLite commits, on whatever thread that is.
class CommitKosten {
public:
    CommitKosten(const clsTLDBPtr& db, int proMikro) : m_h(SqliteStorage::Handle(db->Storage())), m_proMikro(proMikro) {
        m_bisher = sqlite3_total_changes(m_h);
        sqlite3_commit_hook(m_h, &CommitKosten::Hook, this);
    }
    ~CommitKosten() { sqlite3_commit_hook(m_h, nullptr, nullptr); }
    CommitKosten(const CommitKosten&) = delete;
    CommitKosten& operator=(const CommitKosten&) = delete;
    std::atomic<bool> imCommit{false};
    std::atomic<int> commits{0};

private:
    static int Hook(void* p) {
        auto* k = static_cast<CommitKosten*>(p);
        k->imCommit = true;
        const int jetzt = sqlite3_total_changes(k->m_h);
        QThread::usleep(static_cast<unsigned long>(k->m_proMikro * (jetzt - k->m_bisher)));
        k->m_bisher = jetzt;
        ++k->commits;
        k->imCommit = false;
        return 0;
    }
    sqlite3* m_h;
    int m_proMikro;
    int m_bisher = 0;
};

}  // namespace

// A slice's commit on the run's thread, the window's, of about 60 ms and of about 500 ms (a
// commit hook that waits 6 or 50 µs for each record written, as a file with several indexes
// costs): the window is never deaf over 0.2 s, and the run stores every record.
TEST(Scheibenlauf, ASlicesCommitKeepsTheWindowAliveHoweverLongItTakes) {
    const QString path = DbTest::MakeKunden(100000);
    clsTLDBPtr db = Common().OpenDatabase(path);
    ASSERT_TRUE(db);
    constexpr long kSaetze = 20000;
    long gespeichert = 0;
    for (const int proMikro : {6, 50}) {
        SCOPED_TRACE(proMikro);
        CommitKosten kosten(db, proMikro);
        const TaktProbe::Messung m = TaktProbe::Messen([&] {
            WorkGuard::Scope scope;
            RunPulse puls(scope);
            Scheibenlauf lauf(db);
            lauf.SetLuecke([&puls](int ms) { puls.Warten(ms); });
            for (long i = 1; i <= kSaetze; ++i) {
                ASSERT_TRUE(puls.Weiter());
                Hinzu(db, lauf, i);
            }
            lauf.Speichern();
        });
        gespeichert += kSaetze;
        EXPECT_LE(m.luecke, 200) << "the run, of " << m.dauer << " ms";
        EXPECT_GE(kosten.commits.load(), 2);
        EXPECT_EQ(Anzahl(path), gespeichert);
    }
}

// While a slice's commit of about 300 ms is under way, a timer of the window reads records of
// the same database, as a list showing the run's changes does: each read waits for the commit's
// end (it never uses the connection while the commit does) and answers the record as the run
// stored it.
TEST(Scheibenlauf, AWindowReadingTheDatabaseDuringACommitWaitsForItAndReadsWhatWasStored) {
    const QString path = DbTest::MakeKunden(100000);
    clsTLDBPtr db = Common().OpenDatabase(path);
    ASSERT_TRUE(db);
    CommitKosten kosten(db, 100);
    long geschrieben = 0;
    int gelesen = 0, waehrend = 0, falsch = 0;
    QTimer leser;
    leser.setInterval(5);
    QObject::connect(&leser, &QTimer::timeout, [&] {
        if (geschrieben == 0) return;
        const bool imCommit = kosten.imCommit;
        DbRow row;
        if (!db->Storage().Laden(geschrieben, row) || row.Feld(1) != QStringLiteral("Satz %1").arg(geschrieben)) ++falsch;
        ++gelesen;
        if (imCommit) {
            ++waehrend;
            EXPECT_FALSE(kosten.imCommit) << "a read used the connection while the commit did";
        }
    });
    leser.start();
    {
        WorkGuard::Scope scope;
        RunPulse puls(scope);
        Scheibenlauf lauf(db, 3000, 3600000);
        lauf.SetLuecke([&puls](int ms) { puls.Warten(ms); });
        for (long i = 1; i <= 9000; ++i) {
            ASSERT_TRUE(puls.Weiter());
            Hinzu(db, lauf, i);
            geschrieben = i;
        }
        lauf.Speichern();
    }
    leser.stop();
    EXPECT_EQ(falsch, 0) << "of " << gelesen << " reads";
    EXPECT_GE(waehrend, 1) << "no read came while a commit was under way, of " << gelesen;
    EXPECT_EQ(Anzahl(path), 9000);
}

// A window's event during a commit's wait saves another record with a wait of its own: the two
// commits never run at once on the connection, the first one's wait goes on after the second
// has ended, and both records are stored.
TEST(Scheibenlauf, ACommitAskedForDuringAnotherCommitsWaitStoresBoth) {
    const QString path = DbTest::MakeKunden(1000);
    clsTLDBPtr db = Common().OpenDatabase(path);
    ASSERT_TRUE(db);
    CommitKosten kosten(db, 20000);
    const auto neu = [&](const QString& name) {
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, name);
        r->Speichern();
    };
    int innen = 0;
    db->Storage().Beginnen();
    neu(QStringLiteral("Außen"));
    db->Storage().FestschreibenWaehrend([&] {
        if (innen++ > 0) return;
        db->Storage().Beginnen();
        neu(QStringLiteral("Innen"));
        db->Storage().FestschreibenWaehrend([] {});
    });
    EXPECT_GE(innen, 1) << "the first commit did not wait";
    EXPECT_EQ(Shell(path, QStringLiteral("SELECT count(*) FROM records NOT INDEXED")), QStringLiteral("2"));
}
