// Moving a database of the local files to the database server: made on the local engine through
// the program's classes, moved, and read back with sqlite3 on the source and psql on the server.
#include "DbTestSupport.h"
#include "support/PgServer.h"
#include "support/TestStorage.h"
#include "platform/tlrtm/db/DbUmzug.h"
#include "platform/tlrtm/db/clsRecordSet.h"

namespace {

class DbUmzugTest : public testing::Test {
protected:
    void TearDown() override { DbStorage::CloseAll(); }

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
    DbStorage::CloseAll();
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
    DbStorage::CloseAll();
    ASSERT_TRUE(DbUmzug::Verschieben(pfad + QStringLiteral(".DBD"), m_server.Connection()).Uebernommen);
    const QString vorher = Server(pfad, Saetze) + Server(pfad, Kette) + Server(pfad, Zusatz);
    // The local database changes meanwhile; a second move must not merge it in.
    {
        clsTLDBPtr db = OpenTestStorage(Engine::Sqlite, pfad);
        ASSERT_TRUE(db);
        DbTest::Add(db, {QStringLiteral("Cramer"), QStringLiteral("Kiel")});
    }
    DbStorage::CloseAll();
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
    DbStorage::CloseAll();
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
    DbStorage::CloseAll();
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
    DbStorage::CloseAll();
    auto anderer = DbTest::StartChild(QStringLiteral("hold"), pfad);
    ASSERT_TRUE(DbTest::WaitForLine(*anderer, QStringLiteral("READY")));
    const DbUmzug::Ergebnis e = DbUmzug::Verschieben(pfad + QStringLiteral(".DBD"), m_server.Connection());
    EXPECT_FALSE(e.Uebernommen);
    EXPECT_TRUE(e.Grund.startsWith(QStringLiteral("Die Datenbank ist noch in einem anderen Programm geöffnet."))) << e.Grund.toStdString();
    EXPECT_EQ(m_server.Psql(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname NOT IN ('pg_catalog', 'information_schema')")),
              QStringLiteral("0"));
    QFile(pfad + QStringLiteral(".stop")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(anderer->waitForFinished(60000));
    DbStorage::CloseAll();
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
    DbStorage::CloseAll();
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
    DbStorage::CloseAll();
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
