/*
 * Collects the drawing calls of a print job as operations on pages and hands the finished pages to
 * an output. StartDoc sets the job's settings and page size; the text, line, picture and rich text
 * methods work out positions in twips and end in Add, which takes the current page from Page;
 * EndDoc passes the pages to the output that all Druck objects share. Pages are made only when
 * something is put on them, so NewPage merely notes a break. Long texts run through Flow, which
 * keeps the last document it laid out and returns where the next page continues.
 */
#include "platform/widgets/print/Druck.h"

#include "platform/base/TLError.h"
#include "platform/base/WorkGuard.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/print/PrintDevice.h"
#include "platform/widgets/print/PrintError.h"
#include "platform/widgets/print/PrintStyles.h"
#include "platform/widgets/print/SystemPrintOutput.h"
#include "platform/widgets/print/TextFlow.h"
#include "platform/widgets/rtf/RichTextBox.h"
#include "platform/widgets/rtf/RtfReader.h"

#include <QFontMetricsF>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <functional>

// A plain text as a document, with the map from document positions back to text positions
// (CR LF pairs become one paragraph end).
struct PlainDoc {
    // For "a\r\nb" the map is 0, 1, 3, 4: the pair counts once, and the last entry is the end of
    // the text.
    std::vector<int> origOf;  // document position -> text position
};

namespace {
using PrintError::kPrinterError;
using PrintError::kSource;
const QSizeF kA4(11906, 16838);  // 210 x 297 mm in twips
const QSizeF kA5(8391, 11906);   // 148 x 210 mm

// Created at first use and shared by the whole program; SetOutput exchanges it.
std::unique_ptr<PrintOutput>& OutputSlot() {
    static std::unique_ptr<PrintOutput> output = std::make_unique<SystemPrintOutput>();
    return output;
}

// Case and surplus blanks do not matter: " din  a5 " is found as DIN A5. The size is upright;
// StartDoc turns it for landscape.
QSizeF FormSize(const QString& form) {
    const QString f = form.simplified().toUpper();
    if (f == QLatin1String("DIN A5") || f == QLatin1String("A5")) return kA5;
    return kA4;  // "DIN A4", "DIN A4 BLANKO", "A4 BLANKO", "" and anything unknown
}

QStringList SplitLines(const QString& text) {
    // Most texts are one line: they are not matched against the pattern.
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) return {text};
    // The pair comes first in the pattern so that CR LF is one break. Empty lines are kept:
    // "a\r\n\r\nb" gives three lines.
    static const QRegularExpression re(QStringLiteral("\r\n|\n|\r"));
    return text.split(re);
}

// Red is in the lowest byte, so 255 is pure red and 0xff0000 pure blue; a negative value stands
// for black.
QColor ColorOf(long rgb) {
    if (rgb < 0) return Qt::black;
    return QColor(int(rgb & 0xff), int((rgb >> 8) & 0xff), int((rgb >> 16) & 0xff));
}


QString Normalise(const QString& s, PlainDoc& map) {
    QString t;
    t.reserve(s.size());
    map.origOf.clear();
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        map.origOf.push_back(i);
        if (c == QLatin1Char('\r')) {
            t += QLatin1Char('\n');
            if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\n')) ++i;
        } else {
            t += c;
        }
    }
    // The extra entry for the end keeps the map from being empty, even for an empty text, and lets
    // a position behind the last character be mapped back.
    map.origOf.push_back(static_cast<int>(s.size()));
    return t;
}
}  // namespace

// Holds a single laid-out document, so that printing one long text page by page lays it out once.
// A different text, width or font replaces it. The plain map is filled only for plain texts and
// belongs to the text held at that time.
struct Druck::FlowCache {
    // What the document was made from: the layout (width, font, kind) and the text, kept as a
    // shared copy so that the same text given again is known by its data without a comparison.
    QString key;
    QString text;
    std::shared_ptr<QTextDocument> doc;
    std::vector<TextFlow::Line> lines;
    bool ordered = false;
    PlainDoc plain;

