#include "platform/storage/DbWarten.h"
#include "platform/storage/PgStorage.h"

#include "platform/storage/Aenderungsnachricht.h"

#include "platform/base/FileReplace.h"
#include "platform/base/QtEdge.h"
#include "platform/base/TLError.h"
#include "platform/base/TLPath.h"
#include "platform/storage/DbOrt.h"
#include "platform/storage/DbServer.h"
#include "platform/storage/DbServerZustand.h"
#include "platform/storage/GermanCollation.h"
#include "platform/storage/IndexKey.h"
#include "platform/storage/PgErreichbar.h"
#include "platform/storage/PgNebenanfrage.h"
#include "platform/storage/PgUrsache.h"
#include "platform/storage/Sperrbudget.h"
#include "platform/base/ScopeGuard.h"

#include <QElapsedTimer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDir>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QThread>

#include <libpq-fe.h>

#include <algorithm>
#include <map>
#include <set>
#include <thread>
#include <utility>

#include <poll.h>
#include <sys/socket.h>

namespace {

constexpr long StorageError = 3043;
const QString Source = QStringLiteral("TLRTM");
// The advisory lock objects of a database besides its record numbers.
constexpr long long InUse = 0;
constexpr long long Writer = -1;
// A record's unit of writes inside a transaction.
const std::string Sicherung = "SAVEPOINT tl_satz";
const std::string SicherungFrei = "RELEASE SAVEPOINT tl_satz";
// Records of a long run sent in one exchange: the marks of a flag run, the appends of an import.
constexpr std::size_t kStapel = 100;

std::string ChainTable(int feld) { return "kette" + std::to_string(feld); }

// The catalogue lies in a schema of its own, named in every statement: a workstation's search
// path (a schema named after its role) never decides which catalogue it uses.
const std::string KatalogSchema = "velinor_katalog";
const std::string Datenbanken = KatalogSchema + ".velinor_datenbanken";
const std::string Ketten = KatalogSchema + ".velinor_ketten";

// The catalogue: numbers and definitions of the databases by name, with the key the name is
// found under (DbOrt::Schluessel) and the place of the folder that made the database.
const std::string KatalogSql = "CREATE TABLE " + Datenbanken +
                               "(id serial PRIMARY KEY, name text NOT NULL UNIQUE, schluessel text NOT NULL UNIQUE, ordner text, "
                               "definition bytea)";

// The chain definitions of the databases in the catalogue, by database and chain field.
const std::string KettenSql = "CREATE TABLE " + Ketten + "(datenbank integer NOT NULL REFERENCES " + Datenbanken +
                              "(id) ON DELETE CASCADE, feld integer NOT NULL, definition bytea NOT NULL, PRIMARY KEY(datenbank, feld))";

// The advisory lock (two keys: no database's number is 0) under which the catalogue is made or
// moved, so that two workstations doing it at once take turns.
const std::string KatalogSperre = "SELECT pg_advisory_xact_lock(0, 1)";

// Whether the table (or schema) exists, read from the server's catalogue with the statement's
// own snapshot: the name look-up's cache does not see another session's commit made while this
// transaction waited for its turn.
const std::string TabelleDa =
    "SELECT EXISTS(SELECT 1 FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE "
    "n.nspname = $1 AND c.relname = $2)";
const std::string SchemaDa = "SELECT EXISTS(SELECT 1 FROM pg_catalog.pg_namespace WHERE nspname = $1)";

// The rows of a database's meta table that say which catalogue entry made its schema.
const QByteArray KatalogId = "katalog_id";
const QByteArray KatalogName = "katalog_name";

// The local definition text controlTld; false with err and errText set as Oeffnen describes.
bool DefinitionLesen(const QString& controlTld, QByteArray& def, long& err, QString& errText) {
    if (const FileReplace::Result r = FileReplace::Read(controlTld, def); !r) {
        err = r.number == 53 ? 53 : 75;
        errText = r.description;
        // Neither the server nor this workstation has the database.
        if (r.Missing())
            errText = QStringLiteral("Die Datenbank \"%1\" ist nicht vorhanden.")
                          .arg(QFileInfo(QFileInfo(controlTld).path()).absoluteFilePath().chopped(4));
        return false;
    }
    return true;
}

// The chain definitions "Kette<n>.tld" of the chain fields of s in its local folder, by chain
// field; throws TLError when one cannot be read whole, so that the server never keeps a broken one.
std::map<int, QByteArray> KettenDesOrdners(const QString& folder, const DbStorage& s) {
    std::map<int, QByteArray> texte;
    for (int feld = 1; feld <= s.Def().Felder.size(); ++feld) {
        if (!s.IstKettenfeld(feld)) continue;
        const QString datei = TLPath::FindCaseInsensitive(folder, QStringLiteral("Kette%1.tld").arg(feld));
        if (!QFileInfo::exists(datei)) continue;
        QByteArray text;
        if (const FileReplace::Result r = FileReplace::Read(datei, text); !r) throw TLError(r.number, r.description, Source);
        (void)DbStorage::KettenDefinition(text, feld, QFileInfo(folder).completeBaseName());
        texte[feld] = text;
    }
    return texte;
}

// A bytea value of the server's text form as its bytes: the hex form ("\x..") or the escape
// form, whichever the server's setting bytea_output gives.
QByteArray ByteaText(const char* wert) {
    std::size_t n = 0;
    unsigned char* b = PQunescapeBytea(reinterpret_cast<const unsigned char*>(wert), &n);
    if (!b) throw TLError(StorageError, QStringLiteral("Der Arbeitsspeicher reicht nicht aus."), Source);
    QByteArray out(reinterpret_cast<const char*>(b), static_cast<qsizetype>(n));
    PQfreemem(b);
    return out;
}
// A statement's result that is no failure (rows or none).
bool Gelungen(const pg_result* r) {
    const ExecStatusType st = PQresultStatus(r);
    return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
}
// A column's name: the prefix, then the number appended (never the prefix inserted in front of
// the number's text, which moves the digits along a length the optimiser cannot bound).
std::string Col(const char* p, long long i) {
    std::string name(p);
    name += std::to_string(i);
    return name;
}

// While a statement is awaited the events pass this often; the waiting notice shows after
// kHinweisMs, and then looks at its "Abbrechen" every kHinweisTaktMs.
constexpr qint64 kTaktMs = 50;
constexpr qint64 kHinweisMs = 300;
constexpr qint64 kHinweisTaktMs = 20;
// How long the server is given to end a statement it was asked to cancel: a server that does not
// answer by then is taken as lost.
constexpr qint64 kAbbruchMs = 5000;

// Waits up to ms milliseconds for the socket to become readable (or writable, when the client
// still has data to send); answers whether it did.
bool Lauschen(int fd, bool senden, qint64 ms) {
    pollfd p{fd, static_cast<short>(POLLIN | (senden ? POLLOUT : 0)), 0};
    return ::poll(&p, 1, static_cast<int>(std::max<qint64>(ms, 0))) > 0;
}

// Asks the server to cancel the connection's statement. The request is a connection of its own,
// which a cut network may hold up for long: it is made beside the program's thread.
void AbbruchSenden(pg_conn* conn) {
    PGcancel* abbruch = PQgetCancel(conn);
    if (!abbruch) return;
    std::thread([abbruch] {
        char fehler[256];
        PQcancel(abbruch, fehler, sizeof fehler);
        PQfreeCancel(abbruch);
    }).detach();
}

}  // namespace

// ---------------------------------------------------------------- answers

PgStorage::Antwort::~Antwort() {
    if (m_r) PQclear(m_r);
}
PgStorage::Antwort& PgStorage::Antwort::operator=(Antwort&& o) noexcept {
    if (this != &o) {
        if (m_r) PQclear(m_r);
        m_r = o.m_r;
        o.m_r = nullptr;
    }
    return *this;
}
int PgStorage::Antwort::Rows() const { return m_r ? PQntuples(m_r) : 0; }
QString PgStorage::Antwort::Text(int row, int col) const {
    return QString::fromUtf8(PQgetvalue(m_r, row, col), PQgetlength(m_r, row, col));
}
long long PgStorage::Antwort::Zahl(int row, int col) const { return std::strtoll(PQgetvalue(m_r, row, col), nullptr, 10); }
bool PgStorage::Antwort::Null(int row, int col) const { return PQgetisnull(m_r, row, col) != 0; }

QString PgStorage::VerbindungUnterbrochen() { return PgUrsache::VerbindungUnterbrochen(); }

QByteArray PgStorage::Bytes(const QString& key) { return "\\x" + GermanCollation::SortKey(key).toHex(); }

std::string PgStorage::Tab(const std::string& table) const { return m_schema + "." + table; }

bool PgStorage::Verbunden() {
    if (!m_conn) throw TLError(StorageError, QStringLiteral("Die Datenbank \"%1\" ist geschlossen.").arg(m_folder), Source);
    if (PQstatus(m_conn) == CONNECTION_OK && !m_getrennt && !m_nachholen) return true;
    if (m_nachholen && m_holtNach) return true;
    // Inside a transaction the lost one stays lost until it ends; outside one a new connection
    // takes over.
    if (m_depth > 0) return false;
    // Commands waiting for the transaction being begun wait until the session is taken again.
    std::vector<std::string> vorab;
    vorab.swap(m_vorab);
    const ScopeGuard zurueck([&] { m_vorab.swap(vorab); });
    if (PQstatus(m_conn) != CONNECTION_OK || m_getrennt) {
        // While the session is offline the timer takes it back: the statement is refused at once
        // instead of waiting for the server, unless the next attempt is due anyway (a loss not
        // known before, no event loop here to run the timer).
        if (!m_wiederverbindung.Faellig()) return false;
        m_beobachter.reset();
        // Prepared statements die with the old connection.
        m_vorbereitet.clear();
        if (!m_wiederverbindung.Verbinden()) return false;
        m_getrennt = false;
        m_nachholen = true;
    }
    // The session's settings, the "in use" lock, the notifications and this process's edit
    // locks died with the old connection and are taken again before anything else is done.
    m_holtNach = true;
    const ScopeGuard ende([this] { m_holtNach = false; });
    Q("SET client_encoding = 'UTF8'");
    WartedauerGeaendert();
    if (Versuch("SELECT pg_advisory_lock_shared($1::int, 0)", {Zahl(m_dbid)}).size())
        throw TLError(TLErr::DatabaseBusy,
                      QStringLiteral("Die Datenbank \"%1\" wird gerade an einem anderen Arbeitsplatz reorganisiert. "
                                     "Bitte versuchen Sie es in einem Augenblick noch einmal.")
                          .arg(m_name),
                      Source);
    Q("LISTEN velinor_" + std::to_string(m_dbid));
    // A lock another workstation took meanwhile stays its own: a write of that record is
    // refused as any write under another's lock.
    std::map<long, const void*> held;
    held.swap(m_recordLocks);
    for (const auto& [nr, eigner] : held) {
        if (TryLock(nr)) m_recordLocks[nr] = eigner;
        else m_ansprueche.erase(nr);
    }
    // The locks were gone for a while: a purge or reorganisation elsewhere, or a save of the
    // record, may have happened meanwhile. Under the locks taken back, the records are compared
    // with what each claim was made on; what moved is a lost claim.
    GenerationGelesen(GenerationLesen());
    if (!m_recordLocks.empty()) {
        QByteArray list = "{";
        for (const auto& [nr, eigner] : m_recordLocks) list += (list.size() > 1 ? "," : "") + Zahl(nr);
        list += "}";
        Antwort v = Q("SELECT nr, version FROM " + Tab("records") + " WHERE nr = ANY($1::bigint[])", {list});
        std::map<long, long long> versionen;
        for (int r = 0; r < v.Rows(); ++r) versionen[static_cast<long>(v.Zahl(r, 0))] = v.Zahl(r, 1);
        AnspruecheBestaetigen(versionen);
    }
    m_nachholen = false;
    m_wiederverbindung.Zurueck();
    Beobachten();
    // What other workstations committed while the connection was gone was not announced here.
    m_meldungAussteht = false;
    Fremd();
    return true;
}

bool PgStorage::Zuruecknehmen() {
    if (!m_conn || m_depth > 0 || PQstatus(m_conn) != CONNECTION_OK) return false;
    if (m_getrennt) {
        // The timer has made the connection anew: what was prepared and watched died with the old one.
        m_beobachter.reset();
        m_vorbereitet.clear();
        m_getrennt = false;
        m_nachholen = true;
    }
    try {
        return Verbunden();
    } catch (const TLError&) {
        // Refused for now (a purge elsewhere holds the database alone, the server went again):
        // the timer tries again.
        return false;
    }
}

int PgStorage::SitzungsZustand() const {
    if (!m_conn) return PgWiederverbindung::Ganz;
    if (m_getrennt || PQstatus(m_conn) != CONNECTION_OK) return PgWiederverbindung::Getrennt;
    return m_nachholen ? PgWiederverbindung::Nachholen : PgWiederverbindung::Ganz;
}

void PgStorage::OfflineMelden(bool offline) { DbServerZustand::Instanz().Melden(this, offline); }

void PgStorage::Fehler(pg_result* r, const QString&) {
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    // The answer's own message, for a cause the table does not know; never the statement.
    const char* meldung = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const QString text = QString::fromUtf8(meldung ? meldung : "");
    QByteArray s = state ? QByteArray(state) : QByteArray();
    if (r) PQclear(r);
    // The server ended the session for its idleness: nothing of the statement reached it.
    if (s == "57P05") m_leerlaufBeendet = true;
    // A connection that broke answers whatever it answers as lost.
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) s.clear();
    const bool selbst = m_abgebrochen && s == "57014";
    if (selbst) m_abgebrochen = false;
    const PgUrsache u = PgUrsache::Von(s, selbst, m_name, text);
    if (u.art == PgUrsache::Art::Verbindung) {
        m_getrennt = true;
        // The client library closes a lost connection's socket as it reads its end, which may be
        // after the wait that put the watch back: the watch stays aside until the session is
        // taken back, never watching a closed socket (or another file given its number).
        if (m_beobachter) m_beobachter->setEnabled(false);
        if (m_depth > 0) Verlieren(u.text);
        throw TLError(u.nummer, u.text, Source);
    }
    // The server ended the transaction: its commit is refused.
    if (m_depth > 0 && u.art == PgUrsache::Art::Konflikt) Verlieren(u.text);
    throw TLError(u.nummer, u.text, Source);
}

