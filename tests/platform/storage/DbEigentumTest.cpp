// Several programs on one database: the storage owns each record. Every program holds the
// database "in use" while it has it open (a purge waits for it, an open waits for a purge), every
// write to a stored record needs its edit lock, a save onto a record changed since it was read is
// refused, keys of an older form are made anew only while no other program has the file open,
// and the lock file is shared by everyone who may write the database. The other programs are
// this test binary again; what is stored is read back with the sqlite3 tool.
#include "platform/base/TLError.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/SqliteStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"
#include "platform/base/ScopeGuard.h"

#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void Say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

void WaitForInput() {
    char line[16];
    (void)std::fgets(line, sizeof line, stdin);
}

// The other program. Modes:
//   halten <db> [nr]       opens the database (and holds record nr for editing) until a line comes
//   alleine <dbd> [ms]     holds the whole lock file, as a purge or reorganisation does while it
//                          runs, until a line comes (or for ms milliseconds)
//   inbenutzung <dbd>      holds the database "in use" as an older version of the program does
//   feld <db> <nr> <f> <t> stores text t in field f of record nr; prints DONE or the refusal's number
int Anderer(const QStringList& args) {
    const QString mode = args.value(0);
    if (mode == QLatin1String("alleine") || mode == QLatin1String("inbenutzung")) {
        const int fd = ::open(QFile::encodeName(args.value(1) + QStringLiteral("/Daten.lck")).constData(), O_RDWR | O_CLOEXEC);
        struct flock fl {};
        fl.l_type = mode == QLatin1String("alleine") ? F_WRLCK : F_RDLCK;
        fl.l_len = mode == QLatin1String("alleine") ? 0 : 1;
        fl.l_whence = SEEK_SET;
        if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &fl) != 0) return 2;
        Say("READY");
        if (!args.value(2).isEmpty()) QThread::msleep(args.value(2).toULong());
        else WaitForInput();
        return 0;
    }
    clsTLDBPtr db = Common().OpenDatabase(args.value(1));
    if (!db) return 2;
    if (mode == QLatin1String("halten")) {
        clsTLRecordPtr r;
        if (!args.value(2).isEmpty()) {
            r = db->Record(args.value(2).toLong());
            if (!r || !r->Sperren(1)) return 3;
        }
        Say("READY");
        WaitForInput();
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
            std::printf("REFUSED %ld\n", e.Number);
            std::fflush(stdout);
            return 0;
        }
        Say("DONE");
        return 0;
    }
    return 99;
}
TestEnv::Child anderer("db-anderer", Anderer);

class AndererProzess {
public:
    explicit AndererProzess(const QStringList& args, const QStringList& vorher = {},
                            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
        m_p.setProcessEnvironment(env);
        QStringList a = TestEnv::ChildArguments(QStringLiteral("db-anderer"), args);
        if (vorher.isEmpty()) {
            m_p.start(TestEnv::SelfPath(), a);
        } else {
            // Started through another program (another system user).
            m_p.start(vorher.first(), vorher.mid(1) + QStringList{TestEnv::SelfPath()} + a);
        }
        m_p.waitForStarted(20000);
    }
    ~AndererProzess() { Ende(); }
    bool Zeile(const QString& prefix, QString* line = nullptr) { return DbTest::WaitForLine(m_p, prefix, line); }
    void Ende() {
        if (m_p.state() == QProcess::NotRunning) return;
        m_p.write("\n");
        m_p.closeWriteChannel();
        if (!m_p.waitForFinished(20000)) m_p.kill();
    }
    QProcess& Prozess() { return m_p; }

private:
    QProcess m_p;
};

QString Sql(const QString& dbPath, const QString& query) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {dbPath + QStringLiteral(".DBD/Daten.sqlite"), query});
    if (!p.waitForFinished(20000)) return QStringLiteral("(sqlite3 hängt)");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Three customers, stored and closed, with a chain row and an extra field on record 1.
QString DreiKunden() {
    const QString pfad = DbTest::MakeKunden();
    clsTLDBPtr db = Common().OpenDatabase(pfad);
    DbTest::Add(db, {QStringLiteral("Berg"), QStringLiteral("Alt")});
    DbTest::Add(db, {QStringLiteral("Adler"), QStringLiteral("Alt")});
    DbTest::Add(db, {QStringLiteral("Cramer"), QStringLiteral("Alt")});
    db->Storage().KetteErsetzen(7, 1, {{QStringLiteral("Anna"), QStringLiteral("1")}}, -1);
    db->Storage().ZusatzSetzen(1, {{QStringLiteral("Farbe"), QStringLiteral("blau")}});
    return pfad;
}

