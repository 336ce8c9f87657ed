// A large load on the database server, in one transaction or in slices, is followed by the
// table's upkeep, which this workstation asks the server for: the server then has vacuumed the
// table (so that counting along an index can read the index alone) and holds its statistics.
// Read back with psql; the server's own schedule (autovacuum) is told apart by its own columns.
#include "DbTestSupport.h"
#include "support/PgServer.h"
#include "support/TestStorage.h"

#include <QElapsedTimer>
#include <QThread>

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
            db->Storage().Begin();
            for (int i = 0; i < fall.je; ++i)
                db->Storage().Insert({QStringLiteral("Kunde %1").arg((i * 7919 + t) % 100000), QStringLiteral("Ort %1").arg(i % 7)});
            db->Storage().Commit();
        }
        const QString tabelle = QStringLiteral("db") +
                                server.Psql(QStringLiteral("SELECT id FROM velinor_datenbanken WHERE name = 'Kunden'")) +
                                QStringLiteral(".records");
        QElapsedTimer uhr;
        uhr.start();
        QString stand;
        // last_vacuum and last_analyze are set by a command only, never by the server's schedule.
        while ((stand = server.Psql(QStringLiteral("SELECT last_vacuum IS NOT NULL AND last_analyze IS NOT NULL FROM "
                                                   "pg_stat_user_tables WHERE relid = '%1'::regclass")
                                        .arg(tabelle))) != QLatin1String("t") &&
               uhr.elapsed() < 60000)
            QThread::msleep(100);
        EXPECT_EQ(stand, QStringLiteral("t"));
        // The server knows the table's size. (How many pages it could mark as visible to all
        // depends on the snapshots other sessions hold meanwhile, so that is not asked here.)
        EXPECT_EQ(server.Psql(QStringLiteral("SELECT relpages > 0, reltuples FROM pg_class WHERE oid = '%1'::regclass").arg(tabelle)),
                  QStringLiteral("t|6000"));
        db.reset();
        DbStorage::CloseAll();
    }
}