bool PgStorage::Abwarten() {
    const int fd = PQsocket(m_conn);
    // The socket's watch would take the answer's bytes, and another commit's notice from them,
    // while the events pass: the answer is taken here, the notices after it. The watch is put
    // aside only when events are about to pass; a statement answered within a beat (nearly
    // every one) never touches it.
    bool ausgesetzt = false;
    // Only the program's thread shows the notice and lets the events through.
    DbWarten warten(m_name, true);
    warten.VorDemDurchlassen([this, &ausgesetzt] {
        if (ausgesetzt || !m_beobachter || !m_beobachter->isEnabled()) return;
        m_beobachter->setEnabled(false);
        ausgesetzt = true;
    });
    // The notice's end lets the events through once more, while the answer is still to be
    // taken: a statement begun from them is refused like any other meanwhile.
    warten.Danach([this, &ausgesetzt] {
        m_wartet = false;
        // A connection lost meanwhile has closed its socket (whose number may already name
        // another file): its watch stays aside until the session is taken back.
        if (ausgesetzt && m_beobachter && m_conn && PQsocket(m_conn) == m_beobachter->socket()) m_beobachter->setEnabled(true);
        if (m_meldungNachWarten) {
            m_meldungNachWarten = false;
            MeldungPlanen();
        }
    });
    m_wartet = true;
    QElapsedTimer seit;
    seit.start();
    qint64 puls = 0;
    qint64 abbruch = -1;
    // A statement that gets no byte of its answer (and can send none of its own) for kStilleMs
    // has the server asked beside it whether it can still be reached at all: a server at work
    // answers that, one behind a cut network does not, and then the connection is given up.
    // When the server's side last moved, and that question.
    qint64 regung = 0;
    std::unique_ptr<PgErreichbar> frage;
    for (;;) {
        const int senden = PQflush(m_conn);
        if (senden < 0 || !PQconsumeInput(m_conn)) return false;
        if (senden == 0 && !PQisBusy(m_conn)) return true;
        const qint64 t = seit.elapsed();
        if (abbruch >= 0 && t - abbruch > kAbbruchMs) {
            Aufgeben();
            return false;
        }
        if (frage && frage->Antwort() == PgErreichbar::Nein) {
            Aufgeben();
            return false;
        }
        if (frage && frage->Antwort() == PgErreichbar::Ja) {
            frage.reset();
            regung = t;
        }
        if (!frage && t - regung > kStilleMs) frage = std::make_unique<PgErreichbar>(m_conn);
        if (!warten.MitHinweis()) {
            if (Lauschen(fd, senden == 1, kTaktMs)) regung = seit.elapsed();
            continue;
        }
        if (!warten.Gezeigt() && abbruch < 0 && t >= kHinweisMs) warten.Zeigen();
        const qint64 takt = warten.Gezeigt() && abbruch < 0 ? kHinweisTaktMs : kTaktMs;
        if (t - puls < takt) {
            if (Lauschen(fd, senden == 1, takt - (t - puls))) regung = seit.elapsed();
            continue;
        }
        if (warten.Gezeigt() && abbruch < 0) {
            // "Abbrechen", the close box, Escape or the program's end: the server ends the
            // statement, which then fails as cancelled.
            if (!warten.Weiter()) {
                m_abgebrochen = true;
                AbbruchSenden(m_conn);
                abbruch = seit.elapsed();
            }
        } else {
            warten.Durchlassen();
        }
        puls = seit.elapsed();
    }
}

void PgStorage::Aufgeben() {
    m_getrennt = true;
    // Closing the socket makes the client library see the connection as broken, so that no
    // later call waits on it; the server sees the close and ends the session.
    if (m_conn && PQsocket(m_conn) >= 0) {
        ::shutdown(PQsocket(m_conn), SHUT_RDWR);
        PQconsumeInput(m_conn);
    }
}

pg_result* PgStorage::Ergebnis() { return Abwarten() ? PQgetResult(m_conn) : nullptr; }

pg_result* PgStorage::Sammeln() {
    pg_result* behalten = nullptr;
    while (pg_result* r = Ergebnis()) {
        if (behalten && PQresultStatus(behalten) == PGRES_FATAL_ERROR) {
            PQclear(r);
            continue;
        }
        if (behalten) PQclear(behalten);
        behalten = r;
    }
    return behalten;
}

PgStorage::Antwort PgStorage::Q(const std::string& sql, const std::vector<QByteArray>& werte) {
    // A session the server ended while this program sat idle longer than the server keeps an idle
    // session (it passed no events, so no sign of life went) is taken back, and the statement,
    // which never reached the server, is sent again; inside a transaction it stays lost.
    const bool lange = m_leerlaufMs > 0 && m_seitAntwort.isValid() && m_seitAntwort.elapsed() >= m_leerlaufMs;
    const std::vector<std::string> vorab = m_vorab;
    m_leerlaufBeendet = false;
    try {
        return Einmal(sql, werte);
    } catch (const TLError& e) {
        if (m_depth > 0 || e.Number != DbServer::VerbindungUnterbrochen || !(lange || m_leerlaufBeendet)) throw;
    }
    m_leerlaufBeendet = false;
    m_vorab = vorab;
    return Einmal(sql, werte);
}

PgStorage::Antwort PgStorage::Einmal(const std::string& sql, const std::vector<QByteArray>& werte) {
    // An event let through while this connection awaits a statement cannot use it meanwhile.
    if (m_wartet) throw TLError(TLErr::DatabaseBusy, BesetztMeldung(m_name), Source);
    if (!Verbunden()) Fehler(nullptr, QString());
    LebenszeichenAbwarten();
    // A cancel asked for earlier belongs to a statement that has ended.
    if (m_depth == 0) m_abgebrochen = false;
    // Statements are sent without blocking and awaited in Abwarten.
    PQsetnonblocking(m_conn, 1);
    std::vector<const char*> p;
    p.reserve(werte.size());
    // Every value is text: an empty field (a null QString gives a null QByteArray) is the empty
    // text, never SQL NULL, as the local engine stores it.
    for (const QByteArray& w : werte) p.push_back(w.isNull() ? "" : w.constData());
    // A statement of a transaction outside any write (a read between writes) has a savepoint
    // of its own, sent with it: refused (a table another session holds), it leaves the
    // transaction open as it was.
    const bool sichern = m_depth > 0 && m_schreibt == 0 && !m_verloren;
    if (sichern) m_vorab.push_back(Sicherung);
    pg_result* r = nullptr;
    if (!m_vorab.empty()) {
        r = MitVorab(sql, static_cast<int>(p.size()), p.data());
    } else {
        const std::string* name = Vorbereitet(sql, static_cast<int>(p.size()));
        const int gesendet =
            name ? PQsendQueryPrepared(m_conn, name->c_str(), static_cast<int>(p.size()), p.data(), nullptr, nullptr, 0)
                 : PQsendQueryParams(m_conn, sql.c_str(), static_cast<int>(p.size()), nullptr, p.data(), nullptr, nullptr, 0);
        if (gesendet == 1) r = Sammeln();
    }
    const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        try {
            Fehler(r, QString::fromStdString(sql.substr(0, 40)));
        } catch (...) {
            if (sichern && m_conn && PQstatus(m_conn) == CONNECTION_OK && !m_getrennt)
                PQclear(PQexec(m_conn, "ROLLBACK TO SAVEPOINT tl_satz; RELEASE SAVEPOINT tl_satz"));
            throw;
        }
    }
    if (sichern) m_vorab.push_back(SicherungFrei);
    m_seitAntwort.start();
    Antwort a(r);
    // A notification that came with the answer no longer makes the socket readable.
    Zustellen();
    return a;
}

std::vector<pg_result*> PgStorage::PipelineErnten(bool gesendet, std::size_t befehle) {
    gesendet = gesendet && PQpipelineSync(m_conn) == 1;
    // One result per command, each followed by the end of its results; then the sync.
    std::vector<pg_result*> ergebnisse;
    while (gesendet && ergebnisse.size() < befehle) {
        pg_result* r = Ergebnis();
        if (!r) break;
        while (pg_result* mehr = Ergebnis()) PQclear(mehr);
        ergebnisse.push_back(r);
    }
    if (ergebnisse.size() == befehle)
        if (pg_result* sync = Ergebnis()) PQclear(sync);
    if (PQexitPipelineMode(m_conn) != 1 || ergebnisse.size() != befehle) {
        for (pg_result* r : ergebnisse) PQclear(r);
        // The exchange broke off: the connection is no longer of use.
        Fehler(nullptr, QString());
    }
    return ergebnisse;
}

