/*
 * Opens a database folder, keeps a cursor with one current record over it, and passes reads and
 * writes on to the storage shared with other objects. A read or seek fills m_gelesen and
 * LoadCurrent swaps it into m_row; the text buffer m_buffer is made from m_row when an edit or
 * write first needs it. Edits change m_buffer and leave m_row as read, so Aktualisieren can
 * compare the two and write onto the version read. Writes of the current record follow one order:
 * store, reread, then report the change to the listeners. Oeffnen must have succeeded first;
 * without storage, reads give empty results and most writes are refused.
 */
#include "platform/storage/clsTLDB.h"

#include "platform/storage/DbStorage.h"
#include "platform/storage/ViwDatei.h"

#include "platform/base/FileReplace.h"
#include "platform/base/TLError.h"
#include "platform/base/TLPath.h"
#include "platform/storage/DbServer.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLRecord.h"

#include <QFile>
#include <QFileInfo>

namespace {
// The ".DBD" folder of a database path, found without regard to case.
QString DbdFolder(const QString& pfad) {
    QString p = TLPath::Native(pfad);
    while (p.endsWith(u'/') && p.size() > 1) p.chop(1);
    // The extension is cut off in whatever case it was typed and added again below, so
    // "Daten/Kunden", "Daten/Kunden.dbd" and "Daten/Kunden.DBD/" all lead to a search for
    // "Kunden.DBD" in "Daten".
    if (p.endsWith(QLatin1String(".DBD"), Qt::CaseInsensitive)) p.chop(4);
    const QString folder = TLPath::Folder(p);
    const QString name = TLPath::FileName(p) + QStringLiteral(".DBD");
    return TLPath::FindCaseInsensitive(folder.isEmpty() ? QStringLiteral(".") : folder, name);
}
}  // namespace

// The constructor is private, which std::make_shared could not reach. Objects must be held by a
// shared pointer, because Record, NeuerRecord and RecordSet call shared_from_this.
clsTLDBPtr clsTLDB::Create() { return clsTLDBPtr(new clsTLDB); }

clsTLDB::~clsTLDB() {
    // The storage may live on in other objects and was given a plain pointer to this one, so the
    // registration has to end here.
    if (m_store) m_store->HoererAbmelden(this);
}

long clsTLDB::Oeffnen(const QString& pfad, bool readOnly, long) {
    // A reopened object leaves its old storage first, so it gets no more change reports from there
    // and stays closed if the new open fails.
    if (m_store) {
        m_store->HoererAbmelden(this);
        m_store.reset();
    }
    m_openError.clear();
    const QString folder = DbdFolder(pfad);
    // On a database server the definitions lie there: a workstation needs no folder of its own.
    const bool server = !DbServer::Verbindung().isEmpty();
    if (!server && !QFileInfo(folder).isDir()) {
        m_openError = QStringLiteral("Die Datenbank \"%1\" ist nicht vorhanden.").arg(pfad);
        return 53;
    }
    const QString tld = TLPath::FindCaseInsensitive(folder, QStringLiteral("Control.tld"));
    if (!server && !QFileInfo(tld).isFile()) {
        m_openError = QStringLiteral("Die Datei \"%1\" ist nicht vorhanden.").arg(tld);
        return 53;
    }
    long err = 0;
    auto store = DbStorage::Oeffnen(folder, tld, err, m_openError, readOnly);
    // An open that fails without an error number of its own is answered as 75; 0 would mean
    // success to the caller.
    if (!store) return err ? err : 75;
    m_store = std::move(store);
    m_store->HoererAnmelden(this);
    m_pfad = folder.left(folder.size() - 4);
    m_readOnly = readOnly;
    // The mask has to exist before Leeren runs, which takes the number of empty buffer fields from
    // it.
    m_maske = std::make_shared<clsControl>(m_store->Def(), folder, TLPath::BaseName(tld));
    m_index = 0;
    Leeren();
    return 0;
}

void clsTLDB::SetIndex(long index) {
    // An index the definition does not have falls back to record order instead of raising an
    // error.
    if (!m_maske || index < 0 || index > m_maske->IndexAnzahl()) index = 0;
    m_index = index;
}

long clsTLDB::IndexFeld() const { return m_index > 0 && m_maske ? m_maske->IndexDef(m_index, 1) : 0; }

long clsTLDB::Anzahl() { return m_store ? m_store->Anzahl() : 0; }

