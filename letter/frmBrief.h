#pragma once
// The letter window: letterhead, addressee, dispatch kind and forwarding note, date, printer and
// the rich-text body on two pages of a tab strip, with buttons to print, preview, load, save
// and close. The program has one letter window: Go opens it, or brings the open one to the
// front; the values it keeps from one opening to the next live in State().
//
// The window's parts, one file each:
//   frmBrief.cpp         the one window, opening, arguments, settings, loading, closing, child protocol
//   frmBriefLayout.cpp   controls, layout, buttons, keys and what each control event does
//   frmBriefKopf.cpp     the letterhead: read, shown and printed
//   frmBriefDruck.cpp    printing, preview, fax and the PDF copy for the documentation
//   frmBriefAddIns.cpp   the editor's add-ins: message text, text blocks, variables
//   frmBriefStorage.cpp  letters stored by name and loaded again
// The variables the add-in inserts are BriefVars (frmBriefVars.h).
#include "core/SubClass.h"
#include "platform/base/ArgDict.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/DbTypes.h"
#include "platform/widgets/iEditAddIn.h"
#include "shell/IShellChild.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>

class Druck;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTabBar;
class QTextEdit;
class TLText;
class clsKalenderHelper;
class tlAdresse;
class tlPrinter;
class tlRTF;

// A plug-in that adds a function to the letter (argument "Plugin"): a check box named after the
// function switches it on, and when it is on the plug-in prints a page of its own after the
// letter. Every member is optional.
class IBriefPlugin {
public:
    virtual ~IBriefPlugin() = default;
    // "caption@tooltip" of the check box; nullopt = none.
    virtual std::optional<QString> Funktionsname() { return std::nullopt; }
    virtual std::optional<bool> Funktionsstatus() { return std::nullopt; }
    virtual bool SetFunktionsstatus(bool) { return false; }
    // Prints its page on the job; it may hand back another job. false = not supported.
    virtual bool Drucken(std::unique_ptr<Druck>&) { return false; }
};
using IBriefPluginPtr = std::shared_ptr<IBriefPlugin>;

class frmBrief : public QWidget, public IShellChild, public ISubClassForm, public iEditAddIn {
    Q_OBJECT
public:
    // What the one instance keeps from one opening to the next.
    struct Werte {
        long HelpID = 0;
        bool MitZusatz = true;
        bool MitAZ = false;
        bool MitFax = true;
        bool MitEMail = true;
        bool SofortDrucken = false;
        long Stil = 6;  // letterhead style code
        QString Drucker;
        long Schacht = 0;
        bool Duplex = false;
        bool Endlos = false;
        bool DokuGewuenscht = false;
        clsTLDBPtr DocDB;
        long DocFeld = 0;
        QString DocPath;
        QString Kopf = QStringLiteral("1");  // letterhead number
        QString Text;                         // body (RTF) for printing at once
        std::shared_ptr<::Adresse> Empfaenger;
        clsTLRecordPtr Record;
        QVariant Daten;
        IBriefPluginPtr Plugin;
        clsTLDBPtr Adressen, Texte, Briefe, Koepfe;
    };
    static Werte& State();

    // Opens the window with the argument dictionary (may be null); returns 0.
    static long Go(long HelpID, const ArgDictPtr& Args);
    // The loaded window, or null.
    static frmBrief* Current();
    // Unloads the window and forgets every kept value (tests).
    static void ResetForTests();

    ~frmBrief() override;

    // Child protocol.
    bool Drucken(bool preview) override;
    std::optional<QString> Version() override;
    std::optional<QVariant> Object(const QString& objType) override;
    long MinWidth() override;
    long MinHeight() override;

    // Editor add-ins.
    bool Init(long addInId, RichTextBox* textBox, bool isRtf) override;
    bool Start(long addInId, RichTextBox* textBox, bool isRtf) override;
    void Dispose(long addInId) override;

    // Prints the letterhead of the current page on the window's print job.
    void PrintAnwenderKopfzeile(Druck& drucker, long LINKERRANDGV90, long Seite, bool Komplett, bool FromRegistry = true,
                                const QString& Grafik = QString(), long Zeile = 0, long Spalte = 0, double Breite = 0,
                                double Hoehe = 0);

    // Joins fields von..bis of r into lines; empty lines are dropped unless ignoreEmpty.
    static QString FillFromRows(const clsTLRecordPtr& r, long Von, long Bis, bool IgnoreEmpty = false);
    // Removes the final line break and every trailing empty line.
    static QString RemoveLastCR(const QString& a);

    // Closes as the close button does (the not-printed question included); true when unloaded.
    bool CloseWindow();
    // Unloads the window without any question.
    void Unload();