pg_result* PgStorage::MitVorab(const std::string& sql, int n, const char* const* werte) {
    std::vector<std::string> vorab;
    vorab.swap(m_vorab);
    // A statement not prepared yet is prepared in the same exchange, after the waiting commands:
    // a preparation the server refuses (a table another session holds) is undone with its record.
    const bool vorbereitbar = Vorbereitbar(sql);
    const auto bekannt = m_vorbereitet.find(sql);
    const bool vorbereiten = vorbereitbar && bekannt == m_vorbereitet.end();
    const std::string name = !vorbereitbar ? std::string() : vorbereiten ? NeuerName() : bekannt->second;
    if (PQenterPipelineMode(m_conn) != 1) Fehler(nullptr, QString());
    bool gesendet = true;
    for (const std::string& c : vorab)
        gesendet = gesendet && PQsendQueryParams(m_conn, c.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    if (vorbereiten) gesendet = gesendet && PQsendPrepare(m_conn, name.c_str(), sql.c_str(), n, nullptr) == 1;
    gesendet = gesendet && (vorbereitbar ? PQsendQueryPrepared(m_conn, name.c_str(), n, werte, nullptr, nullptr, 0)
                                         : PQsendQueryParams(m_conn, sql.c_str(), n, nullptr, werte, nullptr, nullptr, 0)) == 1;
    const std::size_t befehle = vorab.size() + (vorbereiten ? 1 : 0);
    std::vector<pg_result*> ergebnisse = PipelineErnten(gesendet, befehle + 1);
    for (std::size_t i = 0; i < vorab.size(); ++i) {
        if (Gelungen(ergebnisse[i])) continue;
        for (std::size_t j = 0; j < ergebnisse.size(); ++j)
            if (j != i) PQclear(ergebnisse[j]);
        // The transaction is lost with the cause told as every other (the table, never the
        // server's text with its statement).
        if (m_depth > 0 && PQstatus(m_conn) == CONNECTION_OK) {
            const char* state = PQresultErrorField(ergebnisse[i], PG_DIAG_SQLSTATE);
            const char* meldung = PQresultErrorField(ergebnisse[i], PG_DIAG_MESSAGE_PRIMARY);
            Verlieren(PgUrsache::Von(QByteArray(state ? state : ""), false, m_name, QString::fromUtf8(meldung ? meldung : "")).text);
        }
        Fehler(ergebnisse[i], QString::fromStdString(vorab[i]));
    }
    if (vorbereiten) {
        pg_result* vorbereitung = ergebnisse[vorab.size()];
        if (!Gelungen(vorbereitung)) {
            // The statement did not run: the preparation's failure is the answer.
            PQclear(ergebnisse.back());
            ergebnisse.back() = vorbereitung;
            ergebnisse[vorab.size()] = nullptr;
        } else {
            m_vorbereitet.emplace(sql, name);
        }
    }
    for (std::size_t i = 0; i < befehle; ++i)
        if (ergebnisse[i]) PQclear(ergebnisse[i]);
    return ergebnisse.back();
}

void PgStorage::VorabSenden() {
    if (m_vorab.empty()) return;
    LebenszeichenAbwarten();
    std::string alle;
    for (const std::string& c : m_vorab) alle += c + ";";
    m_vorab.clear();
    PQsetnonblocking(m_conn, 1);
    if (PQsendQuery(m_conn, alle.c_str()) == 1) PQclear(Sammeln());
}

bool PgStorage::Vorbereitbar(const std::string& sql) {
    // Only queries and changes of rows: the server analyses them again by itself when a table
    // they name has changed. Commands (transactions, savepoints, tables) are sent as they are.
    static const char* const Arten[] = {"SELECT ", "INSERT ", "UPDATE ", "DELETE "};
    return std::any_of(std::begin(Arten), std::end(Arten), [&](const char* a) { return sql.rfind(a, 0) == 0; });
}

std::string PgStorage::NeuerName() const { return "tl" + std::to_string(m_vorbereitet.size() + 1); }

const std::string* PgStorage::Vorbereitet(const std::string& sql, int werte) {
    if (!Vorbereitbar(sql)) return nullptr;
    if (const auto it = m_vorbereitet.find(sql); it != m_vorbereitet.end()) return &it->second;
    std::string name = NeuerName();
    pg_result* r = PQsendPrepare(m_conn, name.c_str(), sql.c_str(), werte, nullptr) == 1 ? Sammeln() : nullptr;
    if (!r || PQresultStatus(r) != PGRES_COMMAND_OK) Fehler(r, QString::fromStdString(sql.substr(0, 40)));
    PQclear(r);
    return &m_vorbereitet.emplace(sql, std::move(name)).first->second;
}

PgStorage::Antwort PgStorage::Q(const std::string& sql, std::initializer_list<QByteArray> werte) {
    return Q(sql, std::vector<QByteArray>(werte));
}

QByteArray PgStorage::Versuch(const std::string& sql, std::initializer_list<QByteArray> werte) {
    try {
        Q(sql, werte);
        return QByteArray();
    } catch (const TLError& e) {
        return e.Number == TLErr::DatabaseBusy ? QByteArray("busy") : QByteArray("error");
    }
}

// ---------------------------------------------------------------- opening

PgStorage::PgStorage(const QString& verbindung) : m_verbindung(verbindung) {}
PgStorage::~PgStorage() { Schliessen(); }

std::shared_ptr<PgStorage> PgStorage::Neu(const QString& verbindung, const QString& dbdFolder, const QString& controlTld,
                                          long& err, QString& errText) {
    auto s = std::make_shared<PgStorage>(verbindung);
    s->m_neu = true;
    if (!s->Einrichten(dbdFolder, controlTld, err, errText, false)) return nullptr;
    return s;
}

void PgStorage::Schliessen() {
    m_beobachter.reset();
    // The program closes the database or ends: an upkeep still waiting or running is dropped.
    m_pflege.Aufgeben();
    if (m_conn) PQfinish(m_conn);
    m_conn = nullptr;
    m_vorbereitet.clear();
    m_anzahl = -1;
    m_vorab.clear();
    TransaktionUndSperrenVergessen();
}

QString PgStorage::Schreibgeschuetzt() { return QStringLiteral("Die Datenbank ist schreibgeschützt."); }

bool PgStorage::DarfSchreiben() {
    if (Q("SELECT current_setting('transaction_read_only')").Text(0, 0) == QLatin1String("on")) return false;
    if (m_schema.empty()) return true;
    // Tables not made yet are made by whoever may write them.
    return Q("SELECT coalesce(has_table_privilege(to_regclass($1), 'INSERT') AND has_table_privilege(to_regclass($1), 'UPDATE') "
             "AND has_table_privilege(to_regclass($1), 'DELETE'), true)",
             {QByteArray::fromStdString(Tab("records"))})
               .Text(0, 0) == QLatin1String("t");
}

bool PgStorage::Katalog(const QString& controlTld, long& err, QString& errText) {
    if (!KatalogTabelle(err, errText)) return false;
    // The catalogue is the program's when its schema belongs to this workstation's role, to the
    // owner of the server's database (the group role the program makes it as) or to a superuser:
    // one another role made before any workstation names schemas of that role's choosing.
    if (Q("SELECT n.nspowner = d.datdba OR r.rolname = current_user OR r.rolsuper FROM pg_catalog.pg_namespace n JOIN "
          "pg_catalog.pg_roles r ON r.oid = n.nspowner, pg_catalog.pg_database d WHERE n.nspname = $1 AND d.datname = "
          "current_database()",
          {QByteArray::fromStdString(KatalogSchema)})
            .Text(0, 0) != QLatin1String("t")) {
        err = 75;
        errText = QStringLiteral("Auf dem Datenbankserver besteht schon ein Schema \"%1\", das eine andere Rolle angelegt hat; "
                                 "dieses Programm übernimmt es nicht. Bitte lassen Sie es vom Verwalter des Servers prüfen.")
                      .arg(QString::fromStdString(KatalogSchema));
        return false;
    }
    const QByteArray schluessel = DbOrt::Schluessel(m_name).toUtf8();
    const QString ort = DbOrt::Ort(m_folder);
    const std::string suchen = "SELECT id, name, ordner FROM " + Datenbanken + " WHERE schluessel = $1";
    Antwort a = Q(suchen, {schluessel});
    if (a.Rows() == 0) {
        if (!m_writable) {
            // As a folder without write right that lacks the data file.
            err = 75;
            errText = QStringLiteral("Die Datenbank \"%1\" ist auf dem Datenbankserver nicht vorhanden, und dieser Arbeitsplatz "
                                     "darf dort nichts anlegen.")
                          .arg(m_name);
            return false;
        }
        // The local definitions go to the server once; from then on the server's count. The
        // entry, its chains and its schema are one transaction: no one sees the one without the
        // others, and a schema of its number that is there already is never taken over.
        QByteArray def;
        if (!DefinitionLesen(controlTld, def, err, errText) || !DefinitionAusBytesLesen(def, err, errText)) return false;
        m_kettenTexte = KettenDesOrdners(m_folder, *this);
        Q("BEGIN");
        try {
            AlsEigentuemer();
            Antwort neu = Q("INSERT INTO " + Datenbanken +
                                "(name, schluessel, ordner, definition) VALUES($1, $2, $3, $4::bytea) ON CONFLICT DO NOTHING "
                                "RETURNING id",
                            {m_name.toUtf8(), schluessel, ort.toUtf8(), "\\x" + def.toHex()});
            if (neu.Rows() == 1) {
                m_dbid = neu.Zahl(0, 0);
                m_schema = "db" + std::to_string(m_dbid);
                KettenAblegen(m_dbid, m_kettenTexte);
                if (!SchemaNeu(err, errText)) {
                    TxVerwerfen();
                    m_dbid = 0;
                    m_schema.clear();
                    return false;
                }
            }
            Q("COMMIT");
        } catch (...) {
            TxVerwerfen();
            throw;
        }
        a = Q(suchen, {schluessel});
        if (a.Rows() == 0) throw TLError(StorageError, QStringLiteral("Die Datenbank \"%1\" ließ sich auf dem Datenbankserver nicht anlegen.").arg(m_name), Source);
    }
    m_dbid = a.Zahl(0, 0);
    // The catalogue's spelling of the name: the folder may be written otherwise.
    m_name = a.Text(0, 1);
    m_schema = "db" + std::to_string(m_dbid);
    m_melden = "NOTIFY velinor_" + std::to_string(m_dbid);
    // Only a folder this workstation has can be a second one: without it, the server's
    // definitions are used and the database is the one of that name.
    const QString gemacht = a.Null(0, 2) ? QString() : a.Text(0, 2);
    if (QFileInfo(m_folder).isDir() && gemacht.isEmpty()) {
        // An entry older than the places: the first folder that opens it is its folder.
        if (m_writable) Q("UPDATE " + Datenbanken + " SET ordner = $1 WHERE id = $2 AND ordner IS NULL", {ort.toUtf8(), Zahl(m_dbid)});
    } else if (QFileInfo(m_folder).isDir() && !DbOrt::GleicherOrt(gemacht, ort)) {
        err = 58;
        errText = QStringLiteral("Der Ordner \"%1\" kann nicht als Datenbank auf dem Datenbankserver geöffnet werden: dort liegt "
                                 "schon die Datenbank \"%2\" des Ordners \"%3\". Ein Server hält zu einem Namen nur eine "
                                 "Datenbank; bitte benennen Sie einen der beiden Ordner um.")
                      .arg(QDir::cleanPath(QFileInfo(m_folder).absoluteFilePath()), m_name, gemacht);
        return false;
    }
    return SchemaPruefen(err, errText);
}

bool PgStorage::KatalogTabelle(long& err, QString& errText) {
    auto da = [&] {
        return Q(TabelleDa, {QByteArray::fromStdString(KatalogSchema), "velinor_datenbanken"}).Text(0, 0) == QLatin1String("t");
    };
    if (da()) return true;
    // A catalogue an earlier version made where the search path said (its schema, quoted).
    const std::string alt =
        "SELECT quote_ident(n.nspname) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE c.oid = "
        "to_regclass('velinor_datenbanken') AND n.nspname <> '" + KatalogSchema + "'";
    if (!m_writable) {
        err = 75;
        errText = Q(alt).Rows() > 0
                      ? QStringLiteral("Der Katalog der Datenbanken auf dem Datenbankserver muss an seinen neuen Ort gebracht werden. "
                                       "Bitte öffnen Sie die Datenbank zuerst an einem Arbeitsplatz, der auf dem Server schreiben darf.")
                      : QStringLiteral("Die Datenbank \"%1\" ist auf dem Datenbankserver nicht vorhanden, und dieser Arbeitsplatz "
                                       "darf dort nichts anlegen.")
                            .arg(m_name);
        return false;
    }
    Q("BEGIN");
    try {
        Q(KatalogSperre);
        // Another workstation may have made it while this one waited for its turn.
        if (!da()) {
            if (Q(SchemaDa, {QByteArray::fromStdString(KatalogSchema)}).Text(0, 0) == QLatin1String("t")) {
                TxVerwerfen();
                err = 75;
                errText = QStringLiteral("Auf dem Datenbankserver besteht schon ein Schema \"%1\", das keinen Katalog der "
                                         "Datenbanken hält; dieses Programm hat es nicht angelegt und übernimmt es nicht. "
                                         "Bitte lassen Sie es vom Verwalter des Servers prüfen.")
                              .arg(QString::fromStdString(KatalogSchema));
                return false;
            }
            const std::string vorher = AlsEigentuemer();
            Q("CREATE SCHEMA " + KatalogSchema);
            Antwort vorhanden = Q(alt);
            if (vorhanden.Rows() > 0) {
                // The tables are moved as their owner made them.
                if (!vorher.empty()) Q("SET LOCAL ROLE " + vorher);
                if (!KatalogUmziehen(vorhanden.Text(0, 0).toStdString(), err, errText)) {
                    TxVerwerfen();
                    return false;
                }
            } else {
                Q(KatalogSql);
                Q(KettenSql);
            }
            Q("REVOKE ALL ON SCHEMA " + KatalogSchema + " FROM PUBLIC");
            Q("REVOKE ALL ON ALL TABLES IN SCHEMA " + KatalogSchema + " FROM PUBLIC");
            Q("REVOKE ALL ON ALL SEQUENCES IN SCHEMA " + KatalogSchema + " FROM PUBLIC");
        }
        Q("COMMIT");
    } catch (const TLError&) {
        TxVerwerfen();
        // Made at the same moment by a maker that did not wait for its turn: the server refuses
        // the second of two such schemas once the first one's commit has made it.
        if (da()) return true;
        throw;
    } catch (...) {
        TxVerwerfen();
        throw;
    }
    return true;
}

bool PgStorage::KatalogUmziehen(const std::string& schema, long& err, QString& errText) {
    Q("ALTER TABLE " + schema + ".velinor_datenbanken SET SCHEMA " + KatalogSchema);
    if (Q("SELECT to_regclass($1) IS NOT NULL", {QByteArray::fromStdString(schema + ".velinor_ketten")}).Text(0, 0) ==
        QLatin1String("t"))
        Q("ALTER TABLE " + schema + ".velinor_ketten SET SCHEMA " + KatalogSchema);
    else
        Q(KettenSql);
    Q("ALTER TABLE " + Datenbanken + " ADD COLUMN IF NOT EXISTS schluessel text, ADD COLUMN IF NOT EXISTS ordner text");
    // Names the folder look-up takes as one are one database from now on: two such entries
    // are left as they are, and the office is told which.
    Antwort a = Q("SELECT id, name FROM " + Datenbanken + " ORDER BY id");
    std::map<QString, QString> namen;
    for (int r = 0; r < a.Rows(); ++r) {
        const QString name = a.Text(r, 1);
        const auto [it, neu] = namen.emplace(DbOrt::Schluessel(name), name);
        if (!neu) {
            err = 58;
            errText = QStringLiteral("Der Katalog der Datenbanken auf dem Datenbankserver hält die Datenbanken \"%1\" und \"%2\", "
                                     "deren Namen sich nur in der Schreibweise unterscheiden. Er wird erst an seinen neuen Ort "
                                     "gebracht, wenn eine von ihnen umbenannt ist; bis dahin bleibt er, wie er ist.")
                          .arg(it->second, name);
            return false;
        }
        Q("UPDATE " + Datenbanken + " SET schluessel = $1 WHERE id = $2", {DbOrt::Schluessel(name).toUtf8(), Zahl(a.Zahl(r, 0))});
        // The schemas the catalogue already used are its own: they are marked as such.
        const std::string meta = "db" + std::to_string(a.Zahl(r, 0)) + ".meta";
        if (Q("SELECT to_regclass($1) IS NOT NULL", {QByteArray::fromStdString(meta)}).Text(0, 0) == QLatin1String("t"))
            Q("INSERT INTO " + meta + "(name, wert) VALUES($1, $2), ($3, $4) ON CONFLICT (name) DO NOTHING",
              {KatalogId, Zahl(a.Zahl(r, 0)), KatalogName, name.toUtf8()});
    }
    Q("ALTER TABLE " + Datenbanken + " ALTER COLUMN schluessel SET NOT NULL, ADD UNIQUE (schluessel)");
    return true;
}

std::string PgStorage::AlsEigentuemer() {
    // The owner of the server's database, when this workstation's role is a member of it (a
    // group role of the workstations): what is made belongs to it, so that every member may use it.
    Antwort e = Q("SELECT quote_ident(r.rolname), quote_ident(current_user) FROM pg_database d JOIN pg_roles r ON r.oid = "
                  "d.datdba WHERE d.datname = current_database() AND r.rolname <> current_user AND "
                  "pg_has_role(current_user, r.oid, 'MEMBER')");
    if (e.Rows() == 0) return std::string();
    Q("SET LOCAL ROLE " + e.Text(0, 0).toStdString());
    return e.Text(0, 1).toStdString();
}

bool PgStorage::SchemaNeu(long& err, QString& errText) {
    // A schema of that name made by anyone else (before the entry was made) is never written
    // into nor read: the entry is undone with it.
    if (Q(SchemaDa, {QByteArray::fromStdString(m_schema)}).Text(0, 0) == QLatin1String("t")) {
        err = 58;
        errText = FremdesSchema();
        return false;
    }
    Q("CREATE SCHEMA " + m_schema);
    SchemaTabellen();
    Q("INSERT INTO " + Tab("meta") + "(name, wert) VALUES($1, $2), ($3, $4)", {KatalogId, Zahl(m_dbid), KatalogName, m_name.toUtf8()});
    return true;
}

QString PgStorage::FremdesSchema() const {
    return QStringLiteral("Auf dem Datenbankserver besteht schon ein Schema \"%1\", das nicht als die Datenbank \"%2\" angelegt "
                          "wurde. Es wird weder gelesen noch beschrieben; bitte lassen Sie es vom Verwalter des Servers prüfen.")
        .arg(QString::fromStdString(m_schema), m_name);
}

bool PgStorage::SchemaPruefen(long& err, QString& errText) {
    const QByteArray schema = QByteArray::fromStdString(m_schema);
    if (Q(SchemaDa, {schema}).Text(0, 0) != QLatin1String("t")) {
        // An entry whose schema was never made (an earlier version made it after the entry).
        if (!m_writable) {
            err = 75;
            errText = QStringLiteral("Die Datenbank \"%1\" ist auf dem Datenbankserver nicht fertig eingerichtet, und dieser "
                                     "Arbeitsplatz darf sie nicht ändern.")
                          .arg(m_name);
            return false;
        }
        Q("BEGIN");
        try {
            Q(KatalogSperre);
            if (Q(SchemaDa, {schema}).Text(0, 0) != QLatin1String("t")) {
                AlsEigentuemer();
                if (!SchemaNeu(err, errText)) {
                    TxVerwerfen();
                    return false;
                }
            }
            Q("COMMIT");
        } catch (...) {
            TxVerwerfen();
            throw;
        }
    }
    // The schema says which entry made it; one that says nothing or another is not this database's.
    std::map<QByteArray, QString> eintrag;
    if (Q(TabelleDa, {schema, "meta"}).Text(0, 0) == QLatin1String("t")) {
        Antwort m = Q("SELECT name, wert FROM " + Tab("meta") + " WHERE name IN ($1, $2)", {KatalogId, KatalogName});
        for (int r = 0; r < m.Rows(); ++r) eintrag[m.Text(r, 0).toUtf8()] = m.Text(r, 1);
    }
    if (eintrag[KatalogId] != QString::number(m_dbid) || eintrag[KatalogName] != m_name) {
        err = 75;
        errText = FremdesSchema();
        return false;
    }
    return true;
}

void PgStorage::KettenAblegen(long long dbid, const std::map<int, QByteArray>& texte) {
    for (const auto& [feld, text] : texte)
        Q("INSERT INTO " + Ketten + "(datenbank, feld, definition) VALUES($1, $2, $3::bytea)", {Zahl(dbid), Zahl(feld), "\\x" + text.toHex()});
}

void PgStorage::KettenLaden() {
    m_kettenTexte.clear();
    m_chainDefs.clear();
    Antwort a = Q("SELECT feld, definition FROM " + Ketten + " WHERE datenbank = $1", {Zahl(m_dbid)});
    for (int r = 0; r < a.Rows(); ++r) m_kettenTexte[static_cast<int>(a.Zahl(r, 0))] = ByteaText(PQgetvalue(a.get(), r, 1));
}

bool PgStorage::KettenText(int feld, QByteArray& text) {
    const auto it = m_kettenTexte.find(feld);
    if (it == m_kettenTexte.end()) return false;
    text = it->second;
    return true;
}

bool PgStorage::Anlegen(const QString& controlTld, long& err, QString& errText) {
    QByteArray def;
    if (!DefinitionLesen(controlTld, def, err, errText)) return false;
    if (!DefinitionAusBytesLesen(def, err, errText)) return false;
    m_kettenTexte = KettenDesOrdners(m_folder, *this);
    if (!KatalogTabelle(err, errText)) return false;
    const QString gibtEs = QStringLiteral("Der Datenbankserver hält schon eine Datenbank \"%1\"; sie wird weder überschrieben "
                                          "noch ergänzt.")
                               .arg(m_name);
    // The catalogue entry, the tables and every record are one transaction: another
    // workstation sees the database whole or not at all, and a failure leaves nothing.
    Beginnen();
    try {
        AlsEigentuemer();
        Antwort a = Q("INSERT INTO " + Datenbanken +
                          "(name, schluessel, ordner, definition) VALUES($1, $2, $3, $4::bytea) ON CONFLICT DO NOTHING RETURNING id",
                      {m_name.toUtf8(), DbOrt::Schluessel(m_name).toUtf8(), DbOrt::Ort(m_folder).toUtf8(), "\\x" + def.toHex()});
        if (a.Rows() == 0) {
            Verwerfen();
            err = 58;
            errText = gibtEs;
            return false;
        }
        m_dbid = a.Zahl(0, 0);
        m_schema = "db" + std::to_string(m_dbid);
        m_melden = "NOTIFY velinor_" + std::to_string(m_dbid);
        KettenAblegen(m_dbid, m_kettenTexte);
        // Tables left behind by a database taken out of the catalogue, or made by anyone else,
        // are never written into.
        if (!SchemaNeu(err, errText)) {
            Verwerfen();
            return false;
        }
        Q("SELECT pg_advisory_lock_shared($1::int, 0)", {Zahl(m_dbid)});
        Q("LISTEN velinor_" + std::to_string(m_dbid));
        m_writable = DarfSchreiben();
    } catch (...) {
        Verwerfen();
        throw;
    }
    return true;
}

bool PgStorage::Einrichten(const QString& folder, const QString& controlTld, long& err, QString& errText, bool readOnly) {
    m_folder = folder;
    m_name = QFileInfo(folder).completeBaseName();
    if (m_verbindung.isEmpty()) m_verbindung = DbServer::Verbindung();
    QString grund;
    m_conn = DbServer::Verbinden(m_verbindung, err, grund);
    if (!m_conn) {
        // A setting that cannot be used says so itself; a server not reached is told with the
        // client library's reason, which never holds any part of the setting.
        errText = err == DbServer::EinstellungUnbrauchbar
                      ? grund
                      : QStringLiteral("%1 Die Datenbank \"%2\" kann nicht geöffnet werden: %3").arg(VerbindungUnterbrochen(), m_name, grund);
        Schliessen();
        return false;
    }
    // The server's notices ("already exists, skipping") are no concern of the user's.
    PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
    try {
        Q("SET client_encoding = 'UTF8'");
        WartedauerGeaendert();
        m_writable = DarfSchreiben();
        SperrBudgetLesen();
        if (m_neu) {
            if (!Anlegen(controlTld, err, errText)) {
                Schliessen();
                return false;
            }
            Beobachten();
            return true;
        }
        if (!Katalog(controlTld, err, errText)) {
            Schliessen();
            return false;
        }
        Antwort d = Q("SELECT definition FROM " + Datenbanken + " WHERE id = $1", {Zahl(m_dbid)});
        const QByteArray defBytes = ByteaText(PQgetvalue(d.get(), 0, 0));
        if (!DefinitionAusBytesLesen(defBytes, err, errText)) {
            Schliessen();
            return false;
        }
        KettenLaden();
        // "In use" until closed; a purge or reorganisation elsewhere holds it alone.
        if (Versuch("SELECT pg_advisory_lock_shared($1::int, 0)", {Zahl(m_dbid)}).size()) {
            err = TLErr::DatabaseBusy;
            errText = QStringLiteral("Die Datenbank \"%1\" wird gerade an einem anderen Arbeitsplatz reorganisiert. "
                                     "Bitte versuchen Sie es in einem Augenblick noch einmal.")
                          .arg(m_name);
            Schliessen();
            return false;
        }
        // A server that takes no writes may refuse to listen as well (a standby): this
        // workstation then sees other changes on its return to the front.
        if (m_writable) Q("LISTEN velinor_" + std::to_string(m_dbid));
        else Versuch("LISTEN velinor_" + std::to_string(m_dbid));
        Beobachten();
        (void)readOnly;
        m_writable = m_writable && DarfSchreiben();
        if (m_writable) {
            CreateSchema();
        } else if (!SchemaFits()) {
            err = 75;
            errText = QStringLiteral("Die Datenbank \"%1\" ist auf dem Datenbankserver nicht fertig eingerichtet, und dieser "
                                     "Arbeitsplatz darf sie nicht ändern.")
                          .arg(m_name);
            Schliessen();
            return false;
        }
        GenerationGelesen(GenerationLesen());
    } catch (const TLError& e) {
        err = e.Number == TLErr::DatabaseBusy ? e.Number : 75;
        errText = e.Description;
        Schliessen();
        return false;
    }
    return true;
}

bool PgStorage::SchemaAnpassen(long&, QString&) { return true; }

void PgStorage::WartedauerGeaendert() {
    // A lost session gets its settings when it is taken back.
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK || m_getrennt) return;
    // A session that leaves its transaction open without a word (its workstation cut off, hung)
    // is ended by the server after kLeerlaufInTransaktionMs, and with it the write lock it holds:
    // the program's own transactions send their statements without such pauses.
    // Zero would be no limit at all on the server.
    Q("SELECT set_config('lock_timeout', $1, false), set_config('idle_in_transaction_session_timeout', $2, false)",
      {QByteArray::number(qMax(1, Wartedauer())) + "ms", QByteArray::number(kLeerlaufInTransaktionMs) + "ms"});
    // A program that sends signs of life has its session ended by the server once they stop
    // (its workstation cut off), and with it every lock it holds. A server without the setting
    // keeps such a session as before.
    if (m_wiederverbindung.Wacht() && Versuch("SELECT set_config('idle_session_timeout', $1, false)",
                                              {QByteArray::number(kLeerlaufMs) + "ms"}).isEmpty())
        m_leerlaufMs = kLeerlaufMs;
}

