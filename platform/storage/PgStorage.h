#pragma once
// The storage engine of a database server (PostgreSQL through libpq), chosen by
// DbServer::Verbindung. The server's catalogue table "velinor_datenbanken" numbers the
// program's databases by name (the name of the ".DBD" folder, found whatever its case as the
// folder is, DbOrt) and keeps their definitions, and "velinor_ketten" their chain definitions
// (stored with the catalogue entry), both in the schema "velinor_katalog" and always named with
// it. The tables of database n live in the schema "db<n>", made with its catalogue entry and
// marked with it in its meta table (never a schema found there already): records (nr, geloescht, version, f1..fN, the
// sort keys k1..kM as bytes with their key texts t1..tM), zusatz, the chains kette<f> and meta.
// Every value is bound; table names come from numbers only.
//
// Locks are the server's session advisory locks of the class n, so that a workstation that
// dies or loses its connection gives them up: "in use" (0, shared; a purge or reorganisation
// needs it alone), one edit lock per record (its number), and the write lock of a transaction
// (-1, held to its end), so that writers of one database take turns as on a local file.
// Another workstation's commit reaches this one as a notification.
#include "platform/storage/DbStorage.h"
#include "platform/storage/PgPflege.h"
#include "platform/storage/PgWiederverbindung.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class QSocketNotifier;

struct pg_conn;
struct pg_result;

class PgStorage final : public DbStorage {
public:
    // The engine on the server verbindung (empty: the one DbServer::Verbindung names).
    explicit PgStorage(const QString& verbindung = QString());
    ~PgStorage() override;

    // A database of the folder's name made anew on the server verbindung, from the definition
    // controlTld, inside a transaction that stays open: the caller fills it and commits, or rolls
    // back, and then the server holds nothing of it. Refused (nullptr, err and errText) when the
    // server already holds a database of that name: it is never written into. Meant for filling
    // only: its writes take no edit locks, since no one else sees the database before the commit.
    static std::shared_ptr<PgStorage> Neu(const QString& verbindung, const QString& dbdFolder, const QString& controlTld,
                                          long& err, QString& errText);

    // The message of a lost connection.
    static QString VerbindungUnterbrochen();
    // The message of a write this workstation may not make (as on a file without write right).
    static QString Schreibgeschuetzt();

    bool IstOffen() const override { return m_conn != nullptr; }

    long Anzahl() override;
    bool Laden(long nr, DbRow& row) override;
    void MehrereLaden(const long* nrs, std::size_t count, std::vector<DbRow>& rows) override;
    void SetGeloescht(long nr, bool geloescht, const void* eigner = nullptr) override;
    // One statement per 100 records: each record's edit lock taken in order up to the first one
    // another workstation holds, and the marks of the records before it; a batch refused otherwise
    // is written again record by record, to end at the refused record.
    void SetGeloeschtReihe(const std::vector<long>& nrs, bool geloescht, std::size_t& geschrieben, std::vector<long>& gehalten) override;
    // The server's lock table is shared by all its sessions and bounded: a run's slice takes no
    // more edit locks than one session's share of it (read at the open), less what the windows of
    // this workstation hold (Sperrbudget).
    std::size_t SperrenJeTransaktion() const override;
    long Suchen(int ix, const QString& key, bool exact, DbRow* row) override;
    std::vector<long> Reihenfolge(int ix) override;
    void SeiteLesen(int ix, bool forward, bool edge, const QString& key, long nr, int limit, std::vector<DbRow>& rows,
                  QStringList& keys) override;
    long SchluesselSpringen(int ix, bool forward, bool edge, QString& key, long& nr, long count) override;
    long ZaehlenVor(int ix, long nr, QString& key) override;
    bool SchluesselVon(int ix, long nr, QString& key) override;
    long ZaehlenBis(int ix, bool before, const QString& key, long nr, long limit) override;
    // The server's plan estimate, from its statistics of the key column.
    long ZeilenDavorSchaetzen(int ix, const QString& key, long nr) override;
    long ZaehlenZwischen(int ix, const QString& loKey, long loNr, const QString& hiKey, long hiNr, long limit) override;
    std::unique_ptr<DbNebenbei> ZaehleNebenbei(int ix, const QString& key, long nr, std::function<void(long)> fertig) override;
    // Grows with every notification of another workstation's commit.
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
    // 100 records in one exchange, under a savepoint of their own.
    void SaetzeAnfuegen(const std::vector<QStringList>& saetze, std::size_t& geschrieben) override;
    void ZusatzSchreiben(long satz, const QList<QPair<QString, QString>>& extras) override;
    void KetteLeeren(int feld, long satz) override;
    long KettenzeileAnfuegen(int feld, long satz, const QStringList& felder) override;
    bool KettenzeileSchreiben(int feld, long satz, long rowId, const std::map<int, QString>& spalten) override;
    bool Einrichten(const QString& folder, const QString& controlTld, long& err, QString& errText, bool readOnly) override;
    void Schliessen() override;
    bool SchemaAnpassen(long& err, QString& errText) override;
    void WartedauerGeaendert() override;
    // The chain definitions are the server's, read at the open.
    bool KettenText(int feld, QByteArray& text) override;
    void TxBeginnen() override;
    void TxEinrichten() override;
    void TxFestschreiben() override;
    void TxVerwerfen() override;
    void SpBeginnen() override;
    void SpFreigeben() override;
    bool SpZurueck() override;
    QString VerlustGrund() override;
    QString VerlorenText() const override;
    long long SatzSchreiben(long nr, const QStringList& felder) override;
    bool SperreNehmen(long nr) override;
    void SperreGeben(long nr) override;
    void SperrenGeben(const std::vector<long>& nrs) override;

private:
    // A statement's answer, cleared when it goes.
    class Antwort {
    public:
        explicit Antwort(pg_result* r = nullptr) : m_r(r) {}
        ~Antwort();
        Antwort(Antwort&& o) noexcept : m_r(o.m_r) { o.m_r = nullptr; }
        Antwort(const Antwort&) = delete;
        Antwort& operator=(const Antwort&) = delete;
        Antwort& operator=(Antwort&& o) noexcept;
        int Rows() const;
        QString Text(int row, int col) const;
        long long Zahl(int row, int col) const;
        bool Null(int row, int col) const;
        pg_result* get() const { return m_r; }

