// The label window: printing a label, the address list and the postage-book entry.
#include "letter/frmPrintAdresse.h"

#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "letter/AdrListe.h"
#include "letter/BriefRegistry.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/TLPath.h"
#include "platform/base/clsDates.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/ControlTld.h"
#include "platform/storage/DbLog.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/controls/tlAdresse.h"
#include "platform/widgets/print/AdresseDrucken.h"
#include "platform/widgets/print/CupsJobWatch.h"
#include "platform/widgets/print/Druck.h"
#include "platform/widgets/print/SystemPrintOutput.h"
#include "platform/widgets/rtf/RtfWriter.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

namespace {
const QString PrintAdresseModul = QStringLiteral("frmPrintAdresse");
QString CheckValue(const QCheckBox* c) { return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }
}  // namespace

// Button 0 prints the label, makes the postage-book entry, or does both; button 1 only closes. ok
// carries the outcome down to the end, where it decides between closing the window, clearing it
// for the next address and leaving it untouched.
void frmPrintAdresse::cmdButtons_Click(int index) {
    bool ok = true;
    if (index == 0) {
        // With the print switched off PrintAdr is not called, so none of its checks for a printer
        // or an empty address run, and the entry uses the m_adresse already held.
        const bool nurEintrag = chkKeinAusdruck->isChecked();
        ok = nurEintrag ? true : PrintAdr();
        if (ok) {
            if (!m_keinPortobuch) {  // the choices of a window that showed them
                (void)BriefRegistry::Write(BriefRegistry::kAufkleber, QStringLiteral("EintragPortobuch"), CheckValue(chkPorto));
                (void)BriefRegistry::Write(BriefRegistry::kAufkleber, QStringLiteral("KeinAusdruck"), CheckValue(chkKeinAusdruck));
            }
            // Two flags, because an entry that was not asked for must not raise the message meant
            // for one that failed.
            bool gewuenscht = false, eingetragen = false;
            if (chkPorto->isChecked() && !frOptionen->isHidden()) {
                (void)BriefRegistry::Write(BriefRegistry::kAufkleber, QStringLiteral("Inhalt"), txtPorto[0]->Text());
                (void)BriefRegistry::Write(BriefRegistry::kAufkleber, QStringLiteral("Versandart"), txtPorto[1]->Text());
                (void)BriefRegistry::Write(BriefRegistry::kAufkleber, QStringLiteral("Porto"), txtPorto[2]->Text());
                // This branch also remembers the three texts for next time. The branch below makes
                // the entry without storing them, for a run without print whose entry box is
                // unticked or whose options are hidden.
                gewuenscht = true;
                eingetragen = InsertPorto();
            } else if (nurEintrag) {
                gewuenscht = true;
                eingetragen = InsertPorto();
            }
            // After a successful print ok stays true even if the entry fails: the label is already
            // out, and keeping the window open would invite printing it a second time.
            if (gewuenscht && !eingetragen) {
                Common().MsgBox(QStringLiteral("Der Eintrag in das Portobuch konnte nicht vorgenommen werden."),
                                MB::Exclamation, QStringLiteral("Portobuch"));
                // Nothing was done at all: the window stays for another try.
                if (nurEintrag) ok = false;
            }
        }
    }
    // Button 1 closes in either mode. Button 0 closes only after success and only for a window
    // opened for a record; m_satzNummer -1 marks free mode, which stays open for further
    // addresses.
    if (index == 1 || (ok && m_satzNummer != -1)) {
        // Inside a sub-window it is the frame that has to be hidden; hiding the form alone would
        // leave an empty frame standing.
        QWidget* outer = m_sub ? m_sub.data() : static_cast<QWidget*>(this);
        outer->hide();
        bool done = false;
        // A receiver that sets done has dealt with the window itself, so Unload is skipped. The
        // window is hidden before the signal goes out.
        Q_EMIT BearbeitungBeendet(done);
        if (!done) Unload();
    } else if (ok) {
        // Free mode: ready for the next address. After a failure the address stays as typed.
        tlAdresse->Bereit(0);
    }
}