std::string PgStorage::KeySignature(std::size_t i) const {
    std::string sig;
    for (std::size_t j = 0; j < m_indexFields[i].size(); ++j)
        sig += std::to_string(m_indexFields[i][j]) + ":" + IndexKey::SignatureTag(m_indexTypes[i][j]).toStdString() + ";";
    // Keys made under an older form of the collation are made anew.
    return sig + GermanCollation::Form;
}

bool PgStorage::SchemaFits() {
    // Read without the write lock, so that an open never waits for another workstation's write.
    Antwort a = Q("SELECT table_name, column_name FROM information_schema.columns WHERE table_schema = $1",
                  {QByteArray::fromStdString(m_schema)});
    std::set<std::string> have;
    for (int r = 0; r < a.Rows(); ++r) have.insert(a.Text(r, 0).toStdString() + "." + a.Text(r, 1).toStdString());
    if (!have.count("meta.wert") || !have.count("zusatz.wert") || !have.count("records.version")) return false;
    for (int i = 1; i <= m_def.Felder.size(); ++i)
        if (!have.count("records." + Col("f", i))) return false;
    for (int f = 1; f <= m_def.Felder.size(); ++f)
        if (IstKettenfeld(f))
            for (int i = 1; i <= KettenDef(f).Felder.size(); ++i)
                if (!have.count(ChainTable(f) + "." + Col("f", i))) return false;
    Antwort m = Q("SELECT name, wert FROM " + Tab("meta"));
    std::map<std::string, std::string> sigs;
    for (int r = 0; r < m.Rows(); ++r) sigs[m.Text(r, 0).toStdString()] = m.Text(r, 1).toStdString();
    for (std::size_t i = 0; i < m_indexFields.size(); ++i) {
        const std::string k = Col("k", static_cast<long long>(i + 1));
        if (!have.count("records." + k) || sigs[k] != KeySignature(i)) return false;
    }
    // The generation stands beside the version counter, made with it.
    return sigs.count("generation") > 0;
}

void PgStorage::CreateSchema() {
    if (SchemaFits()) return;
    try {
        SchemaAnlegen();
    } catch (const TLError&) {
        // Another workstation made the same tables at the same moment, and the server refused
        // this one's statements for the names its commit took: they are there now, or a second
        // try in a transaction of its own makes what is missing or tells the real failure.
        if (SchemaFits()) return;
        SchemaAnlegen();
    }
}

void PgStorage::SchemaAnlegen() {
    Beginnen();
    try {
        AlsEigentuemer();
        SchemaTabellen();
        Festschreiben();
    } catch (...) {
        Verwerfen();
        throw;
    }
}

