// Rich text and memo texts flowed through page rectangles, and the address block.
#include "platform/widgets/DruckTestSupport.h"
#include "support/TestEnv.h"

#include "platform/widgets/Units.h"
#include "platform/widgets/print/PrintRenderer.h"
#include "platform/widgets/rtf/RichTextBox.h"
#include "platform/widgets/rtf/RtfWriter.h"

#include <QDateTime>
#include <QFile>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace DruckTest;

namespace {
// A letter body of n paragraphs, some words bold, in RTF.
QString Body(int n) {
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat plain, bold;
    plain.setFontFamilies({QStringLiteral("Arial")});
    plain.setFontPointSize(11);
    // Copied from plain so that the bold words differ in weight only, not in family or size.
    bold = plain;
    bold.setFontWeight(QFont::Bold);
    for (int i = 1; i <= n; ++i) {
        // A new document already has one empty block. Inserting one before the first paragraph as
        // well would put an empty line at the top of the letter.
        if (i > 1) c.insertBlock();
        c.insertText(QStringLiteral("Absatz %1:").arg(i), bold);
        c.insertText(QStringLiteral(" Wir bestätigen den Eingang Ihrer Unterlagen und werden die Änderungen "
                                    "zum nächsten Monatsersten übernehmen; Rückfragen beantworten wir gern."),
                     plain);
    }
    return Rtf::Write(doc);
}

// Positions and sizes in twips, 20 to the point.
struct Rect { double left, top, width, height; };
Rect BodyRect(int page) {
    // Both rectangles start at 1296 twips = 64.8 points, the column of the follow-page line. Page
    // 1 begins at 6240 twips = 312 points, below the address block and the date at 101 mm = 286
    // points; later pages begin at 144 points and so hold more text.
    return page == 1 ? Rect{1296, 6240, 9792, 9120} : Rect{1296, 2880, 9792, 12960};
}

// The page loop of a letter: body rectangles, address block and date on page 1, follow-page
// lines; returns the number of pages begun.
int PrintLetter(Druck& d, const RichTextBox& body) {
    int page = 0, start = 0;
    for (;;) {
        ++page;
        if (page > 1)
            d.PrintText(44, 9, 3, QStringLiteral("Seite %1 des Schreibens vom 14.12.2026 an Frau Müller").arg(page), true);
        const Rect r = BodyRect(page);
        // A copy, because PrintRTF takes the available height and writes the height it used back
        // into the same variable.
        double height = r.height;
        // The answer is the text position at which the next page has to continue, or a negative
        // value once everything is placed.
        const int next = d.PrintRTF(body, r.left, r.top, r.width, height, start, 0, true);
        if (page == 1) {
            d.PrintAdressBlock({{QStringLiteral("Frau"), QStringLiteral("Anna Müller"), QStringLiteral("Lindenweg 3"),
                                 QStringLiteral("12345 Musterstadt")},
                                QStringLiteral("Talvenor GmbH · Postfach 1 · 10115 Berlin")},
                               50, 20, 12, QStringLiteral("Nicht nachsenden!"), QStringLiteral("EINSCHREIBEN"));
            d.PrintTextMM(101, 145, QStringLiteral("Datum: 14.12.2026"), 10, 0, false);
        }
        // Ends the loop both on the negative answer and on a position that did not move, so a body
        // that cannot advance does not produce pages forever. The check stands before NewPage;
        // otherwise an empty page would follow the last text.
        if (next <= start) break;
        start = next;
        d.NewPage(false);
    }
    d.EndDoc();
    return page;
}

// Defined below the test. The unnamed namespace opened again there is the same one, so this
// declaration and that definition are one function.
void ExpectLetterOutput(const QString& pdf, const RichTextBox& body);
}  // namespace

