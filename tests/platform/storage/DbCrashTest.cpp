// A process killed while it appends keeps the database whole: every record whose save had
// returned is there afterwards.
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/SqliteStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"

#include <sqlite3.h>

namespace {

TEST(DbCrash, KilledWriterLeavesEverySavedRecord) {
    const QString path = DbTest::MakeKunden(2147483647);
    auto child = DbTest::StartChild(QStringLiteral("append"), path);
    // Let it write a few hundred records, then kill it without warning.
    QList<QPair<long, long>> saved;  // record number, loop count
    QString line;
    while (saved.size() < 300 && DbTest::WaitForLine(*child, QStringLiteral("NR "), &line)) {
        const QStringList p = line.split(u' ');
        saved.append({p.value(1).toLong(), p.value(2).toLong()});
    }
    child->kill();  // SIGKILL
    child->waitForFinished(10000);
    // Lines that were already written but not yet read are saved records too.
    for (const QByteArray& l : child->readAllStandardOutput().split('\n'))
        if (l.startsWith("NR ")) {
            const QList<QByteArray> p = l.trimmed().split(' ');
            saved.append({p.value(1).toLong(), p.value(2).toLong()});
        }
    ASSERT_GE(saved.size(), 300);

    clsTLDBPtr db = Common().OpenDatabase(path);
    ASSERT_TRUE(db);
    {
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(SqliteStorage::Handle(db->Storage()), "PRAGMA integrity_check", -1, &s, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok");
        sqlite3_finalize(s);
    }
    EXPECT_GE(db->Anzahl(), saved.last().first);
    for (const auto& [nr, i] : saved) {
        clsTLRecordPtr r = db->Record(nr);
        ASSERT_TRUE(r) << nr;
        EXPECT_EQ(r->Feld(1), QStringLiteral("Satz %1").arg(i));
        EXPECT_EQ(r->Feld(6), QStringLiteral("Memo %1").arg(i));
    }
    // The database goes on working: the index finds the last saved record.
    db->SetIndex(1);
    ASSERT_TRUE(db->Suchen(QStringLiteral("Satz %1").arg(saved.last().second)));
    EXPECT_EQ(db->Feld(1), QStringLiteral("Satz %1").arg(saved.last().second));
}

}  // namespace
