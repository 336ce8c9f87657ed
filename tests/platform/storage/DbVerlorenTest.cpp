// A disk that fills up in the middle of a long transaction: SQLite ends the transaction by
// itself. The owner's commit raises, the file holds nothing of the transaction, and no write
// made after the loss reaches the file on its own.
#include "KleinerDatentraeger.h"
#include "platform/base/TLError.h"
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/SqliteStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"

#include <sqlite3.h>

namespace {

// The number of records in the database's SQLite file, read through a connection of its own.
long SaetzeImFile(const QString& path) {
    sqlite3* h = nullptr;
    long n = -1;
    if (sqlite3_open(QFile::encodeName(path + QStringLiteral(".DBD/Daten.sqlite")).constData(), &h) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, "SELECT count(*) FROM records NOT INDEXED", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            n = static_cast<long>(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
    }
    if (n < 0) ADD_FAILURE() << sqlite3_errmsg(h);
    sqlite3_close(h);
    return n;
}

QStringList Definition() {
    return {QStringLiteral("TL1,2"), QStringLiteral("0,1,1,60,1,\"&Name\""), QStringLiteral("0,2,1,60,1,\"&Ort\""),
            QStringLiteral("1, 2147483647, 1"), QStringLiteral("1, 0, 0")};
}

// A small page cache makes SQLite write the transaction's pages into the journal long before
// its commit, as it does with the normal cache on a large import.
void KleinerCache(const clsTLDBPtr& db) {
    ASSERT_EQ(sqlite3_exec(SqliteStorage::Handle(db->Storage()), "PRAGMA cache_size=16", nullptr, nullptr, nullptr), SQLITE_OK);
}

TEST(DbVerloren, ADiskFullInTheMiddleOfATransactionMakesItsCommitRaiseAndKeepsNothingOfIt) {
    KleinerDatentraeger platte(QStringLiteral("verloren"), 768);
    if (!platte.Bereit()) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
    const QString path = TestDb::WriteDefinition(TestEnv::Folder(QStringLiteral("verloren")), QStringLiteral("Voll"), Definition());
    clsTLDBPtr db = Common().OpenDatabase(path);
    ASSERT_TRUE(db);
    DbTest::Add(db, {QStringLiteral("Vorher"), QStringLiteral("Ort")});
    KleinerCache(db);

    db->BeginTrans();
    long gespeichert = 0;
    bool fehler = false;
    const QString lang(50, u'x');
    for (long i = 0; i < 200000 && !fehler; ++i) {
        try {
            DbTest::Add(db, {QStringLiteral("Satz %1 ").arg(i) + lang, lang});
            ++gespeichert;
        } catch (const TLError&) {
            fehler = true;
        }
    }
    ASSERT_TRUE(fehler) << "the disk never filled";
    ASSERT_GT(gespeichert, 100);
    // Another record after the failure is refused, not stored by itself.
    EXPECT_THROW(DbTest::Add(db, {QStringLiteral("Danach"), QString()}), TLError);
    bool commitRaised = false;
    try {
        db->CommitTrans();
    } catch (const TLError& e) {
        commitRaised = true;
        EXPECT_TRUE(e.Description.contains(QStringLiteral("nicht gespeichert"))) << e.Description.toStdString();
    }
    EXPECT_TRUE(commitRaised);
    platte.Freimachen();
    EXPECT_EQ(SaetzeImFile(path), 1);
    EXPECT_EQ(db->Anzahl(), 1);

    // The database goes on working: a new transaction stores its records.
    db->BeginTrans();
    DbTest::Add(db, {QStringLiteral("Neu"), QString()});
    db->CommitTrans();
    EXPECT_EQ(SaetzeImFile(path), 2);
}

}  // namespace

// A commit that failed leaves nothing open: asked again (an error answered with "retry"), even
// after the disk has been freed, it raises rather than reporting the lost records as stored.
// Both ways a full disk ends a transaction: part-way, when SQLite spills pages early (a small
// cache), and at the commit itself, when every page waits in the cache until then.
TEST(DbVerloren, ACommitAskedAgainAfterItFailedRaisesAndStoresNothing) {
    struct Fall {
        const char* name;
        const char* cache;
    };
    for (const Fall f : {Fall{"lost part-way", "PRAGMA cache_size=16"}, Fall{"refused at the commit", "PRAGMA cache_size=-65536"}}) {
        SCOPED_TRACE(f.name);
        KleinerDatentraeger platte(QStringLiteral("wiederholt"), 768);
        if (!platte.Bereit()) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
        const QString path = TestDb::WriteDefinition(TestEnv::Folder(QStringLiteral("wiederholt")), QStringLiteral("Nochmal"), Definition());
        clsTLDBPtr db = Common().OpenDatabase(path);
        ASSERT_TRUE(db);
        DbTest::Add(db, {QStringLiteral("Vorher"), QStringLiteral("Ort")});
        ASSERT_EQ(sqlite3_exec(SqliteStorage::Handle(db->Storage()), f.cache, nullptr, nullptr, nullptr), SQLITE_OK);

        db->BeginTrans();
        const QString lang(50, u'x');
        bool fehler = false;
        for (long i = 0; i < 20000 && !fehler; ++i) {
            try {
                DbTest::Add(db, {QStringLiteral("Satz %1 ").arg(i) + lang, lang});
            } catch (const TLError&) {
                fehler = true;
            }
        }
        EXPECT_THROW(db->CommitTrans(), TLError);
        platte.Freimachen();
        EXPECT_THROW(db->CommitTrans(), TLError) << "the retried commit reported success";
        EXPECT_EQ(SaetzeImFile(path), 1);
        EXPECT_EQ(db->Anzahl(), 1);

        db->BeginTrans();
        DbTest::Add(db, {QStringLiteral("Neu"), QString()});
        db->CommitTrans();
        EXPECT_EQ(SaetzeImFile(path), 2);
        db.reset();
    }
}

// A read inside a transaction that has to write the cache's changed pages out, on a full disk:
// SQLite ends the transaction by itself although the read was no write. The transaction counts
// as lost at once: a write after it, once the disk has room again, is refused rather than stored
// on its own, and the commit raises.
TEST(DbVerloren, AReadThatEndsTheTransactionOnAFullDiskLeavesNoWriteToBeStoredOnItsOwn) {
    KleinerDatentraeger platte(QStringLiteral("lesen"), 2048);
    if (!platte.Bereit()) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
    const QString path = TestDb::WriteDefinition(TestEnv::Folder(QStringLiteral("lesen")), QStringLiteral("Lesen"), Definition());
    clsTLDBPtr db = Common().OpenDatabase(path);
    ASSERT_TRUE(db);
    const QString lang(50, u'x');
    db->BeginTrans();
    for (long i = 0; i < 3000; ++i) DbTest::Add(db, {QStringLiteral("Alt %1 ").arg(i) + lang, lang});
    db->CommitTrans();
    // Changes that the default cache holds until the commit, then a cache too small for them.
    db->BeginTrans();
    for (long i = 0; i < 300; ++i) DbTest::Add(db, {QStringLiteral("Neu %1 ").arg(i) + lang, lang});
    platte.FuellenBisAuf(4096);
    KleinerCache(db);
    bool gescheitert = false;
    try {
        (void)db->Storage().Reihenfolge(0);
        (void)db->Storage().Reihenfolge(1);
    } catch (const TLError&) {
        gescheitert = true;
    }
    ASSERT_TRUE(gescheitert) << "the read never had to write";
    ASSERT_TRUE(sqlite3_get_autocommit(SqliteStorage::Handle(db->Storage()))) << "SQLite kept the transaction";
    platte.Freimachen();
    EXPECT_THROW(DbTest::Add(db, {QStringLiteral("Danach"), QString()}), TLError);
    EXPECT_THROW(db->CommitTrans(), TLError);
    EXPECT_EQ(SaetzeImFile(path), 3000);
}