void PgStorage::SchemaTabellen() {
    Q("CREATE TABLE IF NOT EXISTS " + Tab("meta") + "(name text PRIMARY KEY, wert text)");
    std::string sql = "CREATE TABLE IF NOT EXISTS " + Tab("records") +
                      "(nr bigint PRIMARY KEY, geloescht integer NOT NULL DEFAULT 0, version bigint NOT NULL DEFAULT 0)";
    Q(sql);
    for (int i = 1; i <= m_def.Felder.size(); ++i)
        Q("ALTER TABLE " + Tab("records") + " ADD COLUMN IF NOT EXISTS " + Col("f", i) + " text NOT NULL DEFAULT ''");
    for (std::size_t i = 1; i <= m_indexFields.size(); ++i) {
        Q("ALTER TABLE " + Tab("records") + " ADD COLUMN IF NOT EXISTS " + Col("k", static_cast<long long>(i)) + " bytea");
        Q("ALTER TABLE " + Tab("records") + " ADD COLUMN IF NOT EXISTS " + Col("t", static_cast<long long>(i)) + " text");
        Q("CREATE INDEX IF NOT EXISTS " + Col("ix", static_cast<long long>(i)) + " ON " + Tab("records") + "(" +
          Col("k", static_cast<long long>(i)) + ", nr)");
    }
    // One version counter for the whole database: no two records ever carry the same version.
    Q("CREATE SEQUENCE IF NOT EXISTS " + Tab("versionen"));
    if (Q("SELECT 1 FROM " + Tab("meta") + " WHERE name = 'generation'").Rows() == 0) {
        // Versions were counted per record before: each record gets one of its own, and the
        // counter goes on from the highest.
        Q("UPDATE " + Tab("records") + " SET version = nr WHERE version <> nr");
        Q("SELECT setval('" + Tab("versionen") + "', max(version)) FROM " + Tab("records") + " HAVING max(version) > 0");
        Q("INSERT INTO " + Tab("meta") + "(name, wert) VALUES('generation', '0') ON CONFLICT (name) DO NOTHING");
    }
    Q("CREATE TABLE IF NOT EXISTS " + Tab("zusatz") +
      "(satz bigint NOT NULL, pos integer NOT NULL, name text NOT NULL, wert text NOT NULL, id bigserial, PRIMARY KEY(satz, pos))");
    for (int f = 1; f <= m_def.Felder.size(); ++f)
        if (IstKettenfeld(f)) {
            Q("CREATE TABLE IF NOT EXISTS " + Tab(ChainTable(f)) +
              "(id bigserial PRIMARY KEY, satz bigint NOT NULL, pos integer NOT NULL)");
            for (int i = 1; i <= KettenDef(f).Felder.size(); ++i)
                Q("ALTER TABLE " + Tab(ChainTable(f)) + " ADD COLUMN IF NOT EXISTS " + Col("f", i) + " text NOT NULL DEFAULT ''");
            Q("CREATE INDEX IF NOT EXISTS " + ChainTable(f) + "_satz ON " + Tab(ChainTable(f)) + "(satz, pos)");
        }
    // Keys of another definition are made anew.
    for (std::size_t i = 1; i <= m_indexFields.size(); ++i) {
        const std::string sig = KeySignature(i - 1);
        const QByteArray name = QByteArray::fromStdString(Col("k", static_cast<long long>(i)));
        Antwort a = Q("SELECT wert FROM " + Tab("meta") + " WHERE name = $1", {name});
        if (a.Rows() == 0 || a.Text(0, 0).toStdString() != sig) {
            RebuildKeys(static_cast<int>(i));
            Q("INSERT INTO " + Tab("meta") + "(name, wert) VALUES($1, $2) ON CONFLICT (name) DO UPDATE SET wert = $2",
              {name, QByteArray::fromStdString(sig)});
        }
    }
    // Nothing of the database is anyone's but its owner's and the roles it is granted to.
    Q("REVOKE ALL ON SCHEMA " + m_schema + " FROM PUBLIC");
    Q("REVOKE ALL ON ALL TABLES IN SCHEMA " + m_schema + " FROM PUBLIC");
    Q("REVOKE ALL ON ALL SEQUENCES IN SCHEMA " + m_schema + " FROM PUBLIC");
}

std::string PgStorage::Spalten() const {
    std::string s = "nr, geloescht, version";
    for (int i = 1; i <= m_def.Felder.size(); ++i) s += ", " + Col("f", i);
    return s;
}

void PgStorage::ReadRow(const Antwort& a, int row, DbRow& out) const {
    out.Nr = static_cast<long>(a.Zahl(row, 0));
    out.Geloescht = a.Zahl(row, 1) != 0;
    out.Version = a.Zahl(row, 2);
    const int n = static_cast<int>(m_def.Felder.size());
    out.Ends.resize(static_cast<std::size_t>(n));
    out.Blob.clear();
    for (int i = 0; i < n; ++i) {
        out.Blob.append(PQgetvalue(a.get(), row, 3 + i), PQgetlength(a.get(), row, 3 + i));
        out.Ends[static_cast<std::size_t>(i)] = static_cast<int>(out.Blob.size());
    }
}

void PgStorage::RebuildKeys(int ix) {
    std::string cols;
    for (int f : m_indexFields[ix - 1]) cols += ", " + Col("f", f);
    Antwort a = Q("SELECT nr" + cols + " FROM " + Tab("records"));
    const std::string u = "UPDATE " + Tab("records") + " SET " + Col("k", ix) + " = $1::bytea, " + Col("t", ix) + " = $2 WHERE nr = $3";
    for (int r = 0; r < a.Rows(); ++r) {
        QStringList values;
        for (std::size_t j = 0; j < m_indexFields[ix - 1].size(); ++j) values << a.Text(r, static_cast<int>(j) + 1);
        const QString key = IndexKey::Build(values, m_indexTypes[ix - 1]);
        Q(u, {Bytes(key), key.toUtf8(), Zahl(a.Zahl(r, 0))});
    }
    m_ungepflegt += a.Rows();
}

// ---------------------------------------------------------------- transactions

void PgStorage::Schreibsperre() {
    const QByteArray id = Zahl(m_dbid);
    DbWarten warten(m_name);
    auto frei = [&] { return Q("SELECT pg_try_advisory_xact_lock($1::int, -1)", {id}).Text(0, 0) == QLatin1String("t"); };
    if (!warten.MitHinweis()) {
        if (frei()) return;
        Verwaist();
        Q("SELECT pg_advisory_xact_lock($1::int, -1)", {id});
        return;
    }
    // Tried again every few milliseconds: a long run of another program leaves the lock free
    // only for a short gap between its slices (Scheibenlauf).
    constexpr unsigned long kSchrittMs = 5;
    // A new write starts afresh: a cancel asked for before is no concern of it.
    m_abgebrochen = false;
    QElapsedTimer t;
    t.start();
    QElapsedTimer puls;
    puls.start();
    while (t.elapsed() < qMin<qint64>(Wartedauer(), kHinweisMs)) {
        if (frei()) return;
        QThread::msleep(kSchrittMs);
        // The windows paint meanwhile.
        if (puls.elapsed() >= kTaktMs) {
            warten.Durchlassen();
            puls.restart();
        }
    }
    if (frei()) return;
    QElapsedTimer verwaist;
    const bool bekommen = warten.BisFrei(frei, [&] {
        if (!verwaist.isValid() || verwaist.elapsed() >= 1000) {
            Verwaist();
            verwaist.start();
        }
        QThread::msleep(kSchrittMs);
    });
    if (!bekommen) throw TLError(TLErr::DatabaseBusy, BesetztMeldung(m_name), Source);
}

void PgStorage::Verwaist() {
    // The holder of the write lock has waited for the rest of a statement from its workstation
    // longer than a session may idle inside its transaction: its workstation was cut off in the
    // middle of sending (the server's own limits are not running then). It is ended, as the
    // server ends an idle one, when this session's role may.
    // Inside the write's transaction (its BEGIN went with the first try): a savepoint of its own,
    // so that a refusal here leaves the transaction usable.
    PQclear(PQexec(m_conn, "SAVEPOINT tl_verwaist"));
    try {
        Q("SELECT count(*) FILTER (WHERE pg_terminate_backend(a.pid)) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
          "JOIN pg_roles r ON r.oid = a.usesysid "
          "WHERE l.locktype = 'advisory' AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
          "AND l.classid::bigint = $1::bigint AND l.objid::bigint = 4294967295 AND l.objsubid = 2 AND l.granted "
          "AND a.pid <> pg_backend_pid() AND a.state = 'active' AND a.wait_event = 'ClientRead' "
          "AND a.state_change < clock_timestamp() - $2::interval AND pg_has_role(a.usesysid, 'USAGE') "
          "AND (NOT r.rolsuper OR (SELECT rolsuper FROM pg_roles WHERE rolname = current_user))",
          {Zahl(m_dbid), QByteArray::number(kLeerlaufInTransaktionMs) + " milliseconds"});
        PQclear(PQexec(m_conn, "RELEASE SAVEPOINT tl_verwaist"));
    } catch (const TLError&) {
        // Not to be ended from here: the lock is awaited as before, in the transaction as it was.
        PQclear(PQexec(m_conn, "ROLLBACK TO SAVEPOINT tl_verwaist; RELEASE SAVEPOINT tl_verwaist"));
    }
}

void PgStorage::TxBeginnen() {
    m_anzahl = -1;
    // Sent with the write lock's statement.
    m_vorab.assign(1, "BEGIN");
}

void PgStorage::TxEinrichten() { Schreibsperre(); }

void PgStorage::TxFestschreiben() {
    m_anzahl = -1;
    // The commit releases every savepoint itself. The other workstations are told when, and
    // only when, the commit holds: the notice goes with it.
    m_vorab.clear();
    // The notice names the records written (see Aenderungsnachricht); the text holds digits and
    // commas only.
    if ((m_changes != m_changesAtBegin || m_geschrieben) && !m_melden.empty())
        m_vorab.push_back(m_melden + ", '" + Aenderungsnachricht::Text(m_geschriebeneSaetze, m_alleGeschrieben).toStdString() + "'");
    const ScopeGuard vergessen([this] {
        m_geschriebeneSaetze.clear();
        m_alleGeschrieben = false;
    });
    // After a large load or run the server is asked to tidy the table up, without waiting; that
    // it could not be asked changes nothing stored. It marks rows visible to all only once their
    // commit is on the disk: a server that commits without waiting for that waits this once.
    const bool pflegen = m_ungepflegt >= PflegeAb;
    if (pflegen) m_vorab.push_back("SET LOCAL synchronous_commit = on");
    Q("COMMIT");
    if (pflegen) {
        m_ungepflegt = 0;
        m_pflege.Starten(m_verbindung, Tab("records"));
    }
}

void PgStorage::TxVerwerfen() {
    m_anzahl = -1;
    m_geschriebeneSaetze.clear();
    m_alleGeschrieben = false;
    m_vorab.clear();
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK) PQclear(PQexec(m_conn, "ROLLBACK"));
}

void PgStorage::SpBeginnen() {
    // Sent with the unit's first statement (see m_vorab).
    m_vorab.push_back(Sicherung);
}

void PgStorage::SpFreigeben() {
    // A savepoint under which nothing was sent needs neither setting nor releasing.
    if (!m_vorab.empty() && m_vorab.back() == Sicherung) m_vorab.pop_back();
    else m_vorab.push_back(SicherungFrei);
}

bool PgStorage::SpZurueck() {
    // An append rolled back gives its number back.
    m_anzahl = -1;
    if (!m_vorab.empty() && m_vorab.back() == Sicherung) {
        // The unit has sent nothing: its savepoint is never made.
        m_vorab.pop_back();
        return true;
    }
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK || m_getrennt) {
        m_vorab.clear();
        return false;
    }
    VorabSenden();
    PQclear(PQexec(m_conn, "ROLLBACK TO SAVEPOINT tl_satz; RELEASE SAVEPOINT tl_satz"));
    return true;
}

QString PgStorage::VerlustGrund() { return VerbindungUnterbrochen(); }

QString PgStorage::VerlorenText() const {
    return QStringLiteral("Die Transaktion der Datenbank \"%1\" wurde abgebrochen, ihre Änderungen wurden nicht gespeichert: %2")
        .arg(m_name, m_verlorenGrund);
}

// ---------------------------------------------------------------- records

long PgStorage::Anzahl() {
    // A transaction holds the database's write lock from its begin: no other workstation appends
    // until its end, so the number read once stays true; this workstation's own appends keep it.
    // A transaction the server has ended took those appends with it: the count is asked again,
    // and answered as every read is then.
    if (m_depth > 0 && m_anzahl >= 0 && !m_verloren) return m_anzahl;
    const long n = static_cast<long>(Q("SELECT coalesce(max(nr), 0) FROM " + Tab("records")).Zahl(0, 0));
    if (m_depth > 0) m_anzahl = n;
    m_zuletztAnzahl = n;
    return n;
}

bool PgStorage::Laden(long nr, DbRow& row) {
    Antwort a = Q("SELECT " + Spalten() + " FROM " + Tab("records") + " WHERE nr = $1", {Zahl(nr)});
    if (a.Rows() == 0) return false;
    ReadRow(a, 0, row);
    return true;
}

void PgStorage::MehrereLaden(const long* nrs, std::size_t count, std::vector<DbRow>& rows) {
    rows.assign(count, DbRow());
    if (count == 0) return;
    QByteArray list = "{";
    for (std::size_t i = 0; i < count; ++i) list += (i ? "," : "") + Zahl(nrs[i]);
    list += "}";
    Antwort a = Q("SELECT " + Spalten() + " FROM " + Tab("records") + " WHERE nr = ANY($1::bigint[])", {list});
    std::map<long, int> at;
    for (int r = 0; r < a.Rows(); ++r) at[static_cast<long>(a.Zahl(r, 0))] = r;
    for (std::size_t i = 0; i < count; ++i)
        if (auto it = at.find(nrs[i]); it != at.end()) ReadRow(a, it->second, rows[i]);
}

std::string PgStorage::AnhangSql() const {
    std::string cols = "nr", vals = "$1";
    int p = 1;
    for (int i = 1; i <= m_def.Felder.size(); ++i) {
        cols += ", " + Col("f", i);
        vals += ", $" + std::to_string(++p);
    }
    for (std::size_t i = 1; i <= m_indexFields.size(); ++i) {
        cols += ", " + Col("k", static_cast<long long>(i)) + ", " + Col("t", static_cast<long long>(i));
        vals += ", $" + std::to_string(p + 1) + "::bytea, $" + std::to_string(p + 2);
        p += 2;
    }
    return "INSERT INTO " + Tab("records") + "(" + cols + ", version) VALUES(" + vals + ", nextval('" + Tab("versionen") + "')) RETURNING version";
}

std::vector<QByteArray> PgStorage::AnhangWerte(long nr, const QStringList& felder) const {
    std::vector<QByteArray> w{Zahl(nr)};
    for (int i = 1; i <= m_def.Felder.size(); ++i) w.push_back(felder.value(i - 1).toUtf8());
    for (const QString& key : SchluesselFuer(felder)) {
        w.push_back(Bytes(key));
        w.push_back(key.toUtf8());
    }
    return w;
}

long PgStorage::SatzAnfuegen(const QStringList& felder, long long* version) {
    long nr = 0;
    Schreiben([&] {
        // The write lock of the transaction keeps other workstations' appends out until its end.
        const long n = m_anzahl >= 0 ? m_anzahl : Anzahl();
        if (n >= m_def.MaxSaetze)
            throw TLError(StorageError,
                          QStringLiteral("Die Datenbank ist voll: mehr als %1 Datensätze sind nicht erlaubt.").arg(m_def.MaxSaetze),
                          Source);
        // The write lock of the transaction: no other workstation appends in between.
        nr = n + 1;
        Antwort a = Q(AnhangSql(), AnhangWerte(nr, felder));
        if (version && a.Rows() == 1) *version = a.Zahl(0, 0);
        m_anzahl = nr;
        Vermerken(nr);
        ++m_ungepflegt;
    });
    return nr;
}

