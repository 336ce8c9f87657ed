#pragma once
// The rows DatenGrid's table view shows: a window of the rows of a DatenGridModel, from row Top()
// on, as many as fit on the screen. The view only ever knows these few rows, so nothing in it grows
// with the table; the grid's own scroll bar moves the window over the whole record count. Texts,
// flags and edits go to the model's rows; the row headers count from the model's first row.
#include <QAbstractTableModel>

class DatenGridModel;

class DatenGridWindow : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatenGridWindow(DatenGridModel* source, QObject* parent = nullptr);

    int Top() const { return m_top; }
    // Shows rows top .. top + rows - 1 of the model (clamped to its rows).
    void SetWindow(int top, int rows);
    // The model's row of a window row and back (-1 outside the window).
    int SourceRow(int windowRow) const { return m_top + windowRow; }
    int WindowRow(int sourceRow) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    QModelIndex Source(const QModelIndex& index) const;
    void SourceReset();
    void SourceChanged(const QModelIndex& from, const QModelIndex& to);

    DatenGridModel* m_source;
    int m_top = 0;
    int m_rows = 0;
};
