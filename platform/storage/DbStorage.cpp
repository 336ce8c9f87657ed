/*
 * Holds the engine-independent half of a record storage: the registry of open storages, nested
 * transactions, record locks and claims, the checks on text, and the notices to listeners. A
 * change to a record or its chain first has its values checked, then runs inside Schreiben, where
 * the lock is taken, the version compared and the row written, in that order. m_depth counts the
 * nesting, and only the outermost level reaches the engine's own begin and commit. Locks held by
 * an owner stay in m_recordLocks until Entsperren, while those needed only for a write wait in
 * m_tempLocks for the transaction to end. When reported changes are undone or lost, listeners are
 * told to read everything again.
 */
#include "platform/storage/DbStorage.h"

#include "platform/base/FileReplace.h"
#include "platform/base/TLError.h"
#include "platform/base/TLPath.h"
#include "platform/storage/DbServer.h"
#include "platform/storage/IndexKey.h"
#include "platform/storage/PgStorage.h"
#include "platform/storage/Speicherbar.h"
#include "platform/storage/SqliteStorage.h"
#include "platform/base/ScopeGuard.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const QString Source = QStringLiteral("TLRTM");
constexpr long StorageErrorNumber = 3043;

// The open storages of this process by engine and canonical folder. Never destroyed: a storage may be
// released during static destruction, after any static of this file would be gone.
std::map<QString, std::weak_ptr<DbStorage>>& OffeneSpeicher() {
    static auto* r = new std::map<QString, std::weak_ptr<DbStorage>>;
    return *r;
}

// Two spellings of one folder, for instance through a symbolic link, must give one key, or the
// folder would be opened twice with separate locks. canonicalFilePath is empty for a path that
// does not exist, so the absolute path stands in until the folder is there.
QString SpeicherSchluessel(const QString& server, const QString& folder) {
    QString f = QFileInfo(folder).canonicalFilePath();
    if (f.isEmpty()) f = QFileInfo(folder).absoluteFilePath();
    return server + QLatin1Char('\n') + f;
}

// The mask ignores the bits 0x08 and 0x80 and everything above the low byte, so 0x26, 0x2E and
// 0xA6 all count as chains, while 0x27 does not.
bool IsChainType(long typ) { return (typ & 0x77) == 0x26; }

// The columns of a chain whose folder holds no definition file. The second is copied from the
// first, so both share length and type and differ only in the caption.
TldDefinition DefaultChainDef() {
    TldDefinition d;
    TldField a;
    a.Laenge = 60;
    a.Typ = 1;
    a.Caption = QStringLiteral("Text");
    TldField b = a;
    b.Caption = QStringLiteral("Wert");
    d.Felder << a << b;
    return d;
}

// A field's caption as the user reads it: without its accelerator marks.
QString Feldname(const TldField& f, int nr) {
    QString name;
    for (qsizetype i = 0; i < f.Caption.size(); ++i) {
        // Each mark swallows itself and lets the next character through, so "&Name" becomes "Name"
        // and "A && B" becomes "A & B". A mark at the very end has nothing to follow it and is
        // kept.
        if (f.Caption[i] == QLatin1Char('&') && i + 1 < f.Caption.size()) ++i;
        name += f.Caption[i];
    }
    name = name.trimmed();
    if (name.endsWith(QLatin1Char(':'))) name.chop(1);
    // A caption with nothing left still has to be named in a message, so the field's number takes
    // its place.
    return name.isEmpty() ? QStringLiteral("%1").arg(nr) : name;
}

// Text shown inside a message: what cannot be shown left out.
QString Gezeigt(const QString& text) { return QString(text).remove(QChar(u'\0')).trimmed(); }

int& BusyMs() {
    // The environment is read once, at the first call. Zero is accepted, while a negative or
    // unreadable value gives 5000. The reference returned lets SetWartedauer overwrite the value
    // later.
    static int ms = [] {
        bool ok = false;
        const int v = qEnvironmentVariableIntValue("VELINOR_DB_BUSY_MS", &ok);
        return ok && v >= 0 ? v : 5000;
    }();
    return ms;
}

}  // namespace

// Reads one page and moves the cursor, key and nr, onto its last row, so that the next call with
// the same variables goes on from there. An empty page leaves the cursor where it was.
void DbStorage::GeordnetLesen(int ix, bool first, QString& key, long& nr, int limit, std::vector<DbRow>& rows) {
    QStringList keys;
    SeiteLesen(ix, true, first, key, nr, limit, rows, keys);
    if (rows.empty()) return;
    nr = rows.back().Nr;
    // Indexes count from 1. For 0, the plain record order, nr alone is the position and key stays
    // as it is.
    if (ix > 0 && ix <= static_cast<int>(m_indexFields.size())) key = keys.back();
}

// Jumps through the index in strides and notes the position after each full one. With count 10 and
// step 4 it jumps 4, 4 and 2, notes the positions after 4 and 8, and returns 10. If only 7 rows
// follow, it notes the one after 4 and returns 7.
long DbStorage::SchluesselProben(int ix, bool forward, bool edge, QString& key, long& nr, long count, long step, QStringList& keys,
                           std::vector<long>& nrs) {
    if (step <= 0) step = count;
    long moved = 0;
    while (moved < count) {
        const long want = qMin(step, count - moved);
        // Only the first jump may start from the edge. The later ones start from the key and
        // number the previous jump landed on, otherwise each would begin at the edge again.
        const long got = SchluesselSpringen(ix, forward, edge && moved == 0, key, nr, want);
        moved += got;
        if (got < want) break;
        if (moved % step == 0) {
            keys << key;
            nrs.push_back(nr);
        }
    }
    return moved;
}

