#include "platform/widgets/controls/DatenGridModel.h"

#include "platform/base/QtEdge.h"
#include "platform/base/TLError.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/Feldform.h"
#include "platform/storage/GermanCollation.h"
#include "platform/storage/IndexKey.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/rtf/RtfReader.h"

#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {
constexpr int kWindowPages = 4;
// Anchors a far walk leaves at most.
constexpr long kWalkSamples = 8;
}  // namespace

DatenGridModel::DatenGridModel(QObject* parent) : QAbstractTableModel(parent) {}

namespace {
// The record set is a database's own records (not a chain's lines).
bool IstDatenbank(const clsRecordSetPtr& rs) { return rs && rs->KettenFeld() == 0 && rs->DatenBank() && rs->DatenBank()->IsOpen(); }
}  // namespace

bool DatenGridModel::IsDatabase() const { return IstDatenbank(m_rs); }

bool DatenGridModel::ReadOnly() const { return m_readOnly || !m_rs || m_rs->ReadOnly(); }

void DatenGridModel::Bind(clsRecordSetPtr rs, long indexNr, clsControlPtr maske) {
    // The count is read before the reset begins: when it fails, the model stays as it was and
    // the view whole.
    long count = 0;
    if (IstDatenbank(rs)) count = rs->DatenBank()->Storage().Anzahl();
    else if (rs) count = rs->Count();
    beginResetModel();
    // The anchors stay while the same records are shown in the same order.
    if (rs != m_rs || indexNr != m_ix) m_anchors.clear();
    m_rs = std::move(rs);
    m_ix = indexNr;
    m_maske = maske;
    m_cols.clear();
    const clsControlPtr shown = m_maske ? m_maske : (m_rs ? m_rs->Maske() : nullptr);
    if (shown)
        for (const TLIOPtr& f : shown->Felder())
            if (f && f->FeldNr > 0 && !f->IstKette() && f->Typ < 254) m_cols << f;
    m_count = int(count);
    m_rows.clear();
    m_keys.clear();
    m_first = 0;
    m_exact = true;
    m_shift = 0;
    m_edit = {};
    // A count of the rows bound before answers nothing here.
    m_zaehlung.reset();
    ++m_bindung;
    m_geschaetzt = {};
    endResetModel();
}

void DatenGridModel::SetReadSize(int rows) { m_read = qBound(16, rows, PageSize); }

void DatenGridModel::SetMaske(clsControlPtr maske) { Bind(m_rs, m_ix, std::move(maske)); }

void DatenGridModel::Reload() {
    // The data changed: the rows of the anchors may have moved.
    m_anchors.clear();
    Bind(m_rs, m_ix, m_maske);
}

void DatenGridModel::Read(bool forward, bool edge, const QString& key, long nr, int limit, std::vector<DbRow>& rows,
                          QStringList& keys) {
    m_rs->DatenBank()->Storage().SeiteLesen(int(m_ix), forward, edge, key, nr, limit, rows, keys);
    m_rowsRead += long(rows.size());
}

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