    // The cheap tests come first: the lengths, then the shared data pointer. The characters are
    // compared only when equal lengths lie in different buffers.
    bool Holds(const QString& k, const QString& t) const {
        if (!doc || key != k || text.size() != t.size()) return false;
        return text.constData() == t.constData() || text == t;
    }
    // Key and text are cleared first and set last: if make throws, the half-made entry does not
    // match the next request.
    void Make(const QString& k, const QString& t, const std::function<std::shared_ptr<QTextDocument>()>& make) {
        key.clear();
        text.clear();
        doc = make();
        lines = TextFlow::Lines(*doc);
        ordered = TextFlow::Ordered(lines);
        key = k;
        text = t;
    }
};

Druck::Druck() : m_pageSize(kA4), m_font(PrintStyles::MakeFont(QStringLiteral("Arial"), 10)) {}
Druck::~Druck() = default;

// Returns the previous output so that the caller can put it back later; null brings back the
// system output. The change applies to all Druck objects.
std::unique_ptr<PrintOutput> Druck::SetOutput(std::unique_ptr<PrintOutput> output) {
    std::unique_ptr<PrintOutput> prev = std::move(OutputSlot());
    OutputSlot() = output ? std::move(output) : std::make_unique<SystemPrintOutput>();
    return prev;
}

// Printers ---------------------------------------------------------------------------------

QStringList Druck::Printers() { return QPrinterInfo::availablePrinterNames(); }

QString Druck::DefaultPrinter() { return QPrinterInfo::defaultPrinterName(); }

// An installed printer is found regardless of case and stored in the system's spelling. "PDF" is
// taken before the list is searched, and an unknown name is kept as given.
void Druck::SetPrinter(const QString& name) {
    const QString n = name.trimmed();
    if (n.compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0) {
        m_settings.printer = QStringLiteral("PDF");
        return;
    }
    for (const QString& p : Printers())
        if (p.compare(n, Qt::CaseInsensitive) == 0) {
            m_settings.printer = p;
            return;
        }
    m_settings.printer = n;
}

QString Druck::ChoosePrinter() {
    const QString chosen = Dialogs().ChoosePrinter(QStringLiteral("Drucker auswählen"), m_settings.printer);
    if (!chosen.isEmpty()) SetPrinter(chosen);
    return chosen;
}

// The sign is dropped and 0 leaves the bin as it was. StartDoc sets the bin again from its feed,
// so a call before StartDoc has no effect on that job.
void Druck::SetPapierEinzug(int bin) {
    if (bin < 0) bin = -bin;
    if (bin > 0) m_settings.bin = bin;
}

// Job --------------------------------------------------------------------------------------

void Druck::StartDoc(int kind, int options, int feed, const QString& form, bool preview) {
    m_kind = kind;
    // Pages of a job that was not ended, or whose output failed, are dropped here.
    m_pages.clear();
    m_breakPending = false;
    m_lastOutput.clear();
    m_printed = false;
    // The low byte of options holds the copies and the bits above it are switches: 770 is 512 +
    // 256 + 2, so duplex, landscape and two copies. A count of 0 prints one copy.
    m_settings.copies = qMax(1, options & 0xff);
    m_settings.landscape = (options & 256) != 0;
    m_settings.duplex = (options & 512) != 0;
    // Feed 0 means continuous paper; 2 and -2 both select bin 2.
    m_settings.continuous = feed == 0;
    m_settings.bin = feed < 0 ? -feed : feed;
    m_settings.form = form;
    m_settings.preview = preview;
    const QSizeF s = FormSize(form);
    m_pageSize = m_settings.landscape ? QSizeF(s.height(), s.width()) : s;
    // The default printer is looked up only when none is set, and then stays set for later jobs of
    // this object.
    if (m_settings.printer.isEmpty()) m_settings.printer = DefaultPrinter();
    m_started = true;
}

void Druck::NewPage(bool endJob) {
    if (endJob) {
        EndDoc();
        return;
    }
    // The new page is made by the next operation. Several calls in a row therefore give one break,
    // and a call before the first or after the last output leaves no blank page.
    if (!m_pages.empty()) m_breakPending = true;
}

