// The end of a program closes its databases: the journal goes into the data file and is removed,
// so that Daten.sqlite alone holds every record, and the process ends at once.
#include "platform/base/TLError.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

bool JournalLeft(const QString& dbPath) {
    const QString data = dbPath + QStringLiteral(".DBD/Daten.sqlite");
    return QFile::exists(data + QStringLiteral("-wal")) || QFile::exists(data + QStringLiteral("-shm"));
}

// The names stored in a copy of Daten.sqlite alone, read with SQLite itself.
QStringList NamesInCopyOfDataFile(const QString& dbPath) {
    QTemporaryDir dir;
    const QString copy = dir.path() + QStringLiteral("/Daten.sqlite");
    if (!QFile::copy(dbPath + QStringLiteral(".DBD/Daten.sqlite"), copy)) return {QStringLiteral("<no copy>")};
    sqlite3* db = nullptr;
    QStringList names;
    if (sqlite3_open_v2(QFile::encodeName(copy).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT f1 FROM records ORDER BY nr", -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW) names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return names;
}

TEST(DbClose, CloseAllPutsTheJournalIntoTheDataFile) {
    const QString path = DbTest::MakeKunden();
    clsTLDBPtr db = Common().OpenDatabase(path);
    ASSERT_TRUE(db);
    clsTLDBPtr second = Common().OpenDatabase(path);  // a second object on the same storage
    {
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, QStringLiteral("Anna"));
        r->Speichern();
    }
    ASSERT_TRUE(JournalLeft(path)) << "a running database writes ahead into its journal";

    DbStorage::AlleSchliessen();
    EXPECT_FALSE(JournalLeft(path));
    EXPECT_EQ(NamesInCopyOfDataFile(path), QStringList{QStringLiteral("Anna")});

    // Objects still held answer as closed and fail with an error instead of touching the file.
    EXPECT_FALSE(db->IsOpen());
    EXPECT_FALSE(second->IsOpen());
    try {
        db->Anzahl();
        ADD_FAILURE() << "a closed database answered";
    } catch (const TLError& e) {
        EXPECT_EQ(e.Number, 3043);
    }
    EXPECT_EQ(db->NeuerRecord() ? 1 : 0, 0) << "no new record in a closed database";

    // Opening again gives a working database with the record.
    clsTLDBPtr again = Common().OpenDatabase(path);
    ASSERT_TRUE(again && again->IsOpen());
    EXPECT_EQ(again->Anzahl(), 1);
}

TEST(DbClose, ProcessHoldingItsDatabaseInAStaticEndsAtOnce) {
    // With and without the explicit close at the end of main: the process ends within seconds
    // with status 0 and leaves no journal beside the data file.
    for (const QString& how : {QStringLiteral("close"), QStringLiteral("static-only")}) {
        SCOPED_TRACE(how.toStdString());
        const QString path = DbTest::MakeKunden();
        auto child = std::make_unique<QProcess>();
        child->setProgram(TestEnv::SelfPath());
        child->setArguments(TestEnv::ChildArguments(QStringLiteral("db-child"), {QStringLiteral("static"), path, QStringLiteral("Bert"), how}));
        child->start();
        ASSERT_TRUE(child->waitForStarted(10000));
        ASSERT_TRUE(DbTest::WaitForLine(*child, QStringLiteral("DONE")));
        QElapsedTimer t;
        t.start();
        const bool ended = child->waitForFinished(5000);
        if (!ended) child->kill(), child->waitForFinished(5000);
        ASSERT_TRUE(ended) << "the process did not end";
        EXPECT_LT(t.elapsed(), 5000);
        EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child->exitCode(), 0);
        EXPECT_FALSE(JournalLeft(path));
        EXPECT_EQ(NamesInCopyOfDataFile(path), QStringList{QStringLiteral("Bert")});
        QDir(path + QStringLiteral(".DBD")).removeRecursively();
    }
}

}  // namespace
