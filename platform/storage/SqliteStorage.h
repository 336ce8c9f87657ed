#pragma once
// The storage engine of a local data folder: a SQLite file "Daten.sqlite" in the database's
// ".DBD" folder beside Control.tld and a lock file "Daten.lck" beside it (see DbStorage).
#include "platform/storage/DbStorage.h"
#include "platform/storage/SqliteCheckpoint.h"
#include "platform/storage/SqliteCommitFaden.h"

#include <QElapsedTimer>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class SqliteStorage final : public DbStorage {
public:
    SqliteStorage() = default;
    ~SqliteStorage() override;

    // The SQLite connection of a storage of this engine (benchmarks and tests that look at the
    // file itself); nullptr for another engine.
    static sqlite3* Handle(const DbStorage& storage);
    sqlite3* Handle() const { return m_db; }

    bool IstOffen() const override { return m_db != nullptr; }
    bool FestschreibenUnterwegs() const override { return m_commitFaden && !m_commitFaden->Fertig(); }

    long Anzahl() override;
    bool Laden(long nr, DbRow& row) override;
    void MehrereLaden(const long* nrs, std::size_t count, std::vector<DbRow>& rows) override;
    void SetGeloescht(long nr, bool geloescht, const void* eigner = nullptr) override;
    long Suchen(int ix, const QString& key, bool exact, DbRow* row) override;
    std::vector<long> Reihenfolge(int ix) override;
    void GeordnetLesen(int ix, bool first, QString& key, long& nr, int limit, std::vector<DbRow>& rows) override;
    long FelderLesen(int ix, bool first, QString& key, long& nr, int limit, const std::vector<int>& felder,
                    std::vector<long>& nrs, std::vector<bool>& geloescht, std::vector<QString>& werte) override;
    void SeiteLesen(int ix, bool forward, bool edge, const QString& key, long nr, int limit, std::vector<DbRow>& rows,
                  QStringList& keys) override;
    long SchluesselSpringen(int ix, bool forward, bool edge, QString& key, long& nr, long count) override;
    long ZaehlenVor(int ix, long nr, QString& key) override;
    bool SchluesselVon(int ix, long nr, QString& key) override;
    long ZaehlenBis(int ix, bool before, const QString& key, long nr, long limit) override;
    long ZaehlenZwischen(int ix, const QString& loKey, long loNr, const QString& hiKey, long hiNr, long limit) override;
    // SQLite's data_version.
    long long Datenstand() override;
    std::vector<long> Seite(int ix, const QString& key, int limit) override;


    void KettenzeilenIn(int feld, long satz, KettenBlock& block) override;
    long KettenzeilenAnzahl(int feld, long satz) override;

    QList<QPair<QString, QString>> Zusatz(long satz) override;
    QStringList Zusatznamen() override;

    bool Entfernen(QString* grund = nullptr) override;
    bool Reorganisieren(int ix, QString* grund = nullptr) override;
    bool MemoKettenPacken() override;
    bool Allein() override;


protected:
    long SatzAnfuegen(const QStringList& felder, long long* version) override;
    void ZusatzSchreiben(long satz, const QList<QPair<QString, QString>>& extras) override;
    void KetteLeeren(int feld, long satz) override;
    long KettenzeileAnfuegen(int feld, long satz, const QStringList& felder) override;
    bool KettenzeileSchreiben(int feld, long satz, long rowId, const std::map<int, QString>& spalten) override;
    bool Einrichten(const QString& folder, const QString& controlTld, long& err, QString& errText, bool readOnly) override;
    void Schliessen() override;
    bool SchemaAnpassen(long& err, QString& errText) override;
    void WartedauerGeaendert() override;
    void TxBeginnen() override;
    void TxEinrichten() override;
    void TxFestschreiben() override;
    void TxVerwerfen() override;
    void SpBeginnen() override;
    void SpFreigeben() override;
    bool SpZurueck() override;
    QString VerlustGrund() override;
    QString FehlerGrund(const QString& beschreibung) override;
    QString VerlorenText() const override;
    long long SatzSchreiben(long nr, const QStringList& felder) override;
    bool SperreNehmen(long nr) override;
    void SperreGeben(long nr) override;
    QString SperrHindernis() const override;

