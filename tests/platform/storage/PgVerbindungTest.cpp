// A database server that goes away while programs work on it and comes back: the write under
// way fails with the lost connection's message and leaves nothing half-written; the next write
// after the server is back reconnects and takes back the database's "in use" lock, the
// notifications and the program's own edit locks; a lock another workstation took meanwhile
// refuses the write. The server is the test's own (it is stopped at once, as by a power loss),
// so that the run's shared server stays up for the other tests.
#include "platform/base/TLError.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/PgStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"
#include "support/EigenerPgServer.h"
#include "support/PgServer.h"
#include "support/TestStorage.h"
#include "support/WaitFor.h"

#include <QProcess>

#include <cstdio>
#include <memory>

namespace {

using DbTest::Say;

// The other workstation; the engine is the one the test set in the registry file both share.
//   halten <db> <nr>   holds record nr for editing until a line comes; prints READY or GESPERRT
//   feld <db> <nr> <t> stores t in field 2 of record nr; prints DONE or REFUSED <number>
//   entfernen <db>     purges the database; prints ENTFERNT or ABGELEHNT
int Arbeitsplatz(const QStringList& args) {
    const QString mode = args.value(0);
    clsTLDBPtr db = Common().OpenDatabase(args.value(1));
    if (!db) return 2;
    try {
        if (mode == QLatin1String("halten")) {
            clsTLRecordPtr r = db->Record(args.value(2).toLong());
            if (!r || !r->Sperren(1)) {
                Say(QStringLiteral("GESPERRT"));
                return 0;
            }
            Say(QStringLiteral("READY"));
            char line[16];
            (void)std::fgets(line, sizeof line, stdin);
            return 0;
        }
        if (mode == QLatin1String("feld")) {
            clsTLRecordPtr r = db->Record(args.value(2).toLong());
            if (!r) return 4;
            r->SetFeld(2, args.value(3));
            try {
                r->Speichern();
            } catch (const TLError& e) {
                r->Zuruecksetzen();
                Say(QStringLiteral("REFUSED %1").arg(e.Number));
                return 0;
            }
            Say(QStringLiteral("DONE"));
            return 0;
        }
        if (mode == QLatin1String("entfernen")) {
            Say(db->Entfernen() ? QStringLiteral("ENTFERNT") : QStringLiteral("ABGELEHNT"));
            return 0;
        }
    } catch (const TLError& e) {
        Say(QStringLiteral("FEHLER %1 %2").arg(e.Number).arg(e.Description));
        return 5;
    }
    return 99;
}
TestEnv::Child arbeitsplatz("pg-arbeitsplatz", Arbeitsplatz);

class Workstation {
public:
    explicit Workstation(const QStringList& args) {
        m_p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("pg-arbeitsplatz"), args));
        m_p.waitForStarted(-1);
    }
    ~Workstation() {
        if (m_p.state() == QProcess::NotRunning) return;
        m_p.write("\n");
        m_p.closeWriteChannel();
        if (!m_p.waitForFinished(60000)) m_p.kill();
    }
    // The first line the program prints (bounded by its end).
    QString Zeile() {
        for (;;) {
            if (m_p.canReadLine()) return QString::fromUtf8(m_p.readLine()).trimmed();
            if (m_p.state() == QProcess::NotRunning && !m_p.canReadLine()) return QStringLiteral("(beendet %1)").arg(m_p.exitCode());
            m_p.waitForReadyRead(1000);
        }
    }

private:
    QProcess m_p;
};

QString Meldung(const std::function<void()>& f) {
    try {
        f();
    } catch (const TLError& e) {
        return QStringLiteral("%1 %2").arg(e.Number).arg(e.Description);
    }
    return QStringLiteral("gelungen");
}

// Each case: the test's own server and on it the database Kunden, opened by this program.
class PgVerbindung : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(server.Admin().isEmpty());
        datenbank = std::make_unique<PgServer>(server.Admin());
        ASSERT_TRUE(datenbank->Ready());
        // A commit that returned must outlive the stop (the run's server trades that for speed).
        ASSERT_EQ(datenbank->Psql(QStringLiteral("ALTER SYSTEM SET synchronous_commit = on")), QString());
        ASSERT_EQ(datenbank->Psql(QStringLiteral("SELECT pg_reload_conf()")), QStringLiteral("t"));
        pfad = DbTest::MakeKunden();
        db = OpenTestStorage(Engine::Pg, pfad, datenbank.get());
        ASSERT_TRUE(db);
    }
    void TearDown() override {
        db.reset();
        DbStorage::AlleSchliessen();
        datenbank.reset();
    }

    EigenerPgServer server;
    std::unique_ptr<PgServer> datenbank;
    QString pfad;
    clsTLDBPtr db;
};

}  // namespace