    private:
        pg_result* m_r;
    };

    // Runs sql with the values bound as text ($1, $2, ...); a failure throws (busy as 3260,
    // a lost connection with its own message). A query or change of rows is prepared on the
    // connection once and then only executed.
    Antwort Q(const std::string& sql, std::initializer_list<QByteArray> werte = {});
    Antwort Q(const std::string& sql, const std::vector<QByteArray>& werte);
    // Runs sql and answers the state of a failure instead of throwing ("" when it worked).
    QByteArray Versuch(const std::string& sql, std::initializer_list<QByteArray> werte = {});
    // Throws the failure of the answer r (nullptr: the connection's) as PgUrsache tells it;
    // was names the step for nothing but the reader of this code.
    [[noreturn]] void Fehler(pg_result* r, const QString& was);
    bool Verbunden();
    // The name sql is prepared under on this connection (prepared now when it is new); nullptr
    // for a statement that is sent as it is.
    const std::string* Vorbereitet(const std::string& sql, int werte);
    // Whether sql is sent prepared, and the name the next statement is prepared under.
    static bool Vorbereitbar(const std::string& sql);
    std::string NeuerName() const;
    // The sort key of a key text as the server's byte-string literal.
    static QByteArray Bytes(const QString& key);
    static QByteArray Zahl(long long n) { return QByteArray::number(n); }
    std::string Tab(const std::string& table) const;
    std::string Spalten() const;
    void ReadRow(const Antwort& a, int row, DbRow& out) const;
    // True when the tables and keys fit the definition; else CreateSchema changes them.
    bool SchemaFits();
    std::string KeySignature(std::size_t ix) const;
    void CreateSchema();
    // The tables and keys the definition asks for, made in one transaction.
    void SchemaAnlegen();
    void RebuildKeys(int ix);
    bool TryLock(long objekt);
    // The database's generation as stored, and raised by one inside the open write (a purge, a
    // reorganisation); answers the new one.
    long long GenerationLesen();
    long long GenerationErhoehen();
    void Freigeben(long objekt);
    // The write lock of the database for the open transaction, waiting with the notice.
    void Schreibsperre();
    // Takes the notifications the connection has received: another workstation's commit moves
    // the data version, and the objects of this process hear of it from the event loop.
    void Zustellen();
    // Another workstation has committed: the data version moves and the listeners hear of it
    // from the event loop.
    void Fremd();
    // Tells the listeners what came, at the event loop's next turn outside any wait.
    void MeldungPlanen();
    // Watches the connection's socket, so that a notification is taken as soon as it comes.
    void Beobachten();
    // The catalogue's number of the database (made from controlTld when the server lacks it and
    // this workstation may write); false with err and errText set as Oeffnen describes.
    bool Katalog(const QString& controlTld, long& err, QString& errText);
    // Makes the catalogue in its own schema when the server lacks it (also while another
    // workstation makes it), moving the one an earlier version made where the search path said;
    // outside a transaction only. False with err and errText set as Oeffnen describes.
    bool KatalogTabelle(long& err, QString& errText);
    // Stores the chain definitions texte of the database dbid (inside the transaction that makes it).
    void KettenAblegen(long long dbid, const std::map<int, QByteArray>& texte);
    // Reads the database's chain definitions from the server.
    void KettenLaden();
    // The database made anew inside the transaction this opens (Neu).
    bool Anlegen(const QString& controlTld, long& err, QString& errText);
    // The catalogue's own schema: moving an earlier catalogue from schema into it, made checks
    // on its names, its databases' schemas marked as theirs (inside KatalogTabelle's transaction).
    bool KatalogUmziehen(const std::string& schema, long& err, QString& errText);
    // Inside a transaction that makes things: makes them as the owner of the server's database
    // when this workstation's role is a member of it; answers the role before (quoted), or
    // empty when nothing changed.
    std::string AlsEigentuemer();
    // The database's schema made anew inside the open transaction, with its tables and the
    // catalogue entry it belongs to; false (err, errText) when a schema of that name exists.
    bool SchemaNeu(long& err, QString& errText);
    // The database's schema is the one its catalogue entry made (made now when an earlier
    // version left the entry without it); false with err and errText otherwise.
    bool SchemaPruefen(long& err, QString& errText);
    // The message of a schema that is not this database's.
    QString FremdesSchema() const;
    // The tables and keys the definition asks for, inside the open transaction.
    void SchemaTabellen();
    // Whether this session may change the database's records: a server that takes no writes
    // (read only, a standby) or a role without the rights is as a file without write right.
    bool DarfSchreiben();