    // ---- controls
    QTabBar* Strip = nullptr;
    QWidget* PicBox[3] = {};
    QTextEdit* RTFKopf[2] = {};
    QLabel* lblInfo[4] = {};
    TLText* txtKopf = nullptr;
    QScrollBar* UpDown = nullptr;
    QPushButton* cmdKopf = nullptr;
    QLabel* lblForm = nullptr;
    QComboBox* cmbForm = nullptr;
    QLabel* lblVerfuegung = nullptr;
    QComboBox* cmbVerfuegung = nullptr;
    ::tlAdresse* tlAdresse = nullptr;
    TLText* txtFax = nullptr;
    TLText* txteMail = nullptr;
    QCheckBox* chkDokumentation = nullptr;
    QCheckBox* chkFunktion = nullptr;
    ::tlPrinter* tlPrinter = nullptr;
    TLText* tlDatum = nullptr;
    ::tlRTF* tlRTF = nullptr;
    QPushButton* cmdButtons[5] = {};

    // State a test may read.
    bool NichtGedruckt() const { return m_nichtGedruckt; }
    bool DokuMoeglich() const { return m_dokuMoeglich; }
    QString Absender() const { return m_absender; }
    clsTLRecordPtr KopfRecord() const { return m_kopfRecord; }
    long AddInID(int i) const { return m_addInIds[i]; }
    Druck* PrintJob() const { return m_druck.get(); }
    clsKalenderHelper* Kalender() const { return m_kalender.get(); }

    // The buttons and the letterhead choice as the user starts them.
    void cmdButtons_Click(int index);
    void cmdKopf_Click();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    // The least inner size at which no control covers another (it grows with the font); the
    // frame scrolls the window where it is smaller.
    QSize minimumSizeHint() const override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    frmBrief();
    static void ReadArguments(const ArgDictPtr& Args);
    void Form_Load();
    void Form_Unload();
    void ShowWindow();
    void BuildControls();
    void ConnectEvents();
    void Form_Resize();
    // The inner size the main window's area has room for (twips); invalid outside an area.
    QSize RoomTw() const;
    // The frame made as large as the window needs, as far as the area has room.
    void GrowToNeed();
    void Strip_Click();
    bool Form_KeyDown(int keyCode, int shift, QWidget* target);
    void SetLastFocus(QWidget* w) { m_lastFocus = w; }
    void FocusBack();

    // letterhead
    void ReadKopf();
    void FuelleKopf(const clsTLRecordPtr& r);
    void CheckBereich();
    // printing
    bool CheckData();
    // True when the letter went out to the printer (a preview never counts).
    bool DruckeBrief(bool Preview);
    void DruckeNachricht(bool Preview);
    void PrintEmpfaengerAdresse();
    // storage
    void LoadLetter();
    void SaveLetter();
    bool IstGeoeffneterBrief(const clsTLRecordPtr& r) const;

    static QPointer<frmBrief>& Instance();

    std::unique_ptr<Druck> m_druck;
    std::unique_ptr<clsKalenderHelper> m_kalender;
    std::shared_ptr<::Adresse> m_adresse;  // the addressee of the running print
    clsTLRecordPtr m_kopfRecord;
    QString m_absender;
    QPointer<QWidget> m_lastFocus;
    QPointer<QWidget> m_sub;  // the MDI sub-window, when there is a main window
    QSize m_needTw;           // what the last layout needed (twips)
    QPointer<QWidget> m_areaView;  // the main window's area: its size is the room the layout fits into
    long m_addInIds[3] = {0, 0, 0};
    long m_addInId = 0;
    bool m_nichtGedruckt = false;
    // The letter as it stands is stored in the letters' database (since its last change).
    bool m_gespeichert = false;
    // The stored letter the body came from (loaded, or saved last), as it was read then: a save
    // of that letter is written onto that version, so that what another window or program
    // stored meanwhile is refused, never overwritten. Null when the body is no stored letter's.
    clsTLRecordPtr m_brief;
    bool m_loaded = false;
    bool m_dokuMoeglich = false;
    bool m_busyButtons = false;
    bool m_busyKopf = false;
    bool m_filling = false;
    bool m_unloading = false;
    bool m_unloaded = false;
    // Per print job.
    bool m_keinKopf = false;
    bool m_keinWappen = false;
    long m_geprueft = 0;
    bool m_folgeOhneKopf = false;
    double m_folgeZeile = 44;
    double m_kopfUnten = 0;  // bottom of the letterhead's lowest line on this page, twips
    QString m_datum, m_sendungsart, m_verfuegung;
    long m_kopien = 1;
    bool m_fax = false;
};