long DbStorage::InSatzfolgeSchieben(bool forward, bool edge, QString& key, long& nr, long count) {
    const long n = Anzahl();
    // The edge is a place just outside the records: 0 going forward, n + 1 going back. With 100
    // records, 10 steps back from the edge go from 101 to 91, and 10 steps forward from record 95
    // stop at 100 and count as 5.
    const long from = edge ? (forward ? 0 : n + 1) : nr;
    const long to = forward ? qMin(n, from + count) : qMax(1L, from - count);
    const long moved = forward ? to - from : from - to;
    // Nothing to move over, as in an empty table or at the last record: key and nr keep their
    // values.
    if (moved <= 0) return 0;
    key.clear();
    nr = to;
    return moved;
}

// Finds a record by its number, typed as text. An exact search takes that record or returns 0.
// Otherwise the first record ersterAb finds from that number on is taken, and failing that the
// last one. Text that is no number searches from 0, which means from the start.
long DbStorage::InSatzfolgeSuchen(const QString& key, bool exact, DbRow& r,
                                  const std::function<bool(long von, DbRow& r)>& ersterAb) {
    bool ok = false;
    const long n = key.trimmed().toLong(&ok);
    if (exact) return ok && Laden(n, r) ? n : 0;
    if (ersterAb(ok ? n : 0, r)) return r.Nr;
    const long last = Anzahl();
    return last > 0 && Laden(last, r) ? last : 0;
}

long DbStorage::ImIndexSchieben(int ix, bool forward, bool edge, QString& key, long& nr, long count,
                                const std::function<bool(long steps)>& landOn) {
    // The full distance is tried first, so the rows are counted only when the move would run past
    // the end. This function assigns neither key nor nr itself: moving the cursor is left to
    // landOn.
    if (landOn(count)) return count;
    // Fewer rows lie on that side: the last of them.
    const long left = edge ? qMin(count, Anzahl()) : ZaehlenBis(ix, !forward, key, nr, count);
    const long moved = qMin(left, count);
    if (moved <= 0 || !landOn(moved)) return 0;
    return moved;
}

// Turns a storage error into false and a reason for callers that show a text instead of catching.
// Only TLError is caught; any other exception passes through. On success grund is left untouched.
bool DbStorage::WartungSchreiben(const std::function<void()>& f, QString* grund) {
    try {
        Schreiben(f);
    } catch (const TLError& e) {
        if (grund) *grund = e.Description;
        return false;
    }
    return true;
}

// True means refused. The reason is cleared first, so that a text from an earlier call cannot be
// taken for this one's.
bool DbStorage::WartungVerweigert(QString* grund) const {
    if (grund) grund->clear();
    if (m_writable) return false;
    if (grund) *grund = QStringLiteral("Die Datenbank ist schreibgeschützt.");
    return true;
}

// Clears the bookkeeping only. Neither TxVerwerfen nor SperreGeben is called, so a lock or
// transaction the engine still held would remain there with nothing here knowing of it.
void DbStorage::TransaktionUndSperrenVergessen() {
    m_depth = 0;
    m_verloren = false;
    m_recordLocks.clear();
    m_ansprueche.clear();
    m_verloreneAnsprueche.clear();
    m_tempLocks.clear();
}

// Reads a page as GeordnetLesen does, cursor included, but hands it out as flat lists. werte runs
// row by row: with three fields asked for, the value of column c in row r, both from 0, is werte[r
// * 3 + c]. A field number outside the row gives an empty text, so the stride holds.
long DbStorage::FelderLesen(int ix, bool first, QString& key, long& nr, int limit, const std::vector<int>& felder,
                           std::vector<long>& nrs, std::vector<bool>& geloescht, std::vector<QString>& werte) {
    std::vector<DbRow> rows;
    GeordnetLesen(ix, first, key, nr, limit, rows);
    nrs.clear();
    geloescht.clear();
    werte.clear();
    for (const DbRow& r : rows) {
        nrs.push_back(r.Nr);
        geloescht.push_back(r.Geloescht);
        for (int f : felder) werte.push_back(r.Feld(f));
    }
    return static_cast<long>(rows.size());
}

// Fields count from 1, and Ends holds the byte where each one stops in Blob. For "Ab", "" and "ü"
// the ends are 2, 2 and 4: field 2 is empty and field 3 is the two bytes from 2 on. A number out
// of range gives an empty text, on which the error messages rely when the row could not be loaded.
QString DbRow::Feld(int i) const {
    if (i < 1 || i > Count()) return QString();
    const int start = i == 1 ? 0 : Ends[i - 2];
    return QString::fromUtf8(Blob.constData() + start, Ends[i - 1] - start);
}

void DbRow::SetFields(const QStringList& felder) {
    Blob.clear();
    Ends.clear();
    for (const QString& f : felder) {
        Blob += f.toUtf8();
        // The end is taken after the conversion to UTF-8, so it counts bytes and not characters,
        // as Feld expects.
        Ends.push_back(static_cast<int>(Blob.size()));
    }
}

std::shared_ptr<DbStorage> DbStorage::Oeffnen(const QString& dbdFolder, const QString& controlTld, long& err,
                                           QString& errText, bool readOnly) {
    // The engine: a database server when one is set, else the local files.
    return OeffnenAuf(DbServer::Verbindung(), dbdFolder, controlTld, err, errText, readOnly);
}