    pg_conn* m_conn = nullptr;
    // The statements prepared on this connection, by their text.
    std::unordered_map<std::string, std::string> m_vorbereitet;
    // The number of records while the open write transaction knows it (it holds the write
    // lock, so only its own appends change it); -1 when it must be read.
    long m_anzahl = -1;
    // The last number of records read and the last guess of rows before a position: they choose
    // the end from which a count beside the window starts (a stale choice costs time only, as
    // the count reads the number of records itself).
    long m_zuletztAnzahl = -1;
    struct Schaetzung {
        int ix = 0;
        QString key;
        long nr = 0;
        long rows = -1;
    };
    Schaetzung m_schaetzung;
    // Commands without values (a savepoint, its release) still to be sent: they go to the server
    // with the next statement in one exchange, in their order, so that a record written in a
    // transaction costs one round trip.
    std::vector<std::string> m_vorab;
    // Sends the commands waiting in m_vorab and the statement (prepared there when it is new) in
    // one pipeline; answers the statement's result, or its preparation's failure. A failure of a waiting command
    // leaves the transaction's savepoints unknown: the transaction is lost.
    pg_result* MitVorab(const std::string& sql, int n, const char* const* werte);
    // Ends the pipeline of befehle commands sent (gesendet false: one of them could not be sent)
    // with its sync and takes one result per command; a broken exchange throws as Q does.
    std::vector<pg_result*> PipelineErnten(bool gesendet, std::size_t befehle);
    // Sends the commands waiting in m_vorab by themselves.
    void VorabSenden();
    // Runs the write f, whose statement takes the edit locks of the records gewagt with the write
    // (f fills gewagt before the statement and empties it after). The session keeps such a lock
    // whatever is undone, so when the statement fails after taking them (a row another session
    // holds, refused as busy), they are given back once the write is undone.
    void SperrendSchreiben(std::vector<long>& gewagt, const std::function<void()>& f);
    // Runs sql once for each of the first bis rows of werte in one exchange, under a savepoint
    // of their own: a row the server refuses is undone with the rows after it, and the rows
    // before it are sent again. Answers how many rows were stored and sets abgelehnt to the
    // refused row's answer (nullptr when none); a broken exchange throws as Q does.
    std::size_t Reihe(const std::string& sql, const std::vector<std::vector<QByteArray>>& werte, std::size_t bis,
                      pg_result*& abgelehnt);
    // The append statement and its values for record nr (Einfuegen, ReiheEinfuegen).
    std::string AnhangSql() const;
    std::vector<QByteArray> AnhangWerte(long nr, const QStringList& felder) const;
    QString m_verbindung;
    long long m_dbid = 0;
    // The command that tells the other workstations of a commit.
    std::string m_melden;
    std::string m_schema;
    QString m_name;
    long long m_version = 0;
    // The chain definitions by chain field, as the server keeps them.
    std::map<int, QByteArray> m_kettenTexte;
    std::unique_ptr<QSocketNotifier> m_beobachter;
    bool m_meldungAussteht = false;
    // A notice came to be told while a statement was awaited: told once the wait ends.
    bool m_meldungNachWarten = false;
    // The connection failed; the next statement outside a transaction makes a new one.
    bool m_getrennt = false;
    // A new connection still lacks the session's locks and settings; m_holtNach while they are
    // being taken.
    bool m_nachholen = false;
    bool m_holtNach = false;
    // Neu: the database is made anew, never taken from the server, and filled before anyone
    // else sees it.
    bool m_neu = false;
    // Records written since the last upkeep of the table was started; a commit that brings them
    // to PflegeAb starts the next one.
    long m_ungepflegt = 0;
    static constexpr long PflegeAb = 5000;
    PgPflege m_pflege;