void Druck::EndDoc() {
    if (!m_started) return;
    // The job stays open with its pages until its output succeeded: a failed output can be
    // tried again by calling EndDoc once more.
    PrintJob job;
    job.settings = m_settings;
    // Duplex may come from the options of StartDoc or from the object's own switch; either is
    // enough.
    job.settings.duplex = m_settings.duplex || m_duplex;
    // The pages move into the job and come back when the output fails.
    job.pages = std::move(m_pages);
    m_pages.clear();
    // A job without pages is closed without reaching the output, except as a preview, which is
    // shown even when empty.
    if (!job.pages.empty() || job.settings.preview) {
        try {
            if (!job.settings.preview) SystemPrintOutput::CheckPrinter(job.settings);
            m_lastOutput = OutputSlot()->Output(job);
        } catch (...) {
            // m_started is still true at this point, so with its pages back the job can go on.
            m_pages = std::move(job.pages);
            throw;
        }
        // A preview counts as printed only when it was printed from the preview.
        m_printed = !job.settings.preview || !m_lastOutput.isEmpty();
        // The pages of a long job are let go one at a time, the events passing between them,
        // so that a list of thousands of pages does not leave the windows dead at its end.
        const WorkGuard::Scope scope;
        RunPulse puls(scope);
        while (!job.pages.empty()) {
            job.pages.pop_back();
            puls.Weiter();
        }
    }
    m_started = false;
    m_breakPending = false;
    m_pages.clear();
}

// Pages ------------------------------------------------------------------------------------

QSizeF Druck::NextPageSize() const { return m_pageSize; }

int Druck::PageWidth() const { return static_cast<int>(std::lround(m_pageSize.width())); }
int Druck::PageHeight() const { return static_cast<int>(std::lround(m_pageSize.height())); }

void Druck::SetPageWidth(int twips) {
    if (twips <= 0) return;
    m_pageSize.setWidth(twips);
    // The current page takes the new size only while it is empty and no break is pending;
    // otherwise the size counts from the next page on.
    if (!m_pages.empty() && !m_breakPending && m_pages.back().ops.empty()) m_pages.back().size = m_pageSize;
}

void Druck::SetPageHeight(int twips) {
    if (twips <= 0) return;
    m_pageSize.setHeight(twips);
    if (!m_pages.empty() && !m_breakPending && m_pages.back().ops.empty()) m_pages.back().size = m_pageSize;
}

// The only place where a page begins. The reference holds until the next page is added, because
// the vector may move its pages then.
PrintPage& Druck::Page() {
    if (m_pages.empty() || m_breakPending) {
        // The pages of a job are mostly alike: a new page takes room for as many operations as
        // the page before it held.
        const std::size_t vorige = m_pages.empty() ? 0 : m_pages.back().ops.size();
        m_pages.push_back(PrintPage{NextPageSize(), {}});
        m_pages.back().ops.reserve(vorige);
        m_breakPending = false;
    }
    return m_pages.back();
}

void Druck::Add(PrintOp op) {
    // Tested before Page is called, so a refused operation leaves no empty page behind.
    if (!m_started)
        throw TLError(kPrinterError, QStringLiteral("Der Druckauftrag wurde noch nicht begonnen."), kSource);
    Page().ops.push_back(std::move(op));
}

// Text -------------------------------------------------------------------------------------

void Druck::AddText(double x, double y, const QFont& font, const QString& text, double anchor) {
    TextWidths::Font& masse = m_widths.For(font);
    const QFontMetricsF& fm = masse.metrics();
    double top = y;
    for (const QString& line : SplitLines(text)) {
        const double w = masse.Width(line);
        PrintOp op;
        op.kind = PrintOp::Kind::Text;
        op.rect = QRectF(x - w * anchor, top, w, fm.height());
        op.ascent = fm.ascent();
        op.font = font;
        op.text = line;
        Add(std::move(op));
        top += fm.lineSpacing();
    }
}

// The units differ: row is in millimetres, column in tenths of an inch, so column 20 is 2880
// twips. For a right-aligned style the column is the right edge of the text.
void Druck::PrintText(double row, double column, int style, const QString& text, bool) {
    const PrintStyles::Style s = PrintStyles::ForCode(style);
    AddText(Units::TenthInchToTwips(column), Units::MMToTwips(row), PrintStyles::FontForCode(style), text,
            s.rightAligned ? 1.0 : 0.0);
}

void Druck::PrintTextMM(double row, double column, const QString& text, double points, int align, bool) {
    QFont f = m_font;
    if (points > 0) f.setPointSizeF(points);
    // The centre bit 256 wins over the right bit 128 when both are set; with neither, column is
    // the left edge.
    const double anchor = (align & 256) ? 0.5 : (align & 128) ? 1.0 : 0.0;
    AddText(Units::MMToTwips(column), Units::MMToTwips(row), f, text, anchor);
}

