// A large load on the database server, in one transaction or in slices, is followed by the
// table's upkeep, which this workstation asks the server for: the server then has vacuumed the
// table (so that counting along an index can read the index alone) and holds its statistics.
// Read back with psql; the server's own schedule (autovacuum) is told apart by its own columns.
#include "platform/base/Registry.h"
#include "platform/base/TLError.h"
#include "platform/storage/ControlTld.h"
#include "platform/storage/DbLog.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/PgPflege.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/rtf/RtfWriter.h"
#include "support/EigenerPgServer.h"
#include "support/PgServer.h"
#include "support/TestStorage.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <libpq-fe.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The test program's open files, sockets included.
int OffeneDateien() {
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

// Lets the events through for ms milliseconds.
void EreignisseFuer(int ms) {
    TestWait::EreignisseBis([] { return false; }, ms);
}

// The value of keyword in the libpq connection string verbindung.
QString Teil(const QString& verbindung, const char* keyword) {
    QString wert;
    if (PQconninfoOption* opts = PQconninfoParse(verbindung.toUtf8().constData(), nullptr)) {
        for (PQconninfoOption* o = opts; o->keyword; ++o)
            if (qstrcmp(o->keyword, keyword) == 0 && o->val) wert = QString::fromUtf8(o->val);
        PQconninfoFree(opts);
    }
    return wert;
}

// A loopback server that takes each connection and drops it at once, as a server that goes
// away in the middle of the log-in does.
struct Abweiser {
    QTcpServer server;
    Abweiser() {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                s->abort();
                s->deleteLater();
            }
        });
    }
};

}  // namespace

TEST(PgPflege, ALargeLoadLeavesTheTableVacuumedAndAnalysed) {
    struct Fall {
        const char* name;
        int transaktionen;
        int je;
    };
    for (const Fall& fall : {Fall{"one transaction", 1, 6000}, Fall{"slices", 5, 1200}}) {
        SCOPED_TRACE(fall.name);
        PgServer server;
        ASSERT_TRUE(server.Ready());
        const QString pfad = DbTest::MakeKunden(100000);
        clsTLDBPtr db = OpenTestStorage(Engine::Pg, pfad, &server);
        ASSERT_TRUE(db);
        for (int t = 0; t < fall.transaktionen; ++t) {
            db->Storage().Beginnen();
            for (int i = 0; i < fall.je; ++i)
                db->Storage().Einfuegen({QStringLiteral("Kunde %1").arg((i * 7919 + t) % 100000), QStringLiteral("Ort %1").arg(i % 7)});
            db->Storage().Festschreiben();
        }
        const QString tabelle = QStringLiteral("db") +
                                server.Psql(QStringLiteral("SELECT id FROM velinor_katalog.velinor_datenbanken WHERE name = 'Kunden'")) +
                                QStringLiteral(".records");
        QString stand;
        // last_vacuum and last_analyze are set by a command only, never by the server's schedule.
        // The program starts the upkeep from its event loop.
        TestWait::EreignisseBis(
            [&] {
                return (stand = server.Psql(QStringLiteral("SELECT last_vacuum IS NOT NULL AND last_analyze IS NOT NULL FROM "
                                                           "pg_stat_user_tables WHERE relid = '%1'::regclass")
                                                .arg(tabelle))) == QLatin1String("t");
            },
            60000);
        EXPECT_EQ(stand, QStringLiteral("t"));
        // The server knows the table's size. (How many pages it could mark as visible to all
        // depends on the snapshots other sessions hold meanwhile, so that is not asked here.)
        EXPECT_EQ(server.Psql(QStringLiteral("SELECT relpages > 0, reltuples FROM pg_class WHERE oid = '%1'::regclass").arg(tabelle)),
                  QStringLiteral("t|6000"));
        db.reset();
        DbStorage::AlleSchliessen();
    }
}

