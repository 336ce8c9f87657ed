/*
 * Sends a fax through a printer: a two-step wizard, or GoSilent without one, fills the members
 * with recipient, number, subject, text and printer, and Drucken prints from them. Go and GoRec
 * store their arguments and call StartAssi, which loads the settings and shows the wizard; its
 * signals run the Assi_ handlers, which copy the members into each page and back. Drucken sets up
 * the job, wraps the text through CheckLength and has PrintHeader begin each page. When the output
 * is a queue job, FolgeFax watches it and holds the note back until the job has completed.
 */
#include "letter/clsFax.h"

#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "letter/BriefRegistry.h"
#include "letter/FaxZeile.h"
#include "letter/modMain.h"
#include "platform/base/QtEdge.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/clsDates.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/ControlTld.h"
#include "platform/storage/DbLog.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/print/CupsJobWatch.h"
#include "platform/widgets/print/Druck.h"
#include "platform/widgets/rtf/RtfReader.h"
#include "platform/widgets/rtf/RtfWriter.h"
#include "wizard/frmTLAssistent.h"

#include <cmath>

namespace {
const QString Modul = QStringLiteral("clsFax");
const QString FaxKey = QStringLiteral("DEDovuz\\Fax");
// The sender block is stored with CR alone, while the wizard's memo and the message text use CR
// LF; text moving between the two has to be converted.
const QString CR = QStringLiteral("\r");
const QString CRLF = QStringLiteral("\r\n");


// The sender block as stored: lines separated by CR alone.
QString CrOnly(QString text) {
    // The pairs must be replaced first: "A\r\nB" becomes "A\rB", whereas replacing the single LF
    // first would give "A\r\rB" and an extra empty sender line.
    text.replace(CRLF, CR);
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return text;
}
// Splitting an empty text would give one empty entry; the empty list keeps a missing sender from
// taking up a line in the header.
QStringList SplitCr(const QString& text) { return text.isEmpty() ? QStringList() : text.split(CR); }
}  // namespace

clsFax::clsFax(QObject* parent) : QObject(parent) {}

clsFax::~clsFax() { CloseFax(); }

std::optional<QString> clsFax::Version() {
    const QString sep = Env().ListSep();
    return QStringLiteral("1.04") + sep + QStringLiteral("05.11.2008") + sep + QStringLiteral("Velinor");
}

void clsFax::CloseFax() {
    m_druck.reset();
    ReleaseAssi();
}

// Can be called when no wizard exists. The signals are cut before closing and deleting, so that
// neither step can call back into this object, least of all the destroyed handler that gives up
// m_assi.
void clsFax::ReleaseAssi() {
    if (!m_assi) return;
    disconnect(m_assi.get(), nullptr, this, nullptr);
    if (m_assi->IsLoaded()) m_assi->Schliessen();
    m_assi.reset();
}

// Takes the fax data from the arguments and starts the wizard. A null Record leaves the one from
// an earlier call in place; an empty recipient ends the call with a message before the wizard
// opens.
void clsFax::Go(const QString& Empfaenger, const QString& Anrede, const QString& FaxNummer, const QString& Betreff,
                bool MitVermerk, const QString& DBName, const QString& KundenNummer, const clsTLRecordPtr& Record) {
    if (Record) m_record = Record;
    if (Empfaenger.isEmpty()) {
        Common().MsgBox(QStringLiteral("Kein Empfänger angegeben."), MB::Critical, QStringLiteral("Fax erstellen"));
        return;
    }
    m_empfaenger = Empfaenger;
    m_anrede = Anrede;
    m_faxNummer = FaxNummer;
    // Remembers whether the caller supplied the number: Assi_Ready reports the number back when it
    // was missing here or was changed in the wizard.
    m_nummerGegeben = !FaxNummer.isEmpty();
    m_betreff = Betreff;
    m_mitVermerk = MitVermerk;
    m_dbName = DBName;
    m_kundenNummer = KundenNummer;
    StartAssi();
}

