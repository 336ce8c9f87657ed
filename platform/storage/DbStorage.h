#pragma once
// The storage of one runtime database, shared by every clsTLDB object of this process that is
// open on it. Two engines keep it: SqliteStorage (a file "Daten.sqlite" in the database's ".DBD"
// folder beside Control.tld, the default) and PgStorage (a database server, chosen by
// DbServer::Verbindung). Callers hold a DbStorage and never learn which engine they have.
//
// Contract (the details name the SQLite engine; the server engine keeps the same promises):
// - Records are numbered 1..Anzahl without gaps (the table's integer key); flagged records
//   ("(X)", deletion mark) keep their number until Entfernen removes them and closes the gaps.
// - Every field is one text column f1..fN; memo fields keep their text there. Each index of the
//   definition has a key column k1..kM (IndexKey) under the collation DEUTSCH and a SQLite index
//   over (key, nr), so equal keys stay in record order.
// - Chains: one table per chain field with the chain's own columns (its definition text
//   "Kette<n>.tld" beside Control.tld, same grammar; without it two text columns). Extra fields:
//   one table of (record, position, name, value).
// - WAL journal, synchronous NORMAL: a write that returned survives the death of the process.
//   Every statement is prepared; values are bound, never spliced into SQL.
// - A lock file "Daten.lck" carries open-file-description locks: a shared lock on byte 0 for as
//   long as the database is open, taken at the open (which waits for it within the busy time-out:
//   a purge or reorganisation holds the whole file), and one byte per record lock. Entfernen,
//   Reorganisieren and keys made anew need the whole file alone: no other program open and no
//   record locked. The system drops the locks when a process dies. The lock file takes the mode
//   and group of Daten.sqlite, so that everyone who may write the database shares its locks.
// - Every write to a stored record needs its edit lock: the lock this process holds, or one the
//   storage takes for the transaction; another program's lock refuses the write (RecordLocked).
// - Each record carries a version, taken from one counter of the whole database at every change
//   of its fields (and at its append), so that no two records ever carry the same version, also
//   after a purge renumbered them. A writer gives the fields it changed and the version it read;
//   a record changed since, or another record now under that number, is refused
//   (RecordChanged) and nothing is written.
// - The database's generation, kept in its metadata, grows with every purge and reorganisation.
//   An edit lock is a claim on the record as it was read: when the engine could not keep its
//   locks (a server session that ended) it takes them back only for records of the same
//   generation and version; any other claim is lost, and its holder's writes are refused as
//   changed.
// - Closing (the program end, AlleSchliessen) writes the journal into the data file and removes it, so
//   that Daten.sqlite alone holds every record. A process that dies without closing leaves the
//   journal behind; the next open takes it in.
#include "platform/storage/ControlTld.h"
#include "platform/storage/DbRow.h"
#include "platform/storage/IRecordChangeListener.h"
#include "platform/storage/KettenBlock.h"
#include "platform/base/ScopeGuard.h"

class TLError;

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What a storage does beside its caller (a count on a connection of its own): ending it gives it up.
class DbNebenbei {
public:
    virtual ~DbNebenbei() = default;
};

class DbStorage {
public:
    virtual ~DbStorage();
    DbStorage(const DbStorage&) = delete;
    DbStorage& operator=(const DbStorage&) = delete;

    // The storage of the database in dbdFolder, opened or shared. controlTld is the definition's
    // path. Answers nullptr with err set (53 definition missing, 75 access denied or damaged
    // file, 5 malformed definition, 3260 busy) and errText describing it. The tables are read in a
    // read transaction; the write lock is taken only when they must change to fit the
    // definition. readOnly never waits for it: the change is made only when no other program
    // writes at that moment, else the open reads the tables as they are and the next open for
    // writing makes it. The engine is the one DbServer::Verbindung names.
    static std::shared_ptr<DbStorage> Oeffnen(const QString& dbdFolder, const QString& controlTld, long& err,
                                           QString& errText, bool readOnly = false);
    // The same on the engine server names (a libpq connection string; empty: the local files),
    // whatever the machine setting says (moving a workstation's data to a server).
    static std::shared_ptr<DbStorage> OeffnenAuf(const QString& server, const QString& dbdFolder, const QString& controlTld,
                                             long& err, QString& errText, bool readOnly = false);
    // How long a write waits for another process's write to end before it fails with error
    // 3260 (TLErr::DatabaseBusy), in milliseconds, for every storage of this process. The
    // environment variable VELINOR_DB_BUSY_MS gives the start value (default 5000).
    static void SetWartedauer(int ms);
    static int Wartedauer();
    // The message of error 3260 for the database of that name.
    static QString BesetztMeldung(const QString& name);
    // The system refused the database's file (a full disk, a missing right, a write-protected or
    // failing disk): told in plain words, naming the file, as no fault of the program.
    static constexpr long DatentraegerFehler = 3026;
    // Closes every storage of this process that is still open (the program end): an unfinished
    // transaction is rolled back, the journal is written into the data file and removed, the
    // locks are given up. Whoever still holds a closed storage gets error 3043 from every use.
    static void AlleSchliessen();
    virtual bool IstOffen() const = 0;

