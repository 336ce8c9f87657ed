#pragma once
// The list print dialog: the user confirms printer, duplex, copies and whether to print at once
// or as a preview. The caller sets Drucker (its print job) and the other settings, shows the
// dialog modally with Zeigen, reads OK, Preview and the controls it uses, and unloads it. The
// printer and the duplex choice are kept in the registry under "DEDovuz" or, with Programmteil,
// under "DEDovuz\<Programmteil>".
#include <QDialog>
#include <QString>

class Druck;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TLText;

class frmDruckDialog : public QDialog {
    Q_OBJECT
public:
    explicit frmDruckDialog(QWidget* parent = nullptr);
    ~frmDruckDialog() override;

    // ---- the caller's interface
    bool OK = false;
    Druck* Drucker = nullptr;
    bool Preview = false;
    bool BlankoProtokoll = false;
    bool Overlay = false;
    bool OhneVorschau = false;
    QString Programmteil;
    QString FormUeberschrift;

    QString DruckerName() const { return m_druckername; }
    // An empty name is ignored; once loaded the name shows in the printer label.
    void SetDruckerName(const QString& name);
    QString Version() const;

    // Loads the dialog (once) and shows it modally through the dialog driver; returns when a
    // button hid it or the close box unloaded it.
    void Zeigen();
    // Stores the printer and the duplex choice; the caller's unload and the close box.
    void Unload();
    bool IsLoaded() const { return m_geladen; }

    // ---- controls
    QGroupBox* frDrucker;
    QLabel* lblDrucker[2];
    QWidget* Picture1;
    QPushButton* cmdEinrichten;
    QCheckBox* chkDuplex;
    TLText* txtAnzahl;
    QCheckBox* chkA3;
    QGroupBox* frPapiereinzug;
    QWidget* picPapiereinzug;
    QRadioButton* optBlatt[2];
    QCheckBox* chkButton[2];
    QPushButton* cmdButton[3];
    QLabel* picDrucker;

    void cmdButton_Click(int index);
    void cmdEinrichten_Click();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void reject() override;

private:
    void Form_Load();
    void Form_Activate();
    void Layout();
    void txtAnzahl_Change();
    bool Form_KeyDown(QKeyEvent* e);
    QString RegKey() const;

    QString m_druckername;
    QString m_regKey;
    bool m_hauptKey = true;
    bool m_geladen = false;   // the name may be shown in the label
    bool m_loaded = false;
    bool m_unloaded = false;
};
