// The RTF codec: round trips through QTextDocument, what an outside reader sees of our output,
// a file of a word processor, and malformed input.
#include "support/TestEnv.h"

#include "platform/base/Cp1252.h"
#include "platform/widgets/rtf/RichTextBox.h"
#include "platform/widgets/rtf/RtfReader.h"
#include "platform/widgets/rtf/RtfWriter.h"
#include "platform/widgets/rtf/TextToRtf.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

#include <functional>

namespace {
// The constructor fills in Arial at 10 points, so a case names just what differs. Since the
// members after it are not constructor arguments, bold, colour and the like are set on a named run
// before it goes into a paragraph.
struct TextRun {
    TextRun(QString t, QString fam = QStringLiteral("Arial"), double pts = 10)
        : text(std::move(t)), family(std::move(fam)), points(pts) {}
    QString text;
    QString family;
    double points;
    bool bold = false, italic = false, underline = false, strike = false;
    // An invalid colour, the default, means that no colour is set at all, which is not the same as
    // black.
    QColor color;
};
// This stays an aggregate, so cases can write {runs, alignment, indent}; Para{} is an empty
// paragraph.
struct Para {
    std::vector<TextRun> runs;
    Qt::Alignment align = Qt::AlignLeft;
    double indentTwips = 0;
};

// Replaces the content of doc by the given paragraphs. Weight, italics and the other switches are
// set explicitly on each run, so nothing carries over from the run before.
void Build(QTextDocument& doc, const std::vector<Para>& paras) {
    doc.clear();
    QTextCursor c(&doc);
    for (std::size_t i = 0; i < paras.size(); ++i) {
        QTextBlockFormat bf;
        bf.setAlignment(paras[i].align);
        // The indent is divided by 15 because 1440 twips per inch at 96 pixels per inch make 15
        // twips a pixel: 720 becomes a margin of 48. Signature() multiplies by 15 again.
        bf.setLeftMargin(paras[i].indentTwips / 15.0);
        // A cleared document already has one block. The first paragraph takes that block over;
        // inserting one for it would leave an empty paragraph at the top.
        if (i == 0) c.setBlockFormat(bf);
        else c.insertBlock(bf);
        for (const TextRun& r : paras[i].runs) {
            QTextCharFormat f;
            f.setFontFamilies({r.family});
            f.setFontPointSize(r.points);
            f.setFontWeight(r.bold ? QFont::Bold : QFont::Normal);
            f.setFontItalic(r.italic);
            f.setFontUnderline(r.underline);
            f.setFontStrikeOut(r.strike);
            if (r.color.isValid()) f.setForeground(r.color);
            c.insertText(r.text, f);
        }
    }
}

// Text, formats and paragraph settings of a document, run by run.
QString Signature(const QTextDocument& doc) {
    // Two documents with the same string agree in text, runs and formats. A left-aligned paragraph
    // with the bold run "fett " in Arial 10 gives [P a1 li0]{fett |Arial|10b||}. A format missing
    // from this string would go unnoticed in the round trip, so a new one has to be added here as
    // well.
    QString s;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // The mask keeps the horizontal alignment and drops the other bits; rounding the margin
        // hides the small error of dividing by 15 and multiplying again.
        s += QStringLiteral("[P a%1 li%2]").arg(int(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask))
                 .arg(qRound(b.blockFormat().leftMargin() * 15));
        // An empty block has no fragments and contributes just its paragraph part, so empty
        // paragraphs still count.
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const QStringList fam = f.fontFamilies().toStringList();
            s += QStringLiteral("{%1|%2|%3%4%5%6|%7|%8}")
                     .arg(it.fragment().text(), fam.value(0))
                     .arg(f.fontPointSize())
                     .arg(f.fontWeight() >= QFont::Bold ? QStringLiteral("b") : QString())
                     .arg(f.fontItalic() ? QStringLiteral("i") : QString())
                     .arg(f.fontUnderline() ? QStringLiteral("u") : QString())
                     .arg(f.fontStrikeOut() ? QStringLiteral("s") : QString())
                     .arg(f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name() : QString());
        }
    }
    return s;
}

// Reads through toRawText() because toPlainText() would turn a line separator into a newline and a
// no-break space into a blank, and the expected texts tell these apart. Just the paragraph
// separators are replaced.
QString ReadPlain(const QString& rtf) {
    QTextDocument doc;
    Rtf::Read(rtf, doc);
    return doc.toRawText().replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
}

