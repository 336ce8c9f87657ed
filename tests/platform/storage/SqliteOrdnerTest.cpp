// The data folder of a local database shared by several system users: the journal files SQLite
// makes take the data file's group and mode (as the lock file does), or the open is refused with
// a message naming the file; a lock file this user may not write is named wherever an edit lock
// is refused; a full disk is told as a full disk; and the whole-file lock of a purge or a
// reorganisation ends with it, however it ends. The other users' programs are this test binary
// again, started as another user (which needs root, as the test runs have); what is stored is
// read back with the sqlite3 tool.
#include "KleinerDatentraeger.h"
#include "platform/base/TLError.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/DbWarten.h"
#include "platform/storage/SqliteStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace {

using DbTest::Say;

void WaitForInput() {
    char line[16];
    (void)std::fgets(line, sizeof line, stdin);
}

// The other program. Modes:
//   halten <db>                    opens the database until a line comes
//   speichern <db> <nr> <f> <t>    stores text t in field f of record nr: DONE or REFUSED <number> <text>
//   sperren <db> <nr>              asks the edit lock of record nr as a mask does (GESPERRT <message>),
//                                  then flags the record deleted (REFUSED <number> <text> or DONE)
// An open that fails says NICHT GEOEFFNET <number> <text>.
int Anderer(const QStringList& args) {
    const QString mode = args.value(0);
    clsTLDBPtr db = clsTLDB::Create();
    if (const long err = db->Oeffnen(args.value(1))) {
        Say(QStringLiteral("NICHT GEOEFFNET %1 %2").arg(err).arg(db->OeffnenFehler()));
        return 0;
    }
    try {
        if (mode == QLatin1String("halten")) {
            Say(QStringLiteral("READY"));
            WaitForInput();
            return 0;
        }
        clsTLRecordPtr r = db->Record(args.value(2).toLong());
        if (!r) return 4;
        if (mode == QLatin1String("speichern")) {
            r->SetFeld(args.value(3).toLong(), args.value(4));
            r->Speichern();
        } else if (mode == QLatin1String("sperren")) {
            if (r->Sperren(1)) Say(QStringLiteral("GESPERRT"));
            else Say(QStringLiteral("GESPERRT ") + GesperrtMeldung(db->Storage()));
            db->Loeschen(r->SatzNr());
        }
    } catch (const TLError& e) {
        Say(QStringLiteral("REFUSED %1 %2").arg(e.Number).arg(e.Description));
        return 0;
    }
    Say(QStringLiteral("DONE"));
    return 0;
}
TestEnv::Child anderer("ordner-anderer", Anderer);

// A system user of the office: its own user and primary group, and the office's group beside.
struct Benutzer {
    uid_t uid;
    gid_t gid;
};
constexpr Benutzer Anna{61001, 61001};
constexpr Benutzer Bernd{61002, 61002};

gid_t Buerogruppe() {
    const group* g = ::getgrnam("users");
    return g ? g->gr_gid : 100;
}

// The other program, run as user wer (a member of the office's group) with a home of its own.
class AlsBenutzer {
public:
    AlsBenutzer(const Benutzer& wer, const QStringList& args) {
        ::chmod(QFile::encodeName(m_heim.path()).constData(), 0777);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_DIRS"})
            env.insert(QString::fromLatin1(v), m_heim.path());
        m_p.setProcessEnvironment(env);
        m_p.start(QStringLiteral("setpriv"),
                  QStringList{QStringLiteral("--reuid=%1").arg(wer.uid), QStringLiteral("--regid=%1").arg(wer.gid),
                              QStringLiteral("--groups=%1").arg(Buerogruppe()), TestEnv::SelfPath()} +
                      TestEnv::ChildArguments(QStringLiteral("ordner-anderer"), args));
        m_p.waitForStarted(20000);
    }
    ~AlsBenutzer() { Ende(); }
    AlsBenutzer(const AlsBenutzer&) = delete;
    AlsBenutzer& operator=(const AlsBenutzer&) = delete;
    // The next line that begins with one of the prefixes, whole; empty when none came.
    QString Zeile(const QStringList& prefixes) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000) {
            while (m_p.canReadLine()) {
                const QString l = QString::fromUtf8(m_p.readLine()).trimmed();
                for (const QString& p : prefixes)
                    if (l.startsWith(p)) return l;
            }
            if (m_p.state() == QProcess::NotRunning && !m_p.canReadLine()) break;
            m_p.waitForReadyRead(200);
        }
        return QStringLiteral("(keine Zeile) ") + QString::fromUtf8(m_p.readAllStandardError());
    }
    void Ende() {
        if (m_p.state() == QProcess::NotRunning) return;
        m_p.write("\n");
        m_p.closeWriteChannel();
        if (!m_p.waitForFinished(20000)) m_p.kill();
    }

