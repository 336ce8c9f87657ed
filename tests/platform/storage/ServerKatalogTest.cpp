// The first workstations that open a database on a server make the server's catalogue and the
// database's tables. Two that open at the same moment both make them: the one whose statements
// come second finds what the first one's commit made and opens the database too.
#include "platform/storage/DbStorage.h"
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "support/EigenerPgServer.h"
#include "support/PgServer.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>

namespace {

using DbTest::Say;

// The workstation: args are the server's connection, the database's path and, when given, the
// name of a record it appends. Prints "OFFEN <records>" or "NICHT OFFEN <number> <text>".
int Arbeitsplatz(const QStringList& args) {
    if (!Registry::User().Write(QStringLiteral("Velinor\\Datenbank"), QStringLiteral("Server"), args.value(0))) return 2;
    clsTLDBPtr db = clsTLDB::Create();
    if (const long err = db->Oeffnen(args.value(1), false, 0); err != 0) {
        Say(QStringLiteral("NICHT OFFEN %1 %2").arg(err).arg(db->OeffnenFehler()));
        return 0;
    }
    if (!args.value(2).isEmpty()) db->Storage().Einfuegen({args.value(2)});
    Say(QStringLiteral("OFFEN %1").arg(db->Anzahl()));
    return 0;
}
TestEnv::Child arbeitsplatz("server-katalog-arbeitsplatz", Arbeitsplatz);

// The line of a workstation that opens pfad on the server verbindung (appending the record neu).
QString Oeffnen(const QString& verbindung, const QString& pfad, const QString& neu = QString()) {
    QProcess p;
    p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("server-katalog-arbeitsplatz"), {verbindung, pfad, neu}));
    QString zeile;
    if (!DbTest::WaitForLine(p, QString(), &zeile, 60000)) zeile = QStringLiteral("(keine Antwort)");
    p.waitForFinished(30000);
    return zeile;
}

// The server's sessions on the test's database that wait for another one's lock.
QString Wartende(const PgServer& server) {
    return server.Psql(QStringLiteral(
        "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND wait_event_type = 'Lock'"));
}

}  // namespace

// The other workstation is caught between making the catalogue and its commit (a psql session
// that holds the same statements open), so that this one's statements meet it every time, not
// only by chance: once as another instance of the program, which takes its turn for the
// catalogue, and once as a maker that does not.
TEST(ServerKatalog, AWorkstationOpeningWhileAnotherMakesTheCatalogueOpensToo) {
    const QString katalog = QStringLiteral(
        "CREATE SCHEMA velinor_katalog; CREATE TABLE velinor_katalog.velinor_datenbanken(id serial PRIMARY KEY, name text NOT "
        "NULL UNIQUE, schluessel text NOT NULL UNIQUE, ordner text, definition bytea); CREATE TABLE velinor_katalog.velinor_ketten("
        "datenbank integer NOT NULL REFERENCES velinor_katalog.velinor_datenbanken(id) ON DELETE CASCADE, feld integer NOT NULL, "
        "definition bytea NOT NULL, PRIMARY KEY(datenbank, feld))");
    const QString pfad = DbTest::MakeKunden();
    for (const QString& zug : {QStringLiteral("SELECT pg_advisory_xact_lock(0, 1);"), QString()}) {
        SCOPED_TRACE(zug.isEmpty() ? "maker outside the turn" : "another instance");
        PgServer server;
        ASSERT_TRUE(server.Ready());
        QProcess anderer;
        anderer.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                                               QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), server.Connection()});
        anderer.write(QStringLiteral("BEGIN;\n%1 %2;\n\\echo BEREIT\n").arg(zug, katalog).toUtf8());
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
        EXPECT_EQ(server.Psql(QStringLiteral("SELECT name FROM velinor_katalog.velinor_datenbanken")), QStringLiteral("Kunden"));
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

