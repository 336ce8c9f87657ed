#pragma once
// What a print job consists of: every drawing call with its page and geometry, in twips from
// the physical top-left corner of the page. Druck records the whole job and hands it to its
// output at the end, so that settings made after StartDoc still apply; tests read the same
// record to check positions without a PDF.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class QTextDocument;

struct PrintOp {
    enum class Kind { Text, Line, Box, Picture, RichText, EndHeader };
    Kind kind = Kind::Text;
    // Text: the box of the text (left, top, advance width, line height); Box and Picture: the
    // rectangle; RichText: the target rectangle on the page (height = height used).
    QRectF rect;
    QLineF line;         // Line
    QString text;        // Text; RichText: the plain text placed on the page
    QFont font;          // Text
    double ascent = 0;   // Text: baseline below rect.top()
    QColor color = Qt::black;
    double penWidth = 15;  // Line and Box, twips
    QImage picture;      // Picture
    // RichText: the laid-out document and the stretch of it (document coordinates, twips) that
    // this page shows; from and to are the character positions of the lines placed (from the
    // start of the first to the end of the last): exactly the lines that begin there are drawn.
    std::shared_ptr<QTextDocument> document;
    double docTop = 0, docBottom = 0;
    int from = 0, to = 0;

    // The font's copy only counts a reference, so an operation moves without throwing: a page's
    // list of operations grows by moving them, not by copying every one.
    PrintOp() = default;
    PrintOp(const PrintOp&) = default;
    PrintOp(PrintOp&&) noexcept = default;
    PrintOp& operator=(const PrintOp&) = default;
    PrintOp& operator=(PrintOp&&) noexcept = default;
    ~PrintOp() = default;
};

struct PrintPage {
    QSizeF size;  // twips, orientation applied
    std::vector<PrintOp> ops;
};

struct PrintJobSettings {
    QString printer;      // a CUPS queue, or "PDF" for a PDF file
    QString pdfPath;
    QString docName;
    QString appName;
    QString faxNumber;
    int faxMode = 0;
    int copies = 1;
    bool landscape = false;
    bool duplex = false;
    bool continuous = false;  // feed 0: continuous paper
    int bin = 0;              // paper bin number (PaperBins), 0 = the printer's own choice
    QString form;
    bool preview = false;
};

struct PrintJob {
    PrintJobSettings settings;
    std::vector<PrintPage> pages;
};

// Where finished jobs go. The default writes PDFs, submits to CUPS and shows the preview; tests
// install a recording output.
class PrintOutput {
public:
    virtual ~PrintOutput() = default;
    // Outputs the job; returns the written file (PDF) or the CUPS job id as text; for a preview,
    // what printing from it gave, empty when it was only looked at. Failures are raised as
    // TLError.
    virtual QString Output(const PrintJob& job) = 0;
};

// Keeps every job instead of printing it.
class RecordingPrintOutput : public PrintOutput {
public:
    QString Output(const PrintJob& job) override {
        jobs.push_back(job);
        return job.settings.preview ? QString() : QStringLiteral("recorded");
    }
    std::vector<PrintJob> jobs;
};