// Like Go, but recipient, salutation and number come from the record's fields.
bool clsFax::GoRec(const clsTLRecordPtr& R, const QString& Betreff, bool MitVermerk) {
    if (!R) return false;
    m_record = R;
    const QString vorname = R->Wert(QStringLiteral("Vorname"));
    const QString name = R->Wert(QStringLiteral("Name"));
    m_empfaenger = vorname;
    if (!name.isEmpty()) m_empfaenger += QLatin1Char(' ') + name;
    const QString anrede = R->Wert(QStringLiteral("AnredeBrief"));
    if (anrede.isEmpty())
        m_anrede = QStringLiteral("Sehr geehrter Empfänger");
    else
        m_anrede = name.isEmpty() ? anrede : anrede + QLatin1Char(' ') + name;
    // The salutation carries its own comma and an empty line, because Assi_SaveResults puts the
    // chosen message text directly behind it: "Sehr geehrter Empfänger," then a blank line, then
    // the text.
    m_anrede += QStringLiteral(",") + CRLF + CRLF;
    m_faxNummer = R->Wert(QStringLiteral("Fax"));
    m_nummerGegeben = !m_faxNummer.isEmpty();
    m_betreff = Betreff;
    m_mitVermerk = MitVermerk;
    StartAssi();
    return false;
}

// Prints at once with the given text, without a wizard, so nothing is asked or validated. Each
// step fills members that Drucken reads, which is why printing is the last one.
bool clsFax::GoSilent(const clsTLRecordPtr& R, const QString& Betreff, const QString& FaxNummer, const QString& Text) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[clsFax] Public Function GoSilent(ByVal R As clsTLRecord, ByVal Betreff As String, ByVal "
                       "FaxNummer As String, ByVal Text As String) As Boolean"),
        {{QStringLiteral("R"), ParamValue::Type()},
         {QStringLiteral("Betreff"), Betreff},
         {QStringLiteral("FaxNummer"), FaxNummer},
         {QStringLiteral("Text"), Text}});
    Procedure(Modul, QStringLiteral("GoSilent")).Run({
        {50000, [&] {
             // Leaving here skips the steps below, which use R without a further check.
             if (!R) Procedure::Leave();
             m_record = R;
         }},
        {50010, [&] {
             // Name1 stands in for an empty Vorname, and Name2 for an empty Name.
             QString vorname = R->Wert(QStringLiteral("Vorname"));
             if (vorname.isEmpty()) vorname = R->Wert(QStringLiteral("Name1"));
             m_empfaenger = vorname;
             const QString name = R->Wert(QStringLiteral("Name"));
             const QString name2 = R->Wert(QStringLiteral("Name2"));
             if (!name.isEmpty())
                 m_empfaenger += QLatin1Char(' ') + name;
             else if (!name2.isEmpty())
                 m_empfaenger += QLatin1Char(' ') + name2;
         }},
        {50020, [&] {
             m_betreff = Betreff;
             m_faxNummer = FaxNummer;
             m_nummerGegeben = !FaxNummer.isEmpty();
             m_text = Text;
             m_mitVermerk = true;
         }},
        {50030, [&] {
             // There is no wizard page to supply sender, printer and tray here, so the values kept
             // from earlier faxes are used.
             m_absender = BriefRegistry::Read(FaxKey, QStringLiteral("Absender"));
             m_drucker = BriefRegistry::Read(FaxKey, QStringLiteral("Drucker"));
             m_schacht = static_cast<long>(Common().TextToDouble(BriefRegistry::Read(FaxKey, QStringLiteral("Schacht"))));
         }},
        {50040, [&] { Drucken(); }},
    });
    return false;
}

// Loads what the wizard's first page shows. The note setting is read only when that page will
// offer its check box; any number other than 0 counts as on, so the stored "-1" does.
void clsFax::ReadSettings() {
    m_absender = BriefRegistry::Read(FaxKey, QStringLiteral("Absender"));
    m_drucker = BriefRegistry::Read(FaxKey, QStringLiteral("Drucker"));
    m_schacht = static_cast<long>(Common().TextToDouble(BriefRegistry::Read(FaxKey, QStringLiteral("Schacht"))));
    if (m_mitVermerk) m_vermerkGewuenscht = Common().TextToDouble(BriefRegistry::Read(FaxKey, QStringLiteral("VermerkInKette"))) != 0;
}

