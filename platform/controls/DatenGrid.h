#pragma once
// The suite's data grid tlGrid.DatenGrid: a table of the records of a database (or of a record's
// chain) in the order of one index, paged by key (DatenGridModel), editable where the record set
// is. Bind it with SetDatabase (the database's current index and record), SetIndexObj or
// SetRecordSet. RowChange follows the current row, DblClick a double click, ResetColWidths
// Ctrl+Shift+R. KeepEscape is true while a cell is being edited (the grid needs Esc itself).
#include <QWidget>

#include "platform/tlrtm/db/DbTypes.h"
#include "platform/tlrtm/db/clsControl.h"

class DatenGridModel;
class QTableView;

class DatenGrid : public QWidget {
    Q_OBJECT
public:
    explicit DatenGrid(QWidget* parent = nullptr);

    void SetDatabase(clsTLDBPtr db);
    clsTLDBPtr DatenBank() const;
    void SetDatenBank(clsTLDBPtr db) { SetDatabase(std::move(db)); }
    clsRecordSetPtr RecordSet() const;
    void SetRecordSet(clsRecordSetPtr rs);
    clsIndexPtr IndexObj() const { return m_index; }
    void SetIndexObj(clsIndexPtr index);
    // The mask whose fields are the columns; null shows the record set's own mask. Setting it
    // (also the same mask again) rebuilds the columns at their default widths.
    clsControlPtr Maske() const;
    void SetMaske(clsControlPtr maske);

    // The record of the current row; null when there is none.
    clsTLRecordPtr Record() const;
    // The record number of the current row (0 when none).
    long Result() const;
    // Goes to the nearest record at or after key in the current order; false when empty.
    bool Suchen(const QString& key);
    // Goes to row r (from 0); false outside.
    bool GeheZuZeile(int r);
    int AktuelleZeile() const;

    int Cols() const;
    // Column widths in twips.
    int ColWidth(int index) const;
    void SetColWidth(int index, int twips);
    int LeftCol() const;
    void SetLeftCol(int col);
    void SetReadOnly(bool on);
    bool KeepEscape() const;
    // Reads the data anew (after changes made elsewhere); stays on the current record.
    void Refresh();

    QTableView* View() const { return m_view; }
    DatenGridModel* Model() const { return m_model; }

Q_SIGNALS:
    void DblClick();
    void RowChange();
    void ResetColWidths();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Bind(clsRecordSetPtr rs, long indexNr, long satzNr);
    void DefaultWidths();

    QTableView* m_view;
    DatenGridModel* m_model;
    clsIndexPtr m_index;
    long m_lastRowSatz = -1;
};
