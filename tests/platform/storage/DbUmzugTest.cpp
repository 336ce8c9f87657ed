// Moving a database of the local files to the database server: made on the local engine through
// the program's classes, moved, and read back with sqlite3 on the source and psql on the server.
#include "platform/storage/DbStorage.h"
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/DbUmzug.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "support/PgServer.h"
#include "support/TestStorage.h"

namespace {

class DbUmzugTest : public testing::Test {
protected:
    void TearDown() override { DbStorage::AlleSchliessen(); }

    // Kunden on the local files: Berg with a memo, two chain rows and two extra fields, Adler
    // marked deleted, Zander and Äbi plain.
    QString Lokal() {
        const QString pfad = DbTest::MakeKunden();
        clsTLDBPtr db = OpenTestStorage(Engine::Sqlite, pfad);
        EXPECT_TRUE(db);
        if (!db) return pfad;
        clsTLRecordPtr berg = DbTest::Add(db, {QStringLiteral("Berg"), QStringLiteral("Köln")});
        berg->SetFeld(6, QStringLiteral("Erste Zeile\r\nZweite Zeile mit „Anführung“"));
        berg->ZusatzfeldSetzen(QStringLiteral("Farbe"), QStringLiteral("Rot"));
        berg->ZusatzfeldSetzen(QStringLiteral("Größe"), QStringLiteral("XL"));
        berg->Speichern();
        berg->Kette(7)->Schreiben({{QStringLiteral("Telefon"), QStringLiteral("Fax")}, {QStringLiteral("0221 1"), QStringLiteral("0221 2")}});
        DbTest::Add(db, {QStringLiteral("Adler"), QStringLiteral("Bonn")});
        EXPECT_TRUE(db->Loeschen(2));
        DbTest::Add(db, {QStringLiteral("Zander"), QStringLiteral("Ulm")});
        DbTest::Add(db, {QStringLiteral("Äbi"), QStringLiteral("Jena")});
        return pfad;
    }
    QString Quelle(const QString& pfad, const QString& sql) { return ReadBackStorage(Engine::Sqlite, pfad, sql); }
    QString Server(const QString& pfad, const QString& sql) { return ReadBackStorage(Engine::Pg, pfad, sql, &m_server); }

    PgServer m_server;
};

const QString Saetze = QStringLiteral("SELECT nr, f1, f2, f6, geloescht FROM records ORDER BY nr");
const QString Kette = QStringLiteral("SELECT satz, pos, f1, f2 FROM kette7 ORDER BY satz, pos");
const QString Zusatz = QStringLiteral("SELECT satz, pos, name, wert FROM zusatz ORDER BY satz, pos");

}  // namespace

TEST_F(DbUmzugTest, EveryRecordWithItsMemoChainExtrasAndMarkIsMovedAndCounted) {
    ASSERT_TRUE(m_server.Ready());
    const QString pfad = Lokal();
    DbStorage::AlleSchliessen();
    const DbUmzug::Ergebnis e = DbUmzug::Verschieben(pfad + QStringLiteral(".DBD"), m_server.Connection());
    ASSERT_TRUE(e.Uebernommen) << e.Grund.toStdString();
    EXPECT_EQ(e.Name, QStringLiteral("Kunden"));
    const DbUmzug::Zaehlung erwartet{4, 1, 2, 2};
    EXPECT_EQ(e.Lokal, erwartet);
    EXPECT_EQ(e.Server, erwartet);
    EXPECT_EQ(DbUmzug::Zeile(e),
              QStringLiteral("Kunden: übernommen. Lokal 4 Datensätze (davon 1 als gelöscht markiert), 2 Kettenzeilen, 2 Zusatzfelder; "
                             "auf dem Server 4 Datensätze (davon 1 als gelöscht markiert), 2 Kettenzeilen, 2 Zusatzfelder."));
    // What sqlite3 reads in the source is what psql reads on the server.
    for (const QString& sql : {Saetze, Kette, Zusatz, QStringLiteral("SELECT count(f1) FROM records")}) {
        SCOPED_TRACE(sql.toStdString());
        const QString quelle = Quelle(pfad, sql);
        EXPECT_FALSE(quelle.isEmpty());
        EXPECT_EQ(Server(pfad, sql).toStdString(), quelle.toStdString());
    }
    EXPECT_EQ(Server(pfad, QStringLiteral("SELECT f1, f2, f6, geloescht FROM records WHERE nr = 1")),
              QStringLiteral("Berg|Köln|Erste Zeile\r\nZweite Zeile mit „Anführung“|0"));
    // The server orders by the program's sort keys: German order, no collation of its own.
    EXPECT_EQ(Server(pfad, QStringLiteral("SELECT string_agg(f1, ',' ORDER BY k1, nr) FROM records")),
              QStringLiteral("Äbi,Adler,Berg,Zander"));
    // The program on the server finds the moved database as it was.
    clsTLDBPtr db = OpenTestStorage(Engine::Pg, pfad, &m_server);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->Anzahl(), 4);
    EXPECT_EQ(db->Record(1)->Wert(QStringLiteral("Größe")), QStringLiteral("XL"));
    EXPECT_EQ(db->Record(1)->Kette(7)->Lesen(), (TextTable{{QStringLiteral("Telefon"), QStringLiteral("Fax")},
                                                          {QStringLiteral("0221 1"), QStringLiteral("0221 2")}}));
    EXPECT_TRUE(db->Record(2)->Geloescht());
}

