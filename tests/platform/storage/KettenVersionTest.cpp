// Chains belong to their record: a chain write is made onto the version of the record its writer
// read, raises that version, and writes only the columns its writer changed. Two programs on one
// record's chain keep both their changes or the second is told; nothing of a stale read is
// written over what the other stored. Read back with the engine's own client.
#include "platform/base/TLError.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"
#include "support/PgServer.h"
#include "support/TestStorage.h"

#include <QProcess>

#include <memory>

namespace {

using DbTest::Say;

const QStringList DreiSpalten = {QStringLiteral("TL1,3"), QStringLiteral("0,1,1,20,1,\"Name@@7NAME\""),
                                 QStringLiteral("0,2,1,20,1,\"Telefon@@7TELEFON\""), QStringLiteral("0,3,1,20,1,\"Notiz@@7NOTIZ\""),
                                 QStringLiteral("1, 2147483647, 0")};

const QString Zeilen = QStringLiteral("SELECT f1, f2, f3 FROM kette7 WHERE satz = 1 ORDER BY pos, id");
const QString Vorher = QStringLiteral("Bert|0301|privat\nCora|0302|Büro");

// The other program: stores text in column spalte of chain row zeile of record satz.
//   <db> <satz> <zeile> <spalte> <text>   prints DONE or REFUSED <number>
int Anderer(const QStringList& args) {
    clsTLDBPtr db = Common().OpenDatabase(args.value(0));
    if (!db) return 2;
    clsTLRecordPtr r = db->Record(args.value(1).toLong());
    if (!r) return 3;
    clsTLRecordPtr zeile = r->Kette(7)->Item(args.value(2).toLong());
    if (!zeile) return 4;
    try {
        zeile->SetFeld(args.value(3).toLong(), args.value(4));
        zeile->Speichern();
    } catch (const TLError& e) {
        zeile->Zuruecksetzen();
        Say(QStringLiteral("REFUSED %1").arg(e.Number));
        return 0;
    }
    Say(QStringLiteral("DONE"));
    return 0;
}
TestEnv::Child anderer("ketten-version-anderer", Anderer);

// Runs the other program to its end; its answer line.
QString AndererSpeichert(const QString& pfad, long zeile, long spalte, const QString& text) {
    QProcess p;
    p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("ketten-version-anderer"),
                                                         {pfad, QStringLiteral("1"), QString::number(zeile),
                                                          QString::number(spalte), text}));
    QString line;
    if (!DbTest::WaitForLine(p, QString(), &line, 60000)) line = QStringLiteral("(keine Antwort)");
    if (!p.waitForFinished(60000)) p.kill();
    return line;
}

class KettenVersion : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (GetParam() == Engine::Pg) {
            m_server = std::make_unique<PgServer>();
            ASSERT_TRUE(m_server->Ready());
        }
    }
    void TearDown() override { DbStorage::AlleSchliessen(); }

    // A Kunden database of that name with a chain of three columns on field 7 and record 1
    // "Anna" holding two rows.
    clsTLDBPtr KundenMitKette(const QString& name = QStringLiteral("Kunden")) {
        m_pfad = DbTest::MakeKunden(1000, name);
        TestFiles::WriteBytes(m_pfad + QStringLiteral(".DBD/Kette7.tld"), TestDb::Lines(DreiSpalten));
        clsTLDBPtr db = OpenTestStorage(GetParam(), m_pfad, m_server.get());
        EXPECT_TRUE(db);
        if (!db) return db;
        DbTest::Add(db, {QStringLiteral("Anna")})
            ->Kette(7)
            ->Schreiben({{QStringLiteral("Bert"), QStringLiteral("Cora")},
                         {QStringLiteral("0301"), QStringLiteral("0302")},
                         {QStringLiteral("privat"), QStringLiteral("Büro")}});
        EXPECT_EQ(Lesen(Zeilen), Vorher);
        return db;
    }
    QString Lesen(const QString& sql) { return ReadBackStorage(GetParam(), m_pfad, sql, m_server.get()); }

    std::unique_ptr<PgServer> m_server;
    QString m_pfad;
};

// The message of a refused write, "" when the write was stored.
QString Gesagt(const std::function<void()>& schreiben) {
    try {
        schreiben();
    } catch (const TLError& e) {
        return QStringLiteral("%1 %2").arg(e.Number).arg(e.Description);
    }
    return QString();
}

QString Geaendert() { return QStringLiteral("%1 %2").arg(TLErr::RecordChanged).arg(DbStorage::GeaendertMeldung(1, QStringLiteral("Anna"))); }

}  // namespace