// Order matters: m_assi must be set before a signal arrives, because the handlers dereference it,
// and the settings and text lists must be loaded before Show, because the first page is filled
// from them.
void clsFax::StartAssi() {
    ReleaseAssi();
    m_assi = std::make_unique<frmTLAssistent>();
    frmTLAssistent* a = m_assi.get();
    // The wizard is a child window of the main window, which may destroy it first (at the end
    // of the program): then it is no longer this object's to delete.
    connect(a, &QObject::destroyed, this, QtEdge::Slot("clsFax", "destroyed", [this] { (void)m_assi.release(); }));
    // Direct connections are needed because LoadPage and AssValidate answer through reference
    // parameters, which the wizard can read only if the handler has run before the emit returns.
    connect(a, &frmTLAssistent::AssInitialize, this, &clsFax::Assi_AssInitialize, Qt::DirectConnection);
    connect(a, &frmTLAssistent::LoadPage, this, &clsFax::Assi_LoadPage, Qt::DirectConnection);
    connect(a, &frmTLAssistent::AssValidate, this, &clsFax::Assi_AssValidate, Qt::DirectConnection);
    connect(a, &frmTLAssistent::SaveResults, this, &clsFax::Assi_SaveResults, Qt::DirectConnection);
    connect(a, &frmTLAssistent::Ready, this, &clsFax::Assi_Ready, Qt::DirectConnection);
    ReadSettings();
    m_titel.clear();
    m_texte.clear();
    // m_titel and m_texte are parallel: the position chosen in the title list is used as the index
    // into the texts.
    modMain::GetFaxTexts(m_titel, m_texte);
    m_gewaehlt = 0;
    // Both the chosen text and the changed mark belong to one run of the wizard and start afresh
    // with it.
    m_nummerGeaendert = false;
    a->Show();
}

void clsFax::Assi_AssInitialize() {
    frmTLAssistent& a = *m_assi;
    a.SetOwner(this);
    a.SetAnzahlSchritte(2);
    a.SetFormCaption(QStringLiteral("Fax schicken"));
    a.SetFormHelpContextID(0);
    a.SetMainTitle(QStringLiteral("FAX"));
    a.SetSchritt(1, QStringLiteral("Allgemein"));
    a.SetSchritt(2, QStringLiteral("Texteingabe"));
}

// Describes the elements of a page and fills them from the members. The element numbers are a
// contract with Assi_AssValidate and Assi_SaveResults, which read the results back by the same
// numbers.
void clsFax::Assi_LoadPage(long Page, QString& Titel, QString& Hilfe) {
    frmTLAssistent& a = *m_assi;
    if (Page == 1) {
        Titel = QStringLiteral("Druckerauswahl und Absender");
        Hilfe = QStringLiteral("Hier können Sie den gewünschten Drucker oder einen Faxtreiber auswählen, sowie den "
                               "Absender festlegen");
        // The list of message texts is the last element: number 6 with the check box for the note,
        // else number 5. Elements 1 to 4 keep their numbers either way.
        const long n = m_mitVermerk ? 6 : 5;
        a.SetElemente(n);
        clsAssiElement* e = a.Data(1);
        e->Typ = atPrinter;
        e->Result = m_drucker;
        e->Result2 = QString::number(m_schacht);
        e = a.Data(2);
        e->Typ = atMemo;
        e->Caption = QStringLiteral("Ab&sender");
        // The stored CR line ends become CR LF for the memo; CrOnly turns them back on saving.
        e->Result = QString(m_absender).replace(CR, CRLF);
        e->EditTyp = 0;
        // Until a sender block is stored the user types it here; then it is kept as stored.
        e->Locked = !m_absender.isEmpty();
        e->Width = -1;
        e = a.Data(3);
        e->Typ = atEdit;
        e->Caption = QStringLiteral("&Empfänger");
        e->Result = m_empfaenger;
        e->Extras = QStringLiteral("@630");
        e->EditTyp = 0;
        e->Width = -1;
        e = a.Data(4);
        e->Typ = atEdit;
        e->Caption = QStringLiteral("&Faxnummer");
        e->Result = m_faxNummer;
        e->EditTyp = 3;
        e->Width = -1;
        if (m_mitVermerk) {
            e = a.Data(5);
            e->Typ = atCheckBox;
            e->Caption = QStringLiteral("Vermerk über ein gesendetes Fax in Arbeitskette eintragen");
            e->Result = m_vermerkGewuenscht ? QStringLiteral("1") : QStringLiteral("0");
        }
        e = a.Data(n);
        e->Typ = atListBox;
        e->Items = m_titel;
        // The list counts from 1 and m_gewaehlt from 0, so the first text, index 0, is shown as
        // "1".
        e->Result = QString::number(m_gewaehlt + 1);
        e->Hilfe = QStringLiteral("Wählen Sie einen einzufügenden Nachrichtentext aus");
        e->Height = -1;
        e->Width = -1;
    } else if (Page == 2) {
        Titel = QStringLiteral("Zu sendender Text");
        Hilfe = QStringLiteral("Hier können Sie den zu sendenden Text eingeben");
        a.SetElemente(2);
        clsAssiElement* e = a.Data(1);
        e->Typ = atEdit;
        e->Caption = QStringLiteral("&Betreff");
        e->Result = m_betreff;
        e->EditTyp = 0;
        e->Width = -1;
        e = a.Data(2);
        e->Typ = atMemo;
        e->Result = m_text;
        e->Height = -1;
        e->Width = -1;
    }
}

