#include "platform/storage/DbWarten.h"
#include "platform/storage/SqliteStorage.h"

#include "platform/base/Cp1252.h"
#include "platform/base/FileReplace.h"
#include "platform/base/TLError.h"
#include "platform/base/TLPath.h"
#include "platform/storage/GermanCollation.h"
#include "platform/storage/IndexKey.h"
#include "platform/base/ScopeGuard.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>

#include <sqlite3.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

namespace {

constexpr long StorageError = 3043;  // a file error of the database engine
const QString Source = QStringLiteral("TLRTM");

// Resets a statement when it goes out of use.
struct Use {
    sqlite3_stmt* s;
    ~Use() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

void BindText(sqlite3_stmt* s, int i, const QString& v) {
    const QByteArray u = v.toUtf8();
    sqlite3_bind_text(s, i, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

// Column i's text (nullptr for NULL) and its length in bytes. The column is asked for once:
// sqlite3_column_text and sqlite3_column_bytes would each take the connection's mutex. The value
// is read at once, on the thread that alone uses the connection while its statement steps.
const char* Text(sqlite3_stmt* s, int i, int& bytes) {
    sqlite3_value* v = sqlite3_column_value(s, i);
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    bytes = t ? sqlite3_value_bytes(v) : 0;
    return t;
}

// Column i's bytes into out, whose buffer is kept.
void KeyBytes(sqlite3_stmt* s, int i, std::string& out) {
    int bytes = 0;
    const char* t = Text(s, i, bytes);
    if (t) out.assign(t, static_cast<std::size_t>(bytes));
    else out.clear();
}

QString ColText(sqlite3_stmt* s, int i) {
    int bytes = 0;
    const char* t = Text(s, i, bytes);
    return t ? QString::fromUtf8(t, bytes) : QString();
}

// What the system said below SQLite when the file itself failed (an I/O, full, open or
// write-protection error): its error number, else 0. SQLite keeps the system's error of the last
// failure of a file, which for another kind of failure may be an older one's.
int SystemFehler(sqlite3* db) {
    switch (sqlite3_extended_errcode(db) & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM: break;
    default: return 0;
    }
    const int e = sqlite3_system_errno(db);
    switch (e) {
    case ENOSPC:
    case EDQUOT:
    case EACCES:
    case EPERM:
    case EROFS:
    case EIO: return e;
    default: break;
    }
    // SQLite's full error comes from a write the disk refused for room, whatever it kept of the cause.
    return (sqlite3_extended_errcode(db) & 0xff) == SQLITE_FULL ? ENOSPC : 0;
}

// The system's cause in words for the user.
QString SystemText(int e) {
    switch (e) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("Der Datenträger ist voll");
    case EROFS: return QStringLiteral("Der Datenträger ist schreibgeschützt");
    case EACCES:
    case EPERM: return QStringLiteral("Der Zugriff ist nicht erlaubt (keine Schreibberechtigung)");
    default: return QStringLiteral("Der Datenträger meldet einen Lese- oder Schreibfehler");
    }
}

// What went wrong, in words for the user, followed by SQLite's own text.
QString Ursache(sqlite3* db) {
    const QString original = QString::fromUtf8(sqlite3_errmsg(db));
    if (const int e = SystemFehler(db)) return QStringLiteral("%1 (%2)").arg(SystemText(e), original);
    QString text;
    switch (sqlite3_extended_errcode(db) & 0xff) {
    case SQLITE_FULL: text = QStringLiteral("Der Datenträger ist voll"); break;
    case SQLITE_READONLY: text = QStringLiteral("Die Datei ist schreibgeschützt"); break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: text = QStringLiteral("Die Datei ist beschädigt oder keine Datenbank"); break;
    case SQLITE_IOERR: text = QStringLiteral("Der Datenträger meldet einen Lese- oder Schreibfehler"); break;
    case SQLITE_CANTOPEN: text = QStringLiteral("Die Datei kann nicht geöffnet werden"); break;
    case SQLITE_PERM:
    case SQLITE_AUTH: text = QStringLiteral("Der Zugriff ist nicht erlaubt"); break;
    default: return original;
    }
    return QStringLiteral("%1 (%2)").arg(text, original);
}

// Rows are read as nr, geloescht, version and the fields from this column on.
constexpr int FirstField = 3;

std::string ChainTable(int feld) { return "kette" + std::to_string(feld); }

// The name of field column i ("f1", "f2", ...). Appended rather than joined with operator+, whose
// inlined copy GCC's Release build takes for an overflow.
std::string FieldColumn(std::size_t i) {
    std::string c(1, 'f');
    c += std::to_string(i);
    return c;
}

}  // namespace

// ---------------------------------------------------------------- DbRow

// ---------------------------------------------------------------- opening

SqliteStorage::~SqliteStorage() { Schliessen(); }

sqlite3* SqliteStorage::Handle(const DbStorage& storage) {
    const auto* s = dynamic_cast<const SqliteStorage*>(&storage);
    return s ? s->m_db : nullptr;
}

void SqliteStorage::WartedauerGeaendert() {
    if (m_db) Wartezeit(Wartedauer());
}

void SqliteStorage::Schliessen() {
    Frei();
    for (auto& [sql, st] : m_stmts) sqlite3_finalize(st);
    m_stmts.clear();
    m_checkpoint.reset();
    if (m_db) {
        if (m_depth > 0) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        // With every statement finalised this is the real close: the last connection to the
        // file checkpoints the journal and deletes it.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    TransaktionUndSperrenVergessen();
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

bool SqliteStorage::Einrichten(const QString& folder, const QString& controlTld, long& err, QString& errText, bool readOnly) {
    m_folder = folder;
    if (!DefinitionAusDateiLesen(controlTld, err, errText)) return false;

    const QString dataFile = TLPath::FindCaseInsensitive(folder, QStringLiteral("Daten.sqlite"));
    m_writable = QFileInfo(folder).isWritable() &&
                 (!QFileInfo::exists(dataFile) || QFileInfo(dataFile).isWritable());
    const int flags = (m_writable ? (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) : SQLITE_OPEN_READONLY) |
                      SQLITE_OPEN_NOMUTEX;
    if (!m_writable && !QFileInfo::exists(dataFile)) {
        err = 75;
        errText = QStringLiteral("Der Ordner \"%1\" ist schreibgeschützt.").arg(folder);
        return false;
    }
    m_datei = dataFile;
    if (m_writable && !JournalDateienPruefen(dataFile, errText)) {
        err = 75;
        return false;
    }
    if (sqlite3_open_v2(QFile::encodeName(dataFile).constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        err = 75;
        errText = QStringLiteral("Die Datenbank \"%1\" kann nicht geöffnet werden: %2").arg(dataFile, Ursache(m_db));
        return false;
    }
    sqlite3_extended_result_codes(m_db, 1);
    Wartezeit(Wartedauer());
    GermanCollation::Register(m_db);

    OpenLockFile(dataFile);
    // Never open without the "in use" lock: a purge or reorganisation of another program holds
    // the whole file while it renumbers or rekeys the records.
    if (m_lockFd >= 0 && !LockByteWait(0, F_RDLCK, Wartedauer())) {
        err = TLErr::DatabaseBusy;
        errText = QStringLiteral("Die Datenbank \"%1\" wird gerade an einem anderen Arbeitsplatz reorganisiert. "
                                 "Bitte versuchen Sie es in einem Augenblick noch einmal.")
                      .arg(QFileInfo(folder).completeBaseName());
        return false;
    }
    try {
        if (m_writable) {
            // Switching the journal needs the database alone; a file in WAL mode already stays so.
            if (!JournalIsWal()) Exec("PRAGMA journal_mode=WAL");
            Exec("PRAGMA synchronous=NORMAL");
            // Large databases: a bigger page cache keeps the index pages of bulk runs in memory.
            Exec("PRAGMA cache_size=-65536");
            Exec("PRAGMA mmap_size=268435456");
        }
        m_schemaPending = SchemaPending();
        BuildStatements();
        // SQLite has made its journal files by now (they last while the file is open).
        if (m_writable) JournalDateienAngleichen(dataFile);
        // The journal goes back into the file on a thread of its own, never inside a commit.
        if (m_writable) {
            m_checkpoint = std::make_unique<SqliteCheckpoint>(dataFile);
            if (m_checkpoint->Bereit()) m_checkpoint->Anschliessen(m_db);
            else m_checkpoint.reset();
        }
    } catch (const TLError& e) {
        err = e.Number == TLErr::DatabaseBusy ? e.Number : 75;
        // SQLite reads a database with its journal only beside a file it can write.
        errText = m_writable ? e.Description
                             : QStringLiteral("Der Ordner \"%1\" ist schreibgeschützt; so kann die Datenbank nicht gelesen werden. %2")
                                   .arg(folder, e.Description);
        return false;
    }
    if (!readOnly) {
        if (!SchemaAnpassen(err, errText)) return false;
    } else if (m_schemaPending && m_writable) {
        // Read-only: tables that do not fit yet (a new file above all, which has none to read)
        // are made only when no other program writes; a read-only open never waits for the
        // write lock.
        Wartezeit(0);
        long e = 0;
        QString t;
        if (!SchemaAnpassen(e, t) && e != TLErr::DatabaseBusy) m_keysAsStored = true;
        Wartezeit(Wartedauer());
    }
    try {
        MetaLesen();
    } catch (const TLError& e) {
        err = e.Number == TLErr::DatabaseBusy ? e.Number : 75;
        errText = e.Description;
        return false;
    }
    return true;
}

void SqliteStorage::OpenLockFile(const QString& dataFile) {
    const QString lockFile = TLPath::Join(m_folder, QStringLiteral("Daten.lck"));
    const QByteArray path = QFile::encodeName(lockFile);
    struct stat daten {};
    const bool hatDaten = ::stat(QFile::encodeName(dataFile).constData(), &daten) == 0;
    const mode_t mode = hatDaten ? (daten.st_mode & 0666) : 0644;
    m_lockFdWritable = false;
    if (m_writable) {
        m_lockFd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
        m_lockFdWritable = m_lockFd >= 0;
    }
    // A lock file this user may only read still carries the "in use" lock.
    if (m_lockFd < 0) m_lockFd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (m_lockFd < 0 || !hatDaten) return;
    // Made under the umask, or by an older version: everyone who may write the data file is to
    // share the locks, so the lock file takes its mode and group (where this user owns it).
    struct stat st {};
    if (::fstat(m_lockFd, &st) != 0 || st.st_uid != ::geteuid()) return;
    if (st.st_gid != daten.st_gid && ::fchown(m_lockFd, static_cast<uid_t>(-1), daten.st_gid) != 0) return;
    if ((st.st_mode & 0666) != mode) (void)::fchmod(m_lockFd, mode);
}

namespace {

const char* const JournalEndungen[] = {"-wal", "-shm"};

QString Benutzername(uid_t uid) {
    const passwd* p = ::getpwuid(uid);
    return p ? QString::fromLocal8Bit(p->pw_name) : QString::number(uid);
}

QString Gruppenname(gid_t gid) {
    const group* g = ::getgrgid(gid);
    return g ? QString::fromLocal8Bit(g->gr_name) : QString::number(gid);
}

// The mode as ls shows it ("rw-rw-r--").
QString Rechte(mode_t mode) {
    QString r;
    for (int shift = 6; shift >= 0; shift -= 3) {
        r += (mode >> shift) & 4 ? u'r' : u'-';
        r += (mode >> shift) & 2 ? u'w' : u'-';
        r += (mode >> shift) & 1 ? u'x' : u'-';
    }
    return r;
}

}  // namespace

bool SqliteStorage::JournalDateienPruefen(const QString& dataFile, QString& errText) const {
    struct stat daten {};
    if (::stat(QFile::encodeName(dataFile).constData(), &daten) != 0) return true;
    for (const char* endung : JournalEndungen) {
        const QString datei = dataFile + QLatin1String(endung);
        const QByteArray pfad = QFile::encodeName(datei);
        struct stat st {};
        // Asked by name, never opened: closing a descriptor of the file would end the locks
        // SQLite holds on it in this process.
        if (::stat(pfad.constData(), &st) != 0 || st.st_uid == ::geteuid() ||
            ::faccessat(AT_FDCWD, pfad.constData(), R_OK | W_OK, AT_EACCESS) == 0 || (errno != EACCES && errno != EPERM))
            continue;
        // Made by another user's program, in that user's group (a folder whose new files do not
        // take its group): only the owner or an administrator can give it the data file's.
        errText = QStringLiteral("Die Datei \"%1\" gehört dem Benutzer \"%2\" (Gruppe \"%3\", Rechte %4) und darf von Ihnen "
                                 "nicht beschrieben werden; so kann die Datenbank nicht geöffnet werden. Bitte lassen Sie der "
                                 "Datei die Gruppe und die Rechte von \"%5\" geben (Gruppe \"%6\", Rechte %7) und dem Ordner "
                                 "\"%8\" das Set-Group-ID-Bit (chmod g+s), damit neue Dateien darin seine Gruppe erhalten.")
                      .arg(datei, Benutzername(st.st_uid), Gruppenname(st.st_gid), Rechte(st.st_mode & 0777),
                           QFileInfo(dataFile).fileName(), Gruppenname(daten.st_gid), Rechte(daten.st_mode & 0777), m_folder);
        return false;
    }
    return true;
}

void SqliteStorage::JournalDateienAngleichen(const QString& dataFile) const {
    struct stat daten {};
    if (::stat(QFile::encodeName(dataFile).constData(), &daten) != 0) return;
    const mode_t mode = daten.st_mode & 0666;
    for (const char* endung : JournalEndungen) {
        // By name, as above; SQLite makes them with the data file's mode, in the group of
        // whoever opened first.
        const QByteArray pfad = QFile::encodeName(dataFile + QLatin1String(endung));
        struct stat st {};
        if (::lstat(pfad.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (st.st_gid != daten.st_gid) (void)::fchownat(AT_FDCWD, pfad.constData(), static_cast<uid_t>(-1), daten.st_gid, AT_SYMLINK_NOFOLLOW);
        if ((st.st_mode & 0666) != mode) (void)::chmod(pfad.constData(), mode);
    }
}

bool SqliteStorage::SchemaAnpassen(long& err, QString& errText) {
    if (!m_schemaPending || !m_writable) return true;
    // Keys of an older form are made anew only with no other program open, which might write
    // that form meanwhile; until then the indexes concerned are busy (KeysCurrent).
    Alleine alone(*this);
    if (!alone && m_nurSchluessel) return true;
    try {
        CreateSchema(static_cast<bool>(alone));
        m_schemaPending = SchemaPending();
        m_nurSchluessel = m_schemaPending;
    } catch (const TLError& e) {
        alone.Ende();
        err = e.Number == TLErr::DatabaseBusy ? e.Number : 75;
        errText = e.Description;
        return false;
    }
    return true;
}

void SqliteStorage::KeysCurrent(int ix) {
    if (ix <= 0 || ix > static_cast<int>(m_indexFields.size()) || !m_schemaPending || !m_writable || m_keysAsStored) return;
    if (m_depth == 0) {
        Wartezeit(0);
        long e = 0;
        QString t;
        const bool ok = SchemaAnpassen(e, t);
        Wartezeit(Wartedauer());
        // Another failure than a writer's lock (a full disk) passes not with the writer: the
        // index answers from the keys the file holds, as it does where the file cannot be
        // written, rather than failing, and making the keys over again, on every read.
        if (!ok && e != TLErr::DatabaseBusy) {
            m_keysAsStored = true;
            return;
        }
    }
    if (m_schemaPending) Busy();
}

bool SqliteStorage::JournalIsWal() {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(m_db, "PRAGMA journal_mode", -1, &s, nullptr) != SQLITE_OK) Fail(QStringLiteral("journal_mode"));
    const int rc = sqlite3_step(s);
    const bool wal = rc == SQLITE_ROW && QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))).toLower() == "wal";
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW) Fail(QStringLiteral("journal_mode"));
    return wal;
}

std::vector<std::string> SqliteStorage::Columns(const std::string& table) {
    std::vector<std::string> cols;
    sqlite3_stmt* s = nullptr;
    const std::string q = "PRAGMA table_info(" + table + ")";
    if (sqlite3_prepare_v2(m_db, q.c_str(), -1, &s, nullptr) != SQLITE_OK) Fail(QStringLiteral("table_info"));
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) cols.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) Fail(QStringLiteral("table_info"));
    return cols;
}