// The upkeep's own connection lasts no longer than its work: once the server has done the
// upkeep it is given up while the database stays open, and closing the database (as the program
// does at its end) while the upkeep still waits for another session's lock on the table leaves
// no session of it on the server. Read back from the server's list of sessions with psql.
TEST(PgPflege, TheUpkeepLeavesNoSessionBehind) {
    struct Fall {
        const char* name;
        bool sperreHalten;  // another session holds a lock the upkeep has to wait for
        bool schliessen;    // the database is closed while the upkeep waits
    };
    for (const Fall& fall : {Fall{"upkeep done, database open", false, false}, Fall{"closed while it waits", true, true}}) {
        SCOPED_TRACE(fall.name);
        PgServer server;
        ASSERT_TRUE(server.Ready());
        const QString pfad = DbTest::MakeKunden(100000);
        clsTLDBPtr db = OpenTestStorage(Engine::Pg, pfad, &server);
        ASSERT_TRUE(db);
        const QString tabelle = QStringLiteral("db") +
                                server.Psql(QStringLiteral("SELECT id FROM velinor_katalog.velinor_datenbanken WHERE name = 'Kunden'")) +
                                QStringLiteral(".records");
        auto warten = [&](const QString& sql, const QString& soll) {
            QString ist;
            TestWait::EreignisseBis([&] { return (ist = server.Psql(sql)) == soll; }, 20000);
            return ist;
        };
        const QString upkeep = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                                              "query LIKE 'VACUUM%'");
        QProcess halter;
        if (fall.sperreHalten) {
            halter.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-d"), server.Connection()});
            ASSERT_TRUE(halter.waitForStarted(10000));
            halter.write(QStringLiteral("BEGIN; LOCK TABLE %1 IN SHARE UPDATE EXCLUSIVE MODE;\n").arg(tabelle).toUtf8());
            ASSERT_EQ(warten(QStringLiteral("SELECT count(*) FROM pg_locks WHERE granted AND mode = 'ShareUpdateExclusiveLock' AND "
                                            "relation = '%1'::regclass")
                                 .arg(tabelle),
                             QStringLiteral("1")),
                      QStringLiteral("1"));
        }
        db->Storage().Beginnen();
        for (int i = 0; i < 5000; ++i) db->Storage().Einfuegen({QStringLiteral("Kunde %1").arg(i), QStringLiteral("Ort")});
        db->Storage().Festschreiben();
        if (fall.sperreHalten) {
            EXPECT_EQ(warten(upkeep + QStringLiteral(" AND wait_event_type = 'Lock'"), QStringLiteral("1")), QStringLiteral("1"));
        } else {
            EXPECT_EQ(warten(QStringLiteral("SELECT last_vacuum IS NOT NULL FROM pg_stat_user_tables WHERE relid = '%1'::regclass")
                                 .arg(tabelle),
                             QStringLiteral("t")),
                      QStringLiteral("t"));
        }
        if (fall.schliessen) {
            db.reset();
            DbStorage::AlleSchliessen();
        }
        EXPECT_EQ(warten(upkeep, QStringLiteral("0")), QStringLiteral("0"));
        if (fall.sperreHalten) {
            halter.write("COMMIT;\n");
            halter.closeWriteChannel();
            if (!halter.waitForFinished(10000)) halter.kill();
        }
        db.reset();
        DbStorage::AlleSchliessen();
    }
}

