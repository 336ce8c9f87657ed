#pragma once
// The database window controller: one object per opened database window. GoNew reads the
// argument dictionary and Go opens the database in a grid window with the maintenance commands;
// the controller then answers the events of every window it opens (grid window, record mask,
// check-box dialog, label window, progress window, lists and wizards) and lives as long as its
// grid window holds it as owner.
//
// The window's runs are classes of their own that the controller composes and answers:
// FortschrittsLauf (the bulk runs in the progress window), SelektionsLauf (the selection's record
// test), UebergabeLauf (the transfer files), FeldinhaltLauf (the field content change of the
// selected records) and ListendruckLauf (the list print of the whole database and of the selected
// records).
//
// The controller's own files: TLDatenbanken.cpp: construction, end, the owner call-back, the
// write-only properties and what the runs ask of the window; TLDatenbankenGo.cpp: GoNew, Go, the
// offered commands, caller-defined commands, the label command; TLDatenbankenCommand.cpp: grid
// commands, close button, keys, double click, display choice, reorganisation, purge, deletion;
// TLDatenbankenHeim.cpp: resident databases and document folders; TLDatenbankenImport.cpp: the
// import command. The record mask: TLDatenbankenMaske.cpp, TLDatenbankenMaskeButtons.cpp,
// TLDatenbankenMaskeEvents.cpp, TLDatenbankenAufkleber.cpp (the address label). The selection:
// TLDatenbankenSelektion.cpp (the criteria mask), TLDatenbankenSelektierte.cpp (the
// selected-records list). Lists: TLDatenbankenListenAssi.cpp (the list print wizard, which runs
// ListendruckLauf over the selected records), TLDatenbankenViw.cpp
// (display layout files), TLDatenbankenSummen.cpp (the currency sums wizard). The owners the
// controller gives its wizards and its list: TLDatenbankenAssiEigner.h, TLDatenbankenListenEigner.h.
#include "lists/frmDatengridMDI.h"
#include "lists/ListModel.h"
#include "databases/FeldinhaltLauf.h"
#include "databases/FortschrittsLauf.h"
#include "databases/ListendruckLauf.h"
#include "databases/SelektionsLauf.h"
#include "databases/UebergabeLauf.h"
#include "databases/IShowDoku.h"
#include "databases/ListenLayout.h"
#include "masks/IIOMOwner.h"
#include "platform/base/ArgDict.h"
#include "platform/base/Dezimal.h"
#include "platform/storage/DbTypes.h"
#include "platform/storage/TLIO.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class IOM;
class clsBild;
class clsExcelHelper;
class clsFax;
class clsMail;
class clsShowAnyRecord;
class frmCheckBox;
class frmList;
class frmPrintAdresse;
class frmProgress;
class frmTLAssistent;

