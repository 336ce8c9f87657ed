// A record appended in a transaction that was rolled back never was: its number and version go
// to the next record appended, and the object that appended it must not write into that one.
// Both engines, read back with the engine's own client.
#include "platform/storage/DbStorage.h"
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "support/PgServer.h"
#include "support/TestStorage.h"

#include <memory>

namespace {

class SatzRueckgerollt : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (GetParam() == Engine::Pg) {
            m_server = std::make_unique<PgServer>();
            ASSERT_TRUE(m_server->Ready());
        }
    }
    void TearDown() override { DbStorage::AlleSchliessen(); }
    std::unique_ptr<PgServer> m_server;
};

}  // namespace

TEST_P(SatzRueckgerollt, AnObjectWhoseAppendWasRolledBackNeverWritesIntoTheNextRecord) {
    const QString pfad = DbTest::MakeKunden();
    clsTLDBPtr db = OpenTestStorage(GetParam(), pfad, m_server.get());
    ASSERT_TRUE(db);
    DbTest::Add(db, {QStringLiteral("Berta"), QStringLiteral("Alt")});
    db->BeginTrans();
    clsTLRecordPtr verworfen = DbTest::Add(db, {QStringLiteral("Verworfen"), QStringLiteral("Alt")});
    db->Rollback();
    DbTest::Add(db, {QStringLiteral("Carl"), QStringLiteral("Alt")});
    const QString lesen = QStringLiteral("SELECT nr, f1, f2 FROM records ORDER BY nr");
    ASSERT_EQ(ReadBackStorage(GetParam(), pfad, lesen, m_server.get()), QStringLiteral("1|Berta|Alt\n2|Carl|Alt"));
    verworfen->SetFeld(2, QStringLiteral("Vom Verworfenen"));
    EXPECT_NE(DbTest::Fehler([&] { verworfen->Speichern(); }), 0);
    EXPECT_EQ(ReadBackStorage(GetParam(), pfad, lesen, m_server.get()), QStringLiteral("1|Berta|Alt\n2|Carl|Alt"));
    EXPECT_EQ(ReadBackStorage(GetParam(), pfad, QStringLiteral("SELECT count(DISTINCT version) FROM records"), m_server.get()),
              QStringLiteral("2"));
}

INSTANTIATE_TEST_SUITE_P(Engines, SatzRueckgerollt, testing::Values(Engine::Sqlite, Engine::Pg),
                         [](const testing::TestParamInfo<Engine>& info) { return EngineName(info.param); });