private:
    // SQLite ends a transaction by itself when a statement fails on a full disk or an I/O error,
    // also a read that had to write the page cache out. A failed statement while the caller's
    // transaction is open notes such an end at once, with its cause: the transaction is lost,
    // and no write after it may be stored on its own, apart from it.
    void TransaktionBeendet();
    // Before an index answers: tables and keys a read-only open could not fit while another
    // program wrote are fitted now, if no one writes; else the database is busy (TLError), so
    // that no index answers from keys of an older form while they may be made anew. A failure
    // that lasts is not tried again on each read.
    void KeysCurrent(int ix);
    // Keys of an older form are made anew only when alone; else they stay pending.
    void CreateSchema(bool alone);
    // True when the tables, columns, key definitions or indexes do not fit the definition yet.
    bool SchemaPending();
    void EnsureTable(const std::string& table, int fieldCount, bool chain);
    void RebuildKeys(int ix);
    void BuildStatements();
    sqlite3_stmt* Stmt(const std::string& sql);
    void Exec(const char* sql);
    // BEGIN IMMEDIATE, waiting for another program's write with the waiting notice.
    void BeginImmediate();
    // How long a statement waits for another connection's lock (0: not at all). The waiting
    // connection tries again every few milliseconds, so that the short gap a long run leaves
    // between its slices lets it in.
    void Wartezeit(int ms);
    static int WarteRunde(void* warten, int versuche);
    [[noreturn]] void Fail(const QString& what);
    // Another connection holds the write lock (or the table) longer than the busy time-out.
    bool IsBusy() const;
    [[noreturn]] void Busy() const;
    bool JournalIsWal();
    std::vector<std::string> Columns(const std::string& table);
    std::string KeySignature(std::size_t ix) const;
    // A lock of the given type on length bytes of the lock file from offset (0: to its end).
    bool LockRange(long long offset, long long length, short type);
    bool LockByte(long long offset, short type) { return LockRange(offset, 1, type); }
    // LockByte, tried again until it succeeds or ms have passed.
    bool LockByteWait(long long offset, short type, int ms);
    // The whole lock file for this process alone (no other program open, no record locked),
    // kept until EndAlone, which goes back to the "in use" lock and this process's record locks.
    bool TakeAlone();
    void EndAlone();
    // TakeAlone for a scope: the whole lock file is given back at Ende or when the scope is left,
    // whatever way (an exception of any kind).
    class Alleine {
    public:
        explicit Alleine(SqliteStorage& s) : m_s(s), m_hat(s.TakeAlone()) {}
        ~Alleine() { Ende(); }
        Alleine(const Alleine&) = delete;
        Alleine& operator=(const Alleine&) = delete;
        explicit operator bool() const { return m_hat; }
        void Ende() {
            if (m_hat) m_s.EndAlone();
            m_hat = false;
        }

    private:
        SqliteStorage& m_s;
        bool m_hat;
    };
    // Opens the lock file beside dataFile with the data file's mode and group.
    void OpenLockFile(const QString& dataFile);
    // The journal files of dataFile ("-wal", "-shm") must be written by everyone who may write
    // it. Before SQLite uses them: false with errText naming the first that this user may not
    // write. Once SQLite has made them (Angleichen): those this user owns take the data file's
    // group and mode, as the lock file does.
    bool JournalDateienPruefen(const QString& dataFile, QString& errText) const;
    void JournalDateienAngleichen(const QString& dataFile) const;
    // A failure of the engine as a TLError: one the system named below the file (a full disk, a
    // missing right, a write-protected or failing disk) is told in plain words with its own
    // number (DbStorage::DatentraegerFehler); else text is said with SQLite's cause.
    [[noreturn]] void Wirf(const QString& text) const;
    void ReadRow(sqlite3_stmt* s, int firstField, DbRow& row);
    // The column texts of the row ReadRow reads (the buffer kept from row to row).
    std::vector<const char*> m_spalten;
    // The first row of the record statement sql for the number nr, read into row; false when
    // there is none (a failure names wobei).
    bool ZeileLesen(const std::string& sql, long nr, DbRow& row, const QString& wobei);
    // The statement reading cols and the key of index ix in its order behind (?1, ?2), or from
    // its start when edge, up to ?3 rows.
    std::string OrderedSql(int ix, bool edge, const std::string& cols) const;
    // The rows (cols, then the key) of index ix behind (key, nr) in its order, or from its start
    // when edge, up to limit rows (a negative limit: all), each handed to zeile(statement) in
    // that order.
    template <typename F>
    void Folgende(int ix, bool edge, const std::string& cols, const QString& key, long nr, int limit, F&& zeile);

    // Runs a cached statement that yields no rows; a failure throws.
    void Run(const std::string& sql);
    // A write of one statement, which SQLite keeps whole by itself: inside an open transaction
    // it needs no savepoint; outside one it gets its own transaction.
    template <typename F>
    void WriteOne(F&& f);


    sqlite3* m_db = nullptr;
    // ---- the commit off the window's thread
    // The COMMIT under way on a thread of its own (FestschreibenWaehrend): until it has ended, the
    // connection is that thread's alone. Owned by the TxFestschreiben that started it.
    SqliteCommitFaden* m_commitFaden = nullptr;
    // Waits for the end of a commit under way on its thread before this thread uses the
    // connection: a read from a window's timer during the commit's wait waits for it.
    void Frei() {
        if (m_commitFaden) m_commitFaden->Abwarten();
    }
    // ---- end of the block
    // The checkpoints on a thread of their own (a writable file).
    std::unique_ptr<SqliteCheckpoint> m_checkpoint;
    std::unordered_map<std::string, sqlite3_stmt*> m_stmts;
    std::string m_sqlInsert, m_sqlUpdate, m_sqlLoad, m_fieldList, m_rowCols;
    std::vector<std::string> m_sqlSeek, m_sqlOrder;
    bool m_schemaPending = false;
    // Keys of an older form could not be made anew for a reason that lasts (a full disk): the
    // indexes answer from the keys the file holds, as for a file this program may not write.
    bool m_keysAsStored = false;
    int m_lockFd = -1;
    bool m_lockFdWritable = false;
    // The system's error of the last edit lock the lock file refused for another cause than a
    // lock held elsewhere (0: none).
    int m_sperrFehler = 0;
    // The data file (Daten.sqlite).
    QString m_datei;
    // Only keys still wait to be made anew, for a moment with no other program open.
    bool m_nurSchluessel = false;
    // The database's version counter and generation stand in its metadata (an older file gets
    // them at the next open for writing).
    bool m_metaDa = false;
    // The version counter as the open write transaction read it, and as far as it has counted.
    long long m_zaehlerGelesen = 0;
    long long m_zaehler = 0;
    // The highest version this process has given a record, also in a transaction rolled back
    // since: never given again, so that an object that kept it matches no other record.
    long long m_vergeben = 0;
    // Reads the generation (and, inside a write transaction, the version counter) from the
    // metadata.
    void MetaLesen();
    struct Warten {
        int ms = 0;
        QElapsedTimer seit;  // since the first try of the statement that waits
    } m_warten;
};