    const TldDefinition& Def() const { return m_def; }
    QString Ordner() const { return m_folder; }
    bool Beschreibbar() const { return m_writable; }
    // Key field types of index ix (1-based).
    const std::vector<long>& Indextypen(int ix) const { return m_indexTypes.at(ix - 1); }

    // ---- records
    virtual long Anzahl() = 0;
    virtual bool Laden(long nr, DbRow& row) = 0;
    // Loads several records in one read transaction; a missing record leaves its row at Nr 0.
    virtual void MehrereLaden(const long* nrs, std::size_t count, std::vector<DbRow>& rows) = 0;
    // Appends a record; answers its number, and its version into version (when given). Throws
    // TLError when full or on a storage error.
    long Einfuegen(const QStringList& felder, long long* version = nullptr);
    // Appends the records saetze in their order, as Einfuegen appends them one after the other
    // (numbered from Anzahl() + 1 on), in as few exchanges with the engine as it can (a long
    // run of appends). The first record the database refuses (full, a rule of the database, a
    // value no engine stores) ends it with its error; geschrieben receives how many were
    // appended before it, and those stay.
    void ReiheEinfuegen(const std::vector<QStringList>& saetze, std::size_t& geschrieben);
    // Writes the fields given (number from 1 -> text) into record nr and answers its new version.
    // version: the one the writer read, or -1 to write whatever the record holds now. eigner: the
    // object whose edit lock covers the write (nullptr: any object of this process, or a lock
    // taken now). Throws TLError RecordLocked or RecordChanged, and writes nothing then.
    long long Aendern(long nr, const std::map<int, QString>& felder, long long version, const void* eigner = nullptr);
    // The deletion mark; needs the edit lock as Aendern does, and leaves the version as it is.
    virtual void SetGeloescht(long nr, bool geloescht, const void* eigner = nullptr) = 0;
    // The deletion mark onto the version of record nr the writer read, as Aendern writes fields:
    // a record changed since, or another record now under that number (a purge), is refused
    // with RecordChanged and keeps its mark.
    void SetGeloeschtAuf(long nr, bool geloescht, long long version, const void* eigner = nullptr);
    // The deletion mark of the records nrs, in their order, as SetGeloescht(nr, geloescht) sets
    // it one record after the other, in as few exchanges with the engine as it can (a long flag
    // run). A record another program holds is skipped, its number appended to gehalten, and the
    // run goes on. Another refusal (a rule of the database) ends it with its error. geschrieben
    // receives how many records were written: the first geschrieben + gehalten.size() records
    // were walked, those not held are written and stay written.
    virtual void SetGeloeschtReihe(const std::vector<long>& nrs, bool geloescht, std::size_t& geschrieben, std::vector<long>& gehalten);
    // The nearest record at or after key in index ix (0 = record order, key a number) and its
    // row; the last record when key lies behind all; 0 when the database is empty. With exact,
    // only a record whose key equals key, or whose leading key parts equal it, counts.
    virtual long Suchen(int ix, const QString& key, bool exact, DbRow* row) = 0;
    // Record numbers in the order of index ix (0 = record order).
    virtual std::vector<long> Reihenfolge(int ix) = 0;
    // Up to limit rows in the order of index ix behind the position (key, nr) (from the start
    // when first); key and nr are moved to the last row read. Read as a page forward (SeiteLesen)
    // unless the engine reads it more cheaply.
    virtual void GeordnetLesen(int ix, bool first, QString& key, long& nr, int limit, std::vector<DbRow>& rows);
    // ---- a pass that tests a few fields of each record (the selection)
    // As GeordnetLesen, but of the up to limit records read only the number (nrs), the deleted
    // mark (geloescht) and the texts of the fields felder names (counted from 1): record i's
    // field j in werte[i * felder.size() + j]. The other fields are not read. Answers the
    // number of records read, 0 at the end.
    virtual long FelderLesen(int ix, bool first, QString& key, long& nr, int limit, const std::vector<int>& felder,
                            std::vector<long>& nrs, std::vector<bool>& geloescht, std::vector<QString>& werte);
    // A page for a pager: up to limit rows in the order of index ix strictly behind (forward) or
    // before (backward, nearest first) the position (key, nr), or from the start (forward) or
    // the end (backward) when edge; keys receives each row's index key (empty in record order).
    virtual void SeiteLesen(int ix, bool forward, bool edge, const QString& key, long nr, int limit,
                          std::vector<DbRow>& rows, QStringList& keys) = 0;
    // Moves along index ix by up to count rows without reading them (the index alone):
    // forward or backward from strictly behind / before (key, nr), or from the start / the end
    // when edge (the first row from an edge counts as one). key and nr become the row reached;
    // answers the number of rows moved.
    virtual long SchluesselSpringen(int ix, bool forward, bool edge, QString& key, long& nr, long count) = 0;
    // The number of rows before record nr in the order of index ix, and its index key; -1 when
    // there is no such record.
    virtual long ZaehlenVor(int ix, long nr, QString& key) = 0;
    // The index key of record nr in index ix (empty in record order); false when there is none.
    virtual bool SchluesselVon(int ix, long nr, QString& key) = 0;
    // The rows of index ix strictly before (or after) the position (key, nr), counted up to
    // limit + 1 at most, so that the cost stays bounded on any size.
    virtual long ZaehlenBis(int ix, bool before, const QString& key, long nr, long limit) = 0;
    // The engine's guess of the rows of index ix before the position (key, nr), from what it
    // knows of the index without counting: to choose from which side to count, and the row a
    // pager shows as estimated where counting would read too much. -1 when it has none.
    virtual long ZeilenDavorSchaetzen(int ix, const QString& key, long nr) {
        (void)ix;
        (void)key;
        (void)nr;
        return -1;
    }
    // A row of index ix near the share anteil (0 .. 1) of its rows, found without counting: key
    // and nr become the row, anteil the engine's estimate of the share of rows before it. False
    // when the engine knows nothing of the index's distribution.
    virtual bool SchluesselBeiAnteilSchaetzen(int ix, double& anteil, QString& key, long& nr) {
        (void)ix;
        (void)anteil;
        (void)key;
        (void)nr;
        return false;
    }
    // The rows of index ix strictly between the positions (loKey, loNr) and (hiKey, hiNr),
    // counted up to limit + 1 at most.
    virtual long ZaehlenZwischen(int ix, const QString& loKey, long loNr, const QString& hiKey, long hiNr, long limit) = 0;
    // Moves along index ix as SchluesselSpringen does and takes a sample of its keys on the way: every
    // step-th row passed (the step-th, the 2·step-th, ...) appends its key and number to keys and
    // nrs, so that each sampled row's distance from the start of the walk is known exactly.
    long SchluesselProben(int ix, bool forward, bool edge, QString& key, long& nr, long count, long step, QStringList& keys,
                    std::vector<long>& nrs);
    // ---- a pager's count beside it
    // Counts the rows of index ix before the position (key, nr) without holding the caller,
    // where the engine can (a connection of its own, answered from the event loop): fertig gets
    // the number later on the window's thread, -1 when it could not be counted, unless the object
    // answered has ended first. Null where the engine cannot (and inside a transaction, whose
    // writes another connection would not see): the caller counts with ZaehlenBis.
    virtual std::unique_ptr<DbNebenbei> ZaehleNebenbei(int ix, const QString& key, long nr, std::function<void(long)> fertig) {
        (void)ix;
        (void)key;
        (void)nr;
        (void)fertig;
        return nullptr;
    }
    // Changes when another program has committed a change to the database since; this
    // process's own changes are reported through the listeners.
    virtual long long Datenstand() = 0;
    // Up to limit record numbers in the order of index ix from the nearest to key on.
    virtual std::vector<long> Seite(int ix, const QString& key, int limit) = 0;

