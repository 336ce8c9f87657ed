#include "platform/storage/clsTLRecord.h"

#include "platform/storage/DbStorage.h"

#include "platform/base/TLError.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/DbLog.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"

namespace {
const QString RecordErrorSource = QStringLiteral("TLRTM");
}

clsTLRecord::clsTLRecord(clsTLDBPtr db, DbRow row) : m_db(std::move(db)), m_row(std::move(row)) {}

clsTLRecord::clsTLRecord(clsTLDBPtr db, clsTLRecordPtr parent, long kettenFeld, long rowId, const QStringList& felder)
    : m_db(std::move(db)), m_parent(std::move(parent)), m_chainFeld(kettenFeld), m_rowId(rowId) {
    m_row.SetFields(felder);
    m_extrasLoaded = true;
}

clsTLRecord::~clsTLRecord() {
    if (Geaendert()) {
        try {
            Speichern();
        } catch (const TLError& e) {
            DbLog::Write(QStringLiteral("Datensatz nicht gespeichert"),
                         QStringLiteral("%1, Satz %2: %3").arg(m_db ? m_db->Pfad() : QString(), QString::number(SatzNr()), e.Description));
        }
    }
    if (m_locked && m_db && m_db->IsOpen()) m_db->Storage().Entsperren(m_row.Nr, this);
}

bool clsTLRecord::Frei() const {
    return weak_from_this().use_count() == 1 && !m_chainFeld && !m_parent && !m_locked && !Geaendert();
}

void clsTLRecord::ZeileTauschen(DbRow& row) {
    std::swap(m_row, row);
    // Extra fields read for the previous record are its own.
    if (m_extrasLoaded) {
        m_extrasLoaded = false;
        m_extras.clear();
        m_extrasOrig.clear();
    }
}

DbStorage& clsTLRecord::Store() const { return m_db->Storage(); }

std::shared_ptr<clsControl> clsTLRecord::Maske() const {
    if (!m_chainFeld) return m_db->Maske();
    return std::make_shared<clsControl>(Store().KettenDef(static_cast<int>(m_chainFeld)), m_db->Maske()->Pfad(),
                                        QStringLiteral("Kette%1").arg(m_chainFeld));
}

clsRecordSetPtr clsTLRecord::RecordSet() const {
    if (m_chainFeld) return std::make_shared<clsRecordSet>(m_db, m_parent, m_chainFeld);
    return m_db->RecordSet();
}

bool clsTLRecord::ReadOnly() const { return m_db->ReadOnly(); }

QString clsTLRecord::Feld(long n) const {
    auto it = m_pending.find(n);
    if (it != m_pending.end()) return it->second;
    return m_row.Feld(static_cast<int>(n));
}

void clsTLRecord::SetFeld(long n, const QString& text) {
    const long count = m_chainFeld ? m_row.Count() : m_db->Maske()->Count();
    if (n < 1 || n > count)
        throw TLError(TLErr::SubscriptOutOfRange, QStringLiteral("Feld %1 ist nicht vorhanden.").arg(n), RecordErrorSource);
    if (Feld(n) == text && m_pending.find(n) == m_pending.end()) return;
    m_pending[n] = text;
}

QString clsTLRecord::Wert(const QString& name) const {
    const long n = m_chainFeld ? 0 : m_db->Maske()->FeldNr(name);
    if (n > 0) return Feld(n);
    LoadExtras();
    for (const auto& [k, v] : m_extras)
        if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    return QString();
}

void clsTLRecord::SetWert(const QString& name, const QString& text) {
    const long n = m_chainFeld ? 0 : m_db->Maske()->FeldNr(name);
    if (n > 0) SetFeld(n, text);
    else ZusatzfeldSetzen(name, text);
}

void clsTLRecord::Speichern() {
    long status = 0;
    Speichern(status);
}

