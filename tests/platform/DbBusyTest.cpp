// Another process holds the write lock of a database: opening reads at once, a write fails with a
// German message after the busy time-out and leaves nothing half-written, and the same write
// after the other process let go stores once.
#include "DbTestSupport.h"
#include "FremderSchreiber.h"

#include <QElapsedTimer>

#include <sqlite3.h>

namespace {

// Reads the stored names in record order over a read-only SQLite connection of its own, so the
// check sees what is in the file and not what the program's classes hold in memory. The path is
// given without ".DBD".
QStringList Namen(const QString& dbPath) {
    QStringList out;
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(dbPath + QStringLiteral(".DBD/Daten.sqlite")).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(
        h, "SELECT f1 FROM records ORDER BY nr",
        [](void* p, int, char** v, char**) {
            // A NULL name becomes empty text. The callback returns 0 because any other value would
            // make sqlite3_exec stop after that row.
            static_cast<QStringList*>(p)->append(QString::fromUtf8(v[0] ? v[0] : ""));
            return 0;
        },
        &out, nullptr);
    sqlite3_close(h);
    return out;
}

}  // namespace

TEST(DbBusy, OpeningReadsWhileAnotherProcessWritesAndWritesSayTheDatabaseIsBusy) {
    const QString pfad = DbTest::MakeKunden();
    {
        clsTLDBPtr db = Common().OpenDatabase(pfad);
        ASSERT_TRUE(db);
        DbTest::Add(db, {QStringLiteral("Anna")});
    }
    // A long wait would show as a slow open; writes give up after the short one.
    DbStorage::SetBusyTimeout(3000);
    FremderSchreiber::KurzeWartezeit kurz(3000);
    FremderSchreiber fremd(pfad + QStringLiteral(".DBD"));
    ASSERT_TRUE(fremd.Haelt());
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        QElapsedTimer t;
        t.start();
        clsTLDBPtr db = Common().OpenDatabase(pfad, readOnly);
        ASSERT_TRUE(db) << Env().LastError();
        // An open that waited for the lock would use up the 3000 ms time-out, so staying below
        // 1500 ms shows that it did not wait.
        EXPECT_LT(t.elapsed(), 1500);
        EXPECT_EQ(db->Anzahl(), 1);
        ASSERT_TRUE(db->Record(1));
        EXPECT_EQ(db->Record(1)->Feld(1), QStringLiteral("Anna"));
    }

    // From here the writes are meant to fail, so the time-out drops to 100 ms before the database
    // is opened again.
    DbStorage::SetBusyTimeout(100);
    clsTLDBPtr db = Common().OpenDatabase(pfad);
    ASSERT_TRUE(db);
    clsTLRecordPtr r = db->NeuerRecord();
    r->SetFeld(1, QStringLiteral("Bert"));
    try {
        r->Speichern();
        ADD_FAILURE() << "stored while another process writes";
    } catch (const TLError& e) {
        EXPECT_EQ(e.Number, TLErr::DatabaseBusy);
        EXPECT_EQ(e.Description, QStringLiteral("Die Datenbank \"Kunden\" wird gerade von einem anderen Programm geändert. "
                                                "Bitte versuchen Sie es in einem Augenblick noch einmal."));
    }
    // Starting a transaction must already fail while the lock is held, not just the first write
    // inside it.
    EXPECT_THROW(db->BeginTrans(), TLError);

    fremd.Freigeben();
    // The same record object is saved again. Had the refused attempt left a row behind, Namen
    // would list Bert twice.
    r->Speichern();
    // The record and the database are released before CloseAll, so the names are read from a file
    // this process no longer uses.
    r.reset();
    db.reset();
    DbStorage::CloseAll();
    EXPECT_EQ(Namen(pfad), (QStringList{QStringLiteral("Anna"), QStringLiteral("Bert")}));
}

TEST(DbBusy, ADefinitionThatNeedsNewTablesWaitsForTheWriteLockOnlyWhenOpenedForWriting) {
    const QString pfad = DbTest::MakeKunden();
    {
        clsTLDBPtr db = Common().OpenDatabase(pfad);
        ASSERT_TRUE(db);
        DbTest::Add(db, {QStringLiteral("Anna")});
    }
    DbStorage::CloseAll();
    // A new index on field 2 needs a key column: the file must change.
    QFile f(pfad + QStringLiteral(".DBD/Control.tld"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray tld = f.readAll();
    f.close();
    // The header's last number goes from 5 to 6 together with the appended line; the index they
    // add gets the key column k6, which the end of the test looks for.
    tld.replace("1, 1000, 5", "1, 1000, 6");
    tld += "2, 0, 0\r\n";
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(tld);
    f.close();

    FremderSchreiber::KurzeWartezeit kurz(100);
    FremderSchreiber fremd(pfad + QStringLiteral(".DBD"));
    ASSERT_TRUE(fremd.Haelt());
    // Opened read-only, the database must work with the tables it has, without the new column. The
    // open for writing further down has to add it, so it gives no database and leaves DatabaseBusy
    // as the last error.
    clsTLDBPtr lesend = Common().OpenDatabase(pfad, true);
    ASSERT_TRUE(lesend);
    EXPECT_EQ(lesend->Record(1)->Feld(1), QStringLiteral("Anna"));
    EXPECT_FALSE(Common().OpenDatabase(pfad, false));
    EXPECT_EQ(Env().LastError(), TLErr::DatabaseBusy);

    fremd.Freigeben();
    clsTLDBPtr schreibend = Common().OpenDatabase(pfad, false);
    ASSERT_TRUE(schreibend);
    sqlite3* h = nullptr;
    sqlite3_open(QFile::encodeName(pfad + QStringLiteral(".DBD/Daten.sqlite")).constData(), &h);
    int spalten = 0;
    // Counts the columns named k6: 1 once the open for writing has changed the table, 0 if it had
    // not.
    sqlite3_exec(h, "SELECT count(*) FROM pragma_table_info('records') WHERE name = 'k6'",
                 [](void* p, int, char** v, char**) {
                     *static_cast<int*>(p) = atoi(v[0]);
                     return 0;
                 },
                 &spalten, nullptr);
    sqlite3_close(h);
    EXPECT_EQ(spalten, 1);
}
