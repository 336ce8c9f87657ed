// The chains of a database on the database server: their definitions live on the server with
// the database, so that another workstation (its own home and settings, no folder of the
// database) reads a chain with its own columns. A chain definition that cannot be read is an
// error on both engines, never a chain of the built-in two columns.
#include "platform/base/TLError.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/DbUmzug.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "support/PgServer.h"
#include "support/TestStorage.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using DbTest::Say;

// The other workstation: args are the server's connection and the database's path.
// Prints "SPALTEN <captions>" and one "ZEILE <fields>" per chain row of record 1 (fields
// joined with '|'), or "NICHT OFFEN <number> <text>", or "FEHLER <number> <text>".
int Arbeitsplatz(const QStringList& args) {
    if (!Registry::User().Write(QStringLiteral("Velinor\\Datenbank"), QStringLiteral("Server"), args.value(0))) return 2;
    clsTLDBPtr db = clsTLDB::Create();
    if (const long err = db->Oeffnen(args.value(1), false, 0); err != 0) {
        Say(QStringLiteral("NICHT OFFEN %1 %2").arg(err).arg(db->OeffnenFehler()));
        return 0;
    }
    try {
        db->KettenNr(7);
        Say(QStringLiteral("SPALTEN ") + db->KettenTitel().join(QLatin1Char('|')));
        clsTLRecordPtr r = db->Record(1);
        if (!r) return 3;
        // The chain comes column by column.
        const TextTable spalten = r->Kette(7)->Lesen();
        for (qsizetype z = 0; z < (spalten.isEmpty() ? 0 : spalten[0].size()); ++z) {
            QStringList zeile;
            for (const QStringList& spalte : spalten) zeile << spalte.value(z);
            Say(QStringLiteral("ZEILE ") + zeile.join(QLatin1Char('|')));
        }
    } catch (const TLError& e) {
        Say(QStringLiteral("FEHLER %1 %2").arg(e.Number).arg(e.Description));
    }
    return 0;
}
TestEnv::Child arbeitsplatz("server-ketten-arbeitsplatz", Arbeitsplatz);

// Runs the other workstation in a home of its own, where no folder of the database lies, on
// the database of the same name; answers its lines.
QStringList AndererArbeitsplatz(const PgServer& server, const QString& pfad) {
    QTemporaryDir home;
    const QString h = home.path();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), h);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), h + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), h + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), h + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), h + QStringLiteral("/etc-xdg"));
    const QString dort = h + QStringLiteral("/Daten/") + QFileInfo(pfad).fileName();
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("server-ketten-arbeitsplatz"), {server.Connection(), dort}));
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {QStringLiteral("(hängt)")};
    }
    EXPECT_FALSE(QFileInfo::exists(dort + QStringLiteral(".DBD")));
    QStringList zeilen = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (p.exitCode() != 0) zeilen << QStringLiteral("(Ende %1)").arg(p.exitCode());
    return zeilen;
}

const QStringList DreiSpalten = {QStringLiteral("TL1,3"), QStringLiteral("0,1,1,20,1,\"Name@@7NAME\""),
                                 QStringLiteral("0,2,1,20,1,\"Telefon@@7TELEFON\""), QStringLiteral("0,3,1,20,1,\"Notiz@@7NOTIZ\""),
                                 QStringLiteral("1, 2147483647, 0")};

// Kunden with a chain of three columns on field 7 (its definition kette) and record 1 holding
// two chain rows, made on engine.
QString KundenMitKette(Engine engine, const PgServer* server, const QStringList& kette = DreiSpalten) {
    const QString pfad = DbTest::MakeKunden();
    TestFiles::WriteBytes(pfad + QStringLiteral(".DBD/Kette7.tld"), TestDb::Lines(kette));
    clsTLDBPtr db = OpenTestStorage(engine, pfad, server);
    EXPECT_TRUE(db) << Env().LastError();
    if (!db) return pfad;
    clsTLRecordPtr anna = DbTest::Add(db, {QStringLiteral("Anna")});
    anna->Kette(7)->Schreiben({{QStringLiteral("Bert"), QStringLiteral("Cora")},
                               {QStringLiteral("0301"), QStringLiteral("0302")},
                               {QStringLiteral("privat"), QStringLiteral("Büro")}});
    DbStorage::AlleSchliessen();
    return pfad;
}

}  // namespace

