#pragma once
// The runtime's print object: one object per job. Order: printer and job settings, StartDoc,
// output, NewPage between pages, EndDoc (or NewPage(true)).
//
// Units, the same for every caller, all measured from the physical edges of the page (no
// printable-area offset, no scaling):
// - PrintText: row in millimetres, column in tenths of an inch (one character cell at 10
//   characters per inch; column 9 = 1296 twips); the style code picks the font (PrintStyles.h).
// - PrintTextMM, DrawLineMM, PrintAdressBlock: rows and columns in millimetres.
// - DrawLine, PrintTitle, PrintPicture, TextBlock, PrintTextBox, PrintRTF, PageWidth,
//   PageHeight, TextWidth: twips (1440 per inch).
//
// The job is recorded while it is built and output at its end (CUPS queue, PDF file or
// preview), so settings given after StartDoc (PapierEinzug, AppName, DocName, FaxNumber,
// FaxMode) still apply. A page exists only once something is drawn on it: NewPage before the
// end leaves no empty trailing page, and a job without pages prints nothing.
#include "platform/widgets/print/AdressBlock.h"
#include "platform/widgets/print/PaperBins.h"
#include "platform/widgets/print/PrintRecording.h"
#include "platform/widgets/print/TextWidths.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class RichTextBox;
class QTextDocument;
class QFontMetricsF;

class Druck {
public:
    Druck();
    ~Druck();
    Druck(const Druck&) = delete;
    Druck& operator=(const Druck&) = delete;

    // Printers. "PDF" writes a PDF file into PDFPath, named after DocName. Names of CUPS queues
    // are matched without regard to case.
    void SetPrinter(const QString& name);
    QString Printer() const { return m_settings.printer; }
    // The user's choice through the dialog driver (preset: the current printer); the chosen
    // printer becomes the job's. Empty when cancelled (the printer then stays).
    QString ChoosePrinter();
    static QString DefaultPrinter();
    static QStringList Printers();
    static QList<PaperBin> PaperBinsOf(const QString& printer) { return PaperBins::OfPrinter(printer); }