// Fills each line with as many words as fit. If five characters of equal width fit, "ab cd ef"
// becomes "ab cd" and "ef". It measures with the style's font, the one PrintText uses, so the
// breaks suit the printed text.
QStringList Druck::WrapLines(const QString& text, double width, int style) const {
    const QFont font = PrintStyles::FontForCode(style);
    const QFontMetricsF fm(font, PrintDevice::Measure());
    const double maxW = Units::TenthInchToTwips(width);
    QStringList lines;
    for (const QString& para : SplitLines(text)) {
        QString line;
        const QStringList words = para.split(QLatin1Char(' '));
        for (int i = 0; i < words.size(); ++i) {
            QString word = words[i];
            // The blank is put back even after an empty word, which keeps runs of blanks and
            // leading blanks inside a line.
            const QString candidate = line.isEmpty() && i == 0 ? word : line + QLatin1Char(' ') + word;
            if (fm.horizontalAdvance(candidate) <= maxW) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty() || i > 0) {
                if (!line.isEmpty()) lines << line;
                line.clear();
            }
            // A word wider than the line is broken between characters.
            while (fm.horizontalAdvance(word) > maxW && word.size() > 1) {
                // Looks for the longest beginning that fits, but takes at least one character, so
                // the loop ends even when the width is narrower than a character.
                int n = word.size() - 1;
                while (n > 1 && fm.horizontalAdvance(word.left(n)) > maxW) --n;
                lines << word.left(n);
                word = word.mid(n);
            }
            line = word;
        }
        // Also reached for an empty paragraph, which gives an empty line and so keeps its height
        // in PrintWrapped.
        lines << line;
    }
    return lines;
}

void Druck::PrintWrapped(const QString& text, double& row, double left, double width, int style, double lineHeight,
                         int, int, long* result) {
    const QStringList lines = WrapLines(text, width, style);
    for (const QString& line : lines) {
        // Without the right-aligned bit, left stays the left edge of each line, as the wrapping
        // width assumes.
        PrintText(row, left, style & ~PrintStyles::RightAligned, line, true);
        // The caller gets back the row below the last line: three lines of height 5 from row 100
        // leave 115. Page ends are not looked at here.
        row += lineHeight;
    }
    if (result) *result = static_cast<long>(lines.size());
}

// Unlike PrintText and PrintTextMM, top and left are passed on unconverted and so are in twips.
void Druck::PrintTitle(double top, double left, double points, int bold, int, const QString& text, int) {
    QFont f = m_font;
    if (points > 0) f.setPointSizeF(points);
    f.setBold(bold != 0);
    AddText(left, top, f, text, 0.0);
}

void Druck::SetFontName(const QString& family) {
    if (family.trimmed().isEmpty()) return;
    m_font = PrintStyles::MakeFont(family.trimmed(), m_font.pointSizeF(), m_font.bold(), m_font.italic(),
                                   m_font.underline());
}

// A value of -1 leaves a property as it is, as does a size of 0 or less. The font set here serves
// the later calls that use m_font, such as PrintTextMM, PrintTitle and the memo texts.
void Druck::SetFont(int bold, int italic, double size, int, int underline, int strike) {
    if (bold != -1) m_font.setBold(bold != 0);
    if (italic != -1) m_font.setItalic(italic != 0);
    if (size > 0) m_font.setPointSizeF(size);
    if (underline != -1) m_font.setUnderline(underline != 0);
    if (strike != -1) m_font.setStrikeOut(strike != 0);
}

int Druck::TextWidth(const QString& text) const {
    const QFontMetricsF fm(m_font, PrintDevice::Measure());
    return static_cast<int>(std::lround(fm.horizontalAdvance(text)));
}

// Lines and pictures -----------------------------------------------------------------------

void Druck::DrawLine(double y1, double x1, double y2, double x2, bool box, long color, double width) {
    PrintOp op;
    op.kind = box ? PrintOp::Kind::Box : PrintOp::Kind::Line;
    op.line = QLineF(x1, y1, x2, y2);
    // The line keeps its direction, while the rectangle is put in order so that its width and
    // height are not negative when the end points are swapped.
    op.rect = QRectF(QPointF(qMin(x1, x2), qMin(y1, y2)), QPointF(qMax(x1, x2), qMax(y1, y2)));
    op.color = ColorOf(color);
    // A width below 1 counts as not given and becomes 10.
    op.penWidth = width >= 1 ? width : 10;
    Add(std::move(op));
}

