// The print of the mask window in its screen layout: every field's label and the value its
// control shows at the field's row and column, the mask pages one below the other with a rule
// between them, a page that does not fit moved whole to the next sheet; every sheet with the
// caption as title and the program's version line as footer.
#include "masks/frmIOM.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "masks/MaskPrint.h"
#include "platform/base/XdgPaths.h"
#include "platform/storage/TLIO.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/print/Druck.h"

#include <QCheckBox>
#include <QCoreApplication>

#include <memory>

namespace {
using MaskPrint::RowMM;

// Prints the mask through a Druck job, as a chain of steps run by Procedure. The steps choose the
// printer, open the document, fit the title, draw the mask pages, add the footer and submit the
// job, in that order. They share the job and the position on the paper through captured locals:
// base is the line offset of the current mask page, highest its last used row and sheet the number
// of the current sheet. Fields that Printable rejects count neither for the drawing nor for the
// height of a page.
bool Printable(const TLIO& io) {
    const long t = io.Typ;
    return t != 254 && t != 255 && t != 8 && t != 253 && t != 245 && io.Zeile >= 1;
}
}  // namespace

bool frmIOM::Drucken(bool preview) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmIOM] Public Sub Drucken(PreView As Boolean)"),
                                  {{QStringLiteral("PreView"), preview}});
    std::unique_ptr<Druck> job;
    QString printer;
    QString caption;
    long titleSize = 0;
    // So large that the first mask page with rows cannot fit, which sends it through the same
    // branch as a page overflow and starts sheet 1 at base 24.
    long base = 9999;
    long sheet = 0;
    long highest = 0;
    const auto title = [&] { job->PrintTitle(1000, 600, double(titleSize), 1, -1, caption, -1); };
    const auto pageNumber = [&](long n) { job->PrintText(RowMM(20), 75, 41, QStringLiteral("Seite ") + QString::number(n), true); };
    const auto footer = [&] { job->PrintText(RowMM(263), 5, 67, TLStart::VersionLine, true); };
    Procedure(QStringLiteral("frmIOM"), QStringLiteral("Drucken")).Run({
        {50000, [&] {
             caption = Caption();
             Common().ShowWaitInfo(QStringLiteral("Ich drucke ") + caption + QStringLiteral(" ..."));
             RunPulse::MitEingabe();
         }},
        {50010, [&] {
             job = std::make_unique<Druck>();
             printer = job->ChoosePrinter();
             RunPulse::MitEingabe();
             // Without a printer the print ends here, before a document is opened.
             if (printer.isEmpty()) Procedure::Leave();
         }},
        {50020, [&] {
             job->SetPrinter(printer);
             // The job's name; the printer "PDF" writes it as a file into the documents folder.
             job->SetDocName(caption);
             if (job->Printer() == QLatin1String("PDF")) job->SetPDFPath(XdgPaths::DocumentsDir());
             job->StartDoc(72, 1, 0, QStringLiteral("DIN A4 Blanko"), preview);
             job->SetFontName(QStringLiteral("Arial"));
             job->SetFont(-1, -1, 12, 1, -1, -1);
         }},
        {50030, [&] {
             titleSize = MaskPrint::TitleSize(job->TextWidth(caption));
             title();
         }},
        {50040, [&] {
             for (long i = 1; i <= m_felder; ++i) {
                 const TLIO& io = *Feld(i);
                 // A mask page begins at the first field and at each field with flag 0x10.
                 if (i == 1 || (io.Flags & 0x10)) {
                     if (sheet >= 1) {
                         // With highest 10, base goes from 24 to 56, and the rule is drawn at 56 *
                         // 60 - 120 = 3240.
                         base += highest * 4 - 8;
                         const double y = double(base) * 60 - 120;
                         job->DrawLine(y, 720, y, 11376, false, -1, -1);
                     }
                     highest = 0;
                     for (long k = i; k <= m_felder; ++k) {
                         const TLIO& f = *Feld(k);
                         if (k > i && (f.Flags & 0x10)) break;
                         if (Printable(f) && f.Zeile > highest) highest = f.Zeile;
                     }
                     // The whole mask page is tested before any of it is drawn. At base 56 a page
                     // with 60 rows reaches 56 + 240 - 8 = 288, which is over 260, so it moves to
                     // a new sheet. A page without printable rows never causes a change of sheet.
                     if (highest >= 1 && base + highest * 4 - 8 > 260) {
                         if (sheet == 0) {
                             sheet = 1;
                         } else {
                             // Sheet 1 gets its number only when a second sheet follows, so a
                             // print of one sheet carries none. Number and footer must be drawn
                             // before NewPage closes the sheet.
                             if (sheet == 1) pageNumber(1);
                             footer();
                             job->NewPage(false);
                             ++sheet;
                             title();
                             pageNumber(sheet);
                         }
                         base = 24;
                     }
                 }
                 if (!Printable(io)) continue;
                 const QString label = MaskPrint::Label(io.Text());
                 const double row = RowMM(double(base + 4 * io.Zeile - 12));
                 if (!label.isEmpty()) job->PrintText(row, double(io.Spalte + 4), 2, label, true);
                 // A field without length is a mere label and has no value to print.
                 if (io.Laenge < 1) continue;
                 QString value;
                 if (QCheckBox* box = Check(i)) {
                     const bool on = box->isChecked();
                     value = io.Flags == 0 ? (on ? QStringLiteral("1") : QStringLiteral("0"))
                                           : (on ? QStringLiteral("J") : QStringLiteral("N"));
                 } else if (TLText* t = IO(i)) {
                     value = t->Text();
                 }
                 if (value.isEmpty() || io.Typ >= 254) continue;
                 const long L = long(label.size());
                 // The value starts after the label, and bit 0x20 of Typ moves it on by the
                 // field's length. With Spalte 10, a label of 6 characters and Laenge 8 the column
                 // is 20 without the bit and 28 with it.
                 if (!(io.Typ & 0x20)) job->PrintText(row, double(io.Spalte + L + 4), 9, value, true);
                 else job->PrintText(row, double(io.Spalte + io.Laenge + L + 4), 41, value, true);
             }
         }},
        {50050, [&] { footer(); }},
        // Its own step: a retry submits the job again without drawing the footer twice.
        {50060, [&] { job->NewPage(true); }},
    });
    job.reset();
    Common().HideWaitInfo();
    return true;
}