// Gives an independent record object; the cursor and its buffer stay where they are.
clsTLRecordPtr clsTLDB::Record(long n, long) {
    if (!m_store || n < 1) return nullptr;
    DbRow row;
    if (!m_store->Laden(n, row)) return nullptr;
    return std::make_shared<clsTLRecord>(shared_from_this(), std::move(row));
}

// After the swap, row holds the record that was current before. m_buffer is out of date from here
// on until Puffer rebuilds it, and m_bufferAusRow says so.
void clsTLDB::LoadCurrent(DbRow& row) {
    std::swap(m_row, row);
    m_bufferAusRow = true;
}

QStringList& clsTLDB::Puffer() {
    if (m_bufferAusRow) {
        m_buffer.clear();
        for (int i = 1; i <= m_row.Count(); ++i) m_buffer << m_row.Feld(i);
        m_bufferAusRow = false;
    }
    return m_buffer;
}

bool clsTLDB::SatzLesen(long n, long) {
    if (!m_store || n < 1) return false;
    // Loading goes into m_gelesen and not into m_row, so a failed read leaves the current record
    // and its unsaved edits in place.
    if (!m_store->Laden(n, m_gelesen)) return false;
    LoadCurrent(m_gelesen);
    return true;
}

clsTLRecordPtr clsTLDB::NeuerRecord() {
    if (!m_store || ReadOnly()) return nullptr;
    // Nothing is stored here; the record is inserted when it is saved.
    if (m_store->Anzahl() >= m_maske->MaxSaetze()) return nullptr;
    DbRow row;
    row.SetFields(QStringList());
    row.Ends.assign(m_maske->Count(), 0);
    return std::make_shared<clsTLRecord>(shared_from_this(), std::move(row));
}

clsRecordSetPtr clsTLDB::RecordSet() {
    if (!m_store) return nullptr;
    return std::make_shared<clsRecordSet>(shared_from_this());
}

bool clsTLDB::Suchen(const QString& key) {
    if (!m_store) return false;
    long nr = 0;
    if (key.startsWith(u'#')) {
        // "#12" loads record 12 whatever the current index; "#abc" fails the number conversion and
        // finds nothing. In either branch a miss leaves the current record unchanged.
        bool ok = false;
        const long n = key.mid(1).trimmed().toLong(&ok);
        nr = ok && m_store->Laden(n, m_gelesen) ? n : 0;
    } else {
        nr = m_store->Suchen(static_cast<int>(m_index), key, false, &m_gelesen);
    }
    if (nr <= 0) return false;
    LoadCurrent(m_gelesen);
    return true;
}

QString clsTLDB::Feld(long i) const {
    if (i < 1) return QString();
    return m_bufferAusRow ? m_row.Feld(static_cast<int>(i)) : m_buffer.value(i - 1);
}

void clsTLDB::SetFeld(long i, const QString& text) {
    if (!m_maske || i < 1 || i > m_maske->Count()) throw TLError(TLErr::SubscriptOutOfRange,
                                                                 QStringLiteral("Feld %1 ist nicht vorhanden.").arg(i),
                                                                 QStringLiteral("TLRTM"));
    // Puffer must run before the write: it fills the buffer from m_row and clears the flag,
    // otherwise Feld would go on answering from m_row and the edit would be lost.
    QStringList& puffer = Puffer();
    while (puffer.size() < m_maske->Count()) puffer << QString();
    puffer[i - 1] = text;
}

long clsTLDB::MemoFeld(long n) const {
    if (!m_maske || n < 1) return 0;
    long k = 0;
    // k goes up only at a field whose type matches, since && stops before ++k elsewhere. With
    // matching fields 4 and 9, n = 2 gives 9.
    for (long i = 1; i <= m_maske->Count(); ++i)
        if ((m_maske->Item(i)->Typ & 0x77) == 0x16 && ++k == n) return i;
    return 0;
}

QString clsTLDB::Memo(long n) const { return Feld(MemoFeld(n)); }

void clsTLDB::SetMemo(long n, const QString& text) {
    const long f = MemoFeld(n);
    if (!f) throw TLError(TLErr::SubscriptOutOfRange, QStringLiteral("Memo %1 ist nicht vorhanden.").arg(n),
                          QStringLiteral("TLRTM"));
    // The memo of a stored record is written at once: refused, as every write, where the
    // database was opened only for reading.
    if (m_row.Nr > 0 && ReadOnly())
        throw TLError(TLErr::InvalidCall, QStringLiteral("Die Datenbank ist schreibgeschützt."), QStringLiteral("TLRTM"));
    SetFeld(f, text);
    if (m_row.Nr > 0) {
        m_store->Aendern(m_row.Nr, {{static_cast<int>(f), text}}, m_row.Version);
        // The write gave the record a new version. Reading it again brings that version into
        // m_row, which the next write passes on as the one it is based on.
        SatzLesen(m_row.Nr);
        m_store->AenderungMelden(m_row.Nr);
    }
}

