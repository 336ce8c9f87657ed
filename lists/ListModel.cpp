/*
 * Holds the list's rows for Qt's views and keeps them sorted while bulk inserts stay cheap.
 * m_sortedEnd divides m_rows: rows before it are in place, rows from it on were appended and wait.
 * Insert appends and schedules a Flush; Flush runs Merge, which computes an order that Reorder
 * applies to the rows and the persistent indexes. Accessors such as At, Cell and Remove flush
 * first, so that a position means a row of the merged list, while the paint path through Daten
 * reads the rows as they stand. m_rowOfKey is a lookup built on demand and dropped or patched when
 * positions change.
 */
#include "lists/ListModel.h"
#include "platform/base/QtEdge.h"

#include "platform/storage/GermanCollation.h"

#include <QTimer>

#include <algorithm>
#include <numeric>

ListModel::ListModel(QObject* parent) : QAbstractTableModel(parent) {}

void ListModel::SetColumns(const QList<Column>& columns) {
    // A merge emits layout signals, which must not fall inside the reset begun below, so the
    // waiting rows are placed before it.
    Flush();
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

QByteArray ListModel::KeyOf(const Row& row) const {
    return GermanCollation::SortKey(m_sortColumn < row.cells.size() ? row.cells.at(m_sortColumn) : QString());
}

bool ListModel::Less(const Row& a, const Row& b) const {
    const int c = GermanCollation::CompareKeys(a.sortKey, b.sortKey);
    // Strict in both directions: equal keys are never less, so stable sorting keeps equals in
    // their current order when descending too.
    return m_order == Qt::AscendingOrder ? c < 0 : c > 0;
}

// A refused duplicate leaves the model untouched. Rows with an empty key are not tracked in
// m_keys, so any number of them may exist.
bool ListModel::Insert(int pos, Row row) {
    if (!row.key.isEmpty() && m_keys.contains(row.key)) return false;
    if (!row.key.isEmpty()) m_keys.insert(row.key);
    m_rowOfKeyValid = false;
    if (m_sorting) {
        // Behind the rows, to be merged into its place with the others appended meanwhile.
        row.sortKey = KeyOf(row);
        const int r = Count();
        beginInsertRows(QModelIndex(), r, r);
        m_rows.push_back(std::move(row));
        endInsertRows();
        // Rows that arrive in order stay where they are.
        if (m_sortedEnd == r && (r == 0 || !Less(m_rows[qsizetype(r)], m_rows[qsizetype(r - 1)]))) m_sortedEnd = r + 1;
        else ScheduleFlush();
        return true;
    }
    Flush();
    const int r = pos < 0 || pos > Count() ? Count() : pos;
    beginInsertRows(QModelIndex(), r, r);
    m_rows.insert(m_rows.begin() + r, std::move(row));
    endInsertRows();
    m_sortedEnd = Count();
    return true;
}

void ListModel::ScheduleFlush() {
    if (m_flushScheduled) return;
    m_flushScheduled = true;
    // One timer serves the inserts until the next Flush. With this as its context, the call is
    // dropped if the model is destroyed first.
    QTimer::singleShot(0, this, QtEdge::Slot("ListModel", "Flush", [this] { Flush(); }));
}

void ListModel::Flush() const {
    // Const readers such as At and RowOfKey have to merge as well; a const call can therefore move
    // rows and emit layout signals.
    auto* self = const_cast<ListModel*>(this);
    self->m_flushScheduled = false;
    if (m_sortedEnd < Count()) self->Merge();
}

void ListModel::Merge() {
    // The appended rows sorted among themselves (stable), then merged behind their equals.
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    const auto less = [this](int a, int b) { return Less(m_rows[qsizetype(a)], m_rows[qsizetype(b)]); };
    std::stable_sort(order.begin() + m_sortedEnd, order.end(), less);
    // Equal rows from the part in place come first. With b, d in place and c, b appended, the tail
    // 2, 3 sorts to 3, 2 and the merge gives 0, 3, 2, 1: b, b, c, d.
    std::inplace_merge(order.begin(), order.begin() + m_sortedEnd, order.end(), less);
    // Set before Reorder, whose signals may lead a receiver back into Flush; it then finds nothing
    // left to merge.
    m_sortedEnd = Count();
    Reorder(order);
}

void ListModel::Reorder(const std::vector<int>& order) {
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_rowOfKeyValid = false;
    // The inverse of order, from old position to new: order 2, 0, 1 gives newPos 1, 2, 0. order
    // must name every old position exactly once, as the rows are moved out of the old list.
    std::vector<int> newPos(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) newPos[std::size_t(order[i])] = int(i);
    QList<Row> rows;
    rows.reserve(m_rows.size());
    for (int old : order) rows.push_back(std::move(m_rows[qsizetype(old)]));
    m_rows = std::move(rows);
    // The selection and the current row follow their rows.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& i : from)
        to << (i.row() >= 0 && std::size_t(i.row()) < newPos.size() ? index(newPos[std::size_t(i.row())], i.column())
                                                                     : QModelIndex());
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ListModel::Remove(int r) {
    Flush();
    if (r < 0 || r >= Count()) return;
    beginRemoveRows(QModelIndex(), r, r);
    m_keys.remove(m_rows[qsizetype(r)].key);
    m_rows.erase(m_rows.begin() + r);
    m_rowOfKeyValid = false;
    endRemoveRows();
    m_sortedEnd = Count();
}

void ListModel::Clear() {
    beginResetModel();
    m_rows.clear();
    m_keys.clear();
    m_rowOfKeyValid = false;
    m_sortedEnd = 0;
    endResetModel();
}

int ListModel::RowOfKey(const QString& key) const {
    Flush();
    if (key.isEmpty() || !m_keys.contains(key)) return -1;
    // The table is filled on the first lookup after it was invalidated; the m_keys test above
    // spares that work for unknown keys.
    if (!m_rowOfKeyValid) {
        m_rowOfKey.clear();
        m_rowOfKey.reserve(qsizetype(m_keys.size()));
        for (qsizetype r = 0; r < m_rows.size(); ++r)
            if (!m_rows.at(r).key.isEmpty()) m_rowOfKey.insert(m_rows.at(r).key, int(r));
        m_rowOfKeyValid = true;
    }
    return m_rowOfKey.value(key, -1);
}

const ListModel::Row& ListModel::At(int r) const {
    Flush();
    return m_rows[qsizetype(r)];
}

QString ListModel::Cell(int r, int c) const {
    Flush();
    if (r < 0 || r >= Count() || c < 0) return {};
    const QStringList& cells = m_rows[qsizetype(r)].cells;
    return c < cells.size() ? cells.at(c) : QString();
}

void ListModel::SetCell(int r, int c, const QString& text) {
    Flush();
    if (r < 0 || r >= Count() || c < 0 || c >= m_columns.size()) return;
    // A row may hold fewer cells than there are columns; it is padded with empty texts up to c, so
    // a one-cell row set at c = 3 grows to four.
    Row& row = m_rows[qsizetype(r)];
    while (row.cells.size() <= c) row.cells << QString();
    row.cells[c] = text;
    // The row keeps its place; a later sort uses the new text.
    if (m_sorting && c == m_sortColumn) row.sortKey = KeyOf(row);
    Q_EMIT dataChanged(index(r, c), index(r, c));
}

void ListModel::SetRow(int r, const QStringList& cells) {
    Flush();
    if (r < 0 || r >= Count() || cells.isEmpty()) return;
    Row& row = m_rows[qsizetype(r)];
    // With 3 columns and 5 cells given, k is 3; with 2 given, the third cell keeps its text.
    const int k = int(qMin<qsizetype>(m_columns.size(), cells.size()));
    if (k == 0) return;
    while (row.cells.size() < k) row.cells << QString();
    for (int c = 0; c < k; ++c) row.cells[c] = cells.at(c);
    Q_EMIT dataChanged(index(r, 0), index(r, k - 1));
    if (m_sorting && m_sortColumn < k) {
        row.sortKey = KeyOf(row);
        Einordnen(r);
    }
}

// Expects the rows other than r to be in order. Comparing with the neighbours picks the side to
// search, and a row that still fits between them stays.
void ListModel::Einordnen(int r) {
    const Row& row = m_rows[qsizetype(r)];
    const auto less = [this](const Row& a, const Row& b) { return Less(a, b); };
    int ziel = r;  // the row's position once moved
    // In a, c, d, e with c changed to dd at r = 1, upper_bound finds e at 3; less the one place
    // the row itself vacates, ziel is 2, and Qt is told 3.
    if (r > 0 && Less(row, m_rows[qsizetype(r - 1)]))
        ziel = int(std::upper_bound(m_rows.begin(), m_rows.begin() + r, row, less) - m_rows.begin());
    else if (r + 1 < Count() && Less(m_rows[qsizetype(r + 1)], row))
        ziel = int(std::upper_bound(m_rows.begin() + r + 1, m_rows.end(), row, less) - m_rows.begin()) - 1;
    if (ziel == r) return;
    // Qt names the destination by the position before the move.
    beginMoveRows(QModelIndex(), r, r, QModelIndex(), ziel > r ? ziel + 1 : ziel);
    if (ziel > r) std::rotate(m_rows.begin() + r, m_rows.begin() + r + 1, m_rows.begin() + ziel + 1);
    else std::rotate(m_rows.begin() + ziel, m_rows.begin() + r, m_rows.begin() + r + 1);
    // Only the rows between the two places moved: their positions are put right as the move
    // itself costs, so that finding the next changed row does not read the whole list again.
    if (m_rowOfKeyValid)
        for (int i = std::min(r, ziel); i <= std::max(r, ziel); ++i)
            if (const QString& key = m_rows.at(i).key; !key.isEmpty()) m_rowOfKey.insert(key, i);
    endMoveRows();
}

void ListModel::SetChecked(int r, bool on) {
    Flush();
    if (r < 0 || r >= Count()) return;
    m_rows[qsizetype(r)].checked = on;
    Q_EMIT dataChanged(index(r, 0), index(r, 0), {Qt::CheckStateRole});
}

void ListModel::SetCheckBoxes(bool on) {
    Flush();
    beginResetModel();
    m_checkBoxes = on;
    endResetModel();
}

void ListModel::SetIcons(const QList<QIcon>& icons) {
    m_icons = icons;
    // Icons appear in column 0 only, so that column alone is announced as changed; an empty list
    // has no valid last index to name.
    if (Count() > 0) Q_EMIT dataChanged(index(0, 0), index(Count() - 1, 0), {Qt::DecorationRole});
}

void ListModel::SetSorting(bool on) {
    if (on == m_sorting) return;
    if (on) {
        // The rows keep their order; rows added from now on go to their places.
        Flush();
        m_sorting = true;
        // The keys are computed here because SortBy, seeing sorting on and the column unchanged,
        // would keep the old ones, which may be missing or stale.
        for (Row& row : m_rows) row.sortKey = KeyOf(row);
        SortBy(m_sortColumn, m_order);
    } else {
        Flush();
        m_sorting = false;
    }
}

void ListModel::SortBy(int c, Qt::SortOrder order) {
    // The waiting rows are merged under the old column and direction first, since merging needs
    // the part in place to be sorted by the same rule Less applies.
    Flush();
    const bool newKeys = !m_sorting || c != m_sortColumn;
    m_sortColumn = c;
    m_order = order;
    m_sorting = true;
    if (newKeys)
        for (Row& row : m_rows) row.sortKey = KeyOf(row);
    std::vector<int> perm(m_rows.size());
    std::iota(perm.begin(), perm.end(), 0);
    std::stable_sort(perm.begin(), perm.end(),
                     [this](int a, int b) { return Less(m_rows[qsizetype(a)], m_rows[qsizetype(b)]); });
    m_sortedEnd = Count();
    Reorder(perm);
}

int ListModel::rowCount(const QModelIndex& parent) const {
    return QtEdge::Call("ListModel", "rowCount", 0, [&]() -> int {
        // The table is flat, so a valid parent has no children. Rows not yet merged count too, as
        // Insert has already announced them.
        return parent.isValid() ? 0 : Count();
    });
}
int ListModel::columnCount(const QModelIndex& parent) const {
    return QtEdge::Call("ListModel", "columnCount", 0, [&]() -> int {
        return parent.isValid() ? 0 : int(m_columns.size());
    });
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    // Qt asks from its paint and layout code: a failure is reported once the event loop has left it.
    return QtEdge::Call("ListModel", "data", QVariant(), [&] { return Daten(index, role); });
}

QVariant ListModel::Daten(const QModelIndex& index, int role) const {
    // Read where the rows stand now: a merge waits for the event loop, not for a paint.
    if (!index.isValid() || index.row() >= Count()) return {};
    const Row& row = m_rows[qsizetype(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return index.column() < row.cells.size() ? row.cells.at(index.column()) : QString();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns.at(index.column()).align | Qt::AlignVCenter);
    case Qt::CheckStateRole:
        if (m_checkBoxes && index.column() == 0) return row.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::DecorationRole:
        if (index.column() == 0 && row.icon >= 1 && row.icon <= m_icons.size()) return m_icons.at(row.icon - 1);
        return {};
    default:
        return {};
    }
}

bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    return QtEdge::Call("ListModel", "setData", false, [&]() -> bool {
        if (role != Qt::CheckStateRole || !m_checkBoxes || !index.isValid() || index.column() != 0) return false;
        // Only a full check counts as on: Qt::Checked is 2, so a partial state of 1 clears the
        // mark.
        SetChecked(index.row(), value.toInt() == Qt::Checked);
        return true;
    });
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return QtEdge::Call("ListModel", "headerData", QVariant(), [&] { return Kopf(section, orientation, role); });
}

QVariant ListModel::Kopf(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size()) return {};
    if (role == Qt::DisplayRole) return m_columns.at(section).caption;
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(m_columns.at(section).align | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
    return QtEdge::Call("ListModel", "flags", Qt::ItemFlags(Qt::NoItemFlags), [&]() -> Qt::ItemFlags {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
        if (m_checkBoxes && index.column() == 0) f |= Qt::ItemIsUserCheckable;
        return f;
    });
}