    // ---- transactions (nesting counts; a rollback ends the outermost one)
    void Beginnen();
    // A commit that fails throws and leaves the outermost transaction rolled back. When the
    // engine ended the transaction itself after a failed write (a full disk, an I/O error, a
    // lost connection), the transaction is lost: every write until the outermost Festschreiben or
    // Verwerfen throws, and that Festschreiben throws as well, since nothing of the transaction was
    // kept. A Festschreiben with no transaction open (asked again after it failed) throws too: it
    // stores nothing.
    void Festschreiben();
    void Verwerfen();
    // ---- a commit off the caller's thread
    // Festschreiben, while warten is called on this thread again and again until the engine has stored
    // the transaction (each call returns within a few milliseconds: a pass of a window's events).
    // An engine may do the commit's work on a thread of its own meanwhile; one that does it on
    // this thread calls warten never.
    void FestschreibenWaehrend(const std::function<void()>& warten);
    // A commit is under way on the engine's own thread: a read now would wait for its end.
    virtual bool FestschreibenUnterwegs() const { return false; }
    // ---- end of the block
    // The message of error RecordChanged for record nr as it is stored now.
    static QString GeaendertMeldung(long nr, const QString& feld1);
    // Every road that writes a value passes one gate: a value no engine stores as it is
    // (Speicherbar) refuses the write with this error before anything is written, naming the
    // record and the field.
    static constexpr long NichtSpeicherbar = 3421;
    bool InTransaktion() const { return m_depth > 0; }
    // The open transaction was ended by the engine and keeps nothing.
    bool TransaktionVerloren() const { return m_verloren; }
    // A unit of writes (a record, a chain): Beginnen, and inside an open transaction a savepoint, so that
    // ZwischenstandVerwerfen undoes only these writes and the transaction goes on; outside one it
    // ends like Verwerfen.
    void ZwischenstandBeginnen();
    void ZwischenstandFestschreiben();
    void ZwischenstandVerwerfen();