namespace {

// A role of the test's server, dropped with what it owns when it goes.
class Rolle {
public:
    Rolle(const PgServer& server, const QString& name, const QString& rechte) : m_server(server), m_name(name) {
        m_fehler = server.Psql(QStringLiteral("CREATE ROLE \"%1\" LOGIN; %2").arg(name, rechte));
    }
    ~Rolle() { m_server.Psql(QStringLiteral("DROP OWNED BY \"%1\"; DROP ROLE \"%1\"").arg(m_name)); }
    const QString& Fehler() const { return m_fehler; }
    QString Verbindung(const QString& admin) const { return PgServer::WithDatabase(admin, m_server.Name()) + QStringLiteral(" user='%1'").arg(m_name); }

private:
    const PgServer& m_server;
    QString m_name;
    QString m_fehler;
};

// Runs the script sql as the role's connection (psql), answers its error output ("" when it worked).
QString AlsRolle(const QString& verbindung, const QString& sql) {
    QProcess p;
    p.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                     QStringLiteral("-d"), verbindung});
    p.write(sql.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAllStandardError()).trimmed();
}

// Grants to PUBLIC on the program's schemas and what lies in them (psql's count).
QString FuerAlle(const PgServer& server) {
    return server.Psql(QStringLiteral(
        "SELECT (SELECT count(*) FROM pg_namespace n, aclexplode(n.nspacl) a WHERE (n.nspname = 'velinor_katalog' OR n.nspname "
        "~ '^db[0-9]+$') AND a.grantee = 0) + (SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace, "
        "aclexplode(c.relacl) a WHERE (n.nspname = 'velinor_katalog' OR n.nspname ~ '^db[0-9]+$') AND a.grantee = 0)"));
}

}  // namespace

// Another role that may make schemas plants the tables of the next database before it is made,
// fitting its definition (the tables a first open made elsewhere, copied with their keys): the
// open is refused, nothing goes into the planted tables, and the database is made in a schema
// of its own at the next open.
TEST(ServerKatalog, ASchemaPlantedBeforeTheDatabaseIsMadeIsRefusedAndNeverWrittenInto) {
    const QString pfad = DbTest::MakeKunden();
    const QString admin = PgServer::AdminConnection();
    PgServer vorlage;
    ASSERT_TRUE(vorlage.Ready());
    ASSERT_EQ(Oeffnen(vorlage.Connection(), pfad), QStringLiteral("OFFEN 0"));
    QProcess dump;
    dump.start(QStringLiteral("pg_dump"), {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"), QStringLiteral("-n"),
                                           QStringLiteral("db1"), QStringLiteral("-d"), vorlage.Connection()});
    ASSERT_TRUE(dump.waitForFinished(60000));
    QString tabellen = QString::fromUtf8(dump.readAllStandardOutput());
    // The copy keeps the mark of its catalogue entry (its number is easy to guess): the schema is
    // refused for being there before its entry.
    ASSERT_TRUE(tabellen.contains(QStringLiteral("CREATE TABLE db1.records")));

    PgServer server;
    ASSERT_TRUE(server.Ready());
    Rolle pflanzer(server, server.Name() + QStringLiteral("_pflanzer"), QStringLiteral("GRANT CREATE ON DATABASE \"%1\" TO \"%2\"")
                                                                             .arg(server.Name(), server.Name() + QStringLiteral("_pflanzer")));
    ASSERT_EQ(pflanzer.Fehler(), QString());
    ASSERT_EQ(AlsRolle(pflanzer.Verbindung(admin), tabellen), QString());
    ASSERT_EQ(server.Psql(QStringLiteral("SELECT pg_get_userbyid(nspowner) FROM pg_namespace WHERE nspname = 'db1'")),
              server.Name() + QStringLiteral("_pflanzer"));

    const QString zeile = Oeffnen(server.Connection(), pfad, QStringLiteral("Geheim"));
    EXPECT_TRUE(zeile.startsWith(QStringLiteral("NICHT OFFEN 58 "))) << zeile.toStdString();
    EXPECT_TRUE(zeile.contains(QStringLiteral("Schema \"db1\""))) << zeile.toStdString();
    EXPECT_EQ(server.Psql(QStringLiteral("SELECT count(*) FROM velinor_katalog.velinor_datenbanken")), QStringLiteral("0"));
    EXPECT_EQ(server.Psql(QStringLiteral("SELECT count(*) FROM db1.records")), QStringLiteral("0"));

    EXPECT_EQ(Oeffnen(server.Connection(), pfad, QStringLiteral("Geheim")), QStringLiteral("OFFEN 1"));
    EXPECT_EQ(server.Psql(QStringLiteral("SELECT count(*) FROM db1.records")), QStringLiteral("0"));
    const QString id = server.Psql(QStringLiteral("SELECT id FROM velinor_katalog.velinor_datenbanken WHERE name = 'Kunden'"));
    EXPECT_NE(id, QStringLiteral("1"));
    EXPECT_EQ(server.Psql(QStringLiteral("SELECT f1 FROM db%1.records").arg(id)), QStringLiteral("Geheim"));
    EXPECT_EQ(server.Psql(QStringLiteral("SELECT pg_get_userbyid(nspowner) <> '%1_pflanzer' FROM pg_namespace WHERE nspname = 'db%2'")
                              .arg(server.Name(), id)),
              QStringLiteral("t"));
    EXPECT_EQ(FuerAlle(server), QStringLiteral("0"));
}

