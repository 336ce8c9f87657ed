// Appends inside a write transaction on the database server, whose transaction then keeps
// nothing: rolled back, its commit refused by the server, or its connection lost between two
// appends. The count never shows an append that is gone, and the next append takes the next
// free number.
#include "platform/storage/DbServer.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "support/PgServer.h"
#include "support/TestStorage.h"

#include <functional>

namespace {

using DbTest::Fehler;

enum class Ende { Zurueckgerollt, CommitAbgelehnt, VerbindungWeg };

}  // namespace

TEST(PgTransaktion, AppendsOfATransactionThatKeepsNothingAreNeverCountedAndTheirNumbersComeAgain) {
    const QString pfad = DbTest::MakeKunden();
    for (const Ende ende : {Ende::Zurueckgerollt, Ende::CommitAbgelehnt, Ende::VerbindungWeg}) {
        SCOPED_TRACE(static_cast<int>(ende));
        PgServer server;
        ASSERT_TRUE(server.Ready());
        clsTLDBPtr db = OpenTestStorage(Engine::Pg, pfad, &server);
        ASSERT_TRUE(db);
        DbTest::Add(db, {QStringLiteral("Berg")});
        DbTest::Add(db, {QStringLiteral("Adler")});
        if (ende == Ende::CommitAbgelehnt) {
            // The server refuses the commit of a transaction that added "Dorn" (a check of its own
            // that runs at the commit).
            const QString id = server.Psql(QStringLiteral("SELECT id FROM velinor_katalog.velinor_datenbanken WHERE name = 'Kunden'"));
            ASSERT_EQ(server.Psql(QStringLiteral("CREATE FUNCTION nein() RETURNS trigger LANGUAGE plpgsql AS "
                                                 "$$BEGIN RAISE EXCEPTION 'abgelehnt'; END$$; "
                                                 "CREATE CONSTRAINT TRIGGER nein AFTER INSERT ON db%1.records DEFERRABLE "
                                                 "INITIALLY DEFERRED FOR EACH ROW WHEN (NEW.f1 = 'Dorn') EXECUTE FUNCTION nein()")
                                      .arg(id)),
                      QString());
        }
        db->BeginTrans();
        DbTest::Add(db, {QStringLiteral("Cramer")});
        EXPECT_EQ(db->Anzahl(), 3);
        if (ende == Ende::VerbindungWeg) {
            ASSERT_EQ(server.Psql(QStringLiteral("SELECT bool_and(pg_terminate_backend(pid, 30000)) ") + PgServer::OtherSessions()),
                      QStringLiteral("t"));
            EXPECT_EQ(Fehler([&] { DbTest::Add(db, {QStringLiteral("Dorn")}); }), DbServer::VerbindungUnterbrochen);
            // "Cramer" went with the transaction: the count is told as every read is then.
            EXPECT_EQ(Fehler([&] { EXPECT_NE(db->Anzahl(), 3); }), DbServer::VerbindungUnterbrochen);
        } else {
            DbTest::Add(db, {QStringLiteral("Dorn")});
            EXPECT_EQ(db->Anzahl(), 4);
        }
        if (ende == Ende::Zurueckgerollt) db->Rollback();
        else EXPECT_NE(Fehler([&] { db->CommitTrans(); }), 0);
        EXPECT_EQ(db->Anzahl(), 2);
        DbTest::Add(db, {QStringLiteral("Ernst")});
        EXPECT_EQ(ReadBackStorage(Engine::Pg, pfad, QStringLiteral("SELECT nr, f1 FROM records ORDER BY nr"), &server),
                  QStringLiteral("1|Berg\n2|Adler\n3|Ernst"));
        db.reset();
        DbStorage::AlleSchliessen();
    }
}