// Program 2 reads the chain, program 1 stores a change of row 1, then program 2 stores its own
// change from the read it took before: both changes are kept, or program 2 is told and nothing
// of its change is written.
TEST_P(KettenVersion, TwoProgramsOnOneChainKeepBothChangesOrTheSecondIsTold) {
    struct Fall {
        const char* name;
        const char* db;
        long zeile, spalte;
        const char* text;
        const char* beide;  // both kept
        const char* erster; // only program 1's change
    };
    const Fall faelle[] = {
        {"two columns of one row", "Spalten", 1, 2, "Y2", "a1|Y2|privat\nCora|0302|Büro", "a1|0301|privat\nCora|0302|Büro"},
        {"two rows", "Zeilen", 2, 1, "c2", "a1|0301|privat\nc2|0302|Büro", "a1|0301|privat\nCora|0302|Büro"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        clsTLDBPtr db = KundenMitKette(QString::fromUtf8(f.db));
        ASSERT_TRUE(db);
        clsTLRecordPtr anna = db->Record(1);
        clsTLRecordPtr zeile = anna->Kette(7)->Item(f.zeile);
        ASSERT_TRUE(zeile);
        ASSERT_EQ(AndererSpeichert(m_pfad, 1, 1, QStringLiteral("a1")), QStringLiteral("DONE"));
        zeile->SetFeld(f.spalte, QString::fromUtf8(f.text));
        const QString gesagt = Gesagt([&] { zeile->Speichern(); });
        const QString gespeichert = Lesen(Zeilen);
        if (gesagt.isEmpty()) EXPECT_EQ(gespeichert, QString::fromUtf8(f.beide));
        else {
            EXPECT_EQ(gesagt, Geaendert());
            EXPECT_EQ(gespeichert, QString::fromUtf8(f.erster));
        }
        zeile->Zuruecksetzen();
        zeile.reset();
        anna.reset();
        db.reset();
        DbStorage::AlleSchliessen();
    }
}

// The chain table's save writes the whole chain: from a read taken before another program
// stored a row it is refused, and the other program's row stays.
TEST_P(KettenVersion, AWholeChainSaveFromAStaleReadIsToldAndTheOtherRowStays) {
    clsTLDBPtr db = KundenMitKette();
    ASSERT_TRUE(db);
    clsTLRecordPtr anna = db->Record(1);
    const clsRecordSetPtr kette = anna->Kette(7);
    TextTable tabelle = kette->Lesen();
    ASSERT_EQ(AndererSpeichert(m_pfad, 1, 1, QStringLiteral("a1")), QStringLiteral("DONE"));
    tabelle[2][1] = QStringLiteral("Praxis");
    EXPECT_EQ(Gesagt([&] { kette->Schreiben(tabelle); }), Geaendert());
    EXPECT_EQ(Lesen(Zeilen), QStringLiteral("a1|0301|privat\nCora|0302|Büro"));
    // Read again, the same save is stored over the other program's row.
    anna = db->Record(1);
    tabelle = anna->Kette(7)->Lesen();
    tabelle[2][1] = QStringLiteral("Praxis");
    EXPECT_EQ(Gesagt([&] { anna->Kette(7)->Schreiben(tabelle); }), QString());
    EXPECT_EQ(Lesen(Zeilen), QStringLiteral("a1|0301|privat\nCora|0302|Praxis"));
}

// Every chain write changes the record: a program that read the record before another stored
// a chain row cannot store the record's fields over it as if nothing had happened.
TEST_P(KettenVersion, AChainRowStoredByAnotherProgramChangesTheRecord) {
    clsTLDBPtr db = KundenMitKette();
    ASSERT_TRUE(db);
    clsTLRecordPtr anna = db->Record(1);
    const QString vorher = Lesen(QStringLiteral("SELECT version FROM records WHERE nr = 1"));
    ASSERT_EQ(AndererSpeichert(m_pfad, 2, 3, QStringLiteral("Praxis")), QStringLiteral("DONE"));
    EXPECT_NE(Lesen(QStringLiteral("SELECT version FROM records WHERE nr = 1")), vorher);
    anna->SetFeld(2, QStringLiteral("Köln"));
    EXPECT_EQ(Gesagt([&] { anna->Speichern(); }), Geaendert());
    EXPECT_EQ(Lesen(QStringLiteral("SELECT f1, f2 FROM records WHERE nr = 1")), QStringLiteral("Anna|"));
    anna->Zuruecksetzen();
}

// Inside one program the record object a mask holds follows the chain writes made through it:
// two row objects change two columns of one row and both are kept, the whole chain is saved,
// and the record's own save afterwards is not taken for a stale one.
TEST_P(KettenVersion, TheParentRecordFollowsTheChainWritesOfItsOwnRows) {
    clsTLDBPtr db = KundenMitKette();
    ASSERT_TRUE(db);
    clsTLRecordPtr anna = db->Record(1);
    ASSERT_TRUE(anna->Sperren(1));
    clsTLRecordPtr eins = anna->Kette(7)->Item(1);
    clsTLRecordPtr auchEins = anna->Kette(7)->Item(1);
    eins->SetFeld(1, QStringLiteral("a1"));
    EXPECT_EQ(Gesagt([&] { eins->Speichern(); }), QString());
    auchEins->SetFeld(2, QStringLiteral("Y2"));
    EXPECT_EQ(Gesagt([&] { auchEins->Speichern(); }), QString());
    EXPECT_EQ(Lesen(Zeilen), QStringLiteral("a1|Y2|privat\nCora|0302|Büro"));
    clsTLRecordPtr neu = anna->Kette(7)->NeuerRecord();
    neu->SetFeld(1, QStringLiteral("Dora"));
    EXPECT_EQ(Gesagt([&] { neu->Speichern(); }), QString());
    TextTable tabelle = anna->Kette(7)->Lesen();
    tabelle[2][1] = QStringLiteral("Praxis");
    EXPECT_EQ(Gesagt([&] { anna->Kette(7)->Schreiben(tabelle); }), QString());
    anna->SetFeld(2, QStringLiteral("Köln"));
    EXPECT_EQ(Gesagt([&] { anna->Speichern(); }), QString());
    EXPECT_EQ(Lesen(Zeilen), QStringLiteral("a1|Y2|privat\nCora|0302|Praxis\nDora||"));
    EXPECT_EQ(Lesen(QStringLiteral("SELECT f1, f2 FROM records WHERE nr = 1")), QStringLiteral("Anna|Köln"));
    anna->Freigeben();
}

INSTANTIATE_TEST_SUITE_P(Engines, KettenVersion, testing::Values(Engine::Sqlite, Engine::Pg),
                         [](const testing::TestParamInfo<Engine>& info) { return EngineName(info.param); });