// Refuses a page with a required element left empty. The checks do not stop at the first gap, so
// the last one found is reported: with both printer and fax number missing, the message and
// element number are those of the fax number, 4.
void clsFax::Assi_AssValidate(long Page, bool& Cancel, QString& Msg, long& ErrObjNr) {
    frmTLAssistent& a = *m_assi;
    auto refuse = [&](long element, const QString& text) {
        Cancel = true;
        Msg = text;
        ErrObjNr = element;
    };
    if (Page == 1) {
        if (a.Data(1)->Result.isEmpty()) refuse(1, QStringLiteral("Sie müssen einen Drucker auswählen."));
        if (a.Data(2)->Result.isEmpty()) refuse(2, QStringLiteral("Sie müssen einen Absender angeben."));
        if (a.Data(4)->Result.isEmpty()) refuse(4, QStringLiteral("Sie müssen eine Faxnummer angeben."));
    } else if (Page == 2) {
        if (a.Data(2)->Result.isEmpty()) refuse(2, QStringLiteral("Sie müssen einen zu sendenden Text angeben."));
    }
}

// Takes a page's results into the members; page 1 also stores printer, tray, sender and the note
// choice for the next fax.
void clsFax::Assi_SaveResults(long Page) {
    frmTLAssistent& a = *m_assi;
    if (Page == 1) {
        m_drucker = a.Data(1)->Result;
        m_schacht = static_cast<long>(Common().TextToDouble(a.Data(1)->Result2));
        (void)BriefRegistry::Write(FaxKey, QStringLiteral("Drucker"), m_drucker);
        (void)BriefRegistry::Write(FaxKey, QStringLiteral("Schacht"), QString::number(m_schacht));
        m_absender = CrOnly(a.Data(2)->Result);
        (void)BriefRegistry::Write(FaxKey, QStringLiteral("Absender"), m_absender);
        m_empfaenger = a.Data(3)->Result;
        // The comparison must come before m_faxNummer is overwritten. Once set, the mark stays:
        // saving page 1 a second time compares the new number with itself and would otherwise
        // clear it.
        if (!m_nummerGeaendert) m_nummerGeaendert = a.Data(4)->Result != m_faxNummer;
        m_faxNummer = a.Data(4)->Result;
        if (m_mitVermerk) {
            m_vermerkGewuenscht = Common().TextToDouble(a.Data(5)->Result) != 0;
            (void)BriefRegistry::Write(FaxKey, QStringLiteral("VermerkInKette"), m_vermerkGewuenscht ? QStringLiteral("-1") : QStringLiteral("0"));
        }
        // The list is read as the page's last element, whichever number it has. Result "3" gives
        // index 2; "0" gives -1, which the range check below treats as no text.
        m_gewaehlt = static_cast<long>(std::lround(Common().TextToDouble(a.Data(a.Elemente())->Result))) - 1;
        // No text list, or no entry chosen: the salutation alone.
        m_text = m_anrede + (m_gewaehlt >= 0 && m_gewaehlt < m_texte.size() ? m_texte[m_gewaehlt] : QString());
    } else if (Page == 2) {
        m_betreff = a.Data(1)->Result;
        m_text = a.Data(2)->Result;
    }
}

