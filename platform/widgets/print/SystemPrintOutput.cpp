#include "platform/widgets/print/SystemPrintOutput.h"

#include "platform/base/FileReplace.h"
#include "platform/base/FreePath.h"
#include "platform/base/QtEdge.h"
#include "platform/base/TLError.h"
#include "platform/base/TLPath.h"
#include "platform/base/WorkGuard.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/print/CupsJobWatch.h"
#include "platform/widgets/print/PaperBins.h"
#include "platform/widgets/print/PdfFileName.h"
#include "platform/widgets/print/PrintDevice.h"
#include "platform/widgets/print/PrintError.h"
#include "platform/widgets/print/PrintRenderer.h"

#include <cups/cups.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include <QDir>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QAction>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <unistd.h>

namespace {
using PrintError::kPrinterError;
using PrintError::kSource;

// The pulse of a job written into its PDF on the GUI thread: after each page, every 50 ms, the
// pending events pass with the user's input held, so that a long list keeps the windows alive.
// The job is written whole even when the program's end comes meanwhile: the end waits for the
// writing of its pages, no more, and the job is not lost half handed over.
class Puls {
public:
    std::function<void()> NachSeite() const {
        return [this] { m_puls.Weiter(); };
    }
    // Waits ms milliseconds with the events passing as after a page.
    void Warten(int ms) const { m_puls.Warten(ms); }

private:
    WorkGuard::Scope m_scope;
    mutable RunPulse m_puls{m_scope};
};

QString Clean(const QString& v) {
    QString out;
    for (const QChar c : v)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f) out += c;
    return out.trimmed();
}
}  // namespace

QString SystemPrintOutput::MediaName(const QSizeF& t) {
    const double w = qMin(t.width(), t.height()), h = qMax(t.width(), t.height());
    auto near = [](double a, double b) { return qAbs(a - b) < 60; };  // about 1 mm
    if (near(w, 11906) && near(h, 16838)) return QStringLiteral("iso_a4_210x297mm");
    if (near(w, 8391) && near(h, 11906)) return QStringLiteral("iso_a5_148x210mm");
    return QString();
}

QList<QPair<QString, QString>> SystemPrintOutput::CupsOptions(const PrintJobSettings& s, const QString& binKeyword) {
    QList<QPair<QString, QString>> o;
    if (s.copies > 1) o.append({QStringLiteral("copies"), QString::number(s.copies)});
    o.append({QStringLiteral("sides"), !s.duplex      ? QStringLiteral("one-sided")
                                       : s.landscape ? QStringLiteral("two-sided-short-edge")
                                                     : QStringLiteral("two-sided-long-edge")});
    if (!binKeyword.isEmpty()) o.append({QStringLiteral("media-source"), binKeyword});
    const QString fax = Clean(s.faxNumber);
    if (!fax.isEmpty()) {
        o.append({QStringLiteral("phone"), fax});
        o.append({QStringLiteral("faxmode"), QString::number(s.faxMode)});
    }
    return o;
}

void SystemPrintOutput::CheckPrinter(const PrintJobSettings& s) {
    if (s.printer.compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0) return;
    if (s.printer.isEmpty())
        throw TLError(kPrinterError, QStringLiteral("Es ist kein Drucker eingerichtet. Der Ausdruck ist nicht möglich."),
                      kSource);
    if (!QPrinterInfo::availablePrinterNames().contains(s.printer))
        throw TLError(kPrinterError,
                      QStringLiteral("Der Drucker \"%1\" ist nicht vorhanden. Der Ausdruck ist nicht möglich.").arg(s.printer),
                      kSource);
}

QString SystemPrintOutput::Output(const PrintJob& job) {
    if (job.settings.preview) return ShowPreview(job);
    if (job.pages.empty()) return QString();
    if (job.settings.printer.compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0) return WritePdfFile(job);
    return SubmitToCups(job);
}

QString SystemPrintOutput::WritePdfFile(const PrintJob& job) {
    const QString folder = job.settings.pdfPath.trimmed();
    if (folder.isEmpty())
        throw TLError(TLErr::PathNotFound,
                      QStringLiteral("Für die PDF-Ausgabe ist kein Ordner angegeben. Die PDF-Datei wurde nicht erstellt."),
                      kSource);
    QString native = folder;
    native.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A folder made for the copies is the user's own: the letters in it are private.
    if (!TLPath::MakeFolder(native))
        throw TLError(TLErr::PathNotFound,
                      QStringLiteral("Der Ordner \"%1\" für die PDF-Ausgabe kann nicht angelegt werden.").arg(folder),
                      kSource);
    // Rendered into a hidden file in the folder and given its name only when complete; the name
    // is taken in the rename itself, so a file that got the name meanwhile is never replaced.
    const QString name = PdfFileName::SafeBase(job.settings.docName) + QStringLiteral(".pdf");
    const Puls puls;
    const QString path = FileReplace::WriteUnderFreeName(
        native, name, [&](QFile& file) { return PrintRenderer::WritePdf(file, job, puls.NachSeite()); },
        // The temporary file is private; the copy gets the mode of any new file of the user.
        [](QFile& file) { file.setPermissions(FreePath::NewFileMode()); });
    if (path.isEmpty())
        throw TLError(kPrinterError,
                      QStringLiteral("Die PDF-Datei \"%1\" kann nicht geschrieben werden.").arg(QDir(folder).filePath(name)),
                      kSource);
    return path;
}