void DatenGridModel::Prepend(std::vector<DbRow>& rows, QStringList& keys) {
    // rows come nearest first (descending)
    std::reverse(rows.begin(), rows.end());
    std::reverse(keys.begin(), keys.end());
    m_rows.insert(m_rows.begin(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    keys += m_keys;
    m_keys = keys;
    m_first -= int(rows.size());
    const int cap = kWindowPages * m_read;
    if (int(m_rows.size()) > cap) {
        m_rows.resize(cap);
        m_keys = m_keys.mid(0, cap);
    }
}

void DatenGridModel::Shift(int delta, bool exact) {
    // Numbers known from an end of the index need no count of the estimated row.
    if (exact) {
        m_exact = true;
        m_geschaetzt.row = -1;
    }
    // No row lies before the first: a count taken while rows were added elsewhere can ask for
    // that; the window then starts the table, so that numbers said to be true are never left
    // at an estimate.
    if (m_first + delta < 0) delta = -m_first;
    if (delta == 0) return;
    m_first += delta;
    m_shift += delta;
    if (m_geschaetzt.row >= 0) m_geschaetzt.row += delta;
    Q_EMIT RowsShifted();
}

int DatenGridModel::TakeShift() {
    const int d = m_shift;
    m_shift = 0;
    return d;
}

void DatenGridModel::CheckEnds(bool forward, int asked, int got) {
    if (m_rows.empty()) return;
    const int size = int(m_rows.size());
    if (forward) {
        // A short read ends at the last row of the index; more rows than there are cannot be.
        if (got < asked) Shift(m_count - size - m_first, true);
        else if (m_first + size > m_count) Shift(m_count - size - m_first, false);
    } else {
        if (got < asked) Shift(-m_first, true);
        else if (m_first < 0) Shift(-m_first, false);
    }
}

void DatenGridModel::StepTo(int r) {
    // Walks page by page from the window's nearer edge until row r is inside.
    std::vector<DbRow> rows;
    QStringList keys;
    while (!m_rows.empty() && r >= m_first + int(m_rows.size())) {
        const int before = int(m_rows.size());
        Read(true, false, m_keys.back(), m_rows.back().Nr, m_read, rows, keys);
        const int got = int(rows.size());
        if (rows.empty()) {
            CheckEnds(true, m_read, 0);
            break;
        }
        // Far away: keep only the last page while walking.
        if (r >= m_first + before + m_read * kWindowPages) {
            m_first += before;
            m_rows.clear();
            m_keys.clear();
        }
        Append(rows, keys);
        CheckEnds(true, m_read, got);
        if (got < m_read) break;
    }
    while (!m_rows.empty() && r < m_first) {
        Read(false, false, m_keys.front(), m_rows.front().Nr, m_read, rows, keys);
        const int got = int(rows.size());
        if (rows.empty()) {
            CheckEnds(false, m_read, 0);
            break;
        }
        // Far away: keep only the page just read while walking.
        if (r < m_first - m_read * kWindowPages) {
            const int first = m_first;
            m_rows.clear();
            m_keys.clear();
            m_first = first;
        }
        Prepend(rows, keys);
        CheckEnds(false, m_read, got);
        if (got < m_read) break;
    }
}

void DatenGridModel::AddAnchor(long row, const QString& key, long nr) {
    if (m_ix == 0 || row < 0 || row >= m_count) return;
    auto it = std::lower_bound(m_anchors.begin(), m_anchors.end(), row, [](const Anchor& a, long r) { return a.row < r; });
    if (it != m_anchors.end() && it->row == row) *it = Anchor{row, key, nr};
    else m_anchors.insert(it, Anchor{row, key, nr});
}

bool DatenGridModel::Walk(bool forward, bool edge, long from, QString& key, long& nr, long steps) {
    if (steps <= 0) return true;
    DbStorage& st = m_rs->DatenBank()->Storage();
    if (m_ix == 0) return st.SchluesselSpringen(int(m_ix), forward, edge, key, nr, steps) == steps;
    QStringList keys;
    std::vector<long> nrs;
    // Each sample is a seek of its own from the root of the index, which costs more than the
    // rows it passes: a long walk samples at a coarser step, so that it seeks a few times only.
    const long step = std::max(AnchorStep, (steps + kWalkSamples - 1) / kWalkSamples);
    const long moved = st.SchluesselProben(int(m_ix), forward, edge, key, nr, steps, step, keys, nrs);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const long d = long(i + 1) * step;
        AddAnchor(forward ? from + d : from - d, keys.at(i), nrs[std::size_t(i)]);
    }
    return moved == steps;
}

bool DatenGridModel::NaheFenster(int r) const {
    const int end = m_first + int(m_rows.size());
    return !m_rows.empty() && r >= m_first - 2 * m_read && r < end + 2 * m_read;
}

void DatenGridModel::Fetch(int r) {
    std::vector<DbRow> rows;
    QStringList keys;
    // A row sought far from a window of estimated numbers is sought by its true number: the
    // window's are counted first.
    if (!m_exact && !NaheFenster(r)) Nummerieren();
    const int end = m_first + int(m_rows.size());
    if (NaheFenster(r)) {
        StepTo(r);
        return;
    }
    // Reads the first page anew and steps from there.
    auto restartAtTop = [&] {
        m_rows.clear();
        m_keys.clear();
        m_first = 0;
        m_exact = true;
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
        m_first = m_count;
        Prepend(rows, keys);
        m_first = m_count - int(m_rows.size());
        m_exact = true;
        StepTo(r);
        return;
    }
    // A jump into the middle: move along the index by key alone, without reading rows, from the
    // nearest row whose number is known (the start, the end, the window or an anchor) to the row
    // before the new window, then read.
    const int target = qMax(0, r - m_read / 4);
    if (target == 0) {
        restartAtTop();
        return;
    }
    const long before = target - 1;  // the row to stand on
    QString key;
    long nr = 0, from = -1, steps = before + 1;
    bool forward = true, edge = true;
    auto consider = [&](long row, const QString& k, long n) {
        const long d = std::labs(before - row);
        if (d >= steps) return;
        steps = d;
        from = row;
        forward = before >= row;
        edge = false;
        key = k;
        nr = n;
    };
    if (long(m_count) - before < steps) {
        steps = long(m_count) - before;
        from = m_count;
        forward = false;
        edge = true;
    }
    if (!m_rows.empty()) {
        consider(m_first, m_keys.front(), m_rows.front().Nr);
        consider(end - 1, m_keys.back(), m_rows.back().Nr);
    }
    auto it = std::lower_bound(m_anchors.begin(), m_anchors.end(), before, [](const Anchor& a, long row) { return a.row < row; });
    if (it != m_anchors.end()) consider(it->row, it->key, it->nr);
    if (it != m_anchors.begin()) consider(std::prev(it)->row, std::prev(it)->key, std::prev(it)->nr);
    const bool walked = Walk(forward, edge, from, key, nr, steps);
    m_rows.clear();
    m_keys.clear();
    if (!walked) {
        // The database changed under the grid: start again from the top.
        m_anchors.clear();
        m_first = 0;
        m_exact = true;
        Read(true, true, QString(), 0, m_read, rows, keys);
        Append(rows, keys);
        return;
    }
    if (steps > 0) AddAnchor(before, key, nr);
    m_exact = true;
    m_first = target;
    Read(true, false, key, nr, m_read, rows, keys);
    const int got = int(rows.size());
    Append(rows, keys);
    CheckEnds(true, m_read, got);
    StepTo(r);
}

void DatenGridModel::Prefetch(int first, int last) {
    if (!IsDatabase() || m_count == 0) return;
    first = qBound(0, first, m_count - 1);
    last = qBound(first, last, m_count - 1);
    // The grid reads ahead from its scroll and resize handlers: a failing read is reported
    // from the event loop, and the rows it could not read show empty.
    QtEdge::Call("DatenGridModel", "Prefetch", [&] {
        Row(first);
        Row(last);
    });
}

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
    return m_rs->SatzNrAt(r + 1);
}