std::string SqliteStorage::KeySignature(std::size_t ix) const {
    std::string sig;
    for (std::size_t j = 0; j < m_indexFields[ix].size(); ++j)
        sig += std::to_string(m_indexFields[ix][j]) + ":" + std::to_string(m_def.Felder[m_indexFields[ix][j] - 1].Typ) +
               IndexKey::SignatureTag(m_indexTypes[ix][j]).toStdString() + ";";
    // The keys' order is the collation's: keys and index made under an older form of it are
    // made anew.
    return sig + GermanCollation::Form;
}

bool SqliteStorage::SchemaPending() {
    // One read transaction: what is read fits together, and no other process waits for it.
    Exec("BEGIN");
    const ScopeGuard ende([db = m_db] { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); });
    auto has = [](const std::vector<std::string>& cols, const std::string& c) {
        return std::find(cols.begin(), cols.end(), c) != cols.end();
    };
    auto hasFields = [&](const std::vector<std::string>& cols, std::size_t n) {
        for (std::size_t i = 1; i <= n; ++i)
            if (!has(cols, FieldColumn(i))) return false;
        return true;
    };
    const std::vector<std::string> meta = Columns("meta");
    m_metaDa = false;
    if (meta.empty() || Columns("zusatz").empty()) return true;
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT count(*) FROM meta WHERE name IN ('generation', 'version')", -1, &s, nullptr) !=
            SQLITE_OK)
            Fail(QStringLiteral("meta"));
        const int rc = sqlite3_step(s);
        m_metaDa = rc == SQLITE_ROW && sqlite3_column_int(s, 0) == 2;
        sqlite3_finalize(s);
        if (rc != SQLITE_ROW) Fail(QStringLiteral("meta"));
    }
    if (!m_metaDa) return true;
    const std::vector<std::string> records = Columns("records");
    if (records.empty() || !hasFields(records, static_cast<std::size_t>(m_def.Felder.size())) || !has(records, "version"))
        return true;
    for (int f = 1; f <= m_def.Felder.size(); ++f)
        if (IstKettenfeld(f)) {
            const std::vector<std::string> chain = Columns(ChainTable(f));
            if (chain.empty() || !hasFields(chain, static_cast<std::size_t>(KettenDef(f).Felder.size()))) return true;
        }
    std::vector<std::string> indexes;
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT name FROM sqlite_master WHERE type = 'index'", -1, &s, nullptr) != SQLITE_OK)
            Fail(QStringLiteral("sqlite_master"));
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) indexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) Fail(QStringLiteral("sqlite_master"));
    }
    for (std::size_t i = 0; i < m_indexFields.size(); ++i) {
        const std::string k = "k" + std::to_string(i + 1);
        if (!has(records, k) || !has(indexes, "ix" + std::to_string(i + 1))) return true;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT wert FROM meta WHERE name = ?1", -1, &s, nullptr) != SQLITE_OK)
            Fail(QStringLiteral("meta"));
        BindText(s, 1, QString::fromStdString(k));
        const int rc = sqlite3_step(s);
        const bool same = rc == SQLITE_ROW && ColText(s, 0) == QString::fromStdString(KeySignature(i));
        sqlite3_finalize(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail(QStringLiteral("meta"));
        if (!same) return true;
    }
    return false;
}

