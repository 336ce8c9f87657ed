#pragma once
// The record test of a database window's selection: the criteria typed into the criteria mask
// (one free-text entry per field, read by Selektionskriterium) are tested against every record
// the selection can visit: the rows of the selected-records list when it restricts an earlier
// selection, else the database along the grid window's index, in one pass that reads only the
// criteria fields where nobody writes meanwhile. The progress window shows the share tested.
#include "databases/Selektionskriterium.h"
#include "platform/storage/DbTypes.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <vector>

class FortschrittsLauf;
class IOM;
class frmList;

class SelektionsLauf : public QObject {
public:
    // What the selection needs from the database window that starts it.
    class Fenster {
    public:
        virtual ~Fenster() = default;
        // The window's database; null when none is open.
        virtual clsTLDBPtr Datenbank() const = 0;
        // The selected-records list (row keys "R" and the number), the records a restricting
        // selection visits; null when it is closed.
        virtual frmList* Liste() const = 0;
        // The criteria mask whose field f holds the criterion for field f; null when closed.
        virtual IOM* Kriterienmaske() const = 0;
        // The index the grid window shows the records by; null without a grid window.
        virtual clsIndexPtr GridIndex() const = 0;
    };

    // fortschritt: the window's progress runs, whose window shows the test; eigner: the window's
    // controller, the run's parent: a close or end requested for it ends the test early.
    SelektionsLauf(Fenster& fenster, FortschrittsLauf& fortschritt, QObject* eigner);

    // Parses every typed criterion; a value that cannot be read is refused with a message and the
    // focus goes to its field. False then.
    bool KriterienPruefen();
    // Tests the records: the rows of the list when Einschraenken, else the database. The hits
    // go to Saetze[1..Anzahl] as they are found (Anzahl counts them, from 0 once the scan
    // starts); criteria the test reads in another form are shown so in the mask.
    void Selektieren(std::vector<long>& Saetze, long& Anzahl, bool Einschraenken);

private:
    void AusDatenbankSelektieren(const clsTLRecordPtr& Rec, long Gesamtanzahl = -1);
    // The test of one record on its criteria fields' texts (werte[i] for the i-th criterion),
    // with the progress; a record that meets them all is taken.
    void WerteSelektieren(long satz, const QString* werte, long Gesamtanzahl = -1);
    // The selection as one pass along the index that reads only the criteria fields; false when
    // another program wrote meanwhile (the pass is then to be made again the careful way).
    bool SelektionInEinemGang();
    void mIndex_Action(const clsTLRecordPtr& Record, QVariant& Zusatz);
    // The scan's start and end of a selection: the progress window's hint line.
    void mIndex_SelektionStart(QVariant& Zusatz);
    void mIndex_SelektionEnde(QVariant& Zusatz);

    Fenster& m_fenster;
    FortschrittsLauf& m_fortschritt;
    QObject* m_eigner;
    clsTLDBPtr mDatenbank;  // the database of the running selection
    clsIndexPtr mIndex;     // the index the running selection walks
    std::vector<QString> mSelWerte;
    std::vector<long> mSelOperatoren, mSelFelder;
    long mKriterienAnzahl = 0;
    std::vector<Selektionskriterium> mKriterien;  // the parsed criteria of the running selection
    long mGeprueftAnzahl = 0;
    long mSelProzent = -1;  // the last whole percentage reported
    long mSelGesamt = 0;    // the records the running selection can visit
    std::vector<long>* mSelZiel = nullptr;  // where the running selection lists its hits
    long* mSelAnzahl = nullptr;             // and counts them
};