std::shared_ptr<DbStorage> DbStorage::OeffnenAuf(const QString& server, const QString& dbdFolder, const QString& controlTld,
                                             long& err, QString& errText, bool readOnly) {
    // The same folder on another engine is another storage.
    const QString key = SpeicherSchluessel(server, dbdFolder);
    {
        // Callers of the same engine and folder share one object, and with it the transaction
        // depth, the locks and the listeners. An entry whose storage is gone counts as absent and
        // is overwritten at the end.
        auto it = OffeneSpeicher().find(key);
        if (it != OffeneSpeicher().end())
            if (auto s = it->second.lock()) {
                // A storage first opened read-only may still owe its tables a change.
                if (!readOnly && !s->SchemaAnpassen(err, errText)) return nullptr;
                return s;
            }
    }
    std::shared_ptr<DbStorage> s;
    if (server.isEmpty()) s = std::make_shared<SqliteStorage>();
    else s = std::make_shared<PgStorage>(server);
    if (!s->Einrichten(dbdFolder, controlTld, err, errText, readOnly)) return nullptr;
    // The key is built again because the folder may exist only since Einrichten, and its canonical
    // path can differ from the absolute one used before. The entry is made after success alone, so
    // a failed opening leaves nothing to be found.
    OffeneSpeicher()[SpeicherSchluessel(server, dbdFolder)] = s;
    return s;
}

// A negative time becomes 0. Storages already open are told at once; BusyMs gives the new value to
// whoever asks later.
void DbStorage::SetWartedauer(int ms) {
    BusyMs() = qMax(0, ms);
    for (const auto& [folder, weak] : OffeneSpeicher())
        if (auto s = weak.lock(); s && s->IstOffen()) s->WartedauerGeaendert();
}

// By the time this runs the last shared_ptr is gone, so the storage's own weak entry has expired
// and is swept out without its key being known. Other expired entries go with it.
DbStorage::~DbStorage() {
    for (auto it = OffeneSpeicher().begin(); it != OffeneSpeicher().end();) {
        if (it->second.expired()) it = OffeneSpeicher().erase(it);
        else ++it;
    }
}

void DbStorage::AlleSchliessen() {
    // The storages are held here until all are closed. Without that, one could be released in the
    // middle of the work, and its destructor erases from the very map being walked.
    std::vector<std::shared_ptr<DbStorage>> open;
    for (const auto& [folder, weak] : OffeneSpeicher())
        if (auto s = weak.lock()) open.push_back(std::move(s));
    // A later Oeffnen of the same folder starts afresh.
    OffeneSpeicher().clear();
    for (const auto& s : open) s->Schliessen();
}

QString DbStorage::BesetztMeldung(const QString& name) {
    return QStringLiteral("Die Datenbank \"%1\" wird gerade von einem anderen Programm geändert. "
                          "Bitte versuchen Sie es in einem Augenblick noch einmal.")
        .arg(name);
}

// Builds one key for each index, in the order of m_indexFields, so the key of index 1 is at
// position 0. A field missing from a short list counts as empty text.
QStringList DbStorage::SchluesselFuer(const QStringList& felder) const {
    QStringList keys;
    for (std::size_t i = 0; i < m_indexFields.size(); ++i) {
        QStringList parts;
        for (int f : m_indexFields[i]) parts << felder.value(f - 1);
        keys << IndexKey::Build(parts, m_indexTypes[i]);
    }
    return keys;
}

bool DbStorage::IstKettenfeld(int feld) const {
    return feld >= 1 && feld <= m_def.Felder.size() && IsChainType(m_def.Felder[feld - 1].Typ);
}

// False means solely that there is no such file, for field 7 "Kette7.tld" in any case of letters.
// A file that exists but cannot be read throws, so that KettenDef does not fall back to the
// built-in columns for it.
bool DbStorage::KettenText(int feld, QByteArray& text) {
    const QString file = TLPath::FindCaseInsensitive(m_folder, QStringLiteral("Kette%1.tld").arg(feld));
    if (!QFileInfo::exists(file)) return false;
    if (const FileReplace::Result r = FileReplace::Read(file, text); !r) throw TLError(r.number, r.description, Source);
    return true;
}

TldDefinition DbStorage::KettenDefinition(const QByteArray& text, int feld, const QString& name) {
    // A definition read short is never taken as a chain of fewer (or the built-in) columns: a
    // save of the chain would write its rows back short.
    QString fehler;
    auto parsed = ControlTld::Parse(text, &fehler);
    if (parsed && !parsed->Felder.isEmpty()) return std::move(*parsed);
    const QString datei = QStringLiteral("Kette%1.tld").arg(feld);
    // A parser message may begin with the 11 characters "Control.tld". They are exchanged for the
    // chain's own file name, so the reader looks in the right file.
    if (fehler.startsWith(QLatin1String("Control.tld"))) fehler.replace(0, 11, datei);
    if (fehler.isEmpty()) fehler = QStringLiteral("%1: Die Kette hat keine Felder.").arg(datei);
    throw TLError(5,
                  QStringLiteral("Die Definition der Kette von Feld %1 der Datenbank \"%2\" kann nicht gelesen werden: %3")
                      .arg(feld)
                      .arg(name, fehler),
                  Source);
}

QList<QPair<long, QStringList>> DbStorage::Kettenzeilen(int feld, long satz) {
    KettenBlock block;
    KettenzeilenIn(feld, satz, block);
    QList<QPair<long, QStringList>> rows;
    rows.reserve(block.Size());
    for (long r = 0; r < block.Size(); ++r) rows.append({block.Id(r), block.Werte(r)});
    return rows;
}

// Puts a whole new set of rows in place of the old. The values are checked before the transaction
// opens, so a text that cannot be stored is refused while the old chain is still untouched.
long long DbStorage::KetteErsetzen(int feld, long satz, const QList<QStringList>& rows, long long version,
                                   const void* eigner) {
    KetteFordern(feld);
    for (const QStringList& r : rows) KettenwerteFordern(feld, satz, r);
    long long neu = 0;
    Schreiben([&] {
        // An empty set of changes still locks the record, compares the version and writes the
        // record again, which gives the new version to return. It has to come before the chain is
        // emptied, so that a stale version throws before a row is touched.
        neu = Aendern(satz, {}, version, eigner);
        KetteLeeren(feld, satz);
        for (const QStringList& r : rows) KettenzeileAnfuegen(feld, satz, r);
    });
    return neu;
}

