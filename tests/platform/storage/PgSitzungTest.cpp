// A workstation that sits idle while its session on the server is lost (the server restarted,
// the administrator ended the session) takes it back by itself: the "in use" lock, its edit locks
// and the notifications, and its windows hear what was saved meanwhile, without any input. While
// the session is lost the program says it is offline and refuses an edit at once with the plain
// message. A session left idle inside its transaction is ended by the server, so that its write
// lock is never held for long. The server is the test's own, as in PgVerbindungTest.
#include "platform/base/TLError.h"
#include "platform/storage/DbServer.h"
#include "platform/storage/DbServerZustand.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/PgStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"
#include "support/EigenerPgServer.h"
#include "support/PgServer.h"
#include "support/TestStorage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <memory>

namespace {

using DbTest::Say;

// The other workstation: stores text in field 2 of record nr and prints DONE, or REFUSED <number>.
//   <db> <nr> <text>
int Schreiber(const QStringList& args) {
    clsTLDBPtr db = Common().OpenDatabase(args.value(0));
    if (!db) return 2;
    try {
        clsTLRecordPtr r = db->Record(args.value(1).toLong());
        if (!r) return 4;
        r->SetFeld(2, args.value(2));
        r->Speichern();
        Say(QStringLiteral("DONE"));
    } catch (const TLError& e) {
        Say(QStringLiteral("REFUSED %1").arg(e.Number));
    }
    return 0;
}
TestEnv::Child schreiber("pg-sitzung-schreiber", Schreiber);

QString Schreiben(const QString& pfad, long nr, const QString& text) {
    QProcess p;
    p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("pg-sitzung-schreiber"), {pfad, QString::number(nr), text}));
    if (!p.waitForFinished(60000)) {
        p.kill();
        return QStringLiteral("(hängt)");
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The program idles: its event loop runs (timers, sockets) until done() holds or ms pass.
bool Leerlauf(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

struct Zuhoerer : IRecordChangeListener {
    int alle = 0;
    std::vector<long> saetze;  // the records named one by one
    void OnRecordChange(long satzNr) override {
        if (satzNr == AlleSaetze) ++alle;
        else saetze.push_back(satzNr);
    }
};

class PgSitzung : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(server.Admin().isEmpty());
        datenbank = std::make_unique<PgServer>(server.Admin());
        ASSERT_TRUE(datenbank->Ready());
        pfad = DbTest::MakeKunden();
        db = OpenTestStorage(Engine::Pg, pfad, datenbank.get());
        ASSERT_TRUE(db);
        DbTest::Add(db, {QStringLiteral("Berg"), QStringLiteral("Alt")});
        DbTest::Add(db, {QStringLiteral("Adler"), QStringLiteral("Alt")});
        db->Storage().HoererAnmelden(&zuhoerer);
    }
    void TearDown() override {
        if (db) db->Storage().HoererAbmelden(&zuhoerer);
        db.reset();
        DbStorage::AlleSchliessen();
        datenbank.reset();
    }

    // The session holding the database "in use" (its process id), and the one holding record nr's
    // edit lock; empty when none does. Read with psql.
    QString Halter(long objekt) const {
        return datenbank->Psql(QStringLiteral("SELECT string_agg(pid::text, ',') FROM pg_locks WHERE locktype = 'advisory' AND "
                                              "objsubid = 2 AND objid = %1 AND granted")
                                   .arg(objekt));
    }
    QString ImGebrauch() const { return Halter(0); }

    EigenerPgServer server;
    std::unique_ptr<PgServer> datenbank;
    QString pfad;
    clsTLDBPtr db;
    Zuhoerer zuhoerer;
};

}  // namespace

