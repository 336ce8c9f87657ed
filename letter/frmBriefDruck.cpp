// The letter window: printing the letter on the chosen printer (also as preview or fax) and the
// PDF copy into a documentation folder.
#include "letter/frmBrief.h"

#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "letter/BriefRegistry.h"
#include "letter/BriefSeite.h"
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
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/controls/tlAdresse.h"
#include "platform/widgets/controls/tlPrinter.h"
#include "platform/widgets/controls/tlRTF.h"
#include "platform/widgets/iEditAddIn.h"
#include "platform/widgets/print/AdresseDrucken.h"
#include "platform/widgets/print/Druck.h"
#include "platform/widgets/rtf/RichTextBox.h"
#include "platform/widgets/rtf/RtfWriter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>

namespace {
// Booleans go into the registry as -1 and 0, which IsTrueText-style numeric reading takes as true
// and false.
QString BoolText(bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); }

// The leading whole number of a field text (0 when it has none).
long LeadingNumber(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    while (i < t.size() && t[i].isDigit()) ++i;
    // Only digits count, so "12 abc" gives 12, while "-5" and "abc" give 0 because the scan stops
    // at the first character. A number too large for long also gives 0.
    return t.left(i).toLong();
}
}  // namespace

// Gate for both printing and preview: cmdButtons_Click calls DruckeBrief only when this returns
// true. ok turns true only after both checks, so an error on the way also counts as not ready.
bool frmBrief::CheckData() {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmBrief] Private Function CheckData() As Boolean"));
    bool ok = false;
    Procedure(QStringLiteral("frmBrief"), QStringLiteral("CheckData")).Run({{50000, [&] {
        if (tlPrinter->Drucker().isEmpty()) {
            Common().MsgBox(QStringLiteral("Sie müssen einen Drucker auswählen."), MB::Information, Env().AppTitle());
            Common().SafeSetFocus(tlRTF);
            return;
        }
        if (tlPrinter->Anzahl() <= 0) {
            Common().MsgBox(QStringLiteral("Sie müssen die Anzahl der Ausdrucke angeben."), MB::Information,
                            Env().AppTitle());
            return;
        }
        ok = true;
    }}});
    return ok;
}

