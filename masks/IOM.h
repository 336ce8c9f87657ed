#pragma once
// The record mask controller: creates and owns one mask window, builds its fields from a mask
// or from an array of descriptors, binds it to one record and writes the entries back, and
// stands between the window and the window's owner: it re-raises the window's user events as
// its own signals (reference arguments answered on a direct connection) and answers the
// window's questions from its owner, its record and its fields.
//
// IOM.cpp: settings, events, object requests, buttons, closing; IOMBinding.cpp: the record
// binding (texts, filling, saving with the index rebuild, markers, descriptors).
#include "lists/frmKettenTab.h"
#include "masks/IIOMOwner.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/widgets/iEditAddIn.h"

#include <QFont>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class QMimeData;

class Druck;
class frmDatengridMDI;
class frmIOM;
class QWidget;

// The controller owns the chain and extra-field tables it opens: their requests come to it.
class IOM : public QObject, public iBigeditAddin, public iEditAddIn, public IKettenTabOwner {
    Q_OBJECT
public:
    explicit IOM(QObject* parent = nullptr);
    ~IOM() override;

    void InitIOM(IIOMOwner* owner, const QString& caption, const QString& registryName, long helpContextID,
                 bool addPrintButtons, bool buttonsRight);
    bool UseMask() const { return m_useMask; }
    void SetUseMask(bool on) { m_useMask = on; }
    QObject* Daten() const { return m_daten; }
    void SetDaten(QObject* d) { m_daten = d; }
    AdressePtr DefAdress() const { return m_defAdress; }
    void SetDefAdress(AdressePtr a) { m_defAdress = std::move(a); }
    // Asked by the holders of the controller: the shown record's address ("ADRESSE"), else
    // through the window when no record is shown.
    std::optional<QVariant> Object(const QString& objType, QObject* caller);
    std::optional<QVariant> Object(const QString& objType, QWidget* caller) override {
        return Object(objType, static_cast<QObject*>(caller));
    }
    // The mask window (loaded on first access); nullptr after the controller closed it.
    frmIOM* Window();
    QWidget* ActiveControl() const;
    void SetIcon(const QIcon& icon);
    TLIOPtr IO(long index) const;
    void Schliessen();
    bool BUTTONSRIGHT();
    void SetBUTTONSRIGHT(bool on);
    long Felder() const;
    long Seiten() const;
    void SetWidth(long twips);
    long MinWidth();
    void SetMinWidth(long w);
    long MinHeight();
    void SetMinHeight(long h);
    long ActiveTabStrip() const;
    QString TabCaption(long seite) const;
    void SetTabCaption(long seite, const QString& caption);
    IIOMOwner* Owner() const { return m_owner; }
    void SetOwner(IIOMOwner* owner) { m_owner = owner; }
    void SetControlForm(IIOMOwner* owner) { m_owner = owner; }
    // Keeps an owner alive as long as the controller (an owner that nothing else holds).
    void HoldOwner(std::shared_ptr<void> hold) { m_ownerHold = std::move(hold); }
    QString Caption() const;
    void SetCaption(const QString& c);
    QString StatusText() const;
    void SetStatusText(const QString& t);
    QString RegistryName() const;
    void SetRegistryName(const QString& n);
    long HelpContextID() const;
    void SetHelpContextID(long id);
    QObject* Kalender() const;
    void SetKalender(QObject* k);
    void Drucken(bool preview);
    // Prints the shown record as a list (IOMDruckenNeu.cpp): a line per field, chain tables and
    // memo texts, to the chosen printer or (preview) in the print preview.
    void DruckenNeu(bool preview);
    bool CloseButtonOnly() const;
    void SetCloseButtonOnly(bool on);
    void AddButton(long index, const QString& caption, const QString& tooltip);
    void AddPrintButtons();
    long AnzahlButtons() const;
    void HidePrintButtons();
    void ShowPrintButtons();
    bool ButtonEnabled(long index) const;
    void SetButtonEnabled(long index, bool on);
    void SetFocus();
    void Show();
    QFont Font() const;
    bool AutoSelect();
    void SetAutoSelect(bool on);
    long MemoFontSize() const { return m_memoFontSize; }
    void SetMemoFontSize(long s) { m_memoFontSize = s; }
    QString MemoFontName() const { return m_memoFontName; }
    void SetMemoFontName(const QString& n) { m_memoFontName = n; }
    // Builds the fields from descriptors (forms without a record); nullopt = no array at all.
    bool Create(const std::optional<QList<TLIOPtr>>& feld, bool readOnly = false,
                const std::optional<QStringList>& records = std::nullopt, long recordWidth = 0);

