#pragma once
// The rows of the list window: texts per column, an optional unique key, a small-icon number and
// a check state per row, kept in a vector (keys in a hash). Selections put hundreds of thousands
// of rows into it, so it holds no widget per row. Rows and columns count from 0 here.
#include <QAbstractTableModel>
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
    };

    explicit ListModel(QObject* parent = nullptr);

    void SetColumns(const QList<Column>& columns);
    const QList<Column>& Columns() const { return m_columns; }

    // Inserts a row before position pos (pos < 0 or beyond the end appends; while sorted, the
    // row goes to its sorted place). False when key is not empty and already used.
    bool Insert(int pos, Row row, int* at = nullptr);
    void Remove(int r);
    void Clear();
    int Count() const { return int(m_rows.size()); }
    const Row& At(int r) const { return m_rows[std::size_t(r)]; }
    QString Cell(int r, int c) const;
    void SetCell(int r, int c, const QString& text);
    void SetChecked(int r, bool on);
    bool ContainsKey(const QString& key) const { return m_keys.contains(key); }

    void SetCheckBoxes(bool on);
    void SetIcons(const QList<QIcon>& icons);
    bool HasIcons() const { return !m_icons.isEmpty(); }

    // Sorts by column c (case ignored, German order), stable; keeps the order for later inserts
    // while sorting stays on.
    void SortBy(int c, Qt::SortOrder order);
    void SetSorting(bool on) { m_sorting = on; }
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
    bool Less(const Row& a, const Row& b) const;

    QList<Column> m_columns;
    std::vector<Row> m_rows;
    QSet<QString> m_keys;
    QList<QIcon> m_icons;
    bool m_checkBoxes = false;
    bool m_sorting = false;
    int m_sortColumn = 0;
    Qt::SortOrder m_order = Qt::AscendingOrder;
};