void SqliteStorage::Exec(const char* sql) {
    Frei();
    if (!m_db) throw TLError(StorageError, QStringLiteral("Die Datenbank \"%1\" ist geschlossen.").arg(m_folder), Source);
    char* msg = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        sqlite3_free(msg);
        if (IsBusy()) Busy();
        Wirf(QStringLiteral("Datenbankfehler"));
    }
}

bool SqliteStorage::IsBusy() const {
    const int rc = sqlite3_extended_errcode(m_db) & 0xff;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

void SqliteStorage::Busy() const {
    throw TLError(TLErr::DatabaseBusy, BesetztMeldung(QFileInfo(m_folder).completeBaseName()), Source);
}

void SqliteStorage::Fail(const QString& what) {
    TransaktionBeendet();
    if (IsBusy()) Busy();
    if (sqlite3_extended_errcode(m_db) == SQLITE_CORRUPT_INDEX) {
        // A damaged index: error 6 names the key field of the index (three characters before the
        // quote), so that the caller can rebuild it with Reorganisieren.
        long feld = m_indexFields.empty() ? 0 : m_indexFields[0][0];
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(m_db, "PRAGMA integrity_check(20)", -1, &s, nullptr) == SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW) {
                const QString msg = ColText(s, 0);
                const qsizetype at = msg.indexOf(QLatin1String("index ix"));
                if (at >= 0) {
                    const long ix = msg.mid(at + 8).section(u' ', 0, 0).toLong();
                    if (ix >= 1 && ix <= static_cast<long>(m_indexFields.size())) feld = m_indexFields[ix - 1][0];
                    break;
                }
            }
            sqlite3_finalize(s);
        }
        throw TLError(TLErr::Overflow,
                      QStringLiteral("Fehler im Index der Datenbank: Feld%1\" hat die Sortierfolge verloren.")
                          .arg(feld, 3, 10, QLatin1Char(' ')),
                      Source);
    }
    Wirf(QStringLiteral("Datenbankfehler bei %1").arg(what));
}

void SqliteStorage::Wirf(const QString& text) const {
    const int e = SystemFehler(m_db);
    if (!e) throw TLError(StorageError, QStringLiteral("%1: %2").arg(text, Ursache(m_db)), Source);
    // The file named as every file of the program is named when the system refuses it; a read
    // error where only a read failed.
    const int rc = sqlite3_extended_errcode(m_db);
    const bool lesen = rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_SHORT_READ;
    QString meldung;
    switch (e) {
    case ENOSPC:
    case EDQUOT:
    case EROFS:
    case EACCES:
    case EPERM: meldung = FileReplace::Failure(m_datei, e, lesen && e != ENOSPC && e != EDQUOT).description; break;
    default:
        meldung = lesen ? QStringLiteral("Der Datenträger meldet einen Lesefehler: Die Datei \"%1\" kann nicht gelesen werden.").arg(m_datei)
                        : QStringLiteral("Der Datenträger meldet einen Schreibfehler: Die Datei \"%1\" kann nicht geschrieben werden.").arg(m_datei);
        break;
    }
    // SQLite's own words last, as every cause of this engine ends.
    throw TLError(DatentraegerFehler, QStringLiteral("%1 (%2)").arg(meldung, QString::fromUtf8(sqlite3_errmsg(m_db))), Source);
}

sqlite3_stmt* SqliteStorage::Stmt(const std::string& sql) {
    Frei();
    if (!m_db) throw TLError(StorageError, QStringLiteral("Die Datenbank \"%1\" ist geschlossen.").arg(m_folder), Source);
    auto it = m_stmts.find(sql);
    if (it != m_stmts.end()) return it->second;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(m_db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
        Fail(QStringLiteral("der Vorbereitung einer Abfrage"));
    m_stmts.emplace(sql, s);
    return s;
}

void SqliteStorage::EnsureTable(const std::string& table, int fieldCount, bool chain) {
    // Existing columns.
    const std::vector<std::string> cols = Columns(table);
    if (cols.empty()) {
        std::string sql = chain ? "CREATE TABLE " + table +
                                      "(id INTEGER PRIMARY KEY, satz INTEGER NOT NULL, pos INTEGER NOT NULL"
                                : "CREATE TABLE " + table +
                                      "(nr INTEGER PRIMARY KEY, geloescht INTEGER NOT NULL DEFAULT 0, version INTEGER NOT NULL DEFAULT 0";
        for (int i = 1; i <= fieldCount; ++i) sql += ", f" + std::to_string(i) + " TEXT NOT NULL DEFAULT ''";
        sql += ")";
        Exec(sql.c_str());
        if (chain) Exec(("CREATE INDEX " + table + "_satz ON " + table + "(satz, pos)").c_str());
        return;
    }
    for (int i = 1; i <= fieldCount; ++i) {
        const std::string c = FieldColumn(static_cast<std::size_t>(i));
        if (std::find(cols.begin(), cols.end(), c) == cols.end())
            Exec(("ALTER TABLE " + table + " ADD COLUMN " + c + " TEXT NOT NULL DEFAULT ''").c_str());
    }
    if (!chain && std::find(cols.begin(), cols.end(), "version") == cols.end())
        Exec(("ALTER TABLE " + table + " ADD COLUMN version INTEGER NOT NULL DEFAULT 0").c_str());
}

void SqliteStorage::CreateSchema(bool alone) {
    Beginnen();
    try {
        Exec("CREATE TABLE IF NOT EXISTS meta(name TEXT PRIMARY KEY, wert TEXT)");
        EnsureTable("records", static_cast<int>(m_def.Felder.size()), false);
        Exec("CREATE TABLE IF NOT EXISTS zusatz(satz INTEGER NOT NULL, pos INTEGER NOT NULL, name TEXT NOT NULL, "
             "wert TEXT NOT NULL, PRIMARY KEY(satz, pos))");
        if (!m_metaDa) {
            // Versions were counted per record before: each record gets one of its own, and the
            // database's counter goes on from the highest.
            Exec("UPDATE records SET version = nr WHERE version <> nr");
            Exec("INSERT OR REPLACE INTO meta(name, wert) SELECT 'version', ifnull(max(nr), 0) FROM records");
            Exec("INSERT OR IGNORE INTO meta(name, wert) VALUES('generation', 0)");
        }
        for (int f = 1; f <= m_def.Felder.size(); ++f)
            if (IstKettenfeld(f))
                EnsureTable(ChainTable(f), static_cast<int>(KettenDef(f).Felder.size()), true);
        // Key columns: their definition (fields and types) is kept in meta; a changed definition
        // gets its keys computed anew.
        std::vector<std::string> have;
        {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(m_db, "PRAGMA table_info(records)", -1, &s, nullptr) != SQLITE_OK) Fail(QStringLiteral("table_info"));
            int rc;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) have.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
            sqlite3_finalize(s);
            if (rc != SQLITE_DONE) Fail(QStringLiteral("table_info"));
        }
        for (std::size_t i = 0; i < m_indexFields.size(); ++i) {
            // Appended, not "k" + number: GCC 12 warns wrongly about that form when optimising.
            std::string k = "k";
            k += std::to_string(i + 1);
            const std::string sig = KeySignature(i);
            const bool exists = std::find(have.begin(), have.end(), k) != have.end();
            if (!exists) Exec(("ALTER TABLE records ADD COLUMN " + k + " TEXT COLLATE DEUTSCH").c_str());
            sqlite3_stmt* s = Stmt("SELECT wert FROM meta WHERE name = ?1");
            QString old;
            {
                Use u{s};
                BindText(s, 1, QString::fromStdString(k));
                const int rc = sqlite3_step(s);
                if (rc == SQLITE_ROW) old = ColText(s, 0);
                else if (rc != SQLITE_DONE) Fail(QStringLiteral("meta"));
            }
            if ((!exists || old != QString::fromStdString(sig)) && alone) {
                // The index goes first: made under another form of the collation, its order is
                // not this one's, and the keys' updates would not find their entries.
                Exec(("DROP INDEX IF EXISTS ix" + std::to_string(i + 1)).c_str());
                RebuildKeys(static_cast<int>(i + 1));
                sqlite3_stmt* w = Stmt("INSERT OR REPLACE INTO meta(name, wert) VALUES(?1, ?2)");
                Use u{w};
                BindText(w, 1, QString::fromStdString(k));
                BindText(w, 2, QString::fromStdString(sig));
                if (sqlite3_step(w) != SQLITE_DONE) Fail(QStringLiteral("meta"));
            }
            Exec(("CREATE INDEX IF NOT EXISTS ix" + std::to_string(i + 1) + " ON records(" + k + ", nr)").c_str());
        }
        Festschreiben();
    } catch (...) {
        Verwerfen();
        throw;
    }
}