long long DbStorage::KettenzeileEinfuegen(int feld, long satz, const QStringList& felder, long& rowId, long long version,
                                          const void* eigner) {
    KetteFordern(feld);
    KettenwerteFordern(feld, satz, felder);
    long long neu = 0;
    long id = 0;
    Schreiben([&] {
        neu = Aendern(satz, {}, version, eigner);
        id = KettenzeileAnfuegen(feld, satz, felder);
    });
    // Handed out only after Schreiben has returned: if the write throws, the caller's rowId keeps
    // its old value and names no row that was never stored.
    rowId = id;
    return neu;
}

long long DbStorage::KettenzeileAendern(int feld, long satz, long rowId, const std::map<int, QString>& spalten,
                                        long long version, const void* eigner) {
    KetteFordern(feld);
    const int n = static_cast<int>(KettenDef(feld).Felder.size());
    // Columns the chain does not have are dropped without an error. With two columns, changes to 1
    // and 3 leave only the one to 1.
    std::map<int, QString> geaendert;
    for (const auto& [spalte, text] : spalten)
        if (spalte >= 1 && spalte <= n) geaendert[spalte] = text;
    KettenwerteFordern(feld, satz, geaendert);
    long long neu = 0;
    Schreiben([&] {
        neu = Aendern(satz, {}, version, eigner);
        if (!KettenzeileSchreiben(feld, satz, rowId, geaendert)) {
            // Another writer replaced or removed the row since it was read.
            DbRow row;
            Laden(satz, row);
            throw TLError(TLErr::RecordChanged, GeaendertMeldung(satz, row.Feld(1)), Source);
        }
    });
    return neu;
}

void DbStorage::KetteFordern(int feld) const {
    if (!IstKettenfeld(feld)) throw TLError(5, QStringLiteral("Feld %1 ist keine Kette.").arg(feld), Source);
}

// Reads the definition once for each field and then answers from m_chainDefs, so a change to the
// file is not seen while the entry stands. If the file cannot be read or parsed the exception
// leaves before anything is stored, and the next call tries again.
const TldDefinition& DbStorage::KettenDef(int feld) {
    auto it = m_chainDefs.find(feld);
    if (it != m_chainDefs.end()) return it->second;
    TldDefinition d = DefaultChainDef();
    QByteArray text;
    if (KettenText(feld, text)) d = KettenDefinition(text, feld, QFileInfo(m_folder).completeBaseName());
    return m_chainDefs.emplace(feld, std::move(d)).first->second;
}

// Translates a record number from before the last purge into the one after it. m_entfernt has to
// be ascending for the binary search. With 3 and 5 removed, 4 becomes 3, 7 becomes 5, and 5 itself
// gives 0 because it is gone.
long DbStorage::NummerNachEntfernen(long alt) const {
    const auto at = std::lower_bound(m_entfernt.begin(), m_entfernt.end(), alt);
    if (at != m_entfernt.end() && *at == alt) return 0;
    return alt - static_cast<long>(at - m_entfernt.begin());
}

QString DbStorage::GeaendertMeldung(long nr, const QString& feld1) {
    const QString name = feld1.trimmed().isEmpty() ? QString() : QStringLiteral(" („%1“)").arg(feld1.trimmed());
    return QStringLiteral("Der Datensatz %1%2 wurde inzwischen in einem anderen Fenster oder Programm geändert. Ihre "
                          "Änderungen wurden nicht gespeichert, damit die dort gespeicherten nicht überschrieben werden.")
        .arg(nr)
        .arg(name);
}

// Takes out every registration of the listener, even if it was registered more than once.
void DbStorage::HoererAbmelden(IRecordChangeListener* l) {
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), l), m_listeners.end());
}

void DbStorage::AenderungMelden(long nr) {
    // Counted even when nobody listens: the transaction code compares this number with
    // m_changesAtBegin to learn whether something was reported that is now undone.
    ++m_changes;
    // A listener may register or unregister others while it is being called. The copy keeps the
    // loop valid, and the search before each call passes over a listener that has unregistered
    // meanwhile and may no longer exist.
    const auto copy = m_listeners;
    for (IRecordChangeListener* l : copy)
        if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end()) l->OnRecordChange(nr);
}

int DbStorage::Wartedauer() { return BusyMs(); }

void DbStorage::HoererAnmelden(IRecordChangeListener* l) { m_listeners.push_back(l); }

bool DbStorage::DefinitionAusDateiLesen(const QString& controlTld, long& err, QString& errText) {
    QByteArray bytes;
    if (const FileReplace::Result r = FileReplace::Read(controlTld, bytes); !r) {
        err = r.Missing() ? 53 : r.number;
        errText = r.description;
        return false;
    }
    return DefinitionAusBytesLesen(bytes, err, errText);
}

// The definition and the index lists are replaced only once the text has been parsed, so a faulty
// definition leaves the previous one in force.
bool DbStorage::DefinitionAusBytesLesen(const QByteArray& bytes, long& err, QString& errText) {
    QString parseError;
    auto def = ControlTld::Parse(bytes, &parseError);
    if (!def) {
        err = 5;
        errText = parseError;
        return false;
    }
    m_def = std::move(*def);
    m_indexFields.clear();
    m_indexTypes.clear();
    for (const TldIndex& ix : m_def.Indexe) {
        std::vector<int> fields;
        std::vector<long> typs;
        // Entries of 0 or less name no field and are skipped. Both lists grow together, so
        // m_indexTypes[i][j] always belongs to m_indexFields[i][j]. An index left without fields
        // still gets its empty entry, or the numbers of the following ones would shift.
        for (long k : ix.Felder)
            if (k > 0) {
                fields.push_back(static_cast<int>(k));
                typs.push_back(IndexKey::Art(m_def.Felder[k - 1].Typ, m_def.Felder[k - 1].Flags));
            }
        m_indexFields.push_back(fields);
        m_indexTypes.push_back(typs);
    }
    return true;
}


