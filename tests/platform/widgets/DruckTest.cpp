// The print object: placement from the page edge, style codes, pages, PDF files, jobs.
#include "platform/widgets/DruckTestSupport.h"
#include "support/TestEnv.h"

#include "platform/base/TLError.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/print/PdfFileName.h"
#include "platform/widgets/print/PrintStyles.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>

using namespace DruckTest;

namespace {
// A letter-like page: date line and reference line, letterhead line, a rule and a box.
void LetterLike(Druck& d) {
    // The second argument of StartDoc packs several settings into one number: the copies in the
    // low bits, with 256 added for landscape and 512 for duplex. 1 is therefore a single copy,
    // portrait and one-sided.
    d.StartDoc(72, 1, -7, QStringLiteral("DIN A4"), false);
    d.SetMode(1);
    // PrintText mixes units: the row is in millimetres, the column in tenths of an inch. Row 28
    // and column 9 come out at 79.4 and 64.8 points.
    d.PrintText(28, 9, 6, QStringLiteral("Kopfzeile Müller & Söhne"), true);
    // In the MM calls the row comes before the column and both are millimetres, so this is 101 mm
    // down and 145 mm across. Swapping them would still compile.
    d.PrintTextMM(101, 145, QStringLiteral("Datum: 14.12.2026"), 10, 0, false);
    d.PrintTextMM(101, 23, QStringLiteral("AZ: 4711"), 0, 0, false);
    // DrawLine takes twips in the order top, left, bottom, right. Equal rows make it horizontal,
    // here from 0.9 inch (1296 / 1440) to 7.7 inches (11088 / 1440).
    d.DrawLine(3000, 1296, 3000, 11088, false, -1, -1);
    d.DrawLineMM(200, 20, 220, 100, true, -1, -1);
}

// A failed ASSERT leaves only this function, not the test that called it, so checks the caller
// makes afterwards would still run.
void ExpectLetterPlacement(const QString& pdf) {
    // Find returns a pointer into this vector, so it has to stay alive and unchanged as long as
    // date and head are used.
    const auto words = Words(pdf);
    // pdftotext splits at blanks and Find compares whole words, so only the first word of the
    // printed text can be looked up.
    const Word* date = Find(words, QStringLiteral("Datum:"));
    const Word* head = Find(words, QStringLiteral("Kopfzeile"));
    ASSERT_TRUE(date) << pdf.toStdString();
    ASSERT_TRUE(head);
    EXPECT_NEAR(date->xMin, 411.0, 1.5);          // 145 mm
    // 101 mm is 286.3 points. The tolerance of 1.5 points is about half a millimetre.
    EXPECT_NEAR(date->yMin, 101 * 72 / 25.4, 1.5); // row = top of the line
    EXPECT_NEAR(head->xMin, 64.8, 1.5);           // column 9 = 0.9 inch
    EXPECT_NEAR(head->yMin, 28 * 72 / 25.4, 1.5);
    EXPECT_TRUE(Find(words, QStringLiteral("Söhne")));
}
}  // namespace

TEST(DruckPdf, LetterLikeJobIsPlacedFromThePhysicalPageEdge) {
    const QString folder = TestEnv::Folder(QStringLiteral("Akte"));
    Druck d;
    d.SetPrinter(QStringLiteral("pdf"));
    d.SetPDFPath(folder);
    LetterLike(d);
    d.SetDocName(QStringLiteral("Brief vom 14.12.2026"));  // after StartDoc: still names the file
    d.EndDoc();
    const QString pdf = folder + QStringLiteral("/Brief vom 14.12.2026.pdf");
    // ASSERT, because everything below reads this file.
    ASSERT_EQ(d.LastOutput(), pdf);
    EXPECT_EQ(PageCount(pdf), 1);
    // PageSize returns the text pdfinfo prints, so this is a string comparison: a page written as
    // 595.28 x 841.89 would fail although it is A4 as well.
    EXPECT_EQ(PageSize(pdf), QStringLiteral("595 x 842"));
    ExpectLetterPlacement(pdf);
}

