#pragma once
// Imports records into an open database from a ";"-separated file whose first line names the
// columns, or from another database opened read-only. A choice box picks the kind of source, a
// three-step wizard asks for the source (page 1), lets the user assign source columns to the
// target's fields, pre-set by matching names (page 2), imports when page 2 is finished and
// reports the number of records created (page 3). The CSV file is read by CsvImportLeser, the
// assigned columns are planned and converted by ImportZuordnung, and the rows are appended by
// ImportSchreiber.
//
// The object lives as long as its wizard: Starten creates it, and it deletes itself when the
// wizard ends (or at once when the choice box is cancelled).
#include "lists/CsvDatei.h"
#include "lists/CsvImportLeser.h"
#include "lists/ImportSchreiber.h"
#include "lists/ImportZuordnung.h"
#include "platform/storage/DbTypes.h"
#include "platform/storage/Feldform.h"
#include "platform/storage/Scheibenlauf.h"
#include "wizard/IAssistentOwner.h"
#include "wizard/frmTLAssistent.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>


class clsTLImport : public QObject, public IAssistentOwner {
    Q_OBJECT
public:
    explicit clsTLImport(QObject* parent = nullptr);
    ~clsTLImport() override;

    // A new import into db that lives while its wizard is open; the wizard, null when the choice
    // box was cancelled.
    static frmTLAssistent* Starten(const clsTLDBPtr& db);
    // The choice box, then the wizard, shown without waiting; false when the box was cancelled.
    bool Go(const clsTLDBPtr& db);
    // True for a folder ending in ".DBD" (any case); message becomes "Datenbank: " and the folder
    // without that ending.
    bool BrowseCheck(const QString& folder, QString& message) const;

    frmTLAssistent* Assi() const { return m_assi; }
    long Anzahl() const { return m_count; }
    // Records of a source database left out because they are marked deleted.
    long Geloescht() const { return m_geloescht; }

private:
    void Assi_AssInitialize();
    void Assi_LoadPage(long page, QString& titel, QString& hilfe);
    void Assi_BeforeEdit(long page);
    void Assi_ControlClick(long page, long index);
    void Assi_AssValidate(long page, bool& cancel, QString& msg, long& errObjNr);
    void Assi_SaveResults(long page);
    void Assi_Ready();
    void Assi_AssTerminate();

    long FeldinComboSuchen(const QString& suchtext, long feldNummer);
    void UeberschriftenAuslesen();
    // Tells the places where the file breaks the form (befunde, found in its text) and asks
    // whether to import it all the same; true without findings or on yes. Only the places on
    // the lines after nach up to bis count.
    bool FormGeprueft(QList<CsvDatei::Befund> befunde, qsizetype nach, qsizetype bis);
    // Reads and decodes the whole CSV file for the import and looks through the lines page 1 did
    // not; false (told) when it cannot be read, its header line changed or the user declines.
    bool CsvOeffnen();
    // The most columns of a CSV file page 2 is built for: kMaxSpalten, or the target's importable
    // fields where it has more. A wider file is refused on page 1.
    static constexpr long kMaxSpalten = 1000;
    long SpaltenGrenze() const;
    void DateninDBImportieren();
    // Hands one source row to the writer (named "<art> <nr>" when a value is refused); false
    // when the import has to end.
    bool ZeileSpeichern(const QStringList& werte, const char16_t* art, long nr, bool& weiter);
    // The assigned columns planned once before the rows are read.
    void SpaltenPlanen();
    void QuelleSchliessen();

    QPointer<frmTLAssistent> m_assi;
    bool m_selfOwned = false;
    long m_quelle = 0;  // 1 file, 2 database
    clsTLDBPtr m_ziel;
    QString m_pfad;
    QString m_gelesen;  // the source path read last
    QString m_lesefehler;  // why the CSV file could not be read whole, or empty
    bool m_geaendert = false;
    CsvImportLeser m_leser;  // the CSV file: its head read for page 2, the whole file for the run
    clsTLDBPtr m_quellDb;
    QStringList m_spalten;
    QList<long> m_quellNr;
    QStringList m_quellNamen;
    bool m_zielGebaut = false;
    QStringList m_zielEintraege;
    QList<long> m_zielNr;
    QStringList m_zielNamen;
    QList<long> m_zuweisung;
    bool m_automatisch = false;
    ImportZuordnung m_zuordnung;  // the assigned columns of the running import
    // The writer of the running import.
    std::unique_ptr<ImportSchreiber> m_schreiber;
    long m_count = 0;    // records the database kept
    long m_verloren = 0;  // records stored that a failed commit lost
    long m_geloescht = 0;
    // The import was stopped before its end (the program's end, the wizard's close), and the last
    // row of the source it took ("Zeile" of a file, "Datensatz" of a database; 0: not known for
    // sure, as after a lost commit): a new import goes on behind it without doubles.
    bool m_angehalten = false;
    const char16_t* m_letzteArt = u"Zeile";
    long m_letzteNr = 0;
    QString AngehaltenText() const;
};