TEST_F(DbUmzugTest, ADatabaseTheServerHoldsIsRefusedAndStaysAsItIs) {
    ASSERT_TRUE(m_server.Ready());
    const QString pfad = Lokal();
    DbStorage::AlleSchliessen();
    ASSERT_TRUE(DbUmzug::Verschieben(pfad + QStringLiteral(".DBD"), m_server.Connection()).Uebernommen);
    const QString vorher = Server(pfad, Saetze) + Server(pfad, Kette) + Server(pfad, Zusatz);
    // The local database changes meanwhile; a second move must not merge it in.
    {
        clsTLDBPtr db = OpenTestStorage(Engine::Sqlite, pfad);
        ASSERT_TRUE(db);
        DbTest::Add(db, {QStringLiteral("Cramer"), QStringLiteral("Kiel")});
    }
    DbStorage::AlleSchliessen();
    const DbUmzug::Ergebnis e = DbUmzug::Verschieben(pfad + QStringLiteral(".DBD"), m_server.Connection());
    EXPECT_FALSE(e.Uebernommen);
    EXPECT_EQ(DbUmzug::Zeile(e), QStringLiteral("Kunden: nicht übernommen. Der Datenbankserver hält schon eine Datenbank "
                                                "\"Kunden\"; sie wird weder überschrieben noch ergänzt."));
    EXPECT_EQ(Server(pfad, Saetze) + Server(pfad, Kette) + Server(pfad, Zusatz), vorher);
    EXPECT_EQ(m_server.Psql(QStringLiteral("SELECT count(*) FROM velinor_katalog.velinor_datenbanken")), QStringLiteral("1"));
}