// A workstation whose server role may write the table but does not own it: the server leaves
// the upkeep of its load undone with a warning, which the user never sees; the load is stored,
// the upkeep's connection goes, and the workstation writes on.
TEST(PgPflege, ARoleThatDoesNotOwnTheTableStoresItsLoadWithoutAWord) {
    const QString rolle = QStringLiteral("velinor_zweit_%1").arg(QCoreApplication::applicationPid());
    auto admin = [](const QString& sql) {
        QProcess p;
        p.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                         QStringLiteral("-d"), PgServer::AdminConnection(), QStringLiteral("-c"), sql});
        return p.waitForFinished(20000) && p.exitCode() == 0;
    };
    ASSERT_TRUE(admin(QStringLiteral("CREATE ROLE %1 LOGIN").arg(rolle)));
    {
        PgServer server;
        ASSERT_TRUE(server.Ready());
        const QString pfad = DbTest::MakeKunden(100000);
        ASSERT_TRUE(OpenTestStorage(Engine::Pg, pfad, &server));
        DbStorage::AlleSchliessen();
        const QString schema = QStringLiteral("db") + server.Psql(QStringLiteral("SELECT id FROM velinor_katalog.velinor_datenbanken WHERE name = 'Kunden'"));
        ASSERT_EQ(server.Psql(QStringLiteral("GRANT USAGE ON SCHEMA %1, velinor_katalog TO %2; GRANT ALL ON ALL TABLES IN SCHEMA %1, velinor_katalog TO %2; "
                                             "GRANT ALL ON ALL SEQUENCES IN SCHEMA %1, velinor_katalog TO %2")
                                  .arg(schema, rolle)),
                  QString());
        ASSERT_TRUE(Registry::User().Write(QStringLiteral("Velinor\\Datenbank"), QStringLiteral("Server"),
                                           server.Connection() + QStringLiteral(" user=") + rolle));
        clsTLDBPtr db = Common().OpenDatabase(pfad);
        ASSERT_TRUE(db);
        EXPECT_EQ(server.Psql(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = '%1'").arg(rolle)), QStringLiteral("1"));
        try {
            db->Storage().Beginnen();
            for (int i = 0; i < 5000; ++i) db->Storage().Einfuegen({QStringLiteral("Kunde %1").arg(i), QStringLiteral("Ort")});
            db->Storage().Festschreiben();
            db->Storage().Beginnen();
            db->Storage().Einfuegen({QStringLiteral("Danach"), QStringLiteral("Ort")});
            db->Storage().Festschreiben();
        } catch (const TLError& e) {
            ADD_FAILURE() << e.Description.toStdString();
        }
        // Only the workstation's own connection is left once the server has answered the upkeep.
        QString sitzungen;
        TestWait::EreignisseBis(
            [&] {
                return (sitzungen = server.Psql(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = '%1'").arg(rolle))) ==
                       QLatin1String("1");
            },
            20000);
        EXPECT_EQ(sitzungen, QStringLiteral("1"));
        EXPECT_EQ(server.Psql(QStringLiteral("SELECT count(*), max(f1) FROM %1.records WHERE nr > 5000").arg(schema)), QStringLiteral("1|Danach"));
        EXPECT_EQ(server.Psql(QStringLiteral("SELECT last_vacuum IS NULL FROM pg_stat_user_tables WHERE relid = '%1.records'::regclass").arg(schema)),
                  QStringLiteral("t"));
        db.reset();
        DbStorage::AlleSchliessen();
    }
    EXPECT_TRUE(admin(QStringLiteral("DROP ROLE %1").arg(rolle)));
}

// A large load whose commit the server refuses (a rule of the database checked at the commit)
// is told with the server's reason, the table holds nothing of it, and no upkeep is started for it.
TEST(PgPflege, ALoadWhoseCommitIsRefusedIsToldAndStartsNoUpkeep) {
    PgServer server;
    ASSERT_TRUE(server.Ready());
    const QString pfad = DbTest::MakeKunden(100000);
    clsTLDBPtr db = OpenTestStorage(Engine::Pg, pfad, &server);
    ASSERT_TRUE(db);
    const QString tabelle = QStringLiteral("db") + server.Psql(QStringLiteral("SELECT id FROM velinor_katalog.velinor_datenbanken WHERE name = 'Kunden'")) +
                            QStringLiteral(".records");
    ASSERT_EQ(server.Psql(QStringLiteral("CREATE FUNCTION nein() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION "
                                         "'Regel verletzt'; END$$; CREATE CONSTRAINT TRIGGER regel AFTER INSERT ON %1 DEFERRABLE "
                                         "INITIALLY DEFERRED FOR EACH ROW WHEN (NEW.nr = 4000) EXECUTE FUNCTION nein()")
                              .arg(tabelle)),
              QString());
    QString meldung;
    try {
        db->Storage().Beginnen();
        for (int i = 0; i < 5000; ++i) db->Storage().Einfuegen({QStringLiteral("Kunde %1").arg(i), QStringLiteral("Ort")});
        db->Storage().Festschreiben();
    } catch (const TLError& e) {
        meldung = e.Description;
    }
    EXPECT_TRUE(meldung.contains(QStringLiteral("Regel verletzt"))) << meldung.toStdString();
    EXPECT_EQ(server.Psql(QStringLiteral("SELECT count(*) FROM %1").arg(tabelle)), QStringLiteral("0"));
    // An upkeep would connect from the event loop: after a moment with the events let through,
    // only the workstation's own session is there.
    EreignisseFuer(1000);
    EXPECT_EQ(server.Psql(QStringLiteral("SELECT count(*) ") + PgServer::OtherSessions()),
              QStringLiteral("1"));
    // The workstation writes on.
    db->Storage().Beginnen();
    db->Storage().Einfuegen({QStringLiteral("Danach"), QStringLiteral("Ort")});
    db->Storage().Festschreiben();
    EXPECT_EQ(server.Psql(QStringLiteral("SELECT nr, f1 FROM %1").arg(tabelle)), QStringLiteral("1|Danach"));
    db.reset();
    DbStorage::AlleSchliessen();
}

// A server slow to take a new session (here one that accepts the connection and never answers):
// the commit that starts the upkeep does not wait for it, the upkeep counts as under way, and it
// is given up with the database.
TEST(PgPflege, AServerSlowToTakeTheSessionDoesNotHoldTheWindow) {
    QTcpServer stumm;
    ASSERT_TRUE(stumm.listen(QHostAddress::LocalHost));
    PgPflege pflege;
    QElapsedTimer uhr;
    uhr.start();
    EXPECT_TRUE(pflege.Starten(QStringLiteral("host=127.0.0.1 port=%1 dbname=velinor user=velinor connect_timeout=20").arg(stumm.serverPort()),
                               "db1.records"));
    EXPECT_LT(uhr.elapsed(), 200);
    EreignisseFuer(int(500 - uhr.elapsed()));
    EXPECT_TRUE(pflege.Laeuft());
    pflege.Aufgeben();
    EXPECT_FALSE(pflege.Laeuft());
}

// An upkeep whose connection fails while it is made (the server refuses the log-in, drops the
// connection, or is stopped at once) is seen to have ended from the event loop, long before the
// limit of a connection not made, and leaves no file of the program open.
TEST(PgPflege, AConnectionThatFailsWhileItIsMadeEndsTheUpkeepAndLeavesNothingOpen) {
    PgServer server;
    ASSERT_TRUE(server.Ready());
    Abweiser abweiser;
    ASSERT_TRUE(abweiser.server.isListening());
    EigenerPgServer eigener;
    ASSERT_FALSE(eigener.Admin().isEmpty());
    struct Fall {
        const char* name;
        QString verbindung;
        bool stoppen;  // the server is stopped once the connection is under way
    };
    const Fall faelle[] = {
        {"log-in refused", server.Connection() + QStringLiteral(" user=velinor_niemand"), false},
        {"connection dropped", QStringLiteral("host=127.0.0.1 port=%1 dbname=velinor user=velinor").arg(abweiser.server.serverPort()), false},
        {"server stopped", eigener.Admin(), true},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const int vorher = OffeneDateien();
        PgPflege pflege;
        ASSERT_TRUE(pflege.Starten(fall.verbindung, "public.records"));
        if (fall.stoppen) eigener.Stopp();
        EXPECT_TRUE(TestWait::EreignisseBis([&] { return !pflege.Laeuft(); }, 10000));
        EXPECT_EQ(OffeneDateien(), vorher);
    }
}

// Commits in slices while the server does not take the upkeep's session: the upkeep under way
// counts as running, so no further connection is made for them, and giving it up leaves no
// file of the program open.
TEST(PgPflege, CommitsWhileTheConnectionHangsMakeNoFurtherConnection) {
    QTcpServer stumm;
    ASSERT_TRUE(stumm.listen(QHostAddress::LocalHost));
    std::vector<std::unique_ptr<QTcpSocket>> angenommen;
    QObject::connect(&stumm, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = stumm.nextPendingConnection()) angenommen.emplace_back(s);
    });
    const int vorher = OffeneDateien();
    {
        PgPflege pflege;
        const QString verbindung = QStringLiteral("host=127.0.0.1 port=%1 dbname=velinor user=velinor").arg(stumm.serverPort());
        ASSERT_TRUE(pflege.Starten(verbindung, "public.records"));
        ASSERT_TRUE(TestWait::EreignisseBis([&] { return !angenommen.empty(); }, 10000));
        for (int commit = 0; commit < 50; ++commit) {
            EXPECT_TRUE(pflege.Starten(verbindung, "public.records"));
            // The events of the run between two commits.
            TestWait::EreignisseBis([] { return false; }, 20);
        }
        EXPECT_EQ(angenommen.size(), 1u);
        EXPECT_TRUE(pflege.Laeuft());
    }
    angenommen.clear();
    EXPECT_EQ(OffeneDateien(), vorher);
}

// The database closed (as at the program's end) at each step of the upkeep's connection and
// set-up: no session of it stays on the server. Counted with psql.
TEST(PgPflege, ClosedAtAnyStepOfTheConnectionLeavesNoSession) {
    PgServer server;
    ASSERT_TRUE(server.Ready());
    const QString sitzungen = QStringLiteral("SELECT count(*) ") + PgServer::OtherSessions();
    for (int schritte = 0; schritte < 8; ++schritte) {
        SCOPED_TRACE(schritte);
        {
            PgPflege pflege;
            ASSERT_TRUE(pflege.Starten(server.Connection(), "pg_catalog.pg_class"));
            // One turn of the event loop for each event on the connection's socket.
            QTimer wecker;
            wecker.start(1000);
            for (int i = 0; i < schritte && pflege.Laeuft(); ++i) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        EXPECT_TRUE(TestWait::EreignisseBis([&] { return server.Psql(sitzungen) == QLatin1String("0"); }, 20000)) << server.Psql(sitzungen).toStdString();
    }
}

// A connection string of two servers, the first of which is not there: the connection goes on
// to the next (on a socket that may bear the same number), and the upkeep is done there.
TEST(PgPflege, AConnectionThatMovesToTheNextServerCarriesTheUpkeepThrough) {
    PgServer server;
    ASSERT_TRUE(server.Ready());
    ASSERT_EQ(server.Psql(QStringLiteral("CREATE TABLE probe(x int); INSERT INTO probe SELECT generate_series(1, 100)")), QString());
    QTcpServer weg;
    ASSERT_TRUE(weg.listen(QHostAddress::LocalHost));
    const quint16 wegPort = weg.serverPort();
    weg.close();
    PgPflege pflege;
    ASSERT_TRUE(pflege.Starten(server.Connection() + QStringLiteral(" host=127.0.0.1,%1 port=%2,%3")
                                                         .arg(Teil(server.Connection(), "host"))
                                                         .arg(wegPort)
                                                         .arg(Teil(server.Connection(), "port")),
                               "public.probe"));
    EXPECT_TRUE(TestWait::EreignisseBis([&] { return !pflege.Laeuft(); }, 20000));
    const QString gepflegt = QStringLiteral("SELECT last_vacuum IS NOT NULL AND last_analyze IS NOT NULL FROM pg_stat_user_tables WHERE relname = 'probe'");
    EXPECT_TRUE(TestWait::EreignisseBis([&] { return server.Psql(gepflegt) == QLatin1String("t"); }, 10000)) << server.Psql(gepflegt).toStdString();
}