// The en dash and the euro sign belong to CP1252 but not to Latin-1, so this text also tells those
// two encodings apart.
const QString kUmlauts = QStringLiteral("Grüße aus Köln – Straße «Müller» 12 € ½ ÄÖÜ");
}  // namespace

TEST(Rtf, RoundTripKeepsTextAndFormats) {
    TextRun bold{QStringLiteral("fett ")}, italic{QStringLiteral("kursiv ")}, under{QStringLiteral("unterstrichen")};
    bold.bold = true;
    italic.italic = true;
    under.underline = true;
    TextRun strike{QStringLiteral(" alt")};
    strike.strike = true;
    TextRun big{QStringLiteral("Groß"), QStringLiteral("Times New Roman"), 24};
    TextRun small{QStringLiteral("klein"), QStringLiteral("Courier New"), 8};
    // RTF gives sizes in half points, so 10.5 is the whole number 21 and survives the round trip
    // exactly.
    TextRun half{QStringLiteral("halb"), QStringLiteral("Arial"), 10.5};
    TextRun red{QStringLiteral("rot")}, blue{QStringLiteral("blau")};
    red.color = QColor(255, 0, 0);
    blue.color = QColor(0, 0, 255);
    Para centred{{TextRun{QStringLiteral("Mitte")}}, Qt::AlignHCenter};
    Para right{{TextRun{QStringLiteral("rechts")}}, Qt::AlignRight};
    Para just{{TextRun{QStringLiteral("Blocksatz")}}, Qt::AlignJustify, 720};

    // The emoji lies outside the 16-bit range and is held as two surrogates, so it needs two
    // Unicode escapes. The row with backslashes and braces holds text that looks like RTF but must
    // come back as text.
    const std::vector<std::pair<const char*, std::vector<Para>>> cases = {
        {"umlauts, guillemets and CP1252 signs", {Para{{TextRun{kUmlauts}}}}},
        {"outside CP1252", {Para{{TextRun{QStringLiteral("Ωmega ✓ ǅ 😀 ł")}}}}},
        {"RTF's own characters", {Para{{TextRun{QStringLiteral("a\\b {c} \\par d")}}}}},
        {"bold, italic, underline, strike", {Para{{bold, italic, under, strike}}}},
        {"fonts and sizes", {Para{{big, small, half}}}},
        {"colours", {Para{{red, TextRun{QStringLiteral(" und ")}, blue}}}},
        {"paragraphs, empty ones, tabs and line breaks",
         {Para{{TextRun{QStringLiteral("eins\tzwei")}}}, Para{}, Para{{TextRun{QStringLiteral("drei\u2028vier")}}}, Para{}}},
        {"alignment and indent", {centred, right, just}},
    };
    for (const auto& [name, paras] : cases) {
        QTextDocument doc;
        Build(doc, paras);
        const QString rtf = Rtf::Write(doc);
        EXPECT_TRUE(Rtf::IsRtf(rtf)) << name;
        // Characters above 0x7F have to leave the writer as escapes; a single raw one ends the
        // test.
        for (const QChar c : rtf) ASSERT_LT(c.unicode(), 0x80) << name << ": RTF must be 7-bit";
        QTextDocument back;
        Rtf::Read(rtf, back);
        // The plain text is compared on its own first, so a failure shows whether text was lost or
        // just a format.
        EXPECT_EQ(back.toPlainText(), doc.toPlainText()) << name;
        EXPECT_EQ(Signature(back), Signature(doc)) << name << "\n" << rtf.toStdString();
        // Writing the read document again gives the same RTF.
        EXPECT_EQ(Rtf::Write(back), rtf) << name;
    }
}