// Both roads to the server: the first open of a workstation that has the folder, and the move
// of a local database.
TEST(ServerKetten, AnotherWorkstationWithoutTheFolderReadsTheChainWithItsOwnColumns) {
    PgServer server;
    ASSERT_TRUE(server.Ready());
    for (const bool umzug : {false, true}) {
        SCOPED_TRACE(umzug ? "moved" : "first open");
        const QString pfad = KundenMitKette(umzug ? Engine::Sqlite : Engine::Pg, &server);
        if (umzug) {
            const DbUmzug::Ergebnis e = DbUmzug::Verschieben(pfad + QStringLiteral(".DBD"), server.Connection());
            ASSERT_TRUE(e.Uebernommen) << e.Grund.toStdString();
        }
        EXPECT_EQ(ReadBackStorage(Engine::Pg, pfad, QStringLiteral("SELECT satz, pos, f1, f2, f3 FROM kette7 ORDER BY pos"), &server),
                  QStringLiteral("1|1|Bert|0301|privat\n1|2|Cora|0302|Büro"));
        EXPECT_EQ(server.Psql(QStringLiteral("SELECT k.feld FROM velinor_katalog.velinor_ketten k JOIN velinor_katalog.velinor_datenbanken d ON d.id = k.datenbank "
                                             "WHERE d.name = 'Kunden'")),
                  QStringLiteral("7"));
        EXPECT_EQ(AndererArbeitsplatz(server, pfad),
                  (QStringList{QStringLiteral("SPALTEN Name|Telefon|Notiz"), QStringLiteral("ZEILE Bert|0301|privat"),
                               QStringLiteral("ZEILE Cora|0302|Büro")}));
        EXPECT_TRUE(server.Psql(QStringLiteral("DROP SCHEMA db%1 CASCADE; DELETE FROM velinor_katalog.velinor_datenbanken")
                                    .arg(server.Psql(QStringLiteral("SELECT id FROM velinor_katalog.velinor_datenbanken"))))
                        .isEmpty());
        QDir(pfad + QStringLiteral(".DBD")).removeRecursively();
    }
}

// The chain's definition cut short after its first field line: on the local files, in a
// folder's first open on the server, and as the server keeps it.
TEST(ServerKetten, AChainDefinitionThatCannotBeReadIsAnErrorNeverTwoColumns) {
    PgServer server;
    ASSERT_TRUE(server.Ready());
    const QStringList kurz = DreiSpalten.mid(0, 2);
    const QString grund = QStringLiteral("Die Definition der Kette von Feld 7 der Datenbank \"Kunden\" kann nicht gelesen werden: "
                                         "Kette7.tld, Zeile 3: Es fehlen Feldzeilen.");
    for (const Engine engine : {Engine::Sqlite, Engine::Pg}) {
        SCOPED_TRACE(EngineName(engine));
        const QString pfad = DbTest::MakeKunden();
        TestFiles::WriteBytes(pfad + QStringLiteral(".DBD/Kette7.tld"), TestDb::Lines(kurz));
        SetTestEngine(engine, &server);
        clsTLDBPtr db = clsTLDB::Create();
        EXPECT_EQ(db->Oeffnen(pfad, false, 0), 75);
        EXPECT_EQ(db->OeffnenFehler(), grund);
        DbStorage::AlleSchliessen();
        QDir(pfad + QStringLiteral(".DBD")).removeRecursively();
    }
    // The server never kept the broken definition.
    EXPECT_EQ(server.Psql(QStringLiteral("SELECT count(*) FROM velinor_katalog.velinor_datenbanken")), QStringLiteral("0"));
    // A definition the server holds cut short (a damaged catalogue) refuses the open elsewhere.
    const QString pfad = KundenMitKette(Engine::Pg, &server);
    const QString kaputt = server.Psql(QStringLiteral("UPDATE velinor_katalog.velinor_ketten SET definition = convert_to('%1', 'LATIN1')")
                                           .arg(kurz.join(QStringLiteral("\r\n"))));
    ASSERT_FALSE(kaputt.startsWith(QLatin1String("(psql"))) << kaputt.toStdString();
    EXPECT_EQ(AndererArbeitsplatz(server, pfad), QStringList{QStringLiteral("NICHT OFFEN 75 ") + grund});
}

// How the server hands byte strings out is a setting of the server (its database or the
// role): the hex form, or the older escape form that a server shared with older programs may
// keep. The definitions come back whole in either, captions with umlauts included.
TEST(ServerKetten, DefinitionsWithUmlautsComeBackWholeInEitherByteFormOfTheServer) {
    const QStringList umlaute = {QStringLiteral("TL1,3"), QStringLiteral("0,1,1,20,1,\"Straße@@7STRASSE\""),
                                 QStringLiteral("0,2,1,20,1,\"Größe@@7GROESSE\""),
                                 QStringLiteral("0,3,1,20,1,\"Öffnungszeit@@7OEFFNUNG\""), QStringLiteral("1, 2147483647, 0")};
    for (const QString& form : {QStringLiteral("hex"), QStringLiteral("escape")}) {
        SCOPED_TRACE(form.toStdString());
        PgServer server;
        ASSERT_TRUE(server.Ready());
        ASSERT_EQ(server.Psql(QStringLiteral("ALTER DATABASE \"%1\" SET bytea_output = '%2'").arg(server.Name(), form)), QString());
        const QString pfad = KundenMitKette(Engine::Pg, &server, umlaute);
        EXPECT_EQ(AndererArbeitsplatz(server, pfad),
                  (QStringList{QStringLiteral("SPALTEN Straße|Größe|Öffnungszeit"), QStringLiteral("ZEILE Bert|0301|privat"),
                               QStringLiteral("ZEILE Cora|0302|Büro")}));
        QDir(pfad + QStringLiteral(".DBD")).removeRecursively();
    }
}
