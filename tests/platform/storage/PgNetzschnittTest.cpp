// A workstation whose network is cut (a port between it and the server stops carrying anything
// and closes nothing, as a cable pulled or a router gone) while it imports and while a mask of it
// holds a record for editing: it is told within 30 s in plain words, the other workstations'
// writes go on, and the server ends the cut session so that its locks are free.
#include "platform/base/Registry.h"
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
#include "support/Durchleitung.h"
#include "support/PgServer.h"
#include "support/TestStorage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <functional>
#include <memory>

namespace {

using DbTest::Say;

// The server's limits the program sets for each session, and the workstation's lock time-out.
constexpr qint64 kLeerlaufInTransaktionMs = 10000;
constexpr qint64 kLeerlaufMs = 20000;
// The longest a cut workstation may go without telling its user.
constexpr qint64 kGesagtMs = 30000;

// The other workstation, on the server directly: waits for the file that marks the cut, then
// stores text in field 2 of record nr until it is stored, one line per attempt:
// "DONE <ms since the cut> <ms of the attempt>" or "REFUSED <number> <ms since the cut> <ms of the attempt>".
//   <db> <nr> <text> <file>
int Nachschreiber(const QStringList& args) {
    QElapsedTimer warten;
    warten.start();
    while (!QFile::exists(args.value(3))) {
        if (warten.elapsed() > 120000) return 3;
        QThread::msleep(20);
    }
    QElapsedTimer seitSchnitt;
    seitSchnitt.start();
    clsTLDBPtr db = Common().OpenDatabase(args.value(0));
    if (!db) return 2;
    while (seitSchnitt.elapsed() < 60000) {
        QElapsedTimer versuch;
        versuch.start();
        try {
            clsTLRecordPtr r = db->Record(args.value(1).toLong());
            if (!r) return 4;
            r->SetFeld(2, args.value(2));
            r->Speichern();
            Say(QStringLiteral("DONE %1 %2").arg(seitSchnitt.elapsed()).arg(versuch.elapsed()));
            return 0;
        } catch (const TLError& e) {
            Say(QStringLiteral("REFUSED %1 %2 %3").arg(e.Number).arg(seitSchnitt.elapsed()).arg(versuch.elapsed()));
        }
        QThread::msleep(200);
    }
    return 5;
}
TestEnv::Child nachschreiber("pg-netzschnitt-nachschreiber", Nachschreiber);

// The program idles: its event loop runs (timers, sockets) until done() holds or ms pass.
bool Leerlauf(const std::function<bool()>& done, qint64 ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

class PgNetzschnitt : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(datenbank.Ready());
        ASSERT_TRUE(weg.Bereit());
        pfad = DbTest::MakeKunden(100000);
        schnitt = TestEnv::Folder(QStringLiteral("netzschnitt")) + QStringLiteral("/geschnitten");
        QFile::remove(schnitt);
        weg.MeldenIn(schnitt);
        // This workstation reaches the server through the port that will be cut ...
        ASSERT_TRUE(Registry::User().Write(QStringLiteral("Velinor\\Datenbank"), QStringLiteral("Server"), weg.Ueber(datenbank.Connection())));
        db = Common().OpenDatabase(pfad);
        ASSERT_TRUE(db);
        DbTest::Add(db, {QStringLiteral("Berg"), QStringLiteral("Alt")});
        sitzung = datenbank.Psql(QStringLiteral("SELECT string_agg(pid::text, ',') ") + PgServer::OtherSessions());
        ASSERT_FALSE(sitzung.isEmpty());
        // ... the others reach it directly.
        SetTestEngine(Engine::Pg, &datenbank);
        anderer.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("pg-netzschnitt-nachschreiber"),
                                                                   {pfad, QStringLiteral("1"), QStringLiteral("Fremd"), schnitt}));
        ASSERT_TRUE(anderer.waitForStarted());
    }
    void TearDown() override {
        if (anderer.state() != QProcess::NotRunning) {
            anderer.kill();
            anderer.waitForFinished();
        }
        db.reset();
        DbStorage::AlleSchliessen();
    }

    // The other workstation's attempts, once it has stored its text or given up.
    QStringList Versuche() {
        if (!anderer.waitForFinished(90000)) anderer.kill();
        return QString::fromUtf8(anderer.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    }
    // The other workstation stored its text within ms of the cut.
    void AndererSchreibtBinnen(qint64 ms) {
        const QStringList versuche = Versuche();
        ASSERT_FALSE(versuche.isEmpty());
        const std::string kurz = (versuche.mid(0, 3) + QStringList{QStringLiteral("…")} + versuche.mid(versuche.size() - 3))
                                     .join(QStringLiteral("; "))
                                     .toStdString();
        // An attempt is refused once the lock time-out has passed (a save waits for locks twice
        // at most), never held up by the cut workstation.
        for (const QString& v : versuche)
            EXPECT_LE(v.section(QLatin1Char(' '), -1).toLongLong(), 2 * DbStorage::Wartedauer() + 1000) << v.toStdString();
        ASSERT_TRUE(versuche.last().startsWith(QLatin1String("DONE"))) << kurz;
        EXPECT_LE(versuche.last().section(QLatin1Char(' '), 1, 1).toLongLong(), ms) << kurz;
    }
    // Whether the server still has the cut workstation's session.
    QString Uebrig() const {
        return datenbank.Psql(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid IN (%1)").arg(sitzung));
    }
    QString Lesen(const QString& sql) const { return ReadBackStorage(Engine::Pg, pfad, sql, &datenbank); }

    PgServer datenbank;
    Durchleitung weg{PgServer::AdminConnection()};
    QString pfad;
    QString schnitt;
    QString sitzung;
    clsTLDBPtr db;
    QProcess anderer;
};

// A message for the user: plain words, no statement and no part of the setting.
void Schlicht(const QString& meldung, const QString& verbindung) {
    for (const char* teil : {"INSERT", "SELECT", "UPDATE", "COMMIT", "127.0.0.1", "host=", "dbname"})
        EXPECT_FALSE(meldung.contains(QLatin1String(teil), Qt::CaseInsensitive)) << teil << ": " << meldung.toStdString();
    for (const QString& wort : verbindung.split(QLatin1Char(' '))) {
        if (wort.startsWith(QLatin1String("port="))) {
            EXPECT_FALSE(meldung.contains(wort.mid(5))) << meldung.toStdString();
        }
    }
}

}  // namespace