private:
    QTemporaryDir m_heim;
    QProcess m_p;
};

QString Sql(const QString& dbd, const QString& query) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {dbd + QStringLiteral("/Daten.sqlite"), query});
    if (!p.waitForFinished(20000)) return QStringLiteral("(sqlite3 hängt)");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A folder an administrator shares with the office: Kunden with two records, every file in the
// office's group and writable for it, the folder with the set-group-ID bit or without it.
class GeteilterOrdner {
public:
    explicit GeteilterOrdner(bool setGroupId) {
        ::chmod(QFile::encodeName(m_wurzel.path()).constData(), 0755);
        const QString daten = m_wurzel.path() + QStringLiteral("/daten");
        QDir().mkpath(daten + QStringLiteral("/Kunden.DBD"));
        QFile::copy(DbTest::MakeKunden(1000, QStringLiteral("Vorlage")) + QStringLiteral(".DBD/Control.tld"),
                    daten + QStringLiteral("/Kunden.DBD/Control.tld"));
        pfad = daten + QStringLiteral("/Kunden");
        dbd = pfad + QStringLiteral(".DBD");
        {
            clsTLDBPtr db = Common().OpenDatabase(pfad);
            EXPECT_TRUE(db);
            if (db) {
                DbTest::Add(db, {QStringLiteral("Berg"), QStringLiteral("Alt")});
                DbTest::Add(db, {QStringLiteral("Adler"), QStringLiteral("Alt")});
            }
        }
        DbStorage::AlleSchliessen();
        for (const QString& f : {daten, dbd})
            Rechte(f, setGroupId ? 02775 : 0775);
        for (const QString& f : QDir(dbd).entryList(QDir::Files)) Rechte(dbd + QLatin1Char('/') + f, 0664);
    }
    static void Rechte(const QString& f, mode_t mode, uid_t uid = 0, gid_t gid = Buerogruppe()) {
        EXPECT_EQ(::chown(QFile::encodeName(f).constData(), uid, gid), 0) << f.toStdString();
        EXPECT_EQ(::chmod(QFile::encodeName(f).constData(), mode), 0) << f.toStdString();
    }
    QString pfad, dbd;

private:
    QTemporaryDir m_wurzel;
};

bool Root() { return ::geteuid() == 0; }

}  // namespace

