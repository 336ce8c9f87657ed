#include "lists/ListModel.h"

#include "platform/tlrtm/db/GermanCollation.h"

#include <algorithm>

ListModel::ListModel(QObject* parent) : QAbstractTableModel(parent) {}

void ListModel::SetColumns(const QList<Column>& columns) {
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

bool ListModel::Less(const Row& a, const Row& b) const {
    const QString& x = m_sortColumn < a.cells.size() ? a.cells.at(m_sortColumn) : QString();
    const QString& y = m_sortColumn < b.cells.size() ? b.cells.at(m_sortColumn) : QString();
    const int c = GermanCollation::Compare(x, y);
    return m_order == Qt::AscendingOrder ? c < 0 : c > 0;
}

bool ListModel::Insert(int pos, Row row, int* at) {
    if (!row.key.isEmpty() && m_keys.contains(row.key)) return false;
    int r = pos < 0 || pos > Count() ? Count() : pos;
    if (m_sorting)
        r = int(std::upper_bound(m_rows.begin(), m_rows.end(), row, [this](const Row& a, const Row& b) { return Less(a, b); }) -
                m_rows.begin());
    beginInsertRows(QModelIndex(), r, r);
    if (!row.key.isEmpty()) m_keys.insert(row.key);
    m_rows.insert(m_rows.begin() + r, std::move(row));
    endInsertRows();
    if (at) *at = r;
    return true;
}

void ListModel::Remove(int r) {
    if (r < 0 || r >= Count()) return;
    beginRemoveRows(QModelIndex(), r, r);
    m_keys.remove(m_rows[std::size_t(r)].key);
    m_rows.erase(m_rows.begin() + r);
    endRemoveRows();
}

void ListModel::Clear() {
    beginResetModel();
    m_rows.clear();
    m_keys.clear();
    endResetModel();
}

QString ListModel::Cell(int r, int c) const {
    if (r < 0 || r >= Count() || c < 0) return {};
    const QStringList& cells = m_rows[std::size_t(r)].cells;
    return c < cells.size() ? cells.at(c) : QString();
}

void ListModel::SetCell(int r, int c, const QString& text) {
    if (r < 0 || r >= Count() || c < 0 || c >= m_columns.size()) return;
    QStringList& cells = m_rows[std::size_t(r)].cells;
    while (cells.size() <= c) cells << QString();
    cells[c] = text;
    Q_EMIT dataChanged(index(r, c), index(r, c));
}

void ListModel::SetChecked(int r, bool on) {
    if (r < 0 || r >= Count()) return;
    m_rows[std::size_t(r)].checked = on;
    Q_EMIT dataChanged(index(r, 0), index(r, 0), {Qt::CheckStateRole});
}

void ListModel::SetCheckBoxes(bool on) {
    beginResetModel();
    m_checkBoxes = on;
    endResetModel();
}

void ListModel::SetIcons(const QList<QIcon>& icons) {
    m_icons = icons;
    if (Count() > 0) Q_EMIT dataChanged(index(0, 0), index(Count() - 1, 0), {Qt::DecorationRole});
}

void ListModel::SortBy(int c, Qt::SortOrder order) {
    Q_EMIT layoutAboutToBeChanged();
    m_sortColumn = c;
    m_order = order;
    m_sorting = true;
    std::stable_sort(m_rows.begin(), m_rows.end(), [this](const Row& a, const Row& b) { return Less(a, b); });
    Q_EMIT layoutChanged();
}

int ListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }
int ListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Count()) return {};
    const Row& row = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return Cell(index.row(), index.column());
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
    if (role != Qt::CheckStateRole || !m_checkBoxes || !index.isValid() || index.column() != 0) return false;
    SetChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size()) return {};
    if (role == Qt::DisplayRole) return m_columns.at(section).caption;
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(m_columns.at(section).align | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (m_checkBoxes && index.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
}