void clsTLRecord::Speichern(long& status) {
    status = 0;
    if (m_db->ReadOnly()) throw TLError(TLErr::InvalidCall, QStringLiteral("Die Datenbank ist schreibgeschützt."), RecordErrorSource);
    DbStorage& s = Store();
    if (m_chainFeld && m_vorgemerkt > 0 && m_rowId == 0 && m_parent && m_parent->SatzNr() > 0) {
        // The parent has been stored with the rows it kept: this row is the stored one at its place.
        const auto rows = s.Kettenzeilen(static_cast<int>(m_chainFeld), m_parent->SatzNr());
        if (m_vorgemerkt <= rows.size()) m_rowId = rows[m_vorgemerkt - 1].first;
        m_vorgemerkt = 0;
    }
    const bool isNew = SatzNr() == 0;
    if (!isNew && !Geaendert()) return;
    QStringList felder;
    for (int i = 1; i <= m_row.Count(); ++i) felder << Feld(i);
    if (m_chainFeld && m_parent && m_parent->SatzNr() == 0) {
        // A row of a record not stored yet is kept by that record and stored with it, never a
        // blank record now: a record given up unsaved leaves neither itself nor its rows behind.
        QList<QStringList> rows;
        if (const auto* kept = m_parent->VorgemerkteKette(m_chainFeld)) rows = *kept;
        if (m_vorgemerkt < 1 || m_vorgemerkt > rows.size()) {
            rows << felder;
            m_vorgemerkt = rows.size();
        } else {
            rows[m_vorgemerkt - 1] = felder;
        }
        m_parent->KetteVormerken(m_chainFeld, rows);
        m_row.SetFields(felder);
        m_pending.clear();
        // Record 0: no stored record changed; the grid of the chain and the parent's marker follow.
        s.AenderungMelden(0);
        return;
    }
    // Several writes make one unit, which a failure undoes as a whole (inside a caller's
    // transaction only this record's writes); a single write is kept whole by SQLite itself.
    const bool extras = !m_chainFeld && m_extrasLoaded && m_extras != m_extrasOrig;
    const bool unit = !m_chainFeld && ((isNew && m_row.Geloescht) || extras || !m_pendingChains.empty());
    long long version = m_row.Version;
    if (unit) s.ZwischenstandBeginnen();
    try {
        if (m_chainFeld) {
            // A row belongs to its record: written onto the version of the record that the
            // parent object read, only the columns changed here, and the parent follows the
            // version the write gave the record.
            const long satz = m_parent ? m_parent->SatzNr() : 0;
            const long long gelesen = m_parent ? m_parent->m_row.Version : -1;
            const void* owner = m_parent && m_parent->m_locked ? m_parent.get() : nullptr;
            long long neu = 0;
            if (isNew) {
                neu = s.KettenzeileEinfuegen(static_cast<int>(m_chainFeld), satz, felder, m_rowId, gelesen, owner);
            } else {
                std::map<int, QString> spalten;
                for (const auto& [spalte, text] : m_pending) spalten[static_cast<int>(spalte)] = text;
                neu = s.KettenzeileAendern(static_cast<int>(m_chainFeld), satz, m_rowId, spalten, gelesen, owner);
            }
            if (m_parent) m_parent->m_row.Version = neu;
        } else {
            if (isNew) {
                m_row.Nr = s.Einfuegen(felder, &version);
                if (m_row.Geloescht) s.SetGeloescht(m_row.Nr, true);
            } else if (!m_pending.empty()) {
                // Only the fields changed here, and only onto the version read: what another
                // window or program stored meanwhile is never written over.
                std::map<int, QString> geaendert;
                for (const auto& [feld, text] : m_pending) geaendert[static_cast<int>(feld)] = text;
                version = s.Aendern(m_row.Nr, geaendert, m_row.Version, m_locked ? this : nullptr);
            } else if (extras) {
                // Extra fields alone belong to the record as well: the version read must still
                // be the stored one.
                version = s.Aendern(m_row.Nr, {}, m_row.Version, m_locked ? this : nullptr);
            }
            if (extras) s.ZusatzSetzen(m_row.Nr, m_extras);
            // Each chain is written onto the version reached so far (a record appended just now
            // onto whatever it holds) and raises it.
            for (const auto& [feld, rows] : m_pendingChains)
                version = s.KetteErsetzen(static_cast<int>(feld), m_row.Nr, rows, isNew ? -1 : version, m_locked ? this : nullptr);
        }
        if (unit) s.ZwischenstandFestschreiben();
    } catch (...) {
        if (unit) s.ZwischenstandVerwerfen();
        if (isNew && !m_chainFeld) m_row.Nr = 0;
        if (isNew && m_chainFeld) m_rowId = 0;
        throw;
    }
    m_row.SetFields(felder);
    m_row.Version = version;
    m_pending.clear();
    m_pendingChains.clear();
    m_extrasOrig = m_extras;
    s.AenderungMelden(m_chainFeld ? (m_parent ? m_parent->SatzNr() : 0) : m_row.Nr);
}

void clsTLRecord::Zuruecksetzen(bool) {
    m_pending.clear();
    m_pendingChains.clear();
    m_extras = m_extrasOrig;
}

void clsTLRecord::Neuladen() {
    if (m_chainFeld || m_row.Nr <= 0) return;
    DbRow row;
    if (!Store().Laden(m_row.Nr, row)) return;
    m_row = std::move(row);
    if (!m_extrasLoaded) return;
    const auto stored = Store().Zusatz(m_row.Nr);
    // Unchanged extra fields follow the stored ones; changed ones stay pending.
    if (m_extras == m_extrasOrig) m_extras = stored;
    m_extrasOrig = stored;
}

