#pragma once
// Sends a one-recipient fax by printing a fax form on a fax queue: the job carries fax mode 2
// and the number, the queue does the sending. Go and GoRec collect printer, recipient, number,
// subject and text in the two-page wizard "Fax schicken"; GoSilent prints at once. Every page
// has a header; the message lines are cut to the page width (FaxZeile). Lengths on the form are
// millimetres from the top and the left edge of the page.
#include "platform/storage/DbTypes.h"
#include "wizard/IAssistentOwner.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class Druck;
class frmTLAssistent;

class clsFax : public QObject, public IAssistentOwner {
    Q_OBJECT
public:
    explicit clsFax(QObject* parent = nullptr);
    ~clsFax() override;

    void Go(const QString& Empfaenger, const QString& Anrede, const QString& FaxNummer, const QString& Betreff,
            bool MitVermerk, const QString& DBName, const QString& KundenNummer, const clsTLRecordPtr& Record);
    // The fax for an address record (fields "Vorname", "Name", "AnredeBrief", "Fax"); always false.
    bool GoRec(const clsTLRecordPtr& R, const QString& Betreff, bool MitVermerk);
    // Prints without the wizard, with the stored sender, printer and bin; always false.
    bool GoSilent(const clsTLRecordPtr& R, const QString& Betreff, const QString& FaxNummer, const QString& Text);
    // Releases the print job and unloads the wizard.
    void CloseFax();
    clsTLRecordPtr Record() const { return m_record; }
    std::optional<QString> Version() override;

    // The running wizard and the job of the last fax (tests).
    frmTLAssistent* Assi() const { return m_assi.get(); }
    Druck* PrintJob() const { return m_druck.get(); }

    // The wizard's events.
    void Assi_AssInitialize();
    void Assi_LoadPage(long Page, QString& Titel, QString& Hilfe);
    void Assi_AssValidate(long Page, bool& Cancel, QString& Msg, long& ErrObjNr);
    void Assi_SaveResults(long Page);
    void Assi_Ready();

Q_SIGNALS:
    void VermerkInArbeitsKette(const QString& Vermerk, const QString& TicketNummer);
    void FaxNummerEingegeben(const QString& FaxNummer);

private:
    void StartAssi();
    void ReleaseAssi();
    void Drucken();
    void PrintHeader(double& Zeile, double Spalte, long AktuelleSeite);
    QString CheckLength(Druck* Drucker, QString& A);
    void ReadSettings();

    std::unique_ptr<frmTLAssistent> m_assi;
    std::unique_ptr<Druck> m_druck;
    clsTLRecordPtr m_record;
    QString m_absender;     // lines separated by CR
    QString m_empfaenger;   // lines separated by CR LF
    QString m_betreff;
    QString m_text;         // lines separated by CR LF
    QString m_anrede;
    QString m_drucker;
    long m_schacht = 0;
    QString m_faxNummer;
    bool m_nummerGegeben = false;
    bool m_nummerGeaendert = false;
    bool m_mitVermerk = false;
    bool m_vermerkGewuenscht = false;
    QString m_vermerk;
    QString m_ticketNummer;
    QString m_kundenNummer, m_dbName;
    QStringList m_titel, m_texte;
    long m_gewaehlt = 0;

    // Follows a fax handed to a CUPS queue until it was sent: the note goes to the work chain
    // only then; a held, stopped or aborted fax is told.
    void FolgeFax(int jobId, const QString& drucker, const QString& nummer, bool vermerken, const QString& vermerk,
                  const QString& ticket);
};
