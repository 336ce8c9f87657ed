#pragma once
// The record chooser: a search line over one index of the database and a list of the records
// from the nearest match on. OK answers the selected record. The index is the chooser's own,
// taken when it opens: what another window or a run sets on the shared database object while
// it is open, or left there before, does not move its list. The search text opens selected, so
// that typing replaces it; the columns are as wide as their headers and contents.
// The list follows the database while it is open (AenderungsWache): a record saved or removed
// elsewhere shows at once, the typed search, the chosen record and the record at the top of the
// screen staying where they are. OK answers the record the row showed, checked against what is
// stored: a record removed meanwhile, or numbers a purge has moved, are told and never answered
// by the row's old number.
#include "platform/storage/DbTypes.h"

#include <QDialog>

class QLineEdit;
class QTableWidget;

class frmChooseRecord : public QDialog {
    Q_OBJECT
public:
    // How many records the list shows from the search position on.
    static constexpr int Seitengroesse = 100;

    // index: the index the list follows; -1 for the database's current index at this moment.
    frmChooseRecord(clsTLDBPtr db, const QString& caption, const QString& suchText, const QString& filter,
                    long index = -1, QWidget* parent = nullptr);

    long Index() const { return m_index; }

    // The record OK chose; nullptr when none.
    clsTLRecordPtr Auswahl() const { return m_auswahl; }
    QLineEdit* txtSuchen() const { return m_suchen; }
    QTableWidget* lstRecords() const { return m_liste; }

    // Accepted (OK, Enter, a double click) answers the record as checked by Waehlen.
    void done(int r) override;

private:
    // Reads the list from the search position on. behalten: the chosen record, the record at the
    // top of the screen stay (a refresh); else the first row is chosen (a new search).
    void Fuellen(bool behalten);
    void Waehlen();
    // Number, version and first column of row r.
    long NrIn(int r) const;
    long long VersionIn(int r) const;
    // The row showing the record: by its number while the numbering is the one read, by its
    // version (unique in the database) after a purge or reorganisation; -1 when none.
    int ZeileVon(long nr, long long version, bool umnummeriert) const;

    clsTLDBPtr m_db;
    QString m_filter;
    long m_index = 0;
    QList<long> m_spalten;
    QLineEdit* m_suchen;
    QTableWidget* m_liste;
    // The storage's generation the rows were read in.
    long long m_generation = -1;
    // The chosen record that a refresh found gone (its first column); choosing it is told.
    QString m_weg;
    bool m_fuellt = false;
    clsTLRecordPtr m_auswahl;
};