TEST_F(PgSitzung, AnIdleWorkstationIsBackWithinSecondsOfARestartAndShowsWhatWasSavedMeanwhile) {
    clsTLRecordPtr r = db->Record(1);
    ASSERT_TRUE(r);
    ASSERT_FALSE(ImGebrauch().isEmpty());

    server.Stopp();
    // No statement is sent: the program finds the loss by itself and says it is offline.
    ASSERT_TRUE(Leerlauf([] { return DbServerZustand::Instanz().Offline(); }, 10000));

    // An edit meanwhile is refused at once with the plain message, and nothing waits for the server.
    QElapsedTimer dauer;
    dauer.start();
    r->SetFeld(2, QStringLiteral("Hier"));
    long nummer = 0;
    QString meldung;
    try {
        r->Speichern();
    } catch (const TLError& e) {
        nummer = e.Number;
        meldung = e.Description;
    }
    EXPECT_LT(dauer.elapsed(), 1000);
    EXPECT_EQ(nummer, DbServer::VerbindungUnterbrochen) << meldung.toStdString();
    EXPECT_EQ(meldung, PgStorage::VerbindungUnterbrochen());
    r->Zuruecksetzen();
    EXPECT_TRUE(DbServerZustand::Instanz().Offline());

    // The server comes back, and another workstation saves a record before this one is back.
    QElapsedTimer seitStart;
    ASSERT_TRUE(server.Start());
    seitStart.start();
    const int vorher = zuhoerer.alle;
    ASSERT_EQ(Schreiben(pfad, 1, QStringLiteral("Fremd")), QStringLiteral("DONE"));

    // Within 15 s of the server's start, without any call of this program: its session holds the
    // database in use again, it is no longer offline, and its windows were told to read anew.
    ASSERT_TRUE(Leerlauf([&] { return zuhoerer.alle > vorher && !ImGebrauch().isEmpty() && !DbServerZustand::Instanz().Offline(); },
                         15000 - static_cast<int>(seitStart.elapsed())))
        << "in use: " << ImGebrauch().toStdString() << ", told: " << zuhoerer.alle - vorher;
    EXPECT_EQ(db->Record(1)->Feld(2), QStringLiteral("Fremd"));

    // Its session hears the other workstations' commits again, naming the record.
    ASSERT_EQ(Schreiben(pfad, 2, QStringLiteral("Noch einer")), QStringLiteral("DONE"));
    EXPECT_TRUE(Leerlauf([&] { return std::count(zuhoerer.saetze.begin(), zuhoerer.saetze.end(), 2L) > 0; }, 10000));
}

TEST_F(PgSitzung, AnIdleWorkstationWhoseSessionWasEndedTakesItBackWithItsEditLock) {
    clsTLRecordPtr r = db->Record(2);
    ASSERT_TRUE(r->Sperren(1));
    const QString alt = ImGebrauch();
    ASSERT_FALSE(alt.isEmpty());
    ASSERT_EQ(Halter(2), alt);
    const int vorher = zuhoerer.alle;

    // The administrator ends the workstation's session.
    ASSERT_EQ(datenbank->Psql(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(alt)), QStringLiteral("t"));

    // A new session of the program holds the database in use and record 2 for editing again.
    ASSERT_TRUE(Leerlauf(
        [&] {
            const QString neu = ImGebrauch();
            return !neu.isEmpty() && neu != alt && Halter(2) == neu && zuhoerer.alle > vorher;
        },
        15000))
        << "in use: " << ImGebrauch().toStdString() << ", record 2: " << Halter(2).toStdString();
    EXPECT_FALSE(DbServerZustand::Instanz().Offline());
    // Another workstation's save of the held record is refused; this one's goes through.
    EXPECT_TRUE(Schreiben(pfad, 2, QStringLiteral("Fremd")).startsWith(QStringLiteral("REFUSED")));
    r->SetFeld(2, QStringLiteral("Eigen"));
    EXPECT_EQ(DbTest::Fehler([&] { r->Speichern(); }), 0);
    EXPECT_EQ(datenbank->Psql(QStringLiteral("SELECT f2 FROM %1.records WHERE nr = 2")
                                  .arg(datenbank->Psql(QStringLiteral("SELECT 'db' || id FROM velinor_katalog.velinor_datenbanken")))),
              QStringLiteral("Eigen"));
}

TEST_F(PgSitzung, ASessionIdleInsideItsTransactionIsEndedByTheServerAndTheWriteLockIsFree) {
    db->BeginTrans();
    DbTest::Add(db, {QStringLiteral("Cramer"), QStringLiteral("Halb")});
    const QString sitzung = ImGebrauch();
    ASSERT_FALSE(sitzung.isEmpty());
    EXPECT_EQ(datenbank->Psql(QStringLiteral("SELECT state FROM pg_stat_activity WHERE pid = %1").arg(sitzung)),
              QStringLiteral("idle in transaction"));

    // The workstation says nothing more (cut off, hung): the server ends its session by itself.
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(Leerlauf([&] { return datenbank->Psql(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(sitzung)) ==
                                      QLatin1String("0"); },
                         30000));
    EXPECT_LT(t.elapsed(), 20000);
    // The write lock went with it: another workstation writes at once.
    EXPECT_EQ(Schreiben(pfad, 1, QStringLiteral("Fremd")), QStringLiteral("DONE"));
    // The transaction is told lost, never as saved, and nothing of it stays.
    EXPECT_NE(DbTest::Fehler([&] { db->CommitTrans(); }), 0);
    const QString schema = datenbank->Psql(QStringLiteral("SELECT 'db' || id FROM velinor_katalog.velinor_datenbanken"));
    EXPECT_EQ(datenbank->Psql(QStringLiteral("SELECT nr, f1, f2 FROM %1.records ORDER BY nr").arg(schema)),
              QStringLiteral("1|Berg|Fremd\n2|Adler|Alt"));
    // The idle program is back afterwards.
    EXPECT_TRUE(Leerlauf([&] { return !ImGebrauch().isEmpty(); }, 15000));
}
