/*
 * Checks the lookup of the word before the caret and the edit that F3 makes from it, as plain
 * function calls without a wizard window. A fake text block store is put into the shared Common()
 * object, because the F3 function takes only the text and the caret and has to find its blocks
 * there. Each case table lists input and expected result, and the loops report the input text on a
 * failure. The store has to be in place before the F3 calls and is taken out afterwards.
 */
#include "TestEnv.h"

#include "platform/widgets/ITextBlockStore.h"
#include "platform/widgets/clsCommon.h"
#include "wizard/PostalCompletion.h"

#include <QDate>
#include <QMap>

#include <gtest/gtest.h>

namespace {

class Blocks : public ITextBlockStore {
public:
    QString Find(const QString& abbreviation, bool& found) override {
        // The flag is written for hits and misses alike, so a caller never reads a stale value.
        // Both abbreviations match in any case.
        found = abbreviation.compare(QStringLiteral("mfg"), Qt::CaseInsensitive) == 0 ||
                abbreviation.compare(QStringLiteral("dat"), Qt::CaseInsensitive) == 0;
        if (!found) return QString();
        // The two blocks cover two conversions that the F3 table expects: a bare carriage return
        // comes out as "\r\n", and "#d" comes out as today's date.
        return abbreviation.toLower() == QLatin1String("mfg") ? QStringLiteral("Mit freundlichen\rGrüßen")
                                                               : QStringLiteral("am #d");
    }
    void List(QStringList&, QStringList&) override {}
};

// For "a 10115 xyz" at 7 the word starts at index 2 and runs for 7 characters, which gives "10115
// x". In "Str 1 10115" at 11 the start is 6 and only 5 characters are left, so the overlong length
// does no harm.
TEST(PostalCompletion, WordBeforeCursorTable) {
    struct Case {
        const char* text;
        long position;
        const char* word;
    } const cases[] = {
        {"10115", 5, "10115"},
        {"Str 1 10115", 11, "10115"},
        {"10115 ", 6, "10115"},            // a blank just left of the caret is skipped
        {"a 10115 xyz", 7, "10115 x"},     // the length is the position: following text counts
        {"", 3, ""},
        {"   ", 2, ""},
        {"abc", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PostalCompletion::WordBeforeCursor(QString::fromUtf8(c.text), c.position), QString::fromUtf8(c.word))
            << c.text << " @" << c.position;
}

TEST(PostalCompletion, RichTextF3ExpandsCodesAndTextBlocks) {
    Common().SetTextBlockStore(std::make_shared<Blocks>());
    // The same day format that the "#d" in the block must produce; the expected text is built from
    // it at run time.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    struct Case {
        const char* text;
        int caret;
        bool change;
        int start, length;
        const char* replacement;  // "%D" stands for today
    } const cases[] = {
        {"Gruß mfg", 8, true, 5, 3, "Mit freundlichen\r\nGrüßen"},
        {"Termin dat", 10, true, 7, 3, "am %D"},
        {"in 10115", 8, true, 3, 5, "10115 Berlin"},
        {"in 99999", 8, false, 3, 5, ""},
        {"x,10115", 7, false, 2, 5, ""},     // looked up with the comma in front: not a code
        {"mfg", 3, true, 0, 3, "Mit freundlichen\r\nGrüßen"},
        {"mfgX", 3, false, 0, 3, ""},        // at the start the character after the caret counts
        {"Hallo xyz", 9, false, 6, 3, ""},   // unknown abbreviation: nothing changes
    };
    for (const Case& c : cases) {
        const auto e = PostalCompletion::RichTextF3(QString::fromUtf8(c.text), c.caret);
        EXPECT_EQ(e.change, c.change) << c.text;
        // Start and length are checked for rows without a change too: "in 99999" must still report
        // the word at 3 with length 5, although no replacement follows.
        EXPECT_EQ(e.start, c.start) << c.text;
        EXPECT_EQ(e.length, c.length) << c.text;
        if (c.change) {
            // The marker is filled in here because a constant table cannot hold the current date.
            EXPECT_EQ(e.replacement, QString::fromUtf8(c.replacement).replace(QStringLiteral("%D"), today)) << c.text;
        }
    }
    // Common() outlives this test, so the store is removed for the tests that follow. The loop
    // uses only EXPECT checks, which do not return early, so this line is reached after a mismatch
    // as well.
    Common().SetTextBlockStore(nullptr);
}

}  // namespace