clsTLRecordPtr DatenGridModel::RecordAt(int r) {
    if (!m_rs || r < 0 || r >= m_count) return nullptr;
    if (!IsDatabase()) return m_rs->Item(r + 1);
    const DbRow* row = Row(r);
    return row ? m_rs->DatenBank()->Record(row->Nr) : nullptr;
}

bool DatenGridModel::ReadFrom(long nr, const QString& key, std::vector<DbRow>& rows, QStringList& keys, int& got) {
    // The record and the rows behind it in one read: behind the position just before the
    // record's (its key with the number before its own) the record comes first.
    Read(true, false, key, nr - 1, m_read + 1, rows, keys);
    got = int(rows.size()) - 1;
    if (!rows.empty() && rows.front().Nr == nr) return true;
    // Gone, or given another key, since its key was read: read by its number.
    DbRow self;
    if (!m_rs->DatenBank()->Storage().Laden(nr, self)) return false;
    Read(true, false, key, nr, m_read, rows, keys);
    got = int(rows.size());
    rows.insert(rows.begin(), std::move(self));
    keys.prepend(key);
    return true;
}

void DatenGridModel::RestartAt(int first, std::vector<DbRow>& rows, QStringList& keys, int got) {
    m_rows.clear();
    m_keys.clear();
    m_first = first;
    Append(rows, keys);
    CheckEnds(true, m_read, got);
}

