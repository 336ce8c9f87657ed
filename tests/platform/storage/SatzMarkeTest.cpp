// The deletion mark of a record object is a write onto the record it was read as, as a save is.
// A program whose claims ended (a server session that ended, a lock file removed under it) while
// another program purged must never mark the record that a purge moved under the old number;
// nor does a mark land on a record another program saved since it was read. Both engines; the
// other program is this test binary again; the outcome is read back with the engine's own client.
#include "platform/base/TLError.h"
#include "platform/storage/DbServer.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"
#include "support/PgServer.h"
#include "support/TestStorage.h"
#include "support/WaitFor.h"

#include <QFile>
#include <QProcess>

#include <memory>

namespace {

using DbTest::Say;

// The other program:
//   entfernen <db> <nr>      marks record nr deleted and purges; prints DONE, or NICHT <reason>
//   feld <db> <nr> <f> <t>   stores text t in field f of record nr; prints DONE or REFUSED <number>
int Anderer(const QStringList& args) {
    const QString mode = args.value(0);
    clsTLDBPtr db = Common().OpenDatabase(args.value(1));
    if (!db) return 2;
    try {
        if (mode == QLatin1String("entfernen")) {
            if (!db->Loeschen(args.value(2).toLong())) {
                Say(QStringLiteral("NICHT markiert"));
                return 0;
            }
            QString grund;
            if (!db->Storage().Entfernen(&grund)) {
                Say(QStringLiteral("NICHT %1").arg(grund.isEmpty() ? QStringLiteral("in Benutzung") : grund));
                return 0;
            }
            Say(QStringLiteral("DONE"));
            return 0;
        }
        if (mode == QLatin1String("feld")) {
            clsTLRecordPtr r = db->Record(args.value(2).toLong());
            if (!r) return 4;
            r->SetFeld(args.value(3).toLong(), args.value(4));
            r->Speichern();
            Say(QStringLiteral("DONE"));
            return 0;
        }
    } catch (const TLError& e) {
        Say(QStringLiteral("FEHLER %1 %2").arg(e.Number).arg(e.Description));
        return 5;
    }
    return 99;
}
TestEnv::Child anderer("satzmarke-anderer", Anderer);

QString AndererLaeuft(const QStringList& args) {
    QProcess p;
    p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("satzmarke-anderer"), args));
    p.waitForStarted(-1);
    QString zeile;
    if (!DbTest::WaitForLine(p, QString(), &zeile, 60000)) zeile = QStringLiteral("(keine Antwort)");
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) p.kill();
    return zeile;
}

// Marks the record as the user does at the message: a lost connection is told, and
// "Wiederholen" tries once more on a new one.
void MarkierenWieDerBenutzer(const clsTLRecordPtr& r) {
    try {
        r->SetGeloescht(true);
    } catch (const TLError& e) {
        if (e.Number != DbServer::VerbindungUnterbrochen) throw;
        r->SetGeloescht(true);
    }
}

class SatzMarke : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (GetParam() == Engine::Pg) {
            m_server = std::make_unique<PgServer>();
            ASSERT_TRUE(m_server->Ready());
        }
    }
    void TearDown() override { DbStorage::AlleSchliessen(); }

    clsTLDBPtr Oeffnen(const QString& pfad) { return OpenTestStorage(GetParam(), pfad, m_server.get()); }
    QString Alle(const QString& pfad) {
        return ReadBackStorage(GetParam(), pfad, QStringLiteral("SELECT nr, f1, f2, geloescht FROM records ORDER BY nr"), m_server.get());
    }

    // This program's claims end as they can end on its engine (see SatzIdentitaetTest).
    void AnspruecheEnden(const QString& pfad) {
        if (GetParam() == Engine::Pg) {
            const QString andere = PgServer::OtherSessions();
            ASSERT_EQ(m_server->Psql(QStringLiteral("SELECT bool_and(pg_terminate_backend(pid)) ") + andere), QStringLiteral("t"));
            ASSERT_TRUE(TestWait::WaitFor([&] { return m_server->Psql(QStringLiteral("SELECT count(*) ") + andere) == QLatin1String("0"); }));
        } else {
            ASSERT_TRUE(QFile::remove(pfad + QStringLiteral(".DBD/Daten.lck")));
        }
    }

    std::unique_ptr<PgServer> m_server;
};

}  // namespace