    // ---- chains
    bool IstKettenfeld(int feld) const;
    // The definition of the chain of field feld (KettenText; without one two text columns).
    // Throws TLError when the definition exists but cannot be read whole.
    const TldDefinition& KettenDef(int feld);
    // The chain definition text of field feld of the database name, parsed; throws TLError when
    // it cannot be read whole or has no fields.
    static TldDefinition KettenDefinition(const QByteArray& text, int feld, const QString& name);
    // Rows of the chain of record satz: (row id, fields).
    QList<QPair<long, QStringList>> Kettenzeilen(int feld, long satz);
    // The same rows into block, which keeps its memory from read to read.
    virtual void KettenzeilenIn(int feld, long satz, KettenBlock& block) = 0;
    virtual long KettenzeilenAnzahl(int feld, long satz) = 0;
    // Every write to a chain changes its record satz: it is made through Aendern onto the
    // record's version the writer read (version; -1: whatever the record holds now), under the
    // record's edit lock (eigner as for Aendern), raises the record's version and answers the new
    // one. A record changed since is refused with RecordChanged, and nothing is written.
    // All rows of the chain replaced by rows.
    long long KetteErsetzen(int feld, long satz, const QList<QStringList>& rows, long long version,
                            const void* eigner = nullptr);
    // A row appended to the chain; rowId receives its id.
    long long KettenzeileEinfuegen(int feld, long satz, const QStringList& felder, long& rowId, long long version,
                                   const void* eigner = nullptr);
    // The columns given (number from 1 -> text) written into row rowId of the chain; the others
    // stay as stored. A row no longer in the chain counts as a change of the record.
    long long KettenzeileAendern(int feld, long satz, long rowId, const std::map<int, QString>& spalten, long long version,
                                 const void* eigner = nullptr);

    // ---- extra fields, in the record's own order
    virtual QList<QPair<QString, QString>> Zusatz(long satz) = 0;
    void ZusatzSetzen(long satz, const QList<QPair<QString, QString>>& extras);
    // Names used in the database, in order of first use.
    virtual QStringList Zusatznamen() = 0;