    // ---- record binding
    QString Text(long index) const;
    void SetText(long index, const QString& text);
    void SetFocusField(long index);
    clsTLRecordPtr Record() const { return m_record; }
    // The data a drag from the function button of field index carries (IOMDrag.cpp): effects
    // becomes 1 (copy) when there is any, else 0.
    void FillDragData(long index, QMimeData& data, long& effects);
    void SetRecord(const clsTLRecordPtr& record);
    // Writes the entries into the record (the bound one without argument) and stores it; true
    // only when the record was stored. A read-only record is never written.
    bool UpdateRecord(const clsTLRecordPtr& record = nullptr);
    void EintragVorhanden(const clsTLRecordPtr& record, long feldnummer, long typ);
    clsControlPtr Maske() const { return m_mask; }
    void SetMaske(const clsControlPtr& mask);
    bool CreateTLIO(const clsControlPtr& ctrl, bool readOnly = false, const std::optional<QStringList>& records = std::nullopt,
                    long recordWidth = 0);
    bool Changed(long dbFeld) const;
    // True when an entry typed or ticked in the window differs from the bound record.
    bool EintraegeGeaendert() const;

    // ---- memo and chain editing (IOMMemoKette.cpp)
    // The mask window's request for the editor of memo or chain number index (typ 0 or 1).
    void mIOM_MemoketteClick(long index, long typ);
    // The open chain table window and the chain it edits (none: nullptr).
    frmKettenTab* KettenFenster() const { return m_frmKette; }
    // The key legend of the chain table.
    static QString KettenLegende();
    // The open record-chain grid window (none: nullptr).
    frmDatengridMDI* GridFenster() const;
    // The open extra-field table window (none: nullptr).
    frmKettenTab* PropertiesFenster() const { return m_frmProperties; }
    // The chain held since a chain table or grid opened, and its field's mask position.
    clsRecordSetPtr Kette() const { return m_kette; }
    long KettenIndex() const { return m_kettenIndex; }
    // True while an editor of the shown record is open: the memo editor, the chain table or
    // the extra-field table.
    bool EditorOffen() const { return m_memoOffen || m_frmKette || m_frmProperties; }
    // Closes the chain and extra-field tables through their cancel buttons, so that each asks
    // whether its changed rows are to be saved; erzwingen first leaves an open cell edit (else
    // leaving the edit is all that happens). True when no editor is open afterwards: the user
    // may keep a table open with Cancel, and the modal memo editor is never closed from here.
    bool EditorenSchliessen(bool erzwingen = false);

