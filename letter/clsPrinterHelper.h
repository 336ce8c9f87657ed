#pragma once
// A ready-made "Druckangaben" part of a wizard: preview or print at once, printer with paper
// bin, copies and, on request, duplex. The owner sets the settings, calls Init with the wizard
// before the wizard loads, describes only its own elements of that page, and reads the answers
// from the public members once the wizard is done. The part answers the wizard's events itself,
// beside the owner.
#include <QObject>
#include <QPointer>
#include <QString>

class frmTLAssistent;

class clsPrinterHelper : public QObject {
    Q_OBJECT
public:
    explicit clsPrinterHelper(QObject* parent = nullptr) : QObject(parent) {}

    // Settings before the wizard runs, answers after it.
    long UsePage = 1;
    long UseElement = 1;
    bool AskPreview = true;
    bool PreviewAsOptions = true;
    bool AskAnzahl = true;
    long MaxAnzahl = 9;
    bool AskDuplex = false;
    bool DuplexAsOptions = false;
    bool UseColor = true;
    bool Vorschau = false;
    long AnzahlDrucke = 0;
    bool Duplex = false;
    QString DeviceName;
    long PapierEinzug = 0;

    frmTLAssistent* Assi() const;
    // The wizard whose events the part answers (connected once per wizard).
    void SetAssi(frmTLAssistent* assi);

    void Init(frmTLAssistent* ThisAssi, long Page, long Element, bool DoUseColor, bool DoAskDuplex);

    // The number of elements the part uses (known after the wizard's AssInitialize).
    long Elemente() const { return m_elemente; }
    // 512 (the duplex bit of Druck::StartDoc) when Duplex, else 0.
    long DuplexWert() const { return Duplex ? 512 : 0; }

    // The wizard's events.
    void Assi_AssInitialize();
    void Assi_LoadPage(long Page, QString& Titel, QString& Hilfe);
    void Assi_AssValidate(long Page, bool& Cancel, QString& Msg, long& ErrObjNr);
    void Assi_SaveResults(long Page);

private:
    QPointer<frmTLAssistent> m_assi;
    QList<QMetaObject::Connection> m_connections;
    long m_elemente = 0;
    long m_posVorschau = 0, m_posDrucker = 0, m_posAnzahl = 0, m_posDuplex = 0;
};