void clsTLRecord::KetteVormerken(long n, const QList<QStringList>& rows) { m_pendingChains[n] = rows; }

const QList<QStringList>* clsTLRecord::VorgemerkteKette(long n) const {
    const auto it = m_pendingChains.find(n);
    return it == m_pendingChains.end() ? nullptr : &it->second;
}

bool clsTLRecord::HatKeineEintraege(long n) {
    if (m_chainFeld || n < 1 || n > m_db->Maske()->Count()) return true;
    const TLIOPtr io = m_db->Maske()->Item(n);
    if (io->IstKette()) {
        if (const auto* rows = VorgemerkteKette(n)) return rows->isEmpty();
        return SatzNr() == 0 || Store().KettenzeilenAnzahl(static_cast<int>(n), SatzNr()) == 0;
    }
    if (io->IstZusatzfelder()) {
        LoadExtras();
        return m_extras.isEmpty();
    }
    if (io->IstMemo()) return Feld(n).isEmpty();
    return true;
}

clsRecordSetPtr clsTLRecord::Kette(long n) {
    if (m_chainFeld || !Store().IstKettenfeld(static_cast<int>(n))) return nullptr;
    // The chain keeps this very record as its parent, so that a new record is stored first.
    return std::make_shared<clsRecordSet>(m_db, shared_from_this(), n);
}

bool clsTLRecord::ObjektFuellen(const QString& objekt, IObjektZiel& obj, long) const {
    const clsControlPtr m = Maske();
    bool any = false;
    for (long i = 1; i <= m->Count(); ++i) {
        const TLIOPtr io = m->Item(i);
        if (io->ObjektName().compare(objekt, Qt::CaseInsensitive) != 0 || objekt.isEmpty()) continue;
        any = true;
        obj.SetObjektWert(io->ObjektEigenschaft(), Feld(i));
    }
    return any;
}

QString clsTLRecord::ObjektFeld(const QString& objekt, long i) const {
    const clsControlPtr m = Maske();
    long k = 0;
    for (long f = 1; f <= m->Count(); ++f)
        if (m->Item(f)->ObjektName().compare(objekt, Qt::CaseInsensitive) == 0 && ++k == i) return Feld(f);
    return QString();
}

void clsTLRecord::SetGeloescht(bool geloescht) {
    if (m_chainFeld) return;
    if (m_row.Nr > 0) {
        if (m_db->ReadOnly())
            throw TLError(TLErr::InvalidCall, QStringLiteral("Die Datenbank ist schreibgeschützt."), RecordErrorSource);
        // Onto the record as this object read it: never onto another record a purge put under
        // its number, nor over another program's save.
        Store().SetGeloeschtAuf(m_row.Nr, geloescht, m_row.Version, m_locked ? this : nullptr);
        m_row.Geloescht = geloescht;
        Store().AenderungMelden(m_row.Nr);
        return;
    }
    m_row.Geloescht = geloescht;
}

bool clsTLRecord::Sperren(long) {
    if (m_chainFeld || m_row.Nr <= 0 || m_db->ReadOnly()) return false;
    if (m_locked) return true;
    DbRow row;
    m_locked = Store().Sperren(m_row.Nr, this, &row);
    // What another program stored before the lock was had is what this object edits from now.
    if (m_locked && row.Version != m_row.Version) Neuladen();
    return m_locked;
}

void clsTLRecord::Freigeben() {
    if (!m_locked) return;
    Store().Entsperren(m_row.Nr, this);
    m_locked = false;
}

void clsTLRecord::LoadExtras() const {
    if (m_extrasLoaded) return;
    // Loaded only when the read ends well: a list cut short by an error would be stored as the
    // whole, deleting the fields not read.
    if (m_row.Nr > 0 && !m_chainFeld) m_extras = m_db->Storage().Zusatz(m_row.Nr);
    m_extrasOrig = m_extras;
    m_extrasLoaded = true;
}

QList<QPair<QString, QString>>& clsTLRecord::Zusatzfelder() {
    LoadExtras();
    // The caller may change the list in place: a changed list is stored with the record.
    return m_extras;
}

void clsTLRecord::ZusatzfeldSetzen(const QString& name, const QString& wert) {
    auto& list = Zusatzfelder();
    for (auto& e : list)
        if (e.first.compare(name, Qt::CaseInsensitive) == 0) {
            e.second = wert;
            return;
        }
    list.append({name, wert});
}

QString GesperrtMeldung(const DbStorage& storage) {
    const QString grund = storage.SperrGrund();
    return grund.isEmpty() ? GesperrtMeldung() : grund;
}