// One of the office opens the database first (the journal files are made then, in that user's
// group unless the folder gives its own); a second one saves. Or journal files another user's
// program left behind in that user's group: the open is refused naming the file.
TEST(SqliteOrdner, ASecondSystemUserInAGroupFolderSavesOrIsToldWhichFileToChange) {
    if (!Root()) GTEST_SKIP() << "needs root to start programs as other users";
    struct Fall {
        const char* name;
        bool setGroupId;
        bool liegengelassen;  // journal files of Anna's, no program open
    };
    for (const Fall& f : {Fall{"folder without set-group-ID", false, false}, Fall{"folder with set-group-ID", true, false},
                          Fall{"journal files another user's program left", false, true}}) {
        SCOPED_TRACE(f.name);
        GeteilterOrdner ordner(f.setGroupId);
        std::unique_ptr<AlsBenutzer> erste;
        if (f.liegengelassen) {
            for (const char* e : {"-wal", "-shm"}) {
                const QString datei = ordner.dbd + QStringLiteral("/Daten.sqlite") + QLatin1String(e);
                QFile(datei).open(QIODevice::WriteOnly);
                GeteilterOrdner::Rechte(datei, 0644, Anna.uid, Anna.gid);
            }
        } else {
            erste = std::make_unique<AlsBenutzer>(Anna, QStringList{QStringLiteral("halten"), ordner.pfad});
            ASSERT_EQ(erste->Zeile({QStringLiteral("READY"), QStringLiteral("NICHT")}), QStringLiteral("READY"));
        }
        AlsBenutzer zweite(Bernd, {QStringLiteral("speichern"), ordner.pfad, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Köln")});
        const QString antwort = zweite.Zeile({QStringLiteral("DONE"), QStringLiteral("REFUSED"), QStringLiteral("NICHT")});
        if (f.liegengelassen) {
            EXPECT_TRUE(antwort.startsWith(QStringLiteral("NICHT GEOEFFNET 75 Die Datei \"%1/Daten.sqlite-wal\"").arg(ordner.dbd)))
                << antwort.toStdString();
            EXPECT_TRUE(antwort.contains(QStringLiteral("Gruppe"))) << antwort.toStdString();
            EXPECT_EQ(Sql(ordner.dbd, QStringLiteral("SELECT f2 FROM records WHERE nr = 1")), QStringLiteral("Alt"));
            continue;
        }
        EXPECT_EQ(antwort, QStringLiteral("DONE"));
        EXPECT_EQ(Sql(ordner.dbd, QStringLiteral("SELECT f1 || '|' || f2 FROM records ORDER BY nr")), QStringLiteral("Berg|Köln\nAdler|Alt"));
        // While the first program has it open, every file of the folder is the office's.
        for (const char* e : {".sqlite-wal", ".sqlite-shm", ".lck"}) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(ordner.dbd + QStringLiteral("/Daten") + QLatin1String(e)).constData(), &st), 0) << e;
            EXPECT_EQ(st.st_gid, Buerogruppe()) << e;
            EXPECT_EQ(st.st_mode & 0777, 0664u) << e;
        }
    }
}

// A lock file left by an older version (the administrator's, not writable for the office): every
// edit lock is refused, and the user learns which file keeps it, not that someone edits.
TEST(SqliteOrdner, ALockFileThisUserMayNotWriteIsNamedOnTheEditAndTheDeleteRoad) {
    if (!Root()) GTEST_SKIP() << "needs root to start programs as other users";
    GeteilterOrdner ordner(true);
    GeteilterOrdner::Rechte(ordner.dbd + QStringLiteral("/Daten.lck"), 0644, 0, 0);
    AlsBenutzer wer(Bernd, {QStringLiteral("sperren"), ordner.pfad, QStringLiteral("1")});
    const QString sperre = wer.Zeile({QStringLiteral("GESPERRT"), QStringLiteral("NICHT")});
    const QString loeschen = wer.Zeile({QStringLiteral("REFUSED"), QStringLiteral("DONE")});
    const QString datei = QStringLiteral("\"%1/Daten.lck\"").arg(ordner.dbd);
    for (const QString& meldung : {sperre, loeschen}) {
        EXPECT_TRUE(meldung.contains(datei)) << meldung.toStdString();
        EXPECT_FALSE(meldung.contains(QStringLiteral("anderen Fenster"))) << meldung.toStdString();
    }
    EXPECT_TRUE(loeschen.startsWith(QStringLiteral("REFUSED %1 ").arg(TLErr::RecordLocked))) << loeschen.toStdString();
    EXPECT_EQ(Sql(ordner.dbd, QStringLiteral("SELECT geloescht FROM records WHERE nr = 1")), QStringLiteral("0"));
}