void PgStorage::SaetzeAnfuegen(const std::vector<QStringList>& saetze, std::size_t& geschrieben) {
    geschrieben = 0;
    const std::string sql = AnhangSql();
    std::vector<std::vector<QByteArray>> werte;
    for (std::size_t ab = 0; ab < saetze.size(); ab += kStapel) {
        const std::size_t n = std::min(kStapel, saetze.size() - ab);
        std::size_t angehaengt = 0;
        bool voll = false;
        pg_result* abgelehnt = nullptr;
        // The records before a refused one are a unit that stays; the refusal is told after it.
        Schreiben([&] {
            const long anzahl = m_anzahl >= 0 ? m_anzahl : Anzahl();
            const std::size_t frei = anzahl >= m_def.MaxSaetze ? 0 : std::size_t(m_def.MaxSaetze - anzahl);
            const std::size_t passt = std::min(n, frei);
            voll = passt < n;
            werte.clear();
            for (std::size_t i = 0; i < passt; ++i) werte.push_back(AnhangWerte(anzahl + long(i) + 1, saetze[ab + i]));
            angehaengt = Reihe(sql, werte, passt, abgelehnt);
            m_anzahl = anzahl + long(angehaengt);
            m_ungepflegt += static_cast<long>(angehaengt);
            for (std::size_t i = 1; i <= angehaengt; ++i) Vermerken(anzahl + long(i));
        });
        geschrieben += angehaengt;
        if (abgelehnt) Fehler(abgelehnt, QString::fromStdString(sql.substr(0, 40)));
        if (voll)
            throw TLError(StorageError,
                          QStringLiteral("Die Datenbank ist voll: mehr als %1 Datensätze sind nicht erlaubt.").arg(m_def.MaxSaetze),
                          Source);
    }
}

std::size_t PgStorage::Reihe(const std::string& sql, const std::vector<std::vector<QByteArray>>& werte, std::size_t bis,
                             pg_result*& abgelehnt) {
    abgelehnt = nullptr;
    if (bis == 0) return 0;
    // The savepoint with the commands still waiting, and the statement prepared: then the rows.
    m_vorab.push_back("SAVEPOINT tl_reihe");
    Q("SELECT 1");
    const std::string* name = Vorbereitet(sql, static_cast<int>(werte.front().size()));
    if (PQenterPipelineMode(m_conn) != 1) Fehler(nullptr, QString());
    bool gesendet = true;
    std::vector<const char*> p;
    for (std::size_t i = 0; i < bis && gesendet; ++i) {
        p.clear();
        for (const QByteArray& w : werte[i]) p.push_back(w.isNull() ? "" : w.constData());
        gesendet = PQsendQueryPrepared(m_conn, name->c_str(), static_cast<int>(p.size()), p.data(), nullptr, nullptr, 0) == 1;
    }
    gesendet = gesendet && PQsendQueryParams(m_conn, "RELEASE SAVEPOINT tl_reihe", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    std::vector<pg_result*> ergebnisse = PipelineErnten(gesendet, bis + 1);
    std::size_t k = 0;
    // A row's statement may answer rows of its own (the version an append took).
    while (k <= bis && Gelungen(ergebnisse[k])) ++k;
    for (std::size_t i = 0; i <= bis; ++i)
        if (i != k) PQclear(ergebnisse[i]);
    Zustellen();
    if (k > bis) return bis;
    if (k == bis) Fehler(ergebnisse[k], QStringLiteral("RELEASE SAVEPOINT"));
    // Row k was refused: the rows after it did not run, and the ones before it go again.
    pg_result* zurueck = PQexec(m_conn, "ROLLBACK TO SAVEPOINT tl_reihe; RELEASE SAVEPOINT tl_reihe");
    if (!zurueck || PQresultStatus(zurueck) != PGRES_COMMAND_OK) {
        PQclear(ergebnisse[k]);
        Fehler(zurueck, QStringLiteral("ROLLBACK TO SAVEPOINT"));
    }
    PQclear(zurueck);
    pg_result* davor = nullptr;
    const std::size_t gespeichert = Reihe(sql, werte, k, davor);
    if (davor) {
        PQclear(ergebnisse[k]);
        abgelehnt = davor;
    } else {
        abgelehnt = ergebnisse[k];
    }
    return gespeichert;
}

long long PgStorage::SatzSchreiben(long nr, const QStringList& felder) {
    const int n = static_cast<int>(m_def.Felder.size());
    std::string set = "version = nextval('" + Tab("versionen") + "')";
    std::vector<QByteArray> w{Zahl(nr)};
    for (int i = 1; i <= n; ++i) {
        w.push_back(felder[i - 1].toUtf8());
        set += ", " + Col("f", i) + " = $" + std::to_string(w.size());
    }
    const QStringList keys = SchluesselFuer(felder);
    for (int i = 1; i <= keys.size(); ++i) {
        w.push_back(Bytes(keys[i - 1]));
        set += ", " + Col("k", i) + " = $" + std::to_string(w.size()) + "::bytea";
        w.push_back(keys[i - 1].toUtf8());
        set += ", " + Col("t", i) + " = $" + std::to_string(w.size());
    }
    Antwort a = Q("UPDATE " + Tab("records") + " SET " + set + " WHERE nr = $1 RETURNING version", w);
    if (a.Rows() != 1)
        throw TLError(StorageError, QStringLiteral("Der Datensatz %1 ist nicht mehr vorhanden.").arg(nr), Source);
    ++m_ungepflegt;
    Vermerken(nr);
    return a.Zahl(0, 0);
}

long long PgStorage::GenerationLesen() {
    Antwort a = Q("SELECT wert FROM " + Tab("meta") + " WHERE name = 'generation'");
    return a.Rows() ? a.Text(0, 0).toLongLong() : 0;
}

long long PgStorage::GenerationErhoehen() {
    Antwort a = Q("UPDATE " + Tab("meta") + " SET wert = (wert::bigint + 1)::text WHERE name = 'generation' RETURNING wert");
    return a.Rows() ? a.Text(0, 0).toLongLong() : m_generation;
}

void PgStorage::SperrendSchreiben(std::vector<long>& gewagt, const std::function<void()>& f) {
    try {
        Schreiben(f);
    } catch (...) {
        if (!gewagt.empty()) SperrenGeben(gewagt);
        throw;
    }
}

void PgStorage::SetGeloescht(long nr, bool geloescht, const void* eigner) {
    std::vector<long> gewagt;
    SperrendSchreiben(gewagt, [&] {
        ++m_ungepflegt;
        Vermerken(nr);
        const QByteArray wert = geloescht ? "1" : "0";
        if (m_neu || !SperreFehlt(nr, eigner)) {
            Q("UPDATE " + Tab("records") + " SET geloescht = $1 WHERE nr = $2", {wert, Zahl(nr)});
            return;
        }
        // The edit lock and the write in one statement: the mark is written only when the lock
        // was had (a run that marks many records costs one exchange per record).
        gewagt = {nr};
        Antwort a = Q("WITH s AS (SELECT pg_try_advisory_lock($3::int, $2::int) AS frei), u AS (UPDATE " + Tab("records") +
                          " SET geloescht = $1 WHERE nr = $2 AND (SELECT frei FROM s) RETURNING nr) SELECT frei FROM s",
                      {wert, Zahl(nr), Zahl(m_dbid)});
        gewagt.clear();
        if (a.Text(0, 0) != QLatin1String("t")) Gesperrt(nr);
        SperreGenommen(nr);
    });
}

void PgStorage::SetGeloeschtReihe(const std::vector<long>& nrs, bool geloescht, std::size_t& geschrieben, std::vector<long>& gehalten) {
    geschrieben = 0;
    gehalten.clear();
    const QByteArray wert = geloescht ? "1" : "0";
    // Walks the records one by one in their order (a recursive walk takes one row a step) and
    // takes the edit lock of each that needs one; the marks of the records had are written, the
    // ones another workstation holds are skipped. Answers their places in the batch (from 1).
    const std::string sql =
        "WITH RECURSIVE w(i, frei) AS (SELECT 0, true UNION ALL SELECT i + 1, CASE WHEN ($4::bool[])[i + 1] THEN "
        "pg_try_advisory_lock($2::int, (($3::bigint[])[i + 1])::int) ELSE true END FROM w WHERE "
        "i < cardinality($3::bigint[])), "
        "g AS (SELECT ($3::bigint[])[i] AS nr FROM w WHERE i > 0 AND frei), u AS (UPDATE " +
        Tab("records") + " SET geloescht = $1 WHERE nr IN (SELECT nr FROM g) RETURNING nr) SELECT (SELECT count(*) FROM u), "
                         "(SELECT coalesce(string_agg(i::text, ',' ORDER BY i), '') FROM w WHERE i > 0 AND NOT frei)";
    std::vector<long> gewagt;
    for (std::size_t ab = 0; ab < nrs.size(); ab += kStapel) {
        const std::size_t n = std::min(kStapel, nrs.size() - ab);
        std::vector<bool> sperren(n);
        std::vector<bool> frei(n, true);
        try {
            SperrendSchreiben(gewagt, [&] {
                QByteArray liste = "{", sperrListe = "{";
                gewagt.clear();
                for (std::size_t i = 0; i < n; ++i) {
                    // A record this process holds, or whose lock the transaction took, needs none.
                    sperren[i] = !m_neu && SperreFehlt(nrs[ab + i], nullptr);
                    if (sperren[i]) gewagt.push_back(nrs[ab + i]);
                    liste += (i ? "," : "") + Zahl(nrs[ab + i]);
                    sperrListe += i ? (sperren[i] ? ",t" : ",f") : (sperren[i] ? "t" : "f");
                }
                liste += "}";
                sperrListe += "}";
                Antwort a = Q(sql, {wert, Zahl(m_dbid), liste, sperrListe});
                std::fill(frei.begin(), frei.end(), true);
                const QString besetzt = a.Text(0, 1);
                for (const QString& stelle : besetzt.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                    const long i = stelle.toLong();
                    if (i >= 1 && i <= static_cast<long>(n)) frei[static_cast<std::size_t>(i - 1)] = false;
                }
                m_ungepflegt += static_cast<long>(std::count(frei.begin(), frei.end(), true));
                for (std::size_t i = 0; i < n; ++i)
                    if (frei[i]) Vermerken(nrs[ab + i]);
                // Inside the write: a write outside a transaction gives them back at its own end.
                for (std::size_t i = 0; i < n; ++i)
                    if (sperren[i] && frei[i]) SperreGenommen(nrs[ab + i]);
                gewagt.clear();
            });
        } catch (const TLError&) {
            // The batch is undone whole (a record the database refuses, a row another session
            // holds, refused as busy): its records are written again one after the other, so
            // that the ones before the refused record stay written and it is told with its own
            // error; a record another workstation holds is skipped as above. A lost connection
            // ends the run as it is.
            if (n == 1 || m_verloren || m_getrennt || !m_conn || PQstatus(m_conn) != CONNECTION_OK) throw;
            for (std::size_t i = 0; i < n; ++i) {
                try {
                    SetGeloescht(nrs[ab + i], geloescht);
                } catch (const TLError& e) {
                    if (e.Number != TLErr::RecordLocked) throw;
                    gehalten.push_back(nrs[ab + i]);
                    continue;
                }
                ++geschrieben;
            }
            continue;
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (frei[i]) ++geschrieben;
            else gehalten.push_back(nrs[ab + i]);
        }
    }
}

long PgStorage::Suchen(int ix, const QString& key, bool exact, DbRow* row) {
    if (ix < 0 || ix > static_cast<int>(m_indexFields.size())) return 0;
    DbRow local;
    DbRow& r = row ? *row : local;
    if (ix == 0)
        return InSatzfolgeSuchen(key, exact, r, [&](long von, DbRow& zeile) {
            Antwort a = Q("SELECT " + Spalten() + " FROM " + Tab("records") + " WHERE nr >= $1 ORDER BY nr LIMIT 1", {Zahl(von)});
            if (!a.Rows()) return false;
            ReadRow(a, 0, zeile);
            return true;
        });
    const QString k = IndexKey::Search(key, m_indexTypes[ix - 1]);
    const std::string kc = Col("k", ix);
    Antwort a = Q("SELECT " + Spalten() + ", " + Col("t", ix) + " FROM " + Tab("records") + " WHERE " + kc +
                      " >= $1::bytea ORDER BY " + kc + ", nr LIMIT 1",
                  {Bytes(k)});
    if (a.Rows()) {
        if (exact) {
            const QString found = a.Text(0, 3 + static_cast<int>(m_def.Felder.size()));
            const bool equal = GermanCollation::Compare(found, k) == 0 ||
                               (found.size() > k.size() && found[k.size()] == u' ' &&
                                GermanCollation::Compare(found.left(k.size()), k) == 0);
            if (!equal) return 0;
        }
        ReadRow(a, 0, r);
        return r.Nr;
    }
    if (exact) return 0;
    Antwort l = Q("SELECT nr FROM " + Tab("records") + " ORDER BY " + kc + " DESC, nr DESC LIMIT 1");
    const long nr = l.Rows() ? static_cast<long>(l.Zahl(0, 0)) : 0;
    return nr > 0 && Laden(nr, r) ? nr : 0;
}

std::vector<long> PgStorage::Reihenfolge(int ix) {
    if (ix < 0 || ix > static_cast<int>(m_indexFields.size())) ix = 0;
    Antwort a = Q("SELECT nr FROM " + Tab("records") + " ORDER BY " + (ix == 0 ? std::string() : Col("k", ix) + ", ") + "nr");
    std::vector<long> out;
    out.reserve(static_cast<std::size_t>(a.Rows()));
    for (int r = 0; r < a.Rows(); ++r) out.push_back(static_cast<long>(a.Zahl(r, 0)));
    return out;
}


void PgStorage::SeiteLesen(int ix, bool forward, bool edge, const QString& key, long nr, int limit, std::vector<DbRow>& rows,
                         QStringList& keys) {
    rows.clear();
    keys.clear();
    if (ix < 0 || ix > static_cast<int>(m_indexFields.size())) ix = 0;
    const std::string dir = forward ? "" : " DESC";
    const std::string cmp = forward ? " > " : " < ";
    const std::string t = ix == 0 ? std::string("''") : Col("t", ix);
    std::string where;
    if (edge) where = "WHERE $1::bytea IS NULL OR $2::bigint IS NULL OR true";
    else if (ix == 0) where = "WHERE $1::bytea IS NOT NULL AND nr" + cmp + "$2";
    else where = "WHERE (" + Col("k", ix) + ", nr)" + cmp + "($1::bytea, $2)";
    const std::string order = ix == 0 ? " ORDER BY nr" + dir : " ORDER BY " + Col("k", ix) + dir + ", nr" + dir;
    Antwort a = Q("SELECT " + Spalten() + ", " + t + " FROM " + Tab("records") + " " + where + order + " LIMIT $3",
                  {Bytes(key), Zahl(nr), Zahl(limit)});
    for (int r = 0; r < a.Rows(); ++r) {
        rows.emplace_back();
        ReadRow(a, r, rows.back());
        keys << (ix > 0 ? a.Text(r, 3 + static_cast<int>(m_def.Felder.size())) : QString());
    }
}

long PgStorage::SchluesselSpringen(int ix, bool forward, bool edge, QString& key, long& nr, long count) {
    if (count <= 0) return 0;
    if (ix < 0 || ix > static_cast<int>(m_indexFields.size())) ix = 0;
    if (ix == 0) return InSatzfolgeSchieben(forward, edge, key, nr, count);
    const std::string k = Col("k", ix), dir = forward ? "" : " DESC", cmp = forward ? " > " : " < ";
    // The rows passed are counted in the index alone (it holds the key and the number); only the
    // row landed on is read, for its key text.
    auto landOn = [&](long steps) {
        const std::string von = "SELECT " + Col("t", ix) + ", nr FROM " + Tab("records") + " WHERE nr = (SELECT nr FROM " +
                                Tab("records") + " ";
        const std::string ordnung = "ORDER BY " + k + dir + ", nr" + dir + " LIMIT 1 OFFSET ";
        Antwort a = edge ? Q(von + ordnung + "$1)", {Zahl(steps - 1)})
                         : Q(von + "WHERE (" + k + ", nr)" + cmp + "($1::bytea, $2) " + ordnung + "$3)",
                             {Bytes(key), Zahl(nr), Zahl(steps - 1)});
        if (a.Rows() == 0) return false;
        key = a.Text(0, 0);
        nr = static_cast<long>(a.Zahl(0, 1));
        return true;
    };
    return ImIndexSchieben(ix, forward, edge, key, nr, count, landOn);
}

bool PgStorage::SchluesselVon(int ix, long nr, QString& key) {
    if (ix < 0 || ix > static_cast<int>(m_indexFields.size())) ix = 0;
    key.clear();
    Antwort a = Q("SELECT " + (ix == 0 ? std::string("''") : Col("t", ix)) + " FROM " + Tab("records") + " WHERE nr = $1", {Zahl(nr)});
    if (a.Rows() == 0) return false;
    key = a.Text(0, 0);
    return true;
}

long PgStorage::ZaehlenBis(int ix, bool before, const QString& key, long nr, long limit) {
    if (limit < 0) return 0;
    if (ix < 0 || ix > static_cast<int>(m_indexFields.size())) ix = 0;
    if (ix == 0) return qBound(0L, before ? nr - 1 : Anzahl() - nr, limit + 1);
    // Both sides are counted along the index in ascending order (from its start for the rows
    // before): the first limit + 1 rows of the range are as many as its last ones, and the
    // server steps forward through an index several times faster than backward.
    const std::string k = Col("k", ix), cmp = before ? " < " : " > ";
    return static_cast<long>(Q("SELECT count(*) FROM (SELECT 1 FROM " + Tab("records") + " WHERE (" + k + ", nr)" + cmp +
                                   "($1::bytea, $2) ORDER BY " + k + ", nr LIMIT $3) AS s",
                               {Bytes(key), Zahl(nr), Zahl(limit + 1)})
                                 .Zahl(0, 0));
}

long PgStorage::ZeilenDavorSchaetzen(int ix, const QString& key, long nr) {
    if (ix <= 0 || ix > static_cast<int>(m_indexFields.size())) return -1;
    // Planned, not run: the server estimates from the histogram of the key column.
    Antwort a = Q("EXPLAIN (FORMAT JSON) SELECT 1 FROM " + Tab("records") + " WHERE (" + Col("k", ix) + ", nr) < ($1::bytea, $2)",
                  {Bytes(key), Zahl(nr)});
    if (a.Rows() == 0) return -1;
    const QJsonValue plan = QJsonDocument::fromJson(a.Text(0, 0).toUtf8()).array().at(0)[QStringLiteral("Plan")];
    const QJsonValue zeilen = plan[QStringLiteral("Plan Rows")];
    const long rows = zeilen.isDouble() ? static_cast<long>(zeilen.toDouble()) : -1;
    m_schaetzung = {ix, key, nr, rows};
    return rows;
}

bool PgStorage::SchluesselBeiAnteilSchaetzen(int ix, double& anteil, QString& key, long& nr) {
    if (ix <= 0 || ix > static_cast<int>(m_indexFields.size())) return false;
    // The histogram's bounds split the key column's values into parts of about equal size; the
    // first row at or behind the bound nearest the share is the row sought, and the bound's
    // place in the histogram is the share of rows before it.
    const std::string k = Col("k", ix);
    Antwort a = Q("WITH h AS (SELECT b, 1 + round($3::float8 * (cardinality(b) - 1))::int AS i FROM (SELECT "
                  "histogram_bounds::text::bytea[] AS b FROM pg_stats WHERE schemaname = $1 AND tablename = 'records' AND attname = $2) "
                  "AS s WHERE cardinality(b) > 1) SELECT r.t, r.nr, (h.i - 1)::float8 / (cardinality(h.b) - 1) FROM h, LATERAL (SELECT " +
                      Col("t", ix) + " AS t, nr FROM " + Tab("records") + " WHERE " + k + " >= h.b[h.i] ORDER BY " + k +
                      ", nr LIMIT 1) AS r",
                  {QByteArray::fromStdString(m_schema), QByteArray::fromStdString(k), QByteArray::number(qBound(0.0, anteil, 1.0), 'g', 6)});
    if (a.Rows() == 0) return false;
    key = a.Text(0, 0);
    nr = static_cast<long>(a.Zahl(0, 1));
    anteil = a.Text(0, 2).toDouble();
    return true;
}

void PgStorage::Vermerken(long nr) {
    if (m_alleGeschrieben) return;
    m_geschriebeneSaetze.insert(nr);
    if (m_geschriebeneSaetze.size() > Aenderungsnachricht::Hoechstens) {
        m_alleGeschrieben = true;
        m_geschriebeneSaetze.clear();
    }
}

long PgStorage::ZaehlenZwischen(int ix, const QString& loKey, long loNr, const QString& hiKey, long hiNr, long limit) {
    if (limit < 0) return 0;
    if (ix < 0 || ix > static_cast<int>(m_indexFields.size())) ix = 0;
    if (ix == 0) return qBound(0L, hiNr - loNr - 1, limit + 1);
    const std::string k = Col("k", ix);
    return static_cast<long>(Q("SELECT count(*) FROM (SELECT 1 FROM " + Tab("records") + " WHERE (" + k + ", nr) > ($1::bytea, $2) AND (" +
                                   k + ", nr) < ($3::bytea, $4) ORDER BY " + k + ", nr LIMIT $5) AS s",
                               {Bytes(loKey), Zahl(loNr), Bytes(hiKey), Zahl(hiNr), Zahl(limit + 1)})
                                 .Zahl(0, 0));
}


std::unique_ptr<DbNebenbei> PgStorage::ZaehleNebenbei(int ix, const QString& key, long nr, std::function<void(long)> fertig) {
    // A transaction's own writes are seen by its connection alone.
    if (ix <= 0 || ix > static_cast<int>(m_indexFields.size()) || m_depth > 0 || !m_conn || m_verbindung.isEmpty()) return nullptr;
    // Along the index alone (the upkeep after a load has marked the table's pages visible to
    // all), from the end nearer the key: a key behind the middle has the rows behind it counted
    // and taken from the number of rows (the highest record number, as records are numbered
    // without gaps), read in the same statement and so from the same state of the table. The end
    // is chosen by the guess the pager asked for this position just before and the number of
    // records read last; without them, by the middle bound of the key column's histogram, and
    // without statistics from the start.
    const std::string k = Col("k", ix), records = Tab("records");
    auto zaehlen = [&](const char* cmp) { return "(SELECT count(*) FROM " + records + " WHERE (" + k + ", nr)" + cmp + "($1::bytea, $2))"; };
    const std::string vonHinten = "(SELECT coalesce(max(nr), 0) FROM " + records + ") - 1 - " + zaehlen(" > ");
    std::string sql;
    std::vector<QByteArray> werte{Bytes(key), Zahl(nr)};
    if (m_schaetzung.rows >= 0 && m_zuletztAnzahl > 0 && m_schaetzung.ix == ix && m_schaetzung.nr == nr && m_schaetzung.key == key) {
        sql = "SELECT " + (m_schaetzung.rows > m_zuletztAnzahl / 2 ? vonHinten : zaehlen(" < "));
    } else {
        const std::string mitte = "(SELECT b[(cardinality(b) + 1) / 2] FROM (SELECT histogram_bounds::text::bytea[] AS b FROM pg_stats "
                                  "WHERE schemaname = $3 AND tablename = 'records' AND attname = $4) AS h WHERE cardinality(b) > 1)";
        sql = "SELECT CASE WHEN $1::bytea > " + mitte + " THEN " + vonHinten + " ELSE " + zaehlen(" < ") + " END";
        werte.push_back(QByteArray::fromStdString(m_schema));
        werte.push_back(QByteArray::fromStdString(k));
    }
    return PgNebenanfrage::Starten(m_verbindung, sql, std::move(werte),
                                   [fertig = std::move(fertig)](bool ok, const QString& wert) {
                                       bool zahl = false;
                                       const long n = wert.toLong(&zahl);
                                       fertig(ok && zahl && n >= 0 ? n : -1);
                                   });
}

long long PgStorage::Datenstand() {
    // A connection being made again is not read from.
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK && !m_getrennt) {
        if (!PQconsumeInput(m_conn)) {
            m_getrennt = true;
            m_wiederverbindung.Verloren();
        }
        Zustellen();
    }
    return m_version;
}