QString Satz1(const QString& pfad) {
    return Sql(pfad, QStringLiteral("SELECT f1 || '|' || f2 || '|' || f6 || '|' || geloescht FROM records WHERE nr = 1")) + QLatin1Char('/') +
           Sql(pfad, QStringLiteral("SELECT group_concat(f1) FROM kette7 WHERE satz = 1")) + QLatin1Char('/') +
           Sql(pfad, QStringLiteral("SELECT group_concat(name || '=' || wert) FROM zusatz WHERE satz = 1"));
}

}  // namespace

TEST(DbEigentum, AnOpenWaitsForAPurgeInProgressAndIsBusyWhileItLasts) {
    const QString pfad = DreiKunden();
    AndererProzess purge({QStringLiteral("alleine"), pfad + QStringLiteral(".DBD")});
    ASSERT_TRUE(purge.Zeile(QStringLiteral("READY")));
    DbStorage::SetWartedauer(300);
    clsTLDBPtr db = clsTLDB::Create();
    EXPECT_EQ(db->Oeffnen(pfad), TLErr::DatabaseBusy);
    EXPECT_TRUE(db->OeffnenFehler().contains(QStringLiteral("Kunden"))) << db->OeffnenFehler().toStdString();
    purge.Ende();
    // A purge that ends within the time-out: the open waits for it, then holds the database.
    AndererProzess kurz({QStringLiteral("alleine"), pfad + QStringLiteral(".DBD"), QStringLiteral("500")});
    ASSERT_TRUE(kurz.Zeile(QStringLiteral("READY")));
    DbStorage::SetWartedauer(20000);
    EXPECT_EQ(db->Oeffnen(pfad), 0);
    EXPECT_EQ(db->Anzahl(), 3);
    DbStorage::SetWartedauer(5000);
    // Now a third program's purge is refused while this one has it open.
    AndererProzess nochEiner({QStringLiteral("alleine"), pfad + QStringLiteral(".DBD")});
    EXPECT_FALSE(nochEiner.Zeile(QStringLiteral("READY")));
}