TEST_F(PgNetzschnitt, AnImportWhoseNetworkIsCutIsToldWithinHalfAMinuteAndTheOthersWriteOn) {
    // An import's slices: 100 records to a statement, 1,000 to a commit; the network is cut
    // inside the third slice.
    std::vector<QStringList> zeilen;
    for (int i = 0; i < 100; ++i) zeilen.push_back({QStringLiteral("Import %1").arg(i), QStringLiteral("Köln")});
    weg.SchneidenNach(250000);
    long festgeschrieben = 0;
    long nummer = 0;
    QString meldung;
    QElapsedTimer dauer;
    dauer.start();
    try {
        for (int scheibe = 0; scheibe < 100; ++scheibe) {
            db->BeginTrans();
            for (int i = 0; i < 10; ++i) {
                std::size_t angehaengt = 0;
                db->Storage().ReiheEinfuegen(zeilen, angehaengt);
            }
            db->CommitTrans();
            festgeschrieben += 1000;
        }
    } catch (const TLError& e) {
        nummer = e.Number;
        meldung = e.Description;
    }
    ASSERT_TRUE(weg.Geschnitten()) << "the import ended before the cut after " << festgeschrieben << " records";
    const qint64 gesagt = dauer.elapsed();
    EXPECT_EQ(nummer, DbServer::VerbindungUnterbrochen) << meldung.toStdString();
    EXPECT_EQ(meldung, PgStorage::VerbindungUnterbrochen());
    Schlicht(meldung, weg.Ueber(datenbank.Connection()));
    // Told within half a minute of the cut (measured from the import's start, which is earlier).
    EXPECT_LE(gesagt, kGesagtMs);
    // The import ends its lost slice.
    DbTest::Fehler([&] { db->Rollback(); });

    // The other workstation waited for the cut session's write lock no longer than a session may
    // idle inside its transaction (cut in the middle of a statement, it is ended as an idle one
    // is), each attempt no longer than the lock time-out; the cut session is gone.
    AndererSchreibtBinnen(kLeerlaufInTransaktionMs + DbStorage::Wartedauer() + 3000);
    EXPECT_EQ(Uebrig(), QStringLiteral("0"));
    // The cut slice left nothing; what was committed before it stays.
    EXPECT_EQ(Lesen(QStringLiteral("SELECT count(*) FROM records")), QString::number(festgeschrieben + 1));
    EXPECT_EQ(Lesen(QStringLiteral("SELECT f2 FROM records WHERE nr = 1")), QStringLiteral("Fremd"));
}

TEST_F(PgNetzschnitt, AMaskHoldingARecordWhoseNetworkIsCutIsToldTheServerFreesTheRecordAndItsSaveIsRefused) {
    clsTLRecordPtr r = db->Record(1);
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->Sperren(1));
    // The mask stays open, its program idle.
    ASSERT_FALSE(Leerlauf([] { return false; }, 500));
    QElapsedTimer seitSchnitt;
    weg.Schneiden();
    seitSchnitt.start();

    // The cut workstation says it is offline within half a minute, without any input.
    EXPECT_TRUE(Leerlauf([] { return DbServerZustand::Instanz().Offline(); }, kGesagtMs - seitSchnitt.elapsed()));
    // The server ended the cut session, and the other workstation took the record.
    EXPECT_TRUE(Leerlauf([&] { return Uebrig() == QLatin1String("0"); }, kLeerlaufMs + 3000 - seitSchnitt.elapsed()))
        << Uebrig().toStdString();
    AndererSchreibtBinnen(kLeerlaufMs + DbStorage::Wartedauer() + 3000);

    // The mask's save is refused with the plain message at once, never taken.
    QElapsedTimer speichern;
    speichern.start();
    r->SetFeld(2, QStringLiteral("Eigen"));
    long nummer = 0;
    QString meldung;
    try {
        r->Speichern();
    } catch (const TLError& e) {
        nummer = e.Number;
        meldung = e.Description;
    }
    EXPECT_EQ(nummer, DbServer::VerbindungUnterbrochen) << meldung.toStdString();
    EXPECT_EQ(meldung, PgStorage::VerbindungUnterbrochen());
    // At most the program's own short attempt to connect again.
    EXPECT_LT(speichern.elapsed(), 3500);
    EXPECT_EQ(Lesen(QStringLiteral("SELECT f2 FROM records WHERE nr = 1")), QStringLiteral("Fremd"));
}
