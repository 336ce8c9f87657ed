// The letter window: the letterhead, read from the letterhead database, shown in the two
// letterhead boxes and printed at the top of the pages.
#include "letter/frmBrief.h"

#include "core/StepRunner.h"
#include "letter/BriefRegistry.h"
#include "letter/BriefSeite.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/print/Druck.h"
#include "platform/widgets/rtf/RtfReader.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QScrollBar>
#include <QTextEdit>

namespace {

// A Boolean text of the registry: "-1", "1", "True" are true.
bool IsTrueText(const QString& t) {
    const QString v = t.trimmed();
    if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    bool ok = false;
    // Any number other than zero counts as true; other words than "true" and unreadable text count
    // as false.
    const double n = v.toDouble(&ok);
    return ok && n != 0;
}

// Millimetres (the leading number, point as decimal separator) in print units; empty: def.
long MMText(const QString& t, long def) {
    // def is already in print units and is returned unscaled. Only a blank text gets it; a text
    // without a readable number gives 0 instead.
    if (t.trimmed().isEmpty()) return def;
    const QString v = t.trimmed();
    // The scan takes a sign, digits and points and stops at anything else: "12.5 mm" gives 12.5,
    // but "12,5" gives 12 because the comma ends the number.
    qsizetype i = 0;
    if (i < v.size() && (v[i] == QLatin1Char('-') || v[i] == QLatin1Char('+'))) ++i;
    while (i < v.size() && (v[i].isDigit() || v[i] == QLatin1Char('.'))) ++i;
    bool ok = false;
    const double mm = v.left(i).toDouble(&ok);
    return ok ? qRound(mm * Units::TwipsPerMM) : 0;
}
}  // namespace

// Expects text that ends in a CR LF pair, as FillFromRows builds it, and takes off two characters
// at a time. "A\r\n\r\n" becomes "A\r\n" and then "A", so blank lines at the end go too. Other
// text would lose its last two characters, since the first cut is made without a test.
QString frmBrief::RemoveLastCR(const QString& a) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmBrief] Private Function RemoveLastCR(ByVal A As String) As String"),
                                  {{QStringLiteral("A"), a}});
    QString r = a;
    Procedure(QStringLiteral("frmBrief"), QStringLiteral("RemoveLastCR")).Run({{50000, [&] {
        if (r.isEmpty()) return;
        r.chop(2);
        while (r.endsWith(QLatin1Char('\n'))) r.chop(2);
    }}});
    return r;
}

// Joins the fields Von to Bis, counted from 1 and both included, with one line each. IgnoreEmpty
// set to true keeps empty fields as blank lines; false leaves them out. A range outside the
// record's mask gives an empty text, not a part of it.
QString frmBrief::FillFromRows(const clsTLRecordPtr& r, long Von, long Bis, bool IgnoreEmpty) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[frmBrief] Private Function FillFromRows(R As clsTLRecord, ByVal Von As Long, ByVal Bis As Long, "
                       "Optional ByVal IgnoreEmpty As Boolean = False) As String"),
        {{QStringLiteral("R"), ParamValue::Type()},
         {QStringLiteral("Von"), Von},
         {QStringLiteral("Bis"), Bis},
         {QStringLiteral("IgnoreEmpty"), IgnoreEmpty}});
    QString text;
    Procedure(QStringLiteral("frmBrief"), QStringLiteral("FillFromRows")).Run({{50000, [&] {
        if (!r || Von < 1 || !r->Maske() || Bis > r->Maske()->Count()) return;
        for (long i = Von; i <= Bis; ++i) {
            const QString f = r->Feld(i);
            if (IgnoreEmpty || !f.isEmpty()) text += f + QStringLiteral("\r\n");
        }
        // Takes off the last line break and any blank lines at the end; fields that are all empty
        // therefore give an empty text even with IgnoreEmpty.
        text = RemoveLastCR(text);
    }}});
    return text;
}

// Brings the letterhead in line with State().Kopf, which the caller must set first. A positive
// number is looked up and shown through FuelleKopf; 0, a negative number or other text means no
// letterhead and clears the boxes, the record and the sender.
void frmBrief::ReadKopf() {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmBrief] Private Sub ReadKopf()"));
    Procedure(QStringLiteral("frmBrief"), QStringLiteral("ReadKopf")).Run({{50000, [&] {
        const QString nummer = State().Kopf.trimmed();
        bool numeric = false;
        const long n = nummer.toLong(&numeric);
        if (numeric && n > 0) {
            const clsTLDBPtr& db = State().Koepfe;
            // With no open database the letterhead shown so far stays, including m_kopfRecord.
            if (!db || !db->IsOpen()) return;
            m_kopfRecord = db->RecordSet()->IndexObj(1)->Finden(nummer, QString(), QString(), 0);
            FuelleKopf(m_kopfRecord);
        } else {
            m_kopfRecord.reset();
            RTFKopf[0]->setPlainText(QString());
            RTFKopf[1]->setPlainText(QString());
            m_absender.clear();
        }
    }}});
}