// ---------------------------------------------------------------- transactions

void DbStorage::Beginnen() {
    // Only the outermost level talks to the engine; a deeper one just raises the count. The change
    // counter is noted here so that a later undo can tell whether listeners have seen anything of
    // this transaction.
    if (m_depth == 0) {
        m_changesAtBegin = m_changes;
        m_verloren = false;
        m_geschrieben = false;
        m_gescheitert.clear();
        // Counted only once the write lock is had: whatever runs while the notice waits finds
        // no transaction open.
        TxBeginnen();
        try {
            TxEinrichten();
        } catch (...) {
            // The engine's transaction is already open while m_depth is still 0, so a later
            // Verwerfen would return without doing anything. It has to be undone here.
            TxVerwerfen();
            throw;
        }
    }
    ++m_depth;
}

void DbStorage::Festschreiben() {
    if (m_depth == 0) {
        // Nothing is open: a commit asked again after it failed (an error answered with
        // "retry") keeps nothing, and says so with the failure's own cause.
        throw TLError(StorageErrorNumber,
                      m_gescheitert.isEmpty() ? QStringLiteral("Es ist keine Transaktion offen: es wurde nichts gespeichert.")
                                              : m_gescheitert,
                      Source);
    }
    // An inner commit only counts down: going from 2 to 1 stores nothing yet, and the outermost
    // level can still undo it all.
    if (--m_depth != 0) return;
    // Gives the write locks back on every way out, the throwing ones included, and only after the
    // engine has committed or undone. Released earlier, a record could be taken by another writer
    // before its new state is stored.
    const ScopeGuard ende([this] { TransaktionsSperrenGeben(); });
    if (m_verloren) {
        // The engine ended the transaction itself: its owner learns that nothing of it was kept.
        m_verloren = false;
        m_gescheitert = VerlorenText();
        TxVerwerfen();
        throw TLError(StorageErrorNumber, m_gescheitert, Source);
    }
    try {
        TxFestschreiben();
    } catch (const TLError& e) {
        // A commit that fails stores nothing: what the engine left open is undone, so the
        // database holds the state before the transaction and the next one can begin.
        m_gescheitert = QStringLiteral("Die Änderungen wurden nicht gespeichert: %1").arg(FehlerGrund(e.Description));
        TxVerwerfen();
        // Listeners were told of these changes when they were made, before the commit. They now
        // show values that were never stored and have to read again.
        if (m_changes != m_changesAtBegin) AenderungMelden(IRecordChangeListener::AlleSaetze);
        throw;
    }
}

void DbStorage::FestschreibenWaehrend(const std::function<void()>& warten) {
    // The callback is meant for this one commit. The guard removes it even when Festschreiben
    // throws, so a later commit does not call something whose surroundings are gone.
    const ScopeGuard vergessen([this] { m_commitWarten = {}; });
    m_commitWarten = warten;
    Festschreiben();
}

// Ends the whole transaction, however deep the nesting. An outer level that still tries to commit
// afterwards finds the depth at 0 and gets an error. The engine undoes first and the locks are
// given back second, so no one locks a record that still holds the discarded values.
void DbStorage::Verwerfen() {
    if (m_depth == 0) return;
    m_depth = 0;
    m_verloren = false;
    TxVerwerfen();
    TransaktionsSperrenGeben();
    // Changes already reported are undone: whoever shows them reads again.
    if (m_changes != m_changesAtBegin) AenderungMelden(IRecordChangeListener::AlleSaetze);
}

void DbStorage::ZwischenstandBeginnen() {
    Beginnen();
    if (m_verloren) {
        // A savepoint would begin a transaction of its own, committed apart from the lost one.
        --m_depth;
        throw TLError(StorageErrorNumber, VerlorenText(), Source);
    }
    // The first level is the transaction itself and can be undone as a whole. Only from the second
    // on is a savepoint needed to undo that part alone. If it cannot be set, the level is taken
    // off again so the count still matches the callers.
    if (m_depth > 1) {
        try {
            SpBeginnen();
        } catch (...) {
            --m_depth;
            throw;
        }
    }
}

void DbStorage::ZwischenstandFestschreiben() {
    // The savepoint has to be released while its level still counts; Festschreiben then only
    // lowers the depth, or commits when this was the outermost level.
    if (m_depth > 1) SpFreigeben();
    Festschreiben();
}

void DbStorage::ZwischenstandVerwerfen() {
    if (m_depth <= 1) {
        // Outside a caller's transaction.
        Verwerfen();
        return;
    }
    --m_depth;
    // A lost transaction has no savepoint left to return to. If the engine cannot go back to an
    // existing one, the inner changes can no longer be separated from the outer ones, so the whole
    // transaction counts as lost and its commit will throw.
    if (!m_verloren && !SpZurueck()) Verlieren(VerlustGrund());
}

void DbStorage::SchreibenBeginnen() {
    // Checked before anything is opened, so a refusal leaves neither the depth nor the engine
    // changed.
    if (!m_writable) throw TLError(StorageErrorNumber, QStringLiteral("Die Datenbank ist schreibgeschützt."), Source);
    ZwischenstandBeginnen();
}

