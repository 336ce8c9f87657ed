// A record stays the record it was read as. A program that loses its claims (a server session
// that ends, a lock file removed under it) while another program purges or saves the record
// must never write its entries into another record: the save is refused as changed, the
// entries stay with the record object, and no other record changes. Both engines; the other
// program is this test binary again; the outcome is read back with the engine's own client.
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
    } catch (const TLError& e) {
        Say(QStringLiteral("FEHLER %1 %2").arg(e.Number).arg(e.Description));
        return 5;
    }
    return 99;
}
TestEnv::Child anderer("identitaet-anderer", Anderer);

// Saves the record as the user does at the save's message: a lost connection is told, and
// "Wiederholen" tries once more on a new one.
void SpeichernWieDerBenutzer(const clsTLRecordPtr& r) {
    try {
        r->Speichern();
    } catch (const TLError& e) {
        if (e.Number != DbServer::VerbindungUnterbrochen) throw;
        r->Speichern();
    }
}

QString AndererLaeuft(const QStringList& args) {
    QProcess p;
    p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("identitaet-anderer"), args));
    p.waitForStarted(-1);
    QString zeile;
    if (!DbTest::WaitForLine(p, QString(), &zeile, 60000)) zeile = QStringLiteral("(keine Antwort)");
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) p.kill();
    return zeile;
}

class SatzIdentitaet : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (GetParam() == Engine::Pg) {
            m_server = std::make_unique<PgServer>();
            ASSERT_TRUE(m_server->Ready());
        }
    }
    void TearDown() override { DbStorage::AlleSchliessen(); }

    clsTLDBPtr Oeffnen(const QString& pfad) { return OpenTestStorage(GetParam(), pfad, m_server.get()); }
    QString Lesen(const QString& pfad, const QString& sql) { return ReadBackStorage(GetParam(), pfad, sql, m_server.get()); }
    QString Alle(const QString& pfad) { return Lesen(pfad, QStringLiteral("SELECT nr, f1, f2 FROM records ORDER BY nr")); }

    // This program's claims end as they can end on its engine: the server ends its session (an
    // administrator, a restart, an idle time-out), or the lock file is removed under the running
    // program, so that the next program's locks no longer meet its own.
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

TEST_P(SatzIdentitaet, ASaveAfterTheClaimWasLostNeverLandsInAnotherRecord) {
    struct Fall {
        const char* was;
        bool gesperrt;          // the record was held for editing (a mask), else read only (a quick edit)
        QStringList anderer;    // what the other program does while the claim is gone
        QString danach;         // the records as the engine's client reads them afterwards
    };
    const QString vorher = QStringLiteral("1|Berta|Alt\n2|Carl|Alt\n3|Anton|Alt\n4|Dora|Alt");
    const QString geloescht = QStringLiteral("1|Berta|Alt\n2|Carl|Alt\n3|Dora|Alt");
    const QString gespeichert = QStringLiteral("1|Berta|Alt\n2|Carl|Alt\n3|Anton|Vom Anderen\n4|Dora|Alt");
    const std::vector<Fall> faelle = {
        {"held, purged elsewhere", true, {QStringLiteral("entfernen"), QString(), QStringLiteral("3")}, geloescht},
        {"read, purged elsewhere", false, {QStringLiteral("entfernen"), QString(), QStringLiteral("3")}, geloescht},
        {"held, saved elsewhere", true,
         {QStringLiteral("feld"), QString(), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("Vom Anderen")}, gespeichert},
        {"read, saved elsewhere", false,
         {QStringLiteral("feld"), QString(), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("Vom Anderen")}, gespeichert},
    };
    int i = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const QString pfad = DbTest::MakeKunden(1000, QStringLiteral("Ident%1").arg(++i));
        {
            clsTLDBPtr db = Oeffnen(pfad);
            ASSERT_TRUE(db);
            for (const char* n : {"Berta", "Carl", "Anton", "Dora"}) DbTest::Add(db, {QString::fromLatin1(n), QStringLiteral("Alt")});
        }
        DbStorage::AlleSchliessen();
        ASSERT_EQ(Alle(pfad), vorher);
        clsTLDBPtr db = Oeffnen(pfad);
        ASSERT_TRUE(db);
        clsTLRecordPtr anton = db->Record(3);
        ASSERT_TRUE(anton);
        if (f.gesperrt) {
            ASSERT_TRUE(anton->Sperren(1));
        }
        anton->SetFeld(2, QStringLiteral("Text von A"));
        AnspruecheEnden(pfad);
        QStringList args = f.anderer;
        args[1] = pfad;
        ASSERT_EQ(AndererLaeuft(args), QStringLiteral("DONE"));
        long nummer = 0;
        QString meldung;
        try {
            SpeichernWieDerBenutzer(anton);
        } catch (const TLError& e) {
            nummer = e.Number;
            meldung = e.Description;
        }
        EXPECT_EQ(nummer, TLErr::RecordChanged) << meldung.toStdString();
        // The record held for editing is named as the user knew it.
        if (f.gesperrt) {
            EXPECT_TRUE(meldung.contains(QStringLiteral("Anton"))) << meldung.toStdString();
        }
        // The entries stay with the record object: nothing typed is lost.
        EXPECT_EQ(anton->Feld(2), QStringLiteral("Text von A"));
        EXPECT_EQ(Alle(pfad), f.danach);
        anton->Zuruecksetzen();
        anton.reset();
        db.reset();
        DbStorage::AlleSchliessen();
    }
}