// Texts in changing pitches between rules of another colour and width, read back from the PDF
// and its rendered page: each word has the width of its pitch (ten characters at 10 or 17 per
// inch), dark ink and nothing of the rules' red.
TEST(DruckPdf, EachTextKeepsItsPitchAndColourBetweenRules) {
    const QString folder = TestEnv::Folder(QStringLiteral("Farbe"));
    Druck d;
    d.SetPrinter(QStringLiteral("pdf"));
    d.SetPDFPath(folder);
    d.SetDocName(QStringLiteral("Farbe"));
    d.StartDoc(72, 1, -7, QStringLiteral("DIN A4"), false);
    // The four texts differ because Find returns the first match; a repeated text would have its
    // first copy measured twice.
    const struct {
        double row;
        int style;
        const char* text;
        double points;  // width of the ten characters
    } texte[] = {
        {20, 1, "0123456789", 72.0},
        {50, 3, "9876543210", 720.0 / 17},
        {60, 3, "1111122222", 720.0 / 17},
        {100, 1, "5555566666", 72.0},
    };
    // Texts and rules alternate on purpose. Text two follows a rule, text three follows a text of
    // the same pitch, and text four follows a box and changes the pitch back, so a pen, colour or
    // font left over from the call before shows up in the checks below.
    d.PrintText(texte[0].row, 10, texte[0].style, QString::fromLatin1(texte[0].text));
    // The colour has red in its lowest byte, so 0x0000ff is red, not blue as in the usual RGB
    // notation. The width is in twips: 60 / 20 = 3 points.
    d.DrawLineMM(40, 20, 40, 190, false, 0x0000ff, 60);  // red rule, 3 pt
    d.PrintText(texte[1].row, 10, texte[1].style, QString::fromLatin1(texte[1].text));
    d.PrintText(texte[2].row, 10, texte[2].style, QString::fromLatin1(texte[2].text));
    d.DrawLineMM(70, 20, 90, 190, true, 0x0000ff, 60);   // red box
    d.PrintText(texte[3].row, 10, texte[3].style, QString::fromLatin1(texte[3].text));
    d.EndDoc();
    const QString pdf = folder + QStringLiteral("/Farbe.pdf");
    ASSERT_EQ(d.LastOutput(), pdf);
    const QString png = folder + QStringLiteral("/seite");
    // The qualification is needed: testing::Test has a private member Run, which would hide the
    // helper inside a test body. 144 dpi gives exactly two pixels per point, and -singlefile keeps
    // the page number out of the file name, so the image is seite.png.
    DruckTest::Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-png"),
                                                QStringLiteral("-singlefile"), pdf, png});
    const QImage page(png + QStringLiteral(".png"));
    // Run does not report a failed or missing program; a null image is where that shows.
    ASSERT_FALSE(page.isNull());
    const auto words = Words(pdf);
    for (const auto& t : texte) {
        const Word* w = Find(words, QString::fromLatin1(t.text));
        ASSERT_TRUE(w) << t.text;
        EXPECT_NEAR(w->xMax - w->xMin, t.points, 1.5) << t.text;
        int dunkel = 0, rot = 0;
        // Word boxes are in points and the image has two pixels per point, hence the factor 2. A
        // word at 72 points starts at pixel 144.
        for (int y = int(w->yMin * 2); y < int(w->yMax * 2); ++y)
            for (int x = int(w->xMin * 2); x < int(w->xMax * 2); ++x) {
                const QColor c = page.pixelColor(x, y);
                // The grey and pink edge pixels of antialiasing mostly miss both thresholds, so
                // the counts rest on solid ink. Asking for more than 20 dark pixels also proves
                // that the word is visible, not merely present as text in the PDF.
                if (c.red() < 100 && c.green() < 100 && c.blue() < 100) ++dunkel;
                if (c.red() > 150 && c.green() < 100 && c.blue() < 100) ++rot;
            }
        EXPECT_GT(dunkel, 20) << t.text;
        EXPECT_EQ(rot, 0) << t.text;
    }
}