    // ---- add-ins of the large text editor (IOMAddIns.cpp): the variables button
    long Count() override;
    bool AddIn(long index, QString& toolTipText, int& style, long& position, QIcon& icon, iEditAddIn*& thisAddIn) override;
    long AddInID(long index) const override;
    void SetAddInID(long index, long id) override;
    bool Init(long addInId, RichTextBox* textBox, bool isRtf) override;
    bool Start(long addInId, RichTextBox* textBox, bool isRtf) override;
    void Dispose(long addInId) override;
    // The tree entries ("path@help@«variable»") of the data object's variables.
    QStringList VariablenEintraege() const;

Q_SIGNALS:
    void ButtonClick(long Index);
    void Change(long Index);
    void GotFocus(long Index);
    void FKey(long Index, long FKeyNumber);
    void KeyDown(int KeyCode, int Shift);
    void LostFocus(long Index);
    void MemoKetteClick(long Index, long Typ);
    void ExtraFeldClick(long FeldNummer, long Typ);
    void KetteStarted(frmKettenTab* frmKette, const clsRecordSetPtr& Kette);
    void KetteChanged(const clsRecordSetPtr& Kette);
    void KetteEnded(frmKettenTab* frmKette, const clsRecordSetPtr& Kette);
    // The record-chain grid of the mask asks to show one of its records.
    void KetteShowRecord(const clsTLRecordPtr& Record);
    void RecordClick(long Index);
    void Validate(long Index, bool& Cancel);
    void DruckenEvent(bool Preview, bool& Done);
    void GetInfo(const clsTLRecordPtr& Record, long InfoFeld, QString& Info, QString& InfoTipp, QPixmap& InfoBild);
    void InfoClick(const clsTLRecordPtr& Record, long InfoFeld);
    void FunctionClick(long Index, QString& Typ);

private:
    // The module name the error reports of its procedures give.
    static inline const QString kModule = QStringLiteral("IOM");
    frmIOM* Loaded() const;
    void Connect();
    void OnButtonClick(long index);
    void mIOM_GetObject(const QString& objType, QVariant& result);
    void OnGetValue(const QString& valType, QVariant& result);
    void OnRecordChange(long satzNr);
    // Fills the fields from the record; keepTyped leaves the entry fields the user has edited
    // since (a refresh must not wipe what was typed and not saved yet).
    void SetFields(bool keepTyped = false);
    void CopyEntries(clsTLRecord& rec);
    void EditMemo(long feldNummer, long recordField, const TLIOPtr& io);
    void OpenKette(long feldNummer, long recordField, const TLIOPtr& io);
    void frmKette_ButtonClick(long index);
    void frmKette_FTaste(long pointer, long spalte, long fTaste);
    void OpenGrid(long feldNummer, long recordField, const TLIOPtr& io);
    void CloseGrid();
    void frmGrid_ButtonClick(long index);
    void frmGrid_Tastendruck(int keyCode, int shift);
    void GridNewRecord();
    void OpenProperties(long feldNummer, const TLIOPtr& io);
    QString PropertiesNameError(long pointer) const;
    void frmProperties_Bearbeiten(long pointer, bool& okay, long& spalte);
    void frmProperties_Pruefen(long& fehlerZahl);
    void frmProperties_ButtonClick(long index);
    QString PropertiesLayoutKey() const;
    // Rebuilds the index of field feldNr; the reason it could not (empty when it was rebuilt).
    QString RebuildIndex(const clsTLDBPtr& db, long feldNr, const QString& logText);
    // Begins a page of the list print (a new one unless firstPage) with its title and number.
    void PrintPageHeader(Druck* job, long& zeile, long column, const QString& titleSize, const QString& caption,
                         bool firstPage);

    // The window may go with the main window's sub-window: the controller keeps a guarded pointer.
    QPointer<frmIOM> m_window;
    bool m_windowClosed = false;
    QList<TLIOPtr> m_io;
    bool m_ioDimensioned = false;
    clsControlPtr m_mask;
    clsTLRecordPtr m_record;
    clsTLDBPtr m_db;
    QMetaObject::Connection m_dbConn;
    IIOMOwner* m_owner = nullptr;
    std::shared_ptr<void> m_ownerHold;
    QPointer<QObject> m_daten;
    AdressePtr m_defAdress;
    bool m_useMask = false;
    long m_memoFontSize = 0;
    QString m_memoFontName;
    bool m_saving = false;
    bool m_buttonBusy = false;
    long m_printPage = 0;
    QPointer<frmKettenTab> m_frmKette;
    clsRecordSetPtr m_kette;
    long m_kettenIndex = 0;
    QPointer<frmDatengridMDI> m_frmGrid;
    QPointer<frmKettenTab> m_frmProperties;
    // The record the extra-field table was opened for: its rows go there, whatever the mask
    // shows meanwhile.
    clsTLRecordPtr m_propsRecord;
    bool m_memoOffen = false;
    long m_propsIndex = 0;
    bool m_propsClosing = false;
    long m_propsEditRow = 0, m_propsRefusedRow = 0;
    long m_addInIDs[2] = {0, 0};
};