TEST_F(PgVerbindung, AServerThatGoesAndComesBackLosesNothingAndGivesNoLockAway) {
    for (const QString& n : {QStringLiteral("Berg"), QStringLiteral("Adler"), QStringLiteral("Cramer")})
        DbTest::Add(db, {n, QStringLiteral("Alt")});
    auto lesen = [&] { return ReadBackStorage(Engine::Pg, pfad, QStringLiteral("SELECT nr, f2 FROM records ORDER BY nr"), datenbank.get()); };

    // This workstation edits records 1 and 2 and has a write of record 3 under way.
    clsTLRecordPtr eins = db->Record(1), zwei = db->Record(2), drei = db->Record(3);
    ASSERT_TRUE(eins->Sperren(1));
    ASSERT_TRUE(zwei->Sperren(1));
    db->BeginTrans();
    drei->SetFeld(2, QStringLiteral("Halb"));
    drei->Speichern();

    ASSERT_TRUE(server.Absturz());
    zwei->SetFeld(2, QStringLiteral("Zwei"));
    const QString unterwegs = Meldung([&] { zwei->Speichern(); });
    EXPECT_TRUE(unterwegs.contains(PgStorage::VerbindungUnterbrochen())) << unterwegs.toStdString();
    EXPECT_NE(Meldung([&] { db->CommitTrans(); }), QStringLiteral("gelungen"));
    EXPECT_EQ(lesen(), QStringLiteral("1|Alt\n2|Alt\n3|Alt"));

    // Meanwhile another workstation takes record 1 for editing.
    Workstation halter({QStringLiteral("halten"), pfad, QStringLiteral("1")});
    ASSERT_EQ(halter.Zeile(), QStringLiteral("READY"));

    // The typed entries are still there; the save works now, under the edit lock taken back.
    EXPECT_EQ(zwei->Feld(2), QStringLiteral("Zwei"));
    EXPECT_EQ(Meldung([&] { zwei->Speichern(); }), QStringLiteral("gelungen"));
    eins->SetFeld(2, QStringLiteral("Eins"));
    EXPECT_TRUE(Meldung([&] { eins->Speichern(); }).startsWith(QString::number(TLErr::RecordLocked)));
    eins->Zuruecksetzen();
    EXPECT_EQ(lesen(), QStringLiteral("1|Alt\n2|Zwei\n3|Alt"));

    {
        Workstation zweiter({QStringLiteral("halten"), pfad, QStringLiteral("2")});
        EXPECT_EQ(zweiter.Zeile(), QStringLiteral("GESPERRT"));
    }
    {
        Workstation purge({QStringLiteral("entfernen"), pfad});
        EXPECT_EQ(purge.Zeile(), QStringLiteral("ABGELEHNT"));
    }
    // Other workstations' commits are heard again.
    const long long version = db->Storage().Datenstand();
    {
        Workstation schreiber({QStringLiteral("feld"), pfad, QStringLiteral("3"), QStringLiteral("Fremd")});
        EXPECT_EQ(schreiber.Zeile(), QStringLiteral("DONE"));
    }
    EXPECT_TRUE(TestWait::WaitFor([&] { return db->Storage().Datenstand() != version; }, 60000));
    EXPECT_EQ(lesen(), QStringLiteral("1|Alt\n2|Zwei\n3|Fremd"));
}

TEST_F(PgVerbindung, AWriteWhileTheServerIsDownIsToldAndTheNextOneAfterItsReturnWorks) {
    DbTest::Add(db, {QStringLiteral("Berg"), QStringLiteral("Alt")});
    clsTLRecordPtr r = db->Record(1);
    ASSERT_TRUE(r->Sperren(1));
    server.Stopp();
    r->SetFeld(2, QStringLiteral("Neu"));
    const QString m = Meldung([&] { r->Speichern(); });
    EXPECT_TRUE(m.contains(PgStorage::VerbindungUnterbrochen())) << m.toStdString();
    EXPECT_EQ(r->Feld(2), QStringLiteral("Neu"));
    ASSERT_TRUE(server.Start());
    const QString danach = Meldung([&] { r->Speichern(); });
    EXPECT_EQ(danach, QStringLiteral("gelungen")) << danach.toStdString();
    EXPECT_EQ(ReadBackStorage(Engine::Pg, pfad, QStringLiteral("SELECT f1, f2 FROM records"), datenbank.get()), QStringLiteral("Berg|Neu"));
}
