// The runtime's text blocks: look-up of an abbreviation and the choice list, over a store the
// application hands in.
#include "TestEnv.h"

#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/ITextBlockStore.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/frmChooseTextBlock.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The tests fill this by position, so the order abbreviation, description, text is part of what
// their brace lists rely on.
struct Block {
    QString abbreviation, description, text;
};

// Keeps the blocks in the order given, without sorting them or checking for duplicates.
class MemoryStore : public ITextBlockStore {
public:
    explicit MemoryStore(QList<Block> blocks) : m_blocks(std::move(blocks)) {}
    // The first block whose abbreviation matches without regard to case wins, so a later duplicate
    // would never be returned. Blanks are not trimmed here: " adr " would miss, and the test case
    // with that word passes only because the blanks are gone before the store is asked. Both exits
    // write found, so the caller's old value never survives.
    QString Find(const QString& abbreviation, bool& found) override {
        ++finds;
        for (const Block& b : m_blocks)
            if (b.abbreviation.compare(abbreviation, Qt::CaseInsensitive) == 0) {
                found = true;
                return b.text;
            }
        found = false;
        return QString();
    }
    // Both lists grow in the same pass, so index i of one belongs to index i of the other. Entries
    // already in the lists are kept, not cleared.
    void List(QStringList& abbreviations, QStringList& descriptions) override {
        for (const Block& b : m_blocks) {
            abbreviations << b.abbreviation;
            descriptions << b.description;
        }
    }
    int finds = 0;

private:
    QList<Block> m_blocks;
};

// The escapes \'fc and \'df are the bytes for ü and ß, which makes "Grüßen". The first \par
// becomes the line break of the expected text, while the closing one must leave no trailing break.
const QString RtfText = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Mit {\\b freundlichen}\\par Gr\\'fc\\'dfen\\par }");

class TextBlockTest : public testing::Test {
protected:
    void SetUp() override {
        store = std::make_shared<MemoryStore>(QList<Block>{
            {QStringLiteral("mfg"), QStringLiteral("Grußformel"), RtfText},
            {QStringLiteral("adr"), QStringLiteral("Anschrift"), QStringLiteral("Hauptstraße 1\r\n10115 Berlin")},
            {QStringLiteral("dat"), QStringLiteral("Datum"), QStringLiteral("Berlin, #D")},
        });
        Common().SetTextBlockStore(store);
    }
    // The store is set on the shared Common() object, which outlives the fixture. Without this
    // reset a later test would still find these blocks.
    void TearDown() override { Common().SetTextBlockStore(nullptr); }
    std::shared_ptr<MemoryStore> store;
};

