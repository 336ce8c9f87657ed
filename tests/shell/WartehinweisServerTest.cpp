// A statement the database server holds up (another session holds the table) is awaited in the
// waiting notice's loop: the window's timer goes on, the notice's "Abbrechen" ends the statement
// on the server with a plain message and nothing written. The server's own limits are told as
// such. The click on "Abbrechen" comes through the window system as a user's.
#include "TestEnv.h"
#include "platform/DbTestSupport.h"
#include "platform/tlrtm/TLError.h"
#include "platform/tlrtm/db/DbStorage.h"
#include "platform/tlrtm/db/PgUrsache.h"
#include "platform/tlrtm/db/clsTLDB.h"
#include "platform/tlrtm/db/clsTLRecord.h"
#include "shell/frmWartehinweis.h"
#include "support/PgServer.h"
#include "support/TaktProbe.h"
#include "support/TestStorage.h"
#include "support/WaitFor.h"
#include "support/XInput.h"
#include "support/XServer.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Another workstation's session holding the records table of database Kunden until it ends.
class HaeltTabelle {
public:
    explicit HaeltTabelle(const PgServer& server) : m_conn(PQconnectdb(server.Connection().toUtf8().constData())) {
        const QString id = server.Psql(QStringLiteral("SELECT id FROM velinor_katalog.velinor_datenbanken WHERE name = 'Kunden'"));
        PGresult* r = PQexec(m_conn, QStringLiteral("BEGIN; LOCK TABLE db%1.records IN ACCESS EXCLUSIVE MODE").arg(id).toUtf8().constData());
        m_haelt = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
    }
    ~HaeltTabelle() { PQfinish(m_conn); }
    bool Haelt() const { return m_haelt; }

private:
    PGconn* m_conn;
    bool m_haelt = false;
};

// The error f ends with: "<number> <text>", or "gelungen".
QString Meldung(const std::function<void()>& f) {
    try {
        f();
    } catch (const TLError& e) {
        return QStringLiteral("%1 %2").arg(e.Number).arg(e.Description);
    }
    return QStringLiteral("gelungen");
}

class WartehinweisServer : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Ready());
        pfad = DbTest::MakeKunden();
        db = OpenTestStorage(Engine::Pg, pfad, &server);
        ASSERT_TRUE(db);
        DbTest::Add(db, {QStringLiteral("Berg"), QStringLiteral("Alt")});
        // The lock time-out would end the wait by itself.
        DbStorage::SetBusyTimeout(60000);
        DbStorage::SetWartehinweis(&hinweis);
    }
    void TearDown() override {
        DbStorage::SetWartehinweis(nullptr);
        DbStorage::SetBusyTimeout(5000);
        db.reset();
        DbStorage::CloseAll();
    }
    QString Lesen() { return ReadBackStorage(Engine::Pg, pfad, QStringLiteral("SELECT nr, f2 FROM records ORDER BY nr"), &server); }

    PgServer server;
    QString pfad;
    clsTLDBPtr db;
    frmWartehinweis hinweis;
};

}  // namespace