// A claim taken back in a new session on a record nobody touched meanwhile holds as before:
// the save goes through, into the record it was made on.
TEST_P(SatzIdentitaet, AClaimOnARecordNobodyTouchedMeanwhileSavesAfterTheSessionEnded) {
    const QString pfad = DbTest::MakeKunden();
    clsTLDBPtr db = Oeffnen(pfad);
    ASSERT_TRUE(db);
    for (const char* n : {"Berta", "Carl", "Anton"}) DbTest::Add(db, {QString::fromLatin1(n), QStringLiteral("Alt")});
    clsTLRecordPtr anton = db->Record(3);
    ASSERT_TRUE(anton->Sperren(1));
    anton->SetFeld(2, QStringLiteral("Text von A"));
    AnspruecheEnden(pfad);
    ASSERT_EQ(AndererLaeuft({QStringLiteral("feld"), pfad, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Vom Anderen")}),
              QStringLiteral("DONE"));
    EXPECT_EQ(DbTest::Fehler([&] { SpeichernWieDerBenutzer(anton); }), 0);
    EXPECT_EQ(Alle(pfad), QStringLiteral("1|Berta|Vom Anderen\n2|Carl|Alt\n3|Anton|Text von A"));
}

// Versions come from one counter of the database: no two records share one, also in a
// database whose versions were counted per record before (all of them 0 here), and a save
// takes a version above every other.
TEST_P(SatzIdentitaet, EveryRecordCarriesAVersionOfItsOwnAlsoInAnOlderDatabase) {
    const QString pfad = DbTest::MakeKunden();
    {
        clsTLDBPtr db = Oeffnen(pfad);
        ASSERT_TRUE(db);
        for (const char* n : {"Berta", "Carl", "Anton", "Dora"}) DbTest::Add(db, {QString::fromLatin1(n), QStringLiteral("Alt")});
    }
    DbStorage::AlleSchliessen();
    const QString eigene = QStringLiteral("SELECT count(DISTINCT version), count(*) FROM records");
    EXPECT_EQ(Lesen(pfad, eigene), QStringLiteral("4|4"));
    Lesen(pfad, QStringLiteral("UPDATE records SET version = 0; DELETE FROM meta WHERE name IN ('generation', 'version')"));
    ASSERT_EQ(Lesen(pfad, eigene), QStringLiteral("1|4"));
    clsTLDBPtr db = Oeffnen(pfad);
    ASSERT_TRUE(db);
    EXPECT_EQ(Lesen(pfad, eigene), QStringLiteral("4|4"));
    clsTLRecordPtr berta = db->Record(1);
    berta->SetFeld(2, QStringLiteral("Neu"));
    berta->Speichern();
    EXPECT_EQ(Lesen(pfad, QStringLiteral("SELECT count(*) FROM records WHERE version >= (SELECT version FROM records WHERE nr = 1)")),
              QStringLiteral("1"));
    // A purge renumbers records but keeps their versions: still one each.
    ASSERT_TRUE(db->Loeschen(2));
    ASSERT_TRUE(db->Storage().Entfernen());
    EXPECT_EQ(Lesen(pfad, eigene), QStringLiteral("3|3"));
}


// A record appended and saved again through the same object (a mask that stays open after its
// first save) carries the version its append took: the second save is its own, not refused.
TEST_P(SatzIdentitaet, ARecordAppendedAndSavedAgainByTheSameObjectIsNotRefused) {
    const QString pfad = DbTest::MakeKunden();
    clsTLDBPtr db = Oeffnen(pfad);
    ASSERT_TRUE(db);
    DbTest::Add(db, {QStringLiteral("Berta"), QStringLiteral("Alt")});
    clsTLRecordPtr neu = db->NeuerRecord();
    ASSERT_TRUE(neu);
    neu->SetFeld(1, QStringLiteral("Anton"));
    neu->Speichern();
    ASSERT_TRUE(neu->Sperren(1));
    neu->SetFeld(2, QStringLiteral("Erste"));
    EXPECT_EQ(DbTest::Fehler([&] { neu->Speichern(); }), 0);
    neu->Freigeben();
    neu->SetFeld(2, QStringLiteral("Zweite"));
    EXPECT_EQ(DbTest::Fehler([&] { neu->Speichern(); }), 0);
    EXPECT_EQ(Alle(pfad), QStringLiteral("1|Berta|Alt\n2|Anton|Zweite"));
}

INSTANTIATE_TEST_SUITE_P(Engines, SatzIdentitaet, testing::Values(Engine::Sqlite, Engine::Pg),
                         [](const testing::TestParamInfo<Engine>& info) { return EngineName(info.param); });