void SqliteStorage::BuildStatements() {
    const int n = static_cast<int>(m_def.Felder.size());
    const int m = static_cast<int>(m_indexFields.size());
    m_fieldList.clear();
    for (int i = 1; i <= n; ++i) m_fieldList += ", f" + std::to_string(i);
    m_rowCols = "nr, geloescht, version" + m_fieldList;
    m_sqlLoad = "SELECT " + m_rowCols + " FROM records WHERE nr = ?1";
    m_sqlInsert = "INSERT INTO records(geloescht" + m_fieldList;
    std::string values = "VALUES(0";
    int p = 1;
    for (int i = 1; i <= n; ++i) values += ", ?" + std::to_string(p++);
    for (int i = 1; i <= m; ++i) {
        m_sqlInsert += ", k" + std::to_string(i);
        values += ", ?" + std::to_string(p++);
    }
    m_sqlInsert += ", version) " + values + ", ?" + std::to_string(p) + ")";
    m_sqlUpdate = "UPDATE records SET ";
    p = 1;
    for (int i = 1; i <= n; ++i) m_sqlUpdate += (i > 1 ? ", f" : "f") + std::to_string(i) + " = ?" + std::to_string(p++);
    for (int i = 1; i <= m; ++i) m_sqlUpdate += ", k" + std::to_string(i) + " = ?" + std::to_string(p++);
    m_sqlUpdate += ", version = ?" + std::to_string(p) + " WHERE nr = ?" + std::to_string(p + 1);
    m_sqlSeek.clear();
    m_sqlOrder.clear();
    m_sqlSeek.push_back("SELECT " + m_rowCols + " FROM records WHERE nr >= ?1 ORDER BY nr LIMIT 1");
    m_sqlOrder.push_back("SELECT nr FROM records ORDER BY nr");
    for (int i = 1; i <= m; ++i) {
        const std::string k = "k" + std::to_string(i);
        m_sqlSeek.push_back("SELECT " + m_rowCols + ", " + k + " FROM records WHERE " + k +
                            " >= ?1 ORDER BY " + k + ", nr LIMIT 1");
        m_sqlOrder.push_back("SELECT nr FROM records ORDER BY " + k + ", nr");
    }
}

// ---------------------------------------------------------------- transactions

void SqliteStorage::TransaktionBeendet() {
    if (m_depth > 0 && sqlite3_get_autocommit(m_db)) Verlieren(Ursache(m_db));
}

void SqliteStorage::Run(const std::string& sql) {
    sqlite3_stmt* s = Stmt(sql);
    Use u{s};
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        TransaktionBeendet();
        if (IsBusy()) Busy();
        Wirf(QStringLiteral("Datenbankfehler"));
    }
}

void SqliteStorage::BeginImmediate() {
    DbWarten warten(QFileInfo(m_folder).completeBaseName());
    if (!warten.MitHinweis()) {
        Run("BEGIN IMMEDIATE");
        return;
    }
    // Another program's write mostly ends within a moment (long runs commit in slices); a
    // longer wait is shown, and lasts until the write lock is free or the user gives up.
    warten.Danach([this] { Wartezeit(Wartedauer()); });
    Wartezeit(qMin(Wartedauer(), 300));
    auto versuch = [&] {
        try {
            Run("BEGIN IMMEDIATE");
            return true;
        } catch (const TLError& e) {
            if (e.Number != TLErr::DatabaseBusy) throw;
            return false;
        }
    };
    if (versuch()) return;
    warten.Zeigen();
    Wartezeit(50);
    if (!warten.BisFrei(versuch)) Busy();
}

void SqliteStorage::Wartezeit(int ms) {
    Frei();
    m_warten.ms = ms;
    sqlite3_busy_handler(m_db, ms > 0 ? &SqliteStorage::WarteRunde : nullptr, &m_warten);
}

int SqliteStorage::WarteRunde(void* warten, int versuche) {
    // SQLite's own waiting sleeps up to 100 ms between its tries, so that a long run would have
    // to leave that much between its slices.
    constexpr int kSchrittMs = 5;
    auto* w = static_cast<Warten*>(warten);
    if (versuche == 0) w->seit.start();
    if (w->seit.elapsed() >= w->ms) return 0;
    sqlite3_sleep(kSchrittMs);
    return 1;
}

void SqliteStorage::TxBeginnen() { BeginImmediate(); }

void SqliteStorage::TxEinrichten() { MetaLesen(); }

void SqliteStorage::TxFestschreiben() {
    const std::function<void()> warten = FestschreibenWartenNehmen();
    if (m_metaDa && m_zaehler != m_zaehlerGelesen) {
        sqlite3_stmt* s = Stmt("UPDATE meta SET wert = ?1 WHERE name = 'version'");
        Use u{s};
        sqlite3_bind_int64(s, 1, m_zaehler);
        if (sqlite3_step(s) != SQLITE_DONE) Fail(QStringLiteral("dem Versionszähler"));
    }
    // A commit asked for by an event that another commit's wait let through runs after that one
    // has ended (Frei, in Run), on this thread: never two at once on the connection, nor a wait
    // inside a wait.
    if (!warten || m_commitFaden) {
        Run("COMMIT");
        return;
    }
    // The commit writes every page the transaction changed into the journal: on a thread of its
    // own, while the caller's window lets its events through. Whatever they do with this
    // connection meanwhile waits for the commit's end (Frei).
    sqlite3_stmt* s = Stmt("COMMIT");
    Use u{s};
    const std::unique_ptr<SqliteCommitFaden> faden = std::make_unique<SqliteCommitFaden>(s);
    const ScopeGuard ende([this] { m_commitFaden = nullptr; });
    m_commitFaden = faden.get();
    while (!faden->Fertig()) warten();
    const int rc = faden->Abwarten();
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        if (IsBusy()) Busy();
        Wirf(QStringLiteral("Datenbankfehler"));
    }
}

void SqliteStorage::MetaLesen() {
    if (!m_metaDa) return;
    long long generation = 0;
    {
        sqlite3_stmt* s =
            Stmt("SELECT (SELECT wert FROM meta WHERE name = 'generation'), (SELECT wert FROM meta WHERE name = 'version')");
        Use u{s};
        if (sqlite3_step(s) != SQLITE_ROW) Fail(QStringLiteral("meta"));
        generation = sqlite3_column_int64(s, 0);
        m_zaehlerGelesen = m_zaehler = sqlite3_column_int64(s, 1);
        // Versions of a rolled-back transaction stay used: the counter goes on above them
        // and is stored so with this transaction.
        m_zaehler = std::max(m_zaehler, m_vergeben);
    }
    GenerationGelesen(generation);
}

void SqliteStorage::TxVerwerfen() {
    Frei();
    if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteStorage::SpBeginnen() { Run("SAVEPOINT tl_satz"); }

void SqliteStorage::SpFreigeben() { Run("RELEASE tl_satz"); }

bool SqliteStorage::SpZurueck() {
    Frei();
    // SQLite may have ended the caller's transaction itself.
    if (sqlite3_get_autocommit(m_db)) return false;
    sqlite3_exec(m_db, "ROLLBACK TO tl_satz", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "RELEASE tl_satz", nullptr, nullptr, nullptr);
    return true;
}

QString SqliteStorage::VerlustGrund() { return Ursache(m_db); }

QString SqliteStorage::FehlerGrund(const QString&) { return Ursache(m_db); }

template <typename F>
void SqliteStorage::WriteOne(F&& f) {
    if (!m_writable) throw TLError(StorageError, QStringLiteral("Die Datenbank ist schreibgeschützt."), Source);
    if (m_depth == 0) {
        Beginnen();
        try {
            f();
            Festschreiben();
        } catch (...) {
            Verwerfen();
            throw;
        }
        return;
    }
    if (m_verloren) throw TLError(StorageError, VerlorenText(), Source);
    // SQLite undoes a failed statement by itself and the transaction goes on, unless it ended
    // the transaction altogether.
    try {
        f();
    } catch (...) {
        if (sqlite3_get_autocommit(m_db)) Verlieren(Ursache(m_db));
        throw;
    }
}

QString SqliteStorage::VerlorenText() const {
    return QStringLiteral("Die Datenbank \"%1\" hat die Transaktion nach einem Fehler selbst abgebrochen, ihre Änderungen "
                          "wurden nicht gespeichert: %2")
        .arg(QFileInfo(m_folder).completeBaseName(), m_verlorenGrund);
}

// ---------------------------------------------------------------- records

void SqliteStorage::ReadRow(sqlite3_stmt* s, int firstField, DbRow& row) {
    row.Nr = static_cast<long>(sqlite3_column_int64(s, 0));
    row.Geloescht = sqlite3_column_int(s, 1) != 0;
    row.Version = sqlite3_column_int64(s, 2);
    const int n = static_cast<int>(m_def.Felder.size());
    // Each column is asked once (Text); the ends first, then the texts into a block sized once:
    // one allocation per row.
    m_spalten.resize(static_cast<std::size_t>(n));
    row.Ends.resize(static_cast<std::size_t>(n));
    int total = 0;
    for (int i = 0; i < n; ++i) {
        int bytes = 0;
        m_spalten[static_cast<std::size_t>(i)] = Text(s, firstField + i, bytes);
        total += bytes;
        row.Ends[static_cast<std::size_t>(i)] = total;
    }
    // A new row's block is made at its size (resize would go through a reallocation).
    if (row.Blob.isNull() && total > 0) row.Blob = QByteArray(total, Qt::Uninitialized);
    else row.Blob.resize(total);
    char* out = row.Blob.data();
    for (int i = 0, start = 0; i < n; ++i) {
        const int end = row.Ends[static_cast<std::size_t>(i)];
        if (end > start) std::memcpy(out + start, m_spalten[static_cast<std::size_t>(i)], static_cast<std::size_t>(end - start));
        start = end;
    }
}

long SqliteStorage::Anzahl() {
    sqlite3_stmt* s = Stmt("SELECT ifnull(max(nr), 0) FROM records");
    Use u{s};
    if (sqlite3_step(s) != SQLITE_ROW) Fail(QStringLiteral("Anzahl"));
    return static_cast<long>(sqlite3_column_int64(s, 0));
}

bool SqliteStorage::Laden(long nr, DbRow& row) { return ZeileLesen(m_sqlLoad, nr, row, QStringLiteral("dem Lesen eines Datensatzes")); }

bool SqliteStorage::ZeileLesen(const std::string& sql, long nr, DbRow& row, const QString& wobei) {
    sqlite3_stmt* s = Stmt(sql);
    Use u{s};
    sqlite3_bind_int64(s, 1, nr);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        ReadRow(s, FirstField, row);
        return true;
    }
    if (rc != SQLITE_DONE) Fail(wobei);
    return false;
}