TEST(DbEigentum, EveryWriteToARecordAnotherProgramHoldsIsRefusedAndChangesNothing) {
    const QString pfad = DreiKunden();
    const QString vorher = Satz1(pfad);
    AndererProzess halter({QStringLiteral("halten"), pfad, QStringLiteral("1")});
    ASSERT_TRUE(halter.Zeile(QStringLiteral("READY")));
    clsTLDBPtr db = Common().OpenDatabase(pfad);
    ASSERT_TRUE(db);
    struct Fall {
        const char* was;
        std::function<void()> schreiben;
    };
    const std::vector<Fall> faelle = {
        {"a mask's save", [&] {
             clsTLRecordPtr r = db->Record(1);
             r->SetFeld(2, QStringLiteral("Neu"));
             const ScopeGuard weg([r] { r->Zuruecksetzen(); });
             r->Speichern();
         }},
        {"the deletion mark of the record", [&] { db->Record(1)->SetGeloescht(true); }},
        {"the deletion mark by number", [&] { db->Loeschen(1); }},
        {"the current record's buffer", [&] {
             ASSERT_TRUE(db->SatzLesen(1));
             db->SetFeld(2, QStringLiteral("Neu"));
             db->Aktualisieren();
         }},
        {"a memo", [&] {
             ASSERT_TRUE(db->SatzLesen(1));
             db->SetMemo(1, QStringLiteral("Neu"));
         }},
        {"the chain", [&] { db->Record(1)->Kette(7)->Schreiben({{QStringLiteral("Neu")}, {QStringLiteral("2")}}); }},
        {"an extra field", [&] {
             clsTLRecordPtr r = db->Record(1);
             r->ZusatzfeldSetzen(QStringLiteral("Farbe"), QStringLiteral("rot"));
             const ScopeGuard weg([r] { r->Zuruecksetzen(); });
             r->Speichern();
         }},
        {"inside a transaction", [&] {
             db->BeginTrans();
             try {
                 db->Loeschen(1);
             } catch (...) {
                 db->Rollback();
                 throw;
             }
             db->CommitTrans();
         }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        long nummer = 0;
        try {
            f.schreiben();
        } catch (const TLError& e) {
            nummer = e.Number;
        }
        EXPECT_EQ(nummer, TLErr::RecordLocked);
        EXPECT_EQ(Satz1(pfad), vorher);
    }
    // Record 2 is nobody's: written as before, and its lock is given up with the write.
    db->Record(2)->SetGeloescht(true);
    EXPECT_EQ(Sql(pfad, QStringLiteral("SELECT geloescht FROM records WHERE nr = 2")), QStringLiteral("1"));
    AndererProzess zweiter({QStringLiteral("feld"), pfad, QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("Neu")});
    EXPECT_TRUE(zweiter.Zeile(QStringLiteral("DONE")));
    // The holder dies: its lock goes with it, and record 1 can be written at once.
    halter.Prozess().kill();
    ASSERT_TRUE(halter.Prozess().waitForFinished(20000));
    EXPECT_TRUE(db->Loeschen(1));
    EXPECT_EQ(Sql(pfad, QStringLiteral("SELECT geloescht FROM records WHERE nr = 1")), QStringLiteral("1"));
}

TEST(DbEigentum, ASaveOntoARecordChangedSinceItWasReadIsRefusedAndWritesNothing) {
    const QString pfad = DreiKunden();
    clsTLDBPtr db = Common().OpenDatabase(pfad);
    clsTLRecordPtr gelesen = db->Record(1);
    {
        AndererProzess anderer({QStringLiteral("feld"), pfad, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Köln")});
        ASSERT_TRUE(anderer.Zeile(QStringLiteral("DONE")));
    }
    gelesen->SetFeld(1, QStringLiteral("Bergmann"));
    try {
        gelesen->Speichern();
        ADD_FAILURE() << "stored over the other program's change";
    } catch (const TLError& e) {
        EXPECT_EQ(e.Number, TLErr::RecordChanged);
        EXPECT_TRUE(e.Description.contains(QStringLiteral("Datensatz 1 („Berg“)"))) << e.Description.toStdString();
    }
    EXPECT_EQ(Sql(pfad, QStringLiteral("SELECT f1 || '|' || f2 FROM records WHERE nr = 1")), QStringLiteral("Berg|Köln"));
    // The entry stays with the record object; nothing was dropped.
    EXPECT_EQ(gelesen->Feld(1), QStringLiteral("Bergmann"));
    gelesen->Zuruecksetzen();

    // Held for editing, the record is read as stored then; only the field changed here is
    // written, and the other program's change stays.
    clsTLRecordPtr maske = db->Record(2);
    {
        AndererProzess anderer({QStringLiteral("feld"), pfad, QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("Bonn")});
        ASSERT_TRUE(anderer.Zeile(QStringLiteral("DONE")));
    }
    ASSERT_TRUE(maske->Sperren(1));
    maske->SetFeld(1, QStringLiteral("Adlerhorst"));
    maske->Speichern();
    EXPECT_EQ(Sql(pfad, QStringLiteral("SELECT f1 || '|' || f2 FROM records WHERE nr = 2")), QStringLiteral("Adlerhorst|Bonn"));
    // And the other program, holding an older read, cannot now save over it.
    {
        AndererProzess anderer({QStringLiteral("feld"), pfad, QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("X")});
        QString zeile;
        ASSERT_TRUE(anderer.Zeile(QStringLiteral("REFUSED"), &zeile));
        EXPECT_EQ(zeile, QStringLiteral("REFUSED %1").arg(TLErr::RecordLocked));
    }
    maske->Freigeben();
}

TEST(DbEigentum, KeysOfAnOlderFormAreMadeAnewOnlyWhileNoOtherProgramHasTheFileOpen) {
    const QString pfad = DreiKunden();
    {
        // Keys as an older version made them: a signature and key texts this version does not
        // make (written through a connection that knows the keys' collation).
        clsTLDBPtr db = Common().OpenDatabase(pfad);
        ASSERT_EQ(sqlite3_exec(SqliteStorage::Handle(db->Storage()), "UPDATE meta SET wert = 'alt' WHERE name = 'k1'; UPDATE records SET k1 = 'zzz' || nr",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    DbStorage::AlleSchliessen();
    AndererProzess anderer({QStringLiteral("inbenutzung"), pfad + QStringLiteral(".DBD")});
    ASSERT_TRUE(anderer.Zeile(QStringLiteral("READY")));
    DbStorage::SetWartedauer(200);
    clsTLDBPtr db = Common().OpenDatabase(pfad);
    ASSERT_TRUE(db);
    long nummer = 0;
    try {
        db->Storage().Reihenfolge(1);
    } catch (const TLError& e) {
        nummer = e.Number;
    }
    EXPECT_EQ(nummer, TLErr::DatabaseBusy);
    EXPECT_EQ(Sql(pfad, QStringLiteral("SELECT group_concat(k1) FROM records ORDER BY nr")), QStringLiteral("zzz1,zzz2,zzz3"));
    // Records are still written meanwhile.
    DbTest::Add(db, {QStringLiteral("Dorn")});
    anderer.Ende();
    const std::vector<long> order = db->Storage().Reihenfolge(1);
    EXPECT_EQ(order, (std::vector<long>{2, 1, 3, 4}));
    EXPECT_EQ(Sql(pfad, QStringLiteral("SELECT count(*) FROM records WHERE k1 LIKE 'zzz%'")), QStringLiteral("0"));
    DbStorage::SetWartedauer(5000);
}

TEST(DbEigentum, ASecondSystemUserSharesTheLocksThroughTheLockFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to start a program as another user";
    const passwd* nobody = ::getpwnam("nobody");
    const group* gruppe = ::getgrnam("nogroup");
    if (!nobody || !gruppe) GTEST_SKIP() << "no user nobody or group nogroup";
    // A folder an administrator shared: group-writable, its files in the group.
    QTemporaryDir geteilt;
    ASSERT_TRUE(geteilt.isValid());
    ::chmod(QFile::encodeName(geteilt.path()).constData(), 0755);
    const QString daten = geteilt.path() + QStringLiteral("/daten");
    QDir().mkpath(daten + QStringLiteral("/Kunden.DBD"));
    QFile::copy(DbTest::MakeKunden() + QStringLiteral(".DBD/Control.tld"), daten + QStringLiteral("/Kunden.DBD/Control.tld"));
    const QString pfad = daten + QStringLiteral("/Kunden");
    {
        // The administrator's database file (made before any program opened the folder).
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {pfad + QStringLiteral(".DBD/Daten.sqlite"), QStringLiteral("PRAGMA user_version = 0")});
        ASSERT_TRUE(p.waitForFinished(20000));
    }
    for (const QString& f : {daten, pfad + QStringLiteral(".DBD"), pfad + QStringLiteral(".DBD/Control.tld"),
                             pfad + QStringLiteral(".DBD/Daten.sqlite")}) {
        ASSERT_EQ(::chown(QFile::encodeName(f).constData(), 0, gruppe->gr_gid), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), QFileInfo(f).isDir() ? 02775 : 0664), 0);
    }
    {
        clsTLDBPtr db = Common().OpenDatabase(pfad);
        ASSERT_TRUE(db);
        DbTest::Add(db, {QStringLiteral("Berg")});
        DbTest::Add(db, {QStringLiteral("Adler")});
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(pfad + QStringLiteral(".DBD/Daten.lck")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0664u);
    EXPECT_EQ(st.st_gid, gruppe->gr_gid);

    // The other user's program, in a home of its own, holds record 1.
    QTemporaryDir heim;
    ::chmod(QFile::encodeName(heim.path()).constData(), 0777);
    const QStringList als{QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                          QStringLiteral("--clear-groups")};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_DIRS"})
        env.insert(QString::fromLatin1(v), heim.path());
    AndererProzess halter({QStringLiteral("halten"), pfad, QStringLiteral("1")}, als, env);
    ASSERT_TRUE(halter.Zeile(QStringLiteral("READY"))) << halter.Prozess().readAllStandardError().toStdString();
    clsTLDBPtr db = Common().OpenDatabase(pfad);
    ASSERT_TRUE(db);
    clsTLRecordPtr r = db->Record(1);
    EXPECT_FALSE(r->Sperren(1));
    long nummer = 0;
    try {
        db->Loeschen(1);
    } catch (const TLError& e) {
        nummer = e.Number;
    }
    EXPECT_EQ(nummer, TLErr::RecordLocked);
    EXPECT_FALSE(db->Entfernen());
    EXPECT_EQ(Sql(pfad, QStringLiteral("SELECT geloescht FROM records WHERE nr = 1")), QStringLiteral("0"));
}

// One program, one record, several roads one after another: a flag set, an extra field, a chain
// row saved from the held record, and its own earlier save are no change by someone else, so the
// next save of the same record object goes through and keeps each of them.
TEST(DbEigentum, ThisObjectsOwnEarlierWritesNeverRefuseItsNextSave) {
    const QString pfad = DreiKunden();
    clsTLDBPtr db = Common().OpenDatabase(pfad);
    clsTLRecordPtr maske = db->Record(1);
    ASSERT_TRUE(maske->Sperren(1));
    maske->SetGeloescht(true);
    maske->SetFeld(2, QStringLiteral("Neu"));
    maske->Speichern();
    maske->ZusatzfeldSetzen(QStringLiteral("Farbe"), QStringLiteral("rot"));
    maske->Speichern();
    clsRecordSetPtr kette = maske->Kette(7);
    ASSERT_TRUE(kette && kette->Count() == 1);
    clsTLRecordPtr zeile = kette->Item(1);
    zeile->SetFeld(1, QStringLiteral("Berta"));
    zeile->Speichern();
    maske->SetGeloescht(false);
    maske->SetFeld(6, QStringLiteral("X"));
    maske->Speichern();
    maske->SetFeld(1, QStringLiteral("Bergmann"));
    maske->Speichern();
    maske->Freigeben();
    EXPECT_EQ(Satz1(pfad), QStringLiteral("Bergmann|Neu|X|0/Berta/Farbe=rot"));
}