void Druck::DrawLineMM(double y1, double x1, double y2, double x2, bool box, long color, double width) {
    DrawLine(Units::MMToTwips(y1), Units::MMToTwips(x1), Units::MMToTwips(y2), Units::MMToTwips(x2), box, color,
             width);
}

// Adds a marker without position or content to the page's operations. Like other operations it
// makes the page if there is none yet.
void Druck::EndHeader() {
    PrintOp op;
    op.kind = PrintOp::Kind::EndHeader;
    Add(std::move(op));
}

void Druck::PrintPicture(const QImage& picture, double top, double left, double height, double width, int resolution) {
    if (picture.isNull()) return;
    // A given resolution overrides the picture's own, which Qt keeps in dots per metre: 11811 of
    // them are about 300 dpi.
    const double dpiX = resolution > 0 ? resolution : picture.dotsPerMeterX() * 0.0254;
    const double dpiY = resolution > 0 ? resolution : picture.dotsPerMeterY() * 0.0254;
    // The natural size in twips: 600 pixels at 300 dpi are 2880. A picture that names no
    // resolution is taken at 96 dpi.
    const double natW = picture.width() * Units::TwipsPerInch / (dpiX > 0 ? dpiX : 96);
    const double natH = picture.height() * Units::TwipsPerInch / (dpiY > 0 ? dpiY : 96);
    if (width <= 0 && height <= 0) {
        width = natW;
        height = natH;
    } else if (width <= 0) {
        // One missing side follows from the other in the natural proportions: a picture of 2880 by
        // 1440 twips asked for at height 500 becomes 1000 wide.
        width = natW * height / natH;
    } else if (height <= 0) {
        height = natH * width / natW;
    }
    PrintOp op;
    op.kind = PrintOp::Kind::Picture;
    op.rect = QRectF(left, top, width, height);
    op.picture = picture;
    Add(std::move(op));
}

// Rich text --------------------------------------------------------------------------------

std::unique_ptr<RichTextBox> Druck::LoadRTF(const QString& rtf) const {
    auto box = std::make_unique<RichTextBox>();
    box->SetTextRTF(rtf);
    return box;
}

// Places as much of the text as fits from start on and returns the position for the next call, or
// -1 when nothing was placed. On entry height is the room available, on return the height used, 0
// with -1. With print false it only measures.
int Druck::Flow(const QString& key, const QString& text, const std::function<std::shared_ptr<QTextDocument>()>& make,
                double left, double top, double width, double& height, int start, bool print) {
    if (!m_cache) m_cache = std::make_unique<FlowCache>();
    if (!m_cache->Holds(key, text)) m_cache->Make(key, text, make);
    const TextFlow::Placement p = TextFlow::Fit(m_cache->lines, qMax(0, start), height, m_cache->ordered);
    if (!p.any) {
        height = 0;
        return -1;
    }
    height = p.docBottom - p.docTop;
    if (print) {
        PrintOp op;
        op.kind = PrintOp::Kind::RichText;
        op.rect = QRectF(left, top, width, height);
        // The page shares the document with the cache, so it keeps its content when the cache
        // moves on to another text.
        op.document = m_cache->doc;
        op.docTop = p.docTop;
        op.docBottom = p.docBottom;
        op.from = p.from;
        op.to = p.to;
        QTextCursor c(m_cache->doc.get());
        // The last valid cursor position, since characterCount includes the final paragraph end;
        // both ends of the selection are limited to it.
        const int last = m_cache->doc->characterCount() - 1;
        c.setPosition(qMin(p.from, last));
        c.setPosition(qMin(p.to, last), QTextCursor::KeepAnchor);
        // selectedText marks paragraph and line ends with Unicode separators, which become plain
        // line feeds in the operation's text.
        op.text = c.selectedText()
                      .replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'))
                      .replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
        Add(std::move(op));
    }
    return p.next;
}

int Druck::PrintRTF(const RichTextBox& box, double left, double top, double width, double& height, int start, int,
                    bool print) {
    return PrintRTF(*box.Document(), left, top, width, height, start, 0, print);
}