void SqliteStorage::MehrereLaden(const long* nrs, std::size_t count, std::vector<DbRow>& rows) {
    rows.resize(count);
    const bool own = m_depth == 0;
    if (own) Exec("BEGIN");
    try {
        for (std::size_t i = 0; i < count; ++i)
            if (!Laden(nrs[i], rows[i])) rows[i] = DbRow();
    } catch (...) {
        if (own) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    if (own) Exec("COMMIT");
}

long SqliteStorage::SatzAnfuegen(const QStringList& felder, long long* version) {
    long nr = 0;
    WriteOne([&] {
        if (Anzahl() >= m_def.MaxSaetze)
            throw TLError(StorageError,
                          QStringLiteral("Die Datenbank ist voll: mehr als %1 Datensätze sind nicht erlaubt.")
                              .arg(m_def.MaxSaetze),
                          Source);
        sqlite3_stmt* s = Stmt(m_sqlInsert);
        Use u{s};
        const int n = static_cast<int>(m_def.Felder.size());
        for (int i = 0; i < n; ++i) BindText(s, i + 1, felder.value(i));
        const QStringList keys = SchluesselFuer(felder);
        for (int i = 0; i < keys.size(); ++i) BindText(s, n + i + 1, keys[i]);
        sqlite3_bind_int64(s, n + static_cast<int>(keys.size()) + 1, m_zaehler + 1);
        if (sqlite3_step(s) != SQLITE_DONE) Fail(QStringLiteral("dem Anfügen eines Datensatzes"));
        ++m_zaehler;
        m_vergeben = std::max(m_vergeben, m_zaehler);
        if (version) *version = m_zaehler;
        nr = static_cast<long>(sqlite3_last_insert_rowid(m_db));
    });
    return nr;
}

long long SqliteStorage::SatzSchreiben(long nr, const QStringList& felder) {
    const int n = static_cast<int>(m_def.Felder.size());
    sqlite3_stmt* s = Stmt(m_sqlUpdate);
    Use u{s};
    for (int i = 0; i < n; ++i) BindText(s, i + 1, felder.value(i));
    const QStringList keys = SchluesselFuer(felder);
    for (int i = 0; i < keys.size(); ++i) BindText(s, n + i + 1, keys[i]);
    const long long version = m_zaehler + 1;
    sqlite3_bind_int64(s, n + static_cast<int>(keys.size()) + 1, version);
    sqlite3_bind_int64(s, n + static_cast<int>(keys.size()) + 2, nr);
    if (sqlite3_step(s) != SQLITE_DONE) Fail(QStringLiteral("dem Speichern eines Datensatzes"));
    m_zaehler = version;
    m_vergeben = std::max(m_vergeben, m_zaehler);
    return version;
}

void SqliteStorage::SetGeloescht(long nr, bool geloescht, const void* eigner) {
    WriteOne([&] {
        SperreFordern(nr, eigner);
        sqlite3_stmt* s = Stmt("UPDATE records SET geloescht = ?1 WHERE nr = ?2");
        Use u{s};
        sqlite3_bind_int(s, 1, geloescht ? 1 : 0);
        sqlite3_bind_int64(s, 2, nr);
        if (sqlite3_step(s) != SQLITE_DONE) Fail(QStringLiteral("dem Löschkennzeichen"));
    });
}

long SqliteStorage::Suchen(int ix, const QString& key, bool exact, DbRow* row) {
    KeysCurrent(ix);
    if (ix < 0 || ix > static_cast<int>(m_indexFields.size())) return 0;
    DbRow local;
    DbRow& r = row ? *row : local;
    if (ix == 0)
        return InSatzfolgeSuchen(key, exact, r, [&](long von, DbRow& zeile) {
            return ZeileLesen(m_sqlSeek[0], von, zeile, QStringLiteral("der Suche"));
        });
    const QString k = IndexKey::Search(key, m_indexTypes[ix - 1]);
    sqlite3_stmt* s = Stmt(m_sqlSeek[ix]);
    {
        Use u{s};
        BindText(s, 1, k);
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            if (exact) {
                const QString found = ColText(s, FirstField + static_cast<int>(m_def.Felder.size()));
                const bool equal = GermanCollation::Compare(found, k) == 0 ||
                                   (found.size() > k.size() && found[k.size()] == u' ' &&
                                    GermanCollation::Compare(found.left(k.size()), k) == 0);
                if (!equal) return 0;
            }
            ReadRow(s, FirstField, r);
            return r.Nr;
        }
        if (rc != SQLITE_DONE) Fail(QStringLiteral("der Suche"));
    }
    if (exact) return 0;
    // Behind the last key: the last record of the index.
    sqlite3_stmt* l = Stmt("SELECT nr FROM records ORDER BY k" + std::to_string(ix) + " DESC, nr DESC LIMIT 1");
    long nr = 0;
    {
        Use u{l};
        const int rc = sqlite3_step(l);
        if (rc == SQLITE_ROW) nr = static_cast<long>(sqlite3_column_int64(l, 0));
        else if (rc != SQLITE_DONE) Fail(QStringLiteral("der Suche"));
    }
    return nr > 0 && Laden(nr, r) ? nr : 0;
}

std::vector<long> SqliteStorage::Reihenfolge(int ix) {
    KeysCurrent(ix);
    std::vector<long> out;
    if (ix < 0 || ix > static_cast<int>(m_indexFields.size())) ix = 0;
    // The highest number bounds the count: the list is not copied as it grows.
    out.reserve(static_cast<std::size_t>(std::max(0L, Anzahl())));
    sqlite3_stmt* s = Stmt(m_sqlOrder[ix]);
    Use u{s};
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) out.push_back(static_cast<long>(sqlite3_column_int64(s, 0)));
    if (rc != SQLITE_DONE) Fail(QStringLiteral("dem Durchlaufen eines Index"));
    return out;
}

long SqliteStorage::FelderLesen(int ix, bool first, QString& key, long& nr, int limit, const std::vector<int>& felder,
                               std::vector<long>& nrs, std::vector<bool>& geloescht, std::vector<QString>& werte) {
    KeysCurrent(ix);
    nrs.clear();
    geloescht.clear();
    werte.clear();
    if (ix < 0 || ix > static_cast<int>(m_indexFields.size())) ix = 0;
    const int n = static_cast<int>(m_def.Felder.size());
    // Only the named fields' columns are read (a field outside the definition is empty).
    std::string cols = "nr, geloescht";
    for (int f : felder) cols += f >= 1 && f <= n ? ", f" + std::to_string(f) : std::string(", ''");
    const int anzahl = static_cast<int>(felder.size());
    const int keyCol = 2 + anzahl;
    std::string letzter;  // the key's bytes of the row read last (its buffer reused)
    Folgende(ix, first, cols, key, nr, limit, [&](sqlite3_stmt* s) {
        nrs.push_back(static_cast<long>(sqlite3_column_int64(s, 0)));
        geloescht.push_back(sqlite3_column_int(s, 1) != 0);
        for (int i = 0; i < anzahl; ++i) werte.push_back(ColText(s, 2 + i));
        if (ix > 0) KeyBytes(s, keyCol, letzter);
    });
    if (nrs.empty()) return 0;
    nr = nrs.back();
    if (ix > 0) key = QString::fromUtf8(letzter.data(), static_cast<qsizetype>(letzter.size()));
    return static_cast<long>(nrs.size());
}

std::string SqliteStorage::OrderedSql(int ix, bool edge, const std::string& cols) const {
    const std::string k = ix == 0 ? std::string("''") : "k" + std::to_string(ix);
    const std::string where = edge ? "WHERE ?1 IS NULL OR ?2 IS NULL OR 1"
                              : ix == 0 ? "WHERE ?1 IS NOT NULL AND nr > ?2"
                                        : "WHERE (" + k + ", nr) > (?1, ?2)";
    const std::string order = ix == 0 ? " ORDER BY nr LIMIT ?3" : " ORDER BY " + k + ", nr LIMIT ?3";
    return "SELECT " + cols + ", " + k + " FROM records " + where + order;
}

