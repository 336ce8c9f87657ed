#pragma once
// The rows of the list window: texts per column, an optional unique key, a small-icon number and
// a check state per row, kept in a vector (keys in a hash). Selections put hundreds of thousands
// of rows into it, so it holds no widget per row. Rows and columns count from 0 here.
//
// While sorting is on, a new row is first appended behind the sorted rows; the rows appended so
// far are sorted and merged into their places together, before anything reads rows by position
// and at the next turn of the event loop. A fill therefore costs about the same whatever order
// the rows arrive in. Sorting and merging move the views' selection and current row with their
// rows. Each row keeps the sort key of its sort column's text (GermanCollation::SortKey).
#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>
#include <QIcon>
#include <QSet>
#include <QStringList>

#include <vector>

class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString caption;
        Qt::Alignment align = Qt::AlignLeft;
    };
    struct Row {
        QStringList cells;
        QString key;
        int icon = 0;  // 1-based into the icon list; 0 = none
        bool checked = false;
        QByteArray sortKey;  // of the sort column's text while sorting is on
    };

    explicit ListModel(QObject* parent = nullptr);

    void SetColumns(const QList<Column>& columns);
    const QList<Column>& Columns() const { return m_columns; }

    // Inserts a row before position pos (pos < 0 or beyond the end appends; while sorted, the
    // row goes to its sorted place). False when key is not empty and already used.
    bool Insert(int pos, Row row);
    void Remove(int r);
    void Clear();
    int Count() const { return int(m_rows.size()); }
    const Row& At(int r) const;
    // The rows in the order shown (rows appended meanwhile merged first, as At does), shared
    // with the list until it next changes: taking them costs nothing however long the list is.
    QList<Row> Rows() const {
        Flush();
        return m_rows;
    }
    QString Cell(int r, int c) const;
    void SetCell(int r, int c, const QString& text);
    // Row r's cells from the first on (as many as given and the columns hold); while sorting is
    // on, the row then moves to the place its new text gives it, the views' selection and
    // current row with it.
    void SetRow(int r, const QStringList& cells);
    void SetChecked(int r, bool on);
    bool ContainsKey(const QString& key) const { return m_keys.contains(key); }
    // The position of the row with that key, -1 for none. The positions are read once after the
    // rows moved, so that finding many rows costs their number, not that of the list.
    int RowOfKey(const QString& key) const;
    // Puts the rows appended while sorting into their places now.
    void Flush() const;

    void SetCheckBoxes(bool on);
    void SetIcons(const QList<QIcon>& icons);
    bool HasIcons() const { return !m_icons.isEmpty(); }

    // Sorts by column c (case ignored, German order), stable; keeps the order for later inserts
    // while sorting stays on.
    void SortBy(int c, Qt::SortOrder order);
    void SetSorting(bool on);
    bool Sorting() const { return m_sorting; }
    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_order; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // The reads behind data and headerData, which catch what these let through.
    QVariant Daten(const QModelIndex& index, int role) const;
    QVariant Kopf(int section, Qt::Orientation orientation, int role) const;
    bool Less(const Row& a, const Row& b) const;
    // Moves row r of the sorted rows to its place behind its equals.
    void Einordnen(int r);
    QByteArray KeyOf(const Row& row) const;
    // Rearranges the rows into the order of the old positions in order (order[new] = old),
    // moving persistent indexes (selection, current row) with their rows.
    void Reorder(const std::vector<int>& order);
    void Merge();
    void ScheduleFlush();

    QList<Column> m_columns;
    QList<Row> m_rows;
    QSet<QString> m_keys;
    // Key to position, valid until rows are inserted, removed or reordered.
    mutable QHash<QString, int> m_rowOfKey;
    mutable bool m_rowOfKeyValid = false;
    QList<QIcon> m_icons;
    bool m_checkBoxes = false;
    bool m_sorting = false;
    int m_sortColumn = 0;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    // Rows from this position on were appended while sorting and wait for their places.
    int m_sortedEnd = 0;
    bool m_flushScheduled = false;
};