    // The lock budget: one session's share of the server's lock table, read once the connection
    // is made (max_locks_per_transaction, max_connections, max_prepared_transactions).
    void SperrBudgetLesen();
    long m_sperrenJeSitzung = 64;

    // Statements awaited in the program's one wait loop: sent without blocking, their answers
    // taken as they come, the waiting notice's "Abbrechen" cancels the statement on the server.
    // Waits until the connection's next result can be taken without blocking: the events pass
    // every 50 ms (the user's input held back), after a moment the waiting notice shows, and its
    // "Abbrechen" or the program's end cancels the statement. False when the connection broke or
    // the server never answered a cancel: the connection is then given up.
    bool Abwarten();
    // The connection's next result, awaited (nullptr at the end of a statement's results, or as
    // Abwarten answers false).
    pg_result* Ergebnis();
    // Every result of the statement sent (one command): the first failure, else the last result.
    pg_result* Sammeln();
    // Gives the connection up at once (the server then ends its session and undoes its open
    // transaction): nothing waits on it any more.
    void Aufgeben();
    // A statement is awaited on this connection: another one (from an event the wait let
    // through) is refused as busy.
    bool m_wartet = false;
    // The server was asked to cancel the statement: its failure is told as given up.
    bool m_abgebrochen = false;

    // A lost session taken back by itself: the connection made again on a timer, then Verbunden.
    // Zuruecknehmen is the take-back on a connection the timer has made; the session's state as
    // PgWiederverbindung counts it.
    bool Zuruecknehmen();
    int SitzungsZustand() const;
    void OfflineMelden(bool offline);
    PgWiederverbindung m_wiederverbindung{PgWiederverbindung::Anbindung{
        [this] { return m_conn; }, [this] { return SitzungsZustand(); }, [this] { return m_depth == 0; },
        [this] { return Zuruecknehmen(); }, [this](bool offline) { OfflineMelden(offline); }, [this] { Lebenszeichen(); }}};

    // ---- signs of life: an idle program sends the server an empty statement every few seconds
    // (from the reconnection's watch), so that the server ends the session of a workstation that
    // went silent (cut off, hung) after kLeerlaufMs, and this program finds a server that does not
    // answer within kStilleMs: the connection is then given up and the program is offline.
    static constexpr int kLebenszeichenMs = 5000;
    static constexpr int kLeerlaufInTransaktionMs = 10000;
    // Ends the session holding the write lock when it has waited for the rest of a statement
    // from its workstation longer than kLeerlaufInTransaktionMs (see Schreibsperre).
    void Verwaist();
    static constexpr int kLeerlaufMs = 20000;
    static constexpr int kStilleMs = 10000;
    void Lebenszeichen();
    // Takes the sign of life's answer when it has come (true also when none is awaited).
    bool LebenszeichenNehmen();
    // Awaits the sign of life's answer before another statement is sent.
    void LebenszeichenAbwarten();
    bool m_lebenszeichen = false;
    QElapsedTimer m_seitLebenszeichen;
    // Since the last answer of the server; the session's idle limit once the server took it.
    QElapsedTimer m_seitAntwort;
    int m_leerlaufMs = 0;
    // The last failure was the server ending the session for its idleness.
    bool m_leerlaufBeendet = false;
    // Q sent once (Q sends it again on a session ended while idle).
    Antwort Einmal(const std::string& sql, const std::vector<QByteArray>& werte);

    // ---- pages without counting, and notices that name the records written
public:
    // The notices are heard on the socket and passed on with the records they name.
    bool FremdeBenannt() const override { return m_beobachter != nullptr; }
    // From the histogram the server keeps of the key column (none before its first analysis).
    bool SchluesselBeiAnteilSchaetzen(int ix, double& anteil, QString& key, long& nr) override;

private:
    // Record nr was written in the open transaction; its commit names it to the others.
    void Vermerken(long nr);
    // The records written in the open transaction, and whether it changed more than it named.
    std::set<long> m_geschriebeneSaetze;
    bool m_alleGeschrieben = false;
    // The records other workstations named since the listeners last heard, and whether one
    // notice said all or could not be read.
    std::set<long> m_fremdeSaetze;
    bool m_fremdAlle = false;
};