// Runs when the wizard is finished. The number is announced before printing begins, and only if
// the caller did not already have it in this form.
void clsFax::Assi_Ready() {
    if (m_drucker.isEmpty()) return;
    if (!m_nummerGegeben || m_nummerGeaendert) Q_EMIT FaxNummerEingegeben(m_faxNummer);
    Drucken();
}

// Prints the fax from the members. The steps share the print position Zeile and the page count
// Seite, and PrintHeader moves Zeile on to where the body may begin.
void clsFax::Drucken() {
    Fehlerwacht::Instance().Enter(QStringLiteral("[clsFax] Private Sub Drucken()"));
    const double Spalte = 20;
    double Zeile = 15;
    long Seite = 1;
    Procedure(Modul, QStringLiteral("Drucken")).Run({
        {50000, [&] { m_druck = std::make_unique<Druck>(); }},
        {50010, [&] {
             m_druck->SetPrinter(m_drucker);
             m_druck->StartDoc(72, 1, -m_schacht, QString(), false);
         }},
        {50020, [&] {
             // The name contains the user and, if there is one, the subject, so the job can be
             // recognised by it.
             m_druck->SetDocName(m_betreff.isEmpty()
                                     ? QStringLiteral("Fax ohne Betreff von ") + TLStart::UserName
                                     : QStringLiteral("Fax von ") + TLStart::UserName + QStringLiteral(" - ") + m_betreff);
         }},
        {50030, [&] {
             m_druck->SetFaxNumber(m_faxNummer);
             m_druck->SetFaxMode(2);
         }},
        {50040, [&] { PrintHeader(Zeile, Spalte, Seite); }},
        {50050, [&] {
             // With this setting on, two other spellings of the greeting mark are brought to
             // «GRUSS» first, because ExpandText works on m_text in place and its result is what
             // gets printed.
             if (Common().TextToDouble(BriefRegistry::Read(QStringLiteral("DEDovuz\\optAllgemein"), QStringLiteral("UseFormelFax"))) != 0) {
                 m_text.replace(QStringLiteral("«Gruss»"), QStringLiteral("«GRUSS»"));
                 m_text.replace(QStringLiteral("«gruss»"), QStringLiteral("«GRUSS»"));
             }
             modMain::ExpandText(m_text);
         }},
        {50060, [&] {
             // Each line of the text is printed in as many pieces as it needs. The loop tests at
             // its end, so an empty line still prints once and moves the position down by 5 mm.
             for (QString rest : m_text.split(CRLF)) {
                 do {
                     // Checked before each piece, so that one long line can also run over to the
                     // next page. A follow page starts at 18, its header adds 13, and the body
                     // lines stand at 31, 36 and so on up to 266: 48 lines.
                     if (Zeile > 270) {
                         m_druck->NewPage(false);
                         ++Seite;
                         Zeile = 18;
                         PrintHeader(Zeile, Spalte, Seite);
                     }
                     const QString piece = CheckLength(m_druck.get(), rest);
                     m_druck->PrintTextMM(Zeile, Spalte, piece, 10, 0, true);
                     Zeile += 5;
                 } while (!rest.isEmpty());
             }
         }},
        {50070, [&] { m_druck->EndDoc(); }},
        {50080, [&] {
             // Only a fax that went out is noted (not one the queue refused and the user went on).
             if (!m_druck->Printed()) return;
             const bool vermerken = m_mitVermerk && m_vermerkGewuenscht;
             if (vermerken)
                 m_vermerk = m_betreff.isEmpty() ? QStringLiteral("Fax ohne Betreff versandt") : QStringLiteral("Fax: ") + m_betreff;
             // On a CUPS queue the fax is sent when its job completed, not when the queue took it.
             bool cupsJob = false;
             // An output that is a positive number, such as "123", is taken as a job number, and
             // the note waits for that job. For other output there is nothing to watch, so the
             // note is sent right away.
             const int jobId = m_druck->LastOutput().toInt(&cupsJob);
             if (cupsJob && jobId > 0) FolgeFax(jobId, m_drucker, m_faxNummer, vermerken, m_vermerk, m_ticketNummer);
             else if (vermerken) Q_EMIT VermerkInArbeitsKette(m_vermerk, m_ticketNummer);
         }},
    });
}