template <typename F>
void SqliteStorage::Folgende(int ix, bool edge, const std::string& cols, const QString& key, long nr, int limit, F&& zeile) {
    const auto lesen = [&](sqlite3_stmt* s) {
        int zeilen = 0;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            zeile(s);
            ++zeilen;
        }
        if (rc != SQLITE_DONE) Fail(QStringLiteral("dem Durchlaufen eines Index"));
        return zeilen;
    };
    if (edge || ix == 0) {
        sqlite3_stmt* s = Stmt(OrderedSql(ix, edge, cols));
        Use u{s};
        BindText(s, 1, key);
        sqlite3_bind_int64(s, 2, nr);
        sqlite3_bind_int(s, 3, limit);
        lesen(s);
        return;
    }
    // SQLite tests a row-value bound "(k, nr) > (?1, ?2)" again on every row the index hands
    // over, each test a call of the German collation. The rest of the key's own rows and the
    // rows of greater keys are read apart: each bound is then the index's own, tested once at
    // the seek. One read transaction holds both, so that they see the same state.
    const std::string k = "k" + std::to_string(ix);
    const std::string spalten = "SELECT " + cols + ", " + k + " FROM records WHERE " + k;
    const bool own = m_depth == 0;
    if (own) Run("BEGIN");
    try {
        int gelesen = 0;
        {
            sqlite3_stmt* s = Stmt(spalten + " = ?1 AND nr > ?2 ORDER BY " + k + ", nr LIMIT ?3");
            Use u{s};
            BindText(s, 1, key);
            sqlite3_bind_int64(s, 2, nr);
            sqlite3_bind_int(s, 3, limit);
            gelesen = lesen(s);
        }
        // A negative limit is none, as in SQLite.
        if (limit < 0 || gelesen < limit) {
            sqlite3_stmt* s = Stmt(spalten + " > ?1 ORDER BY " + k + ", nr LIMIT ?2");
            Use u{s};
            BindText(s, 1, key);
            sqlite3_bind_int(s, 2, limit < 0 ? -1 : limit - gelesen);
            lesen(s);
        }
    } catch (...) {
        if (own && !sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    if (own) Run("COMMIT");
}

void SqliteStorage::GeordnetLesen(int ix, bool first, QString& key, long& nr, int limit, std::vector<DbRow>& rows) {
    KeysCurrent(ix);
    if (ix < 0 || ix > static_cast<int>(m_indexFields.size())) ix = 0;
    // Only the last row's key is made a text.
    const int keyCol = FirstField + static_cast<int>(m_def.Felder.size());
    std::string letzter;  // the key's bytes of the row read last (its buffer reused)
    // The rows the caller hands in are read into again: their buffers are kept.
    std::size_t count = 0;
    try {
        Folgende(ix, first, m_rowCols, key, nr, limit, [&](sqlite3_stmt* s) {
            if (count == rows.size()) rows.emplace_back();
            ReadRow(s, FirstField, rows[count++]);
            if (ix > 0) KeyBytes(s, keyCol, letzter);
        });
    } catch (...) {
        rows.clear();
        throw;
    }
    rows.resize(count);
    if (rows.empty()) return;
    nr = rows.back().Nr;
    if (ix > 0) key = QString::fromUtf8(letzter.data(), static_cast<qsizetype>(letzter.size()));
}

void SqliteStorage::SeiteLesen(int ix, bool forward, bool edge, const QString& key, long nr, int limit,
                         std::vector<DbRow>& rows, QStringList& keys) {
    KeysCurrent(ix);
    rows.clear();
    keys.clear();
    if (ix < 0 || ix > static_cast<int>(m_indexFields.size())) ix = 0;
    const std::string k = ix == 0 ? std::string("''") : "k" + std::to_string(ix);
    const std::string dir = forward ? "" : " DESC";
    const std::string order = ix == 0 ? " ORDER BY nr" + dir + " LIMIT ?3"
                                      : " ORDER BY " + k + dir + ", nr" + dir + " LIMIT ?3";
    const std::string cmp = forward ? " > " : " < ";
    std::string where;
    if (edge) where = "WHERE ?1 IS NULL OR ?2 IS NULL OR 1";
    else if (ix == 0) where = "WHERE ?1 IS NOT NULL AND nr" + cmp + "?2";
    else where = "WHERE (" + k + ", nr)" + cmp + "(?1, ?2)";
    sqlite3_stmt* s = Stmt("SELECT " + m_rowCols + ", " + k + " FROM records " + where + order);
    Use u{s};
    BindText(s, 1, key);
    sqlite3_bind_int64(s, 2, nr);
    sqlite3_bind_int(s, 3, limit);
    const int keyCol = FirstField + static_cast<int>(m_def.Felder.size());
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        rows.emplace_back();
        ReadRow(s, FirstField, rows.back());
        keys << (ix > 0 ? ColText(s, keyCol) : QString());
    }
    if (rc != SQLITE_DONE) Fail(QStringLiteral("dem Durchlaufen eines Index"));
}

long SqliteStorage::SchluesselSpringen(int ix, bool forward, bool edge, QString& key, long& nr, long count) {
    KeysCurrent(ix);
    if (count <= 0) return 0;
    if (ix < 0 || ix > static_cast<int>(m_indexFields.size())) ix = 0;
    if (ix == 0) return InSatzfolgeSchieben(forward, edge, key, nr, count);
    const std::string k = "k" + std::to_string(ix);
    const std::string dir = forward ? "" : " DESC";
    const std::string cmp = forward ? " > " : " < ";
    // Only the index is read, and the rows passed over stay inside SQLite (an offset). From a
    // position, the rows that share its key come first and then those of the following keys:
    // each part is a range the index seeks to, so that no key is compared row by row.
    auto land = [&](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            key = ColText(s, 0);
            nr = static_cast<long>(sqlite3_column_int64(s, 1));
            return true;
        }
        if (rc != SQLITE_DONE) Fail(QStringLiteral("dem Durchlaufen eines Index"));
        return false;
    };
    auto landOn = [&](long steps) {
        if (edge) {
            sqlite3_stmt* s = Stmt("SELECT " + k + ", nr FROM records ORDER BY " + k + dir + ", nr" + dir + " LIMIT 1 OFFSET ?1");
            Use u{s};
            sqlite3_bind_int64(s, 1, steps - 1);
            return land(s);
        }
        {
            sqlite3_stmt* s = Stmt("SELECT " + k + ", nr FROM records WHERE " + k + " = ?1 AND nr" + cmp + "?2 ORDER BY nr" + dir +
                                   " LIMIT 1 OFFSET ?3");
            Use u{s};
            BindText(s, 1, key);
            sqlite3_bind_int64(s, 2, nr);
            sqlite3_bind_int64(s, 3, steps - 1);
            if (land(s)) return true;
        }
        long same = 0;
        {
            sqlite3_stmt* s = Stmt("SELECT count(*) FROM records WHERE " + k + " = ?1 AND nr" + cmp + "?2");
            Use u{s};
            BindText(s, 1, key);
            sqlite3_bind_int64(s, 2, nr);
            if (sqlite3_step(s) != SQLITE_ROW) Fail(QStringLiteral("dem Durchlaufen eines Index"));
            same = static_cast<long>(sqlite3_column_int64(s, 0));
        }
        sqlite3_stmt* s = Stmt("SELECT " + k + ", nr FROM records WHERE " + k + cmp + "?1 ORDER BY " + k + dir + ", nr" + dir +
                               " LIMIT 1 OFFSET ?2");
        Use u{s};
        BindText(s, 1, key);
        sqlite3_bind_int64(s, 2, steps - same - 1);
        return land(s);
    };
    return ImIndexSchieben(ix, forward, edge, key, nr, count, landOn);
}

bool SqliteStorage::SchluesselVon(int ix, long nr, QString& key) {
    KeysCurrent(ix);
    if (ix < 0 || ix > static_cast<int>(m_indexFields.size())) ix = 0;
    key.clear();
    sqlite3_stmt* q = Stmt("SELECT " + (ix == 0 ? std::string("''") : "k" + std::to_string(ix)) + " FROM records WHERE nr = ?1");
    Use u{q};
    sqlite3_bind_int64(q, 1, nr);
    const int rc = sqlite3_step(q);
    if (rc == SQLITE_ROW) {
        key = ColText(q, 0);
        return true;
    }
    if (rc != SQLITE_DONE) Fail(QStringLiteral("dem Lesen eines Schlüssels"));
    return false;
}

long SqliteStorage::ZaehlenBis(int ix, bool before, const QString& key, long nr, long limit) {
    KeysCurrent(ix);
    if (limit < 0) return 0;
    if (ix < 0 || ix > static_cast<int>(m_indexFields.size())) ix = 0;
    if (ix == 0) {
        // Record order: the records are numbered without gaps.
        const long n = before ? nr - 1 : Anzahl() - nr;
        return qBound(0L, n, limit + 1);
    }
    const std::string k = "k" + std::to_string(ix);
    const std::string dir = before ? " DESC" : "";
    const std::string cmp = before ? " < " : " > ";
    // Only the index is walked, and no further than limit + 1 rows: the rows sharing the key
    // first, then those of the other keys, each a range the index seeks to, so that no key is
    // compared row by row.
    long same = 0;
    {
        sqlite3_stmt* s = Stmt("SELECT count(*) FROM (SELECT 1 FROM records WHERE " + k + " = ?1 AND nr" + cmp + "?2 LIMIT ?3)");
        Use u{s};
        BindText(s, 1, key);
        sqlite3_bind_int64(s, 2, nr);
        sqlite3_bind_int64(s, 3, limit + 1);
        if (sqlite3_step(s) != SQLITE_ROW) Fail(QStringLiteral("dem Zählen"));
        same = static_cast<long>(sqlite3_column_int64(s, 0));
    }
    if (same > limit) return same;
    sqlite3_stmt* s = Stmt("SELECT count(*) FROM (SELECT 1 FROM records WHERE " + k + cmp + "?1 ORDER BY " + k + dir + ", nr" + dir +
                           " LIMIT ?2)");
    Use u{s};
    BindText(s, 1, key);
    sqlite3_bind_int64(s, 2, limit + 1 - same);
    if (sqlite3_step(s) != SQLITE_ROW) Fail(QStringLiteral("dem Zählen"));
    return same + static_cast<long>(sqlite3_column_int64(s, 0));
}

