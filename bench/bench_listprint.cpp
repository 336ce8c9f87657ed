// Printing a database as a list into a PDF file: a 10,000-record Adressen database with a
// "standard.viw" is printed once as the whole-database list (grid command 3, the print dialog
// answered by script) and once as a selected-records list (the list print wizard's Finish over
// the selected-records list holding every record), each through a print output that writes the
// finished job with the renderer the PDF and CUPS outputs use. The baseline of each is a bare
// QPdfWriter in the same process that draws the same text lines at the same places in the same
// fonts (and the same frames). Everything is timed after one untimed print, so that no figure
// pays the process's first loading of the fonts. VELINOR_BENCH_RECORDS sets another record count.
#include "bench/BenchAdressen.h"
#include "databases/TLDatenbanken.h"
#include "letter/frmDruckDialog.h"
#include "lists/frmList.h"
#include "platform/base/ArgDict.h"
#include "platform/base/Registry.h"
#include "platform/base/RtmTexts.h"
#include "platform/storage/Adresse.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/ScriptedDialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/print/Druck.h"
#include "platform/widgets/print/PrintRenderer.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

// The benchmark's view of the controller: the selected-records list filled with every record, as
// a selection's end fills it, and the list print wizard's Finish over it.
class TLDatenbankenListenPruefung {
public:
    explicit TLDatenbankenListenPruefung(TLDatenbanken& c) : c(c) {}
    TLDatenbanken& c;

    // The list of all records; its row count.
    long Fuellen() {
        c.SelSaetze.assign(1, 0);
        for (long n = 1; n <= c.mDatenbank->Anzahl(); ++n) c.SelSaetze.push_back(n);
        c.SelAnzahl = c.mDatenbank->Anzahl();
        c.SelektierteFuellen();
        return c.frmSelektierte ? c.frmSelektierte->GridRows() : 0;
    }

    // The wizard's Finish with one copy, no duplex and no memo texts, on the printer of list
    // prints.
    void Finish() {
        ListendruckLauf::Vorgaben& v = c.mListendruck->Einstellungen();
        v.Kopien = 1;
        v.DuplexBit = 0;
        v.MemoDruck = false;
        v.Vorschau = false;
        c.Assi_Ready();
    }
};

namespace {

// Writes each finished job as a PDF file and keeps it for the baseline.
class PdfAusgabe : public PrintOutput {
public:
    explicit PdfAusgabe(QString datei) : m_datei(std::move(datei)) {}
    QString Output(const PrintJob& job) override {
        QElapsedTimer t;
        t.start();
        QFile f(m_datei);
        if (!f.open(QIODevice::WriteOnly) || !PrintRenderer::WritePdf(f, job)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(m_datei));
            std::exit(1);
        }
        schreiben = static_cast<double>(t.nsecsElapsed()) / 1e9;
        // The copy kept for the baseline is the benchmark's own work: it is not counted.
        QElapsedTimer k;
        k.start();
        letzter = job;
        kopieren = static_cast<double>(k.nsecsElapsed()) / 1e9;
        return m_datei;
    }
    PrintJob letzter;
    double schreiben = 0;  // seconds spent writing the PDF
    double kopieren = 0;   // seconds spent keeping the copy of the job

private:
    QString m_datei;
};

// The same text lines and frames drawn straight on a PDF writer of 1440 dots per inch, so that
// twips are its units and the fonts' point sizes resolve as on the printed page.
void Grundlinie(const PrintJob& job, const QString& datei) {
    QPdfWriter w(datei);
    w.setResolution(1440);
    w.setPageLayout(PrintRenderer::LayoutFor(job.pages.front().size));
    QPainter p(&w);
    bool erste = true;
    for (const PrintPage& seite : job.pages) {
        if (!erste) w.newPage();
        erste = false;
        for (const PrintOp& op : seite.ops) {
            switch (op.kind) {
            case PrintOp::Kind::Text:
                p.setFont(op.font);
                p.drawText(QPointF(op.rect.left(), op.rect.top() + op.ascent), op.text);
                break;
            case PrintOp::Kind::Line:
                p.setPen(QPen(op.color, op.penWidth));
                p.drawLine(op.line);
                break;
            case PrintOp::Kind::Box:
                p.setPen(QPen(op.color, op.penWidth));
                p.drawRect(op.rect);
                break;
            default:
                break;
            }
        }
    }
}