int DatenGridModel::RowOf(long nr, int) {
    if (!IsDatabase()) {
        if (!m_rs) return -1;
        const clsRecordSet::Durchgang durchgang(*m_rs);
        for (int r = 0; r < m_count; ++r)
            if (SatzNrAt(r) == nr) return r;
        return -1;
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].Nr == nr) return m_first + int(i);
    DbStorage& st = m_rs->DatenBank()->Storage();
    QString key;
    if (!st.SchluesselVon(int(m_ix), nr, key)) return -1;
    std::vector<DbRow> rows;
    QStringList keys;
    int got = 0;
    if (!ReadFrom(nr, key, rows, keys, got)) return -1;
    long pos = 0;
    bool geschaetzt = false;
    if (m_ix == 0) {
        pos = nr - 1;  // record order: the records are numbered without gaps
    } else if (const Anchor* a = AnchorOf(key, nr)) {
        pos = a->row;
    } else {
        // Far from every known row the record is shown at once at the engine's estimate, and
        // counted beside the window.
        long lo = -1, hi = m_count;
        Nachbarn(key, nr, lo, hi);
        const long guess = hi - lo - 1 > 2 * qMin(AnchorStep, m_countLimit) ? st.ZeilenDavorSchaetzen(int(m_ix), key, nr) : -1;
        if (guess >= 0 && qMin(guess - lo - 1, hi - 1 - guess) > m_countLimit) {
            const long bindung = m_bindung;
            m_zaehlung = st.ZaehleNebenbei(int(m_ix), key, nr, [this, bindung](long rows) { Gezaehlt(bindung, rows); });
            geschaetzt = m_zaehlung != nullptr;
            pos = qBound(lo + 1, guess, hi - 1);
        }
        if (!geschaetzt) pos = Zaehlen(key, nr);
    }
    pos = qBound(0L, pos, long(qMax(0, m_count - 1)));
    // Set before the read: a read that reaches an end of the index makes the numbers known.
    m_exact = !geschaetzt;
    m_geschaetzt = geschaetzt ? Geschaetzt{nr, key, pos} : Geschaetzt{};
    RestartAt(int(pos), rows, keys, got);
    return m_first;
}

namespace {
bool Vor(const QString& ak, long an, const QString& bk, long bn) {
    const int c = GermanCollation::Compare(ak, bk);
    return c != 0 ? c < 0 : an < bn;
}
}  // namespace

const DatenGridModel::Anchor* DatenGridModel::AnchorOf(const QString& key, long nr) const {
    auto it = std::lower_bound(m_anchors.begin(), m_anchors.end(), 0, [&](const Anchor& a, int) { return Vor(a.key, a.nr, key, nr); });
    return it != m_anchors.end() && it->nr == nr ? &*it : nullptr;
}

void DatenGridModel::Nachbarn(const QString& key, long nr, long& lo, long& hi) const {
    auto it = std::lower_bound(m_anchors.begin(), m_anchors.end(), 0, [&](const Anchor& a, int) { return Vor(a.key, a.nr, key, nr); });
    hi = it != m_anchors.end() ? it->row : m_count;
    lo = it != m_anchors.begin() ? std::prev(it)->row : -1;
}