    // ---- maintenance (false while another process has the database open; Entfernen also
    // while this process holds a record lock). When another cause made it fail (a full disk,
    // a read-only file), grund receives it; it stays empty when the database was in use.
    virtual bool Entfernen(QString* grund = nullptr) = 0;
    // The number that record alt carries after the last Entfernen of this process; 0 when that
    // purge removed it.
    long NummerNachEntfernen(long alt) const;
    virtual bool Reorganisieren(int ix, QString* grund = nullptr) = 0;  // -1 = all
    virtual bool MemoKettenPacken() = 0;
    // True when no other process has the database open or a record locked.
    virtual bool Allein() = 0;

    // ---- record locks, per process and across processes
    // Takes the edit lock of record nr for eigner and reads the record as it is stored under the
    // lock into row (when given): the lock is a claim on that version. False when another
    // object or program holds it, or the record is not there.
    bool Sperren(long nr, const void* eigner, DbRow* row = nullptr);
    // Why an edit lock this storage refused was refused, in words for the user: the cause that
    // keeps it from locking records at all (a lock file this user may not write). Empty when the
    // record is held by another window or program.
    QString SperrGrund() const { return SperrHindernis(); }
    // Whether e refuses a write only because another window or program holds the record (a run
    // skips such a record); false for a storage that can lock no record at all.
    bool AndererHaelt(const TLError& e) const;
    void Entsperren(long nr, const void* eigner);
    // The edit locks taken for the writes of the open transaction, and how many one transaction
    // should hold at most (a server keeps them in a table of bounded size): a long run commits
    // its slice before it takes more.
    std::size_t TransaktionsSperren() const { return m_tempLocks.size(); }
    virtual std::size_t SperrenJeTransaktion() const { return std::size_t(-1); }

    // The generation of the database this process last read: grows with every purge and
    // reorganisation (of any program).
    long long Generation() const { return m_generation; }

    // ---- change notification to the objects of this process
    void HoererAnmelden(IRecordChangeListener* l);
    void HoererAbmelden(IRecordChangeListener* l);
    void AenderungMelden(long nr);
    // Grows with every change made through this process's objects.
    unsigned long Aenderungszahl() const { return m_changes; }
    // Whether other programs' changes reach the listeners by themselves, each naming its records
    // or all of them (a database server's notices); false where a changed Datenstand is all
    // that is known of them.
    virtual bool FremdeBenannt() const { return false; }

protected:
    DbStorage() = default;
    // Refuses a write to a database this program may not write; else ZwischenstandBeginnen.
    void SchreibenBeginnen();
    // Opens the engine's database for the folder (see Oeffnen).
    virtual bool Einrichten(const QString& folder, const QString& controlTld, long& err, QString& errText,
                      bool readOnly) = 0;
    // Gives up the connection, the transaction and the locks (AlleSchliessen).
    virtual void Schliessen() = 0;
    // Brings the tables up to the definition when that is pending and allowed (an open for
    // writing of a storage first opened read-only).
    virtual bool SchemaAnpassen(long& err, QString& errText) = 0;
    // The busy time-out has changed.
    virtual void WartedauerGeaendert() {}
    // The definition text of the chain of field feld: "Kette<n>.tld" beside Control.tld; false
    // when the database has none. Throws TLError when it exists but cannot be read.
    virtual bool KettenText(int feld, QByteArray& text);

