#pragma once
// The record chooser: a search line over the database's current index and a list of the records
// from the nearest match on. OK answers the selected record.
#include "platform/tlrtm/db/DbTypes.h"

#include <QDialog>

class QLineEdit;
class QTableWidget;

class frmChooseRecord : public QDialog {
    Q_OBJECT
public:
    // How many records the list shows from the search position on.
    static constexpr int Seitengroesse = 100;

    frmChooseRecord(clsTLDBPtr db, const QString& caption, const QString& suchText, const QString& filter,
                    QWidget* parent = nullptr);

    // The record of the selected row; nullptr when none.
    clsTLRecordPtr Auswahl() const;
    QLineEdit* txtSuchen() const { return m_suchen; }
    QTableWidget* lstRecords() const { return m_liste; }

private:
    void Fuellen();

    clsTLDBPtr m_db;
    QString m_filter;
    QList<long> m_spalten;
    QLineEdit* m_suchen;
    QTableWidget* m_liste;
};