// A save onto a full disk: the system's cause, in plain words with the file, under the number
// of a refusal by the system; nothing is stored, and once there is room the save goes through.
TEST(SqliteOrdner, ASaveOntoAFullDiskSaysTheDiskIsFull) {
    KleinerDatentraeger platte(QStringLiteral("ordner-voll"), 768);
    if (!platte.Bereit()) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
    const QString pfad = DbTest::MakeKunden(1000, QStringLiteral("Kunden"));
    const QString dbd = platte.Ordner() + QStringLiteral("/Kunden.DBD");
    QDir().mkpath(dbd);
    QFile::copy(pfad + QStringLiteral(".DBD/Control.tld"), dbd + QStringLiteral("/Control.tld"));
    clsTLDBPtr db = Common().OpenDatabase(platte.Ordner() + QStringLiteral("/Kunden"));
    ASSERT_TRUE(db);
    DbTest::Add(db, {QStringLiteral("Berg"), QStringLiteral("Alt")});
    platte.Fuellen();
    clsTLRecordPtr r = db->Record(1);
    ASSERT_TRUE(r->Sperren(1));
    r->SetFeld(2, QString(3000, u'x'));
    long nummer = 0;
    QString text;
    try {
        r->Speichern();
    } catch (const TLError& e) {
        nummer = e.Number;
        text = e.Description;
    }
    EXPECT_EQ(nummer, DbStorage::DatentraegerFehler);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Der Datenträger ist voll"))) << text.toStdString();
    EXPECT_TRUE(text.contains(dbd + QStringLiteral("/Daten.sqlite"))) << text.toStdString();
    EXPECT_EQ(Sql(dbd, QStringLiteral("SELECT f2 FROM records WHERE nr = 1")), QStringLiteral("Alt"));
    platte.Freimachen();
    r->Speichern();
    EXPECT_EQ(Sql(dbd, QStringLiteral("SELECT length(f2) FROM records WHERE nr = 1")), QStringLiteral("3000"));
    r->Freigeben();
}

namespace {

// Throws from the waiting notice: an exception that is no runtime error, in the middle of a
// purge or a reorganisation that waits for another program's write.
class WirftBeimWarten : public IDbWartehinweis {
public:
    void Anfang(const QString&) override { throw std::runtime_error("Abbruch"); }
    bool Weiter() override { return false; }
    void Ende() override {}
};

}  // namespace

TEST(SqliteOrdner, TheWholeFileLockOfAPurgeOrReorganisationEndsWithItWhateverEndsIt) {
    struct Fall {
        const char* name;
        std::function<bool(DbStorage&)> lauf;
    };
    for (const Fall& f : {Fall{"purge", [](DbStorage& s) { return s.Entfernen(); }},
                          Fall{"reorganisation", [](DbStorage& s) { return s.Reorganisieren(-1); }}}) {
        SCOPED_TRACE(f.name);
        const QString pfad = DbTest::MakeKunden(1000, QStringLiteral("Ganz") + QString::fromLatin1(f.name).left(4));
        clsTLDBPtr db = Common().OpenDatabase(pfad);
        ASSERT_TRUE(db);
        DbTest::Add(db, {QStringLiteral("Berg"), QStringLiteral("Alt")});
        // Another writer of the file that leaves the lock file alone (the sqlite3 tool).
        QProcess schreiber;
        schreiber.start(QStringLiteral("sqlite3"), {pfad + QStringLiteral(".DBD/Daten.sqlite")});
        ASSERT_TRUE(schreiber.waitForStarted(20000));
        schreiber.write("BEGIN IMMEDIATE;\nSELECT 'READY';\n");
        ASSERT_TRUE(DbTest::WaitForLine(schreiber, QStringLiteral("READY")));
        WirftBeimWarten hinweis;
        DbWarten::Setzen(&hinweis);
        EXPECT_THROW(f.lauf(db->Storage()), std::runtime_error);
        DbWarten::Setzen(nullptr);
        schreiber.write("COMMIT;\n.quit\n");
        schreiber.closeWriteChannel();
        schreiber.waitForFinished(20000);
        // Another program may lock a record again: the lock file is no longer held whole.
        const int fd = ::open(QFile::encodeName(pfad + QStringLiteral(".DBD/Daten.lck")).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = 2;
        fl.l_len = 1;
        EXPECT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);
        ::close(fd);
        // And this program purges once nobody writes.
        EXPECT_TRUE(f.lauf(db->Storage()));
    }
}
