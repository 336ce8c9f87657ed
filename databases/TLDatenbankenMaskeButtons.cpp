// The buttons and keys of a database window's record mask: save or cancel and close, print,
// screen view, the record picture, documents, fax and e-mail.
#include "databases/TLDatenbanken.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "databases/MaskenRegeln.h"
#include "letter/clsFax.h"
#include "letter/clsMail.h"
#include "masks/IOM.h"
#include "masks/frmIOM.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"

#include <QScopedValueRollback>

namespace {

// Passed as the salutation to both the fax and the e-mail; the trailing line break puts whatever
// follows it on a new line.
const QString kAnrede = QStringLiteral("Sehr geehrte Damen und Herren,\r\n");

}  // namespace

// Each step below tests Index for its own button. A plain return hands the click on to the next
// step, while Procedure::Leave ends the whole run, so a step that has handled the click must
// leave. Closing comes first because it takes the fixed indexes 0 and 1.
void TLDatenbanken::frmDaten_ButtonClick(long Index) {
    // Message boxes and dialogs opened below let further events in, so a second click or key could
    // arrive in the middle of a save or close. It is dropped here, and the rollback lifts the lock
    // on every way out, Procedure::Leave included.
    if (KlickSperreMaske) return;
    const QScopedValueRollback<bool> besetzt(KlickSperreMaske, true);
    Fehlerwacht::Instance().Enter(QStringLiteral("[TLDatenbanken] Private Sub frmDaten_ButtonClick(ByVal Index As Long)"),
                                  {{QStringLiteral("Index"), qlonglong(Index)}});
    // The mask stays alive while its own event runs, also when a button drops it.
    const std::shared_ptr<IOM> maske = frmDaten;
    if (!maske) return;
    const clsTLRecordPtr rec = maske->Record();
    const MaskenRegeln::BildRegel bild = MaskenRegeln::Bild(mDBName);
    // Stays empty without a record or a key field; both picture steps then leave without touching
    // a file.
    const QString bildSchluessel = rec && bild.Schluesselfeld > 0 ? rec->Feld(bild.Schluesselfeld) : QString();
    Procedure(QStringLiteral("TLDatenbanken"), QStringLiteral("frmDaten_ButtonClick")).Run({
        {50000, [&] {
             if (Index != 0 && Index != 1) return;
             // An open chain or extra-field table asks about its rows first; Cancel there keeps
             // the mask open.
             if (!maske->EditorenSchliessen(true)) Procedure::Leave();
             // A save that failed keeps the mask open with the entries, the record and its lock.
             if (Index == 0 && rec && !rec->ReadOnly() && !maske->UpdateRecord()) Procedure::Leave();
             // Cancelling also ends the record viewers opened from the chain tables, while saving
             // leaves them open.
             if (Index == 1) KettenMaskenAbbrechen();
             if (rec) {
                 if (Index == 1) rec->Zuruecksetzen(false);
                 // The lock is given back on both ways out, also for a read-only record, for which
                 // the save was skipped.
                 rec->Freigeben();
             }
             if (frmIOM* w = maske->Window()) w->OK = Index == 0;
             // The picture was created on a page of this mask's window, so it goes before the mask
             // does.
             Bild.reset();
             // Empties the member only: the local pointer defers the mask's own clean-up to the
             // end of this handler, and the next ShowMask builds a new mask.
             frmDaten.reset();
             Procedure::Leave();
         }},
        {50010, [&] {
             if (Index == 2) maske->DruckenNeu(false);
             else if (Index == 3) maske->DruckenNeu(true);
             else return;
             Procedure::Leave();
         }},
        {50020, [&] {
             // The indexes from here on are the button count at the moment each button was added.
             // If the count was 4 and fax and e-mail both came first, they hold 4 and 5, and the
             // picture buttons 6 and 7.
             if (Index != BildSuchenButton) return;
             if (bild.Ordner.isEmpty() || bildSchluessel.isEmpty() || !Bild) Procedure::Leave();
             if (Bild->BildAssign(bildSchluessel, QStringLiteral("Es ist bereits ein Bild für diesen Datensatz vorhanden.") +
                                                      QLatin1Char('\r') +
                                                      QStringLiteral("Soll dieses Bild überschrieben werden?")))
                 ZeigeBild(bildSchluessel, maske.get());
             Procedure::Leave();
         }},
        {50030, [&] {
             if (Index != BildLoeschenButton) return;
             if (bild.Ordner.isEmpty() || bildSchluessel.isEmpty() || !Bild) Procedure::Leave();
             Bild->BildLoeschen(bildSchluessel);
             // Going through ZeigeBild also sets the delete button by whether a picture is still
             // there.
             ZeigeBild(QString(), maske.get());
             Procedure::Leave();
         }},
        {50040, [&] {
             if (Index != DokumenteButton) return;
             const MaskenRegeln::DokumenteRegel regel = MaskenRegeln::Dokumente(mDBName);
             if (regel.Wort.isEmpty() || !rec) Procedure::Leave();
             QStringList titel;
             for (const long f : regel.TitelFelder) titel << rec->Feld(f);
             const QString nummer = rec->Feld(1);
             QString ordner = regel.Wort;
             Verzeichniserzeugung(ordner, nummer, 0);
             Dokumente.reset();
             // Without a registered factory Dokumente stays null after the reset, and the click
             // opens nothing.
             if (const IShowDoku::Factory& neu = IShowDoku::Create()) Dokumente = neu();
             if (Dokumente) Dokumente->Go(0, nullptr, nummer, titel.join(QLatin1Char(' ')), regel.Wort);
             Procedure::Leave();
         }},
        {50050, [&] {
             if (Index != FaxButton) return;
             // Taken from the mask and not from the record, as is the e-mail address below.
             const QString nummer = maske->Text(FaxFeld);
             if (nummer.isEmpty()) {
                 Common().MsgBox(QStringLiteral("Es ist keine Faxnummer vorhanden."), MB::Information, QStringLiteral("Fehler"));
                 maske->SetFocusField(FaxFeld);
                 Procedure::Leave();
             }
             const QString empfaenger = HoleEmpfaenger();
             // Held in a member so that it outlives this handler; a further fax replaces the
             // earlier object.
             Fax = std::make_unique<clsFax>();
             Fax->Go(empfaenger, kAnrede, nummer, QString(), false, QString(), QString(), nullptr);
             Procedure::Leave();
         }},
        {50060, [&] {
             if (Index != EMailButton) return;
             const QString adresse = maske->Text(EMailFeld);
             if (!MaskenRegeln::EMailBrauchbar(adresse)) {
                 Common().MsgBox(QStringLiteral("Es ist keine gültige eMail-Adresse vorhanden."), MB::Information,
                                 QStringLiteral("Fehler"));
                 maske->SetFocusField(EMailFeld);
                 Procedure::Leave();
             }
             const QString empfaenger = HoleEmpfaenger();
             Mail = std::make_unique<clsMail>();
             Mail->GoSingleMail(empfaenger, kAnrede, adresse, QString(), false);
         }},
    });
}

void TLDatenbanken::frmDaten_KeyDown(int KeyCode, int Shift) {
    Q_UNUSED(Shift);
    // Both keys take the button's path, so the click lock, the questions about open tables and the
    // handling of a failed save apply to them too.
    if (KeyCode == 27) frmDaten_ButtonClick(1);
    else if (KeyCode == 121) frmDaten_ButtonClick(0);
}

QString TLDatenbanken::HoleEmpfaenger() {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Function HoleEmpfaenger() As String"));
    QString out;
    Procedure(QStringLiteral("TLDatenbanken"), QStringLiteral("HoleEmpfaenger")).Run({
        {50000, [&] {
             // The descriptors of the mask shown: the mask wrote its entries into them.
             clsControlPtr maske = frmDaten ? frmDaten->Maske() : nullptr;
             // Without descriptors from a shown mask the database's own are used; if neither
             // exists, the recipient stays empty and the caller still goes on.
             if (!maske && mDatenbank) maske = mDatenbank->Maske();
             if (maske) out = MaskenRegeln::HoleEmpfaenger(maske->Felder());
         }},
    });
    return out;
}