// Copies a record into what the window shows and prints with. Field 1 is the number, 2 to 4 fill
// the left box without empty lines, 5 to 17 the right box with its blank lines kept, 18 is the
// sender. It does not set m_kopfRecord; the caller does that.
void frmBrief::FuelleKopf(const clsTLRecordPtr& r) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmBrief] Private Sub FuelleKopf(R As clsTLRecord)"),
                                  {{QStringLiteral("R"), ParamValue::Type()}});
    if (!r || m_filling) return;
    // Setting UpDown and txtKopf below raises their events. While this flag is set, the handlers
    // in ConnectEvents return at once; otherwise they would call ReadKopf and so come back here.
    m_filling = true;
    Procedure(QStringLiteral("frmBrief"), QStringLiteral("FuelleKopf")).Run({
        {50000, [&] { State().Kopf = r->Feld(1); }},
        {50010, [&] { RTFKopf[0]->setPlainText(FillFromRows(r, 2, 4).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))); }},
        {50020, [&] { RTFKopf[1]->setPlainText(FillFromRows(r, 5, 17, true).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))); }},
        {50030, [&] { m_absender = r->Feld(18); }},
        {50040, [&] {
             txtKopf->SetText(State().Kopf);
             // The bar's range ends at 9, so for a higher number it stops there while txtKopf
             // shows the full number.
             UpDown->setValue(State().Kopf.toInt());
         }},
    });
    m_filling = false;
}

// Decides for the page about to print whether letterhead and picture are left out. m_geprueft
// counts the calls since DruckeNachricht set it to 0: the first call belongs to page 1, which
// shows both whatever the registry says.
void frmBrief::CheckBereich() {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmBrief] Private Sub CheckBereich()"));
    Procedure(QStringLiteral("frmBrief"), QStringLiteral("CheckBereich")).Run({{50000, [&] {
        // Both are reset first, so a missing registry value means that letterhead and picture are
        // printed.
        m_keinKopf = false;
        m_keinWappen = false;
        ++m_geprueft;
        if (m_geprueft > 1) {
            const QString kopf = BriefRegistry::Read(BriefRegistry::kBrief, QStringLiteral("Kopfzeile"));
            if (!kopf.isEmpty()) m_keinKopf = IsTrueText(kopf);
            const QString wappen = BriefRegistry::Read(BriefRegistry::kBrief, QStringLiteral("WappenNurSeite1"));
            if (!wappen.isEmpty()) m_keinWappen = IsTrueText(wappen);
        }
        if (m_keinKopf && m_geprueft > 1) {
            // Without a letterhead the page line moves up from 44 to 14. These two values are not
            // set back here; DruckeNachricht does that for each document.
            m_folgeOhneKopf = true;
            m_folgeZeile = 14;
        }
    }}});
}