// The same role plants the whole catalogue before any workstation opened a database: the
// catalogue and the database's tables a first open made elsewhere, with their marks. The open is
// refused and nothing is written into the planted tables.
TEST(ServerKatalog, ACataloguePlantedByAnotherRoleIsRefusedAndNeverWrittenInto) {
    const QString pfad = DbTest::MakeKunden();
    const QString admin = PgServer::AdminConnection();
    PgServer vorlage;
    ASSERT_TRUE(vorlage.Ready());
    ASSERT_EQ(Oeffnen(vorlage.Connection(), pfad), QStringLiteral("OFFEN 0"));
    QProcess dump;
    dump.start(QStringLiteral("pg_dump"), {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"), QStringLiteral("-n"),
                                           QStringLiteral("velinor_katalog"), QStringLiteral("-n"), QStringLiteral("db1"),
                                           QStringLiteral("-d"), vorlage.Connection()});
    ASSERT_TRUE(dump.waitForFinished(60000));
    const QString tabellen = QString::fromUtf8(dump.readAllStandardOutput());
    ASSERT_TRUE(tabellen.contains(QStringLiteral("CREATE TABLE velinor_katalog.velinor_datenbanken")));

    PgServer server;
    ASSERT_TRUE(server.Ready());
    const QString name = server.Name() + QStringLiteral("_pflanzer");
    Rolle pflanzer(server, name, QStringLiteral("GRANT CREATE ON DATABASE \"%1\" TO \"%2\"").arg(server.Name(), name));
    ASSERT_EQ(pflanzer.Fehler(), QString());
    ASSERT_EQ(AlsRolle(pflanzer.Verbindung(admin), tabellen), QString());

    const QString zeile = Oeffnen(server.Connection(), pfad, QStringLiteral("Geheim"));
    EXPECT_TRUE(zeile.startsWith(QStringLiteral("NICHT OFFEN 75 "))) << zeile.toStdString();
    EXPECT_TRUE(zeile.contains(QStringLiteral("Schema \"velinor_katalog\""))) << zeile.toStdString();
    EXPECT_EQ(server.Psql(QStringLiteral("SELECT count(*) FROM db1.records")), QStringLiteral("0"));
}