// Prints the top of a page and advances Zeile past it; the caller goes on printing at the value it
// gets back.
void clsFax::PrintHeader(double& Zeile, double Spalte, long AktuelleSeite) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[clsFax] Private Sub PrintHeader(ByRef Zeile As Double, ByVal Spalte As Double, ByVal "
                       "AktuelleSeite As Long)"),
        {{QStringLiteral("Zeile"), Zeile}, {QStringLiteral("Spalte"), Spalte}, {QStringLiteral("AktuelleSeite"), AktuelleSeite}});
    Druck& d = *m_druck;
    Procedure(Modul, QStringLiteral("PrintHeader")).Run({
        {50000, [&] {
             d.PrintTextMM(Zeile, 105, QStringLiteral("F A X N A C H R I C H T"), 14, 256, true);
             d.PrintTextMM(Zeile, 195, QStringLiteral("Seite ") + QString::number(AktuelleSeite), 8, 128, true);
             d.DrawLineMM(Zeile + 1, Spalte, Zeile + 1, 195, false, -1, 10);
             Zeile += 13;
             // Follow pages carry just the title, page number and rule; sender, recipient and
             // subject belong to page 1.
             if (AktuelleSeite > 1) Procedure::Leave();
         }},
        {50010, [&] {
             // Sender lines stand 4 mm apart, and their number sets the block's height: three
             // lines move Zeile on by 4 * 3 + 4 = 16 mm. The additional text stands 90 mm to the
             // right at the same height, cut to two lines.
             const QStringList sender = SplitCr(m_absender);
             for (int i = 0; i < sender.size(); ++i)
                 d.PrintTextMM(Zeile + 4 * i, Spalte, sender[i], i == 0 ? 10 : 0, 0, true);
             const QStringList zusatz = SplitCr(BriefRegistry::Read(FaxKey, QStringLiteral("AbsenderZusatz")));
             for (int i = 0; i < std::min<qsizetype>(2, zusatz.size()); ++i)
                 d.PrintTextMM(Zeile + 4 * i, Spalte + 90, zusatz[i], 0, 0, true);
             Zeile += 4 * sender.size() + 4;
         }},
        {50020, [&] {
             d.PrintTextMM(Zeile, Spalte, QStringLiteral("von:"), 0, 0, true);
             d.PrintTextMM(Zeile, Spalte + 10, TLStart::UserName, 0, 0, true);
             Zeile += 8;
             d.PrintTextMM(Zeile, Spalte, QStringLiteral("an:"), 0, 0, true);
             // Zeile moves only after a line is printed, so the first recipient line stands beside
             // "an:" and further ones below it.
             for (const QString& line : m_empfaenger.split(CRLF)) {
                 d.PrintTextMM(Zeile, Spalte + 10, line, 10, 0, true);
                 Zeile += 4;
             }
         }},
        {50030, [&] {
             Zeile += 10;
             d.PrintTextMM(Zeile, Spalte,
                           QStringLiteral("Fax am ") + Dates().ToDisplay(Env().DateText()) + QStringLiteral(" um ") +
                               Env().TimeText() + QStringLiteral(" Uhr erstellt, Faxnummer: ") + m_faxNummer,
                           10, 0, true);
             Zeile += 10;
             if (!m_betreff.isEmpty()) d.PrintTextMM(Zeile, Spalte, QStringLiteral("Betreff: ") + m_betreff, 10, 0, true);
             // The space is added with or without a subject, so the body starts at the same
             // height. With three sender lines and one recipient line, that is 82 mm on page 1.
             Zeile += 6;
         }},
    });
}

