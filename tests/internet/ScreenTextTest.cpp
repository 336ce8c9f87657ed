// Texts from a server on their way to the screen: cut, broken into lines, control characters
// shown as symbols; what is short and clean stays as it is.
#include "internet/ScreenText.h"
#include "platform/widgets/rtf/RtfReader.h"

#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

qsizetype LongestLine(const QString& text) {
    qsizetype longest = 0;
    for (const QString& line : QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n')))
        longest = std::max(longest, line.size());
    return longest;
}

TEST(ScreenText, PlainTexts) {
    const QString note = QStringLiteral("[Der Text ist länger und wurde hier nach 65536 Zeichen abgeschnitten.]");
    const struct {
        const char* name;
        QString in;
        QString out;  // empty: checked by its bounds below
        bool cut;
    } cases[] = {
        {"short text stays", QStringLiteral("Hallo\r\nWelt\tzwei"), QStringLiteral("Hallo\r\nWelt\tzwei"), false},
        {"control characters become symbols", QStringLiteral("a\x01" "b\x1b[31mc\x7f" "d\u0085"), QStringLiteral("a\u2401b\u241b[31mc\u2421d\ufffd"), false},
        {"a long line breaks after its last blank", QString(1990, QLatin1Char('a')) + QStringLiteral(" bbbbbbbbbbbbbbbbbbbb"),
         QString(1990, QLatin1Char('a')) + QStringLiteral(" \r\nbbbbbbbbbbbbbbbbbbbb"), false},
        {"a line without blanks breaks at the limit", QString(4500, QLatin1Char('x')),
         QString(2000, QLatin1Char('x')) + QStringLiteral("\r\n") + QString(2000, QLatin1Char('x')) + QStringLiteral("\r\n") +
             QString(500, QLatin1Char('x')), false},
        {"4 MB on one line are cut and say so", QString(4 * 1024 * 1024, QLatin1Char('y')), QString(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool cut = !c.cut;
        const QString out = ScreenText::Plain(c.in, &cut);
        EXPECT_EQ(cut, c.cut);
        if (!c.out.isEmpty()) {
            EXPECT_EQ(out, c.out);
        }
        EXPECT_LE(LongestLine(out), 2000);
        if (c.cut) {
            EXPECT_LE(out.size(), 65536 + 65536 / 2000 * 2 + 200);
            EXPECT_TRUE(out.endsWith(QStringLiteral("\r\n\r\n") + note));
        }
    }
}

TEST(ScreenText, RtfIsCutWithItsGroupsClosedAndTheNoteReadable) {
    const QString small = QStringLiteral("{\\rtf1\\ansi {\\b fett} normal}");
    bool cut = true;
    EXPECT_EQ(ScreenText::Rtf(small, &cut), small);
    EXPECT_FALSE(cut);
    // A huge paragraph inside nested groups, cut in the middle of a control word.
    const QString big = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\b ") + QString(70000, QLatin1Char('z')) +
                        QStringLiteral("}}");
    QString longer = big;
    longer.insert(65530, QStringLiteral("\\fs24 "));
    for (const QString& in : {big, longer}) {
        const QString out = ScreenText::Rtf(in, &cut);
        EXPECT_TRUE(cut);
        EXPECT_LE(out.size(), 65536 + 65536 / 2000 * 6 + 200);  // with its line breaks
        QTextDocument doc;
        Rtf::Read(out, doc);
        EXPECT_TRUE(doc.toPlainText().endsWith(
            QStringLiteral("[Der Text ist länger und wurde hier nach 65536 Zeichen abgeschnitten.]")))
            << doc.toPlainText().right(100).toStdString();
    }
}

// A text is RTF only where it starts as one; leading blanks and a byte order mark aside.
TEST(ScreenText, RtfOnlyAtTheStart) {
    const struct {
        QString text;
        bool rtf;
    } cases[] = {
        {QStringLiteral("{\\rtf1\\ansi Hallo}"), true},
        {QStringLiteral("\ufeff \r\n\t{\\rtf1 Hallo}"), true},
        {QStringLiteral("\u00ef\u00bb\u00bf{\\rtf1 Hallo}"), true},  // a UTF-8 mark read as code page 1252
        {QStringLiteral("xyz{\\rtf1\\ansi Hallo}"), false},
        {QStringLiteral("Beispiel: {\\rtf1 ist der Anfang einer RTF-Datei"), false},
        {QStringLiteral("{\\rtf"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ScreenText::IsRtf(c.text), c.rtf);
    }
}

// The RTF road keeps the plain road's bounds: no line of the shown text is longer than the
// plain limit, control characters show as symbols, and markup costs no line length.
TEST(ScreenText, RtfLinesAreBrokenAndControlsShown) {
    const QString words = QStringLiteral("wort ").repeated(1000);
    const QString run1900 = QString(1000, QLatin1Char('a')) + QStringLiteral("\\b\\i\\ul\\fs24 ").repeated(100) + QString(900, QLatin1Char('a'));
    const QString bin = QString(3000, QLatin1Char('x'));
    const struct {
        const char* name;
        QString rtf;
        QString text;  // what the window shows, line breaks aside
        bool broken;   // whether a break was inserted
    } cases[] = {
        {"64K without blanks", QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ") + QString(64000, QLatin1Char('z')) + QStringLiteral("}"),
         QString(64000, QLatin1Char('z')), true},
        {"a long paragraph of words", QStringLiteral("{\\rtf1 ") + words + QStringLiteral("}"), words, true},
        {"markup is no text", QStringLiteral("{\\rtf1 ") + run1900 + QStringLiteral("}"), QString(1900, QLatin1Char('a')), false},
        {"binary data stays whole", QStringLiteral("{\\rtf1 a{\\pict\\bin3000 ") + bin + QStringLiteral("}b}"), QStringLiteral("ab"), false},
        {"control characters", QStringLiteral("{\\rtf1 a\x01" "b\x1b[31mc\x7f" "d\\'07e\tf}"),
         QStringLiteral("a\u2401b\u241b[31mc\u2421d\u2407e\tf"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool cut = true;
        const QString out = ScreenText::Rtf(c.rtf, &cut);
        EXPECT_FALSE(cut);
        QTextDocument doc;
        Rtf::Read(out, doc);
        const QString shown = doc.toPlainText().replace(QChar(0x2028), QLatin1Char('\n'));
        EXPECT_LE(LongestLine(shown), 2000);
        EXPECT_EQ(QString(shown).remove(QLatin1Char('\n')), QString(c.text).remove(QLatin1Char('\n')));
        EXPECT_EQ(shown.contains(QLatin1Char('\n')), c.broken);
    }
}

TEST(ScreenText, ValueStaysOnOneLineAndShort) {
    EXPECT_EQ(ScreenText::Value(QStringLiteral("Hauptstr. 1\r\nFalsch")), QStringLiteral("Hauptstr. 1\u240d\u240aFalsch"));
    EXPECT_EQ(ScreenText::Value(QString(600, QLatin1Char('q'))), QString(500, QLatin1Char('q')) + QChar(0x2026));
}

}  // namespace
