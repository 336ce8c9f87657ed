// The rows of a chain by position: read from the file once, not once per row, and read again as
// soon as the database changed, through this process or by another program.
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/SqliteStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/DatenGridModel.h"

#include <QProcess>

#include <sqlite3.h>

namespace {

using DbTest::MakeKunden;

// Counts the statements run on a connection that contain a text (by default those that read the
// rows of chain table "kette7").
class ChainReads {
public:
    explicit ChainReads(sqlite3* db, QString text = QStringLiteral("FROM kette7")) : m_db(db), m_text(std::move(text)) {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &ChainReads::Trace, this);
    }
    ~ChainReads() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    int Count() const { return m_count; }

private:
    static int Trace(unsigned, void* self, void*, void* x) {
        const QString sql = QString::fromUtf8(static_cast<const char*>(x));
        auto* me = static_cast<ChainReads*>(self);
        if (sql.contains(me->m_text, Qt::CaseInsensitive)) ++me->m_count;
        return 0;
    }
    sqlite3* m_db;
    QString m_text;
    int m_count = 0;
};

// Another program changes the file: the sqlite3 tool.
void Fremd(const QString& path, const QString& sql) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {path + QStringLiteral(".DBD/Daten.sqlite"), sql});
    ASSERT_TRUE(p.waitForFinished(-1));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

TEST(ChainRecordSet, RowsByPositionAreReadOnceAndFollowEveryChange) {
    const QString path = MakeKunden();
    clsTLDBPtr db = Common().OpenDatabase(path);
    ASSERT_TRUE(db);
    clsTLRecordPtr r = db->NeuerRecord();
    r->SetFeld(1, QStringLiteral("Muster"));
    r->Speichern();
    constexpr int n = 300;
    QStringList a, b;
    for (int i = 1; i <= n; ++i) {
        a << QStringLiteral("Zeile %1").arg(i);
        b << QStringLiteral("b%1").arg(i);
    }
    r->Kette(7)->Schreiben({a, b});
    clsRecordSetPtr rs = db->Record(r->SatzNr())->Kette(7);

    std::vector<long> ids;
    {
        const ChainReads reads(SqliteStorage::Handle(db->Storage()));
        ASSERT_EQ(rs->Count(), n);
        for (long i = 1; i <= rs->Count(); ++i) {
            const clsTLRecordPtr row = rs->Item(i);
            ASSERT_TRUE(row);
            EXPECT_EQ(row->Feld(1), a[i - 1]);
            EXPECT_EQ(rs->SatzNrAt(i), row->SatzNr());
            ids.push_back(row->SatzNr());
        }
        EXPECT_FALSE(rs->Item(n + 1));
        EXPECT_EQ(rs->SatzNrAt(n + 1), 0);
        EXPECT_EQ(reads.Count(), 1);
    }
    // A row saved through another object of this process.
    clsTLRecordPtr other = db->Record(r->SatzNr())->Kette(7)->Item(5);
    other->SetFeld(1, QStringLiteral("geändert"));
    other->Speichern();
    EXPECT_EQ(rs->Item(5)->Feld(1), QStringLiteral("geändert"));
    // A new row appended here.
    clsTLRecordPtr neu = db->Record(r->SatzNr())->Kette(7)->NeuerRecord();
    neu->SetFeld(1, QStringLiteral("angefügt"));
    neu->Speichern();
    ASSERT_EQ(rs->Count(), n + 1);
    EXPECT_EQ(rs->Item(n + 1)->Feld(1), QStringLiteral("angefügt"));
    // Another program changes a row and removes one.
    Fremd(path, QStringLiteral("UPDATE kette7 SET f1 = 'fremd' WHERE id = %1").arg(ids[9]));
    EXPECT_EQ(rs->Item(10)->Feld(1), QStringLiteral("fremd"));
    Fremd(path, QStringLiteral("DELETE FROM kette7 WHERE id = %1").arg(ids[0]));
    EXPECT_EQ(rs->Count(), n);
    EXPECT_EQ(rs->Item(1)->Feld(1), a[1]);
    EXPECT_EQ(rs->SatzNrAt(1), ids[1]);
    // The walk through the chain's order visits every row once, in order, with one read.
    const ChainReads reads(SqliteStorage::Handle(db->Storage()));
    QVariant zusatz;
    QStringList seen;
    clsIndexPtr ix = rs->IndexObj(0);
    QObject::connect(ix.get(), &clsIndex::Action, [&](clsTLRecordPtr row, QVariant&) { seen << row->Feld(1); });
    EXPECT_EQ(ix->Durchlaufen(0, 0, 0, zusatz, 0), n);
    ASSERT_EQ(seen.size(), n);
    EXPECT_EQ(seen.first(), a[1]);
    EXPECT_EQ(seen.last(), QStringLiteral("angefügt"));
    EXPECT_LE(reads.Count(), 1);
}

// A pass over the rows (the grid finding a row, a walk through the chain) asks once whether
// another program changed the file, not once per row, and still sees what it changed.
TEST(ChainRecordSet, APassAsksForOtherProgramsChangesOnce) {
    const QString path = MakeKunden();
    clsTLDBPtr db = Common().OpenDatabase(path);
    ASSERT_TRUE(db);
    clsTLRecordPtr r = db->NeuerRecord();
    r->SetFeld(1, QStringLiteral("Muster"));
    r->Speichern();
    constexpr int n = 300;
    QStringList a;
    for (int i = 1; i <= n; ++i) a << QStringLiteral("Zeile %1").arg(i);
    r->Kette(7)->Schreiben({a});
    clsRecordSetPtr rs = db->Record(r->SatzNr())->Kette(7);
    DatenGridModel model;
    model.Bind(rs, 0, nullptr);
    ASSERT_EQ(model.rowCount(), n);
    const long letzte = rs->SatzNrAt(n);

    Fremd(path, QStringLiteral("UPDATE kette7 SET f1 = 'fremd' WHERE id = %1").arg(letzte));
    {
        const ChainReads fragen(SqliteStorage::Handle(db->Storage()), QStringLiteral("data_version"));
        EXPECT_EQ(model.RowOf(letzte), n - 1);
        EXPECT_LE(fragen.Count(), 2);
    }
    Fremd(path, QStringLiteral("UPDATE kette7 SET f1 = 'wieder fremd' WHERE id = %1").arg(letzte));
    const ChainReads fragen(SqliteStorage::Handle(db->Storage()), QStringLiteral("data_version"));
    QVariant zusatz;
    QStringList seen;
    clsIndexPtr ix = rs->IndexObj(0);
    QObject::connect(ix.get(), &clsIndex::Action, [&](clsTLRecordPtr row, QVariant&) { seen << row->Feld(1); });
    EXPECT_EQ(ix->Durchlaufen(0, 0, 0, zusatz, 0), n);
    ASSERT_EQ(seen.size(), n);
    EXPECT_EQ(seen.last(), QStringLiteral("wieder fremd"));
    EXPECT_LE(fragen.Count(), 2);
}

}  // namespace
