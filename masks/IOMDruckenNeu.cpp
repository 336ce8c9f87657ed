// The list print of the shown record: per field its label and value, a ruled table for a chain,
// a text block for a memo that flows over as many pages as it needs, "Ja" or "Nein" for a check
// box; every page with the mask's caption as title and its page number.
#include "masks/IOM.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "masks/MaskPrint.h"
#include "masks/frmIOM.h"
#include "platform/base/TLError.h"
#include "platform/base/XdgPaths.h"
#include "platform/base/clsDates.h"
#include "platform/storage/Feldform.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/print/Druck.h"
#include "wizard/WizardLayout.h"

#include <QCheckBox>
#include <QCoreApplication>

#include <functional>
#include <optional>
#include <vector>

namespace {

using MaskPrint::RowMM;
using WizardLayout::RoundHalfEven;

// What a field prints besides its label.
enum class PrintKind { Skip, Value, RightValue, Date, Chain, Memo, Check, LabelOnly };

// Compares whole type numbers without masking bits. An unknown number gives nullopt, which makes
// KindOf try its bit tests. Type 254 depends on the length: 10 makes it a chain, any other length
// is skipped.
std::optional<PrintKind> NamedKind(long typ, long laenge) {
    if (typ == 255 || typ == 8) return PrintKind::Skip;
    if (typ == 254) return laenge == 10 ? PrintKind::Chain : PrintKind::Skip;
    if ((typ >= 0 && typ <= 5) || typ == 11 || typ == 12) return PrintKind::Value;
    if ((typ >= 35 && typ <= 37) || typ == 253) return PrintKind::RightValue;
    if (typ == 7 || typ == 15) return PrintKind::Date;
    if (typ == 38 || typ == 46) return PrintKind::Chain;
    if (typ == 22 || typ == 30) return PrintKind::Memo;
    if (typ == 70 || typ == 78) return PrintKind::Check;
    return std::nullopt;
}

// A type the table does not name is taken without its read-only (&H08) and marker (&H80) bits,
// so that read-only texts, times and the bank-code fields print their values; times print as
// dates.
PrintKind KindOf(long typ, long laenge) {
    // The exact match goes first, so 8 stays skipped although it would become 0, a value, without
    // its &H08 bit. Type 39 (&H27) passes the bit test and is a date. Type 13 fails both, loses
    // &H08, becomes 5 and prints its value; 14 becomes 6, which is not named, so only its label
    // prints.
    if (std::optional<PrintKind> k = NamedKind(typ, laenge)) return *k;
    if ((typ & 0x27) == 0x27) return PrintKind::Date;
    if (std::optional<PrintKind> k = NamedKind(typ & ~0x88L, laenge); k && *k != PrintKind::Skip) return *k;
    return PrintKind::LabelOnly;
}

// Ruling lines of the chain tables, in millimetres: rows of 4.25 mm per four print rows,
// columns of 2.55 mm less 1 mm; the right edge at column 78.
double LineY(double row) { return row / 4.0 * 4.25; }
// Column 8, where the chain tables begin, gives 8 * 2.55 - 1 = 19.4 mm.
double LineX(double column) { return column * 2.55 - 1.0; }
constexpr double kRightEdge = 198.9;

// A chain field's rows as a ruled table; newPage begins the next page.
void PrintChain(Druck& job, long& zeile, const clsTLRecordPtr& rec, long feldNr, const std::function<void()>& newPage) {
    if (!rec || feldNr < 1) return;
    const clsTLDBPtr db = rec->DatenBank();
    // Titles and widths are fetched below without a field number, so the database object has to be
    // given the chain's number first.
    if (db) db->KettenNr(feldNr);
    const clsRecordSetPtr rows = rec->Kette(feldNr);
    if (!rows) return;
    const long count = rows->Count();
    if (count == 0) return;
    zeile += 4;
    // Leaves room for the title row and one data row. From row 240 the title goes to 248, its
    // lower edge to 252 and the first data row to 256, the last row the loop below accepts.
    if (zeile > 240) newPage();

    const QStringList titel = db ? db->KettenTitel() : QStringList();
    const QList<long> breiten = db ? db->KettenBreiten() : QList<long>();
    // A column without a stored width counts as 0 wide instead of reading past the list.
    const auto breite = [&](qsizetype c) { return c < breiten.size() ? breiten[c] : 0L; };
    std::vector<long> start(size_t(titel.size()));
    std::vector<bool> shown(size_t(titel.size()));
    for (qsizetype c = 0; c < titel.size(); ++c) {
        // Columns start at 8 and move on by the previous width / 1.7 + 1, rounded: after a width
        // of 10 that is 6.88, so 7, and the second column starts at 15.
        start[size_t(c)] = c == 0 ? 8 : start[size_t(c - 1)] + RoundHalfEven(double(breite(c - 1)) / 1.7 + 1.0);
        // Hidden columns still move the later ones on, so a narrow column can show after a hidden
        // wide one: width 70 at column 8 reaches 78 and is dropped, the next starts at 50 and with
        // width 10 reaches only 60.
        shown[size_t(c)] = start[size_t(c)] + breite(c) < 76;
    }
    const double left = LineX(start.empty() ? 8 : double(start[0]));

    const auto titleRow = [&] {
        zeile += 8;
        for (qsizetype c = 0; c < titel.size(); ++c) {
            if (!shown[size_t(c)]) continue;
            const double x = LineX(double(start[size_t(c)]));
            job.PrintText(RowMM(double(zeile)), double(start[size_t(c)]), 11, titel[c].left(breite(c)), true);
            job.DrawLineMM(LineY(double(zeile - 4)), x, LineY(double(zeile + 4)), x, false, -1, -1);
        }
        job.DrawLineMM(LineY(double(zeile - 4)), left, LineY(double(zeile + 4)), kRightEdge, true, -1, -1);
        // The row counter now stands on the lower edge of the title row. Each data row adds 4 and
        // draws from 4 above its text to 4 below, so the first one joins the title without a gap.
        zeile += 4;
    };
    const auto closingLine = [&] { job.DrawLineMM(LineY(double(zeile)), left, LineY(double(zeile)), kRightEdge, false, -1, -1); };

    titleRow();
    for (long r = 1; r <= count; ++r) {
        zeile += 4;
        if (zeile > 256) {
            // The counter has already moved on by 4, which is the lower edge of the last printed
            // row, so the table is closed there before the page changes. The new page sets the
            // counter to 28, the title row takes it to 40 and the waiting row prints at 44.
            closingLine();
            newPage();
            titleRow();
            zeile += 4;
        }
        const double top = LineY(double(zeile - 4)), bottom = LineY(double(zeile + 4));
        job.DrawLineMM(top, left, bottom, left, false, -1, -1);
        job.DrawLineMM(top, kRightEdge, bottom, kRightEdge, false, -1, -1);
        for (qsizetype c = 0; c < titel.size(); ++c)
            if (shown[size_t(c)]) job.DrawLineMM(top, LineX(double(start[size_t(c)])), bottom, LineX(double(start[size_t(c)])), false, -1, -1);
        // A row that cannot be had still keeps its ruled, empty line, as the lines are drawn
        // before.
        const clsTLRecordPtr row = rows->Item(r);
        for (qsizetype c = 0; c < titel.size(); ++c)
            if (shown[size_t(c)] && row) job.PrintText(RowMM(double(zeile)), double(start[size_t(c)]), 3, row->Feld(long(c) + 1), true);
    }
    zeile += 4;
    closingLine();
    zeile += 4;
}

// A memo text from the next row on, continued on new pages under its repeated label; it ends
// 184 mm from the page's left edge and 282 mm from its top.
void PrintMemo(Druck& job, long& zeile, const QString& text, const QString& label, const std::function<void()>& newPage) {
    const double unit = Units::MMToTwips(1);
    const double right = double(RoundHalfEven(184 * unit));
    const double foot = double(RoundHalfEven(282 * unit));
    zeile += 4;
    int start = 0;
    int next = 0;
    for (;;) {
        const double left = 1152;
        // The text box is placed in twips, 60 to a print row: row 32 begins at 1920.
        const double top = double(zeile) * 60.0;
        double height = foot - top;
        bool placed = false;
        // With 300 twips or less left, nothing is printed here. Both next and start are then still
        // 0, and the text begins on the new page, where there is room enough.
        if (height > 300) {
            next = job.PrintTextBox(text, left, top, right - left, height, start, 0, -1);
            placed = true;
        }
        // A part that placed nothing would never end: the text stops there.
        if (next < 0 || (placed && next <= start)) {
            // Turns the end of the text back into a print row for the following field: top 1920
            // and height 1000 give 2920 / 60, so row 49.
            zeile = RoundHalfEven((top + height) / 60.0);
            return;
        }
        newPage();
        job.PrintText(RowMM(double(zeile)), 6, 10, label, true);
        zeile += 4;
        // The next part begins where the last one stopped, below the repeated label.
        start = next;
    }
}
}  // namespace