long DatenGridModel::Zaehlen(const QString& key, long nr) {
    if (const Anchor* a = AnchorOf(key, nr)) return a->row;
    DbStorage& st = m_rs->DatenBank()->Storage();
    // Counted from the nearest known rows before and after the record's key (the start and the
    // end when there are none): at most half the rows between them each way.
    auto it = std::lower_bound(m_anchors.begin(), m_anchors.end(), 0, [&](const Anchor& a, int) { return Vor(a.key, a.nr, key, nr); });
    const std::optional<Anchor> lo = it != m_anchors.begin() ? std::optional<Anchor>(*std::prev(it)) : std::nullopt;
    const std::optional<Anchor> hi = it != m_anchors.end() ? std::optional<Anchor>(*it) : std::nullopt;
    const long loRow = lo ? lo->row : -1, hiRow = hi ? hi->row : m_count;
    const long gap = qMax(0L, hiRow - loRow - 1), half = gap / 2;
    auto vonUnten = [&](long limit) {
        return lo ? st.ZaehlenZwischen(int(m_ix), lo->key, lo->nr, key, nr, limit) : st.ZaehlenBis(int(m_ix), true, key, nr, limit);
    };
    auto vonOben = [&](long limit) {
        return hi ? st.ZaehlenZwischen(int(m_ix), key, nr, hi->key, hi->nr, limit) : st.ZaehlenBis(int(m_ix), false, key, nr, limit);
    };
    // Counted from the side the engine guesses nearer (a wrong guess costs a second count,
    // never a wrong number); a short gap is counted from below without asking.
    const long guess = half > AnchorStep ? st.ZeilenDavorSchaetzen(int(m_ix), key, nr) : -1;
    long pos = 0;
    if (guess > loRow + 1 + half) {
        const long d = vonOben(half);
        pos = d <= half ? hiRow - 1 - d : loRow + 1 + vonUnten(gap);
    } else {
        const long c = vonUnten(half);
        pos = c <= half ? loRow + 1 + c : hiRow - 1 - vonOben(gap);
    }
    AddAnchor(pos, key, nr);
    return pos;
}

void DatenGridModel::Einordnen(long wahr) {
    const Geschaetzt g = m_geschaetzt;
    m_geschaetzt = {};
    m_zaehlung.reset();
    AddAnchor(wahr, g.key, g.nr);
    if (g.row < 0) return;
    Shift(int(wahr - g.row), true);
    // The rows' numbers show now.
    if (!m_rows.empty()) Q_EMIT headerDataChanged(Qt::Vertical, m_first, m_first + int(m_rows.size()) - 1);
}

void DatenGridModel::Nummerieren() {
    if (m_exact || m_geschaetzt.row < 0 || !IsDatabase()) return;
    Einordnen(Zaehlen(m_geschaetzt.key, m_geschaetzt.nr));
}

void DatenGridModel::Gezaehlt(long bindung, long rows) {
    // Answered for rows bound before, or the numbers were made known otherwise meanwhile.
    if (bindung != m_bindung || m_geschaetzt.nr == 0) return;
    if (rows < 0) {
        // Not counted beside the window: counted here.
        m_zaehlung.reset();
        if (m_geschaetzt.row >= 0) QtEdge::Call("DatenGridModel", "Nummerieren", [&] { Nummerieren(); });
        return;
    }
    Einordnen(rows);
}

void DatenGridModel::SchaetzungAufgeben() {
    if (m_exact) return;
    // The count beside the window still leaves its row as an anchor, once it is answered.
    m_geschaetzt.row = -1;
    m_rows.clear();
    m_keys.clear();
    m_first = 0;
    m_exact = true;
}

int DatenGridModel::Suchen(const QString& key) {
    if (m_count == 0) return -1;
    if (!IsDatabase()) {
        const clsRecordSet::Durchgang durchgang(*m_rs);
        if (m_cols.isEmpty()) return -1;
        const long feld = m_cols.first()->FeldNr;
        for (int r = 0; r < m_count; ++r)
            if (m_rs->FeldAt(r + 1, feld).startsWith(key, Qt::CaseInsensitive)) return r;
        return -1;
    }
    DbRow row;
    const long nr = m_rs->DatenBank()->Storage().Suchen(int(m_ix), key, false, &row);
    return nr > 0 ? RowOf(nr) : -1;
}

int DatenGridModel::rowCount(const QModelIndex& parent) const {
    return QtEdge::Call("DatenGridModel", "rowCount", 0, [&]() -> int {
        return parent.isValid() ? 0 : m_count;
    });
}

int DatenGridModel::columnCount(const QModelIndex& parent) const {
    return QtEdge::Call("DatenGridModel", "columnCount", 0, [&]() -> int {
        return parent.isValid() ? 0 : int(m_cols.size());
    });
}