TEST_F(TextBlockTest, GetTextBlockGivesPlainTextWithCrLinesOrEmptyWhenUnknown) {
    struct Case {
        QString word;
        bool found;
        QString text;
    } cases[] = {
        {QStringLiteral("MFG"), true, QStringLiteral("Mit freundlichen\rGrüßen")},   // RTF block, any case
        {QStringLiteral(" adr "), true, QStringLiteral("Hauptstraße 1\r10115 Berlin")},
        {QStringLiteral("dat"), true, QStringLiteral("Berlin, #D")},                // the caller fills in the date
        {QStringLiteral("xyz"), false, QString()},
        {QString(), false, QString()},
    };
    for (const Case& c : cases) {
        QString text = c.word;
        // Starts as the opposite of the expected answer, so a call that left found untouched would
        // fail the case.
        bool found = !c.found;
        // The text goes in as the abbreviation and comes back as the block's text. For an unknown
        // word it comes back empty, not as the word that was asked for.
        Common().GetTextBlock(text, 0, found);
        EXPECT_EQ(found, c.found) << c.word.toStdString();
        EXPECT_EQ(text, c.text) << c.word.toStdString();
    }
    // Without a store there are no blocks.
    Common().SetTextBlockStore(nullptr);
    QString text = QStringLiteral("mfg");
    bool found = true;
    Common().GetTextBlock(text, 0, found);
    EXPECT_FALSE(found);
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(TextBlockTest, ChoiceListFiltersAsYouTypeAndOkGivesTheBlock) {
    QStringList shown;
    // The script has to be queued before ChooseTextBlock is called, because that call returns only
    // once the dialog is closed. The lambda may therefore hold shown by reference.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        auto& dlg = static_cast<frmChooseTextBlock&>(w);
        QTreeWidget* list = dlg.lstBausteine();
        EXPECT_EQ(list->topLevelItemCount(), 3);
        // "an" is found in "Anschrift", but neither in "Grußformel" nor in "Datum", and no
        // abbreviation starts with it. One row stays visible and becomes the selection.
        QTest::keyClicks(dlg.txtSuchen(), QStringLiteral("an"));  // "adr" by its description only
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (!list->topLevelItem(i)->isHidden()) shown << list->topLevelItem(i)->text(0);
        EXPECT_EQ(dlg.Auswahl(), QStringLiteral("adr"));
        QTest::keyClick(dlg.txtSuchen(), Qt::Key_Backspace);  // "a": "adr" and "dat" ("Datum")
        QTest::keyClick(dlg.txtSuchen(), Qt::Key_Up);         // the hidden "mfg" is passed over
        EXPECT_EQ(dlg.Auswahl(), QStringLiteral("adr"));
        // Down moves from "adr" to "dat", and Return in the search field accepts it, which is why
        // the text checked below is that of "dat".
        QTest::keyClick(dlg.txtSuchen(), Qt::Key_Down);
        QTest::keyClick(dlg.txtSuchen(), Qt::Key_Return);
    });
    QString text = QStringLiteral("vorher");
    EXPECT_TRUE(Common().ChooseTextBlock(text, 0, true));
    EXPECT_EQ(shown, QStringList{QStringLiteral("adr")});
    EXPECT_EQ(text, QStringLiteral("Berlin, #D"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().kind, QStringLiteral("ChooseTextBlock"));

    // insert false: the abbreviation.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) {
        auto& dlg = static_cast<frmChooseTextBlock&>(w);
        // Only "mfg" starts with these letters in any case. The selection follows the filter, so
        // OK can be clicked without picking a row.
        QTest::keyClicks(dlg.txtSuchen(), QStringLiteral("MF"));
        dlg.cmdOK()->click();
    });
    EXPECT_TRUE(Common().ChooseTextBlock(text, 0, false));
    EXPECT_EQ(text, QStringLiteral("mfg"));
}

TEST_F(TextBlockTest, CancelNoMatchOrNoBlocksLeaveTheTextAlone) {
    QString text = QStringLiteral("bleibt");
    TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
    EXPECT_FALSE(Common().ChooseTextBlock(text));
    // A search that matches nothing: OK cannot take anything.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) {
        auto& dlg = static_cast<frmChooseTextBlock&>(w);
        QTest::keyClicks(dlg.txtSuchen(), QStringLiteral("qqq"));
        EXPECT_FALSE(dlg.cmdOK()->isEnabled());
        EXPECT_TRUE(dlg.Auswahl().isEmpty());
        // With OK disabled the script has to close the dialog itself, and the call then reports
        // false.
        dlg.reject();
    });
    EXPECT_FALSE(Common().ChooseTextBlock(text));
    EXPECT_EQ(text, QStringLiteral("bleibt"));

    Common().SetTextBlockStore(std::make_shared<MemoryStore>(QList<Block>{}));
    // With an empty store a message box comes instead of the choice list, so the scripted answer
    // is a button and not a window action.
    TestEnv::Dialogs() << MB::IdOK;
    EXPECT_FALSE(Common().ChooseTextBlock(text));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text, QStringLiteral("Es sind keine Textbausteine vorhanden."));
    EXPECT_EQ(text, QStringLiteral("bleibt"));
}

// Calls the filter directly, without a dialog. "fg" lies inside "mfg" but not at its start, and
// the description lacks it too, so it fails, while "formel" passes from the middle of
// "Grußformel". An empty search matches, which keeps the whole list visible before typing.
TEST(ChooseTextBlockFilter, MatchesAbbreviationStartOrDescriptionAnywhere) {
    struct Case {
        const char* search;
        bool match;
    } cases[] = {{"", true}, {"m", true}, {"MF", true}, {"fg", false}, {"gruß", true}, {"formel", true}, {"x", false}};
    for (const Case& c : cases)
        EXPECT_EQ(frmChooseTextBlock::Matches(QString::fromUtf8(c.search), QStringLiteral("mfg"), QStringLiteral("Grußformel")),
                  c.match)
            << c.search;
}

}  // namespace