TEST_P(SatzMarke, AMarkNeverLandsOnARecordThatMovedSinceItWasRead) {
    struct Fall {
        const char* was;
        bool gesperrt;        // held for editing (a mask), else only read (the grid's record)
        bool anspruchEndet;   // this program's claims end before the other program acts
        QStringList anderer;  // what the other program does meanwhile
        QString danach;       // the records as the engine's client reads them afterwards
    };
    // Carl purged: Anton moves from 3 to 2, Dora from 4 to 3.
    const QString entfernt = QStringLiteral("1|Berta|Alt|0\n2|Anton|Alt|0\n3|Dora|Alt|0");
    const QString gespeichert = QStringLiteral("1|Berta|Alt|0\n2|Carl|Alt|0\n3|Anton|Vom Anderen|0\n4|Dora|Alt|0");
    const QStringList entfernen{QStringLiteral("entfernen"), QString(), QStringLiteral("2")};
    const QStringList speichern{QStringLiteral("feld"), QString(), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("Vom Anderen")};
    const std::vector<Fall> faelle = {
        {"read, purged elsewhere", false, true, entfernen, entfernt},
        {"held, purged elsewhere", true, true, entfernen, entfernt},
        {"read, saved elsewhere", false, false, speichern, gespeichert},
    };
    int i = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const QString pfad = DbTest::MakeKunden(1000, QStringLiteral("Marke%1").arg(++i));
        {
            clsTLDBPtr db = Oeffnen(pfad);
            ASSERT_TRUE(db);
            for (const char* n : {"Berta", "Carl", "Anton", "Dora"}) DbTest::Add(db, {QString::fromLatin1(n), QStringLiteral("Alt")});
        }
        DbStorage::AlleSchliessen();
        clsTLDBPtr db = Oeffnen(pfad);
        ASSERT_TRUE(db);
        clsTLRecordPtr anton = db->Record(3);
        ASSERT_TRUE(anton);
        ASSERT_EQ(anton->Feld(1), QStringLiteral("Anton"));
        if (f.gesperrt) {
            ASSERT_TRUE(anton->Sperren(1));
        }
        if (f.anspruchEndet) AnspruecheEnden(pfad);
        QStringList args = f.anderer;
        args[1] = pfad;
        ASSERT_EQ(AndererLaeuft(args), QStringLiteral("DONE"));
        EXPECT_EQ(DbTest::Fehler([&] { MarkierenWieDerBenutzer(anton); }), TLErr::RecordChanged);
        EXPECT_EQ(Alle(pfad), f.danach);
        // The object keeps what is stored: no mark it could not write.
        EXPECT_FALSE(anton->Geloescht());
        anton.reset();
        db.reset();
        DbStorage::AlleSchliessen();
    }
}

// A mark onto the record as read goes through, also in a new session, and keeps its version.
TEST_P(SatzMarke, AMarkOnARecordNobodyTouchedGoesThrough) {
    const QString pfad = DbTest::MakeKunden();
    clsTLDBPtr db = Oeffnen(pfad);
    ASSERT_TRUE(db);
    for (const char* n : {"Berta", "Carl"}) DbTest::Add(db, {QString::fromLatin1(n), QStringLiteral("Alt")});
    clsTLRecordPtr carl = db->Record(2);
    AnspruecheEnden(pfad);
    EXPECT_EQ(DbTest::Fehler([&] { MarkierenWieDerBenutzer(carl); }), 0);
    EXPECT_EQ(Alle(pfad), QStringLiteral("1|Berta|Alt|0\n2|Carl|Alt|1"));
    // Marked and taken back by the same object: its version is still the stored one.
    EXPECT_EQ(DbTest::Fehler([&] { carl->SetGeloescht(false); }), 0);
    EXPECT_EQ(Alle(pfad), QStringLiteral("1|Berta|Alt|0\n2|Carl|Alt|0"));
}

INSTANTIATE_TEST_SUITE_P(Engines, SatzMarke, testing::Values(Engine::Sqlite, Engine::Pg),
                         [](const testing::TestParamInfo<Engine>& info) { return EngineName(info.param); });