void PgStorage::Zustellen() {
    if (!m_conn) return;
    const int self = PQbackendPID(m_conn);
    bool fremd = false;
    std::vector<long> nrs;
    while (PGnotify* n = PQnotifies(m_conn)) {
        if (n->be_pid != self) {
            fremd = true;
            if (Aenderungsnachricht::Lesen(n->extra, nrs)) m_fremdeSaetze.insert(nrs.begin(), nrs.end());
            else m_fremdAlle = true;
        }
        PQfreemem(n);
    }
    if (fremd) Fremd();
}

void PgStorage::Fremd() {
    ++m_version;
    // Called without named records (a new session, whatever came meanwhile): everything may
    // have changed.
    if (m_fremdeSaetze.empty()) m_fremdAlle = true;
    MeldungPlanen();
}

void PgStorage::MeldungPlanen() {
    if (!m_beobachter || m_meldungAussteht) return;
    // Told from the event loop, never from inside the statement that received it.
    m_meldungAussteht = true;
    QTimer::singleShot(0, m_beobachter.get(), QtEdge::Slot("PgStorage", "Fremd", [this] {
        m_meldungAussteht = false;
        // A listener reads at once: while a statement's events pass, the notice waits for its
        // answer instead of having the listener refused.
        if (m_wartet) {
            m_meldungNachWarten = true;
            return;
        }
        const bool alle = m_fremdAlle || m_fremdeSaetze.size() > Aenderungsnachricht::Hoechstens;
        std::vector<long> nrs(m_fremdeSaetze.begin(), m_fremdeSaetze.end());
        m_fremdeSaetze.clear();
        m_fremdAlle = false;
        if (alle) nrs.assign(1, IRecordChangeListener::AlleSaetze);
        const auto copy = m_listeners;
        for (IRecordChangeListener* l : copy)
            for (long nr : nrs)
                if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end()) l->OnRecordChange(nr);
    }));
}

void PgStorage::Beobachten() {
    m_beobachter.reset();
    if (!m_conn || !QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread() ||
        PQsocket(m_conn) < 0)
        return;
    m_beobachter = std::make_unique<QSocketNotifier>(PQsocket(m_conn), QSocketNotifier::Read);
    QObject::connect(m_beobachter.get(), &QSocketNotifier::activated, m_beobachter.get(), QtEdge::Slot("PgStorage", "activated", [this] {
        if (!m_conn) return;
        // A lost connection makes the socket readable for good: it is watched again once the
        // session is taken back, which begins now, without waiting for a statement.
        if (!PQconsumeInput(m_conn) || PQstatus(m_conn) != CONNECTION_OK) {
            m_beobachter->setEnabled(false);
            m_getrennt = true;
            m_wiederverbindung.Verloren();
            return;
        }
        Zustellen();
        LebenszeichenNehmen();
    }));
}