QVariant DatenGridModel::data(const QModelIndex& index, int role) const {
    // Qt asks from its paint and layout code: a failing read (a damaged row) shows an empty cell
    // and is reported once the event loop has left that code.
    return QtEdge::Call("DatenGridModel", "data", QVariant(), [&] { return Daten(index, role); });
}

QVariant DatenGridModel::Daten(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    auto* self = const_cast<DatenGridModel*>(this);  // paging fills the window on demand
    const TLIOPtr& f = m_cols.at(index.column());
    QString text;
    if (IsDatabase()) {
        const DbRow* row = self->Row(index.row());
        if (!row) return {};
        text = row->Feld(int(f->FeldNr));
    } else {
        if (index.row() >= m_count) return {};
        text = m_rs->FeldAt(index.row() + 1, f->FeldNr);
    }
    if (role == Qt::DisplayRole && f->IstMemo()) {
        // A rich-text memo shows the text it holds, not its markup.
        if (Rtf::IsRtf(text)) {
            QTextDocument doc;
            Rtf::Read(text, doc);
            text = doc.toPlainText();
        }
        text = text.left(text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")))).left(200);
    }
    // Shown and edited in the field's display form: a date as dd.mm.yyyy, a decimal with the
    // decimal comma it is typed with (a stored point would be read back as a thousands point).
    if (!f->IstMemo()) text = Feldform::VonFeld(*f).Anzeige(text);
    return text;
}

QVariant DatenGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return QtEdge::Call("DatenGridModel", "headerData", QVariant(), [&] { return Kopf(section, orientation, role); });
}

QVariant DatenGridModel::Kopf(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) {
        // A row whose number is still being counted shows none, never a wrong one.
        const QString nummer = m_exact ? QString::number(section + 1) : QString();
        // A record marked deleted carries the mark beside its row number.
        if (IsDatabase())
            if (const DbRow* row = const_cast<DatenGridModel*>(this)->Row(section); row && row->Geloescht)
                return (nummer + QLatin1Char(' ') + GeloeschtMarke()).trimmed();
        return m_exact ? QVariant(section + 1) : QVariant(nummer);
    }
    if (section < 0 || section >= m_cols.size()) return {};
    return Common().StripAccel(m_cols.at(section)->Caption).trimmed();
}

Qt::ItemFlags DatenGridModel::flags(const QModelIndex& index) const {
    return QtEdge::Call("DatenGridModel", "flags", Qt::ItemFlags(Qt::NoItemFlags), [&]() -> Qt::ItemFlags {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (index.isValid() && !ReadOnly()) {
            const TLIOPtr& c = m_cols.at(index.column());
            if (!c->ReadOnly() && !c->IstMemo()) f |= Qt::ItemIsEditable;
        }
        return f;
    });
}

void DatenGridModel::EditBegins(int r) {
    m_edit = {};
    if (!IsDatabase()) return;
    if (const DbRow* row = Row(r)) m_edit = {row->Nr, row->Version};
}

// ---- rows read again where changes named their records

QString DatenGridModel::KeyOfRow(const DbRow& row) const {
    const clsControlPtr def = m_rs->DatenBank()->Maske();
    QStringList parts;
    std::vector<long> arten;
    for (long p = 1; def && p <= 3; ++p)
        if (const long f = def->IndexDef(m_ix, p); f > 0 && def->Item(f)) {
            parts << row.Feld(int(f));
            arten.push_back(IndexKey::Art(def->Item(f)->Typ, def->Item(f)->Flags));
        }
    return IndexKey::Build(parts, arten);
}