// Text in the document's own size (the letter editor's 10.8 points, which RTF's half points
// cannot hold) comes back in that size; sizes given to runs and paragraphs come back as given,
// also after a paragraph of another size.
TEST(Rtf, SizesComeBackAsTheyWereWritten) {
    QFont editor(QStringLiteral("Arial"));
    // 10.8 points are 21.6 half points. Rounded to 22 they would come back as 11 points, the very
    // size of the run "elf Punkte", so the two sizes together show whether the document's own size
    // was rounded.
    editor.setPointSizeF(10.8);
    QTextDocument doc;
    doc.setDefaultFont(editor);
    QTextCursor c(&doc);
    QTextCharFormat gross;
    gross.setFontPointSize(14);
    QTextCharFormat elf;
    elf.setFontPointSize(11);
    c.insertText(QStringLiteral("Überschrift"), gross);
    // The empty character format keeps the new paragraph from taking over the heading's 14 points.
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    c.insertText(QStringLiteral("Text im eigenen Maß "), QTextCharFormat());
    c.insertText(QStringLiteral("elf Punkte"), elf);
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    c.insertText(QStringLiteral("wieder im eigenen Maß"), QTextCharFormat());

    QTextDocument back;
    // Text without a size of its own takes the size of this font, so the reading document needs
    // the same default font as the written one.
    back.setDefaultFont(editor);
    Rtf::Read(Rtf::Write(doc), back);
    ASSERT_EQ(back.toPlainText(), doc.toPlainText());
    // The size a word shows in: its own, else the document's.
    auto sizeAt = [&](const QString& word) {
        QTextCursor at(&back);
        // charFormat() describes the character before the cursor, hence the step of one past the
        // start of the word.
        at.setPosition(static_cast<int>(back.toPlainText().indexOf(word)) + 1);
        const QTextCharFormat f = at.charFormat();
        return f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : back.defaultFont().pointSizeF();
    };
    EXPECT_DOUBLE_EQ(sizeAt(QStringLiteral("Überschrift")), 14);
    EXPECT_DOUBLE_EQ(sizeAt(QStringLiteral("Text im")), 10.8);
    EXPECT_DOUBLE_EQ(sizeAt(QStringLiteral("elf Punkte")), 11);
    EXPECT_DOUBLE_EQ(sizeAt(QStringLiteral("wieder")), 10.8);
    // The same lines: no line of the document broke anywhere else.
    back.setTextWidth(300);
    doc.setTextWidth(300);
    EXPECT_DOUBLE_EQ(back.size().height(), doc.size().height());
    // An outside reader gets standard RTF: the sizes given, in half points.
    const QString rtf = Rtf::Write(doc);
    // 14 points are written as 28 half points, and the 11 points below as 22.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\fs28"))) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\fs22"))) << rtf.toStdString();
    // Exactly two sizes in the whole RTF means that text in the document's own size is written
    // without one. A size written for it would have to be a rounded one.
    EXPECT_EQ(rtf.count(QStringLiteral("\\fs")), 2) << rtf.toStdString();
}

TEST(Rtf, WritesCp1252AsLowerCaseHexAndTheRestAsUnicode) {
    // « is byte AB in CP1252 and becomes \'ab. Ω has no CP1252 byte, so its code 937 is written in
    // decimal, followed by a question mark for readers that know no Unicode. The blank after \tab
    // ends the control word and is not part of the text.
    const QString e = Rtf::Escape(QStringLiteral("«D» Grüße € Ω {x}\\\t"));
    EXPECT_EQ(e, QStringLiteral("\\'abD\\'bb Gr\\'fc\\'dfe \\'80 \\u937? \\{x\\}\\\\\\tab "));
}

TEST(Rtf, OutsideReaderSeesTheSameText) {
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (unrtf.isEmpty()) GTEST_SKIP() << "unrtf not installed";
    QTextDocument doc;
    TextRun b{QStringLiteral("Bitte beachten:")};
    b.bold = true;
    // unrtf writes Latin-1: the text keeps to it (the euro sign and the en dash come out wrong).
    Build(doc, {Para{{TextRun{QStringLiteral("Grüße aus Köln, Straße «Müller» 12 ½ ÄÖÜ")}}},
                Para{{b, TextRun{QStringLiteral(" Termin «T» am Montag.")}}}});
    // The template's X characters are replaced by a unique name. close() keeps the file on disk
    // for unrtf; it is removed when f is destroyed at the end of the test.
    QTemporaryFile f(TestEnv::Home() + QStringLiteral("/XXXXXX.rtf"));
    ASSERT_TRUE(f.open());
    // toLatin1() loses nothing here, since the writer's output is plain 7-bit.
    f.write(Rtf::Write(doc).toLatin1());
    f.close();
    QProcess p;
    p.start(unrtf, {QStringLiteral("--text"), f.fileName()});
    ASSERT_TRUE(p.waitForFinished(20000));
    // The Latin-1 umlauts of unrtf have the same bytes in CP1252, so this decoding fits them.
    const QString out = Cp1252::decodeUtf8OrCp1252(p.readAllStandardOutput());
    // unrtf puts a header before a line of dashes.
    const QString body = out.mid(out.indexOf(QStringLiteral("-----------------\n")) + 18);
    // Runs of white space are reduced to one blank on both sides, so line breaks and spacing
    // chosen by unrtf do not matter.
    EXPECT_EQ(body.simplified(), doc.toPlainText().simplified());
}