long PgStorage::ZaehlenVor(int ix, long nr, QString& key) {
    if (ix < 0 || ix > static_cast<int>(m_indexFields.size())) ix = 0;
    if (!SchluesselVon(ix, nr, key)) return -1;
    if (ix == 0) return static_cast<long>(Q("SELECT count(*) FROM " + Tab("records") + " WHERE nr < $1", {Zahl(nr)}).Zahl(0, 0));
    return static_cast<long>(Q("SELECT count(*) FROM " + Tab("records") + " WHERE (" + Col("k", ix) + ", nr) < ($1::bytea, $2)",
                               {Bytes(key), Zahl(nr)})
                                 .Zahl(0, 0));
}

std::vector<long> PgStorage::Seite(int ix, const QString& key, int limit) {
    if (ix < 0 || ix > static_cast<int>(m_indexFields.size())) ix = 0;
    Antwort a = ix == 0 ? Q("SELECT nr FROM " + Tab("records") + " WHERE nr >= $1 ORDER BY nr LIMIT $2",
                            {Zahl(key.trimmed().toLong()), Zahl(limit)})
                        : Q("SELECT nr FROM " + Tab("records") + " WHERE " + Col("k", ix) + " >= $1::bytea ORDER BY " + Col("k", ix) +
                                ", nr LIMIT $2",
                            {Bytes(IndexKey::Search(key, m_indexTypes[ix - 1])), Zahl(limit)});
    std::vector<long> out;
    for (int r = 0; r < a.Rows(); ++r) out.push_back(static_cast<long>(a.Zahl(r, 0)));
    return out;
}

// ---------------------------------------------------------------- chains

void PgStorage::KettenzeilenIn(int feld, long satz, KettenBlock& block) {
    block.Leeren(IstKettenfeld(feld) ? static_cast<int>(KettenDef(feld).Felder.size()) : 0);
    if (!IstKettenfeld(feld)) return;
    const int n = block.Spalten();
    std::string cols;
    for (int i = 1; i <= n; ++i) cols += ", " + Col("f", i);
    Antwort a = Q("SELECT id" + cols + " FROM " + Tab(ChainTable(feld)) + " WHERE satz = $1 ORDER BY pos, id", {Zahl(satz)});
    for (int r = 0; r < a.Rows(); ++r) {
        block.Zeile(static_cast<long>(a.Zahl(r, 0)));
        for (int i = 1; i <= n; ++i) block.Feld(a.Text(r, i));
    }
}

long PgStorage::KettenzeilenAnzahl(int feld, long satz) {
    if (!IstKettenfeld(feld)) return 0;
    return static_cast<long>(Q("SELECT count(*) FROM " + Tab(ChainTable(feld)) + " WHERE satz = $1", {Zahl(satz)}).Zahl(0, 0));
}

void PgStorage::KetteLeeren(int feld, long satz) {
    Vermerken(satz);
    Q("DELETE FROM " + Tab(ChainTable(feld)) + " WHERE satz = $1", {Zahl(satz)});
}

long PgStorage::KettenzeileAnfuegen(int feld, long satz, const QStringList& felder) {
    Vermerken(satz);
    const int n = static_cast<int>(KettenDef(feld).Felder.size());
    std::string cols, vals;
    std::vector<QByteArray> w{Zahl(satz)};
    for (int i = 1; i <= n; ++i) {
        cols += ", " + Col("f", i);
        w.push_back(felder.value(i - 1).toUtf8());
        vals += ", $" + std::to_string(w.size());
    }
    const std::string t = Tab(ChainTable(feld));
    return static_cast<long>(Q("INSERT INTO " + t + "(satz, pos" + cols + ") VALUES($1, (SELECT coalesce(max(pos), 0) + 1 FROM " + t +
                                   " WHERE satz = $1)" + vals + ") RETURNING id",
                               w)
                                 .Zahl(0, 0));
}

bool PgStorage::KettenzeileSchreiben(int feld, long satz, long rowId, const std::map<int, QString>& spalten) {
    Vermerken(satz);
    // Only the columns given: what another writer stored in the others stays.
    std::string set = "satz = satz";
    std::vector<QByteArray> w{Zahl(rowId), Zahl(satz)};
    for (const auto& [spalte, text] : spalten) {
        w.push_back(text.toUtf8());
        set += ", " + Col("f", spalte) + " = $" + std::to_string(w.size());
    }
    return Q("UPDATE " + Tab(ChainTable(feld)) + " SET " + set + " WHERE id = $1 AND satz = $2 RETURNING id", w).Rows() > 0;
}

// ---------------------------------------------------------------- extra fields

QList<QPair<QString, QString>> PgStorage::Zusatz(long satz) {
    QList<QPair<QString, QString>> out;
    Antwort a = Q("SELECT name, wert FROM " + Tab("zusatz") + " WHERE satz = $1 ORDER BY pos", {Zahl(satz)});
    for (int r = 0; r < a.Rows(); ++r) out.append({a.Text(r, 0), a.Text(r, 1)});
    return out;
}

void PgStorage::ZusatzSchreiben(long satz, const QList<QPair<QString, QString>>& extras) {
    Schreiben([&] {
        SperreFordern(satz, nullptr);
        Vermerken(satz);
        Q("DELETE FROM " + Tab("zusatz") + " WHERE satz = $1", {Zahl(satz)});
        int pos = 0;
        for (const auto& [name, wert] : extras)
            Q("INSERT INTO " + Tab("zusatz") + "(satz, pos, name, wert) VALUES($1, $2, $3, $4)",
              {Zahl(satz), Zahl(++pos), name.toUtf8(), wert.toUtf8()});
    });
}

QStringList PgStorage::Zusatznamen() {
    QStringList out;
    Antwort a = Q("SELECT name FROM " + Tab("zusatz") + " GROUP BY name ORDER BY min(id)");
    for (int r = 0; r < a.Rows(); ++r) out << a.Text(r, 0);
    return out;
}

// ---------------------------------------------------------------- locks and maintenance

bool PgStorage::TryLock(long objekt) {
    return Q("SELECT pg_try_advisory_lock($1::int, $2::int)", {Zahl(m_dbid), Zahl(objekt)}).Text(0, 0) == QLatin1String("t");
}

void PgStorage::Freigeben(long objekt) {
    // A lost connection took its session's locks with it: a new one is not made to release them.
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK && !m_getrennt)
        Versuch("SELECT pg_advisory_unlock($1::int, $2::int)", {Zahl(m_dbid), Zahl(objekt)});
}

// A database made anew is seen by no one else before its commit: its writes need no edit locks,
// which would fill the server's lock table on a large database.
bool PgStorage::SperreNehmen(long nr) { return m_neu || TryLock(nr); }

void PgStorage::SperreGeben(long nr) {
    if (!m_neu) Freigeben(nr);
}

void PgStorage::SperrenGeben(const std::vector<long>& nrs) {
    // As Freigeben: the locks of a lost connection died with it.
    if (m_neu || !m_conn || PQstatus(m_conn) != CONNECTION_OK || m_getrennt) return;
    if (nrs.size() == 1) {
        Freigeben(nrs.front());
        return;
    }
    QByteArray liste = "{";
    for (std::size_t i = 0; i < nrs.size(); ++i) liste += (i ? "," : "") + Zahl(nrs[i]);
    liste += "}";
    Versuch("SELECT count(*) FILTER (WHERE pg_advisory_unlock($1::int, n::int)) FROM unnest($2::bigint[]) AS n", {Zahl(m_dbid), liste});
}

bool PgStorage::Allein() {
    if (!TryLock(InUse)) return false;
    Freigeben(static_cast<long>(InUse));
    return true;
}

bool PgStorage::Entfernen(QString* grund) {
    if (WartungVerweigert(grund)) return false;
    if (m_depth > 0 || !m_recordLocks.empty()) return false;
    try {
        if (!TryLock(InUse)) return false;
    } catch (const TLError& e) {
        if (grund) *grund = e.Description;
        return false;
    }
    std::vector<long> entfernt;
    long long generation = m_generation;
    const bool ok = WartungSchreiben([&] {
        Antwort a = Q("SELECT nr FROM " + Tab("records") + " WHERE geloescht <> 0 ORDER BY nr");
        for (int r = 0; r < a.Rows(); ++r) entfernt.push_back(static_cast<long>(a.Zahl(r, 0)));
        const std::string weg = " WHERE satz IN (SELECT nr FROM " + Tab("records") + " WHERE geloescht <> 0)";
        Q("DELETE FROM " + Tab("zusatz") + weg);
        for (int f = 1; f <= m_def.Felder.size(); ++f)
            if (IstKettenfeld(f)) Q("DELETE FROM " + Tab(ChainTable(f)) + weg);
        Q("DELETE FROM " + Tab("records") + " WHERE geloescht <> 0");
        m_anzahl = -1;
        Q("CREATE TEMP TABLE nummern ON COMMIT DROP AS SELECT nr AS alt, row_number() OVER (ORDER BY nr) AS neu FROM " +
          Tab("records"));
        Q("DELETE FROM nummern WHERE alt = neu");
        auto renumber = [&](const std::string& table, const std::string& col) {
            Q("UPDATE " + table + " SET " + col + " = -n.neu FROM nummern n WHERE " + table + "." + col + " = n.alt");
            Q("UPDATE " + table + " SET " + col + " = -" + col + " WHERE " + col + " < 0");
        };
        renumber(Tab("records"), "nr");
        m_ungepflegt += static_cast<long>(entfernt.size()) + Anzahl();
        renumber(Tab("zusatz"), "satz");
        for (int f = 1; f <= m_def.Felder.size(); ++f)
            if (IstKettenfeld(f)) renumber(Tab(ChainTable(f)), "satz");
        generation = GenerationErhoehen();
    }, grund);
    Freigeben(static_cast<long>(InUse));
    if (ok) m_generation = generation;
    if (ok) Entfernt(std::move(entfernt));
    return ok;
}

bool PgStorage::Reorganisieren(int ix, QString* grund) {
    if (WartungVerweigert(grund)) return false;
    if (m_depth > 0) return false;
    try {
        if (!TryLock(InUse)) return false;
    } catch (const TLError& e) {
        if (grund) *grund = e.Description;
        return false;
    }
    long long generation = m_generation;
    const bool ok = WartungSchreiben([&] {
        for (int i = 1; i <= static_cast<int>(m_indexFields.size()); ++i)
            if (ix < 0 || ix == i) {
                RebuildKeys(i);
                Q("REINDEX INDEX " + m_schema + "." + Col("ix", i));
            }
        generation = GenerationErhoehen();
    }, grund);
    Freigeben(static_cast<long>(InUse));
    if (ok) m_generation = generation;
    if (ok) AenderungMelden(IRecordChangeListener::AlleSaetze);
    return ok;
}

bool PgStorage::MemoKettenPacken() {
    if (!m_writable) return false;
    return WartungSchreiben([&] {
        const std::string weg = " WHERE satz NOT IN (SELECT nr FROM " + Tab("records") + ")";
        Q("DELETE FROM " + Tab("zusatz") + weg);
        for (int f = 1; f <= m_def.Felder.size(); ++f)
            if (IstKettenfeld(f)) Q("DELETE FROM " + Tab(ChainTable(f)) + weg);
    }, nullptr);
}

// ---------------------------------------------------------------- lock budget

void PgStorage::SperrBudgetLesen() {
    Antwort a = Q("SELECT current_setting('max_locks_per_transaction')::int, current_setting('max_connections')::int, "
                  "current_setting('max_prepared_transactions')::int");
    const long long je = a.Zahl(0, 0);
    const long long halter = a.Zahl(0, 1) + std::max(a.Zahl(0, 2), 0LL);
    // The table holds je entries for each of its halter possible holders (the connections and
    // the prepared transactions), which may all hold locks at once: a session's share is je.
    if (je > 0 && halter > 0) m_sperrenJeSitzung = static_cast<long>(je);
}

std::size_t PgStorage::SperrenJeTransaktion() const { return Sperrbudget::JeTransaktion(m_sperrenJeSitzung, m_recordLocks.size()); }

// ---------------------------------------------------------------- signs of life

void PgStorage::Lebenszeichen() {
    if (!m_conn || m_depth > 0 || m_wartet || m_getrennt || m_nachholen || PQstatus(m_conn) != CONNECTION_OK) return;
    if (m_lebenszeichen) {
        if (LebenszeichenNehmen() || m_seitLebenszeichen.elapsed() < kStilleMs) return;
        // The server has not answered for long: the connection is given up (the server ends the
        // session once its own limit passes), and the program says at once that it is offline.
        m_lebenszeichen = false;
        if (m_beobachter) m_beobachter->setEnabled(false);
        Aufgeben();
        m_wiederverbindung.Schweigen();
        return;
    }
    if (!m_seitAntwort.isValid() || m_seitAntwort.elapsed() < kLebenszeichenMs) return;
    // An empty statement: the server answers it without doing anything.
    PQsetnonblocking(m_conn, 1);
    if (PQsendQuery(m_conn, "") != 1 || PQflush(m_conn) < 0) {
        m_getrennt = true;
        m_wiederverbindung.Verloren();
        return;
    }
    m_lebenszeichen = true;
    m_seitLebenszeichen.start();
}

bool PgStorage::LebenszeichenNehmen() {
    if (!m_lebenszeichen) return true;
    if (!m_conn || PQflush(m_conn) < 0 || !PQconsumeInput(m_conn) || PQisBusy(m_conn)) return false;
    while (pg_result* r = PQgetResult(m_conn)) PQclear(r);
    m_lebenszeichen = false;
    m_seitAntwort.start();
    Zustellen();
    return true;
}

void PgStorage::LebenszeichenAbwarten() {
    if (!m_lebenszeichen) return;
    m_lebenszeichen = false;
    // A connection made again since has no answer waiting.
    if (m_getrennt || PQstatus(m_conn) != CONNECTION_OK) return;
    PQsetnonblocking(m_conn, 1);
    // A connection lost meanwhile fails the statement that follows.
    PQclear(Sammeln());
}