// A schema that says it belongs to another catalogue entry (or says nothing) is not opened as
// the database: the entry's schema was replaced after it was made.
TEST(ServerKatalog, ASchemaMarkedForAnotherEntryIsRefusedAtEveryOpen) {
    const QString pfad = DbTest::MakeKunden();
    PgServer server;
    ASSERT_TRUE(server.Ready());
    ASSERT_EQ(Oeffnen(server.Connection(), pfad, QStringLiteral("Anna")), QStringLiteral("OFFEN 1"));
    const QString id = server.Psql(QStringLiteral("SELECT id FROM velinor_katalog.velinor_datenbanken"));
    for (const QString& aenderung : {QStringLiteral("UPDATE db%1.meta SET wert = 'Briefe' WHERE name = 'katalog_name'"),
                                     QStringLiteral("UPDATE db%1.meta SET wert = '99' WHERE name = 'katalog_id'"),
                                     QStringLiteral("DELETE FROM db%1.meta WHERE name LIKE 'katalog%'")}) {
        SCOPED_TRACE(aenderung.toStdString());
        ASSERT_EQ(server.Psql(aenderung.arg(id)),
                  QString());
        const QString zeile = Oeffnen(server.Connection(), pfad, QStringLiteral("Berta"));
        EXPECT_TRUE(zeile.startsWith(QStringLiteral("NICHT OFFEN 75 Auf dem Datenbankserver besteht schon ein Schema"))) << zeile.toStdString();
        EXPECT_EQ(server.Psql(QStringLiteral("SELECT string_agg(f1, ',') FROM db%1.records").arg(id)), QStringLiteral("Anna"));
        ASSERT_EQ(server.Psql(QStringLiteral("DELETE FROM db%1.meta WHERE name LIKE 'katalog%'; INSERT INTO db%1.meta VALUES "
                                             "('katalog_id', '%1'), ('katalog_name', 'Kunden')")
                                  .arg(id)),
                  QString());
        EXPECT_EQ(Oeffnen(server.Connection(), pfad), QStringLiteral("OFFEN 1"));
    }
}

// Two workstations with login roles of their own, members of the group role that owns the
// server's database, each with a schema named after it first in its search path: both use the
// one catalogue, their databases get numbers of their own, and each reads the other's records.
TEST(ServerKatalog, TwoRolesWithSchemasOfTheirOwnShareOneCatalogue) {
    const QString kunden = DbTest::MakeKunden();
    const QString briefe = DbTest::MakeKunden(1000, QStringLiteral("Briefe"));
    EigenerPgServer eigener;
    ASSERT_FALSE(eigener.Admin().isEmpty());
    PgServer server(eigener.Admin());
    ASSERT_TRUE(server.Ready());
    ASSERT_EQ(server.Psql(QStringLiteral("CREATE ROLE velinor_buero NOLOGIN; CREATE ROLE anna LOGIN IN ROLE velinor_buero; "
                                         "CREATE ROLE berta LOGIN IN ROLE velinor_buero; ALTER DATABASE \"%1\" OWNER TO "
                                         "velinor_buero; CREATE SCHEMA anna AUTHORIZATION anna; CREATE SCHEMA berta "
                                         "AUTHORIZATION berta;")
                              .arg(server.Name())),
              QString());
    auto als = [&](const char* rolle) {
        return PgServer::WithDatabase(eigener.Admin(), server.Name()) + QStringLiteral(" user=") + QLatin1String(rolle);
    };
    EXPECT_EQ(Oeffnen(als("anna"), kunden, QStringLiteral("Anna")), QStringLiteral("OFFEN 1"));
    EXPECT_EQ(Oeffnen(als("berta"), briefe, QStringLiteral("Berta")), QStringLiteral("OFFEN 1"));
    EXPECT_EQ(Oeffnen(als("berta"), kunden, QStringLiteral("Berta")), QStringLiteral("OFFEN 2"));
    EXPECT_EQ(Oeffnen(als("anna"), briefe), QStringLiteral("OFFEN 1"));

    EXPECT_EQ(server.Psql(QStringLiteral("SELECT id, name FROM velinor_katalog.velinor_datenbanken ORDER BY id")),
              QStringLiteral("1|Kunden\n2|Briefe"));
    EXPECT_EQ(server.Psql(QStringLiteral("SELECT string_agg(f1, ',' ORDER BY nr) FROM db1.records")), QStringLiteral("Anna,Berta"));
    EXPECT_EQ(server.Psql(QStringLiteral("SELECT string_agg(f1, ',' ORDER BY nr) FROM db2.records")), QStringLiteral("Berta"));
    // Nothing in the roles' own schemas, everything the group's, nothing anyone else's.
    EXPECT_EQ(server.Psql(QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE "
                                         "n.nspname IN ('anna', 'berta', 'public')")),
              QStringLiteral("0"));
    EXPECT_EQ(server.Psql(QStringLiteral("SELECT string_agg(DISTINCT pg_get_userbyid(nspowner), ',') FROM pg_namespace WHERE "
                                         "nspname IN ('velinor_katalog', 'db1', 'db2')")),
              QStringLiteral("velinor_buero"));
    EXPECT_EQ(FuerAlle(server), QStringLiteral("0"));
}