QString SystemPrintOutput::SubmitToCups(const PrintJob& job) {
    const QString printer = job.settings.printer;
    QTemporaryFile tmp(QDir::tempPath() + QStringLiteral("/velinor-druck-XXXXXX.pdf"));
    const Puls puls;
    if (!tmp.open() || !PrintRenderer::WritePdf(tmp, job, puls.NachSeite()) || !tmp.flush())
        throw TLError(kPrinterError, QStringLiteral("Der Druckauftrag konnte nicht vorbereitet werden."), kSource);
    tmp.close();

    QString binKeyword;
    if (job.settings.bin > 0 && job.settings.bin != PaperBins::Automatic)
        binKeyword = PaperBins::KeywordFor(PaperBins::OfPrinter(printer), job.settings.bin);

    cups_option_t* options = nullptr;
    int count = 0;
    const QString media = MediaName(job.pages.front().size);
    if (!media.isEmpty()) count = cupsAddOption("media", media.toUtf8().constData(), count, &options);
    for (const auto& [name, value] : CupsOptions(job.settings, binKeyword))
        count = cupsAddOption(name.toUtf8().constData(), value.toUtf8().constData(), count, &options);
    QString title = Clean(job.settings.docName);
    if (title.isEmpty()) title = QStringLiteral("Dokument");
    const QByteArray file = QFile::encodeName(tmp.fileName());
    // The job is handed over by a thread of its own (a long list is a large file), while the
    // windows stay alive; the file stays until the thread is back. CUPS keeps its connection
    // and its last error per thread.
    const QByteArray queue = printer.toUtf8(), name = title.toUtf8();
    int id = 0;
    QString fehler;
    std::atomic<bool> fertig{false};
    std::thread abgabe([&] {
        id = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), file.constData(), name.constData(), count, options);
        if (id <= 0) fehler = QString::fromUtf8(cupsLastErrorString());
        fertig = true;
    });
    {
        const Puls puls;
        while (!fertig) puls.Warten(10);
    }
    abgabe.join();
    cupsFreeOptions(count, options);
    if (id <= 0)
        throw TLError(kPrinterError,
                      QStringLiteral("Der Druckauftrag für den Drucker \"%1\" wurde nicht angenommen: %2").arg(printer, fehler),
                      kSource);
    // A stopped queue takes the job and keeps it: the user hears now that nothing prints yet
    // (or at the end of the batch the job belongs to).
    if (s_batches == 0 && CupsJobWatch::DruckerGestopptJetzt(printer)) {
        MessageBoxRequest r;
        r.prompt = QStringLiteral("Der Drucker \"%1\" ist angehalten. Der Auftrag \"%2\" wartet in seiner Warteschlange und wird "
                                  "erst gedruckt, wenn der Drucker wieder freigegeben ist.")
                       .arg(printer, title);
        r.flags = MB::Exclamation;
        r.title = QStringLiteral("Drucken");
        Dialogs().MessageBox(r);
    }
    return QString::number(id);
}

QString SystemPrintOutput::ShowPreview(const PrintJob& job) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(PrintDevice::Resolution);
    printer.setFullPage(true);
    const bool toPdf = job.settings.printer.compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0;
    if (!toPdf && !job.settings.printer.isEmpty()) printer.setPrinterName(job.settings.printer);
    if (toPdf || printer.printerName().isEmpty()) printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(PrintDevice::Resolution);
    printer.setDocName(job.settings.docName);
    printer.setCopyCount(qMax(1, job.settings.copies));
    if (!job.pages.empty()) printer.setPageLayout(PrintRenderer::LayoutFor(job.pages.front().size));
    QPrintPreviewDialog dlg(&printer);
    dlg.setWindowTitle(job.settings.docName.isEmpty() ? QStringLiteral("Druckvorschau")
                                                      : QStringLiteral("Druckvorschau - %1").arg(job.settings.docName));
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, QtEdge::Slot("SystemPrintOutput", "paintRequested", [&job](QPrinter* p) {
        p->setFullPage(true);
        PrintRenderer::RenderAll(*p, job.pages);
    }));
    // The dialog's own print action would print through Qt's print path, which drops the job
    // options and ignores a refused job: it prints through this output instead.
    QString printed;
    std::optional<TLError> failure;
    for (QAction* action : dlg.findChildren<QAction*>()) {
        if (!QObject::disconnect(action, SIGNAL(triggered(bool)), &dlg, SLOT(_q_print()))) continue;
        action->setObjectName(QStringLiteral("Drucken"));
        // A job without a page has nothing to print: its print would close as if it printed.
        action->setEnabled(!job.pages.empty());
        QObject::connect(action, &QAction::triggered, &dlg, QtEdge::Slot("SystemPrintOutput", "triggered", [&] {
            PrintJob out = job;
            out.settings.preview = false;
            try {
                CheckPrinter(out.settings);
                printed = Output(out);
                dlg.accept();
            } catch (const TLError& e) {
                failure = e;
                dlg.reject();
            }
        }));
    }
    Dialogs().ExecModal(dlg, QStringLiteral("Druckvorschau"));
    if (failure) throw *failure;
    return printed;
}
