#include "platform/storage/clsIndex.h"

#include "platform/storage/DbStorage.h"
#include "platform/storage/GermanCollation.h"
#include "platform/storage/IndexKey.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Notes which records this process changes while it is listening (all of them after a change
// that may touch any record).
struct DurchlaufAenderungen final : IRecordChangeListener {
    explicit DurchlaufAenderungen(DbStorage& s) : storage(s) { storage.HoererAnmelden(this); }
    ~DurchlaufAenderungen() override { storage.HoererAbmelden(this); }
    DurchlaufAenderungen(const DurchlaufAenderungen&) = delete;
    DurchlaufAenderungen& operator=(const DurchlaufAenderungen&) = delete;
    void OnRecordChange(long satzNr) override {
        if (satzNr == AlleSaetze) alle = true;
        else nrs.insert(satzNr);
    }
    void OnRenumber() override { alle = true; }
    void Vergessen() {
        alle = false;
        nrs.clear();
    }
    DbStorage& storage;
    std::unordered_set<long> nrs;
    bool alle = false;
};

}  // namespace

clsIndex::clsIndex(clsRecordSetPtr rs, long indexNr) : m_rs(std::move(rs)), m_index(indexNr) {}

clsTLDBPtr clsIndex::DatenBank() const { return m_rs->DatenBank(); }

clsTLRecordPtr clsIndex::Finden(const QString& key, const QString&, const QString&, long) {
    if (m_rs->KettenFeld()) return nullptr;
    const clsTLDBPtr db = m_rs->DatenBank();
    DbRow row;
    DbStorage& s = db->Storage();
    const int ix = static_cast<int>(m_index);
    const long nr = s.Suchen(ix, key, true, &row);
    if (nr <= 0) return nullptr;
    if (ix > 0 && s.Indextypen(ix).size() == 1) {
        // The seek also accepts leading parts of a key; a one-field key is one part, so only the
        // whole key counts ("Anna" is not "Anna Maria").
        long feld = 0;
        for (long f : s.Def().Indexe.at(ix - 1).Felder)
            if (f > 0 && feld == 0) feld = f;
        const QString found = IndexKey::Part(row.Feld(static_cast<int>(feld)), s.Indextypen(ix).front());
        if (GermanCollation::Compare(found, IndexKey::Search(key, s.Indextypen(ix))) != 0) return nullptr;
    }
    m_satz = nr;
    return std::make_shared<clsTLRecord>(db, std::move(row));
}

std::vector<clsTLRecordPtr> clsIndex::FindenAlle(const QString& key) {
    std::vector<clsTLRecordPtr> out;
    if (m_rs->KettenFeld() || m_index <= 0) return out;
    const clsTLDBPtr db = m_rs->DatenBank();
    DbStorage& s = db->Storage();
    const int ix = static_cast<int>(m_index);
    const QString k = IndexKey::Search(key, s.Indextypen(ix));
    // Pages along the index from the first key at or after k (record number 0 lies before
    // every record) while the keys stay equal.
    constexpr int Batch = 64;
    QString at = k;
    long nr = 0;
    std::vector<DbRow> rows;
    QStringList keys;
    for (;;) {
        s.SeiteLesen(ix, true, false, at, nr, Batch, rows, keys);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (GermanCollation::Compare(keys[static_cast<qsizetype>(i)], k) != 0) return out;
            out.push_back(std::make_shared<clsTLRecord>(db, std::move(rows[i])));
        }
        if (rows.size() < static_cast<std::size_t>(Batch)) return out;
        at = keys.back();
        nr = out.back()->SatzNr();
    }
}

bool clsIndex::Suchen(const QString& key, const QString&, const QString&) {
    if (key.startsWith(u'#')) {
        bool ok = false;
        return GeheZuSatz(key.mid(1).trimmed().toLong(&ok)) && ok;
    }
    if (m_rs->KettenFeld()) return false;
    const long nr = m_rs->DatenBank()->Storage().Suchen(static_cast<int>(m_index), key, false, nullptr);
    if (nr <= 0) return false;
    m_satz = nr;
    return true;
}

bool clsIndex::GeheZuSatz(long satzNr) {
    if (satzNr < 1 || satzNr > m_rs->Count()) return false;
    m_satz = satzNr;
    return true;
}

