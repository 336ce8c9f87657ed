// A statement the database server holds up (another session holds the table) is awaited in the
// waiting notice's loop: the window's timer goes on, the notice's "Abbrechen" ends the statement
// on the server with a plain message and nothing written. The server's own limits are told as
// such. The click on "Abbrechen" comes through the window system as a user's. Other
// workstations' notices arrive around such a wait and are told once its answer is whole.
#include "TestEnv.h"
#include "platform/base/TLError.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/DbWarten.h"
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/PgUrsache.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/AenderungsWache.h"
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
#include <QThread>
#include <QWidget>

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

// Counts the notices of records changed elsewhere that reach this workstation.
struct Zuhoerer : IRecordChangeListener {
    int mal = 0;
    void OnRecordChange(long) override { ++mal; }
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
        DbStorage::SetWartedauer(60000);
        DbWarten::Setzen(&hinweis);
    }
    void TearDown() override {
        DbWarten::Setzen(nullptr);
        DbStorage::SetWartedauer(5000);
        db.reset();
        DbStorage::AlleSchliessen();
    }
    QString Id() const { return server.Psql(QStringLiteral("SELECT id FROM velinor_katalog.velinor_datenbanken WHERE name = 'Kunden'")); }
    // Another workstation's commit announces itself on the database's channel.
    void FremdMelden() const { server.Psql(QStringLiteral("NOTIFY velinor_%1").arg(Id())); }
    // The session holding the database "in use" on this server, empty when none does.
    QString ImGebrauch() const {
        return server.Psql(QStringLiteral("SELECT string_agg(pid::text, ',') FROM pg_locks WHERE locktype = 'advisory' AND objsubid = 2 "
                                          "AND objid = 0 AND granted AND database = (SELECT oid FROM pg_database WHERE datname = current_database())"));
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
    DbStorage::AlleSchliessen();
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
    DbStorage::AlleSchliessen();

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
    auto s = DbStorage::OeffnenAuf(server.Connection() + QStringLiteral(" user='%1'").arg(rolle), pfad + QStringLiteral(".DBD"),
                               pfad + QStringLiteral(".DBD/Control.tld"), err, text, true);
    QString meldung = text;
    if (s) {
        DbRow row;
        meldung = Meldung([&] { s->Laden(1, row); });
        s.reset();
        DbStorage::AlleSchliessen();
    }
    EXPECT_TRUE(meldung.contains(QStringLiteral("kein Recht"))) << meldung.toStdString();
    EXPECT_FALSE(meldung.contains(QStringLiteral("schreibgeschützt"))) << meldung.toStdString();
    EXPECT_FALSE(meldung.contains(QStringLiteral("SELECT"))) << meldung.toStdString();
    server.Psql(QStringLiteral("DROP OWNED BY \"%1\"; DROP ROLE \"%1\"").arg(rolle));
}