void DbStorage::Verlieren(const QString& grund) {
    // The first cause is kept for the message at commit, and listeners are notified once for a
    // loss, however many steps fail after it.
    if (m_verloren) return;
    // The owner's transaction stays open in name until its commit, which raises; no write in
    // between may run on its own outside it.
    m_verloren = true;
    m_verlorenGrund = grund;
    // The records already reported as saved are gone: whoever shows them reads again.
    if (m_changes != m_changesAtBegin) AenderungMelden(IRecordChangeListener::AlleSaetze);
}

// ---------------------------------------------------------------- record locks

bool DbStorage::Sperren(long nr, const void* eigner, DbRow* row) {
    auto it = m_recordLocks.find(nr);
    if (it != m_recordLocks.end()) {
        // The owner pointer serves only for comparison. The same owner may ask again and gets the
        // row as it is stored now, but the claim keeps the version from the first time.
        if (it->second != eigner) return false;
        if (row && !Laden(nr, *row)) return false;
        return true;
    }
    if (!m_writable || nr <= 0) return false;
    // A claim this owner lost stays lost: its edits were made on a record that is no more.
    if (const auto v = m_verloreneAnsprueche.find(nr); v != m_verloreneAnsprueche.end() && v->second.eigner == eigner)
        return false;
    // Taken for a write of the open transaction before: now it stays with its owner.
    const bool vorher = m_tempLocks.count(nr) > 0;
    if (!vorher && !SperreNehmen(nr)) return false;
    DbRow gelesen;
    bool da = false;
    try {
        da = Laden(nr, gelesen);
    } catch (...) {
        // Only a lock taken in this call is given back. One that was there before protects a write
        // of the open transaction and has to last until that ends.
        if (!vorher) SperreGeben(nr);
        throw;
    }
    if (!da) {
        if (!vorher) SperreGeben(nr);
        return false;
    }
    // The lock moves from the transaction to the owner. The claim keeps the version and first
    // field as read, the version for AnspruecheBestaetigen to compare and the field to name the
    // record if the claim is lost.
    m_tempLocks.erase(nr);
    m_recordLocks[nr] = eigner;
    m_ansprueche[nr] = Anspruch{eigner, gelesen.Version, gelesen.Feld(1)};
    if (row) *row = std::move(gelesen);
    return true;
}

void DbStorage::Entsperren(long nr, const void* eigner) {
    if (const auto v = m_verloreneAnsprueche.find(nr); v != m_verloreneAnsprueche.end() && v->second.eigner == eigner) {
        // Lost before: nothing is held any more.
        m_verloreneAnsprueche.erase(v);
        return;
    }
    auto it = m_recordLocks.find(nr);
    // A call by anyone but the owner does nothing, so one window cannot release what another
    // holds.
    if (it == m_recordLocks.end() || it->second != eigner) return;
    m_recordLocks.erase(it);
    m_ansprueche.erase(nr);
    // A write of the open transaction keeps the record locked until the transaction ends.
    if (m_depth > 0) m_tempLocks.insert(nr);
    else SperreGeben(nr);
}

void DbStorage::GenerationGelesen(long long generation) {
    // A negative value means no generation has been read yet, so the first reading is no move:
    // from -1 to 4 nothing happens, from 4 to 5 every claim is lost.
    const bool bewegt = m_generation >= 0 && generation != m_generation;
    m_generation = generation;
    if (!bewegt) return;
    // Another program purged or reorganised while this one could not keep its claims: record
    // numbers may name other records now, and the numbers of this process's last purge are
    // no longer the current ones.
    m_entfernt.clear();
    AnspruecheVerlieren(true);
    AenderungMelden(IRecordChangeListener::AlleSaetze);
}

// Moves each held record to the lost ones under its owner. From then on Sperren refuses that owner
// and SperreFehlt throws for it, until Entsperren clears the entry. With freigeben false only the
// lists here change and the engine is not asked to release anything.
void DbStorage::AnspruecheVerlieren(bool freigeben) {
    for (const auto& [nr, eigner] : m_recordLocks) {
        Anspruch a = m_ansprueche.count(nr) ? m_ansprueche[nr] : Anspruch{};
        a.eigner = eigner;
        m_verloreneAnsprueche[nr] = a;
        if (freigeben) SperreGeben(nr);
    }
    m_recordLocks.clear();
    m_ansprueche.clear();
}

// Compares each claim with the version stored now. A claim made at version 7 stays if versionen
// says 7; with 8, or with no entry for the record, it is lost and its lock given back.
void DbStorage::AnspruecheBestaetigen(const std::map<long, long long>& versionen) {
    for (auto it = m_recordLocks.begin(); it != m_recordLocks.end();) {
        const long nr = it->first;
        const auto a = m_ansprueche.find(nr);
        const auto v = versionen.find(nr);
        if (a != m_ansprueche.end() && v != versionen.end() && v->second == a->second.version) {
            ++it;
            continue;
        }
        // Changed or gone while the claim was not held: the record is another one now.
        Anspruch verloren = a != m_ansprueche.end() ? a->second : Anspruch{};
        verloren.eigner = it->second;
        m_verloreneAnsprueche[nr] = verloren;
        if (a != m_ansprueche.end()) m_ansprueche.erase(a);
        SperreGeben(nr);
        it = m_recordLocks.erase(it);
    }
}

// Reads the record and insists that it is the one the caller saw. A negative version skips the
// comparison, but a missing record throws in either case.
DbRow DbStorage::WieGelesen(long nr, long long version) {
    DbRow row;
    if (!Laden(nr, row))
        throw TLError(StorageErrorNumber, QStringLiteral("Der Datensatz %1 ist nicht mehr vorhanden.").arg(nr), Source);
    if (version >= 0 && row.Version != version) throw TLError(TLErr::RecordChanged, GeaendertMeldung(nr, row.Feld(1)), Source);
    return row;
}