TEST(DruckRtf, ThreePageBodyFlowsThroughTheLetterRectangles) {
    // The smallest body that needs three pages (the layout is that of the print fonts).
    int n = 10;
    // Tries 10, 12, 14 and so on. The small step matters: the checks below want exactly three
    // pages, and a larger one could jump from two pages past three.
    for (;; n += 2) {
        // Lives for one trial only. The documents after the loop run without a recorder and
        // produce real output.
        Recorder rec;
        Druck d;
        d.StartDoc(72, 1, -7, QStringLiteral("DIN A4"), false);
        auto body = d.LoadRTF(Body(n));
        if (PrintLetter(d, *body) >= 3) break;
        // Turns a layout that never reaches three pages into a failure instead of an endless loop.
        ASSERT_LT(n, 200);
    }
    const QString folder = TestEnv::Folder(QStringLiteral("Briefe"));
    Druck d;
    d.SetPrinter(QStringLiteral("PDF"));
    d.SetPDFPath(folder);
    d.SetDocName(QStringLiteral("Brief vom 14.12.2026"));
    d.StartDoc(72, 1, -7, QStringLiteral("DIN A4"), false);
    auto body = d.LoadRTF(Body(n));
    EXPECT_EQ(PrintLetter(d, *body), 3);
    // For the PDF printer LastOutput is the path of the file. For a queue it is a job id, which
    // CupsPdf below first has to turn into a path.
    ExpectLetterOutput(d.LastOutput(), *body);

    if (!CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    Druck laser;
    laser.SetPrinter(QStringLiteral("Laserdrucker"));
    // The time in milliseconds gives each run its own document name.
    laser.SetDocName(QStringLiteral("Brief %1").arg(QDateTime::currentMSecsSinceEpoch()));
    laser.StartDoc(72, 1, -7, QStringLiteral("DIN A4"), false);
    // The box loaded through the first document is printed through the second one too, so both
    // outputs are compared with the same text.
    EXPECT_EQ(PrintLetter(laser, *body), 3);
    const QString pdf = CupsPdf(CupsDir(), laser.LastOutput());
    ASSERT_FALSE(pdf.isEmpty());
    ExpectLetterOutput(pdf, *body);
}

namespace {
void ExpectLetterOutput(const QString& pdf, const RichTextBox& body) {
    ASSERT_EQ(PageCount(pdf), 3);

    QString printed;
    for (int page = 1; page <= 3; ++page) {
        const Rect r = BodyRect(page);
        // Reads only what lies inside the body rectangle, which keeps address, date and
        // follow-page line out of the comparison. The extra point allows for rounding at the edge,
        // and the space in front keeps the last word of one page from joining the first of the
        // next.
        printed += QLatin1Char(' ') + TextIn(pdf, page, Units::TwipsToPoints(r.left), Units::TwipsToPoints(r.top),
                                             Units::TwipsToPoints(r.width) + 1, Units::TwipsToPoints(r.height) + 1);
    }
    // simplified turns line breaks and paragraph ends on both sides into single spaces, so only
    // the words and their order count.
    EXPECT_EQ(printed.simplified(), body.Text().simplified());

    const auto words = Words(pdf);
    // The name also stands in the follow-page line of the later pages; the first hit has to be the
    // address on page 1.
    const Word* name = Find(words, QStringLiteral("Müller"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->page, 1);
    // 20 mm are 56.7 points, and about 25 more are allowed for "Anna " in front of the name. The
    // tolerance of 10 covers differences between fonts.
    EXPECT_NEAR(name->xMin, Units::TwipsToPoints(Units::MMToTwips(20)) + 25, 10);  // "Anna Müller" from 20 mm
    const Word* follow = Find(words, QStringLiteral("Seite"));
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->page, 2);
    EXPECT_NEAR(follow->xMin, 64.8, 1.5);
}
}  // namespace

TEST(DruckRtf, EveryCharacterIsPlacedOnceWhateverTheRectangle) {
    RichTextBox body;
    body.SetTextRTF(Body(6));
    const QString all = body.Document()->toPlainText();
    // In twips: 20 is one point and less than any line, 100000 takes the whole text in one go.
    for (const double height : {20.0, 100.0, 300.0, 1000.0, 4000.0, 100000.0}) {
        Recorder rec;
        Druck d;
        d.StartDoc(72, 1, -7, QString(), false);
        int start = 0, rounds = 0;
        QString placed;
        for (;;) {
            double h = height;
            const int next = d.PrintRTF(body, 1440, 1440, 6000, h, start, 0, true);
            // The stretch just placed is the last operation of the current page; its text is what
            // the call took from the body.
            const PrintOp& op = d.Pages().back().ops.back();
            placed += op.text;
            // With a height of 20 the call must still place one line, or the loop would never
            // advance. 400 twips are 20 points, enough for a line of 11 point type.
            EXPECT_LE(h, qMax(height, 400.0)) << height;  // at most one line more than asked
            EXPECT_GT(h, 0);
            if (next < 0) break;
            // Each answer that is not negative must lie beyond the start, because the caller goes
            // on from there.
            ASSERT_GT(next, start) << "no progress at height " << height;
            start = next;
            d.NewPage(false);
            ASSERT_LT(++rounds, 500);
        }
        // The stretches are joined without a separator, so the paragraph breaks must be contained
        // in them and no character may be lost or doubled at a page change.
        EXPECT_EQ(placed.trimmed(), all) << height;
        d.EndDoc();
    }
    // Nothing left: nothing is drawn and the answer says so.
    Recorder rec;
    Druck d;
    d.StartDoc(72, 1, -7, QString(), false);
    double h = 5000;
    // The start lies far behind the end of the text. The used height comes back as 0, so a caller
    // adding up heights does not move on.
    EXPECT_LT(d.PrintRTF(body, 0, 0, 6000, h, 100000, 0, true), 0);
    EXPECT_EQ(h, 0);
    RichTextBox empty;
    // Reset because the call before has written 0 into it.
    h = 5000;
    // For an empty box both 0 and a negative answer will do: starting from 0, either one ends a
    // loop that stops at next <= start.
    EXPECT_LT(d.PrintRTF(empty, 0, 0, 6000, h, 0, 0, true), 1);
}

namespace {
// Twelve paragraphs of 140 numbered words: each paragraph takes at least eight lines at the
// letter's body width, so that paragraphs are split between pages.
constexpr int kParagraphs = 12, kWords = 140;

// The expected reading order of the whole body, 12 * 140 = 1680 words. The RTF body and the memo
// are built from the same NumberedWords, so one list serves all three flows.
QStringList AllNumberedWords() {
    QStringList all;
    for (int p = 1; p <= kParagraphs; ++p) all += NumberedWords(p, kWords);
    return all;
}

QString LongRtfBody() {
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat plain, bold;
    plain.setFontFamilies({QStringLiteral("Arial")});
    plain.setFontPointSize(11);
    bold = plain;
    bold.setFontWeight(QFont::Bold);
    for (int p = 1; p <= kParagraphs; ++p) {
        if (p > 1) c.insertBlock();
        const QStringList words = NumberedWords(p, kWords);
        // The space goes in front of each word but the first, which leaves none at the end of a
        // paragraph. Every ninth word is bold, so lines mix two weights and their widths have to
        // be measured run by run.
        for (int w = 0; w < words.size(); ++w)
            c.insertText((w ? QStringLiteral(" ") : QString()) + words[w], w % 9 == 0 ? bold : plain);
    }
    return Rtf::Write(doc);
}

QString LongMemo() {
    QStringList paragraphs;
    for (int p = 1; p <= kParagraphs; ++p) paragraphs << NumberedWords(p, kWords).join(QLatin1Char(' '));
    // Memo paragraphs are separated by CR LF, two characters that count in the text positions.
    return paragraphs.join(QStringLiteral("\r\n"));
}

enum class Flow { PrintRTF, TextBlock, PrintTextBox };
const char* Name(Flow f) {
    return f == Flow::PrintRTF ? "PrintRTF" : f == Flow::TextBlock ? "TextBlock" : "PrintTextBox";
}

// Flows the long body through the letter's page rectangles until it is placed; returns the
// pages begun.
int PrintLongBody(Druck& d, Flow flow) {
    const QString memo = LongMemo();
    const auto box = d.LoadRTF(LongRtfBody());
    int page = 0, start = 0;
    for (;;) {
        ++page;
        if (page > 1) d.PrintText(44, 9, 3, QStringLiteral("Folgeseite %1").arg(page), true);
        const Rect r = BodyRect(page);
        double height = r.height;
        // Without a matching case the loop ends at once, as if everything were placed.
        int next = -1;
        switch (flow) {
        case Flow::PrintRTF: next = d.PrintRTF(*box, r.left, r.top, r.width, height, start, 0, true); break;
        // TextBlock gets the height as a plain value; the other two calls get the local copy, into
        // which they write the height used.
        case Flow::TextBlock: next = d.TextBlock(memo, r.left, r.top, r.width, r.height, start, true, 0); break;
        case Flow::PrintTextBox: next = d.PrintTextBox(memo, r.left, r.top, r.width, height, start, 0, -1); break;
        }
        if (next <= start) break;
        start = next;
        d.NewPage(false);
        // A limit far above what the body can fill, so a flow that creeps forward still comes to
        // an end.
        if (page > 50) break;
    }
    d.EndDoc();
    return page;
}

// Every numbered word read back once and in order, each page's words inside that page's body
// rectangle, and as many pages as the flow began; the follow-page line in its place and size.
void ExpectEveryLineOnce(const QString& pdf, int pages) {
    // An empty path stands for a failed rendering or a job without output; there is nothing to
    // read then.
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(PageCount(pdf), pages);
    const auto all = Words(pdf);
    const Word* follow = Find(all, QStringLiteral("Folgeseite"));
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->page, 2);
    EXPECT_NEAR(follow->xMin, 64.8, 1.5);                                   // column 9
    EXPECT_NEAR(follow->yMin, Units::TwipsToPoints(Units::MMToTwips(44)), 3);  // row 44 mm
    EXPECT_NEAR(follow->yMax - follow->yMin, 12.0 * 10 / 17, 2);            // pitch 17 of 12 points
    const auto words = NumberedWordsIn(pdf);
    // Departure compares what was read with what was expected; an empty answer means the two lists
    // agree.
    EXPECT_EQ(Departure(Texts(words), AllNumberedWords()), "");
    int outside = 0;
    for (const Word& w : words) {
        const Rect r = BodyRect(w.page);
        // Checks the vertical limits with one point of allowance. The words are counted rather
        // than reported one by one, so a shifted page gives one failure and not hundreds.
        if (w.yMin < Units::TwipsToPoints(r.top) - 1 || w.yMax > Units::TwipsToPoints(r.top + r.height) + 1)
            ++outside;
    }
    EXPECT_EQ(outside, 0);
}

// Draws recorded pages into a PDF of the given resolution and returns its path, or an empty string
// if the file cannot be opened or the rendering fails.
QString RenderAt(const PrintJob& job, int dpi, const QString& name) {
    const QString path = TestEnv::Folder(QStringLiteral("Aufloesung")) + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QString();
    // Declared after the file and therefore destroyed before it, while the device is still open.
    // Both are gone when the caller reads the returned path.
    QPdfWriter writer(&file);
    // Has to be set before painting begins, as the page coordinates depend on it.
    writer.setResolution(dpi);
    if (!PrintRenderer::RenderAll(writer, job.pages)) return QString();
    return path;
}
}  // namespace

