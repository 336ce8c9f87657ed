/*
 * Maps between two row numberings: the view counts the visible rows from 0, the source model
 * counts all its rows, and m_top is the difference. Calls from the view get m_top added on their
 * way to the source; change signals from the source are cut to the visible rows and have m_top
 * taken off. Columns are the same on both sides. m_top and m_rows change only in SourceReset and
 * SetWindow, and no cell contents are kept here.
 */
#include "platform/widgets/controls/DatenGridWindow.h"

#include "platform/base/QtEdge.h"
#include "platform/widgets/controls/DatenGridModel.h"

DatenGridWindow::DatenGridWindow(DatenGridModel* source, QObject* parent) : QAbstractTableModel(parent), m_source(source) {
    // The reset has two halves: it opens here, before the source's rows change, and SourceReset
    // closes it.
    connect(m_source, &QAbstractItemModel::modelAboutToBeReset, this, QtEdge::Slot("DatenGridWindow", "beginResetModel", [this] { beginResetModel(); }));
    connect(m_source, &QAbstractItemModel::modelReset, this, QtEdge::Slot("DatenGridWindow", "SourceReset", [this] { SourceReset(); }));
    connect(m_source, &QAbstractItemModel::dataChanged, this,
            QtEdge::Slot("DatenGridWindow", "SourceChanged", [this](const QModelIndex& a, const QModelIndex& b) { SourceChanged(a, b); }));
    // Row headers that changed (a deletion mark, numbers that became known) on the screen.
    connect(m_source, &QAbstractItemModel::headerDataChanged, this,
            QtEdge::Slot("DatenGridWindow", "SourceHeaderChanged", [this](Qt::Orientation o, int a, int b) {
                if (o != Qt::Vertical) {
                    Q_EMIT headerDataChanged(o, a, b);
                    return;
                }
                // With m_top 100 and m_rows 20, rows 90 to 105 become 0 to 5, while 130 to 140
                // give 30 and 19, so nothing is emitted.
                a = qMax(a, m_top) - m_top;
                b = qMin(b, m_top + m_rows - 1) - m_top;
                if (a <= b) Q_EMIT headerDataChanged(o, a, b);
            }));
}

void DatenGridWindow::SourceReset() {
    // The model's rows are new: the window starts at its top, empty, until the grid sizes it.
    m_top = 0;
    m_rows = 0;
    // Both fields are set before this call because views ask for the row count again while it
    // runs.
    endResetModel();
}

void DatenGridWindow::SetWindow(int top, int rows) {
    const int count = m_source->rowCount();
    // Of 50 rows, a top of 60 becomes 49 and leaves room for one row; an empty source gives 0 and
    // 0.
    top = qBound(0, top, qMax(0, count - 1));
    rows = qBound(0, rows, qMax(0, count - top));
    // The new top first: the view may resize while rows come or go (a wider row header), and
    // whatever that asks for is asked at the rows that will show, not at the old ones.
    if (top != m_top) {
        m_top = top;
        // Only rows present before and after need a change signal. Growing from 20 to 25 refreshes
        // 0 to 19 here and inserts 20 to 24 below.
        const int bleiben = qMin(m_rows, rows);
        if (bleiben > 0) {
            Q_EMIT dataChanged(index(0, 0), index(bleiben - 1, qMax(0, columnCount() - 1)));
            Q_EMIT headerDataChanged(Qt::Vertical, 0, bleiben - 1);
        }
    }
    // Rows come and go at the bottom end only, and m_rows changes between the begin and end calls,
    // as Qt requires.
    if (rows > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
}

int DatenGridWindow::WindowRow(int sourceRow) const {
    const int r = sourceRow - m_top;
    return r >= 0 && r < m_rows ? r : -1;
}

void DatenGridWindow::SourceChanged(const QModelIndex& from, const QModelIndex& to) {
    const int a = qMax(from.row(), m_top), b = qMin(to.row(), m_top + m_rows - 1);
    // Also true for an empty window, where b is at most m_top - 1.
    if (a > b) return;
    Q_EMIT dataChanged(index(a - m_top, from.column()), index(b - m_top, to.column()));
}

QModelIndex DatenGridWindow::Source(const QModelIndex& index) const {
    // An invalid index has row -1, which m_top would turn into a plausible source row, so it stays
    // invalid.
    return index.isValid() ? m_source->index(m_top + index.row(), index.column()) : QModelIndex();
}

int DatenGridWindow::rowCount(const QModelIndex& parent) const {
    return QtEdge::Call("DatenGridWindow", "rowCount", 0, [&]() -> int {
        return parent.isValid() ? 0 : m_rows;
    });
}

int DatenGridWindow::columnCount(const QModelIndex& parent) const {
    return QtEdge::Call("DatenGridWindow", "columnCount", 0, [&]() -> int {
        return parent.isValid() ? 0 : m_source->columnCount();
    });
}

QVariant DatenGridWindow::data(const QModelIndex& index, int role) const {
    return QtEdge::Call("DatenGridWindow", "data", QVariant(), [&]() -> QVariant {
        return m_source->data(Source(index), role);
    });
}

QVariant DatenGridWindow::headerData(int section, Qt::Orientation orientation, int role) const {
    return QtEdge::Call("DatenGridWindow", "headerData", QVariant(), [&]() -> QVariant {
        return m_source->headerData(orientation == Qt::Vertical ? m_top + section : section, orientation, role);
    });
}

Qt::ItemFlags DatenGridWindow::flags(const QModelIndex& index) const {
    return QtEdge::Call("DatenGridWindow", "flags", Qt::ItemFlags(Qt::NoItemFlags), [&]() -> Qt::ItemFlags {
        return index.isValid() ? m_source->flags(Source(index)) : Qt::NoItemFlags;
    });
}

bool DatenGridWindow::setData(const QModelIndex& index, const QVariant& value, int role) {
    return QtEdge::Call("DatenGridWindow", "setData", false, [&]() -> bool {
        // No dataChanged is emitted here: the view hears of the new value when the source signals
        // it, through SourceChanged.
        return m_source->setData(Source(index), value, role);
    });
}