    // What an engine does for the transactions and locks this class keeps count of.
    // Begins the outermost transaction; throws and leaves nothing open when it cannot.
    virtual void TxBeginnen() = 0;
    // Completes the transaction TxBeginnen began: it then holds the database's write lock
    // (waited for with the notice) and knows the database's counters. When this throws, Beginnen
    // undoes the transaction with TxVerwerfen.
    virtual void TxEinrichten() = 0;
    // Commits the outermost transaction; throws when that fails.
    virtual void TxFestschreiben() = 0;
    // The caller's warten of the commit under way (FestschreibenWaehrend), taken once: empty outside it.
    std::function<void()> FestschreibenWartenNehmen() { return std::exchange(m_commitWarten, {}); }
    // Rolls back whatever the engine still has open; never throws.
    virtual void TxVerwerfen() = 0;
    // A savepoint inside the open transaction, given up or rolled back to; SpZurueck answers
    // false when the engine has ended the whole transaction itself.
    virtual void SpBeginnen() = 0;
    virtual void SpFreigeben() = 0;
    virtual bool SpZurueck() = 0;
    // Why the engine ended the transaction itself (SpZurueck false), and why a commit failed.
    virtual QString VerlustGrund() = 0;
    virtual QString FehlerGrund(const QString& beschreibung) { return beschreibung; }
    // The message of every use of a lost transaction.
    virtual QString VerlorenText() const = 0;
    // The edit lock of record nr across processes: taken (false when another program holds it
    // or the engine cannot lock), or given up.
    virtual bool SperreNehmen(long nr) = 0;
    virtual void SperreGeben(long nr) = 0;
    // The edit locks of these records given up at once (the end of a transaction that wrote many).
    virtual void SperrenGeben(const std::vector<long>& nrs);
    // A write refused for another's edit lock on record nr (or for the engine's SperrHindernis).
    [[noreturn]] virtual void Gesperrt(long nr) const;
    // The engine's statements of the chain writes above, made inside their open write once the
    // record's lock and version are had: all rows of the chain removed, a row appended (its id
    // answered), the columns given written into the row rowId of record satz's chain (false
    // when the chain has no such row).
    virtual void KetteLeeren(int feld, long satz) = 0;
    virtual long KettenzeileAnfuegen(int feld, long satz, const QStringList& felder) = 0;
    virtual bool KettenzeileSchreiben(int feld, long satz, long rowId, const std::map<int, QString>& spalten) = 0;
    // Refuses a chain write to a field that is no chain.
    void KetteFordern(int feld) const;
    // SchluesselSpringen in record order: the records are numbered without gaps, so that the row reached is
    // known without reading.
    long InSatzfolgeSchieben(bool forward, bool edge, QString& key, long& nr, long count);
    // Suchen in record order: key read as a record number (exact: that record); else the first
    // record from that number on, which ersterAb(von, r) reads (false when there is none), or
    // the last record.
    long InSatzfolgeSuchen(const QString& key, bool exact, DbRow& r, const std::function<bool(long von, DbRow& r)>& ersterAb);
    // SchluesselSpringen along index ix: landOn(steps) lands key and nr on the row steps keys on (false,
    // leaving them, when no row lies there); when fewer than count rows lie on that side, on the
    // last of them.
    long ImIndexSchieben(int ix, bool forward, bool edge, QString& key, long& nr, long count,
                         const std::function<bool(long steps)>& landOn);
    // The start of Entfernen and Reorganisieren: grund emptied; true (with the reason in grund)
    // when this program may not write the database.
    bool WartungVerweigert(QString* grund) const;
    // No transaction open and no edit lock or claim held any more (the engine's Schliessen).
    void TransaktionUndSperrenVergessen();
    // What keeps the engine from taking any edit lock now (see SperrGrund); empty when nothing.
    virtual QString SperrHindernis() const { return QString(); }
    // The engine's appends and extra fields behind the gate of Einfuegen, ReiheEinfuegen and ZusatzSetzen
    // (their values are storable). SaetzeAnfuegen appends one record after the other unless
    // the engine can do better.
    virtual long SatzAnfuegen(const QStringList& felder, long long* version) = 0;
    virtual void SaetzeAnfuegen(const std::vector<QStringList>& saetze, std::size_t& geschrieben);
    virtual void ZusatzSchreiben(long satz, const QList<QPair<QString, QString>>& extras) = 0;
    // The gate: throws NichtSpeicherbar when a value is not storable. nr 0 is a new record;
    // feld1 names the record beside its number.
    void FelderFordern(long nr, const QString& feld1, const QStringList& felder) const;
    void KettenwerteFordern(int feld, long satz, const std::map<int, QString>& spalten);
    void KettenwerteFordern(int feld, long satz, const QStringList& werte);
    void ZusatzFordern(long satz, const QList<QPair<QString, QString>>& extras);
    [[noreturn]] void Unspeicherbar(long nr, const QString& feld1, const QString& wo) const;
    // Writes all fields of stored record nr (its keys made from them) with the next version of
    // the database's counter, and answers that version; Aendern has taken the edit lock and
    // compared the version inside the open write.
    virtual long long SatzSchreiben(long nr, const QStringList& felder) = 0;
    // The generation the engine has just read from the database (at the open, at a new session,
    // in a write): one that moved loses every claim of this process (AnspruecheVerlieren).
    void GenerationGelesen(long long generation);
    // Every edit lock of this process becomes a lost claim: its holder's writes are refused as
    // changed until it lets go. freigeben: the engine still holds the locks and gives them up.
    void AnspruecheVerlieren(bool freigeben);
    // The edit locks of this process were taken back in a new session (a server session that
    // ended): each is kept only where the record still carries the version it was claimed at
    // (versionen: record number -> stored version, missing when the record is gone); the others
    // are given up and become lost claims. Called after GenerationGelesen.
    void AnspruecheBestaetigen(const std::map<long, long long>& versionen);
    // A claim given up for good: the record's lock as taken, and the version it was taken at.
    struct Anspruch {
        const void* eigner = nullptr;
        long long version = -1;
        QString feld1;
    };
    // Record nr as stored, inside the open write; throws when it is gone or no longer carries
    // version (unless version is -1).
    DbRow WieGelesen(long nr, long long version);
    // The edit lock a write to record nr needs (see Aendern); throws when it is refused.
    void SperreFordern(long nr, const void* eigner);
    // SperreFordern in two steps, for an engine that takes the lock with the write itself: whether
    // the write must take the edit lock now (false when this process holds it for eigner or the
    // open transaction; throws when another window of this program holds it), and the lock
    // taken for the open transaction.
    bool SperreFehlt(long nr, const void* eigner);
    void SperreGenommen(long nr) { m_tempLocks.insert(nr); }
    // The locks taken for the open transaction are given up at its end.
    void TransaktionsSperrenGeben();
    // Marks the open transaction lost (see Festschreiben), for the reason given.
    void Verlieren(const QString& grund);
    // Writes of several statements as a unit of their own (ZwischenstandBeginnen).
    template <typename F>
    void Schreiben(F&& f) {
        SchreibenBeginnen();
        try {
            {
                ++m_schreibt;
                const ScopeGuard innen([this] { --m_schreibt; });
                f();
            }
            m_geschrieben = true;
            ZwischenstandFestschreiben();
        } catch (...) {
            ZwischenstandVerwerfen();
            throw;
        }
    }
    // A maintenance write (Entfernen, Reorganisieren, MemoKettenPacken): f run as Schreiben runs it;
    // false, with the failure's text in grund when given, when it failed.
    bool WartungSchreiben(const std::function<void()>& f, QString* grund);
    // A purge removed these numbers (ascending) and closed the gaps: the listeners hear of it.
    void Entfernt(std::vector<long> entfernt);
    // Reads the definition controlTld into m_def and the index fields; false with err and
    // errText set as Oeffnen describes.
    bool DefinitionAusDateiLesen(const QString& controlTld, long& err, QString& errText);
    // The same for the definition's text.
    bool DefinitionAusBytesLesen(const QByteArray& bytes, long& err, QString& errText);
    // The index keys of a record with these fields, one per index.
    QStringList SchluesselFuer(const QStringList& felder) const;