// A server an earlier version used keeps its catalogue where the search path put it (public),
// without places and without marks in the databases' schemas, and one entry whose schema was
// never made. The first open moves it into the catalogue's own schema: every database opens
// with its records and its number, and the entry without schema gets one.
TEST(ServerKatalog, AServerWithTheEarlierCatalogueKeepsItsDatabasesAfterTheMove) {
    const QString kunden = DbTest::MakeKunden();
    const QString briefe = DbTest::MakeKunden(1000, QStringLiteral("Briefe"));
    PgServer server;
    ASSERT_TRUE(server.Ready());
    ASSERT_EQ(Oeffnen(server.Connection(), kunden, QStringLiteral("Anna")), QStringLiteral("OFFEN 1"));
    ASSERT_EQ(Oeffnen(server.Connection(), briefe, QStringLiteral("Berta")), QStringLiteral("OFFEN 1"));
    ASSERT_EQ(server.Psql(QStringLiteral(
                  "BEGIN; CREATE TABLE velinor_datenbanken(id serial PRIMARY KEY, name text NOT NULL UNIQUE, definition bytea); "
                  "CREATE TABLE velinor_ketten(datenbank integer NOT NULL REFERENCES velinor_datenbanken(id) ON DELETE CASCADE, "
                  "feld integer NOT NULL, definition bytea NOT NULL, PRIMARY KEY(datenbank, feld)); "
                  "INSERT INTO velinor_datenbanken(id, name, definition) SELECT id, name, definition FROM "
                  "velinor_katalog.velinor_datenbanken; "
                  "INSERT INTO velinor_datenbanken(id, name, definition) SELECT 7, 'Leer', definition FROM velinor_datenbanken "
                  "WHERE name = 'Kunden'; SELECT setval('velinor_datenbanken_id_seq', 7); "
                  "DROP SCHEMA velinor_katalog CASCADE; DELETE FROM db1.meta WHERE name LIKE 'katalog%'; "
                  "DELETE FROM db2.meta WHERE name LIKE 'katalog%'; COMMIT")),
              QStringLiteral("7"));

    EXPECT_EQ(Oeffnen(server.Connection(), briefe), QStringLiteral("OFFEN 1"));
    EXPECT_EQ(Oeffnen(server.Connection(), kunden, QStringLiteral("Cora")), QStringLiteral("OFFEN 2"));
    EXPECT_EQ(Oeffnen(server.Connection(), TestEnv::Folder(QStringLiteral("db")) + QStringLiteral("/Leer"), QStringLiteral("Dora")),
              QStringLiteral("OFFEN 1"));
    EXPECT_EQ(server.Psql(QStringLiteral("SELECT id, name FROM velinor_katalog.velinor_datenbanken ORDER BY id")),
              QStringLiteral("1|Kunden\n2|Briefe\n7|Leer"));
    EXPECT_EQ(server.Psql(QStringLiteral("SELECT to_regclass('public.velinor_datenbanken') IS NULL AND "
                                         "to_regclass('public.velinor_ketten') IS NULL")),
              QStringLiteral("t"));
    EXPECT_EQ(server.Psql(QStringLiteral("SELECT string_agg(f1, ',' ORDER BY nr) FROM db1.records")), QStringLiteral("Anna,Cora"));
    EXPECT_EQ(server.Psql(QStringLiteral("SELECT string_agg(f1, ',' ORDER BY nr) FROM db2.records")), QStringLiteral("Berta"));
    EXPECT_EQ(server.Psql(QStringLiteral("SELECT string_agg(f1, ',' ORDER BY nr) FROM db7.records")), QStringLiteral("Dora"));
    // A new database goes on from the catalogue's count.
    EXPECT_EQ(Oeffnen(server.Connection(), DbTest::MakeKunden(1000, QStringLiteral("Neu"))), QStringLiteral("OFFEN 0"));
    EXPECT_EQ(server.Psql(QStringLiteral("SELECT id FROM velinor_katalog.velinor_datenbanken WHERE name = 'Neu'")), QStringLiteral("8"));
    EXPECT_EQ(FuerAlle(server), QStringLiteral("0"));
}

