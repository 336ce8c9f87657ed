/*
 * Gives one interface to two kinds of record sets: the whole database, where calls pass on to
 * m_db, and the rows of one chain field of a parent record, chosen by a nonzero m_kettenFeld.
 * Chain rows come from two places. Rows the parent keeps for its own save take precedence;
 * otherwise they are the stored rows, which GespeicherteZeilen caches. Reading and counting follow
 * that same order, so they agree with each other before and after the parent is saved. Schreiben
 * replaces the whole chain at once and keeps the parent's version in step.
 */
#include "platform/storage/clsRecordSet.h"

#include "platform/base/TLError.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"

#include <QFileInfo>

clsRecordSet::clsRecordSet(clsTLDBPtr db) : m_db(std::move(db)) {}

clsRecordSet::clsRecordSet(clsTLDBPtr db, clsTLRecordPtr parent, long kettenFeld)
    : m_db(std::move(db)), m_parent(std::move(parent)), m_kettenFeld(kettenFeld) {}

// Answers the cached chain rows, read anew when the parent's record number, this process's change
// count or the storage's data version differs from what the cache was filled under. A parent not
// stored yet gives nullptr, which callers treat as no rows. The pointer leads into the cache, and
// a later call may refill it, so don't hold it across calls.
const KettenBlock* clsRecordSet::GespeicherteZeilen() {
    if (!m_parent || m_parent->SatzNr() <= 0) return nullptr;
    DbStorage& s = m_db->Storage();
    const long satz = m_parent->SatzNr();
    const unsigned long changes = s.Aenderungszahl();
    // Inside a read pass another program's changes are asked for once (an fcntl each time).
    long long version = m_zeilen.version;
    if (!m_zeilen.gueltig || m_durchgaenge == 0 || !m_fremdGeprueft) {
        // Asked for before the rows are read: a foreign change falling in between leaves the older
        // version in the cache, and the next check reads again instead of missing it.
        version = s.Datenstand();
        m_fremdGeprueft = m_durchgaenge > 0;
    }
    if (!m_zeilen.gueltig || m_zeilen.satz != satz || m_zeilen.changes != changes || m_zeilen.version != version) {
        // If the read throws, the cache stays marked invalid and half-filled rows are not served
        // under the old keys.
        m_zeilen.gueltig = false;
        s.KettenzeilenIn(static_cast<int>(m_kettenFeld), satz, m_zeilen.rows);
        m_zeilen.satz = satz;
        m_zeilen.changes = changes;
        m_zeilen.version = version;
        m_zeilen.gueltig = true;
    }
    return &m_zeilen.rows;
}

long clsRecordSet::Count() {
    if (!m_kettenFeld) return m_db->Anzahl();
    if (m_parent)
        if (const auto* rows = m_parent->VorgemerkteKette(m_kettenFeld)) return rows->size();
    // Reached only when the parent keeps no rows; a kept but empty chain counts 0 even if rows are
    // stored.
    const KettenBlock* rows = GespeicherteZeilen();
    return rows ? rows->Size() : 0;
}

clsTLRecordPtr clsRecordSet::Item(long n) {
    if (!m_kettenFeld) return m_db->Record(n);
    if (!m_parent || n < 1) return nullptr;
    if (const auto* kept = m_parent->VorgemerkteKette(m_kettenFeld)) {
        // A row the parent keeps until its own save: saving it changes that kept row.
        if (n > kept->size()) return nullptr;
        auto row = std::make_shared<clsTLRecord>(m_db, m_parent, m_kettenFeld, 0, kept->at(n - 1));
        row->m_vorgemerkt = n;
        return row;
    }
    const KettenBlock* rows = GespeicherteZeilen();
    if (!rows || n > rows->Size()) return nullptr;
    return std::make_shared<clsTLRecord>(m_db, m_parent, m_kettenFeld, rows->Id(n - 1), rows->Werte(n - 1));
}

// In the database the position is the record number itself. Rows the parent still keeps have no
// stored number yet, so they answer 0 just like a position out of range.
long clsRecordSet::SatzNrAt(long n) {
    if (!m_kettenFeld) return n >= 1 && n <= m_db->Anzahl() ? n : 0;
    if (!m_parent || n < 1 || m_parent->VorgemerkteKette(m_kettenFeld)) return 0;
    const KettenBlock* rows = GespeicherteZeilen();
    return rows && n <= rows->Size() ? rows->Id(n - 1) : 0;
}

QString clsRecordSet::FeldAt(long n, long feld) {
    if (!m_kettenFeld) {
        const clsTLRecordPtr r = Item(n);
        return r ? r->Feld(feld) : QString();
    }
    // A chain cell is read straight from the row, without making a record object as Item does;
    // feld counts from 1, the columns behind it from 0.
    if (!m_parent || n < 1 || feld < 1) return {};
    if (const auto* kept = m_parent->VorgemerkteKette(m_kettenFeld))
        return n <= kept->size() ? kept->at(n - 1).value(feld - 1) : QString();
    const KettenBlock* rows = GespeicherteZeilen();
    return rows && n <= rows->Size() ? rows->Feld(n - 1, int(feld - 1)).toString() : QString();
}

