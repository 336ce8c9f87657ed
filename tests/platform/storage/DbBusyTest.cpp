// Another process holds the write lock of a database: opening reads at once, a write fails with a
// German message after the busy time-out and leaves nothing half-written, and the same write
// after the other process let go stores once.
#include "FremderSchreiber.h"
#include "platform/base/TLError.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/GermanCollation.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"

#include <QElapsedTimer>

#include <sqlite3.h>

#include <unistd.h>

#include <memory>

namespace {

QStringList Namen(const QString& dbPath) {
    QStringList out;
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(dbPath + QStringLiteral(".DBD/Daten.sqlite")).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(
        h, "SELECT f1 FROM records ORDER BY nr",
        [](void* p, int, char** v, char**) {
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
    DbStorage::SetWartedauer(3000);
    FremderSchreiber::KurzeWartezeit kurz(3000);
    FremderSchreiber fremd(pfad + QStringLiteral(".DBD"));
    ASSERT_TRUE(fremd.Haelt());
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        QElapsedTimer t;
        t.start();
        clsTLDBPtr db = Common().OpenDatabase(pfad, readOnly);
        ASSERT_TRUE(db) << Env().LastError();
        EXPECT_LT(t.elapsed(), 1500);
        EXPECT_EQ(db->Anzahl(), 1);
        ASSERT_TRUE(db->Record(1));
        EXPECT_EQ(db->Record(1)->Feld(1), QStringLiteral("Anna"));
    }

    DbStorage::SetWartedauer(100);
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
    EXPECT_THROW(db->BeginTrans(), TLError);

    fremd.Freigeben();
    r->Speichern();
    r.reset();
    db.reset();
    DbStorage::AlleSchliessen();
    EXPECT_EQ(Namen(pfad), (QStringList{QStringLiteral("Anna"), QStringLiteral("Bert")}));
}

TEST(DbBusy, ADefinitionThatNeedsNewTablesWaitsForTheWriteLockOnlyWhenOpenedForWriting) {
    const QString pfad = DbTest::MakeKunden();
    {
        clsTLDBPtr db = Common().OpenDatabase(pfad);
        ASSERT_TRUE(db);
        DbTest::Add(db, {QStringLiteral("Anna")});
    }
    DbStorage::AlleSchliessen();
    // A new index on field 2 needs a key column: the file must change.
    QFile f(pfad + QStringLiteral(".DBD/Control.tld"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray tld = f.readAll();
    f.close();
    tld.replace("1, 1000, 5", "1, 1000, 6");
    tld += "2, 0, 0\r\n";
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(tld);
    f.close();

    FremderSchreiber::KurzeWartezeit kurz(100);
    FremderSchreiber fremd(pfad + QStringLiteral(".DBD"));
    ASSERT_TRUE(fremd.Haelt());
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
    sqlite3_exec(h, "SELECT count(*) FROM pragma_table_info('records') WHERE name = 'k6'",
                 [](void* p, int, char** v, char**) {
                     *static_cast<int*>(p) = atoi(v[0]);
                     return 0;
                 },
                 &spalten, nullptr);
    sqlite3_close(h);
    EXPECT_EQ(spalten, 1);
}

namespace {

// The first column of the rows sql gives, read through a connection of its own that knows the
// key columns' collation.
QStringList Lies(const QString& dbPath, const char* sql) {
    QStringList out;
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(dbPath + QStringLiteral(".DBD/Daten.sqlite")).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    GermanCollation::Register(h);
    char* err = nullptr;
    sqlite3_exec(
        h, sql,
        [](void* p, int, char** v, char**) {
            static_cast<QStringList*>(p)->append(QString::fromUtf8(v[0] ? v[0] : ""));
            return 0;
        },
        &out, &err);
    if (err) out << QStringLiteral("Fehler: ") + QString::fromUtf8(err);
    sqlite3_free(err);
    sqlite3_close(h);
    return out;
}

}  // namespace

// Keys of an older form are made anew when the file is opened: whole while another process
// reads (its snapshot stays, the file checks out), and not while another process writes: an
// open for writing says the database is busy, at once, and the file keeps its former keys and
// their mark; an open for reading does not answer from the former keys but says it is busy,
// and once the other process let go it makes them anew and answers.
TEST(DbBusy, KeysOfAnOlderFormAreMadeAnewWholeOrNotAtAllWhileAnotherProcessHoldsTheFile) {
    const QString pfad = DbTest::MakeKunden();
    {
        clsTLDBPtr db = Common().OpenDatabase(pfad);
        ASSERT_TRUE(db);
        for (const char* n : {"1.500", "2", "1499"}) DbTest::Add(db, {QStringLiteral("N"), QString(), QString(), QString(), QString::fromUtf8(n)});
    }
    const char* marke = "SELECT wert FROM meta WHERE name = 'k3'";
    const char* schluessel = "SELECT count(*) FROM records WHERE k3 = 'x'";
    const auto veraltet = [&] {
        DbStorage::AlleSchliessen();
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(pfad + QStringLiteral(".DBD/Daten.sqlite")).constData(), &h), SQLITE_OK);
        ASSERT_TRUE(GermanCollation::Register(h));
        ASSERT_EQ(sqlite3_exec(h, "UPDATE records SET k3 = 'x'; UPDATE meta SET wert = '5:4;' WHERE name = 'k3'", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
    };
    const auto erneuert = [&] {
        EXPECT_EQ(Lies(pfad, "PRAGMA integrity_check"), QStringList{QStringLiteral("ok")});
        EXPECT_EQ(Lies(pfad, marke), QStringList{QStringLiteral("5:4n3;de2")});
        EXPECT_EQ(Lies(pfad, schluessel), QStringList{QStringLiteral("0")});
    };

    veraltet();
    {
        FremderSchreiber leser(pfad + QStringLiteral(".DBD"), true);
        ASSERT_TRUE(leser.Haelt());
        clsTLDBPtr db = Common().OpenDatabase(pfad);
        ASSERT_TRUE(db) << Env().LastError();
        QStringList folge;
        clsIndexPtr ix = db->RecordSet()->IndexObj(5);
        QObject::connect(ix.get(), &clsIndex::Action, [&](clsTLRecordPtr r, QVariant&) { folge << r->Feld(5); });
        QVariant z;
        ix->Durchlaufen(0, 0, -1, z, 0);
        EXPECT_EQ(folge, (QStringList{QStringLiteral("2"), QStringLiteral("1499"), QStringLiteral("1.500")}));
    }
    DbStorage::AlleSchliessen();
    erneuert();

    veraltet();
    clsTLDBPtr lesend;
    {
        FremderSchreiber::KurzeWartezeit kurz(200);
        FremderSchreiber schreiber(pfad + QStringLiteral(".DBD"));
        ASSERT_TRUE(schreiber.Haelt());
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(Common().OpenDatabase(pfad));
        EXPECT_EQ(Env().LastError(), TLErr::DatabaseBusy);
        EXPECT_LT(t.elapsed(), 3000);
        EXPECT_EQ(Lies(pfad, marke), QStringList{QStringLiteral("5:4;")});
        EXPECT_EQ(Lies(pfad, schluessel), QStringList{QStringLiteral("3")});
        lesend = Common().OpenDatabase(pfad, true);
        ASSERT_TRUE(lesend);
        try {
            lesend->RecordSet()->IndexObj(5)->Finden(QStringLiteral("1500"));
            ADD_FAILURE() << "answered from the keys of the older form";
        } catch (const TLError& e) {
            EXPECT_EQ(e.Number, TLErr::DatabaseBusy);
        }
        EXPECT_LT(t.elapsed(), 3000);
    }
    const clsTLRecordPtr r = lesend->RecordSet()->IndexObj(5)->Finden(QStringLiteral("1500"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Feld(5), QStringLiteral("1.500"));
    lesend.reset();
    DbStorage::AlleSchliessen();
    erneuert();
}

// Keys of an older form that cannot be made anew for a reason that lasts (a full disk) do not
// stop the indexes: an open for reading answers from the keys the file holds, as it did before
// keys were made anew, and leaves the file as it was; with room again, an open for writing makes
// them anew.
TEST(DbBusy, KeysOfAnOlderFormThatCannotBeMadeAnewOnAFullDiskAreStillRead) {
    if (::geteuid() != 0) GTEST_SKIP() << "a full mount needs root";
    const QString quelle = DbTest::MakeKunden();
    {
        clsTLDBPtr db = Common().OpenDatabase(quelle);
        ASSERT_TRUE(db);
        for (const char* n : {"1499", "2", "30"}) DbTest::Add(db, {QStringLiteral("N"), QString(), QString(), QString(), QString::fromUtf8(n)});
    }
    DbStorage::AlleSchliessen();
    const QString ordner = TestEnv::Folder(QStringLiteral("voll"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                          QStringLiteral("size=1m"), QStringLiteral("tmpfs"), ordner}),
              0);
    const QString pfad = ordner + QStringLiteral("/Kunden");
    ASSERT_TRUE(QDir().mkpath(pfad + QStringLiteral(".DBD")));
    for (const char* d : {"Control.tld", "Daten.sqlite"})
        ASSERT_TRUE(QFile::copy(quelle + QStringLiteral(".DBD/") + d, pfad + QStringLiteral(".DBD/") + d));
    {
        // The keys as they are, under the mark of the older form.
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(pfad + QStringLiteral(".DBD/Daten.sqlite")).constData(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h, "UPDATE meta SET wert = '5:4;' WHERE name = 'k3'", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
    }
    // A colleague's list holds the file open, so that its shared memory is in place; then the
    // disk is filled.
    FremderSchreiber leser(pfad + QStringLiteral(".DBD"), true);
    ASSERT_TRUE(leser.Haelt());
    {
        QFile fueller(ordner + QStringLiteral("/fueller"));
        ASSERT_TRUE(fueller.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (fueller.write(block) == block.size() && fueller.flush()) {
        }
    }
    {
        clsTLDBPtr db = Common().OpenDatabase(pfad, true);
        ASSERT_TRUE(db) << Env().LastError();
        clsIndexPtr ix = db->RecordSet()->IndexObj(5);
        for (int mal = 0; mal < 2; ++mal) {
            QStringList folge;
            try {
                const auto con = QObject::connect(ix.get(), &clsIndex::Action, [&](clsTLRecordPtr r, QVariant&) { folge << r->Feld(5); });
                QVariant z;
                ix->Durchlaufen(0, 0, -1, z, 0);
                QObject::disconnect(con);
                const clsTLRecordPtr r = ix->Finden(QStringLiteral("30"));
                ASSERT_TRUE(r);
                EXPECT_EQ(r->Feld(5), QStringLiteral("30"));
            } catch (const TLError& e) {
                ADD_FAILURE() << e.Description.toStdString();
            }
            EXPECT_EQ(folge, (QStringList{QStringLiteral("2"), QStringLiteral("30"), QStringLiteral("1499")}));
        }
    }
    DbStorage::AlleSchliessen();
    leser.Freigeben();
    QFile::remove(ordner + QStringLiteral("/fueller"));
    const QStringList marke = Lies(pfad, "SELECT wert FROM meta WHERE name = 'k3'");
    const QStringList pruefung = Lies(pfad, "PRAGMA integrity_check");
    {
        clsTLDBPtr db = Common().OpenDatabase(pfad);
        EXPECT_TRUE(db) << Env().LastError();
    }
    DbStorage::AlleSchliessen();
    const QStringList danach = Lies(pfad, "SELECT wert FROM meta WHERE name = 'k3'");
    QProcess::execute(QStringLiteral("umount"), {ordner});
    EXPECT_EQ(marke, QStringList{QStringLiteral("5:4;")});
    EXPECT_EQ(pruefung, QStringList{QStringLiteral("ok")});
    EXPECT_EQ(danach, QStringList{QStringLiteral("5:4n3;de2")});
}

TEST(DbBusy, AWriteWaitsTheWholeBusyTimeOutAndNoLongerWhoeverHoldsTheLock) {
    // The holder is another process or another connection of this process; the save is refused
    // once the time-out has passed, not before it and not long after it.
    const QString pfad = DbTest::MakeKunden();
    clsTLDBPtr db = Common().OpenDatabase(pfad);
    ASSERT_TRUE(db);
    struct Fall {
        int ms;
        bool andererProzess;
    };
    for (const Fall fall : {Fall{150, true}, Fall{900, true}, Fall{150, false}, Fall{900, false}}) {
        SCOPED_TRACE(testing::Message() << fall.ms << " ms, other process " << fall.andererProzess);
        FremderSchreiber::KurzeWartezeit kurz(fall.ms);
        std::unique_ptr<FremderSchreiber> fremd;
        sqlite3* h = nullptr;
        if (fall.andererProzess) {
            fremd = std::make_unique<FremderSchreiber>(pfad + QStringLiteral(".DBD"));
            ASSERT_TRUE(fremd->Haelt());
        } else {
            ASSERT_EQ(sqlite3_open(QFile::encodeName(pfad + QStringLiteral(".DBD/Daten.sqlite")).constData(), &h), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, QStringLiteral("Bert"));
        QElapsedTimer t;
        t.start();
        long fehler = 0;
        try {
            r->Speichern();
        } catch (const TLError& e) {
            fehler = e.Number;
        }
        const qint64 ms = t.elapsed();
        EXPECT_EQ(fehler, TLErr::DatabaseBusy);
        EXPECT_GE(ms, fall.ms);
        EXPECT_LT(ms, fall.ms + 400);
        r.reset();
        if (h) {
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(h);
        }
    }
    db.reset();
    DbStorage::AlleSchliessen();
    EXPECT_TRUE(Namen(pfad).isEmpty());
}