TEST_F(DbUmzugTest, AMoveThatFailsHalfwayLeavesNothingOnTheServer) {
    ASSERT_TRUE(m_server.Ready());
    const QString pfad = Lokal();
    DbStorage::AlleSchliessen();
    // The definition now allows fewer records than the database holds: the server takes the
    // first ones and refuses the next.
    const QString tld = pfad + QStringLiteral(".DBD/Control.tld");
    QFile f(tld);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    f.close();
    QByteArray knapp = original;
    knapp.replace("1, 1000, 5", "1, 3, 5");
    ASSERT_NE(knapp, original);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(knapp);
    f.close();
    const DbUmzug::Ergebnis e = DbUmzug::Verschieben(pfad + QStringLiteral(".DBD"), m_server.Connection());
    EXPECT_FALSE(e.Uebernommen);
    EXPECT_TRUE(e.Grund.contains(QStringLiteral("voll"))) << e.Grund.toStdString();
    EXPECT_TRUE(e.Grund.endsWith(QStringLiteral("Auf dem Server wurde nichts angelegt."))) << e.Grund.toStdString();
    EXPECT_EQ(m_server.Psql(QStringLiteral("SELECT count(*) FROM velinor_katalog.velinor_datenbanken")), QStringLiteral("0"));
    EXPECT_EQ(m_server.Psql(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname LIKE 'db%'")), QStringLiteral("0"));
    // Nothing stands in the way of the next move once the definition fits again.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(original);
    f.close();
    const DbUmzug::Ergebnis wieder = DbUmzug::Verschieben(pfad + QStringLiteral(".DBD"), m_server.Connection());
    EXPECT_TRUE(wieder.Uebernommen) << wieder.Grund.toStdString();
    EXPECT_EQ(Server(pfad, Saetze), Quelle(pfad, Saetze));
}

TEST_F(DbUmzugTest, ADatabaseInAFolderThisUserMayOnlyReadIsMovedWhole) {
    ASSERT_TRUE(m_server.Ready());
    const QString pfad = Lokal();
    DbStorage::AlleSchliessen();
    const QString ordner = pfad + QStringLiteral(".DBD");
    const QFileDevice::Permissions vorher = QFile::permissions(ordner);
    ASSERT_TRUE(QFile::setPermissions(ordner, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
    const DbUmzug::Ergebnis e = DbUmzug::Verschieben(ordner, m_server.Connection());
    QFile::setPermissions(ordner, vorher);
    EXPECT_TRUE(e.Uebernommen) << e.Grund.toStdString();
    EXPECT_EQ(e.Server, (DbUmzug::Zaehlung{4, 1, 2, 2}));
    EXPECT_EQ(Server(pfad, Saetze), Quelle(pfad, Saetze));
}

TEST_F(DbUmzugTest, ADatabaseAnotherProgramHasOpenIsNotMovedUntilItIsClosed) {
    ASSERT_TRUE(m_server.Ready());
    const QString pfad = Lokal();
    DbStorage::AlleSchliessen();
    auto anderer = DbTest::StartChild(QStringLiteral("hold"), pfad);
    ASSERT_TRUE(DbTest::WaitForLine(*anderer, QStringLiteral("READY")));
    const DbUmzug::Ergebnis e = DbUmzug::Verschieben(pfad + QStringLiteral(".DBD"), m_server.Connection());
    EXPECT_FALSE(e.Uebernommen);
    EXPECT_TRUE(e.Grund.startsWith(QStringLiteral("Die Datenbank ist noch in einem anderen Programm geöffnet."))) << e.Grund.toStdString();
    EXPECT_EQ(m_server.Psql(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname NOT IN ('pg_catalog', 'information_schema')")),
              QStringLiteral("0"));
    QFile(pfad + QStringLiteral(".stop")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(anderer->waitForFinished(60000));
    DbStorage::AlleSchliessen();
    EXPECT_TRUE(DbUmzug::Verschieben(pfad + QStringLiteral(".DBD"), m_server.Connection()).Uebernommen);
}

TEST_F(DbUmzugTest, AProgramThatOpensTheDatabaseDuringTheMoveCannotSlipAChangePastIt) {
    ASSERT_TRUE(m_server.Ready());
    const QString pfad = DbTest::MakeKunden(10000);
    {
        clsTLDBPtr db = OpenTestStorage(Engine::Sqlite, pfad);
        ASSERT_TRUE(db);
        db->BeginTrans();
        for (int i = 1; i <= 4000; ++i) DbTest::Add(db, {QStringLiteral("Kunde %1").arg(i), QStringLiteral("Ort")});
        db->CommitTrans();
    }
    DbStorage::AlleSchliessen();
    // The other program gives up its write soon instead of waiting for the whole move.
    const QByteArray busy = qgetenv("VELINOR_DB_BUSY_MS");
    qputenv("VELINOR_DB_BUSY_MS", "200");
    auto anderer = DbTest::StartChild(QStringLiteral("late"), pfad, m_server.Connection());
    if (busy.isNull()) qunsetenv("VELINOR_DB_BUSY_MS");
    else qputenv("VELINOR_DB_BUSY_MS", busy);
    const DbUmzug::Ergebnis e = DbUmzug::Verschieben(pfad + QStringLiteral(".DBD"), m_server.Connection());
    // The child may have ended while the move ran.
    ASSERT_TRUE(anderer->state() == QProcess::NotRunning || anderer->waitForFinished(120000));
    const QString ausgabe = QString::fromUtf8(anderer->readAllStandardOutput()).trimmed();
    ASSERT_EQ(anderer->exitCode(), 0) << ausgabe.toStdString();
    DbStorage::AlleSchliessen();
    ASSERT_TRUE(e.Uebernommen) << e.Grund.toStdString();
    const QString quelle = Quelle(pfad, Saetze);
    const QString server = Server(pfad, Saetze);
    SCOPED_TRACE(ausgabe.toStdString());
    if (ausgabe.startsWith(QLatin1String("DONE"))) {
        // Taken only once the move had ended and let the database go: the server holds every
        // record but that one.
        EXPECT_TRUE(ausgabe.endsWith(QLatin1String("DANACH")));
        EXPECT_EQ(server.toStdString(), Quelle(pfad, QStringLiteral("SELECT nr, f1, f2, f6, geloescht FROM records WHERE f1 <> 'Nachzügler' ORDER BY nr")).toStdString());
        EXPECT_TRUE(quelle.contains(QStringLiteral("Nachzügler")));
    } else {
        // Refused as busy: a move reported as done holds every record the local database holds.
        EXPECT_TRUE(ausgabe.startsWith(QLatin1String("REFUSED 3260")));
        EXPECT_EQ(server.toStdString(), quelle.toStdString());
        EXPECT_FALSE(server.contains(QStringLiteral("Nachzügler")));
    }
}

// The server changes a value as it is written (a rule of its administrator): the counts agree,
// the contents do not, and the move is refused with the first record that differs; nothing stays
// on the server.
TEST_F(DbUmzugTest, ACopyThatDiffersInOneFieldIsNotMovedAndNamesTheRecord) {
    ASSERT_TRUE(m_server.Ready());
    ASSERT_EQ(m_server.Psql(QStringLiteral(
                  "CREATE FUNCTION public.aendern() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF NEW.f1 = 'Zander' THEN "
                  "NEW.f2 := 'Ulm!'; END IF; RETURN NEW; END$$; "
                  "CREATE FUNCTION public.einbauen() RETURNS event_trigger LANGUAGE plpgsql AS $$DECLARE r record; BEGIN "
                  "FOR r IN SELECT * FROM pg_event_trigger_ddl_commands() WHERE command_tag = 'CREATE TABLE' AND "
                  "object_identity LIKE '%.records' LOOP EXECUTE format('CREATE TRIGGER aendern BEFORE INSERT OR UPDATE ON %s "
                  "FOR EACH ROW EXECUTE FUNCTION public.aendern()', r.object_identity); END LOOP; END$$; "
                  "CREATE EVENT TRIGGER einbauen ON ddl_command_end WHEN TAG IN ('CREATE TABLE') EXECUTE FUNCTION public.einbauen()")),
              QString());
    const QString pfad = Lokal();
    DbStorage::AlleSchliessen();
    const DbUmzug::Ergebnis e = DbUmzug::Verschieben(pfad + QStringLiteral(".DBD"), m_server.Connection());
    EXPECT_FALSE(e.Uebernommen);
    EXPECT_EQ(e.Server, e.Lokal);
    EXPECT_EQ(DbUmzug::Zeile(e),
              QStringLiteral("Kunden: nicht übernommen. Die Inhalte auf dem Server weichen ab (zuerst beim Datensatz 3); es wurde "
                             "nichts übernommen. (lokal: 4 Datensätze (davon 1 als gelöscht markiert), 2 Kettenzeilen, 2 Zusatzfelder)"));
    EXPECT_EQ(m_server.Psql(QStringLiteral("SELECT count(*) FROM pg_class WHERE relname = 'records' AND relkind = 'r'")), QStringLiteral("0"));
}

// A NUL that the local file holds (written by an older program) cannot reach the server: the
// move is refused naming the record and the field, and nothing stays on the server.
TEST_F(DbUmzugTest, ANulInALocalFieldIsNotMovedAndNamesTheRecordAndTheField) {
    ASSERT_TRUE(m_server.Ready());
    const QString pfad = Lokal();
    DbStorage::AlleSchliessen();
    Quelle(pfad, QStringLiteral("UPDATE records SET f2 = 'Ul' || char(0) || 'm' WHERE nr = 3"));
    ASSERT_EQ(Quelle(pfad, QStringLiteral("SELECT length(CAST(f2 AS BLOB)) FROM records WHERE nr = 3")), QStringLiteral("4"));
    const DbUmzug::Ergebnis e = DbUmzug::Verschieben(pfad + QStringLiteral(".DBD"), m_server.Connection());
    EXPECT_FALSE(e.Uebernommen);
    EXPECT_TRUE(e.Grund.contains(QStringLiteral("Der neue Datensatz („Zander“)"))) << e.Grund.toStdString();
    EXPECT_TRUE(e.Grund.contains(QStringLiteral("Das Feld „Ort“ enthält ein Nullzeichen"))) << e.Grund.toStdString();
    EXPECT_EQ(m_server.Psql(QStringLiteral("SELECT count(*) FROM pg_class WHERE relname = 'records' AND relkind = 'r'")), QStringLiteral("0"));
}

// The checksum is the contents as both engines read them: equal for a moved database (control
// characters included), and different after one value changed on either side, in a field, a
// chain row or an extra field, with the first record that differs found by its own checksum.
TEST_F(DbUmzugTest, TheChecksumOfBothEnginesIsEqualForEqualContentsAndNamesTheFirstDifference) {
    ASSERT_TRUE(m_server.Ready());
    const QString pfad = Lokal();
    {
        clsTLDBPtr db = OpenTestStorage(Engine::Sqlite, pfad);
        ASSERT_TRUE(db);
        DbTest::Add(db, {QStringLiteral("Tab\tCR\rLF\n\x01\x1f\x7f"), QStringLiteral("Ende")});
    }
    DbStorage::AlleSchliessen();
    ASSERT_TRUE(DbUmzug::Verschieben(pfad + QStringLiteral(".DBD"), m_server.Connection()).Uebernommen);
    const auto inhalt = [&](Engine engine) {
        DbStorage::AlleSchliessen();
        clsTLDBPtr db = OpenTestStorage(engine, pfad, engine == Engine::Pg ? &m_server : nullptr);
        EXPECT_TRUE(db);
        return db ? DbUmzug::Lesen(db->Storage()) : DbUmzug::Inhalt{};
    };
    const DbUmzug::Inhalt lokal = inhalt(Engine::Sqlite);
    ASSERT_EQ(lokal.JeSatz.size(), 5u);
    EXPECT_EQ(lokal.Zahlen, (DbUmzug::Zaehlung{5, 1, 2, 2}));
    EXPECT_EQ(inhalt(Engine::Pg).Summe.toHex().toStdString(), lokal.Summe.toHex().toStdString());
    struct Fall {
        const char* name;
        QString sql;
        QString zurueck;
        std::size_t satz;  // the first record that differs, from 0
    };
    const std::vector<Fall> faelle{
        {"Feld", QStringLiteral("UPDATE records SET f2 = 'Bonn ' WHERE nr = 2"), QStringLiteral("UPDATE records SET f2 = 'Bonn' WHERE nr = 2"), 1},
        {"Kettenzeile", QStringLiteral("UPDATE kette7 SET f2 = '0221 3' WHERE satz = 1 AND pos = 2"),
         QStringLiteral("UPDATE kette7 SET f2 = '0221 2' WHERE satz = 1 AND pos = 2"), 0},
        {"Zusatzfeld", QStringLiteral("UPDATE zusatz SET wert = 'xl' WHERE satz = 1 AND name = 'Größe'"),
         QStringLiteral("UPDATE zusatz SET wert = 'XL' WHERE satz = 1 AND name = 'Größe'"), 0},
        {"Löschmarke", QStringLiteral("UPDATE records SET geloescht = 1 WHERE nr = 4"), QStringLiteral("UPDATE records SET geloescht = 0 WHERE nr = 4"), 3},
        {"Steuerzeichen", QStringLiteral("UPDATE records SET f1 = replace(f1, chr(9), ' ') WHERE nr = 5"),
         QStringLiteral("UPDATE records SET f1 = replace(f1, ' ', chr(9)) WHERE nr = 5"), 4},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        DbStorage::AlleSchliessen();
        ASSERT_EQ(Server(pfad, f.sql), QString());
        const DbUmzug::Inhalt server = inhalt(Engine::Pg);
        EXPECT_NE(server.Summe, lokal.Summe);
        ASSERT_EQ(server.JeSatz.size(), lokal.JeSatz.size());
        std::size_t erster = 0;
        while (erster < lokal.JeSatz.size() && lokal.JeSatz[erster] == server.JeSatz[erster]) ++erster;
        EXPECT_EQ(erster, f.satz);
        DbStorage::AlleSchliessen();
        ASSERT_EQ(Server(pfad, f.zurueck), QString());
        EXPECT_EQ(inhalt(Engine::Pg).Summe, lokal.Summe);
    }
}