clsTLRecordPtr clsIndex::Record() { return m_satz > 0 ? m_rs->Item(m_satz) : nullptr; }

long clsIndex::Durchlaufen(long, long, long modus, QVariant& zusatz, long) {
    Q_EMIT ActionStart(zusatz);
    long visited = 0;
    if (m_rs->KettenFeld()) {
        const clsRecordSet::Durchgang durchgang(*m_rs);
        const long n = m_rs->Count();
        for (long i = 1; i <= n; ++i)
            if (clsTLRecordPtr r = m_rs->Item(i)) {
                ++visited;
                Q_EMIT Action(r, zusatz);
            }
    } else {
        const clsTLDBPtr db = m_rs->DatenBank();
        DbStorage& s = db->Storage();
        // The records the handlers change while a batch is visited.
        DurchlaufAenderungen geaendert(s);
        // Rows are read in batches (one read transaction each); handlers run outside them.
        constexpr std::size_t Batch = 256;
        std::vector<DbRow> rows;
        // The record object handed to the handlers; while they leave it free it carries the next
        // row too, so that a walk makes no object per record.
        clsTLRecordPtr satz;
        // Hands the rows of one batch (records nrs[0..count)) to the handlers.
        const auto besuchen = [&](const long* nrs, std::size_t count) {
            geaendert.Vergessen();
            for (std::size_t i = 0; i < count; ++i) {
                if (geaendert.alle) {
                    // A change that may touch any record: the rest of the batch is read again.
                    std::vector<DbRow> fresh;
                    s.MehrereLaden(nrs + i, count - i, fresh);
                    for (std::size_t j = 0; j < fresh.size(); ++j) rows[i + j] = std::move(fresh[j]);
                    geaendert.Vergessen();
                } else if (!geaendert.nrs.empty() && geaendert.nrs.erase(nrs[i]) > 0) {
                    // A handler changed this record (a record it changed earlier is not read
                    // again): only this row is read anew.
                    std::vector<DbRow> fresh;
                    s.MehrereLaden(nrs + i, 1, fresh);
                    if (!fresh.empty()) rows[i] = std::move(fresh.front());
                }
                DbRow& row = rows[i];
                if (row.Nr == 0 || (modus == 0 && row.Geloescht)) continue;
                ++visited;
                m_satz = row.Nr;
                if (satz) satz->ZeileTauschen(row);
                else satz = std::make_shared<clsTLRecord>(db, std::move(row));
                Q_EMIT Action(satz, zusatz);
                // A record a handler kept or changed is let go here, as if it had been its own.
                if (!satz->Frei()) satz.reset();
            }
        };
        QString lastKey;
        long lastNr = 0;
        if (m_index == 0) {
            // The number order never moves: it is read batch by batch up to the highest number
            // at the start, so that no list of every record is read before the first handler
            // runs (on a server a long wait), and records appended meanwhile are not visited.
            const long letzte = s.Anzahl();
            std::vector<long> nrs;
            for (bool first = true;; first = false) {
                s.GeordnetLesen(0, first, lastKey, lastNr, static_cast<int>(Batch), rows);
                while (!rows.empty() && rows.back().Nr > letzte) rows.pop_back();
                if (rows.empty()) break;
                nrs.clear();
                for (const DbRow& r : rows) nrs.push_back(r.Nr);
                besuchen(nrs.data(), nrs.size());
                if (lastNr >= letzte) break;
            }
        } else {
            // The order is taken once, so that handlers may change keys without a record being
            // visited twice or skipped.
            const std::vector<long> order = s.Reihenfolge(static_cast<int>(m_index));
            // While nothing moves, the rows are read straight along the index; once a batch does
            // not match the order taken at the start, every later batch is read by record number.
            bool straight = true;
            for (std::size_t start = 0; start < order.size(); start += Batch) {
                const std::size_t count = std::min(Batch, order.size() - start);
                if (straight) {
                    s.GeordnetLesen(static_cast<int>(m_index), start == 0, lastKey, lastNr, static_cast<int>(count), rows);
                    straight = rows.size() == count;
                    for (std::size_t i = 0; straight && i < count; ++i) straight = rows[i].Nr == order[start + i];
                }
                if (!straight) s.MehrereLaden(order.data() + start, count, rows);
                besuchen(order.data() + start, count);
            }
        }
    }
    Q_EMIT ActionEnd(zusatz);
    return visited;
}