// Gesperrt uses the same error number whether someone else holds the record or locking is not
// possible at all. Only an empty SperrGrund points to another holder.
bool DbStorage::AndererHaelt(const TLError& e) const { return e.Number == TLErr::RecordLocked && SperrGrund().isEmpty(); }

long long DbStorage::Aendern(long nr, const std::map<int, QString>& geaendert, long long version, const void* eigner) {
    // Checked before the transaction opens, so that the message can truly say nothing was changed.
    // Field numbers outside the definition are passed over, here and when writing.
    for (const auto& [feld, text] : geaendert)
        if (feld >= 1 && feld <= m_def.Felder.size() && !Speicherbar::Text(text)) {
            DbRow row;
            try {
                Laden(nr, row);
            } catch (const TLError&) {
                // Named by its number alone.
            }
            Unspeicherbar(nr, row.Feld(1),
                          QStringLiteral("Das Feld „%1“").arg(Feldname(m_def.Felder[feld - 1], feld)));
        }
    long long neu = 0;
    // Read, compared and written in one write transaction: no other program writes in between,
    // and the fields this writer did not change are written back as they are stored now.
    Schreiben([&] {
        // The lock comes before the version check: compared first, the version could still move
        // before the lock is had.
        SperreFordern(nr, eigner);
        const DbRow row = WieGelesen(nr, version);
        const int n = static_cast<int>(m_def.Felder.size());
        // The row is written whole, so it starts from the stored values. With a, b, c stored and
        // field 2 changed to x, the row written is a, x, c.
        QStringList felder;
        for (int i = 1; i <= n; ++i) felder << row.Feld(i);
        for (const auto& [feld, text] : geaendert)
            if (feld >= 1 && feld <= n) felder[feld - 1] = text;
        neu = SatzSchreiben(nr, felder);
    });
    // The claim of this process follows its own save.
    if (const auto a = m_ansprueche.find(nr); a != m_ansprueche.end()) a->second.version = neu;
    return neu;
}

void DbStorage::SetGeloeschtAuf(long nr, bool geloescht, long long version, const void* eigner) {
    // Read, compared and marked in one write transaction, as Aendern does.
    Schreiben([&] {
        SperreFordern(nr, eigner);
        // The row itself is not needed. The read is there because WieGelesen throws when the
        // record is missing or its version has moved.
        const DbRow row = WieGelesen(nr, version);
        SetGeloescht(nr, geloescht, eigner);
    });
}

long DbStorage::Einfuegen(const QStringList& felder, long long* version) {
    FelderFordern(0, felder.value(0), felder);
    return SatzAnfuegen(felder, version);
}

void DbStorage::ReiheEinfuegen(const std::vector<QStringList>& saetze, std::size_t& geschrieben) {
    geschrieben = 0;
    // Finds the first record with a text that cannot be stored. If that is the third of five, bis
    // is 2: two are appended, geschrieben is 2, and the check at the end throws for the third. The
    // fourth and fifth are not tried.
    std::size_t bis = 0;
    while (bis < saetze.size() && Speicherbar::Erster(saetze[bis]) < 0) ++bis;
    if (bis == saetze.size()) return SaetzeAnfuegen(saetze, geschrieben);
    // The records before the refused one are appended as the run would have appended them.
    if (bis > 0) SaetzeAnfuegen(std::vector<QStringList>(saetze.begin(), saetze.begin() + std::ptrdiff_t(bis)), geschrieben);
    FelderFordern(0, saetze[bis].value(0), saetze[bis]);
}

void DbStorage::SaetzeAnfuegen(const std::vector<QStringList>& saetze, std::size_t& geschrieben) {
    geschrieben = 0;
    for (const QStringList& felder : saetze) {
        SatzAnfuegen(felder, nullptr);
        // Counted after each success, so that when an append throws the caller knows how many
        // records went in before it.
        ++geschrieben;
    }
}

void DbStorage::ZusatzSetzen(long satz, const QList<QPair<QString, QString>>& extras) {
    ZusatzFordern(satz, extras);
    ZusatzSchreiben(satz, extras);
}

void DbStorage::FelderFordern(long nr, const QString& feld1, const QStringList& felder) const {
    // Erster gives the position from 0, or a negative number when all texts can be stored.
    // Position 2 is reported as field 3, by its caption if the definition has one for it and
    // otherwise by its number.
    const qsizetype i = Speicherbar::Erster(felder);
    if (i < 0) return;
    const int feld = static_cast<int>(i) + 1;
    Unspeicherbar(nr, feld1,
                  feld <= m_def.Felder.size() ? QStringLiteral("Das Feld „%1“").arg(Feldname(m_def.Felder[feld - 1], feld))
                                              : QStringLiteral("Das Feld %1").arg(feld));
}

void DbStorage::KettenwerteFordern(int feld, long satz, const QStringList& werte) {
    std::map<int, QString> spalten;
    for (qsizetype i = 0; i < werte.size(); ++i) spalten[static_cast<int>(i) + 1] = werte[i];
    KettenwerteFordern(feld, satz, spalten);
}

void DbStorage::KettenwerteFordern(int feld, long satz, const std::map<int, QString>& spalten) {
    for (const auto& [spalte, text] : spalten) {
        // The chain definition and the record are read only once a value is refused, to name them
        // in the message; a storable set costs no access. Unspeicherbar throws, so the first
        // refused column ends the check.
        if (Speicherbar::Text(text)) continue;
        const TldDefinition& kette = KettenDef(feld);
        const QString spaltenName = spalte >= 1 && spalte <= kette.Felder.size() ? Feldname(kette.Felder[spalte - 1], spalte)
                                                                                 : QString::number(spalte);
        DbRow row;
        try {
            if (satz > 0) Laden(satz, row);
        } catch (const TLError&) {
            // Named by its number alone.
        }
        Unspeicherbar(satz, row.Feld(1),
                      QStringLiteral("Das Feld „%1“ der Kette „%2“")
                          .arg(spaltenName, Feldname(m_def.Felder.value(feld - 1), feld)));
    }
}

