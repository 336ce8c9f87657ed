// The tests' private database server: each test gets a database of its own, read back with psql,
// dropped at its end even while another program still has it open; the server takes no TCP
// connections; a test that needs it and finds none fails and says why.
#include "platform/storage/DbStorage.h"
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "support/PgServer.h"
#include "support/TestEnv.h"
#include "support/TestStorage.h"

#include <QProcess>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(PgServer, EachTestHasADatabaseOfItsOwnDroppedAtItsEnd) {
    PgServer admin_view;  // only its connection is used: it reads pg_database of the server
    ASSERT_TRUE(admin_view.Ready());
    QString name;
    QProcess anderer;
    {
        PgServer a;
        PgServer b;
        ASSERT_TRUE(a.Ready());
        ASSERT_TRUE(b.Ready());
        name = a.Name();
        EXPECT_NE(a.Name(), b.Name());
        EXPECT_EQ(a.Psql(QStringLiteral("SELECT current_database()")), a.Name());
        EXPECT_EQ(a.Psql(QStringLiteral("CREATE TABLE t (name text); INSERT INTO t VALUES ('Müßig'), ('Ärger'); "
                                         "SELECT string_agg(name, ',' ORDER BY name) FROM t")),
                  QStringLiteral("Müßig,Ärger"));
        EXPECT_EQ(b.Psql(QStringLiteral("SELECT to_regclass('t') IS NULL")), QStringLiteral("t"));
        // Another program holds a session on a when a ends.
        anderer.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-d"), a.Connection()});
        ASSERT_TRUE(anderer.waitForStarted());
        anderer.write("SELECT 'verbunden';\n");
        while (!anderer.readAllStandardOutput().contains("verbunden")) ASSERT_TRUE(anderer.waitForReadyRead(-1));
    }
    EXPECT_EQ(admin_view.Psql(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1'").arg(name)), QStringLiteral("0"));
    anderer.closeWriteChannel();
    anderer.waitForFinished(-1);
    EXPECT_EQ(admin_view.Psql(QStringLiteral("SHOW listen_addresses")), QString());
}

TEST(PgServer, WithoutTheServerATestFailsAndSaysHow) {
    const QByteArray gemerkt = qgetenv("VELINOR_TEST_PG");
    qunsetenv("VELINOR_TEST_PG");
    EXPECT_NONFATAL_FAILURE(
        {
            PgServer p;
            EXPECT_FALSE(p.Ready());
        },
        "scripts/test-env");
    qputenv("VELINOR_TEST_PG", gemerkt);
}

// A database's name on the server is its folder's without ".DBD", dots of its own included: the
// read-back names that database, not one of a shorter name.
TEST(PgServer, TheReadBackFindsADatabaseWhoseNameHoldsADot) {
    PgServer server;
    ASSERT_TRUE(server.Ready());
    for (const char* name : {"Liste", "Liste.2024"}) {
        const QString pfad = DbTest::MakeKunden(1000, QString::fromLatin1(name));
        clsTLDBPtr db = OpenTestStorage(Engine::Pg, pfad, &server);
        ASSERT_TRUE(db);
        DbTest::Add(db, {QString::fromLatin1(name)});
    }
    DbStorage::AlleSchliessen();
    EXPECT_EQ(ReadBackStorage(Engine::Pg, TestEnv::Folder(QStringLiteral("db")) + QStringLiteral("/Liste.2024"),
                              QStringLiteral("SELECT f1 FROM records"), &server),
              QStringLiteral("Liste.2024"));
}