// Begins a page and sets the caller's row counter to 28, below the title, which is why the chain
// and memo code can simply go on counting after a page change. The first page needs no NewPage,
// since StartDoc has run just before. With column 5 the page number stands at column 75.
void IOM::PrintPageHeader(Druck* job, long& zeile, long column, const QString& titleSize, const QString& caption,
                          bool firstPage) {
    if (!job) return;
    if (!firstPage) job->NewPage(false);
    ++m_printPage;
    job->PrintTitle(1000, double(column * 120), double(titleSize.toLong()), 1, -1, caption, -1);
    job->PrintText(RowMM(20), double(column + 70), 41, QStringLiteral("Seite ") + QString::number(m_printPage), true);
    zeile = 28;
}

// Runs the print as ordered steps that share the job, caption, title size and row counter: choose
// the printer, open the document, measure the title, print the first header, then each field in
// turn. Values come from the bound record, except check boxes, which are read from the window.
// Chains and memos change pages themselves through the newPage function handed to them.
void IOM::DruckenNeu(bool preview) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[IOM] Public Sub DruckenNeu(Preview As Boolean)"),
                                  {{QStringLiteral("Preview"), preview}});
    std::unique_ptr<Druck> job;
    QString printer;
    QString caption;
    QString titleSize;
    long zeile = 0;
    long count = 0;
    Procedure(kModule, QStringLiteral("DruckenNeu")).Run({
        {50000, [&] {
             caption = Caption();
             Common().ShowWaitInfo(QStringLiteral("Ich drucke ") + caption + QStringLiteral(" ..."));
             RunPulse::MitEingabe();
         }},
        {50010, [&] {
             job = std::make_unique<Druck>();
             printer = job->ChoosePrinter();
             RunPulse::MitEingabe();
             // Without a chosen printer the remaining steps are skipped; the job is released and
             // the wait message hidden after the run.
             if (printer.isEmpty()) Procedure::Leave();
         }},
        {50020, [&] {
             job->SetPrinter(printer);
             // The job's name; the printer "PDF" writes it as a file into the documents folder.
             job->SetDocName(caption);
             if (job->Printer() == QLatin1String("PDF")) job->SetPDFPath(XdgPaths::DocumentsDir());
             job->StartDoc(72, 1, -7, QString(), preview);
             job->SetFontName(QStringLiteral("Arial"));
             job->SetFont(-1, -1, 12, 1, -1, -1);
         }},
        {50030, [&] { titleSize = QString::number(MaskPrint::TitleSize(job->TextWidth(caption))); }},
        {50040, [&] {
             // The page count is a member and would go on from the previous print without this
             // reset.
             m_printPage = 0;
             PrintPageHeader(job.get(), zeile, 5, titleSize, caption, true);
         }},
        {50050, [&] {
             if (m_mask) count = m_mask->Count();
             else if (m_ioDimensioned && !m_io.isEmpty()) count = long(m_io.size());
             // The loop reads m_io by position, so a mask that counts more fields than the list
             // holds must not lead past its end.
             if (count > long(m_io.size())) count = long(m_io.size());
         }},
        {50060, [&] {
             const auto newPage = [&] { PrintPageHeader(job.get(), zeile, 5, titleSize, caption, false); };
             for (long i = 1; i <= count; ++i) {
                 // Each field runs in a procedure of its own, so its failure is handled at that
                 // field.
                 const bool ok = Procedure(kModule, QStringLiteral("DruckenNeu")).Run({{50070, [&] {
                     const TLIO& io = *m_io[i - 1];
                     const PrintKind kind = KindOf(io.Typ, io.Laenge);
                     if (kind == PrintKind::Skip) return;
                     // Checked once before the label. Chains and memos, which can be longer than a
                     // page, do their own checks.
                     if (zeile > 256) newPage();
                     if (io.Flags & 0x10) zeile += 4;
                     const QString label = MaskPrint::Label(io.Text());
                     if (label.isEmpty()) return;
                     zeile += 4;
                     job->PrintText(RowMM(double(zeile)), 6, 10, label, true);
                     const long L = long(label.size());
                     const auto stored = [&] {
                         if (!m_record) return QString();
                         // Fields without a positive number are extra fields, which the record
                         // knows by name.
                         return io.FeldNr >= 1 ? m_record->Feld(io.FeldNr) : m_record->Wert(io.ZusatzName);
                     };
                     switch (kind) {
                     case PrintKind::Value:
                     case PrintKind::RightValue: {
                         const QString v = stored();
                         if (v.isEmpty()) break;
                         if (kind == PrintKind::Value) job->PrintText(RowMM(double(zeile)), double(L + 6), 2, v, true);
                         else job->PrintText(RowMM(double(zeile)), double(io.Laenge + L + 6), 34, v, true);
                         break;
                     }
                     case PrintKind::Date: {
                         const QString v = stored();
                         if (v.isEmpty()) break;
                         // The record holds the stored form of the date; the field's format turns
                         // it into the displayed one.
                         job->PrintText(RowMM(double(zeile)), double(L + 6), 2, Feldform::VonFeld(io).Anzeige(v), true);
                         break;
                     }
                     case PrintKind::Check: {
                         // The tick is taken from the control as it stands, so an unsaved change
                         // prints. Without a window or control, an error is raised instead of
                         // printing "Nein".
                         frmIOM* w = m_window.data();
                         QCheckBox* box = w ? w->Check(i) : nullptr;
                         if (!box)
                             throw TLError(340, QStringLiteral("Steuerelementfeld-Element '%1' existiert nicht").arg(i),
                                           QStringLiteral("IOM"));
                         job->PrintText(RowMM(double(zeile)), double(io.Laenge + L + 6), 2,
                                        box->isChecked() ? QStringLiteral("Ja") : QStringLiteral("Nein"), true);
                         break;
                     }
                     case PrintKind::Chain:
                         PrintChain(*job, zeile, m_record, io.FeldNr, newPage);
                         break;
                     case PrintKind::Memo: {
                         if (!m_record) break;
                         const QString text = m_record->Feld(io.FeldNr);
                         if (!text.isEmpty()) PrintMemo(*job, zeile, text, label, newPage);
                         break;
                     }
                     case PrintKind::Skip:
                     case PrintKind::LabelOnly:
                         break;
                     }
                 }}});
                 // A field that fails ends the whole print, and the closing NewPage step is not
                 // reached.
                 if (!ok) Procedure::Leave();
             }
         }},
        {50080, [&] { job->NewPage(true); }},
    });
    // The job is released while the wait message still shows, on the early exits too.
    job.reset();
    Common().HideWaitInfo();
}
