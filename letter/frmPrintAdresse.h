#pragma once
// The label window: prints one address as an address label or on an envelope (form "DIN A5"),
// and can note the dispatch in the postage book PORTOBUC. Record mode (SatzNummer >= 0) prints
// a record's address and ends; free mode (SatzNummer -1) keeps the typed address and a sender
// of the user's own in the registry, stays open for the next address and prints ".adr" address
// lists. The owner creates the window, connects its events and calls Go; BearbeitungBeendet
// lets it unload the window.
//
// frmPrintAdresse.cpp holds opening, layout, options, keys and unloading;
// frmPrintAdresseDruck.cpp printing, the address list and the postage book.
#include "core/SubClass.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/DbTypes.h"
#include "shell/IShellChild.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class Druck;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TLText;
class tlAdresse;

class frmPrintAdresse : public QWidget, public IShellChild, public ISubClassForm {
    Q_OBJECT
public:
    explicit frmPrintAdresse(QWidget* parent = nullptr);
    ~frmPrintAdresse() override;

    // Opens and shows the window; Typ 0 = label, else envelope. Always 0.
    long Go(long SatzNummer, long HelpID, const std::shared_ptr<::Adresse>& Adr, long Typ, bool KeinPortobuch);

    // The standard sender; "Absender für Adressaufkleber" when empty at Go.
    QString Absender() const { return m_absender; }
    void SetAbsender(const QString& a) { m_absender = a; }
    // Held for the caller; released on unload.
    clsTLRecordPtr Record() const { return m_record; }
    void SetRecord(const clsTLRecordPtr& r) { m_record = r; }

    // Child protocol.
    bool Drucken(bool preview) override;
    bool Schliessen() override;
    long MinWidth() override;
    long MinHeight() override;

    // Unloads the window (stores "Quer" and the window's place); no event.
    void Unload();
    bool IsUnloaded() const { return m_unloaded; }

    // ---- controls
    QLabel* lblDrucker = nullptr;
    QGroupBox* frDrucker = nullptr;
    QLabel* picDrucker = nullptr;
    QPushButton* cmdDrucker = nullptr;
    QRadioButton* optFormat[2] = {};
    QCheckBox* chkKeinAusdruck = nullptr;
    ::tlAdresse* tlAdresse = nullptr;
    QGroupBox* frAbsender = nullptr;
    QRadioButton* optAbsender[2] = {};
    TLText* txtAbsender = nullptr;
    TLText* tltxtAnzahl = nullptr;
    QPushButton* cmdDatei = nullptr;
    QGroupBox* frOptionen = nullptr;
    QCheckBox* chkPorto = nullptr;
    TLText* txtPorto[3] = {};
    QPushButton* cmdButtons[2] = {};

    // State a test may read.
    long SatzNummer() const { return m_satzNummer; }
    bool Quer() const { return m_quer; }
    QString DruckerName() const { return m_drucker; }
    Druck* PrintJob() const { return m_druck.get(); }
    std::shared_ptr<::Adresse> AktuelleAdresse() const { return m_adresse; }
    const std::vector<::Adresse>& Adressen() const { return m_adressen; }

    // What the user starts.
    void cmdButtons_Click(int index);
    void cmdDrucker_Click();
    void cmdDatei_Click();

Q_SIGNALS:
    // The window is done and hidden; it unloads itself unless a handler sets Done.
    void BearbeitungBeendet(bool& Done);
    // One postage-book entry was stored.
    void PortoeintragVorgenommen(long SatzNummer, const QString& Inhalt, const QString& Versandart, double Porto);

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void BuildControls();
    void Form_Load();
    void Form_Activate();
    void Form_Resize();
    bool Form_KeyDown(QKeyEvent* e);
    void ShowWindow();
    void chkKeinAusdruck_Click();
    void chkPorto_Click();
    void optFormat_Click();
    void optAbsender_Click(int index);
    // The lowest point of the visible parts (twips, client coordinates).
    int NeededHeight() const;
    int NeededWidth() const;

    // Printing (frmPrintAdresseDruck.cpp). PrintAdr is true once the job was output.
    bool PrintAdr(const ::Adresse* adresse = nullptr);
    void Adressespeichern();
    void Adresseladen(const QString& text);
    // True when the entry was stored.
    bool InsertPorto();

    QPointer<QWidget> m_sub;
    std::unique_ptr<Druck> m_druck;
    std::shared_ptr<::Adresse> m_adresse;
    std::vector<::Adresse> m_adressen;
    clsTLRecordPtr m_record;
    QString m_absender;
    QString m_drucker;
    long m_satzNummer = -1;
    long m_helpID = 0;
    long m_typ = 0;
    bool m_keinPortobuch = false;
    bool m_quer = false;
    bool m_loaded = false;
    bool m_unloaded = false;
};
