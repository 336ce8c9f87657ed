#pragma once
// The table model behind DatenGrid. It pages through the records of a database in the order of
// one index by key: it holds a window of a few pages of rows and moves it by reading the rows
// behind its last or before its first row ((key, record number) positions), from either end of
// the index for the first and last rows, and never reads the whole database. The rows of a chain
// (a record set of a record) are few and read through the record set. Rows count from 0 here;
// columns are the mask's fields.
//
// Row numbers are counted, never guessed where a row is sought by its number: a far jump moves
// along the index by key from the nearest row whose number is known (the start, the end, the
// window or an anchor) and leaves a
// few anchors on its way (AnchorStep rows apart at least, a long walk's eighths beyond that) and
// one where it lands, so that the anchors are a sample of keys of the index, in key order and at
// known rows; a record's row is counted from the nearest anchor before or after its key. Anchors hold until the data changes (Reload) or the order does. When
// a read reaches the start or the end of the index where the numbers say otherwise (another
// process changed the data meanwhile) the numbers are corrected (the window shifts); TakeShift
// tells the grid by how much.
//
// A record opened far from every known row (half a large index away) is shown at once, at the
// row the engine estimates, with its true neighbours read from it by key; its number is counted
// beside the window where the engine can (DbStorage::ZaehleNebenbei) and the rows shift to their
// true numbers when the count arrives. Until then the rows show no number (Exact is false), and
// whatever asks for a number away from the window (Nummerieren, a far read) has it counted first.
#include <QAbstractTableModel>
#include <QStringList>

#include <memory>
#include <vector>

#include "platform/storage/DbStorage.h"
#include "platform/storage/DbTypes.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"

class DatenGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Rows read at most at a time.
    static constexpr int PageSize = 200;
    // Rows between two anchors that a far jump leaves on its way, at least.
    static constexpr long AnchorStep = 2000;
    // Rows counted at once, on the window's thread, where a record's row is sought; a record
    // farther than this from every known row is counted beside the window where the engine can.
    static constexpr long CountLimit = 20000;

    explicit DatenGridModel(QObject* parent = nullptr);

    // Binds a record set in the order of index indexNr (0 = record order), with the columns of
    // maske (null: the record set's own mask). A null record set empties the grid.
    void Bind(clsRecordSetPtr rs, long indexNr, clsControlPtr maske);
    void SetMaske(clsControlPtr maske);
    // Counts again and drops the window and the anchors (after changes made elsewhere).
    void Reload();
    void SetReadOnly(bool on) { m_readOnly = on; }
    // Rows read at a time (16 to PageSize): about a screen, so that the first screen costs the
    // reads of its own rows only (in the order of an index they lie anywhere in the file).
    void SetReadSize(int rows);
    int ReadSize() const { return m_read; }
    bool ReadOnly() const;

    clsRecordSetPtr RecordSet() const { return m_rs; }
    long IndexNr() const { return m_ix; }
    clsControlPtr Maske() const { return m_maske; }
    const QList<TLIOPtr>& Columns() const { return m_cols; }

    // The record number of row r (0 when there is none) and the record itself.
    long SatzNrAt(int r);
    clsTLRecordPtr RecordAt(int r);
    // The row of record nr in the current order, counted; -1 when there is none. hint (where the
    // record stood before) is not needed to count it and only kept for callers.
    int RowOf(long nr, int hint = -1);
    // ---- rows read again where changes named their records
    // The records nrs changed (here or elsewhere): where each is a row of the window whose place
    // in the order its change kept, those rows are read again, in one read, and true answered.
    // False, with nothing read into the window, when a change may have moved rows or changed
    // their number (a record appended, gone, outside the window, or with another key): the
    // caller reads anew (Reload).
    bool SaetzeGeaendert(const std::vector<long>& nrs);

    // Reads rows first .. last (clamped) into the window, so that showing them reads nothing.
    void Prefetch(int first, int last);
    // The shift of all row numbers since the last call: an estimated position that a read at the
    // start or the end of the index corrected. Row r before is row r + shift now.
    int TakeShift();
    // Whether the numbers of the rows in the window are known to be right (no correction is
    // pending from a change under the grid, no count of an estimated row).
    bool Exact() const { return m_exact; }
    // ---- numbers of an estimated window
    // Counts the row of the record the window was placed by now, where the numbers are
    // estimated: the rows shift to their true numbers (TakeShift).
    void Nummerieren();
    // The estimated numbers are no longer needed (the caller goes to a row by its true number):
    // the window is dropped, and the next read starts from rows whose numbers are known.
    void SchaetzungAufgeben();
    // Whether row r is read by stepping from the window (near it), not by a far jump.
    bool NaheFenster(int r) const;
    // Rows counted at once at most (CountLimit; smaller in tests).
    void SetCountLimit(long rows) { m_countLimit = rows; }
    // The row of the nearest record at or after key in the current order; -1 when empty.
    int Suchen(const QString& key);
    // Rows read from the storage so far (for tests and the benchmark).
    long RowsRead() const { return m_rowsRead; }
    // A cell editor opened on row r with the row's text as read now: the edit that follows is
    // compared with this version of the record (EditEnds forgets it).
    void EditBegins(int r);
    void EditEnds() { m_edit = {}; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // The row numbers were shifted (TakeShift); the grid moves its rows with them.
    void RowsShifted();
    // A cell edit was refused because its record was saved elsewhere since its row was read:
    // the rows shown may be old, the grid reads anew.
    void RowStale();

private:
    // The reads behind data and headerData, which catch what these let through.
    QVariant Daten(const QModelIndex& index, int role) const;
    QVariant Kopf(int section, Qt::Orientation orientation, int role) const;
    bool IsDatabase() const;
    const DbRow* Row(int r);
    // Reads row r of the window again from the storage and shows it.
    void ReadRowAgain(int r);
    void Read(bool forward, bool edge, const QString& key, long nr, int limit, std::vector<DbRow>& rows,
              QStringList& keys);
    void Fetch(int r);
    void Append(std::vector<DbRow>& rows, QStringList& keys);
    void Prepend(std::vector<DbRow>& rows, QStringList& keys);
    void StepTo(int r);
    void Shift(int delta, bool exact);
    // After a read of asked rows that gave got: corrects the numbers at the ends of the index.
    void CheckEnds(bool forward, int asked, int got);
    struct Anchor {
        long row;
        QString key;
        long nr;
    };
    void AddAnchor(long row, const QString& key, long nr);
    // Moves from the position (key, nr) at row from by steps rows (forward or back; from the
    // start or the end when edge), leaving anchors on the way; false when the rows are not there.
    bool Walk(bool forward, bool edge, long from, QString& key, long& nr, long steps);
    // Reads record nr (at key) and up to a read's rows behind it (got: how many of those came);
    // false when the record is gone.
    bool ReadFrom(long nr, const QString& key, std::vector<DbRow>& rows, QStringList& keys, int& got);
    // Makes rows (a record and got rows behind it) the window, starting at row first.
    void RestartAt(int first, std::vector<DbRow>& rows, QStringList& keys, int got);
    // The key of index m_ix for the fields of row, as the storage builds it.
    QString KeyOfRow(const DbRow& row) const;
    // The anchor of the position (key, nr), if there is one; the rows of the nearest anchors
    // before and after it (-1 and the count where there are none).
    const Anchor* AnchorOf(const QString& key, long nr) const;
    void Nachbarn(const QString& key, long nr, long& lo, long& hi) const;
    // The row of the position (key, nr) in index m_ix, counted from the nearest known rows.
    long Zaehlen(const QString& key, long nr);
    // The count beside the window for binding bindung answered rows before the estimated
    // record (-1: no count).
    void Gezaehlt(long bindung, long rows);
    // The estimated record is at row wahr: the rows shift to their true numbers.
    void Einordnen(long wahr);

    clsRecordSetPtr m_rs;
    clsControlPtr m_maske;
    QList<TLIOPtr> m_cols;
    long m_ix = 0;
    int m_count = 0;
    bool m_readOnly = false;
    // The window: rows m_first .. m_first + size - 1 with their index keys.
    int m_first = 0;
    std::vector<DbRow> m_rows;
    QStringList m_keys;
    long m_rowsRead = 0;
    int m_read = PageSize;
    bool m_exact = true;
    int m_shift = 0;
    // Rows whose numbers are known, by row (and so in key order), for the binding in use.
    std::vector<Anchor> m_anchors;
    // The record the window was placed by at an estimated row (row -1: the numbers are known),
    // the count beside the window of its row, and the binding it counts for.
    struct Geschaetzt {
        long nr = 0;
        QString key;
        long row = -1;
    };
    Geschaetzt m_geschaetzt;
    std::unique_ptr<DbNebenbei> m_zaehlung;
    long m_bindung = 0;
    long m_countLimit = CountLimit;
    // The record and version a cell editor was opened on (0: none open).
    struct Edit {
        long nr = 0;
        long long version = 0;
    };
    Edit m_edit;
};