long SqliteStorage::ZaehlenZwischen(int ix, const QString& loKey, long loNr, const QString& hiKey, long hiNr, long limit) {
    KeysCurrent(ix);
    if (limit < 0) return 0;
    if (ix < 0 || ix > static_cast<int>(m_indexFields.size())) ix = 0;
    if (ix == 0) return qBound(0L, hiNr - loNr - 1, limit + 1);
    const std::string k = "k" + std::to_string(ix);
    sqlite3_stmt* s = Stmt("SELECT count(*) FROM (SELECT 1 FROM records WHERE (" + k + ", nr) > (?1, ?2) AND (" + k +
                           ", nr) < (?3, ?4) ORDER BY " + k + ", nr LIMIT ?5)");
    Use u{s};
    BindText(s, 1, loKey);
    sqlite3_bind_int64(s, 2, loNr);
    BindText(s, 3, hiKey);
    sqlite3_bind_int64(s, 4, hiNr);
    sqlite3_bind_int64(s, 5, limit + 1);
    if (sqlite3_step(s) != SQLITE_ROW) Fail(QStringLiteral("dem Zählen"));
    return static_cast<long>(sqlite3_column_int64(s, 0));
}


long long SqliteStorage::Datenstand() {
    sqlite3_stmt* s = Stmt("PRAGMA data_version");
    Use u{s};
    if (sqlite3_step(s) != SQLITE_ROW) Fail(QStringLiteral("data_version"));
    return static_cast<long long>(sqlite3_column_int64(s, 0));
}

long SqliteStorage::ZaehlenVor(int ix, long nr, QString& key) {
    KeysCurrent(ix);
    if (ix < 0 || ix > static_cast<int>(m_indexFields.size())) ix = 0;
    const std::string k = "k" + std::to_string(ix);
    key.clear();
    {
        sqlite3_stmt* q = Stmt("SELECT " + (ix == 0 ? std::string("''") : k) + " FROM records WHERE nr = ?1");
        Use u{q};
        sqlite3_bind_int64(q, 1, nr);
        const int rc = sqlite3_step(q);
        if (rc == SQLITE_DONE) return -1;
        if (rc != SQLITE_ROW) Fail(QStringLiteral("dem Zählen"));
        key = ColText(q, 0);
    }
    sqlite3_stmt* s = ix == 0 ? Stmt("SELECT count(*) FROM records WHERE ?1 IS NOT NULL AND nr < ?2")
                              : Stmt("SELECT count(*) FROM records WHERE (" + k + ", nr) < (?1, ?2)");
    Use u{s};
    BindText(s, 1, key);
    sqlite3_bind_int64(s, 2, nr);
    if (sqlite3_step(s) != SQLITE_ROW) Fail(QStringLiteral("dem Zählen"));
    return static_cast<long>(sqlite3_column_int64(s, 0));
}

std::vector<long> SqliteStorage::Seite(int ix, const QString& key, int limit) {
    KeysCurrent(ix);
    std::vector<long> out;
    if (ix < 0 || ix > static_cast<int>(m_indexFields.size())) ix = 0;
    sqlite3_stmt* s = nullptr;
    if (ix == 0) {
        s = Stmt("SELECT nr FROM records WHERE nr >= ?1 ORDER BY nr LIMIT ?2");
        sqlite3_bind_int64(s, 1, key.trimmed().toLong());
    } else {
        const std::string k = "k" + std::to_string(ix);
        s = Stmt("SELECT nr FROM records WHERE " + k + " >= ?1 ORDER BY " + k + ", nr LIMIT ?2");
        BindText(s, 1, IndexKey::Search(key, m_indexTypes[ix - 1]));
    }
    Use u{s};
    sqlite3_bind_int(s, 2, limit);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) out.push_back(static_cast<long>(sqlite3_column_int64(s, 0)));
    if (rc != SQLITE_DONE) Fail(QStringLiteral("dem Durchlaufen eines Index"));
    return out;
}

void SqliteStorage::RebuildKeys(int ix) {
    Frei();
    const std::string k = "k" + std::to_string(ix);
    sqlite3_stmt* r = nullptr;
    sqlite3_stmt* w = nullptr;
    const ScopeGuard fertig([&] {
        sqlite3_finalize(w);
        sqlite3_finalize(r);
    });
    const std::string q = "SELECT nr" + [&] {
        std::string l;
        for (int f : m_indexFields[ix - 1]) l += ", f" + std::to_string(f);
        return l;
    }() + " FROM records";
    if (sqlite3_prepare_v2(m_db, q.c_str(), -1, &r, nullptr) != SQLITE_OK) Fail(QStringLiteral("der Reorganisation"));
    const std::string u = "UPDATE records SET " + k + " = ?1 WHERE nr = ?2";
    if (sqlite3_prepare_v2(m_db, u.c_str(), -1, &w, nullptr) != SQLITE_OK) Fail(QStringLiteral("der Reorganisation"));
    std::vector<std::pair<long, QString>> keys;
    const int parts = static_cast<int>(m_indexFields[ix - 1].size());
    int rc;
    while ((rc = sqlite3_step(r)) == SQLITE_ROW) {
        QStringList values;
        for (int j = 0; j < parts; ++j) values << ColText(r, j + 1);
        keys.emplace_back(static_cast<long>(sqlite3_column_int64(r, 0)), IndexKey::Build(values, m_indexTypes[ix - 1]));
    }
    if (rc != SQLITE_DONE) Fail(QStringLiteral("der Reorganisation"));
    for (const auto& [nr, key] : keys) {
        BindText(w, 1, key);
        sqlite3_bind_int64(w, 2, nr);
        if (sqlite3_step(w) != SQLITE_DONE) Fail(QStringLiteral("der Reorganisation"));
        sqlite3_reset(w);
    }
}

// ---------------------------------------------------------------- chains

void SqliteStorage::KettenzeilenIn(int feld, long satz, KettenBlock& block) {
    block.Leeren(IstKettenfeld(feld) ? static_cast<int>(KettenDef(feld).Felder.size()) : 0);
    if (!IstKettenfeld(feld)) return;
    const int n = block.Spalten();
    std::string cols;
    for (int i = 1; i <= n; ++i) cols += ", f" + std::to_string(i);
    sqlite3_stmt* s = Stmt("SELECT id" + cols + " FROM " + ChainTable(feld) + " WHERE satz = ?1 ORDER BY pos, id");
    Use u{s};
    sqlite3_bind_int64(s, 1, satz);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        block.Zeile(static_cast<long>(sqlite3_column_int64(s, 0)));
        for (int i = 1; i <= n; ++i) {
            // The text first: the byte count is that of the text as converted.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
            block.FeldUtf8(text, sqlite3_column_bytes(s, i));
        }
    }
    if (rc != SQLITE_DONE) Fail(QStringLiteral("dem Lesen einer Kette"));
}

long SqliteStorage::KettenzeilenAnzahl(int feld, long satz) {
    if (!IstKettenfeld(feld)) return 0;
    sqlite3_stmt* s = Stmt("SELECT count(*) FROM " + ChainTable(feld) + " WHERE satz = ?1");
    Use u{s};
    sqlite3_bind_int64(s, 1, satz);
    if (sqlite3_step(s) != SQLITE_ROW) Fail(QStringLiteral("dem Zählen einer Kette"));
    return static_cast<long>(sqlite3_column_int64(s, 0));
}

void SqliteStorage::KetteLeeren(int feld, long satz) {
    sqlite3_stmt* d = Stmt("DELETE FROM " + ChainTable(feld) + " WHERE satz = ?1");
    Use u{d};
    sqlite3_bind_int64(d, 1, satz);
    if (sqlite3_step(d) != SQLITE_DONE) Fail(QStringLiteral("dem Ersetzen einer Kette"));
}

long SqliteStorage::KettenzeileAnfuegen(int feld, long satz, const QStringList& felder) {
    const int n = static_cast<int>(KettenDef(feld).Felder.size());
    std::string cols, vals;
    for (int i = 1; i <= n; ++i) {
        cols += ", f" + std::to_string(i);
        vals += ", ?" + std::to_string(i + 1);
    }
    sqlite3_stmt* s = Stmt("INSERT INTO " + ChainTable(feld) + "(satz, pos" + cols + ") VALUES(?1, (SELECT ifnull(max(pos), 0) + 1 FROM " +
                           ChainTable(feld) + " WHERE satz = ?1)" + vals + ")");
    Use u{s};
    sqlite3_bind_int64(s, 1, satz);
    for (int i = 0; i < n; ++i) BindText(s, i + 2, felder.value(i));
    if (sqlite3_step(s) != SQLITE_DONE) Fail(QStringLiteral("dem Anfügen einer Kettenzeile"));
    return static_cast<long>(sqlite3_last_insert_rowid(m_db));
}

bool SqliteStorage::KettenzeileSchreiben(int feld, long satz, long rowId, const std::map<int, QString>& spalten) {
    // Only the columns given: what another writer stored in the others stays.
    std::string set = "satz = satz";
    for (const auto& [spalte, text] : spalten) set += ", f" + std::to_string(spalte) + " = ?" + std::to_string(spalte + 2);
    sqlite3_stmt* s = Stmt("UPDATE " + ChainTable(feld) + " SET " + set + " WHERE id = ?1 AND satz = ?2");
    Use u{s};
    sqlite3_bind_int64(s, 1, rowId);
    sqlite3_bind_int64(s, 2, satz);
    for (const auto& [spalte, text] : spalten) BindText(s, spalte + 2, text);
    if (sqlite3_step(s) != SQLITE_DONE) Fail(QStringLiteral("dem Speichern einer Kettenzeile"));
    return sqlite3_changes(m_db) > 0;
}

// ---------------------------------------------------------------- extra fields

QList<QPair<QString, QString>> SqliteStorage::Zusatz(long satz) {
    QList<QPair<QString, QString>> out;
    sqlite3_stmt* s = Stmt("SELECT name, wert FROM zusatz WHERE satz = ?1 ORDER BY pos");
    Use u{s};
    sqlite3_bind_int64(s, 1, satz);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) out.append({ColText(s, 0), ColText(s, 1)});
    if (rc != SQLITE_DONE) Fail(QStringLiteral("dem Lesen der Zusatzfelder"));
    return out;
}