void clsTLDB::Leeren() {
    m_row = DbRow();
    m_buffer.clear();
    m_bufferAusRow = false;
    if (m_maske)
        for (long i = 0; i < m_maske->Count(); ++i) m_buffer << QString();
}

bool clsTLDB::Anfuegen() {
    if (!m_store || ReadOnly()) return false;
    // The buffer may come from a record read before; its fields are then appended as a copy under
    // a new number.
    const long nr = m_store->Einfuegen(Puffer());
    SatzLesen(nr);
    m_store->AenderungMelden(nr);
    return true;
}

bool clsTLDB::Aktualisieren() {
    if (!m_store || ReadOnly() || m_row.Nr <= 0) return false;
    // The fields changed in the buffer since the record was read, onto the version read.
    std::map<int, QString> geaendert;
    const QStringList& puffer = Puffer();
    // With "A", "B", "C" read and field 2 set to "X", the map holds just 2 = "X", so fields not
    // touched here are not sent.
    for (int i = 1; i <= puffer.size(); ++i)
        if (puffer[i - 1] != m_row.Feld(i)) geaendert[i] = puffer[i - 1];
    m_store->Aendern(m_row.Nr, geaendert, m_row.Version);
    SatzLesen(m_row.Nr);
    m_store->AenderungMelden(m_row.Nr);
    return true;
}

bool clsTLDB::Loeschen(long n) {
    if (!m_store || ReadOnly() || n < 1 || n > Anzahl()) return false;
    // Sets the mark and nothing more: the record keeps its number and Reaktivieren can take the
    // mark back until Entfernen runs.
    m_store->SetGeloescht(n, true);
    m_store->AenderungMelden(n);
    return true;
}

bool clsTLDB::Reaktivieren(long n) {
    if (!m_store || ReadOnly() || n < 1 || n > Anzahl()) return false;
    m_store->SetGeloescht(n, false);
    m_store->AenderungMelden(n);
    return true;
}

bool clsTLDB::Entfernen(QString* grund) {
    if (grund) grund->clear();
    if (!m_store || ReadOnly()) {
        if (grund && m_store) *grund = QStringLiteral("Die Datenbank ist nur zum Lesen geöffnet.");
        return false;
    }
    const bool ok = m_store->Entfernen(grund);
    // Closing the gaps can give records other numbers, so the number in m_row might now mean a
    // different record.
    if (ok) Leeren();
    return ok;
}

bool clsTLDB::Reorganisieren(long index, QString* grund) {
    if (grund) grund->clear();
    if (!m_store || ReadOnly()) {
        if (grund && m_store) *grund = QStringLiteral("Die Datenbank ist nur zum Lesen geöffnet.");
        return false;
    }
    return m_store->Reorganisieren(static_cast<int>(index), grund);
}

bool clsTLDB::MemoKettenPacken() { return m_store && !ReadOnly() && m_store->MemoKettenPacken(); }

void clsTLDB::LeseViw(const QString& name, bool& ok, QString* fehler) {
    ok = false;
    if (fehler) fehler->clear();
    if (!m_maske) return;
    // Any folder in name is dropped: "Alt/Liste" reads "Liste.viw" from the database's own folder.
    // A missing file or one without a valid header leaves ok false and fehler empty; a failed read
    // also sets fehler.
    QString file = TLPath::FileName(TLPath::Native(name));
    if (!file.endsWith(QLatin1String(".viw"), Qt::CaseInsensitive)) file += QStringLiteral(".viw");
    const QString path = TLPath::FindCaseInsensitive(m_maske->Pfad(), file);
    if (!QFileInfo::exists(path)) return;
    // A layout that cannot be read whole is reported to the caller; the columns keep their widths.
    QByteArray bytes;
    if (const FileReplace::Result r = FileReplace::Read(path, bytes); !r) {
        if (fehler) *fehler = QStringLiteral("Die Anzeige kann nicht geladen werden.\r\r") + r.description;
        return;
    }
    const ViwDatei::Inhalt inhalt = ViwDatei::Lesen(bytes, m_maske->Count());
    if (!inhalt.kopf) return;
    m_viw = inhalt.breiten;
    m_hasViw = true;
    ok = true;
}