void DbStorage::ZusatzFordern(long satz, const QList<QPair<QString, QString>>& extras) {
    for (const auto& [name, wert] : extras) {
        // Both halves of the pair have to be storable. If the name is not, the message speaks of
        // the name, even when the value is at fault as well.
        if (Speicherbar::Text(name) && Speicherbar::Text(wert)) continue;
        DbRow row;
        try {
            if (satz > 0) Laden(satz, row);
        } catch (const TLError&) {
            // Named by its number alone.
        }
        Unspeicherbar(satz, row.Feld(1),
                      Speicherbar::Text(name) ? QStringLiteral("Das Zusatzfeld „%1“").arg(Gezeigt(name))
                                              : QStringLiteral("Der Name des Zusatzfeldes „%1“").arg(Gezeigt(name)));
    }
}

// Never returns: every caller relies on the throw to stop before writing. A number of 0 stands for
// a record not yet stored. The texts are put into the message in one call, so a percent sign
// inside a caption or value is not taken for a placeholder.
void DbStorage::Unspeicherbar(long nr, const QString& feld1, const QString& wo) const {
    const QString satz = nr > 0 ? QStringLiteral("Der Datensatz %1").arg(nr) : QStringLiteral("Der neue Datensatz");
    const QString name = Gezeigt(feld1).isEmpty() ? QString() : QStringLiteral(" („%1“)").arg(Gezeigt(feld1));
    throw TLError(NichtSpeicherbar,
                  QStringLiteral("%1%2 der Datenbank „%3“ wurde nicht gespeichert: %4 %5. Es wurde nichts geändert.")
                      .arg(satz, name, QFileInfo(m_folder).completeBaseName(), wo, Speicherbar::Grund()),
                  Source);
}

// Marks what it can and lists what others hold. For 4, 5 and 6 with 5 held elsewhere, geschrieben
// ends at 2 and gehalten contains 5. An error of another kind ends the run, with geschrieben
// telling how far it came.
void DbStorage::SetGeloeschtReihe(const std::vector<long>& nrs, bool geloescht, std::size_t& geschrieben, std::vector<long>& gehalten) {
    geschrieben = 0;
    gehalten.clear();
    for (long nr : nrs) {
        try {
            SetGeloescht(nr, geloescht);
        } catch (const TLError& e) {
            // Refused before anything was written: the record is skipped, the run goes on. A
            // storage that can lock no record at all (a lock file it may not write) ends the run.
            if (!AndererHaelt(e)) throw;
            gehalten.push_back(nr);
            continue;
        }
        ++geschrieben;
    }
}

void DbStorage::SperreFordern(long nr, const void* eigner) {
    if (!SperreFehlt(nr, eigner)) return;
    // Gesperrt throws, so SperreGenommen is reached only with the lock in hand.
    if (!SperreNehmen(nr)) Gesperrt(nr);
    SperreGenommen(nr);
}

// Tells whether a write still has to take the record's lock. It throws when the owner has lost its
// claim, since its edits rest on an older state, or when another owner in this process holds the
// record. A number of 0 or less names no stored record and needs no lock.
bool DbStorage::SperreFehlt(long nr, const void* eigner) {
    if (nr <= 0) return false;
    if (eigner)
        if (const auto v = m_verloreneAnsprueche.find(nr); v != m_verloreneAnsprueche.end() && v->second.eigner == eigner)
            throw TLError(TLErr::RecordChanged, GeaendertMeldung(nr, v->second.feld1), Source);
    const auto it = m_recordLocks.find(nr);
    if (it != m_recordLocks.end()) {
        // Held by another window of this program.
        if (eigner && it->second != eigner) Gesperrt(nr);
        return false;
    }
    // A lock taken by an earlier write of the same transaction is still held and serves again.
    return !m_tempLocks.count(nr);
}

void DbStorage::Gesperrt(long nr) const {
    // If something prevents locking altogether, its own reason is shown, since waiting for another
    // user to finish would not help.
    if (const QString grund = SperrHindernis(); !grund.isEmpty()) throw TLError(TLErr::RecordLocked, grund, Source);
    throw TLError(TLErr::RecordLocked,
                  QStringLiteral("Der Datensatz %1 wird gerade in einem anderen Fenster oder Programm bearbeitet und wurde "
                                 "nicht geändert. Bitte versuchen Sie es später noch einmal.")
                      .arg(nr),
                  Source);
}

void DbStorage::TransaktionsSperrenGeben() {
    std::vector<long> frei;
    // A record that an owner has claimed since the write keeps its lock until Entsperren; only the
    // others are given back.
    for (long nr : m_tempLocks)
        if (!m_recordLocks.count(nr)) frei.push_back(nr);
    m_tempLocks.clear();
    if (!frei.empty()) SperrenGeben(frei);
}

void DbStorage::SperrenGeben(const std::vector<long>& nrs) {
    for (long nr : nrs) SperreGeben(nr);
}

// The numbers must come in ascending order, because NummerNachEntfernen searches them by halves.
// They are stored before the listeners are called, so that OnRenumber can already translate old
// numbers. The general notice follows last, when listeners have had the chance to correct the
// numbers they read by.
void DbStorage::Entfernt(std::vector<long> entfernt) {
    m_entfernt = std::move(entfernt);
    const auto copy = m_listeners;
    for (IRecordChangeListener* l : copy)
        if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end()) l->OnRenumber();
    AenderungMelden(IRecordChangeListener::AlleSaetze);
}