long Textzeilen(const PrintJob& job) {
    long n = 0;
    for (const PrintPage& s : job.pages)
        for (const PrintOp& op : s.ops) n += op.kind == PrintOp::Kind::Text ? 1 : 0;
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto* dialoge = new ScriptedDialogDriver();
    SetDialogDriver(std::unique_ptr<DialogDriver>(dialoge));
    const long n = qEnvironmentVariableIsSet("VELINOR_BENCH_RECORDS") ? qEnvironmentVariable("VELINOR_BENCH_RECORDS").toLong()
                                                                      : 10000;
    QTemporaryDir tmp;
    std::printf("records: %ld\n", n);
    BenchAdressen::Build(tmp.path(), QStringLiteral("Adressen"), n);
    // Name, street, place, private telephone and birthday: 110 characters, portrait at 17 per inch.
    QFile viw(tmp.path() + QStringLiteral("/Adressen.DBD/standard.viw"));
    if (!viw.open(QIODevice::WriteOnly)) return 1;
    viw.write("99,199,0,0,0,0\r\n30,0,0,25,25,15,0,0,0,0,10,0,0,0,0,0,0\r\n");
    viw.close();

    auto args = std::make_shared<ArgDict>();
    args->Set(QStringLiteral("DB"), tmp.path() + QStringLiteral("/Adressen"));
    args->Set(QStringLiteral("Caption"), QStringLiteral("Adressen"));
    auto* c = new TLDatenbanken();
    if (c->GoNew(30010, args) != -1) return 1;
    TLDatenbanken::ListenDrucker() = QStringLiteral("PDF");

    Druck::SetOutput(std::make_unique<PdfAusgabe>(tmp.path() + QStringLiteral("/vorlauf.pdf")));
    auto drucken = [&] {
        dialoge->Push(ScriptedDialogDriver::WindowAction(
            [](QWidget& d) {
                // The PDF file chosen in the dialog: the machine's default printer would send
                // the job to a print queue.
                auto& dlg = static_cast<frmDruckDialog&>(d);
                dlg.SetDruckerName(QStringLiteral("PDF"));
                dlg.cmdButton[0]->click();
            }));
        c->frmGrid_Command(3);
    };
    // One untimed run first: the first PDF of a process loads and embeds its fonts, which the
    // baselines after it would no longer pay.
    drucken();
    // Each side is timed three times, interleaved, and the best run counts: a shared machine's
    // pauses hit single runs, not the work.
    constexpr int kLaeufe = 3;
    double ganz = 1e9, ganzGrund = 1e9, sel = 1e9, selGrund = 1e9, ganzSchreiben = 0, selSchreiben = 0;
    PrintJob ganzJob, selJob;
    TLDatenbankenListenPruefung pruefung(*c);
    if (pruefung.Fuellen() != n) {
        std::fprintf(stderr, "listprint: the list does not hold every record\n");
        return 1;
    }
    QElapsedTimer t;
    for (int lauf = 0; lauf < kLaeufe; ++lauf) {
        // ---- the whole database as a list
        auto* ausgabe = new PdfAusgabe(tmp.path() + QStringLiteral("/liste.pdf"));
        Druck::SetOutput(std::unique_ptr<PrintOutput>(ausgabe));
        t.start();
        drucken();
        ganz = std::min(ganz, BenchAdressen::Seconds(t) - ausgabe->kopieren);
        ganzJob = ausgabe->letzter;
        if (ganzJob.pages.empty()) {
            std::fprintf(stderr, "listprint: the print reached no output\n");
            return 1;
        }
        ganzSchreiben = ausgabe->schreiben;
        t.restart();
        Grundlinie(ganzJob, tmp.path() + QStringLiteral("/liste-grundlinie.pdf"));
        ganzGrund = std::min(ganzGrund, BenchAdressen::Seconds(t));

        // ---- the same records as a selected-records list
        auto* ausgabeSel = new PdfAusgabe(tmp.path() + QStringLiteral("/selektiert.pdf"));
        Druck::SetOutput(std::unique_ptr<PrintOutput>(ausgabeSel));
        t.restart();
        pruefung.Finish();
        sel = std::min(sel, BenchAdressen::Seconds(t) - ausgabeSel->kopieren);
        selJob = ausgabeSel->letzter;
        if (selJob.pages.empty()) {
            std::fprintf(stderr, "listprint: the print reached no output\n");
            return 1;
        }
        selSchreiben = ausgabeSel->schreiben;
        t.restart();
        Grundlinie(selJob, tmp.path() + QStringLiteral("/selektiert-grundlinie.pdf"));
        selGrund = std::min(selGrund, BenchAdressen::Seconds(t));
    }

    std::printf("listprint pages: %zu, text lines: %ld, PDF written in %.3f s\n", ganzJob.pages.size(),
                Textzeilen(ganzJob), ganzSchreiben);
    std::printf("listprint selected pages: %zu, text lines: %ld, PDF written in %.3f s\n", selJob.pages.size(),
                Textzeilen(selJob), selSchreiben);
    BenchAdressen::Report("listprint", ganz, ganzGrund);
    BenchAdressen::Report("listprint selected", sel, selGrund);
    std::fflush(stdout);
    const bool ok = ganzJob.pages.size() > 1 && selJob.pages.size() >= ganzJob.pages.size();
    // The quick exit skips the destructors: the database and the PDF files go first.
    tmp.remove();
    std::_Exit(ok ? 0 : 1);
}