int Druck::PrintRTF(const QTextDocument& doc, double left, double top, double width, double& height, int start, int,
                    bool print) {
    // The revision tells apart edits that change only the formatting and leave the plain text
    // equal. The leading letters D, R and T keep the three kinds of source from matching each
    // other's entries.
    const QString key = QStringLiteral("D%1/%2/%3/%4")
                            .arg(quintptr(&doc))
                            .arg(doc.revision())
                            .arg(width)
                            .arg(doc.characterCount());
    return Flow(key, doc.toPlainText(), [&] { return TextFlow::Prepare(doc, width); }, left, top, width, height, start,
                print);
}

int Druck::MemoFlow(const QString& text, double left, double top, double width, double& height, int start,
                    bool print) {
    // For RTF, start and the result are positions in the laid-out document, not in the RTF source;
    // for plain text they are positions in the text as given.
    if (Rtf::IsRtf(text)) {
        const QString key = QStringLiteral("R%1/%2").arg(width).arg(m_font.toString());
        return Flow(key, text,
                    [&] {
                        QTextDocument doc;
                        doc.setDefaultFont(m_font);
                        Rtf::Read(text, doc);
                        return TextFlow::Prepare(doc, width);
                    },
                    left, top, width, height, start, print);
    }
    // A plain text: CR LF pairs become one paragraph end, so positions are mapped both ways.
    const QString key = QStringLiteral("T%1/%2").arg(width).arg(m_font.toString());
    // The cache is filled here and not in Flow, because the map is needed to turn start into a
    // document position before Flow is called.
    if (!m_cache) m_cache = std::make_unique<FlowCache>();
    if (!m_cache->Holds(key, text))
        m_cache->Make(key, text, [&] {
            const QString t = Normalise(text, m_cache->plain);
            QTextDocument doc;
            doc.setDefaultFont(m_font);
            doc.setPlainText(t);
            return TextFlow::Prepare(doc, width);
        });
    // The map from the original text's positions is ascending: the page's start is found by halving.
    const std::vector<int>& orig = m_cache->plain.origOf;
    // With the map 0, 1, 3, 4 a start of 3 gives document position 2, and so does 2, which lies
    // between CR and LF. A negative start gives 0, one beyond the text its end.
    const int docStart = orig.empty() ? 0
                                      : static_cast<int>(std::min<std::size_t>(
                                            static_cast<std::size_t>(std::lower_bound(orig.begin(), orig.end(), start) - orig.begin()),
                                            orig.size() - 1));
    // The cache already holds this text, so Flow does not call the empty maker.
    const int next = Flow(key, text, [] { return std::shared_ptr<QTextDocument>(); }, left, top, width, height, docStart,
                          print);
    if (next < 0) return -1;
    // Back to a position in the given text, ready to be passed as start for the next page:
    // document position 2 becomes 3 in the example above.
    return orig[std::min<std::size_t>(static_cast<std::size_t>(next), orig.size() - 1)];
}

// The height is taken by value, so the caller does not learn how much was used; PrintTextBox
// reports it but prints in every case.
int Druck::TextBlock(const QString& text, double left, double top, double width, double height, int start, bool print,
                     int) {
    return MemoFlow(text, left, top, width, height, start, print);
}

int Druck::PrintTextBox(const QString& text, double left, double top, double width, double& height, int start, int,
                        int) {
    return MemoFlow(text, left, top, width, height, start, true);
}

// Address block ----------------------------------------------------------------------------

void Druck::PrintAdressBlock(const AdressBlock& block, double row, double column, double points,
                             const QString& verfuegung, const QString& sendungsart, int, const QString&) {
    for (const AdressBlockLine& l : LayoutAdressBlock(block, row, points, verfuegung, sendungsart)) {
        // Only the family comes from the current font; size, bold and underline are set by the
        // layout for each line.
        const QFont f = PrintStyles::MakeFont(m_font.family(), l.points, l.bold, false, l.underline);
        AddText(Units::MMToTwips(column), Units::MMToTwips(l.row), f, l.text, 0.0);
    }
}

Druck& GlobalDruck() {
    // Made at the first call and deliberately not deleted, so it is not torn down among the other
    // static objects at program end.
    static Druck* d = new Druck;
    return *d;
}
