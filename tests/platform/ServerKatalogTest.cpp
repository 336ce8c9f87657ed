// The first workstations that open a database on a server make the server's catalogue and the
// database's tables. Two that open at the same moment both make them: the one whose statements
// come second finds what the first one's commit made and opens the database too.
#include "DbTestSupport.h"
#include "support/PgServer.h"
#include "support/WaitFor.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>

namespace {

using DbTest::Say;

// The workstation: args are the server's connection and the database's path. Prints
// "OFFEN <records>" or "NICHT OFFEN <number> <text>".
int Arbeitsplatz(const QStringList& args) {
    if (!Registry::User().Write(QStringLiteral("Velinor\\Datenbank"), QStringLiteral("Server"), args.value(0))) return 2;
    clsTLDBPtr db = clsTLDB::Create();
    if (const long err = db->Oeffnen(args.value(1), false, 0); err != 0) {
        Say(QStringLiteral("NICHT OFFEN %1 %2").arg(err).arg(db->OeffnenFehler()));
        return 0;
    }
    Say(QStringLiteral("OFFEN %1").arg(db->Anzahl()));
    return 0;
}
TestEnv::Child arbeitsplatz("server-katalog-arbeitsplatz", Arbeitsplatz);

// The server's sessions on the test's database that wait for another one's lock.
QString Wartende(const PgServer& server) {
    return server.Psql(QStringLiteral(
        "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND wait_event_type = 'Lock'"));
}

}  // namespace

// The other workstation is caught between making a catalogue table and its commit (a psql
// session that holds the same statement open), so that this one's statement meets it every
// time, not only by chance. Each of the catalogue's two tables in turn.
TEST(ServerKatalog, AWorkstationOpeningWhileAnotherMakesTheCatalogueOpensToo) {
    const QStringList tabellen = {
        QStringLiteral("CREATE TABLE velinor_datenbanken(id serial PRIMARY KEY, name text NOT NULL UNIQUE, definition bytea)"),
        QStringLiteral("CREATE TABLE velinor_ketten(datenbank integer NOT NULL REFERENCES velinor_datenbanken(id) ON DELETE "
                       "CASCADE, feld integer NOT NULL, definition bytea NOT NULL, PRIMARY KEY(datenbank, feld))")};
    const QString pfad = DbTest::MakeKunden();
    for (int i = 0; i < tabellen.size(); ++i) {
        SCOPED_TRACE(tabellen[i].toStdString());
        PgServer server;
        ASSERT_TRUE(server.Ready());
        // The tables made before it are there already.
        for (int j = 0; j < i; ++j) ASSERT_EQ(server.Psql(tabellen[j]), QString());
        QProcess anderer;
        anderer.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                                               QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), server.Connection()});
        anderer.write(QStringLiteral("BEGIN;\n%1;\n\\echo BEREIT\n").arg(tabellen[i]).toUtf8());
        ASSERT_TRUE(DbTest::WaitForLine(anderer, QStringLiteral("BEREIT"), nullptr, 30000));

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The wait below is the other's, not a busy database.
        env.insert(QStringLiteral("VELINOR_DB_BUSY_MS"), QStringLiteral("120000"));
        p.setProcessEnvironment(env);
        p.start(TestEnv::SelfPath(),
                TestEnv::ChildArguments(QStringLiteral("server-katalog-arbeitsplatz"), {server.Connection(), pfad}));
        EXPECT_TRUE(TestWait::WaitFor([&] { return Wartende(server) == QLatin1String("1"); }, 60000)) << Wartende(server).toStdString();
        anderer.write("COMMIT;\n");
        anderer.closeWriteChannel();
        EXPECT_TRUE(anderer.waitForFinished(30000));

        QString zeile;
        EXPECT_TRUE(DbTest::WaitForLine(p, QString(), &zeile, 60000));
        EXPECT_EQ(zeile.toStdString(), "OFFEN 0");
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(server.Psql(QStringLiteral("SELECT name FROM velinor_datenbanken")), QStringLiteral("Kunden"));
    }
}

// Two workstations open a new database on the server at the same moment, round after round on
// a fresh server database: both open it, every time.
TEST(ServerKatalog, TwoWorkstationsOpeningANewDatabaseAtTheSameMomentBothOpenIt) {
    const QString pfad = DbTest::MakeKunden();
    for (int runde = 1; runde <= 20; ++runde) {
        SCOPED_TRACE(runde);
        PgServer server;
        ASSERT_TRUE(server.Ready());
        QProcess a, b;
        for (QProcess* p : {&a, &b})
            p->start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("server-katalog-arbeitsplatz"), {server.Connection(), pfad}));
        for (QProcess* p : {&a, &b}) {
            QString zeile;
            EXPECT_TRUE(DbTest::WaitForLine(*p, QString(), &zeile, 60000));
            EXPECT_EQ(zeile.toStdString(), "OFFEN 0");
            EXPECT_TRUE(p->waitForFinished(30000));
        }
    }
}
