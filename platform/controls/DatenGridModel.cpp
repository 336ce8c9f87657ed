/*
 * Feeds the grid's cells from a record set in one of two ways: a record set whose KettenFeld is 0,
 * on an open database, is paged by key, while another one is read item by item. When paging,
 * m_rows and m_keys hold a window of neighbouring rows and m_first is the row number of its first
 * entry. Row moves that window through Fetch and StepTo when a view asks for a row outside it.
 * m_rows and m_keys must change together, because the pair at either end is where the next page
 * starts. Bind has to come first, as it sets the columns, the count and an empty window.
 */
#include "platform/controls/DatenGridModel.h"

#include "platform/tlrtm/Speicherform.h"
#include "platform/tlrtm/TLError.h"
#include "platform/tlrtm/clsCommon.h"
#include "platform/tlrtm/db/clsControl.h"
#include "platform/tlrtm/db/clsRecordSet.h"
#include "platform/tlrtm/db/clsTLDB.h"
#include "platform/tlrtm/db/clsTLRecord.h"

#include <algorithm>

namespace {
// The window is limited in pages: with a read size of 16 it keeps at most 64 rows, and a further
// page of 16 pushes 16 rows out at the other end.
constexpr int kWindowPages = 4;
}  // namespace

DatenGridModel::DatenGridModel(QObject* parent) : QAbstractTableModel(parent) {}

bool DatenGridModel::IsDatabase() const {
    return m_rs && m_rs->KettenFeld() == 0 && m_rs->DatenBank() && m_rs->DatenBank()->IsOpen();
}

bool DatenGridModel::ReadOnly() const { return m_readOnly || !m_rs || m_rs->ReadOnly(); }

// Everything changes inside one model reset, so that views drop the indexes that belonged to the
// old data. SetMaske and Reload come through here as well and therefore also lose the window.
void DatenGridModel::Bind(clsRecordSetPtr rs, long indexNr, clsControlPtr maske) {
    beginResetModel();
    m_rs = std::move(rs);
    m_ix = indexNr;
    m_maske = maske;
    m_cols.clear();
    const clsControlPtr shown = m_maske ? m_maske : (m_rs ? m_rs->Maske() : nullptr);
    if (shown)
        for (const TLIOPtr& f : shown->Felder())
            if (f && f->FeldNr > 0 && !f->IstKette() && f->Typ < 254) m_cols << f;
    // The count stays as it is until the next Bind; the row checks and the distances in Fetch are
    // measured against it.
    m_count = 0;
    if (IsDatabase()) m_count = int(m_rs->DatenBank()->Storage().Anzahl());
    else if (m_rs) m_count = int(m_rs->Count());
    m_rows.clear();
    m_keys.clear();
    m_first = 0;
    endResetModel();
}

// A request for 5 rows gives 16, and one above PageSize gives PageSize. The limit of the window
// follows, since it is a multiple of this size.
void DatenGridModel::SetReadSize(int rows) { m_read = qBound(16, rows, PageSize); }

void DatenGridModel::SetMaske(clsControlPtr maske) { Bind(m_rs, m_ix, std::move(maske)); }

void DatenGridModel::Reload() { Bind(m_rs, m_ix, m_maske); }

// With edge set, callers pass an empty key and number 0 to begin at an end of the index. Otherwise
// they pass the key and record number of a row they already hold.
void DatenGridModel::Read(bool forward, bool edge, const QString& key, long nr, int limit, std::vector<DbRow>& rows,
                          QStringList& keys) {
    m_rs->DatenBank()->Storage().ReadPage(int(m_ix), forward, edge, key, nr, limit, rows, keys);
    m_rowsRead += long(rows.size());
}