class TLDatenbanken : public QObject,
                      public IGridOwner,
                      public IIOMOwner,
                      private FortschrittsLauf::Fenster,
                      private SelektionsLauf::Fenster,
                      private UebergabeLauf::Fenster,
                      private FeldinhaltLauf::Fenster,
                      private ListendruckLauf::Fenster {
    Q_OBJECT
public:
    TLDatenbanken();
    ~TLDatenbanken() override;

    // Reads the argument dictionary and opens the window; -1 when it opened, else 0 (no
    // dictionary, no usable "DB", a database that does not open).
    long GoNew(long ProgID, const ArgDictPtr& Args);
    // Opens the database window; DatenBank is a clsTLDBPtr, a clsRecordSetPtr, a clsIndexPtr or
    // the database path as text. False when the controller already has a window or the
    // database does not open.
    bool Go(const QString& Caption, const QVariant& DatenBank, long HelpContextID, long Index,
            const QString& HauptindexInhalt = QString(), long ButtonClick = 0, bool BUTTONSRIGHT = false);
    // A new controller that ends with its window: the commands 30010-30040.
    static long Open(long progID, ArgDictPtr& args);

    // The owner call-back of the windows: "DATENSATZ"/"RECORD" gives the record of the record
    // mask (when it asks), else the grid window's current record, without a caller the
    // database; everything else has no answer.
    std::optional<QVariant> Object(const QString& objType, QWidget* caller) override;
    std::optional<QVariant> Object(const QString& objType, QObject* caller) override;
    std::optional<QVariant> Object(const QString& objType) override;

    // Write-only properties.
    void SetAufkleberButton(bool on) { mAufkleberButton = on; }
    void SetPortobuchVorhanden(bool on) { mPortobuchVorhanden = on; }
    void eExcel(const std::shared_ptr<clsExcelHelper>& excel);

    // The grid window while it is open.
    frmDatengridMDI* frmGridWindow() const { return frmGrid; }
    // The controllers of the program run that still exist.
    static const QList<QPointer<TLDatenbanken>>& Alle();

    // The grid-command handler (buttons, double click, Insert, the opening "Button").
    void frmGrid_Command(long ID);
    // The document folder of a record: Verzeichnis comes in as the folder word of the database
    // and goes back as WorkDir/Dokumente/<word>/<number>, which then exists.
    void Verzeichniserzeugung(QString& Verzeichnis, const QString& Nummer, long Art);

Q_SIGNALS:
    // A caller-defined command: its ID and a dictionary with the current record under "Record".
    void SpecialButtonClick(long Index, const ArgDictPtr& Args);

private:
    friend class TLDatenbankenPruefung;  // the tests' view of the state
    // The module name the window's procedures report their errors under.
    static inline const QString kModul = QStringLiteral("TLDatenbanken");

    // ---- opening
    void CreateSpecialButtons(QString& Buttons);
    void AdressAufkleberButton();
    void Heim_Go();

    // ---- grid window events
    void frmGrid_ButtonClick(long Index);
    void frmGrid_GridDblClick();
    void frmGrid_Tastendruck(int KeyCode, int Shift);
    void Kommando(long ID);
    // Before a mask opens for an existing record: false when the mask that shows it came
    // forward, or the record is held elsewhere (the user is told); otherwise the record is
    // locked for the new mask.
    bool ZurBearbeitung(const clsTLRecordPtr& rec);
    void KeineDatensaetze();
    void Anzeigewahl();
    void AnzeigeUebernehmen();
    void Reorganisation();
    void Entfernen();
    // Delete in the grid window, also its menu command "Datensatz löschen": the grid's current
    // record gets the deletion mark.
    void DatensatzLoeschen();

    // ---- bulk runs in the progress window (FortschrittsLauf), and what they ask of the window
    FortschrittsLauf* mFortschritt;
    bool GridOffen() const override { return frmGrid; }
    void Selektieren() override;

    // ---- commands of the grid window: display layout, selection, import
    void AnzeigeBearbeiten();
    void SelektionStarten();
    void Uebergabe() override { mUebergabe->Uebergabe(); }
    void Importieren();

    // Record mask of the database window: TLDatenbankenMaske*.cpp
    // ------------------------------------------------------------------------------------------
    // The record mask of the window (at most one) and what it opens.
    std::shared_ptr<IOM> frmDaten;
    QPointer<frmCheckBox> AktiveCheckKette;
    QPointer<frmPrintAdresse> frmDruckeAdresse;
    std::unique_ptr<clsBild> Bild;
    std::unique_ptr<IShowDoku> Dokumente;
    std::unique_ptr<clsFax> Fax;
    std::unique_ptr<clsMail> Mail;
    // Mask fields of the fax number and e-mail address, and the indexes of the mask buttons
    // (0 = none).
    long FaxFeld = 0, EMailFeld = 0, FaxButton = 0, EMailButton = 0;
    long BildSuchenButton = 0, BildLoeschenButton = 0, DokumenteButton = 0;
    // Busy flag of the mask's button handler.
    bool KlickSperreMaske = false;
    // The masks of chain rows opened from the record mask; they live as long as their own masks.
    std::vector<std::weak_ptr<clsShowAnyRecord>> KettenMasken;

    // TLDatenbankenMaske.cpp
    void ShowMask(const clsTLRecordPtr& Rec, bool Neuanlage);
    void FaxEMailButton();
    void ZeigeBild(const QString& Key, IOM* Mask);
    TLIOPtr KopiereFeld(const TLIOPtr& Feld);
    // TLDatenbankenMaskeButtons.cpp
    void frmDaten_ButtonClick(long Index);
    void frmDaten_KeyDown(int KeyCode, int Shift);
    QString HoleEmpfaenger();
    // TLDatenbankenAufkleber.cpp
    void DruckeAdresse();
    // TLDatenbankenMaskeEvents.cpp
    void frmDaten_ExtraFeldClick(long FeldNummer, long Typ);
    void AktiveCheckKette_Fertig();
    void frmDaten_KetteShowRecord(const clsTLRecordPtr& Record);
    // Cancels the chain rows' masks that are still open, so that no row is stored with (and
    // for) a record mask that was cancelled.
    void KettenMaskenAbbrechen();
    void frmDaten_Validate(long Index, bool& Cancel);
    void frmDruckeAdresse_BearbeitungBeendet(bool& Done);
    // ------------------------------------------------------------------------------------------
    // End of the record mask block.

    // ---- what the runs ask of the window
    clsTLDBPtr Datenbank() const override { return mDatenbank; }
    frmList* Liste() const override;

    // ---- windows and objects of the controller
    QPointer<frmDatengridMDI> frmGrid;
    std::shared_ptr<IOM> frmSel;  // selection criteria mask
    std::shared_ptr<IOM> frmVIW;  // display-layout editor
    QPointer<frmList> frmSelektierte;
    QPointer<frmTLAssistent> Assi, AssiKumulieren;
    QPointer<QWidget> mSelAufrufer;
    std::shared_ptr<clsExcelHelper> mExcel;

    // ---- set by GoNew and Go
    clsTLDBPtr mDatenbank;
    QObject* mDaten = nullptr;  // a data object of the caller, not owned
    QString mCaption;           // suffix of the registry names, heading of lists
    QString mDBName;            // compared upper-case with the special names, shown in captions
    QString mHauptindexInhalt;
    long mHelpContextID = 0;
    bool mButtonsRight = false;
    bool mAutoSelect = false, mNoList = false, mNoViw = false;
    bool mMitFaxButton = false, mMitEMailButton = false;
    bool mMitSpecialButton = false;
    QString mSpecialButtons;
    bool mAufkleberButton = false;
    bool mPortobuchVorhanden = false;
    // The label's field range when no field is bound to "Adresse": the first field whose
    // caption holds NAME and the first later one holding ORT (0 = none).
    long mNameFeld = 0, mOrtFeld = 0;

    // ---- resident databases
    std::array<QString, 25> MemoTitel;          // 1-24 from "M-Name"
    std::array<QString, 10> Rechnungszusaetze;  // 1-9 from "Anwender"

    // ---- bulk runs
    // Runs under way on the database (a progress run, the bulk change): while one runs, no
    // window of the same database may purge records, which renumbers them.
    long mLaeufe = 0;
    bool LaufAufDatenbank() const;
    // The windows that work for the grid window close with it: the selected-records list with
    // its wizards, the criteria mask and the display-layout editor.
    void NebenfensterSchliessen();
    // The wizards of the selected-records list close with it.
    void ListenAssistentenSchliessen();

    // ---- busy flags, one per handler
    struct {
        bool Command = false;
        bool GridClose = false;
        bool Tastendruck = false;
        bool Selektierte = false;
        bool Sel = false;
        bool Viw = false;
    } KlickSperren;

    // ---- display layouts, selection and sums
    std::vector<long> mSpaltenBreiten;
    bool mViwAktiv = false;
    QString mViwDatei, mViwName;
    std::vector<long> SelSaetze;  // the hits of the last selection, from [1]
    long SelAnzahl = 0;
    std::vector<long> mSummenFelder;
    std::vector<bool> mSummeGewaehlt;
    std::vector<double> mSummen;
    std::vector<QString> mSummenNamen;
    long mSummenAnzahl = 0;
    bool mEinschraenken = false;
    // List printing (ListendruckLauf) and layouts: TLDatenbankenListenAssi.cpp, TLDatenbankenViw.cpp
    // ------------------------------------------------------------------------------------------
    // The list print, and what it asks of the window: the caption, the database's name and the
    // widths of the display layout file (mSpaltenBreiten, governing while mViwAktiv).
    ListendruckLauf* mListendruck;
    QString Listentitel() const override { return mCaption; }
    QString DatenbankName() const override { return mDBName; }
    bool LayoutAktiv() const override { return mViwAktiv; }
    const std::vector<long>& LayoutBreiten() const override { return mSpaltenBreiten; }
    bool LayoutLaden(bool& abgebrochen) override;
    friend class TLDatenbankenListenPruefung;  // the list tests' view of the state
    // TLDatenbankenViw.cpp: display layout files
    QString ViwOrdner() const;
    void UeberpruefenViw();
    bool UebertraginFeldlaengen(const QString& Pfad);
    bool LesenViw();
    void frmVIW_ButtonClick(long Index);
    QString mViwPfad;                 // the layout file chosen and read; empty = none
    // TLDatenbankenListenAssi.cpp: the list print wizard of the selected-records list
    void ListenAssiZeigen(bool Vorschau);
    // (the wizard's handlers and members follow here)
    void Assi_AssInitialize();
    void Assi_LoadPage(long Page, QString& Titel, QString& Hilfe);
    void Assi_SaveResults(long Page);
    void Assi_Ready();
    void Assi_AssTerminate();
    long mAnzahlListen = 0;  // the number of lists asked for: the job's copies
    friend class TLDatenbankenAssiPruefung;  // the wizard tests' view of the state
    // ------------------------------------------------------------------------------------------

    // Transfer files (UebergabeLauf), and what the transfer asks of the window
public:
    // The transfer wizard for the records of the selected-records list: ziel 1 word processor
    // (".DOC"), 2 spreadsheet (".xlsx"), 3 database program (".TXT").
    void UebergabeStarten(long ziel) { mUebergabe->UebergabeStarten(ziel); }
    frmTLAssistent* UebergabeAssistent() const { return mUebergabe->UebergabeAssistent(); }

private:
    UebergabeLauf* mUebergabe;
    bool Bewohner() const override;
    long Treffer() const override { return SelAnzahl; }
    bool ZeileLesen(long row, QStringList& texte) override { return SelektierteZeileLesen(row, texte); }

    // Selection and sums: TLDatenbankenSelektion.cpp, TLDatenbankenSelektierte.cpp, TLDatenbankenSummen.cpp
    // ------------------------------------------------------------------------------------------
public:
    // The help text of the criteria mask.
    static QString SelektionsHilfe();
    // The printer of list and sums printing, kept while the program runs.
    static QString& ListenDrucker();

private:
    // TLDatenbankenSelektion.cpp: the criteria mask; the record test is SelektionsLauf's, and
    // what it asks of the window
    void frmSel_ButtonClick(long Index);
    SelektionsLauf* mSelektion;
    IOM* Kriterienmaske() const override { return frmSel.get(); }
    clsIndexPtr GridIndex() const override;
    // TLDatenbankenSelektierte.cpp: the selected-records list
    void SelektierteFuellen();
    // The texts of a list row read from its record as it is now (the row shows them from then
    // on); a record that can no longer be read gives the row's texts. False for no row.
    bool SelektierteZeileLesen(long row, QStringList& texte);
    // The texts of the record with list key key as it is now; false when it cannot be read.
    bool SelektierterSatzLesen(const QString& key, QStringList& texte);
    // Rows whose records changed read them again, once the change has been made.
    void SelektierteGeaendert(long satzNr);
    void SelektierteAuffrischen();
    std::vector<long> mSelGeaendert;  // changed records not yet read again; -1: all
    // The rows of the selected-records list in display order as they stand (key "R" and the
    // record number, the row's texts), shared with the list: a run that lets clicks through
    // works on these while a new selection refills the list, and taking them costs nothing.
    QList<ListModel::Row> SelektierteZeilen() const;
    void frmSelektierte_ButtonClick(long Index, long Row);
    void frmSelektierte_GridDblClick(long Row);
    void frmSelektierte_KeyDown(int& KeyCode, int& Shift);
    void frmSelektierte_FormQueryUnload(int& Cancel, int& UnloadMode);
    void Listendatensatzbearbeiten(long Row);
    void SelektierteSchliessen();
    // The field content change of the selected-records list (FeldinhaltLauf), and what it
    // asks of the window.
    FeldinhaltLauf* mFeldinhalt;
    QString FeldTitel(long feld) const override;
    IAssistentOwner* AssistentenEigner(frmTLAssistent& a) override;
    // TLDatenbankenSummen.cpp: the currency sums wizard
    void KumulierenZeigen();
    void AssiKumulieren_AssInitialize();
    void AssiKumulieren_LoadPage(long Page, QString& Titel, QString& Hilfe);
    void AssiKumulieren_SaveResults(long Page);
    void AssiKumulieren_Ready();
    void AssiKumulieren_AssTerminate();
    // ------------------------------------------------------------------------------------------
};