// Prints one label, either for the given address or, with null, for the one in the control. The
// result turns true only in the last step, so leaving early at any check reports false, which
// cmdButtons_Click and the batch loop take as "stop here".
bool frmPrintAdresse::PrintAdr(const ::Adresse* adresse) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[frmPrintAdresse] Private Function PrintAdr(Optional ByVal Adresse As Adresse = Nothing) As Boolean"),
        {{QStringLiteral("Adresse"), ParamValue::Type()}});
    bool result = false;
    Procedure(PrintAdresseModul, QStringLiteral("PrintAdr")).Run({
        {50000, [&] { Adressespeichern(); }},
        {50010, [&] {
             if (m_drucker.isEmpty()) {
                 Common().MsgBox(QStringLiteral("Es wurde noch kein Drucker ausgewählt."), MB::Information,
                                 QStringLiteral("Adresse drucken"));
                 Procedure::Leave();
             }
         }},
        {50020, [&] {
             // The address to print: the one given, else the control's.
             std::shared_ptr<::Adresse> a = adresse ? std::make_shared<::Adresse>(*adresse) : tlAdresse->Adresse();
             if (!a || a->IstLeer()) {
                 Common().MsgBox(QStringLiteral("Es wurde keine Adresse angegeben."), MB::Information,
                                 QStringLiteral("Adresse drucken"));
                 Procedure::Leave();
             }
             // From here on m_adresse is the printed address; InsertPorto takes the recipient from
             // it when the entry follows the print.
             m_adresse = a;
         }},
        {50030, [&] {
             m_druck = std::make_unique<Druck>();
             // Orientation flag and copy count travel in one argument: 3 copies with m_quer set
             // give 3 | 256 = 259. The two stay apart as long as the count is below 256.
             const int lage = m_quer ? 256 : 0;
             int kopien = 1;
             QString absender = m_absender;
             // Only the second sender option takes the typed sender and copy count; otherwise
             // m_absender is used with a single copy.
             if (optAbsender[1]->isChecked()) {
                 absender = txtAbsender->Text();
                 // The cast cuts off decimals, so 2.9 gives 2 copies, while 0.5 becomes 0 and is
                 // then raised to 1, as negative numbers are.
                 kopien = static_cast<int>(Common().TextToDouble(tltxtAnzahl->Text()));
                 if (kopien <= 0) kopien = 1;
             }
             m_druck->SetPrinter(m_drucker);
             m_druck->StartDoc(9, kopien | lage, 0, QStringLiteral("DIN A5"), false);
             ::Adresse sender;
             // AdresseDrucken expects the sender as an address too, so the single sender text goes
             // into the first name field and the others stay empty.
             sender.NAME1 = absender;
             AdresseDrucken(*m_adresse, *m_druck, 1, 4, 12, QString(), QString(), &sender, 0, QString());
         }},
        {50040, [&] {
             m_druck->EndDoc();
             // Set after EndDoc, so a print that breaks off before the document is closed never
             // counts as done.
             result = true;
         }},
    });
    return result;
}

// Remembers the typed address and sender for the next free-mode window. PrintAdr calls it first,
// so the input is kept even if the print then stops for want of a printer. A window opened for a
// record returns at once.
void frmPrintAdresse::Adressespeichern() {
    if (m_satzNummer != -1) return;
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmPrintAdresse] Private Sub Adressespeichern()"));
    Procedure(PrintAdresseModul, QStringLiteral("Adressespeichern")).Run({
        {50000, [&] {
             // The order of the four parts is the format: Adresseladen takes them apart by
             // position. Empty parts keep their separators, so a missing second name does not
             // shift the street.
             const QString text = QStringList{tlAdresse->Name1(), tlAdresse->Name2(), tlAdresse->Strasse(),
                                              tlAdresse->PlzOrt()}
                                      .join(Env().ListSep());
             (void)BriefRegistry::Write(BriefRegistry::kAufkleber, QStringLiteral("Adresse"), text);
             // Reading the text straight back replaces m_adresse with what was typed, so it no
             // longer holds the address of an earlier print.
             Adresseladen(text);
         }},
        {50010, [&] {
             // This return ends only the current step, not the whole run.
             if (!optAbsender[1]->isChecked()) return;
             (void)BriefRegistry::Write(BriefRegistry::kAufkleber, QStringLiteral("Absender"), txtAbsender->Text());
             (void)BriefRegistry::Write(BriefRegistry::kAufkleber, QStringLiteral("AnzahlDrucke"), tltxtAnzahl->Text());
         }},
    });
}

// The counterpart of Adressespeichern: splits the stored text and fills both m_adresse and the
// control. Empty text leaves both as they are.
void frmPrintAdresse::Adresseladen(const QString& text) {
    if (text.isEmpty()) return;
    const QStringList parts = text.split(Env().ListSep());
    auto a = std::make_shared<::Adresse>();
    // value() gives an empty string for a part that is not there, so a text with fewer than four
    // parts still loads.
    a->NAME1 = parts.value(0);
    a->NAME2 = parts.value(1);
    a->STRASSE = parts.value(2);
    a->PLZORT = parts.value(3);
    m_adresse = a;
    tlAdresse->SetAdresse(a);
}

