/*
 * Checks how an abbreviation before the cursor is replaced by its text block, and a postal code by
 * the code with its town. ExpandWord and FindCharOf are tested on plain strings first, then
 * ExpandAbbreviation on a line edit and a rich text box, which it reaches through the same
 * text-box members. Each test runs with a small fake store in place, which the fixture removes
 * afterwards.
 */
#include "TestEnv.h"

#include "core/TLStart.h"
#include "platform/base/RtmTexts.h"
#include "platform/widgets/ITextBlockStore.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsPLZ.h"
#include "platform/widgets/iEditAddIn.h"
#include "platform/widgets/print/Druck.h"
#include "platform/widgets/rtf/RichTextBox.h"

#include <QDate>
#include <QLineEdit>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

class FakeBlocks : public ITextBlockStore {
public:
    QString Find(const QString& abbreviation, bool& found) override {
        // The keys are stored in capitals, so "mfg" finds "MFG". An unknown key gives an empty
        // text, and `found` is what tells it from an empty block.
        const QString key = abbreviation.toUpper();
        found = blocks.contains(key);
        return blocks.value(key);
    }
    void List(QStringList& a, QStringList& d) override {
        a = blocks.keys();
        d = a;
    }
    QMap<QString, QString> blocks{{QStringLiteral("MFG"), QStringLiteral("Mit freundlichen Grüßen")},
                                  {QStringLiteral("DAT"), QStringLiteral("Berlin, den #d\rgez. #D")}};
};

// A line edit seen through the text-box members.
struct LineBox {
    QLineEdit& e;
    QString Text() const { return e.text(); }
    // With a selection the cursor may stand at its end, so the start has to come from the
    // selection itself.
    int SelStart() const { return e.hasSelectedText() ? e.selectionStart() : e.cursorPosition(); }
    void SetSelStart(int p) { e.setCursorPosition(p); }
    int SelLength() const { return int(e.selectedText().size()); }
    // The length counts from the current start, so SetSelStart has to be called first; moving the
    // cursor also drops an earlier selection.
    void SetSelLength(int n) { e.setSelection(SelStart(), n); }
    QString SelText() const { return e.selectedText(); }
    // QLineEdit::insert replaces the selected text, or inserts at the cursor when nothing is
    // selected.
    void SetSelText(const QString& t) { e.insert(t); }
};

class ExpandAbbreviationTest : public ::testing::Test {
protected:
    void SetUp() override { Common().SetTextBlockStore(std::make_shared<FakeBlocks>()); }
    void TearDown() override { Common().SetTextBlockStore(nullptr); }
};

// `length` is how many characters of the text count, and `separator` is the expected return value.
struct WordCase {
    const char* name;
    const char* text;
    long length;
    const char* replacement;
    long separator;
};

TEST_F(ExpandAbbreviationTest, ExpandWordTable) {
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    const WordCase cases[] = {
        {"abbreviation after a blank", "Hallo mfg", 9, "Mit freundlichen Grüßen", 6},
        {"only the first length characters count", "Hallo mfg und mehr", 9, "Mit freundlichen Grüßen", 6},
        {"unknown abbreviation stays as typed", "Gruß xyz", 8, "xyz", 5},
        {"postal code becomes code and town", "in 10115", 8, "10115 Berlin", 3},
        {"unknown long word stays", "bei Dresden", 11, "Dresden", 4},
        {"line breaks removed from the word", "a\r\nmfg", 6, "Mit freundlichen Grüßen", 3},
        {"empty word after a separator", "Hallo ", 6, "", 6},
        {"comma ends the word", "x,mfg", 5, "Mit freundlichen Grüßen", 2},
    };
    for (const WordCase& c : cases) {
        QString text = QString::fromUtf8(c.text);
        // The result is the position of the separator before the word, counted from 1. In "Hallo
        // mfg" the blank is the sixth character, so 6 comes back, and the string itself is changed
        // to the replacement.
        EXPECT_EQ(TLStart::ExpandWord(text, c.length), c.separator) << c.name;
        EXPECT_EQ(text, QString::fromUtf8(c.replacement)) << c.name;
    }
    // Both "#d" and "#D" become today's date, and the lone CR in the block becomes CR LF.
    QString text = QStringLiteral("dat");
    TLStart::ExpandWord(text, 3);
    EXPECT_EQ(text, QStringLiteral("Berlin, den ") + today + QStringLiteral("\r\ngez. ") + today);
}

TEST_F(ExpandAbbreviationTest, FindCharOfTable) {
    // Any character of the first string counts as a hit; true looks for the first one, false for
    // the last. In "a b.c" these are the blank at 2 and the point at 4, counted from 1. Zero means
    // no hit, also for an empty set or an empty text.
    EXPECT_EQ(TLStart::FindCharOf(QStringLiteral(" ."), QStringLiteral("a b.c"), true), 2);
    EXPECT_EQ(TLStart::FindCharOf(QStringLiteral(" ."), QStringLiteral("a b.c"), false), 4);
    EXPECT_EQ(TLStart::FindCharOf(QStringLiteral(" ."), QStringLiteral("abc"), false), 0);
    EXPECT_EQ(TLStart::FindCharOf(QString(), QStringLiteral("a b"), true), 0);
    EXPECT_EQ(TLStart::FindCharOf(QStringLiteral(" "), QString(), true), 0);
}

TEST_F(ExpandAbbreviationTest, EntryFieldKeepsTheTextAroundTheWordAndTheSelection) {
    QLineEdit edit;
    LineBox box{edit};
    edit.setText(QStringLiteral("Also mfg"));
    edit.setCursorPosition(8);
    TLStart::ExpandAbbreviation(box);
    EXPECT_EQ(edit.text(), QStringLiteral("Also Mit freundlichen Grüßen"));
    EXPECT_EQ(edit.cursorPosition(), edit.text().size());

    // A selection: the word before its end is expanded; the selected text itself is kept.
    edit.setText(QStringLiteral("PLZ 10115 Ende"));
    edit.setSelection(4, 5);
    TLStart::ExpandAbbreviation(box);
    EXPECT_EQ(edit.text(), QStringLiteral("PLZ 10115 Berlin Ende"));
}

TEST_F(ExpandAbbreviationTest, RichTextBoxPositionsFollowItsParagraphs) {
    RichTextBox box;
    box.SetText(QStringLiteral("Erste Zeile\r\nzweite mfg"));
    // A paragraph break is one character in the document but two in Text(). The end is therefore
    // 11 + 1 + 10 = 22 here, while Text() is 23 long; a position taken from Text() would be one
    // too far.
    box.SetSelStart(int(box.Document()->toPlainText().size()));
    TLStart::ExpandAbbreviation(box);
    EXPECT_EQ(box.Text(), QStringLiteral("Erste Zeile\r\nzweite Mit freundlichen Grüßen"));

    box.SetText(QStringLiteral("dat"));
    box.SetSelStart(3);
    TLStart::ExpandAbbreviation(box);
    EXPECT_EQ(box.Document()->blockCount(), 2);  // the CR LF of the block became a paragraph break
}

}  // namespace