// The socket's watch hands over other workstations' notices whenever the events run: while idle,
// after short statements, and after a statement held up long enough for the events to pass, in
// which a notice is taken with the answer and told once the answer is whole. A statement begun
// from an event meanwhile is refused as busy. A session ended during such a wait is taken back.
TEST_F(WartehinweisServer, NoticesFromElsewhereArriveAroundShortAndHeldUpStatementsAndALostSessionComesBack) {
    // Qt's complaints about a watched socket (one watched after it was closed).
    static QStringList klagen;
    klagen.clear();
    const QtMessageHandler vorher = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (text.contains(QStringLiteral("QSocketNotifier"))) klagen << text;
    });
    Zuhoerer zuhoerer;
    db->Storage().HoererAnmelden(&zuhoerer);
    auto gehoert = [&](int mal) { return TestWait::EreignisseBis([&] { return zuhoerer.mal >= mal; }, 10000); };
    DbRow row;
    // Idle.
    FremdMelden();
    EXPECT_TRUE(gehoert(1));
    // After a run of short statements, each answered within a beat.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(db->Storage().Laden(1, row));
    FremdMelden();
    EXPECT_TRUE(gehoert(2));

    struct Fall {
        const char* name;
        bool beenden;  // the server ends this workstation's session during the wait
    };
    for (const Fall& f : {Fall{"held up, then let go", false}, Fall{"held up, session ended", true}}) {
        SCOPED_TRACE(f.name);
        const int vorher = zuhoerer.mal;
        const QString sitzung = ImGebrauch();
        ASSERT_FALSE(sitzung.isEmpty());
        auto halter = std::make_unique<HaeltTabelle>(server);
        ASSERT_TRUE(halter->Haelt());
        int waehrend = -1;
        QString innen;
        // Once the notice shows and the events pass: another commit's notice comes, an event
        // tries a statement of its own, and after over a second the other session lets go (or
        // this workstation's session is ended).
        QTimer::singleShot(600, [&] { FremdMelden(); });
        QTimer::singleShot(900, [&] {
            waehrend = zuhoerer.mal;
            innen = Meldung([&] {
                DbRow r;
                db->Storage().Laden(2, r);
            });
        });
        QTimer::singleShot(1400, [&] {
            if (f.beenden)
                server.Psql(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(sitzung));
            halter.reset();
        });
        DbRow satz;
        const QString meldung = Meldung([&] { db->Storage().Laden(1, satz); });
        EXPECT_EQ(waehrend, vorher) << "a notice was told in the middle of the answer";
        EXPECT_TRUE(innen.startsWith(QString::number(TLErr::DatabaseBusy))) << innen.toStdString();
        EXPECT_FALSE(hinweis.isVisible());
        if (!f.beenden) {
            EXPECT_EQ(meldung, QStringLiteral("gelungen"));
            EXPECT_EQ(satz.Feld(1), QStringLiteral("Berg"));
            EXPECT_TRUE(gehoert(vorher + 1));
        } else {
            EXPECT_NE(meldung, QStringLiteral("gelungen"));
            // Taken back by itself, with the "in use" lock.
            EXPECT_TRUE(TestWait::EreignisseBis([&] {
                const QString jetzt = ImGebrauch();
                return !jetzt.isEmpty() && jetzt != sitzung;
            }, 20000));
        }
        // The watch is back: a notice while idle arrives.
        const int danach = zuhoerer.mal;
        FremdMelden();
        EXPECT_TRUE(gehoert(danach + 1));
        halter.reset();
    }
    db->Storage().HoererAbmelden(&zuhoerer);
    qInstallMessageHandler(vorher);
    EXPECT_TRUE(klagen.isEmpty()) << klagen.join(u'\n').toStdString();
}

// A window's watch for other workstations' changes asks at its ticks, which go on while a held-up
// statement lets the events pass: a notice that came meanwhile reaches the window, which reads
// at once, only when the answer is whole, never as a refusal in the middle of the wait. Both the
// notice that comes during the wait and one taken with a statement just before it.
TEST_F(WartehinweisServer, AWindowHearsOfAnotherWorkstationsSaveOnlyOnceAHeldUpStatementIsAnswered) {
    QWidget fenster;
    fenster.resize(200, 100);
    fenster.show();
    auto wache = new AenderungsWache(db, &fenster);
    QStringList gelesen;
    QObject::connect(wache, &AenderungsWache::Geaendert, &fenster, [&](const AenderungsWache::Aenderung&) {
        gelesen << Meldung([&] {
            DbRow r;
            db->Storage().Laden(2, r);
        });
    });
    ASSERT_TRUE(TestWait::EreignisseBis([&] { return fenster.isVisible(); }, 5000));
    struct Fall {
        const char* name;
        int meldenNachMs;  // when the other workstation's notice comes; -1: just before the wait
    };
    for (const Fall& f : {Fall{"during the wait", 200}, Fall{"just before the wait", -1}}) {
        SCOPED_TRACE(f.name);
        gelesen.clear();
        auto halter = std::make_unique<HaeltTabelle>(server);
        ASSERT_TRUE(halter->Haelt());
        if (f.meldenNachMs >= 0) QTimer::singleShot(f.meldenNachMs, [&] { FremdMelden(); });
        // Over two of the watch's ticks.
        QTimer::singleShot(2600, [&] { halter.reset(); });
        QString meldung;
        QTimer::singleShot(0, &fenster, [&] {
            if (f.meldenNachMs < 0) {
                // The notice is on its way before a short statement that takes it.
                FremdMelden();
                QThread::msleep(200);
                DbRow r;
                db->Storage().Laden(2, r);
            }
            DbRow satz;
            meldung = Meldung([&] { db->Storage().Laden(1, satz); });
            gelesen << QStringLiteral("beantwortet");
        });
        ASSERT_TRUE(TestWait::EreignisseBis([&] { return gelesen.size() >= 2; }, 15000)) << gelesen.join(u'/').toStdString();
        EXPECT_EQ(meldung, QStringLiteral("gelungen"));
        EXPECT_EQ(gelesen.join(u'/'), QStringLiteral("beantwortet/gelungen"));
        halter.reset();
    }
}