TEST(DruckPdf, FileNamesAreSafeAndNeverOverwrite) {
    // The folder has to start without these files; a leftover from an earlier run would shift the
    // expected numbers.
    const QString folder = TestEnv::Folder(QStringLiteral("PDF"));
    // Each call prints with a new Druck, so the numbering (2), (3) cannot come from a counter
    // inside one object.
    auto print = [&](const QString& name) {
        Druck d;
        d.SetPrinter(QStringLiteral("PDF"));
        d.SetPDFPath(folder);
        d.SetDocName(name);
        d.StartDoc(72, 0, -7, QStringLiteral("DIN A4"), false);
        d.PrintTextMM(20, 20, name);
        d.EndDoc();
        return QFileInfo(d.LastOutput()).fileName();
    };
    EXPECT_EQ(print(QStringLiteral("Brief vom 14.12.2026")), QStringLiteral("Brief vom 14.12.2026.pdf"));
    EXPECT_EQ(print(QStringLiteral("Brief vom 14.12.2026")), QStringLiteral("Brief vom 14.12.2026 (2).pdf"));
    EXPECT_EQ(print(QStringLiteral("Brief vom 14.12.2026")), QStringLiteral("Brief vom 14.12.2026 (3).pdf"));
    // The separators become underscores and the leading dots go: ../../etc/passwd turns into
    // _.._etc_passwd. With no separator left, the file stays in the folder.
    EXPECT_EQ(print(QStringLiteral("../../etc/passwd")), QStringLiteral("_.._etc_passwd.pdf"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Brief vom 14.12.2026 (3).pdf")));

    struct Case { const char* in; const char* out; };
    // Separators and colons are replaced one for one, while line ends and tabs are dropped and
    // outer blanks trimmed. A name with nothing left, such as three dots, falls back to Dokument.
    // Umlauts and guillemets stay.
    for (const Case& c : {Case{"a/b\\c:d", "a_b_c_d"}, Case{"Zeile\r\nzwei\t", "Zeilezwei"}, Case{"...", "Dokument"},
                          Case{"", "Dokument"}, Case{" Fax: 030/123 ", "Fax_ 030_123"}, Case{"Grüße «x»", "Grüße «x»"}})
        EXPECT_EQ(PdfFileName::SafeBase(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(DruckPdf, EmptyPdfFolderFailsWithAClearMessage) {
    Druck d;
    d.SetPrinter(QStringLiteral("PDF"));
    d.SetDocName(QStringLiteral("Brief"));
    // No SetPDFPath comes before this. StartDoc and drawing still succeed; the missing folder is
    // reported only by EndDoc.
    d.StartDoc(72, 1, -7, QStringLiteral("DIN A4"), false);
    d.PrintTextMM(20, 20, QStringLiteral("x"));
    // The job is kept for a retry, and the retry fails again the same way, never quietly.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        try {
            d.EndDoc();
            // FAIL returns from the test, so a first attempt without an error is not followed by a
            // second.
            FAIL() << "no error, attempt " << attempt;
        } catch (const TLError& e) {
            EXPECT_TRUE(e.Description.contains(QStringLiteral("kein Ordner"))) << e.what();
        }
        // The job must still be open after the error, otherwise the second EndDoc would have
        // nothing to output and could pass without a message.
        EXPECT_TRUE(d.Started());
    }
}

TEST(DruckPdf, PagesFormsAndOrientation) {
    const QString folder = TestEnv::Folder(QStringLiteral("P"));
    // pagesDrawn counts the pages given text, pages those expected in the file. They stay equal
    // even with two copies (256 | 2): copies do not multiply the pages of a PDF.
    struct Case { int options; const char* form; int pagesDrawn; bool trailingNewPage; int pages; const char* size; };
    const Case cases[] = {
        {1, "DIN A4", 2, true, 2, "595 x 842"},      // NewPage before the end: no empty page
        {0, "DIN A4 Blanko", 1, false, 1, "595 x 842"},  // copies 0 prints once
        {256 | 2, "A4 Blanko", 3, false, 3, "842 x 595"}, // landscape
        {1, "DIN A5", 1, false, 1, "420 x 595"},
        {1, "", 1, false, 1, "595 x 842"},
    };
    int n = 0;
    for (const Case& c : cases) {
        Druck d;
        d.SetPrinter(QStringLiteral("PDF"));
        d.SetPDFPath(folder);
        // A name per case keeps the files apart in the shared folder.
        d.SetDocName(QStringLiteral("Job %1").arg(++n));
        d.StartDoc(72, c.options, -7, QString::fromUtf8(c.form), false);
        for (int p = 0; p < c.pagesDrawn; ++p) {
            // The first page needs no NewPage, so only the later ones ask for it.
            if (p) d.NewPage(false);
            d.PrintText(20, 10, 1, QStringLiteral("Seite %1").arg(p + 1));
        }
        if (c.trailingNewPage) d.NewPage(false);
        d.NewPage(true);  // ends and outputs
        // PageCount gives -1 when pdfinfo reads nothing, so a job without output fails here too.
        EXPECT_EQ(PageCount(d.LastOutput()), c.pages) << n;
        EXPECT_EQ(PageSize(d.LastOutput()), QString::fromUtf8(c.size)) << n;
    }
}

TEST(DruckPdf, JobWithoutPagePrintsNothing) {
    const QString folder = TestEnv::Folder(QStringLiteral("Leer"));
    Druck d;
    d.SetPrinter(QStringLiteral("PDF"));
    d.SetPDFPath(folder);
    d.NewPage(true);  // never started: nothing happens
    d.StartDoc(72, 1, -7, QStringLiteral("A4 Blanko"), false);
    // A page change with nothing drawn before it must not count as a page.
    d.NewPage(false);
    d.EndDoc();
    EXPECT_TRUE(d.LastOutput().isEmpty());
    // Checks the folder as well as LastOutput, so that an empty or half-written file would be
    // noticed.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST(DruckLayout, StyleCodesPitchesAndAlignment) {
    // Declared before d and so destroyed after it: the recording output stays installed for the
    // whole life of d. The recorded jobs belong to that output, so references into them are valid
    // only while rec lives.
    Recorder rec;
    Druck d;
    d.SetPrinter(QStringLiteral("PDF"));
    d.StartDoc(72, 1, -7, QString(), false);
    d.PrintText(30, 5, 1, QStringLiteral("0123456789"));    // 10 cpi
    d.PrintText(34, 5, 3, QStringLiteral("0123456789"));    // 17 cpi
    // For PrintText the alignment is added to the style: 33 is style 1 plus 32 for right-aligned.
    d.PrintText(38, 77, 33, QStringLiteral("Seite 3"));     // right-aligned at column 77
    d.PrintText(42, 70, 3 + 32, QStringLiteral("1.234,50")); // condensed, right-aligned
    // PrintTextMM has its own alignment codes: 128 ends the text at the column, 256 centres it
    // there and 0 starts it there.
    d.PrintTextMM(50, 100, QStringLiteral("rechts"), 10, 128);
    d.PrintTextMM(54, 100, QStringLiteral("mitte"), 10, 256);
    d.PrintTextMM(58, 100, QStringLiteral("links"), 10, 0);
    d.EndDoc();
    ASSERT_EQ(rec.Jobs().size(), 1u);
    const auto& ops = rec.Jobs()[0].pages.at(0).ops;
    // The indexing below is unchecked, so the number of operations has to be right first.
    ASSERT_EQ(ops.size(), 7u);
    // A column is 144 twips, a tenth of an inch: 5 * 144 = 720.
    EXPECT_NEAR(ops[0].rect.left(), 720, 0.5);
    EXPECT_NEAR(ops[0].rect.width(), 1440, 2);            // ten cells of 1/10 inch
    EXPECT_NEAR(ops[1].rect.width(), 1440.0 * 10 / 17, 2); // ten cells of 1/17 inch
    EXPECT_NEAR(ops[0].rect.top(), Units::MMToTwips(30), 0.5);
    EXPECT_NEAR(ops[2].rect.right(), 77 * 144, 0.5);
    // The column grid stays at a tenth of an inch even for condensed text; only the characters get
    // narrower.
    EXPECT_NEAR(ops[3].rect.right(), 70 * 144, 0.5);
    EXPECT_NEAR(ops[4].rect.right(), Units::MMToTwips(100), 0.5);
    EXPECT_NEAR(ops[5].rect.center().x(), Units::MMToTwips(100), 0.5);
    EXPECT_NEAR(ops[6].rect.left(), Units::MMToTwips(100), 0.5);
    EXPECT_TRUE(QFontInfo(ops[0].font).fixedPitch());
    // QFontInfo names the font really used, not the one asked for, so this check needs Liberation
    // Sans to be installed.
    EXPECT_EQ(QFontInfo(ops[6].font).family(), QStringLiteral("Liberation Sans"));
}

// A text with line ends of any kind (CR LF, CR, LF) is printed as lines one below the other.
TEST(DruckLayout, LineEndsOfEveryKindSplitTheText) {
    const struct {
        const char* text;
        // An empty line is expected as an operation of its own with empty text. In the last case
        // LF ends line one and the CR LF after it ends an empty second line.
        QStringList lines;
    } faelle[] = {
        {"Hauptstraße 5", {QStringLiteral("Hauptstraße 5")}},
        {"Zeile 1\r\nZeile 2", {QStringLiteral("Zeile 1"), QStringLiteral("Zeile 2")}},
        {"Zeile 1\rZeile 2\rZeile 3", {QStringLiteral("Zeile 1"), QStringLiteral("Zeile 2"), QStringLiteral("Zeile 3")}},
        {"Zeile 1\nZeile 2", {QStringLiteral("Zeile 1"), QStringLiteral("Zeile 2")}},
        {"Zeile 1\n\r\nZeile 3", {QStringLiteral("Zeile 1"), QString(), QStringLiteral("Zeile 3")}},
    };
    for (const auto& f : faelle) {
        // A new recorder for each case, so job 0 is the job of this case.
        Recorder rec;
        Druck d;
        d.StartDoc(72, 1, -7, QString(), false);
        d.PrintText(30, 5, 1, QString::fromUtf8(f.text));
        d.EndDoc();
        const auto& ops = rec.Jobs().at(0).pages.at(0).ops;
        QStringList lines;
        for (const PrintOp& op : ops) lines << op.text;
        EXPECT_EQ(lines, f.lines) << f.text;
        for (size_t i = 1; i < ops.size(); ++i) {
            EXPECT_NEAR(ops[i].rect.left(), 720, 0.5) << f.text;
            EXPECT_GT(ops[i].rect.top(), ops[i - 1].rect.top() + 200) << f.text;  // 12 pt lines: over 240 twips apart
        }
    }
}

TEST(DruckLayout, FontsTitlesWrappedTextLinesAndPictures) {
    Recorder rec;
    Druck d;
    d.StartDoc(72, 1, -7, QStringLiteral("DIN A4 Blanko"), false);
    d.SetFontName(QStringLiteral("Courier New"));
    d.SetFont(-1, -1, 12, 1, -1, -1);
    // Courier New advances 0.6 em per character: 10 * 0.6 * 12 points = 72 points = 1440 twips.
    EXPECT_EQ(d.TextWidth(QStringLiteral("0123456789")), 1440);
    d.SetFontName(QStringLiteral("Arial"));
    const int w = d.TextWidth(QStringLiteral("Adressen"));
    // Guards the division on the next line.
    ASSERT_GT(w, 0);
    // w is measured at 12 points, and 103680 = 12 * 8640, so the quotient is the size at which the
    // title fills 8640 twips (6 inches), rounded down. A w of 1440 gives 72 and is capped at 24.
    const long size = qMin(24L, 103680L / w);  // the title-size rule of the mask print
    d.PrintTitle(1000, 600, size, 1, -1, QStringLiteral("Adressen"), -1);

    double row = 28;
    long lines = 0;
    const QString log = QStringLiteral("Das ist eine recht lange Zeile des Protokolls, die auf mehrere Zeilen umbrochen "
                                       "werden muss, weil sie breiter ist als sechs Zoll.");
    // row is read and written: it comes back moved down by 4 mm per printed line, so two lines
    // would turn 28 into 36. The width of 60 is in columns, which makes 6 inches.
    d.PrintWrapped(log, row, 10, 60, 1, 4, 0, 0, &lines);
    EXPECT_GE(lines, 2);
    EXPECT_DOUBLE_EQ(row, 28 + 4.0 * lines);

    d.DrawLine(840, 648, 9720, 11160, true, -1, -1);
    d.DrawLineMM(50, 20, 50, 195, false, -1, 10);
    QImage img(300, 150, QImage::Format_RGB32);
    img.fill(Qt::red);
    // The order is top, left, height, width and then dpi; a zero height or width is worked out
    // from the picture.
    d.PrintPicture(img, 960, 5760, 0, 0, 300);   // natural size at 300 dpi: 1 x 0.5 inch
    // 2880 twips wide for 300 x 150 pixels gives a height of 2880 * 150 / 300 = 1440.
    d.PrintPicture(img, 0, 0, 0, 2880, 300);     // width given: proportional height
    d.EndHeader();
    d.EndDoc();

    // Operations are recorded in drawing order: the title, then one for each wrapped line, then
    // box, line, two pictures and the header end. A new drawing call above shifts the indexes
    // below.
    const auto& ops = rec.Jobs().at(0).pages.at(0).ops;
    const PrintOp& title = ops[0];
    EXPECT_EQ(title.kind, PrintOp::Kind::Text);
    EXPECT_NEAR(title.rect.left(), 600, 0.5);
    EXPECT_NEAR(title.rect.top(), 1000, 0.5);
    EXPECT_TRUE(title.font.bold());
    // w belongs to the regular font at 12 points, so it is scaled by size / 12; the 12 percent
    // leaves room for the bold face.
    EXPECT_NEAR(title.rect.width(), w * size / 12.0, w * size / 12.0 * 0.12);  // bold is a little wider
    for (long i = 0; i < lines; ++i) {
        const PrintOp& l = ops[1 + i];
        EXPECT_LE(l.rect.width(), 60 * 144 + 0.5);
        EXPECT_NEAR(l.rect.left(), 1440, 0.5);
        EXPECT_NEAR(l.rect.top(), Units::MMToTwips(28 + 4.0 * i), 0.5);
    }
    QString joined;
    for (long i = 0; i < lines; ++i) joined += (i ? QStringLiteral(" ") : QString()) + ops[1 + i].text;
    // Joining with single blanks must give back the original, which shows that wrapping loses,
    // doubles and splits no word.
    EXPECT_EQ(joined, log);
    const PrintOp& box = ops[1 + lines];
    EXPECT_EQ(box.kind, PrintOp::Kind::Box);
    // DrawLine takes top before left, QRectF takes x before y, so the first two numbers change
    // places.
    EXPECT_EQ(box.rect, QRectF(648, 840, 11160 - 648, 9720 - 840));
    EXPECT_EQ(ops[2 + lines].kind, PrintOp::Kind::Line);
    EXPECT_NEAR(ops[2 + lines].line.x2(), Units::MMToTwips(195), 0.5);
    EXPECT_EQ(ops[3 + lines].rect, QRectF(5760, 960, 1440, 720));
    EXPECT_EQ(ops[4 + lines].rect, QRectF(0, 0, 2880, 1440));
    EXPECT_EQ(ops[5 + lines].kind, PrintOp::Kind::EndHeader);
}

TEST(DruckLayout, PageSizeIsSettableForTheFollowingPages) {
    Recorder rec;
    Druck d;
    d.StartDoc(72, 1, -7, QStringLiteral("DIN A4"), false);
    // A4 in twips: 210 mm is 11905.5, rounded to 11906, and 297 mm is 16838.
    EXPECT_EQ(d.PageWidth(), 11906);
    EXPECT_EQ(d.PageHeight(), 16838);
    d.SetPageWidth(14400);
    d.SetPageHeight(7200);
    // With both height and width given the picture is stretched to them: a square image fills a
    // page twice as wide as it is high.
    d.PrintPicture(QImage(10, 10, QImage::Format_RGB32), 0, 0, d.PageHeight(), d.PageWidth(), 300);
    d.NewPage(false);
    // Set after the page change, so it must apply to the second page and leave the size of the
    // first as it was.
    d.SetPageWidth(11906);
    d.SetPageHeight(16838);
    d.PrintText(20, 10, 1, QStringLiteral("x"));
    d.EndDoc();
    const auto& pages = rec.Jobs().at(0).pages;
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].size, QSizeF(14400, 7200));
    EXPECT_EQ(pages[0].ops[0].rect, QRectF(0, 0, 14400, 7200));
    EXPECT_EQ(pages[1].size, QSizeF(11906, 16838));
}

TEST(DruckJob, SettingsGivenAfterStartDocReachTheJob) {
    Recorder rec;
    Druck d;
    d.SetPrinter(QStringLiteral("PDF"));
    // 3 | 512 asks for three copies in duplex; both are read back from the recorded settings
    // below.
    d.StartDoc(72, 3 | 512, -3, QStringLiteral("DIN A4"), false);
    d.SetPapierEinzug(5);
    d.SetAppName(QStringLiteral("Velinor"));
    d.SetDocName(QStringLiteral("Fax an Müller"));
    d.SetFaxNumber(QStringLiteral("030 1234567"));
    d.SetFaxMode(1);
    d.PrintText(20, 10, 1, QStringLiteral("x"));
    d.EndDoc();
    const PrintJobSettings& s = rec.Jobs().at(0).settings;
    EXPECT_EQ(s.copies, 3);
    EXPECT_TRUE(s.duplex);
    EXPECT_EQ(s.bin, 5);
    EXPECT_EQ(s.appName, QStringLiteral("Velinor"));
    EXPECT_EQ(s.docName, QStringLiteral("Fax an Müller"));
    EXPECT_EQ(s.faxNumber, QStringLiteral("030 1234567"));
    EXPECT_EQ(s.faxMode, 1);

    // The program-wide duplex choice of list printing.
    GlobalDruck().SetDuplex(true);
    EXPECT_TRUE(GlobalDruck().Duplex());
    // GlobalDruck is shared by the whole program, so the choice is put back for the tests that run
    // later.
    GlobalDruck().SetDuplex(false);
}

TEST(DruckJob, DrawingOutsideAJobIsAnError) {
    Druck d;
    EXPECT_THROW(d.PrintText(10, 10, 1, QStringLiteral("x")), TLError);
}

// The same word in changing fonts and sizes, right-aligned on one column: each ends at the column
// and has the width of its font and size, whichever came before it. Courier New advances 0.6 em
// per character; Arial's widths are in proportion to the points.
TEST(DruckPdf, TheSameTextInChangingFontsEndsAtItsColumn) {
    const QString folder = TestEnv::Folder(QStringLiteral("Groessen"));
    Druck d;
    d.SetPrinter(QStringLiteral("pdf"));
    d.SetPDFPath(folder);
    d.SetDocName(QStringLiteral("Groessen"));
    d.StartDoc(72, 1, -7, QStringLiteral("DIN A4"), false);
    // Arial at 10 points has to stay first, since its measured width is the yardstick for the
    // other Arial cases. It returns later in the list, after a Courier New text, to show that the
    // text before has no influence.
    const struct {
        const char* family;
        double points;
    } faelle[] = {{"Arial", 10}, {"Arial", 20}, {"Arial", 8}, {"Courier New", 8}, {"Arial", 10}, {"Courier New", 12}, {"Arial", 20}};
    for (std::size_t i = 0; i < std::size(faelle); ++i) {
        d.SetFontName(QString::fromLatin1(faelle[i].family));
        // Rows 15 mm (42.5 points) apart keep even the 20 point texts clear of each other, so
        // sorting by height restores the printing order.
        d.PrintTextMM(20 + 15 * double(i), 150, QStringLiteral("Wortbreite"), faelle[i].points, 128);
    }
    d.EndDoc();
    std::vector<Word> words;
    // Find would give only the first match, so all copies of the word are collected here.
    for (const Word& w : Words(folder + QStringLiteral("/Groessen.pdf")))
        if (w.text == QStringLiteral("Wortbreite")) words.push_back(w);
    ASSERT_EQ(words.size(), std::size(faelle));
    // After sorting, words[i] belongs to faelle[i], whatever order pdftotext listed them in.
    std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.yMin < b.yMin; });
    const double arial10 = words[0].xMax - words[0].xMin;
    const double spalte = 150 / 25.4 * 72;
    for (std::size_t i = 0; i < std::size(faelle); ++i) {
        const bool courier = QLatin1String(faelle[i].family) == QLatin1String("Courier New");
        // Wortbreite has ten letters, so Courier New at 12 points gives 10 * 0.6 * 12 = 72 points.
        // Arial at 20 points is expected to be twice as wide as the first word.
        const double breite = courier ? 10 * 0.6 * faelle[i].points : arial10 * faelle[i].points / 10;
        EXPECT_NEAR(words[i].xMax, spalte, 1.0) << faelle[i].family << " " << faelle[i].points;
        EXPECT_NEAR(words[i].xMax - words[i].xMin, breite, 1.0) << faelle[i].family << " " << faelle[i].points;
    }
}