// Runs one or two passes over the same letter: pass 1 to the chosen printer, pass 2 as the PDF
// copy. Each pass sets up m_druck and the m_ fields that DruckeNachricht reads, then calls it. The
// result tells only whether pass 1 handed out its job; a cancelled or failed PDF copy does not
// change it.
bool frmBrief::DruckeBrief(bool Preview) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmBrief] Private Sub DruckeBrief(ByVal Preview As Boolean)"),
                                  {{QStringLiteral("Preview"), Preview}});
    Werte& s = State();
    int passes = 1;
    int pass = 1;
    bool cancelled = false;
    bool ausgegeben = false;
    Procedure(QStringLiteral("frmBrief"), QStringLiteral("DruckeBrief")).Run({
        {50000, [&] {
             // Fetched once before the loop, so the printer pass and the PDF pass work on the same
             // address object.
             m_adresse = tlAdresse->Adresse();
             // The check box alone is not enough: the second pass also needs m_dokuMoeglich.
             passes = chkDokumentation->isChecked() && m_dokuMoeglich ? 2 : 1;
         }},
        {50010, [&] {
             for (pass = 1; pass <= passes; ++pass) {
                 // Only a printed letter gets its PDF copy: a failed print (its error already
                 // shown) or a preview the user did not print from files none.
                 if (pass == 2 && !ausgegeben) break;
                 cancelled = false;
                 // Normally the settings come from the controls and are stored in the registry for
                 // next time. With SofortDrucken the printer, tray, duplex and Endlos values
                 // already in the state are used, and the registry is not written.
                 if (!s.SofortDrucken) {
                     s.Endlos = tlPrinter->Endlos();
                     s.Duplex = tlPrinter->Duplex();
                     m_kopien = tlPrinter->Anzahl();
                     s.Drucker = tlPrinter->Drucker();
                     s.Schacht = tlPrinter->PapierEinzug();
                     // Only the printer pass can be a fax; the PDF copy never is.
                     m_fax = pass == 1 && s.Drucker.toUpper().contains(QLatin1String("FAX")) && !txtFax->Text().isEmpty();
                     (void)BriefRegistry::Write(BriefRegistry::kBrief, QStringLiteral("LastHeader"), txtKopf->Text());
                     (void)BriefRegistry::Write(BriefRegistry::kBrief, QStringLiteral("Endlos"), BoolText(s.Endlos));
                     (void)BriefRegistry::Write(BriefRegistry::kBrief, QStringLiteral("Duplex"), BoolText(s.Duplex));
                     (void)BriefRegistry::Write(BriefRegistry::kBrief, QStringLiteral("Drucker"), s.Drucker);
                     (void)BriefRegistry::Write(BriefRegistry::kBrief, QStringLiteral("Dokumentation"),
                                       BoolText(chkDokumentation->isChecked()));
                 } else {
                     m_kopien = 0;  // the print object prints once
                     m_fax = false;
                 }
                 // The object is kept between passes and between calls, so whatever one pass sets
                 // is still there in the next. That is why fax number, fax mode and printer are
                 // set anew below.
                 if (!m_druck) m_druck = std::make_unique<Druck>();
                 if (!m_druck) continue;
                 // Fax settings belong to the pass that faxes and to no other.
                 m_druck->SetFaxNumber(QString());
                 m_druck->SetFaxMode(0);
                 if (pass == 1) {
                     m_druck->SetPrinter(s.Drucker);
                 } else {
                     m_druck->SetPrinter(QStringLiteral("PDF"));
                     // Without a documentation database the copy goes directly into DocPath. With
                     // one, the user picks a record and the leading number of its field DocFeld
                     // names a subfolder: a field "123/A" leads to the folder 123 below DocPath, a
                     // field without a leading number to 0.
                     QString folder = s.DocPath;
                     if (s.DocDB && s.DocFeld >= 1 && !s.DocPath.isEmpty()) {
                         const clsTLRecordPtr r =
                             Common().ChooseRecordInPath(s.DocDB->Pfad() + QStringLiteral(".DBD"), s.DocDB->IndexFeld(),
                                                         QStringLiteral("Zu welcher Akte speichern?"));
                         if (r) {
                             folder = Common().MakePath(s.DocPath, QString::number(LeadingNumber(r->Feld(s.DocFeld))));
                         } else {
                             // Choosing no record drops the PDF copy only; the letter printed in
                             // pass 1 still counts. The print object already set to PDF is
                             // released, so the next print starts with a new one.
                             cancelled = true;
                             m_druck.reset();
                         }
                     }
                     if (!cancelled) {
                         // An empty path is not created as a folder but is still handed on, which
                         // replaces a path left from an earlier copy.
                         if (!folder.isEmpty()) TLPath::MakeFolder(folder);
                         m_druck->SetPDFPath(folder);
                         m_druck->SetDocName(QStringLiteral("Brief vom ") + Env().DateText());
                     }
                 }
                 if (cancelled) continue;
                 if (m_fax) {
                     m_druck->SetFaxNumber(txtFax->Text());
                     m_druck->SetFaxMode(1);
                 }
                 // DruckeNachricht and PrintEmpfaengerAdresse read these copies, not the controls,
                 // so they must be set before the call.
                 m_datum = tlDatum->Text();
                 m_sendungsart = cmbForm->currentText();
                 m_verfuegung = cmbVerfuegung->currentText();
                 // The preview belongs to pass 1; the PDF copy is written without one.
                 DruckeNachricht(Preview && pass == 1);
                 // The printer pass counts when its job was handed out (also from the preview); a
                 // failed job (the error already shown) leaves no output behind.
                 if (pass == 1) ausgegeben = m_druck && m_druck->Printed();
             }
         }},
    });
    return ausgegeben;
}