// Cuts the next piece that fits the page off A and leaves the rest there; Drucken calls it until A
// is empty. That loop relies on a printer being passed: without one there is no width to measure,
// and A is not shortened.
QString clsFax::CheckLength(Druck* Drucker, QString& A) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[clsFax] Private Function CheckLength(ByVal Drucker As Druck, ByRef A As String) As String"),
        {{QStringLiteral("Drucker"), ParamValue::Type()}, {QStringLiteral("A"), A}});
    QString piece;
    Procedure(Modul, QStringLiteral("CheckLength")).Run({{50000, [&] {
        FaxZeile::Breite breite;
        // Widths come from the printer object itself. 10031 twips still fit, as 10031 / 57 drops
        // to 175, while 10032 give 176 and are cut.
        if (Drucker) breite = [Drucker](const QString& t) { return Drucker->TextWidth(t); };
        piece = FaxZeile::Abschneiden(breite, A);
    }}});
    return piece;
}

// Follows a queued job to its end and sends the note only if it completed. The handlers run later
// and hold copies of the arguments, since the members passed in may by then belong to another fax.
void clsFax::FolgeFax(int jobId, const QString& drucker, const QString& nummer, bool vermerken, const QString& vermerk,
                      const QString& ticket) {
    // The limit is 30 minutes in milliseconds; the message for an unconfirmed fax names the same
    // time in words and has to change with it. As a child of this object, the watch is deleted
    // with it even if no result has come.
    auto* watch = new CupsJobWatch(jobId, drucker, 30 * 60 * 1000, this);
    const QString wo = QStringLiteral("(Auftrag %1 im Drucker \"%2\")").arg(jobId).arg(drucker);
    auto sagen = [](const QString& text) { Common().MsgBox(text, MB::Exclamation, QStringLiteral("Fax schicken")); };
    // Queued: the note and the messages come from the event loop, never from inside the watch.
    connect(watch, &CupsJobWatch::Fertig, this, QtEdge::Slot("clsFax", "Fertig", [this, watch, vermerken, vermerk, ticket] {
        watch->deleteLater();
        if (vermerken) Q_EMIT VermerkInArbeitsKette(vermerk, ticket);
    }), Qt::QueuedConnection);
    // A held job or a stopped printer is not an end: the user is told, but the watch is kept, so
    // completion can still bring the note.
    connect(watch, &CupsJobWatch::Wartet, this, QtEdge::Slot("clsFax", "sagen", [=](CupsJobWatch::Lage lage) {
        sagen(lage == CupsJobWatch::Lage::Angehalten
                  ? QStringLiteral("Das Fax an %1 wird zurückgehalten %2 und ist noch nicht gesendet.").arg(nummer, wo)
                  : QStringLiteral("Der Drucker \"%1\" ist angehalten: Das Fax an %2 ist noch nicht gesendet. Es wird gesendet, "
                                   "sobald der Drucker wieder freigegeben ist.")
                        .arg(drucker, nummer));
    }), Qt::QueuedConnection);
    // A cancelled job ends the watch without a note; the message mentions this only if a note had
    // been wanted.
    connect(watch, &CupsJobWatch::Gescheitert, this, QtEdge::Slot("clsFax", "Gescheitert", [=] {
        watch->deleteLater();
        sagen(QStringLiteral("Das Fax an %1 wurde nicht gesendet: Der Auftrag wurde abgebrochen %2.").arg(nummer, wo) +
              (vermerken ? QStringLiteral(" Es wird nicht in der Arbeitskette vermerkt.") : QString()));
    }), Qt::QueuedConnection);
    // When the time is up the outcome is still open, so no note is made, and the watch ends here
    // even if the job is sent afterwards.
    connect(watch, &CupsJobWatch::Unbestaetigt, this, QtEdge::Slot("clsFax", "Unbestaetigt", [=] {
        watch->deleteLater();
        sagen(QStringLiteral("Das Fax an %1 ist nach 30 Minuten noch nicht gesendet %2.").arg(nummer, wo) +
              (vermerken ? QStringLiteral(" Es wird nicht in der Arbeitskette vermerkt.") : QString()));
    }), Qt::QueuedConnection);
}