// The rows must follow directly on the window. What exceeds the limit is dropped at the top, so
// m_first has to advance by the same number: rows 100 to 163 plus 16 more become rows 116 to 179
// at a read size of 16.
void DatenGridModel::Append(std::vector<DbRow>& rows, QStringList& keys) {
    for (std::size_t i = 0; i < rows.size(); ++i) m_rows.push_back(std::move(rows[i]));
    m_keys += keys;
    const int cap = kWindowPages * m_read;
    if (int(m_rows.size()) > cap) {
        const int drop = int(m_rows.size()) - cap;
        m_rows.erase(m_rows.begin(), m_rows.begin() + drop);
        m_keys.erase(m_keys.begin(), m_keys.begin() + drop);
        m_first += drop;
    }
}

// The counterpart of Append for rows directly above the window. The surplus is cut at the bottom,
// so here m_first changes only by the rows added: 100 to 163 becomes 84 to 147.
void DatenGridModel::Prepend(std::vector<DbRow>& rows, QStringList& keys) {
    // rows come nearest first (descending)
    std::reverse(rows.begin(), rows.end());
    std::reverse(keys.begin(), keys.end());
    m_rows.insert(m_rows.begin(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    keys += m_keys;
    m_keys = keys;
    // Moving the elements out leaves the length of rows unchanged, so it still gives the number of
    // rows added.
    m_first -= int(rows.size());
    const int cap = kWindowPages * m_read;
    if (int(m_rows.size()) > cap) {
        m_rows.resize(cap);
        m_keys = m_keys.mid(0, cap);
    }
}

// Needs a window with at least one row to start from. It gives up when a read brings nothing, so r
// can still be outside afterwards and Row checks again.
void DatenGridModel::StepTo(int r) {
    // Walks page by page from the window's nearer edge until row r is inside.
    std::vector<DbRow> rows;
    QStringList keys;
    while (!m_rows.empty() && r >= m_first + int(m_rows.size())) {
        const int before = int(m_rows.size());
        // Has to be read before the window is emptied below, because its last key and record
        // number say where to go on.
        Read(true, false, m_keys.back(), m_rows.back().Nr, m_read, rows, keys);
        if (rows.empty()) break;
        // Far away: keep only the last page while walking.
        if (r >= m_first + before + m_read * kWindowPages) {
            // With a read size of 16, a window of rows 0 to 63 and r = 200, the 64 old rows go and
            // the page just read becomes the window, starting at row 64.
            m_first += before;
            m_rows.clear();
            m_keys.clear();
        }
        Append(rows, keys);
    }
    while (!m_rows.empty() && r < m_first) {
        Read(false, false, m_keys.front(), m_rows.front().Nr, m_read, rows, keys);
        if (rows.empty()) break;
        // Far away: keep only the page just read while walking.
        if (r < m_first - m_read * kWindowPages) {
            const int first = m_first;
            m_rows.clear();
            m_keys.clear();
            m_first = first;
        }
        Prepend(rows, keys);
    }
}

// Chooses the cheapest way to row r: stepping from a near window, starting at the top, starting at
// the end, or skipping along the index.
void DatenGridModel::Fetch(int r) {
    std::vector<DbRow> rows;
    QStringList keys;
    const int end = m_first + int(m_rows.size());
    // Near means up to two pages away: with a read size of 16 and rows 100 to 163 held, rows 68 to
    // 195 are reached by stepping.
    const bool nearWindow = !m_rows.empty() && r >= m_first - 2 * m_read && r < end + 2 * m_read;
    if (nearWindow) {
        StepTo(r);
        return;
    }
    // Reads the first page anew and steps from there.
    auto restartAtTop = [&] {
        m_rows.clear();
        m_keys.clear();
        m_first = 0;
        Read(true, true, QString(), 0, m_read, rows, keys);
        Append(rows, keys);
        StepTo(r);
    };
    if (r < m_read * kWindowPages && (m_rows.empty() || r < m_first)) {
        restartAtTop();
        return;
    }
    if (r >= m_count - m_read * kWindowPages) {
        m_rows.clear();
        m_keys.clear();
        Read(false, true, QString(), 0, m_read, rows, keys);
        // Prepend subtracts the rows it adds, so it must start one past the last row.
        m_first = m_count;
        Prepend(rows, keys);
        m_first = m_count - int(m_rows.size());
        StepTo(r);
        return;
    }
    // A jump into the middle: move along the index by key alone, without reading rows, from the
    // nearest of the start, the end and the window to the row before the new window, then read.
    const int target = qMax(0, r - m_read / 4);
    if (target == 0) {
        restartAtTop();
        return;
    }
    // With a read size of 16, r = 1000 and 10000 rows, target is 996 and before is 995. The first
    // step from an edge lands on the outermost row, so it takes 996 steps from the start or 9005
    // from the end.
    const int before = target - 1;  // the row to stand on
    const int fromStart = before + 1, fromEnd = m_count - before;
    const int fromWindow = m_rows.empty() ? INT_MAX : (before < m_first ? m_first - before : before - (end - 1));
    QString key;
    long nr = 0;
    bool forward = true, edge = true;
    long steps = fromStart;
    // The window wins a tie. Its edge row already has a known key and number, so counting begins
    // at that row and not at an edge of the index.
    if (fromWindow <= fromStart && fromWindow <= fromEnd) {
        edge = false;
        forward = before >= m_first;
        const std::size_t i = forward ? m_rows.size() - 1 : 0;
        key = m_keys[qsizetype(i)];
        nr = m_rows[i].Nr;
        steps = fromWindow;
    } else if (fromEnd < fromStart) {
        forward = false;
        steps = fromEnd;
    }
    const long moved = m_rs->DatenBank()->Storage().SkipKeys(int(m_ix), forward, edge, key, nr, steps);
    m_rows.clear();
    m_keys.clear();
    if (moved != steps) {
        // The database changed under the grid: start again from the top.
        m_first = 0;
        Read(true, true, QString(), 0, m_read, rows, keys);
        Append(rows, keys);
        return;
    }
    // The skip ended on the row before target, so the page read after its key begins exactly at
    // target.
    m_first = target;
    Read(true, false, key, nr, m_read, rows, keys);
    Append(rows, keys);
    StepTo(r);
}

// The pointer leads into the window and holds only until the window next moves, so take what is
// needed before asking for another row. Null means outside the count or not reachable by reading.
const DbRow* DatenGridModel::Row(int r) {
    if (!IsDatabase() || r < 0 || r >= m_count) return nullptr;
    if (r < m_first || r >= m_first + int(m_rows.size())) Fetch(r);
    if (r < m_first || r >= m_first + int(m_rows.size())) return nullptr;
    return &m_rows[std::size_t(r - m_first)];
}

long DatenGridModel::SatzNrAt(int r) {
    if (IsDatabase()) {
        const DbRow* row = Row(r);
        return row ? row->Nr : 0;
    }
    if (!m_rs || r < 0 || r >= m_count) return 0;
    // Item counts from 1, the rows of the model from 0.
    clsTLRecordPtr rec = m_rs->Item(r + 1);
    return rec ? rec->SatzNr() : 0;
}

clsTLRecordPtr DatenGridModel::RecordAt(int r) {
    if (!m_rs || r < 0 || r >= m_count) return nullptr;
    if (!IsDatabase()) return m_rs->Item(r + 1);
    const DbRow* row = Row(r);
    return row ? m_rs->DatenBank()->Record(row->Nr) : nullptr;
}

// Looks through the window first and only then asks the index for the position. Outside a database
// it compares item by item. The result is -1 when the record is not found.
int DatenGridModel::RowOf(long nr) {
    if (!IsDatabase()) {
        for (int r = 0; r < m_count; ++r)
            if (SatzNrAt(r) == nr) return r;
        return -1;
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].Nr == nr) return m_first + int(i);
    QString key;
    // Also fills key, which the new window needs to read on behind the record.
    const long pos = m_rs->DatenBank()->Storage().CountBefore(int(m_ix), nr, key);
    if (pos < 0) return -1;
    // The window restarts at the record.
    std::vector<DbRow> rows;
    QStringList keys;
    DbRow self;
    if (!m_rs->DatenBank()->Storage().Load(nr, self)) return -1;
    m_rows.clear();
    m_keys.clear();
    m_first = int(pos);
    m_rows.push_back(std::move(self));
    m_keys << key;
    Read(true, false, key, nr, m_read, rows, keys);
    Append(rows, keys);
    return int(pos);
}

// Without a database, the first row whose first column begins with key is taken, whatever the case
// of the letters. In a database the index finds the record and RowOf turns it into a row, moving
// the window there if needed.
int DatenGridModel::Suchen(const QString& key) {
    if (m_count == 0) return -1;
    if (!IsDatabase()) {
        for (int r = 0; r < m_count; ++r) {
            clsTLRecordPtr rec = m_rs->Item(r + 1);
            if (rec && !m_cols.isEmpty() && rec->Feld(m_cols.first()->FeldNr).startsWith(key, Qt::CaseInsensitive))
                return r;
        }
        return -1;
    }
    DbRow row;
    const long nr = m_rs->DatenBank()->Storage().Seek(int(m_ix), key, false, &row);
    return nr > 0 ? RowOf(nr) : -1;
}

int DatenGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_count; }

int DatenGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_cols.size()); }

QVariant DatenGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    auto* self = const_cast<DatenGridModel*>(this);  // paging fills the window on demand
    const TLIOPtr& f = m_cols.at(index.column());
    QString text;
    if (IsDatabase()) {
        const DbRow* row = self->Row(index.row());
        if (!row) return {};
        text = row->Feld(int(f->FeldNr));
    } else {
        clsTLRecordPtr rec = m_rs->Item(index.row() + 1);
        if (!rec) return {};
        text = rec->Feld(f->FeldNr);
    }
    // Only the display is shortened to the first line and 200 characters; the edit role gets the
    // whole text.
    if (role == Qt::DisplayRole && f->IstMemo()) text = text.section(QLatin1Char('\n'), 0, 0).left(200);
    return text;
}

QVariant DatenGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= m_cols.size()) return {};
    return Common().StripAccel(m_cols.at(section)->Caption).trimmed();
}

Qt::ItemFlags DatenGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && !ReadOnly()) {
        const TLIOPtr& c = m_cols.at(index.column());
        if (!c->ReadOnly() && !c->IstMemo()) f |= Qt::ItemIsEditable;
    }
    return f;
}

// Returns true also when nothing had to be stored. A refused entry, a held lock or a failed save
// is reported to the user and returns false.
bool DatenGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    clsTLRecordPtr rec = RecordAt(index.row());
    if (!rec) return false;
    const TLIO& col = *m_cols.at(index.column());
    const long feld = col.FeldNr;
    // A cell left as it was is not stored again; a typed one is stored in the field's form
    // (dates with the full year, German numbers with "." as decimal point) or refused.
    if (value.toString() == rec->Feld(feld)) return true;
    QString stored, message;
    if (!Speicherform::AusEingabe(Speicherform::VonFeld(col), value.toString(), stored, message)) {
        Common().MsgBox(message, 48, Common().StripAccel(col.Caption).trimmed());
        return false;
    }
    // A record of the database is saved under its edit lock: one that a mask of this or another
    // program holds is not changed behind it. The lock ends with the record object.
    if (IsDatabase() && !rec->Sperren(1)) {
        Common().MsgBox(GesperrtMeldung(), MB::Exclamation, GesperrtTitel());
        return false;
    }
    try {
        rec->SetFeld(feld, stored);
        rec->Speichern();
    } catch (const TLError& e) {
        // Takes the refused value back out of the record object.
        rec->Zuruecksetzen();
        Common().MsgBox(QStringLiteral("Die Änderung konnte nicht gespeichert werden.\r\n") + e.Description, 48);
        return false;
    }
    if (IsDatabase()) {
        // Rereads the row held in the window, so that the cell shows what was really stored.
        const int i = index.row() - m_first;
        if (i >= 0 && i < int(m_rows.size())) m_rs->DatenBank()->Storage().Load(m_rows[std::size_t(i)].Nr, m_rows[std::size_t(i)]);
    }
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}