    // Job settings.
    QString PDFPath() const { return m_settings.pdfPath; }
    void SetPDFPath(const QString& path) { m_settings.pdfPath = path; }
    QString DocName() const { return m_settings.docName; }
    void SetDocName(const QString& name) { m_settings.docName = name; }
    QString AppName() const { return m_settings.appName; }
    void SetAppName(const QString& name) { m_settings.appName = name; }
    int PapierEinzug() const { return m_settings.bin; }
    void SetPapierEinzug(int bin);
    QString FaxNumber() const { return m_settings.faxNumber; }
    void SetFaxNumber(const QString& number) { m_settings.faxNumber = number; }
    // 1 a letter, 2 a fax form; passed to the fax queue with the number.
    int FaxMode() const { return m_settings.faxMode; }
    void SetFaxMode(int mode) { m_settings.faxMode = mode; }
    // Duplex printing for the jobs of this object, in addition to the option bit 512.
    bool Duplex() const { return m_duplex; }
    void SetDuplex(bool on) { m_duplex = on; }
    int Mode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }

    // Opens the job. kind (72, 9) is kept; options: copies in the low byte (0 prints once), 256
    // landscape, 512 duplex; feed: 0 continuous paper, -7 single sheets from the automatic bin,
    // -n bin n; form: "DIN A4", "DIN A5", "DIN A4 Blanko", "A4 Blanko" or "" (A4); preview: the
    // job is shown in the print preview instead of being printed. A job still open is dropped.
    void StartDoc(int kind, int options, int feed, const QString& form, bool preview);
    bool Started() const { return m_started; }
    // False: the next drawing goes to a new page. True: ends the job and outputs it (EndDoc).
    void NewPage(bool endJob = false);
    // Ends the job and outputs it; a job that holds no page prints nothing. Failures (no PDF
    // folder, unknown printer, CUPS refused the job) are raised as TLError and leave the job
    // open with its pages, so that EndDoc again submits it again.
    void EndDoc();
    // True once the job of the last StartDoc reached its printer or PDF file (a preview only
    // when it was printed from the preview).
    bool Printed() const { return m_printed; }

    // Page size in twips of the current (or next) page; setting it changes the pages that
    // begin from now on, the current page too while nothing is drawn on it.
    int PageWidth() const;
    int PageHeight() const;
    void SetPageWidth(int twips);
    void SetPageHeight(int twips);

    // Text.
    void PrintText(double row, double column, int style, const QString& text, bool flag = true);
    // align: 0 left, 128 right-aligned (ending at the column), 256 centred on the column;
    // points 0 keeps the current font size.
    void PrintTextMM(double row, double column, const QString& text, double points = 0, int align = 0,
                     bool flag = false);
    // Word-wraps text into width columns from column left, one row of lineHeight millimetres per
    // line, and advances row past the printed lines; result = the number of lines printed.
    void PrintWrapped(const QString& text, double& row, double left, double width, int style, double lineHeight,
                      int reserved1 = 0, int reserved2 = 0, long* result = nullptr);
    // The lines PrintWrapped would print for text (width in columns, font of the style code).
    QStringList WrapLines(const QString& text, double width, int style) const;
    // A title at top and left (twips) in the current font at points (0: current size), bold
    // when bold is not 0.
    void PrintTitle(double top, double left, double points, int bold, int reserved, const QString& text,
                    int flag = -1);
    // The current font for PrintTextMM, PrintTitle, TextWidth and plain text blocks
    // (Arial 10 at the start).
    QString FontName() const { return m_font.family(); }
    void SetFontName(const QString& family);
    // -1 leaves a value unchanged, 0 switches off, any other value on; size <= 0 keeps the size.
    // scope is accepted for callers and has no effect.
    void SetFont(int bold, int italic, double size, int scope = 1, int underline = -1, int strike = -1);
    QFont CurrentFont() const { return m_font; }
    // Width of text in the current font, in twips.
    int TextWidth(const QString& text) const;

    // Lines in twips; box: the two points are opposite corners of a rectangle. color -1 =
    // black, else an RGB value (0x00BBGGRR); width in twips, below 1 a thin line.
    void DrawLine(double y1, double x1, double y2, double x2, bool box = false, long color = -1, double width = -1);
    void DrawLineMM(double y1, double x1, double y2, double x2, bool box = false, long color = -1, double width = -1);
    // Marks the end of a letterhead's left block (kept in the record; nothing is drawn).
    void EndHeader();
    // A picture with its top-left corner at (top, left), height and width in twips; 0 and 0
    // give the natural size at resolution dots per inch; one of them 0 keeps the proportions.
    void PrintPicture(const QImage& picture, double top, double left, double height, double width,
                      int resolution = 300);

    // Rich text. LoadRTF makes the rich-text object from an RTF text (a plain text is taken
    // as it is).
    std::unique_ptr<RichTextBox> LoadRTF(const QString& rtf) const;
    // Prints the text from character position start into the rectangle (twips) and returns the
    // position of the first character that did not fit, or -1 when the rest fitted. height
    // becomes the height used. At least one line is placed whenever text remains.
    int PrintRTF(const RichTextBox& box, double left, double top, double width, double& height, int start,
                 int reserved = 0, bool print = true);
    int PrintRTF(const QTextDocument& doc, double left, double top, double width, double& height, int start,
                 int reserved = 0, bool print = true);
    // A memo text (plain, or RTF which is rendered) from character position start into the
    // rectangle; returns -1 when the rest fitted, else the position where it continues. With
    // print false it only measures.
    int TextBlock(const QString& text, double left, double top, double width, double height, int start,
                  bool print = true, int reserved = 0);
    // As TextBlock, always printing; height becomes the height used.
    int PrintTextBox(const QString& text, double left, double top, double width, double& height, int start,
                     int reserved = 0, int flag = -1);

    // The address block at row and column (millimetres), address lines in points.
    void PrintAdressBlock(const AdressBlock& block, double row, double column, double points,
                          const QString& verfuegung, const QString& sendungsart, int reserved = 0,
                          const QString& extra = QString());

    // The job so far (pages with every drawing call).
    const std::vector<PrintPage>& Pages() const { return m_pages; }
    const PrintJobSettings& Settings() const { return m_settings; }
    // What the last EndDoc produced: the PDF file or the CUPS job id; empty for none.
    QString LastOutput() const { return m_lastOutput; }

    // Where finished jobs go (the system's output at the start); returns the previous output.
    static std::unique_ptr<PrintOutput> SetOutput(std::unique_ptr<PrintOutput> output);

private:
    PrintPage& Page();
    void Add(PrintOp op);
    void AddText(double x, double y, const QFont& font, const QString& text, double anchor);
    // Flows the document made by make from text (kept while key and text stay the same).
    int Flow(const QString& key, const QString& text, const std::function<std::shared_ptr<QTextDocument>()>& make,
             double left, double top, double width, double& height, int start, bool print);
    int MemoFlow(const QString& text, double left, double top, double width, double& height, int start, bool print);
    QSizeF NextPageSize() const;

    PrintJobSettings m_settings;
    std::vector<PrintPage> m_pages;
    bool m_started = false;
    bool m_printed = false;
    bool m_breakPending = false;
    bool m_duplex = false;
    int m_kind = 0;
    int m_mode = 0;
    QSizeF m_pageSize;  // twips, orientation applied
    QFont m_font;
    QString m_lastOutput;
    struct FlowCache;
    std::unique_ptr<FlowCache> m_cache;
    TextWidths m_widths;  // the texts' widths in the job's fonts
};

// The program-wide print instance; its Duplex holds the duplex choice of list printing.
Druck& GlobalDruck();
