#pragma once
// The transfer of a database window's selected records into a file for another program: a
// wizard with a choice page (all fields, by a field-selection file, or editing such a file) and
// pages of fourteen field check boxes. Its end writes the selection file, or asks for the
// transfer file and runs the transfer under the progress window, which calls Uebergabe: the
// chosen fields of every listed row, as the records are now, written by UebergabeDatei. There
// is at most one wizard per run object.
#include "databases/UebergabeSeiten.h"
#include "platform/storage/DbTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class FortschrittsLauf;
class IAssistentOwner;
class frmList;
class frmTLAssistent;

class UebergabeLauf : public QObject {
public:
    // What the transfer needs from the database window that starts it.
    class Fenster {
    public:
        virtual ~Fenster() = default;
        // The window's database; null when none is open.
        virtual clsTLDBPtr Datenbank() const = 0;
        // The selected-records list whose rows are transferred; null when it is closed.
        virtual frmList* Liste() const = 0;
        // The window shows the residents' database: two memo fields are headed by the window's
        // titles (FeldTitel), and a file for a database program or a workbook gets the texts of
        // groups and codes and the cost bearer's address.
        virtual bool Bewohner() const = 0;
        virtual QString FeldTitel(long feld) const = 0;
        // The hits of the last selection, the measure of the transfer's progress.
        virtual long Treffer() const = 0;
        // The texts of list row `row` read from its record as it is now; false for no row.
        virtual bool ZeileLesen(long row, QStringList& texte) = 0;
        // The owner the wizard gets (a child of the wizard): it answers the wizard's object
        // requests for the window.
        virtual IAssistentOwner* AssistentenEigner(frmTLAssistent& a) = 0;
    };

    // fortschritt: the window's progress runs, which run the transfer; eigner: the window's
    // controller, the run's parent.
    UebergabeLauf(Fenster& fenster, FortschrittsLauf& fortschritt, QObject* eigner);

    // Opens the wizard (or brings the open one forward) for ziel 1 word processor (".DOC"),
    // 2 spreadsheet (".xlsx"), 3 database program (".TXT"); a start that was refused with a
    // report leaves no wizard.
    void UebergabeStarten(long ziel);
    // The open wizard; null when none is open.
    frmTLAssistent* UebergabeAssistent() const;
    // The wizard's page title for the target; empty when no target is set.
    QString UebergabeTitel() const;
    // Forgets the target: the list's buttons do so whenever one is clicked.
    void ZielVergessen();
    // Closes the open wizard as the program's end does: it hears its cancel and its end.
    void Schliessen();
    // Writes the transfer file of the listed rows (inside the progress window's run).
    void Uebergabe();
    // The field choice of a field-selection file, per field number: emptied for a database of
    // felder fields when the window opens.
    void DefFelderLeeren(long felder);
    const std::vector<long>& DefFelder() const { return mDefFelder; }

private:
    void AssiCheckBox_AssInitialize();
    void AssiCheckBox_LoadPage(long Page, QString& Titel, QString& Hilfe);
    void AssiCheckBox_SaveResults(long Page);
    void AssiCheckBox_Ready();
    void AssiCheckBox_AssTerminate();

    Fenster& m_fenster;
    FortschrittsLauf& m_fortschritt;
    QPointer<frmTLAssistent> AssiCheckBox;
    bool mNachWord = false, mNachExcel = false, mNachAccess = false;
    long mCheckSchritte = 0, mFeldAnzahl = 0;
    std::array<long, UebergabeSeiten::kMaxSchritte + 1> mFelderJeSeite{};
    std::vector<long> mFeldAuswahl;
    std::vector<long> mDefFelder;
    long mUebergabeModus = 0;
    bool mUebergabeFehlstart = false;  // the wizard's start was refused with a report
    QString mUebergabeDatei;
};