TEST(DruckRtf, LongParagraphsSplitBetweenPagesArePrintedOnceInOrder) {
    for (const Flow flow : {Flow::PrintRTF, Flow::TextBlock, Flow::PrintTextBox}) {
        SCOPED_TRACE(Name(flow));
        Recorder rec;
        Druck d;
        d.StartDoc(72, 1, -7, QStringLiteral("DIN A4"), false);
        const int pages = PrintLongBody(d, flow);
        ASSERT_GE(pages, 3);
        ASSERT_EQ(rec.Jobs().size(), 1u);
        const PrintJob& job = rec.Jobs()[0];
        ASSERT_EQ(job.pages.size(), std::size_t(pages));
        // The placed stretches follow each other without a gap or an overlap.
        int end = 0;
        // Each page has to start exactly where the page before ended, the first one at 0. A larger
        // start would be lost text, a smaller one text printed twice.
        for (const PrintPage& p : job.pages) {
            const PrintOp* op = nullptr;
            for (const PrintOp& o : p.ops)
                if (o.kind == PrintOp::Kind::RichText) op = &o;
            ASSERT_TRUE(op);
            EXPECT_EQ(op->from, end);
            end = op->to;
        }
        // The same recorded job on output devices of different resolutions.
        for (const int dpi : {1440, 600, 300}) {
            SCOPED_TRACE(dpi);
            ExpectEveryLineOnce(RenderAt(job, dpi, QStringLiteral("%1-%2.pdf").arg(Name(flow)).arg(dpi)), pages);
        }
    }

    if (!CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    for (const Flow flow : {Flow::PrintRTF, Flow::TextBlock}) {
        SCOPED_TRACE(Name(flow));
        Druck d;
        d.SetPrinter(QStringLiteral("Laserdrucker"));
        d.SetDocName(QStringLiteral("Lange Absätze %1").arg(QDateTime::currentMSecsSinceEpoch()));
        d.StartDoc(72, 1, -7, QStringLiteral("DIN A4"), false);
        const int pages = PrintLongBody(d, flow);
        ExpectEveryLineOnce(CupsPdf(CupsDir(), d.LastOutput()), pages);
    }
}

TEST(DruckRtf, MemoTextsFlowMeasureAndRenderRtf) {
    Recorder rec;
    Druck d;
    d.StartDoc(72, 1, -7, QString(), false);
    d.SetFontName(QStringLiteral("Arial"));
    d.SetFont(-1, -1, 12, 1, -1, -1);

    // A plain memo: positions are those of the text, CR LF included.
    QString memo;
    for (int i = 1; i <= 30; ++i) memo += QStringLiteral("Zeile %1 der Notiz\r\n").arg(i);
    int start = 0;
    QString placed;
    for (int guard = 0; guard < 100; ++guard) {
        // 1500 twips hold about five lines of 12 points (some 276 twips each), so the 30 lines are
        // spread over several pages.
        const int next = d.TextBlock(memo, 1440, 1440, 8000, 1500, start, true, 0);
        // The line break added here separates the stretches; simplified below removes the
        // difference to the memo's own line ends.
        placed += d.Pages().back().ops.back().text + QLatin1Char('\n');
        if (next < 0) break;
        ASSERT_GT(next, start);
        EXPECT_TRUE(memo.mid(next).startsWith(QStringLiteral("Zeile "))) << next;  // a line begins there
        start = next;
        d.NewPage(false);
    }
    EXPECT_EQ(placed.simplified(), QString(memo).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).simplified());

    // Measuring draws nothing; the halving search of list printing finds the height used.
    const std::size_t ops = d.Pages().back().ops.size();
    const QString shortMemo = QStringLiteral("Eine kurze Notiz\r\nmit zwei Zeilen");
    // The false asks for measuring only. A negative answer means that the whole memo fits into the
    // height.
    int height = 10000, step = height, last = d.TextBlock(shortMemo, 1440, 1440, 8000, height, 0, false, 0);
    EXPECT_LT(last, 0);
    do {
        step /= 2;
        // Shrinks the height when the text fits and grows it when it does not, by half the
        // previous step. If the memo needed 552 twips, the heights would be 5000, 2500, 1250, 625,
        // 313, 469, 547, 586 and finally 567. The last step is 19, hence the tolerance of 40
        // below.
        height += last < 0 ? -step : step;
        last = d.TextBlock(shortMemo, 1440, 1440, 8000, height, 0, false, 0);
    } while (step >= 20);
    EXPECT_EQ(d.Pages().back().ops.size(), ops);
    // Goes in as the height available and comes back as the height used, which gives the search a
    // value to be compared with.
    double used = 10000;
    EXPECT_LT(d.PrintTextBox(shortMemo, 1440, 1440, 8000, used, 0, 0, -1), 0);
    EXPECT_NEAR(height, used, 40);
    // 12 points are 240 twips; two lines at a spacing of about 1.15 make 552.
    EXPECT_NEAR(used, 2 * Units::PointsToTwips(12) * 1.15, 120);  // two lines of 12 pt

    // A memo that is RTF is rendered, never printed as control words.
    double h = 5000;
    // In RTF \fs24 counts half points, so this is 12 point type, and \'fc is the ü of the ANSI
    // code page. The closing \par is why the text is trimmed before the comparison.
    d.PrintTextBox(QStringLiteral(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\fs24 {\b Wichtig:} R\'fcckruf bis Freitag\par})"),
                   1440, 1440, 8000, h, 0, 0, -1);
    const PrintOp& op = d.Pages().back().ops.back();
    EXPECT_EQ(op.text.trimmed(), QStringLiteral("Wichtig: Rückruf bis Freitag"));
    d.EndDoc();
}

TEST(DruckAdresse, BlockLayout) {
    const AdressBlock block{{QStringLiteral("Frau"), QString(), QStringLiteral("Anna Müller"), QStringLiteral(" Lindenweg 3 "),
                             QStringLiteral("12345 Musterstadt")},
                            QStringLiteral("Talvenor GmbH · Postfach 1 · 10115 Berlin")};
    const auto full = LayoutAdressBlock(block, 50, 12, QStringLiteral("Nicht nachsenden!"), QStringLiteral("EINSCHREIBEN"));
    // One sender line, two notes and four address lines: of the five given, the empty second one
    // takes no row.
    ASSERT_EQ(full.size(), 7u);
    EXPECT_EQ(full[0].text, block.Absender);
    EXPECT_DOUBLE_EQ(full[0].row, 50);
    EXPECT_TRUE(full[0].underline);
    EXPECT_LT(full[0].points, 8);
    EXPECT_EQ(full[1].text, QStringLiteral("Nicht nachsenden!"));
    EXPECT_EQ(full[2].text, QStringLiteral("EINSCHREIBEN"));
    EXPECT_TRUE(full[1].bold && full[2].bold);
    EXPECT_EQ(full[3].text, QStringLiteral("Frau"));
    EXPECT_EQ(full[5].text, QStringLiteral("Lindenweg 3"));  // empty lines left out, blanks trimmed
    // Rows must grow strictly, so no two lines are printed on top of each other.
    for (std::size_t i = 1; i < full.size(); ++i) EXPECT_GT(full[i].row, full[i - 1].row);
    EXPECT_NEAR(full[6].row - full[5].row, Units::PointsToMM(12) * 1.25, 1e-9);
    EXPECT_DOUBLE_EQ(full[3].points, 12);

    // Without sender and notes the address begins at the row itself (labels: row 1, column 4).
    const auto bare = LayoutAdressBlock({{QStringLiteral("Anna Müller")}, QString()}, 1, 0, QString(), QString());
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_DOUBLE_EQ(bare[0].row, 1);
    EXPECT_DOUBLE_EQ(bare[0].points, 12);

    Recorder rec;
    Druck d;
    d.StartDoc(9, 1, 0, QStringLiteral("DIN A5"), false);
    d.PrintAdressBlock({{QStringLiteral("Anna Müller"), QStringLiteral("Lindenweg 3")}, QStringLiteral("Absender")}, 1, 4,
                       12, QString(), QString(), 0, QString());
    d.EndDoc();
    const auto& page = rec.Jobs().at(0).pages.at(0);
    // A5 in twips: 8391 is 148 mm and 11906 is 210 mm.
    EXPECT_EQ(page.size, QSizeF(8391, 11906));
    // The sender and two address lines; the empty notes add no operation.
    ASSERT_EQ(page.ops.size(), 3u);
    // The column is in millimetres: 4 mm are 226.8 twips, and all lines share this left edge.
    for (const PrintOp& op : page.ops) EXPECT_NEAR(op.rect.left(), Units::MMToTwips(4), 0.5);
    EXPECT_NEAR(page.ops[0].rect.top(), Units::MMToTwips(1), 0.5);
    EXPECT_TRUE(page.ops[0].font.underline());
    EXPECT_DOUBLE_EQ(page.ops[1].font.pointSizeF(), 12);
}
