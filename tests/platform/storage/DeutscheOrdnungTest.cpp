// German order of names beyond Latin-1 on both engines: Turkish, Polish and South Slavic letters
// sort as their base letters, a search by the base letters finds them, and keys an older program
// stored in its former form are made anew at the next open.
#include "platform/storage/DbTestSupport.h"
#include "support/PgServer.h"
#include "support/TestStorage.h"

#include "platform/storage/DbStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Stored in this order (record numbers 1..11), unrelated to the order of the names.
const char* const kNamen[] = {"Weiß", "Straßburger", "Şahin", "Łukasz", "Dietrich", "Đorđe",
                              "Lange", "Sauer", "Işık", "Idris", "Müller"};
// By the German rule: ß = ss, ü = u, Ş = S, Ł = L, Đ = D, ı = i; case ignored.
const char* const kSortiert = "Dietrich Đorđe Idris Işık Lange Łukasz Müller Şahin Sauer Straßburger Weiß";

class DeutscheOrdnung : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (GetParam() == Engine::Pg) {
            m_server = std::make_unique<PgServer>();
            ASSERT_TRUE(m_server->Ready());
        }
    }
    void TearDown() override { DbStorage::AlleSchliessen(); }

    clsTLDBPtr Oeffnen(const QString& pfad) { return OpenTestStorage(GetParam(), pfad, m_server.get()); }

    // The names in the order of the name index.
    static QString Reihenfolge(const clsTLDBPtr& db) {
        QStringList out;
        clsIndexPtr ix = db->RecordSet()->IndexObj(1);
        QObject::connect(ix.get(), &clsIndex::Action, [&](clsTLRecordPtr r, QVariant&) { out << r->Feld(1); });
        QVariant z;
        ix->Durchlaufen(0, 0, -1, z, 0);
        return out.join(QLatin1Char(' '));
    }

    // Checks order, a search by the base letters and an exact find.
    static void Pruefen(const clsTLDBPtr& db) {
        EXPECT_EQ(Reihenfolge(db).toStdString(), kSortiert);
        db->SetIndex(1);
        ASSERT_TRUE(db->Suchen(QStringLiteral("Sah")));
        EXPECT_EQ(db->AktuellerSatz(), 3);
        ASSERT_TRUE(db->Suchen(QStringLiteral("lu")));
        EXPECT_EQ(db->AktuellerSatz(), 4);
        const clsTLRecordPtr r = db->RecordSet()->IndexObj(1)->Finden(QStringLiteral("DORDE"));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->SatzNr(), 6);
    }

    std::unique_ptr<PgServer> m_server;
};

TEST_P(DeutscheOrdnung, LettersBeyondLatin1SortAndAreFoundUnderTheirBaseLetters) {
    clsTLDBPtr db = Oeffnen(DbTest::MakeKunden());
    ASSERT_TRUE(db);
    for (const char* n : kNamen) DbTest::Add(db, {QString::fromUtf8(n)});
    Pruefen(db);
}

TEST_P(DeutscheOrdnung, KeysOfAnOlderFormAreMadeAnewAtTheNextOpen) {
    const QString pfad = DbTest::MakeKunden();
    {
        clsTLDBPtr db = Oeffnen(pfad);
        ASSERT_TRUE(db);
        for (const char* n : kNamen) DbTest::Add(db, {QString::fromUtf8(n)});
    }
    DbStorage::AlleSchliessen();
    // The name index as an older program left it: the keys in their byte order, under which
    // Ş, Ł and Đ come behind every plain letter, and the signature it wrote for them.
    if (GetParam() == Engine::Pg) {
        EXPECT_EQ(ReadBackStorage(GetParam(), pfad,
                                  QStringLiteral("UPDATE records SET k1 = convert_to(f1, 'UTF8'), t1 = f1; "
                                                 "UPDATE meta SET wert = '1:;' WHERE name = 'k1'; SELECT count(*) FROM records"),
                                  m_server.get()),
                  QStringLiteral("11"));
    } else {
        sqlite3* s = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(pfad + QStringLiteral(".DBD/Daten.sqlite")).constData(), &s), SQLITE_OK);
        const auto bytes = [](void*, int la, const void* a, int lb, const void* b) {
            const int c = std::memcmp(a, b, static_cast<std::size_t>(std::min(la, lb)));
            return c != 0 ? c : la - lb;
        };
        ASSERT_EQ(sqlite3_create_collation(s, "DEUTSCH", SQLITE_UTF8, nullptr, bytes), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(s,
                               "DROP INDEX ix1; UPDATE records SET k1 = f1; CREATE INDEX ix1 ON records(k1, nr); "
                               "UPDATE meta SET wert = '1:1;' WHERE name = 'k1'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(s);
    }
    clsTLDBPtr db = Oeffnen(pfad);
    ASSERT_TRUE(db);
    Pruefen(db);
    // Every record as it was.
    QStringList saetze;
    for (int i = 0; i < 11; ++i) saetze << QStringLiteral("%1|%2").arg(i + 1).arg(QString::fromUtf8(kNamen[i]));
    EXPECT_EQ(ReadBackStorage(GetParam(), pfad, QStringLiteral("SELECT nr, f1 FROM records ORDER BY nr"), m_server.get()),
              saetze.join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Engines, DeutscheOrdnung, testing::Values(Engine::Sqlite, Engine::Pg),
                         [](const testing::TestParamInfo<Engine>& info) { return EngineName(info.param); });

}  // namespace