long clsTLDB::AnzeigeBreite(long col) const {
    if (!m_maske) return 0;
    // Columns count from 0, fields from 1. A loaded layout wins, even with a width of 0; otherwise
    // the field's display width counts if positive, else its length.
    if (m_hasViw && col >= 0 && col < static_cast<long>(m_viw.size())) return m_viw[col];
    const TLIOPtr io = m_maske->Item(col + 1);
    if (!io) return 0;
    const long w = io->AnzeigeBreite();
    return w > 0 ? w : io->Laenge;
}

QString clsTLDB::SpaltenTitel(long col) const {
    const TLIOPtr io = m_maske ? m_maske->Item(col + 1) : nullptr;
    return io ? io->Caption.trimmed() : QString();
}

// The reverse of KettenNr: with chain fields 3 and 7, chain 2 gives field 7, and KettenNr(7) gives
// 2.
long clsTLDB::KettenFeldVonNr(long kettenNr) const {
    if (!m_maske || kettenNr < 1) return 0;
    long k = 0;
    for (long i = 1; i <= m_maske->Count(); ++i)
        if (m_maske->Item(i)->IstKette() && ++k == kettenNr) return i;
    return 0;
}

long clsTLDB::KettenNr(long feld) {
    // Cleared first, so that after a field that is no chain KettenTitel and KettenBreiten answer
    // empty lists and not those of the chain selected before.
    m_kette = 0;
    if (!m_maske || feld < 1 || feld > m_maske->Count() || !m_maske->Item(feld)->IstKette()) return 0;
    long k = 0;
    for (long i = 1; i <= feld; ++i)
        if (m_maske->Item(i)->IstKette()) ++k;
    m_kette = feld;
    return k;
}

QStringList clsTLDB::KettenTitel() const {
    QStringList t;
    if (!m_store || !m_kette) return t;
    for (const TldField& f : m_store->KettenDef(static_cast<int>(m_kette)).Felder) t << f.Caption.trimmed();
    return t;
}

QList<long> clsTLDB::KettenBreiten() const {
    QList<long> w;
    if (!m_store || !m_kette) return w;
    for (const TldField& f : m_store->KettenDef(static_cast<int>(m_kette)).Felder) {
        const long b = TLIO(f).AnzeigeBreite();
        w << (b > 0 ? b : f.Laenge);
    }
    return w;
}

// Turns the stored rows into columns: three rows of two fields become two lists of three texts,
// with count 3. A chain without rows still gives true, with empty columns. The selection made by
// KettenNr plays no part.
bool clsTLDB::KetteLesen(long kettenNr, TextTable& rows, long& count) {
    rows.clear();
    count = 0;
    const long feld = KettenFeldVonNr(kettenNr);
    if (!m_store || !feld || m_row.Nr <= 0) return false;
    const auto chain = m_store->Kettenzeilen(static_cast<int>(feld), m_row.Nr);
    const int cols = static_cast<int>(m_store->KettenDef(static_cast<int>(feld)).Felder.size());
    for (int c = 0; c < cols; ++c) {
        QStringList col;
        for (const auto& r : chain) col << r.second.value(c);
        rows << col;
    }
    count = static_cast<long>(chain.size());
    return true;
}

std::shared_ptr<clsZusatzfelder> clsTLDB::ZusatzfeldListe() {
    return std::make_shared<clsZusatzfelder>(m_store ? m_store->Zusatznamen() : QStringList());
}

void clsTLDB::BeginTrans() {
    // Throws instead of returning quietly, so a caller cannot go on with its steps believing they
    // are held together.
    if (!m_store || ReadOnly())
        throw TLError(TLErr::InvalidCall, QStringLiteral("Die Datenbank ist nicht zum Schreiben geöffnet."),
                      QStringLiteral("TLRTM"));
    m_store->Beginnen();
}

void clsTLDB::CommitTrans() {
    if (m_store) m_store->Festschreiben();
}

void clsTLDB::Rollback() {
    if (m_store) m_store->Verwerfen();
}

// Called by the storage for changes made through any object registered with it, this one included.
// satzNr is 0 when a chain row was kept by a record not stored yet.
void clsTLDB::OnRecordChange(long satzNr) { Q_EMIT RecordChange(satzNr); }

bool clsTLDB::IsOpen() const { return m_store && m_store->IstOffen(); }

// IsOpen is asked before m_store is used, so a database that is not open counts as read-only and
// the write methods testing this refuse.
bool clsTLDB::ReadOnly() const { return m_readOnly || !IsOpen() || !m_store->Beschreibbar(); }