clsControlPtr clsRecordSet::Maske() const {
    if (!m_kettenFeld) return m_db->Maske();
    // Each call builds a new mask for the chain, so changes to its descriptors last only as long
    // as the caller holds that mask.
    return std::make_shared<clsControl>(m_db->Storage().KettenDef(static_cast<int>(m_kettenFeld)), m_db->Maske()->Pfad(),
                                        QStringLiteral("Kette%1").arg(m_kettenFeld));
}

clsIndexPtr clsRecordSet::IndexObj(long feld) {
    long ix = 0;
    // A chain has no sort order but its own: feld is ignored there and the index gets number 0. In
    // the database a field without an index gives nullptr.
    if (feld > 0 && !m_kettenFeld) {
        ix = m_db->IndexVonFeld(feld);
        if (ix == 0) return nullptr;
    }
    // The index holds the set and keeps it alive; the set must itself be owned by a shared_ptr for
    // shared_from_this to work.
    return std::make_shared<clsIndex>(shared_from_this(), ix);
}

QString clsRecordSet::Name() const {
    // The database's name: its folder's base name without ".DBD".
    const QString name = QFileInfo(m_db->Pfad()).fileName();
    if (!m_kettenFeld) return name;
    const TLIOPtr io = m_db->Maske()->Item(m_kettenFeld);
    return name + QStringLiteral(" - ") + (io ? io->Caption.trimmed() : QString::number(m_kettenFeld));
}

// A chain is also closed to writing when only its parent record is.
bool clsRecordSet::ReadOnly() const { return m_db->ReadOnly() || (m_parent && m_parent->ReadOnly()); }

clsTLRecordPtr clsRecordSet::NeuerRecord(bool) {
    if (!m_kettenFeld) return m_db->NeuerRecord();
    if (ReadOnly() || !m_parent) return nullptr;
    const int cols = static_cast<int>(m_db->Storage().KettenDef(static_cast<int>(m_kettenFeld)).Felder.size());
    QStringList empty;
    for (int i = 0; i < cols; ++i) empty << QString();
    // Number 0 marks a row without a stored counterpart; it starts with one empty value per column
    // of the chain definition.
    return std::make_shared<clsTLRecord>(m_db, m_parent, m_kettenFeld, 0, empty);
}

// The table is a list of columns, not of rows: three rows of two columns give two lists of three
// texts. A chain without rows still gets its empty columns, while the database set gives an empty
// table.
TextTable clsRecordSet::Lesen() {
    TextTable t;
    if (!m_kettenFeld) return t;
    const int cols = static_cast<int>(m_db->Storage().KettenDef(static_cast<int>(m_kettenFeld)).Felder.size());
    if (const auto* pending = m_parent ? m_parent->VorgemerkteKette(m_kettenFeld) : nullptr) {
        for (int c = 0; c < cols; ++c) {
            QStringList col;
            for (const QStringList& r : *pending) col << r.value(c);
            t << col;
        }
    } else if (const KettenBlock* stored = GespeicherteZeilen()) {
        for (int c = 0; c < cols; ++c) {
            QStringList col;
            col.reserve(stored->Size());
            for (long r = 0; r < stored->Size(); ++r) col << stored->Feld(r, c).toString();
            t << col;
        }
    } else {
        for (int c = 0; c < cols; ++c) t << QStringList();
    }
    return t;
}

void clsRecordSet::Schreiben(const TextTable& table) {
    if (!m_kettenFeld || !m_parent) return;
    if (ReadOnly()) throw TLError(TLErr::InvalidCall, QStringLiteral("Die Datenbank ist schreibgeschützt."), QStringLiteral("TLRTM"));
    DbStorage& s = m_db->Storage();
    const int cols = static_cast<int>(s.KettenDef(static_cast<int>(m_kettenFeld)).Felder.size());
    qsizetype rowCount = 0;
    // The longest column sets the row count. Columns of 3 and 2 entries make 3 rows, the last with
    // an empty second value; missing columns are filled with empty texts.
    for (const QStringList& c : table) rowCount = std::max(rowCount, c.size());
    QList<QStringList> rows;
    for (qsizetype r = 0; r < rowCount; ++r) {
        QStringList row;
        for (int c = 0; c < cols; ++c) row << (c < table.size() ? table[c].value(r) : QString());
        rows << row;
    }
    if (m_parent->SatzNr() == 0) {
        // A record not stored yet gets its rows with its own save, never a blank record now.
        m_parent->KetteVormerken(m_kettenFeld, rows);
        return;
    }
    // The whole chain is written onto the version of the record its parent object read (a
    // table read before another writer stored is refused), and the parent follows the version
    // the write gave the record, so that its own save afterwards is not taken for a stale one.
    clsTLRecord& parent = *m_parent;
    parent.m_row.Version = s.KetteErsetzen(static_cast<int>(m_kettenFeld), parent.SatzNr(), rows, parent.m_row.Version,
                                           parent.m_locked ? &parent : nullptr);
    // Comes after the parent has taken over the new version. If the replacement throws, the parent
    // keeps its old version and this line is not reached.
    s.AenderungMelden(parent.SatzNr());
}
