#pragma once
// The storage engine of a database server (PostgreSQL through libpq), chosen by
// DbServer::Verbindung. The server's catalogue table "velinor_datenbanken" numbers the
// program's databases by name (the name of the ".DBD" folder) and keeps their definitions; the
// tables of database n live in the schema "db<n>": records (nr, geloescht, version, f1..fN, the
// sort keys k1..kM as bytes with their key texts t1..tM), zusatz, the chains kette<f> and meta.
// Every value is bound; table names come from numbers only.
//
// Locks are the server's session advisory locks of the class n, so that a workstation that
// dies or loses its connection gives them up: "in use" (0, shared; a purge or reorganisation
// needs it alone), one edit lock per record (its number), and the write lock of a transaction
// (-1, held to its end), so that writers of one database take turns as on a local file.
// Another workstation's commit reaches this one as a notification.
#include "platform/tlrtm/db/DbStorage.h"

#include <QByteArray>

#include <initializer_list>
#include <memory>

class QSocketNotifier;

struct pg_conn;
struct pg_result;

class PgStorage final : public DbStorage {
public:
    PgStorage();
    ~PgStorage() override;

    // The message of a lost connection.
    static QString VerbindungUnterbrochen();

    bool IsOpen() const override { return m_conn != nullptr; }

    long Anzahl() override;
    bool Load(long nr, DbRow& row) override;
    void LoadMany(const long* nrs, std::size_t count, std::vector<DbRow>& rows) override;
    long Insert(const QStringList& felder) override;
    void SetGeloescht(long nr, bool geloescht, const void* owner = nullptr) override;
    long Seek(int ix, const QString& key, bool exact, DbRow* row) override;
    std::vector<long> Order(int ix) override;
    void ReadOrdered(int ix, bool first, QString& key, long& nr, int limit, std::vector<DbRow>& rows) override;
    void ReadPage(int ix, bool forward, bool edge, const QString& key, long nr, int limit, std::vector<DbRow>& rows,
                  QStringList& keys) override;
    long SkipKeys(int ix, bool forward, bool edge, QString& key, long& nr, long count) override;
    long CountBefore(int ix, long nr, QString& key) override;
    bool KeyOf(int ix, long nr, QString& key) override;
    long CountUpTo(int ix, bool before, const QString& key, long nr, long limit) override;
    long CountBetween(int ix, const QString& loKey, long loNr, const QString& hiKey, long hiNr, long limit) override;
    long SampleKeys(int ix, bool forward, bool edge, QString& key, long& nr, long count, long step, QStringList& keys,
                    std::vector<long>& nrs) override;
    // Grows with every notification of another workstation's commit.
    long long DataVersion() override;
    std::vector<long> Page(int ix, const QString& key, int limit) override;


    void ChainRowsInto(int feld, long satz, KettenBlock& block) override;
    long ChainCount(int feld, long satz) override;
    void ReplaceChain(int feld, long satz, const QList<QStringList>& rows) override;
    long ChainInsert(int feld, long satz, const QStringList& felder) override;
    void ChainUpdate(int feld, long rowId, const QStringList& felder) override;

    QList<QPair<QString, QString>> Extras(long satz) override;
    void SetExtras(long satz, const QList<QPair<QString, QString>>& extras) override;
    QStringList ExtraNames() override;

    bool Entfernen(QString* grund = nullptr) override;
    bool Reorganisieren(int ix, QString* grund = nullptr) override;
    bool MemoKettenPacken() override;
    bool Alone() override;


protected:
    bool Init(const QString& folder, const QString& controlTld, long& err, QString& errText, bool readOnly) override;
    void Close() override;
    bool FitSchema(long& err, QString& errText) override;
    void BusyTimeoutChanged() override;
    void TxBeginnen() override;
    void TxFestschreiben() override;
    void TxVerwerfen() override;
    void SpBeginnen() override;
    void SpFreigeben() override;
    bool SpZurueck() override;
    QString VerlustGrund() override;
    QString VerlorenText() const override;
    void SatzSchreiben(long nr, const QStringList& felder) override;
    bool SperreNehmen(long nr) override;
    void SperreGeben(long nr) override;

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
    // a lost connection with its own message).
    Antwort Q(const std::string& sql, std::initializer_list<QByteArray> werte = {});
    Antwort Q(const std::string& sql, const std::vector<QByteArray>& werte);
    // Runs sql and answers the state of a failure instead of throwing ("" when it worked).
    QByteArray Versuch(const std::string& sql, std::initializer_list<QByteArray> werte = {});
    [[noreturn]] void Fehler(pg_result* r, const QString& was);
    bool Verbunden();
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
    void RebuildKeys(int ix);
    bool TryLock(long objekt);
    void Freigeben(long objekt);
    // The write lock of the database for the open transaction, waiting with the notice.
    void Schreibsperre();
    // Takes the notifications the connection has received: another workstation's commit moves
    // the data version, and the objects of this process hear of it from the event loop.
    void Zustellen();
    // Another workstation has committed: the data version moves and the listeners hear of it
    // from the event loop.
    void Fremd();
    // Watches the connection's socket, so that a notification is taken as soon as it comes.
    void Beobachten();

    pg_conn* m_conn = nullptr;
    QString m_verbindung;
    long long m_dbid = 0;
    std::string m_schema;
    QString m_name;
    long long m_version = 0;
    std::unique_ptr<QSocketNotifier> m_beobachter;
    bool m_meldungAussteht = false;
    // The connection failed; the next statement outside a transaction makes a new one.
    bool m_getrennt = false;
    // A new connection still lacks the session's locks and settings; m_holtNach while they are
    // being taken.
    bool m_nachholen = false;
    bool m_holtNach = false;
};