TEST_F(WartehinweisServer, AHeldUpStatementKeepsTheWindowAliveAndAbbrechenEndsItWithNothingWritten) {
    clsTLRecordPtr satz = db->Record(1);
    ASSERT_TRUE(satz->Sperren(1));
    satz->SetFeld(2, QStringLiteral("Neu"));
    auto halter = std::make_unique<HaeltTabelle>(server);
    ASSERT_TRUE(halter->Haelt());
    bool gezeigt = false;
    // The user gives up once the notice has shown for a while.
    QTimer klick;
    klick.setInterval(50);
    QObject::connect(&klick, &QTimer::timeout, [&] {
        if (!hinweis.isVisible()) return;
        gezeigt = true;
        hinweis.cmdAbbrechen->click();
    });
    klick.start();
    QString meldung;
    const TaktProbe::Messung m = TaktProbe::Messen([&] { meldung = Meldung([&] { satz->Speichern(); }); });
    klick.stop();
    EXPECT_TRUE(gezeigt);
    EXPECT_LE(m.luecke, 200) << "the window was deaf for " << m.luecke << " ms";
    EXPECT_TRUE(meldung.startsWith(QString::number(TLErr::DatabaseBusy))) << meldung.toStdString();
    EXPECT_TRUE(meldung.contains(QStringLiteral("wurde abgebrochen"))) << meldung.toStdString();
    EXPECT_FALSE(meldung.contains(QStringLiteral("UPDATE"))) << meldung.toStdString();
    EXPECT_FALSE(hinweis.isVisible());
    satz->Zuruecksetzen();
    satz.reset();
    // Once the other session has ended, the server holds the record as it was, and this
    // workstation goes on.
    halter.reset();
    EXPECT_EQ(Lesen(), QStringLiteral("1|Alt"));
}

TEST_F(WartehinweisServer, TheServersTimeLimitIsToldAsSuchAndAReadRightMissingAsNoRight) {
    // The administrator limits every statement on the database.
    ASSERT_EQ(server.Psql(QStringLiteral("ALTER DATABASE \"%1\" SET statement_timeout = '400ms'").arg(server.Name())), QString());
    db.reset();
    DbStorage::CloseAll();
    db = OpenTestStorage(Engine::Pg, pfad, &server);
    ASSERT_TRUE(db);
    {
        HaeltTabelle halter(server);
        ASSERT_TRUE(halter.Haelt());
        const QString meldung = Meldung([&] { (void)db->Record(1)->Feld(1); });
        EXPECT_TRUE(meldung.startsWith(QString::number(PgUrsache::ServerGrenze))) << meldung.toStdString();
        EXPECT_TRUE(meldung.contains(QStringLiteral("Zeitgrenze"))) << meldung.toStdString();
        EXPECT_FALSE(meldung.contains(QStringLiteral("in einem Augenblick"))) << meldung.toStdString();
    }
    ASSERT_EQ(server.Psql(QStringLiteral("ALTER DATABASE \"%1\" RESET statement_timeout").arg(server.Name())), QString());
    db.reset();
    DbStorage::CloseAll();

    // A role of its own that may not read the records.
    const QString rolle = server.Name() + QStringLiteral("_leser");
    const QString id = server.Psql(QStringLiteral("SELECT id FROM velinor_katalog.velinor_datenbanken WHERE name = 'Kunden'"));
    ASSERT_EQ(server.Psql(QStringLiteral("CREATE ROLE \"%1\" LOGIN; GRANT USAGE ON SCHEMA db%2 TO \"%1\"; "
                                         "GRANT SELECT ON ALL TABLES IN SCHEMA public, db%2 TO \"%1\"; "
                                         "REVOKE SELECT ON db%2.records FROM \"%1\"; GRANT UPDATE ON db%2.records TO \"%1\"")
                              .arg(rolle, id)),
              QString());
    long err = 0;
    QString text;
    auto s = DbStorage::OpenOn(server.Connection() + QStringLiteral(" user='%1'").arg(rolle), pfad + QStringLiteral(".DBD"),
                               pfad + QStringLiteral(".DBD/Control.tld"), err, text, true);
    QString meldung = text;
    if (s) {
        DbRow row;
        meldung = Meldung([&] { s->Load(1, row); });
        s.reset();
        DbStorage::CloseAll();
    }
    EXPECT_TRUE(meldung.contains(QStringLiteral("kein Recht"))) << meldung.toStdString();
    EXPECT_FALSE(meldung.contains(QStringLiteral("schreibgeschützt"))) << meldung.toStdString();
    EXPECT_FALSE(meldung.contains(QStringLiteral("SELECT"))) << meldung.toStdString();
    server.Psql(QStringLiteral("DROP OWNED BY \"%1\"; DROP ROLE \"%1\"").arg(rolle));
}