// Prints the letterhead of one page: three lines on the left, the details on the right, then the
// picture. m_kopfUnten takes the lower edge of the text for the body's rectangle. What a page
// leaves out follows from the count in CheckBereich, not from Seite or Komplett.
void frmBrief::PrintAnwenderKopfzeile(Druck& drucker, long LINKERRANDGV90, long Seite, bool Komplett, bool FromRegistry,
                                      const QString& Grafik, long Zeile, long Spalte, double Breite, double Hoehe) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[frmBrief] Public Sub PrintAnwenderKopfzeile(Drucker As Druck, ByVal LINKERRANDGV90 As Long, "
                       "ByVal Seite As Long, ByVal Komplett As Boolean, Optional ByVal FromRegistry As Boolean = True, "
                       "Optional ByVal Grafik As String, Optional ByVal Zeile As Long, Optional ByVal Spalte As Long, "
                       "Optional ByVal Breite As Double, Optional ByVal Hoehe As Double)"),
        {{QStringLiteral("Drucker"), ParamValue::Type()},
         {QStringLiteral("LINKERRANDGV90"), LINKERRANDGV90},
         {QStringLiteral("Seite"), Seite},
         {QStringLiteral("Komplett"), Komplett},
         {QStringLiteral("FromRegistry"), FromRegistry}});
    // This copy keeps the record alive until the end, even if an event replaces m_kopfRecord while
    // a message box is open.
    const clsTLRecordPtr r = m_kopfRecord;
    // Taken before anything is printed; the lower edge is later measured against this state.
    const BriefSeite::Stand stand = BriefSeite::StandVon(drucker);
    // Stays 0 when the page gets no letterhead text, so the last page's edge does not push the
    // body down.
    m_kopfUnten = 0;
    Procedure(QStringLiteral("frmBrief"), QStringLiteral("PrintAnwenderKopfzeile")).Run({
        {50000, [&] { CheckBereich(); }},
        {50010, [&] {
             // Leave also skips the picture step: without a letterhead record there is no picture
             // either.
             if (!r || m_keinKopf) Procedure::Leave();
         }},
        {50020, [&] {
             const long s = State().Stil;
             const double c = LINKERRANDGV90;
             drucker.PrintText(28, c, static_cast<int>(s), r->Feld(2), true);
             // Style 1 sets the three lines closer together, at rows 28, 32 and 36; the others
             // stand at 28, 34 and 40.
             const double r2 = s == 1 ? 32 : 34;
             drucker.PrintText(r2, c, static_cast<int>(s), r->Feld(3), true);
             drucker.PrintText(s == 1 ? r2 + 4 : r2 + 6, c, static_cast<int>(s), r->Feld(4), true);
         }},
        {50030, [&] {
             // Empty fields take no row, so the lines close up. Fields 5 to 7 use 30, 34 and 38 at
             // most; a filled field 8 starts the second block at 54, and with all fields filled
             // field 17 ends at row 90.
             double row = 30;
             for (long i = 5; i <= 17; ++i) {
                 const QString t = r->Feld(i);
                 if (t.isEmpty()) continue;
                 if (i == 8) row = 54;
                 drucker.PrintTextMM(row, 145, t, 10, 0, true);
                 row += 4;
             }
         }},
        {50040, [&] {
             if (!r->Feld(2).isEmpty() || !r->Feld(3).isEmpty() || !r->Feld(4).isEmpty()) drucker.EndHeader();
             // The body of this page keeps clear of the lines just printed.
             m_kopfUnten = BriefSeite::UntersteZeileSeit(drucker, stand);
         }},
        {50050, [&] {
             if (m_keinWappen) Procedure::Leave();
             // From loading the picture to printing it every error goes on with the next statement.
             QString datei;
             // In print units from here on, whichever source they come from.
             long zeile = 0, spalte = 0, breite = 0, hoehe = 0;
             if (FromRegistry) {
                 const QString use = BriefRegistry::Read(BriefRegistry::kBrief, QStringLiteral("Landeswappen verwenden"));
                 // The switch has to be a whole number other than zero; toLong gives 0 for a word,
                 // which leaves the picture out.
                 if (use.trimmed().isEmpty() || use.trimmed().toLong() == 0) return;
                 datei = BriefRegistry::Read(BriefRegistry::kBrief, QStringLiteral("Landeswappen"));
                 if (datei.isEmpty()) return;
                 // The defaults for row and column are already in print units, while the registry
                 // texts are millimetres. Width and height default to 0, meaning not given.
                 zeile = MMText(BriefRegistry::Read(BriefRegistry::kBrief, QStringLiteral("WappenZeile")), 960);
                 spalte = MMText(BriefRegistry::Read(BriefRegistry::kBrief, QStringLiteral("WappenSpalte")), 5760);
                 breite = MMText(BriefRegistry::Read(BriefRegistry::kBrief, QStringLiteral("WappenBreite")), 0);
                 hoehe = MMText(BriefRegistry::Read(BriefRegistry::kBrief, QStringLiteral("WappenHoehe")), 0);
             } else {
                 if (Grafik.isEmpty()) return;
                 datei = Grafik;
                 zeile = qRound(Zeile * Units::TwipsPerMM);
                 spalte = qRound(Spalte * Units::TwipsPerMM);
                 breite = qRound(Breite * Units::TwipsPerMM);
                 hoehe = qRound(Hoehe * Units::TwipsPerMM);
             }
             // A missing or unreadable file leaves the page without the picture; only a file that is
             // no picture of a known format is reported.
             if (!QFileInfo(datei).isFile()) return;
             QImageReader reader(datei);
             const QImage bild = reader.read();
             // Other read errors, such as a file that cannot be opened, end quietly here; the two
             // format errors fall through to the message.
             if (bild.isNull() && reader.error() != QImageReader::UnsupportedFormatError &&
                 reader.error() != QImageReader::InvalidDataError)
                 return;
             if (bild.isNull()) {
                 Common().MsgBox(QStringLiteral("Es wird ein ungültiges Grafikformat verwendet.\r\rDateiname: ") + datei +
                                     QStringLiteral("\r\rUnterstützte Grafikformate sind *.GIF, *.JPG und *.BMP"),
                                 MB::Critical, QStringLiteral("Falsches Grafikformat"));
                 return;
             }
             // Registry sizes count only as a pair: a width with no height is dropped too, so both
             // arrive as 0. Sizes passed by a caller are left as given.
             if (FromRegistry && !(hoehe > 0 && breite > 0)) hoehe = breite = 0;
             drucker.PrintPicture(bild, zeile, spalte, hoehe, breite, 300);
         }},
    });
}