    QString m_folder;
    TldDefinition m_def;
    std::vector<std::vector<int>> m_indexFields;   // per index: key field numbers
    std::vector<std::vector<long>> m_indexTypes;   // per index: their types
    std::map<int, TldDefinition> m_chainDefs;
    bool m_writable = true;
    int m_depth = 0;
    // See FestschreibenWaehrend.
    std::function<void()> m_commitWarten;
    bool m_verloren = false;
    QString m_verlorenGrund;
    // Why the last outermost transaction kept nothing (empty when it was stored or none ended).
    QString m_gescheitert;
    // The open transaction wrote through Schreiben.
    bool m_geschrieben = false;
    // Writes under way (Schreiben): a failing statement inside one undoes that write alone.
    int m_schreibt = 0;
    std::map<long, const void*> m_recordLocks;
    // The version and first field of each record in m_recordLocks as it was claimed (at the lock,
    // then at this process's own saves).
    std::map<long, Anspruch> m_ansprueche;
    // Claims lost with a session or a generation: record number -> the claim as it was.
    std::map<long, Anspruch> m_verloreneAnsprueche;
    // The generation last read; -1 before the first read.
    long long m_generation = -1;
    // Edit locks taken for the writes of the open transaction.
    std::set<long> m_tempLocks;
    std::vector<IRecordChangeListener*> m_listeners;
    unsigned long m_changes = 0;
    unsigned long m_changesAtBegin = 0;
    // The numbers the last purge removed, ascending.
    std::vector<long> m_entfernt;
};