bool DatenGridModel::SaetzeGeaendert(const std::vector<long>& nrs) {
    if (!IsDatabase() || nrs.empty() || m_rows.empty()) return false;
    // Where each record stands in the window; one outside it may have moved across it (from
    // before it to behind it or back), which shifts every row's number: that is read anew.
    std::vector<int> stelle;
    for (long nr : nrs) {
        int i = -1;
        for (std::size_t w = 0; w < m_rows.size() && i < 0; ++w)
            if (m_rows[w].Nr == nr) i = int(w);
        if (i < 0) return false;
        stelle.push_back(i);
    }
    std::vector<DbRow> rows;
    m_rs->DatenBank()->Storage().MehrereLaden(nrs.data(), nrs.size(), rows);
    if (rows.size() != nrs.size()) return false;
    for (std::size_t j = 0; j < rows.size(); ++j) {
        // Gone, or with a key that puts it elsewhere in the order.
        if (rows[j].Nr != nrs[j]) return false;
        if (m_ix != 0 && KeyOfRow(rows[j]) != m_keys.at(stelle[j])) return false;
    }
    for (std::size_t j = 0; j < rows.size(); ++j) {
        const int i = stelle[j];
        m_rows[std::size_t(i)] = std::move(rows[j]);
        m_rowsRead += 1;
        Q_EMIT dataChanged(index(m_first + i, 0), index(m_first + i, columnCount() - 1));
        Q_EMIT headerDataChanged(Qt::Vertical, m_first + i, m_first + i);
    }
    return true;
}

void DatenGridModel::ReadRowAgain(int r) {
    const int i = r - m_first;
    if (i < 0 || i >= int(m_rows.size())) return;
    m_rs->DatenBank()->Storage().Laden(m_rows[std::size_t(i)].Nr, m_rows[std::size_t(i)]);
    Q_EMIT dataChanged(index(r, 0), index(r, columnCount() - 1));
}

bool DatenGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    return QtEdge::Call("DatenGridModel", "setData", false, [&]() -> bool {
        if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
        // The version of the record that the row showed when its editor opened (else as read now):
        // the typed text is based on it.
        long long gezeigt = 0;
        if (IsDatabase()) {
            const DbRow* row = Row(index.row());
            if (!row) return false;
            gezeigt = m_edit.nr == row->Nr ? m_edit.version : row->Version;
        }
        clsTLRecordPtr rec = RecordAt(index.row());
        if (!rec) return false;
        const TLIO& col = *m_cols.at(index.column());
        const long feld = col.FeldNr;
        // A cell left as it was is not stored again; a typed one is stored in the field's form
        // (dates with the full year, German numbers with "." as decimal point) or refused.
        if (value == data(index, Qt::EditRole)) return true;
        QString stored = value.toString(), message;
        if (stored != rec->Feld(feld) && !Feldform::VonFeld(col).Speichern(value.toString(), stored, message)) {
            Common().MsgBox(message, 48, Common().StripAccel(col.Caption).trimmed());
            return false;
        }
        // The record is told as changed elsewhere, read again for the user to see, and nothing is
        // written.
        const auto geaendert = [&](const QString& text) {
            rec->Zuruecksetzen();
            rec->Freigeben();
            ReadRowAgain(index.row());
            Q_EMIT RowStale();
            Common().MsgBox(text, MB::Exclamation, QStringLiteral("Datensatz geändert"));
            return false;
        };
        if (IsDatabase()) {
            // A record of the database is saved under its edit lock: one that a mask of this or
            // another program holds is not changed behind it. The lock ends with the record object.
            if (!rec->Sperren(1)) {
                Common().MsgBox(GesperrtMeldung(rec->DatenBank()->Storage()), MB::Exclamation, GesperrtTitel());
                return false;
            }
            // Saved elsewhere since the row was read: the typed text would overwrite what the user
            // has not seen.
            if (rec->Version() != gezeigt) return geaendert(DbStorage::GeaendertMeldung(rec->SatzNr(), rec->Feld(1)));
        }
        if (stored == rec->Feld(feld)) return true;
        try {
            rec->SetFeld(feld, stored);
            rec->Speichern();
        } catch (const TLError& e) {
            if (IsDatabase() && e.Number == TLErr::RecordChanged) return geaendert(e.Description);
            rec->Zuruecksetzen();
            Common().MsgBox(QStringLiteral("Die Änderung konnte nicht gespeichert werden.\r\n") + e.Description, 48);
            return false;
        }
        if (IsDatabase()) ReadRowAgain(index.row());
        else Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
        return true;
    });
}
