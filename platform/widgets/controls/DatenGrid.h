#pragma once
// The suite's data grid tlGrid.DatenGrid: a table of the records of a database (or of a record's
// chain) in the order of one index, paged by key (DatenGridModel), editable where the record set
// is. Bind it with SetDatabase (the database's current index and record), SetIndexObj or
// SetRecordSet. RowChange follows the current row, DblClick a double click, ResetColWidths
// Ctrl+Shift+R. KeepEscape is true while a cell is being edited (the grid needs Esc itself).
// The table view holds only the rows on the screen (DatenGridWindow); the grid's own vertical
// scroll bar spans every row and moves them, and the grid keeps the current row itself, so that
// opening and paging cost the same on a hundred records as on a million.
// The grid follows the stored data through the database's change watch (AenderungsWache): a
// change made through any object of this process, another workstation's save the database
// server tells, another program's write to the local files (asked for while the grid is shown and
// when its window comes to the front). Where the changes named their records and each is a row
// on the screen whose place they kept, only those rows are read again; anything else (a key that
// moved, a record appended or gone, a purge) is read anew at the next turn of the event loop,
// staying on the current record. A typed cell is stored only over the version of the record
// that its row showed when the editor opened. A record opened far into a large server index shows
// at once with its neighbours; its row number follows from a count beside the window (the rows
// shift to it), or is counted at once where a number is asked for (AktuelleZeile, TopRow, the
// scroll bar moved far away).
#include <QWidget>

#include "platform/storage/DbStorage.h"
#include "platform/storage/DbTypes.h"
#include "platform/storage/clsControl.h"

class AenderungsWache;
class DatenGridModel;
class DatenGridWindow;
class QScrollBar;
class QTableView;

class DatenGrid : public QWidget, private IRecordChangeListener {
    Q_OBJECT
public:
    explicit DatenGrid(QWidget* parent = nullptr);
    ~DatenGrid() override;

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
    // The current row (-1 when none), by its true number (counted now where the grid opened on
    // a record at an estimated row and its count beside the window has not come yet).
    int AktuelleZeile() const;

    int Cols() const;
    // Column widths in twips.
    int ColWidth(int index) const;
    void SetColWidth(int index, int twips);
    int LeftCol() const;
    void SetLeftCol(int col);
    void SetReadOnly(bool on);
    bool KeepEscape() const;
    // Reads the data anew (after changes made elsewhere); stays on the current record, and where
    // that record is gone, on the row where it stood.
    void Refresh();
    // Asks now whether another process has changed the database, and reads what it changed.
    void RefreshIfChanged();

    QTableView* View() const { return m_view; }
    // Every row of the grid (rows from 0); the view shows the window of them that WindowModel holds.
    DatenGridModel* Model() const { return m_model; }
    DatenGridWindow* WindowModel() const { return m_window; }
    QScrollBar* VerticalScrollBar() const { return m_vbar; }
    // The first row on the screen, by its true number.
    int TopRow() const;

Q_SIGNALS:
    void DblClick();
    void RowChange();
    void ResetColWidths();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The filter behind eventFilter, which catches what it lets through.
    bool Filter(QObject* watched, QEvent* event);
    void OnRecordChange(long satzNr) override;
    void OnRenumber() override;
    // A change was reported: read anew once the event loop turns (and no cell is being edited);
    // nrs: only these records changed, and where they keep their rows only those are read.
    void ScheduleRefresh();
    void ScheduleRefresh(const std::vector<long>& nrs);
    void PendingRefresh();
    void Listen();
    // Watches the bound database for changes (anew with each binding).
    void Watch();
    // Moves the current row and the rows on the screen with a shift of the model's row numbers.
    void ApplyShift();
    // Counts the rows' true numbers now where they are estimated, and moves with them.
    void Nummerieren();
    void Bind(clsRecordSetPtr rs, long indexNr, long satzNr);
    void DefaultWidths();
    // Rows wholly on the screen (at least 1).
    int PageRows() const;
    // Puts row top at the top of the screen, sizes the window and the scroll bar, and shows the
    // current row where it is on the screen.
    void ShowFrom(int top);
    void SyncCurrent();
    void ViewCurrentChanged(const QModelIndex& now);
    void NotifyRowChange();
    bool MoveKey(int key, Qt::KeyboardModifiers mods);

    QTableView* m_view;
    QScrollBar* m_vbar;
    DatenGridModel* m_model;
    DatenGridWindow* m_window;
    clsIndexPtr m_index;
    long m_lastRowSatz = -1;
    // The current row and column (rows from 0 over all rows; -1 when there is none).
    int m_cur = -1;
    int m_curCol = 0;
    bool m_syncing = false;
    // A binding lays out its columns: the screen is placed once that is done.
    bool m_binden = false;
    // The storage whose changes the grid follows.
    std::shared_ptr<DbStorage> m_storage;
    // The watch of the bound database, made anew with each binding.
    AenderungsWache* m_wache = nullptr;
    bool m_refreshPending = false;
    // The records reported changed since the last read (m_allesNeu: anything may have changed).
    std::vector<long> m_geaendert;
    bool m_allesNeu = false;
    // The sum of the corrections of estimated row numbers applied so far.
    int m_shifted = 0;
    // The current record's number after a purge renumbered the records (0: none, -1: it is gone).
    long m_renumbered = 0;
};