// Prints one whole document on the prepared m_druck: opens it, chooses the body, prints page after
// page until the text is used up, adds the plug-in's page and closes it. DruckeBrief must have set
// the printer, the copies and the address, date and dispatch fields first.
void frmBrief::DruckeNachricht(bool Preview) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmBrief] Private Sub DruckeNachricht(ByVal Preview As Boolean)"),
                                  {{QStringLiteral("Preview"), Preview}});
    const Werte& s = State();
    std::unique_ptr<RichTextBox> eigener;
    const RichTextBox* body = nullptr;
    long seite = 0;
    int start = 0;
    QString datumTeil;
    Procedure(QStringLiteral("frmBrief"), QStringLiteral("DruckeNachricht")).Run({
        {50000, [&] {
             // Leave ends the whole run. A plain return would end only this step, and the next one
             // would use m_druck without an object.
             if (!m_druck) Procedure::Leave();
             const int feed = s.Endlos ? 0 : -7;
             const int duplexBits = s.Duplex ? 512 : 0;
             // Copies and duplex share one number: the low eight bits hold the copies, 512 marks
             // duplex. Three copies on both sides give 3 | 512 = 515.
             m_druck->StartDoc(72, static_cast<int>(m_kopien & 0xFF) | duplexBits, feed, QStringLiteral("DIN A4"), Preview);
             m_druck->SetMode(1);
             m_druck->SetPapierEinzug(static_cast<int>(s.Schacht));
             m_druck->SetAppName(Env().AppTitle());
         }},
        {50010, [&] {
             // The PDF pass has already set a document name, which must survive; only a nameless
             // job gets this one.
             if (m_druck->DocName().isEmpty())
                 m_druck->SetDocName(Env().AppTitle() + QStringLiteral(": Brief vom ") + Dates().ToDisplay(Env().DateText()));
         }},
        {50020, [&] {
             // Start values for each document. CheckBereich moves m_folgeZeile to 14 and sets
             // m_folgeOhneKopf when following pages go without letterhead, and it tells page 1
             // from later pages by m_geprueft, so leftovers from an earlier document would
             // misplace the text.
             m_folgeZeile = 44;
             m_folgeOhneKopf = false;
             m_geprueft = 0;
             datumTeil = m_datum.isEmpty() ? QString() : QStringLiteral(" vom ") + Dates().ToDisplay(m_datum);
             body = tlRTF->RichTextBox();
             // body only points: either to the editor's own box or to the one held by eigener. The
             // state's text is used when the editor has no box, or when SofortDrucken is set and
             // there is such a text.
             if (!body || (s.SofortDrucken && !s.Text.isEmpty())) {
                 eigener = m_druck->LoadRTF(s.Text);
                 // Text without a size of its own prints in the editor's size, as it shows there.
                 eigener->Document()->setDefaultFont(tlRTF->Editor()->document()->defaultFont());
                 body = eigener.get();
             }
         }},
        {50030, [&] {
             // start is the position in the body where the page begins, next the one PrintRTF
             // reached. If a page starts at 0 and ends at 1800, the next begins at 1800; a result
             // that does not go beyond start ends the loop.
             for (;;) {
                 ++seite;
                 // Following pages carry a line such as "Seite 2 des Schreibens", extended by the
                 // date and the recipient's short name, or NAME1 where there is no short name.
                 if (seite >= 2) {
                     QString text = QStringLiteral("Seite ") + QString::number(seite) + QStringLiteral(" des Schreibens") + datumTeil;
                     if (m_adresse) {
                         const QString name = m_adresse->Kurzname.isEmpty() ? m_adresse->NAME1 : m_adresse->Kurzname;
                         if (!name.trimmed().isEmpty()) text += QStringLiteral(" an ") + name.trimmed();
                     }
                     m_druck->PrintText(m_folgeZeile, 9, 3, text, true);
                 }
                 // Must run before the rectangle is computed, because it sets m_kopfUnten, the
                 // lower edge the body has to stay below.
                 PrintAnwenderKopfzeile(*m_druck, 9, seite, seite == 1, true);
                 // The body's rectangle, below the letterhead printed on this page.
                 const BriefSeite::Rechteck rect = BriefSeite::Koerper(seite, m_folgeOhneKopf, m_kopfUnten);
                 double height = rect.height;
                 // An empty body leaves this at -1, so the loop ends after page 1, which still
                 // gets its letterhead, address and date.
                 int next = -1;
                 if (body && !body->Text().isEmpty())
                     next = m_druck->PrintRTF(*body, rect.left, rect.top, rect.width, height, start, 0, true);
                 if (seite == 1) PrintEmpfaengerAdresse();
                 // The print object places at least one line per page, so each page moves on.
                 if (next <= start) break;
                 start = next;
                 if (start > 0) {
                     CheckBereich();
                     m_druck->NewPage(false);
                 }
             }
         }},
        {50040, [&] {
             // Released together, so body cannot point to a box that is gone.
             eigener.reset();
             body = nullptr;
             if (s.Plugin && chkFunktion->isChecked()) {
                 // An error in the plug-in must not keep the letter from being finished: it is
                 // swallowed here and the next step closes the document.
                 try {
                     m_druck->NewPage(false);
                     s.Plugin->Drucken(m_druck);
                 } catch (...) {
                 }
             }
         }},
        {50050, [&] {
             // Checked again because the plug-in was handed the owning pointer itself and could
             // have emptied it.
             if (m_druck) m_druck->EndDoc();
         }},
    });
}

// Called for page 1 only. Address and date are independent of each other: a letter without an
// address still prints its date.
void frmBrief::PrintEmpfaengerAdresse() {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmBrief] Private Sub PrintEmpfaengerAdresse()"));
    Procedure(QStringLiteral("frmBrief"), QStringLiteral("PrintEmpfaengerAdresse")).Run({{50000, [&] {
        if (!m_druck) return;
        if (m_adresse) {
            // Changes the address object itself, not a copy, so a following PDF pass starts from
            // this NAME2.
            m_adresse->NAME2 = m_adresse->Name2Gedruckt();
            ::Adresse absender;
            // The sender is passed on only while a letterhead record is loaded; otherwise absender
            // stays empty.
            if (m_kopfRecord && !m_absender.isEmpty()) absender.NAME1 = m_absender;
            AdresseDrucken(*m_adresse, *m_druck, 50, 20, 12, m_verfuegung, m_sendungsart, &absender, 0, QString());
            // The reference needs both a value in the address and the control's setting to show
            // it.
            if (!m_adresse->AZ.isEmpty() && tlAdresse->MitAZ())
                m_druck->PrintTextMM(101, 23, QStringLiteral("AZ: ") + m_adresse->AZ, 0, 0, false);
        }
        if (!m_datum.isEmpty())
            m_druck->PrintTextMM(101, 145, QStringLiteral("Datum: ") + Dates().ToDisplay(m_datum), 10, 0, false);
    }}});
}