namespace {
// The database Kunden's definition copied into <folder>/<name>.DBD; answers the path without ".DBD".
QString KundenIn(const QString& folder, const QString& name) {
    const QString vorlage = DbTest::MakeKunden();
    const QString ziel = TestEnv::Folder(folder) + QLatin1Char('/') + name;
    QDir().mkpath(ziel + QStringLiteral(".DBD"));
    QFile::copy(vorlage + QStringLiteral(".DBD/Control.tld"), ziel + QStringLiteral(".DBD/Control.tld"));
    return ziel;
}
}  // namespace

// Two folders of one base name are two databases on the local engine; on the server the second
// is refused, naming both folders, and the first one's database stays as it was.
TEST(ServerKatalog, ASecondFolderOfTheSameNameIsRefusedNamingBoth) {
    const QString buero = KundenIn(QStringLiteral("Buero"), QStringLiteral("Kunden"));
    const QString archiv = KundenIn(QStringLiteral("Archiv"), QStringLiteral("Kunden"));
    PgServer server;
    ASSERT_TRUE(server.Ready());
    EXPECT_EQ(Oeffnen(server.Connection(), buero, QStringLiteral("Anna")), QStringLiteral("OFFEN 1"));
    const QString zeile = Oeffnen(server.Connection(), archiv, QStringLiteral("Berta"));
    EXPECT_TRUE(zeile.startsWith(QStringLiteral("NICHT OFFEN 58 "))) << zeile.toStdString();
    EXPECT_TRUE(zeile.contains(QStringLiteral("Buero/Kunden.DBD\""))) << zeile.toStdString();
    EXPECT_TRUE(zeile.contains(QStringLiteral("Archiv/Kunden.DBD\""))) << zeile.toStdString();
    EXPECT_EQ(server.Psql(QStringLiteral("SELECT string_agg(f1, ',') FROM db1.records")), QStringLiteral("Anna"));
    EXPECT_EQ(Oeffnen(server.Connection(), buero), QStringLiteral("OFFEN 1"));
}

// A name is found whatever its case, as the local engine finds the folder: a workstation without
// the folder that asks for "PAR" or "par" opens the database "Par".
TEST(ServerKatalog, ANameIsFoundWhateverItsCaseAsTheLocalFolderIs) {
    const QString par = KundenIn(QStringLiteral("db"), QStringLiteral("Par"));
    PgServer server;
    ASSERT_TRUE(server.Ready());
    EXPECT_EQ(Oeffnen(server.Connection(), par, QStringLiteral("Anna")), QStringLiteral("OFFEN 1"));
    ASSERT_TRUE(QDir(par + QStringLiteral(".DBD")).removeRecursively());
    const QString ordner = TestEnv::Folder(QStringLiteral("db"));
    EXPECT_EQ(Oeffnen(server.Connection(), ordner + QStringLiteral("/PAR")), QStringLiteral("OFFEN 1"));
    EXPECT_EQ(Oeffnen(server.Connection(), ordner + QStringLiteral("/par"), QStringLiteral("Berta")), QStringLiteral("OFFEN 2"));
    EXPECT_EQ(server.Psql(QStringLiteral("SELECT name FROM velinor_katalog.velinor_datenbanken")), QStringLiteral("Par"));
    EXPECT_EQ(server.Psql(QStringLiteral("SELECT string_agg(f1, ',' ORDER BY nr) FROM db1.records")), QStringLiteral("Anna,Berta"));
}