void SqliteStorage::ZusatzSchreiben(long satz, const QList<QPair<QString, QString>>& extras) {
    Schreiben([&] {
        SperreFordern(satz, nullptr);
        sqlite3_stmt* d = Stmt("DELETE FROM zusatz WHERE satz = ?1");
        {
            Use u{d};
            sqlite3_bind_int64(d, 1, satz);
            if (sqlite3_step(d) != SQLITE_DONE) Fail(QStringLiteral("den Zusatzfeldern"));
        }
        sqlite3_stmt* s = Stmt("INSERT INTO zusatz(satz, pos, name, wert) VALUES(?1, ?2, ?3, ?4)");
        int pos = 0;
        for (const auto& [name, wert] : extras) {
            Use u{s};
            sqlite3_bind_int64(s, 1, satz);
            sqlite3_bind_int(s, 2, ++pos);
            BindText(s, 3, name);
            BindText(s, 4, wert);
            if (sqlite3_step(s) != SQLITE_DONE) Fail(QStringLiteral("den Zusatzfeldern"));
        }
    });
}

QStringList SqliteStorage::Zusatznamen() {
    QStringList out;
    sqlite3_stmt* s = Stmt("SELECT name FROM zusatz GROUP BY name ORDER BY min(rowid)");
    Use u{s};
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) out << ColText(s, 0);
    if (rc != SQLITE_DONE) Fail(QStringLiteral("dem Lesen der Zusatzfelder"));
    return out;
}

// ---------------------------------------------------------------- maintenance

bool SqliteStorage::LockRange(long long offset, long long length, short type) {
    if (m_lockFd < 0) return false;
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = length;
    return ::fcntl(m_lockFd, F_OFD_SETLK, &fl) == 0;
}

bool SqliteStorage::LockByteWait(long long offset, short type, int ms) {
    QElapsedTimer t;
    t.start();
    for (int pause = 2;; pause = qMin(pause * 2, 50)) {
        if (LockByte(offset, type)) return true;
        if (errno != EAGAIN && errno != EACCES) return false;
        if (t.elapsed() >= ms) return false;
        ::usleep(static_cast<useconds_t>(pause) * 1000);
    }
}

bool SqliteStorage::TakeAlone() {
    if (m_lockFd < 0 || !m_writable) return false;
    // One write lock over the whole file: it is granted only while no other open file
    // description holds a lock anywhere in it (this process's own locks are converted).
    return LockRange(0, 0, F_WRLCK);
}

void SqliteStorage::EndAlone() {
    // Back to the shared "in use" lock on byte 0, converted in place; then the bytes between
    // this process's record locks are given up, so that its own stay held throughout.
    LockByte(0, F_RDLCK);
    std::set<long long> held;
    for (const auto& [nr, eigner] : m_recordLocks) held.insert(1 + static_cast<long long>(nr));
    for (long nr : m_tempLocks) held.insert(1 + static_cast<long long>(nr));
    long long from = 1;
    for (long long b : held) {
        if (b > from) LockRange(from, b - from, F_UNLCK);
        from = b + 1;
    }
    LockRange(from, 0, F_UNLCK);
}

bool SqliteStorage::Allein() { return static_cast<bool>(Alleine(*this)); }

bool SqliteStorage::Entfernen(QString* grund) {
    if (WartungVerweigert(grund)) return false;
    // Closing the gaps renumbers records: not while this process holds an edit lock, whose
    // record would afterwards be saved into another one.
    if (m_depth > 0 || !m_recordLocks.empty()) return false;
    Alleine alleine(*this);
    if (!alleine) return false;
    std::vector<long> entfernt;
    const bool ok = WartungSchreiben([&] {
        {
            sqlite3_stmt* q = Stmt("SELECT nr FROM records WHERE geloescht <> 0 ORDER BY nr");
            Use u{q};
            int rc;
            while ((rc = sqlite3_step(q)) == SQLITE_ROW) entfernt.push_back(static_cast<long>(sqlite3_column_int64(q, 0)));
            if (rc != SQLITE_DONE) Fail(QStringLiteral("dem Entfernen"));
        }
        Exec("DELETE FROM zusatz WHERE satz IN (SELECT nr FROM records WHERE geloescht <> 0)");
        for (int f = 1; f <= m_def.Felder.size(); ++f)
            if (IstKettenfeld(f))
                Exec(("DELETE FROM " + ChainTable(f) + " WHERE satz IN (SELECT nr FROM records WHERE geloescht <> 0)").c_str());
        Exec("DELETE FROM records WHERE geloescht <> 0");
        Exec("UPDATE meta SET wert = CAST(wert AS INTEGER) + 1 WHERE name = 'generation'");
        Exec("DROP TABLE IF EXISTS temp.nummern");
        Exec("CREATE TEMP TABLE nummern(alt INTEGER PRIMARY KEY, neu INTEGER NOT NULL)");
        Exec("INSERT INTO temp.nummern SELECT nr, row_number() OVER (ORDER BY nr) FROM records");
        Exec("DELETE FROM temp.nummern WHERE alt = neu");
        auto renumber = [&](const std::string& table, const std::string& col) {
            Exec(("UPDATE " + table + " SET " + col + " = -(SELECT neu FROM temp.nummern WHERE alt = " + table + "." + col +
                  ") WHERE " + col + " IN (SELECT alt FROM temp.nummern)").c_str());
            Exec(("UPDATE " + table + " SET " + col + " = -" + col + " WHERE " + col + " < 0").c_str());
        };
        renumber("records", "nr");
        renumber("zusatz", "satz");
        for (int f = 1; f <= m_def.Felder.size(); ++f)
            if (IstKettenfeld(f)) renumber(ChainTable(f), "satz");
        Exec("DROP TABLE temp.nummern");
    }, grund);
    alleine.Ende();
    if (ok && m_metaDa) ++m_generation;
    if (ok) Entfernt(std::move(entfernt));
    return ok;
}

bool SqliteStorage::Reorganisieren(int ix, QString* grund) {
    if (WartungVerweigert(grund)) return false;
    if (m_depth > 0) return false;
    Alleine alleine(*this);
    if (!alleine) return false;
    const bool ok = WartungSchreiben([&] {
        for (int i = 1; i <= static_cast<int>(m_indexFields.size()); ++i)
            if (ix < 0 || ix == i) {
                // The index goes first: a damaged one would refuse the keys' updates.
                const std::string n = std::to_string(i);
                Exec(("DROP INDEX IF EXISTS ix" + n).c_str());
                RebuildKeys(i);
                Exec(("CREATE INDEX ix" + n + " ON records(k" + n + ", nr)").c_str());
            }
        Exec("UPDATE meta SET wert = CAST(wert AS INTEGER) + 1 WHERE name = 'generation'");
    }, grund);
    alleine.Ende();
    if (ok && m_metaDa) ++m_generation;
    // Keys built anew may order the records differently.
    if (ok) AenderungMelden(IRecordChangeListener::AlleSaetze);
    return ok;
}

bool SqliteStorage::MemoKettenPacken() {
    if (!m_writable) return false;
    const bool ok = WartungSchreiben([&] {
        Exec("DELETE FROM zusatz WHERE satz NOT IN (SELECT nr FROM records)");
        for (int f = 1; f <= m_def.Felder.size(); ++f)
            if (IstKettenfeld(f))
                Exec(("DELETE FROM " + ChainTable(f) + " WHERE satz NOT IN (SELECT nr FROM records)").c_str());
    }, nullptr);
    if (ok) sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return ok;
}

// ---------------------------------------------------------------- record locks

bool SqliteStorage::SperreNehmen(long nr) {
    if (m_lockFd < 0 || !m_lockFdWritable) return false;
    if (LockByte(1 + static_cast<long long>(nr), F_WRLCK)) {
        m_sperrFehler = 0;
        return true;
    }
    // Held by another program, or the lock file refuses locks (a file system without them).
    m_sperrFehler = errno == EAGAIN || errno == EACCES ? 0 : errno;
    return false;
}

void SqliteStorage::SperreGeben(long nr) { LockByte(1 + static_cast<long long>(nr), F_UNLCK); }

QString SqliteStorage::SperrHindernis() const {
    const QString datei = TLPath::Join(m_folder, QStringLiteral("Daten.lck"));
    if (!m_writable)
        return QStringLiteral("Die Datenbank \"%1\" ist schreibgeschützt: ihre Datensätze können nicht geändert werden.")
            .arg(QFileInfo(m_folder).completeBaseName());
    if (m_lockFd < 0 || !m_lockFdWritable)
        return QStringLiteral("Die Sperrdatei \"%1\" der Datenbank \"%2\" darf von Ihnen nicht beschrieben werden, so dass "
                              "Datensätze nicht gesperrt und nicht geändert werden können. Bitte lassen Sie der Sperrdatei "
                              "die Gruppe und die Rechte von \"Daten.sqlite\" geben (Schreibrecht für alle, die die "
                              "Datenbank bearbeiten).")
            .arg(datei, QFileInfo(m_folder).completeBaseName());
    if (m_sperrFehler)
        return QStringLiteral("Die Sperrdatei \"%1\" der Datenbank \"%2\" kann nicht gesperrt werden (%3), so dass Datensätze "
                              "nicht gesperrt und nicht geändert werden können. Bitte legen Sie die Datenbank auf einen "
                              "Datenträger, der Dateisperren kennt.")
            .arg(datei, QFileInfo(m_folder).completeBaseName(), QString::fromLocal8Bit(std::strerror(m_sperrFehler)));
    return QString();
}

// ---------------------------------------------------------------- notification