TEST(Rtf, FileOfAWordProcessorLoadsWithItsTextAndFormats) {
    QFile f(TestEnv::Fixture(QStringLiteral("rtf/brief_textverarbeitung.rtf")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QTextDocument doc;
    // Latin-1 maps each byte to the character of the same number, so the reader gets the file's
    // bytes unaltered and does the decoding itself.
    Rtf::Read(QString::fromLatin1(f.readAll()), doc);
    const QString text = doc.toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Sehr geehrte Frau Müller,\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Schreiben vom «D». Die Rechnung ist bereits beglichen.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Größe und Maße bleiben unverändert: 12 € pro Stück.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Mit freundlichen Grüßen")));
    // These words belong to the style, list and font tables of the file. Finding one in the text
    // would mean that a table was read as content.
    for (const char* leak : {"Normal", "Heading", "List", "Liberation", "listtag"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(leak))) << leak;
    auto formatAt = [&](const QString& word) {
        QTextCursor c(&doc);
        // The step of one makes charFormat() describe the first letter of the word. This works
        // because a position in the plain text is also a position in the document.
        c.setPosition(static_cast<int>(text.indexOf(word)) + 1);
        return c.charFormat();
    };
    EXPECT_EQ(formatAt(QStringLiteral("Rechnung")).fontWeight(), QFont::Bold);
    EXPECT_FALSE(formatAt(QStringLiteral("Rechnung")).fontItalic());
    EXPECT_TRUE(formatAt(QStringLiteral("bereits")).fontItalic());
    EXPECT_EQ(formatAt(QStringLiteral("bereits")).fontWeight(), QFont::Normal);
    EXPECT_TRUE(formatAt(QStringLiteral("Größe")).fontItalic());
    EXPECT_EQ(formatAt(QStringLiteral("Größe")).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(QStringLiteral("Sehr")).fontPointSize(), 12.0);
    EXPECT_EQ(formatAt(QStringLiteral("Sehr")).fontFamilies().toStringList().value(0), QStringLiteral("Liberation Serif"));
}

// Unknown groups marked with \* and pictures vanish without taking the text after them along. Text
// after the closing brace of the document is ignored, a missing closing brace is forgiven, and
// input that is not RTF is taken as plain text. A \par at the very end opens no further paragraph.
TEST(Rtf, ReaderIsTolerant) {
    // A null text means that the row is merely run; the loop below compares nothing for it.
    struct Case { const char* rtf; QString text; };
    const Case cases[] = {
        {R"({\rtf1 a{\*\unbekannt x y}b})", QStringLiteral("ab")},
        {R"({\rtf1 a{\pict\pngblip 89504e470d0a}b})", QStringLiteral("ab")},
        {"{\\rtf1 a{\\pict\\bin2 }}}b}", QStringLiteral("ab")},
        {R"({\rtf1\uc2 x\u8364\'80\'80y})", QStringLiteral("x€y")},
        {R"({\rtf1 \u-3913?})", QString(QChar(0xF0B7))},
        {R"({\rtf1 \u55357?\u56832?})", QStringLiteral("😀")},
        {R"({\rtf1 \'e4\'FC\'8\'09x)", QStringLiteral("äü\tx")},
        {"{\\rtf1 a\x02\x01" "b\\u65532?c}", QStringLiteral("abc")},
        {R"({\rtf1 abc)", QStringLiteral("abc")},
        {R"({\rtf1 a}}}b)", QStringLiteral("a")},
        {R"({\rtf1 a\par b\par})", QStringLiteral("a\nb")},
        {R"({\rtf1 a\line b\tab c})", QStringLiteral("a\u2028b\tc")},
        {R"({\rtf1\trowd\cellx1000\cellx2000 A\cell B\cell\row})", QStringLiteral("A\tB\t")},
        {R"({\rtf1 {\field{\*\fldinst HYPERLINK "x"}{\fldrslt Link}}})", QStringLiteral("Link")},
        {R"({\rtf1 {\upr{A\'e4}{\*\ud{A\u228?}}}b})", QStringLiteral("Aäb")},
        {R"({\rtf1 {\stylesheet{\s0 Normal;}}{\info{\title T}}Text})", QStringLiteral("Text")},
        {R"({\rtf1 x\~y\-z\_w\emdash})", QStringLiteral("x\u00A0y\u00ADz\u2011w\u2014")},
        {"{\\rtf1 \\fs999999999999 \\f-5 \\cf77 \\u99999999 z}", QString()},  // absurd numbers, no crash
        {"kein RTF\r\nzweite Zeile", QStringLiteral("kein RTF\nzweite Zeile")},
        {"", QString()},
    };
    for (const Case& c : cases) {
        const QString got = ReadPlain(QString::fromUtf8(c.rtf));
        // isNull() and not isEmpty(): the rows that expect QString() are skipped here, namely the
        // one with absurd numbers and the one with empty input.
        if (c.text.isNull()) continue;  // only that it does not crash
        EXPECT_EQ(got, c.text) << c.rtf;
    }
    // Nesting far beyond any real document.
    const QString deep = QStringLiteral("{\\rtf1 ") + QString(100000, QLatin1Char('{')) + QStringLiteral("x");
    // What counts is that the call returns. A reader that called itself once for each open brace
    // could run out of stack at 100000 levels.
    EXPECT_NO_FATAL_FAILURE(ReadPlain(deep));
}

TEST(Rtf, FontTableSelectsTheFont) {
    QTextDocument doc;
    // The x is set in font 1 at 20 half points, the y in font 0. The fonts are found through their
    // numbers in the table, and the words \fswiss, \fmodern and \fcharset0 must not end up in the
    // names.
    Rtf::Read(QStringLiteral(R"({\rtf1\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\fmodern\fcharset0 Courier New;}}\f1\fs20 x\f0 y})"), doc);
    QTextCursor c(&doc);
    // Position 1 describes the x, position 2 the y.
    c.setPosition(1);
    EXPECT_EQ(c.charFormat().fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
    EXPECT_EQ(c.charFormat().fontPointSize(), 10.0);
    c.setPosition(2);
    EXPECT_EQ(c.charFormat().fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
}

TEST(Rtf, TextToRtf) {
    const QString rtf = QStringLiteral("{\\rtf1\\ansi {\\b x}\\par\r\n}");
    // Text that is RTF already must not be escaped again, or its control words would show up as
    // text.
    EXPECT_EQ(TextToRtf(rtf, 0), rtf);  // RTF comes back unchanged
    const QString empty = TextToRtf(QString(), 0);
    EXPECT_TRUE(Rtf::IsRtf(empty));
    EXPECT_EQ(ReadPlain(empty), QString());
    const QString plain = TextToRtf(QStringLiteral("Zeile 1\r\nZeile «2» {x}"), 0);
    // The line break of two characters becomes a single paragraph break, and the braces come back
    // as text, as reading it again shows.
    EXPECT_TRUE(plain.contains(QStringLiteral("\\'ab2\\'bb")));
    EXPECT_EQ(ReadPlain(plain), QStringLiteral("Zeile 1\nZeile «2» {x}"));
}

// A text block written in an editor that starts with the widgets' font carries that font only
// because the editor wrote it: put into a letter with its own font, it takes the letter's; a
// font the writer chose stays.
TEST(Rtf, ABlockWithoutAChosenFontTakesTheFontWhereItGoesIn) {
    QTextDocument maske;
    // The font of the application is what marks text as written without a choice of font: the
    // block below comes from a document with this default.
    maske.setDefaultFont(QApplication::font());
    QTextCursor mc(&maske);
    mc.insertText(QStringLiteral("Baustein "));
    QTextCharFormat gewaehlt;
    gewaehlt.setFontFamilies(QStringList{QStringLiteral("Courier New")});
    gewaehlt.setFontPointSize(12);
    mc.insertText(QStringLiteral("fest"), gewaehlt);
    const QString block = Rtf::Write(maske);
    // The test rests on this: the widgets' font does stand in the RTF. If it did not, the letter's
    // font would win below without anything having been replaced.
    ASSERT_TRUE(block.contains(QApplication::font().family()));

    // Answers family and size of the character just before pos.
    auto schriftAn = [](QTextDocument* doc, int pos) {
        QTextCursor c(doc);
        c.setPosition(pos);
        const QTextCharFormat f = c.charFormat();
        return std::pair{f.fontFamilies().toStringList().value(0), f.fontPointSize()};
    };
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(11);
    // Put in at the caret, and loaded as the whole text.
    for (const bool ganz : {false, true}) {
        QTextDocument brief;
        brief.setDefaultFont(arial);
        RichTextBox box(&brief);
        if (ganz) {
            box.SetTextRTF(block);
        } else {
            box.SetText(QStringLiteral("Sehr geehrte Damen, "));
            // The salutation is 20 characters long, so the caret stands at its end and the block
            // is added after it.
            box.SetSelStart(20);
            box.SetSelText(block);
        }
        // "Baustein " takes nine characters and "fest" four, 13 together. Counted from the start,
        // position 2 therefore lies in the unchosen part and position 11 in the part with the
        // chosen font.
        const int start = ganz ? 0 : 20;
        EXPECT_EQ(brief.toPlainText().mid(start, 13), QStringLiteral("Baustein fest"));
        EXPECT_EQ(schriftAn(&brief, start + 2), std::pair(QStringLiteral("Arial"), 11.0)) << ganz;
        EXPECT_EQ(schriftAn(&brief, start + 11), std::pair(QStringLiteral("Courier New"), 12.0)) << ganz;
    }
    // Where the document has no font of its own the block stays as written.
    QTextDocument maske2;
    // A document whose default font is the application's counts as having none of its own, so
    // there is nothing to put in place of the block's font.
    maske2.setDefaultFont(QApplication::font());
    RichTextBox plain(&maske2);
    plain.SetTextRTF(block);
    EXPECT_EQ(schriftAn(&maske2, 2).first, QApplication::font().family());
}

TEST(Rtf, RichTextBoxMembers) {
    RichTextBox box;
    box.SetTextRTF(QStringLiteral(R"({\rtf1 Hallo {\b Welt}\par zweite Zeile\par})"));
    // Text() joins paragraphs with carriage return and line feed, while the document itself uses
    // one character for a break. The \par at the end adds no empty line.
    EXPECT_EQ(box.Text(), QStringLiteral("Hallo Welt\r\nzweite Zeile"));
    // "Hallo " has six characters, so the selection starts at the W. The start is set before the
    // length, which counts from there.
    box.SetSelStart(6);
    box.SetSelLength(4);
    EXPECT_EQ(box.SelText(), QStringLiteral("Welt"));
    box.SetSelText(QStringLiteral("«D»"));
    EXPECT_EQ(box.Text(), QStringLiteral("Hallo «D»\r\nzweite Zeile"));
    // Moving the start leaves nothing selected, so the next call inserts text and replaces none:
    // "Hallo" stays complete.
    box.SetSelStart(0);
    // SetSelText() recognises RTF and inserts it with its formats, whereas the plain «D» above
    // went in as it stood. The italic check below depends on this.
    box.SetSelText(QStringLiteral(R"({\rtf1 {\i Oh, }})"));
    EXPECT_EQ(box.Text(), QStringLiteral("Oh, Hallo «D»\r\nzweite Zeile"));
    QTextCursor c(box.Document());
    c.setPosition(1);
    EXPECT_TRUE(c.charFormat().fontItalic());
    // The RTF of the box reads back to the same text.
    RichTextBox copy;
    // The comparison is made through a second box, so what is tested is the written RTF and not
    // the state of the first box.
    copy.SetTextRTF(box.TextRTF());
    EXPECT_EQ(copy.Text(), box.Text());
    // A box on a document owned elsewhere (the editor's).
    auto* doc = new QTextDocument;
    // The box works directly on the caller's document: what it sets shows up in doc, and doc
    // remains the caller's to delete.
    RichTextBox shared(doc);
    shared.SetText(QStringLiteral("a\r\nb"));
    EXPECT_EQ(doc->toPlainText(), QStringLiteral("a\nb"));
    delete doc;
    // The document is gone while the box still lives. The box has to notice this and answer an
    // empty text, not reach for the deleted document.
    EXPECT_EQ(shared.Text(), QString());
}