// Loads an address list from a file, asks once, and prints a label for each entry through PrintAdr
// until one fails.
void frmPrintAdresse::cmdDatei_Click() {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmPrintAdresse] Private Sub cmdDatei_Click()"));
    Procedure(PrintAdresseModul, QStringLiteral("cmdDatei_Click")).Run({
        {50000, [&] {
             // Only the first chosen file is read. If the dialog returns none, the run goes on
             // with the list of an earlier load, if there is one.
             QStringList files;
             if (FileDialog().OpenDialog(files, QStringLiteral("Bitte Datei auswählen..."), QString(),
                                         QStringLiteral("*.adr"), QString(), QString(), 0, nullptr) > 0) {
                 // A file that cannot be read leaves the list of the earlier load.
                 std::vector<::Adresse> list;
                 if (AdrListe::LesenDatei(files.value(0), list)) m_adressen = std::move(list);
             }
         }},
        {50010, [&] {
             // Without any address the run ends here, before the question.
             if (m_adressen.empty()) Procedure::Leave();
             const int n = static_cast<int>(m_adressen.size());
             if (Common().MsgBox(QStringLiteral("Jetzt wirklich %1 Adressaufkleber drucken?").arg(n),
                                 MB::YesNo | MB::Question, QStringLiteral("Drucken")) != MB::IdYes)
                 Procedure::Leave();
         }},
        {50020, [&] {
             const int n = static_cast<int>(m_adressen.size());
             // Counts the labels PrintAdr reported as done. If the fourth of ten fails, it holds 3
             // and the closing message reports 3 of 10.
             int gedruckt = 0;
             // A copy: the list stays as loaded whatever a print does meanwhile.
             const std::vector<::Adresse> list = m_adressen;
             // Has to be a named object: a temporary would be destroyed before the loop starts. It
             // lives until the end of this step, across all prints and the closing message.
             const SystemPrintOutput::BatchTellsStoppedQueue batch;
             for (const ::Adresse& a : list) {
                 // The first failure ends the batch, so the user does not get the same message
                 // again for every remaining address.
                 if (!PrintAdr(&a)) break;
                 ++gedruckt;
             }
             // Jobs a stopped queue took wait there: they are not printed yet.
             if (gedruckt > 0 && CupsJobWatch::DruckerGestopptJetzt(m_drucker))
                 Common().MsgBox(QStringLiteral("Es wurden %1 von %2 Adressaufklebern an den Drucker \"%3\" übergeben. Der Drucker "
                                                "ist angehalten: Sie werden erst gedruckt, wenn er wieder freigegeben ist.")
                                     .arg(QString::number(gedruckt), QString::number(n), m_drucker),
                                 MB::Exclamation, QStringLiteral("Drucken"));
             else if (gedruckt == n)
                 Common().MsgBox(QStringLiteral("Alle Adressenaufkleber wurden gedruckt."), MB::Information,
                                 QStringLiteral("Fertig"));
             else
                 Common().MsgBox(QStringLiteral("Es wurden %1 von %2 Adressaufklebern gedruckt.").arg(gedruckt).arg(n),
                                 MB::Exclamation, QStringLiteral("Drucken"));
         }},
    });
}

// Writes one record to the postage book and returns whether it was stored. Database and record are
// declared outside the steps because each step builds on what the one before it opened.
bool frmPrintAdresse::InsertPorto() {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmPrintAdresse] Private Sub InsertPorto()"));
    bool eingetragen = false;
    clsTLDBPtr db;
    clsTLRecordPtr r;
    Procedure(PrintAdresseModul, QStringLiteral("InsertPorto")).Run({
        {50000, [&] {
             db = Common().OpenDatabase(Common().MakePath(TLStart::WorkDir, QStringLiteral("PORTOBUC")), false, 0);
             if (!db) Procedure::Leave();
         }},
        {50010, [&] {
             r = db->NeuerRecord();
             if (!r) Procedure::Leave();
         }},
        {50020, [&] {
             const QString heute = Dates().ToStorage(Env().DateText());
             // The stored form of today's date is cut by position: from eight characters abcdefgh,
             // field 1 gets ab, field 2 cd and field 3 efgh.
             r->SetFeld(1, heute.left(2));
             r->SetFeld(2, heute.mid(2, 2));
             r->SetFeld(3, heute.right(4));
         }},
        {50030, [&] {
             const ::Adresse a = m_adresse ? *m_adresse : ::Adresse();
             // The second name is left out with its comma when empty: "Nord" and "12345 Stadt"
             // give "Nord, 12345 Stadt".
             QString empfaenger = a.NAME1;
             if (!a.NAME2.isEmpty()) empfaenger += QStringLiteral(", ") + a.NAME2;
             empfaenger += QStringLiteral(", ") + a.PLZORT;
             r->SetFeld(4, empfaenger);
         }},
        {50040, [&] {
             // Fields 5, 6 and 7 take contents, kind of dispatch and postage, in the order of the
             // txtPorto boxes.
             for (int i = 0; i < 3; ++i) r->SetFeld(5 + i, txtPorto[i]->Text());
         }},
        {50050, [&] {
             r->Speichern();
             // Set right after storing and before the signal, so trouble in a receiver cannot make
             // a stored entry count as failed.
             eingetragen = true;
             // The record is let go before the signal, so receivers do not run while this method
             // still holds it.
             r.reset();
             Q_EMIT PortoeintragVorgenommen(m_satzNummer, txtPorto[0]->Text(), txtPorto[1]->Text(),
                                            Common().TextToDouble(txtPorto[2]->Text()));
         }},
    });
    // An entry the user gave up (the database busy, say) is dropped, not stored on release.
    if (r && !eingetragen) r->Zuruecksetzen(true);
    // The record is released before the database it came from.
    r.reset();
    db.reset();
    return eingetragen;
}
