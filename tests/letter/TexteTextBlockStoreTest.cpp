// The letter program's text blocks from its text-module database, as the runtime sees them.
#include "letter/TexteTextBlockStore.h"

#include "core/TLStart.h"
#include "letter/ClassFactoryBrief.h"
#include "platform/base/TLPath.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// Text blocks are looked up and listed from the database that ClassFactoryBrief::Texte() returns,
// through a TexteTextBlockStore. SetUp fills that shared database in a test folder; the tests then
// read it through a store of their own or through Common(), while the fixture keeps a second
// handle to see whether the store disturbed it. TearDown takes the store out of the runtime before
// it resets the factory. The last test uses no fixture and hands the store a source that yields no
// database.
class TexteTextBlockStoreTest : public testing::Test {
protected:
    void SetUp() override {
        ClassFactoryBrief::ResetForTests();
        TLStart::WorkDir = TestEnv::Folder(QStringLiteral("Dokumente/Velinor"));
        db = ClassFactoryBrief::Texte();
        ASSERT_TRUE(db);
        // KUERZEL, BESCHREIBUNG, TEXT; entered out of order, one of them later marked deleted.
        Add(QStringLiteral("sgh"), QStringLiteral("Anrede"), QStringLiteral("Sehr geehrte Damen und Herren,"));
        Add(QStringLiteral("mfg"), QStringLiteral("Grußformel"),
            QStringLiteral("{\\rtf1\\ansi Mit freundlichen Gr\\'fc\\'dfen\\par }"));
        Add(QStringLiteral("alt"), QStringLiteral("Veraltet"), QStringLiteral("weg"));
        Add(QStringLiteral("Ab"), QStringLiteral("Absender"), QStringLiteral("Musterweg 1"));
        // Records count from 1 in the order of the Add calls, so 3 is "alt"; "Ab" stays record 4,
        // which the first test relies on.
        db->Loeschen(3);
    }
    void TearDown() override {
        Common().SetTextBlockStore(nullptr);
        ClassFactoryBrief::ResetForTests();
    }
    void Add(const QString& k, const QString& b, const QString& t) {
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, k);
        r->SetFeld(2, b);
        r->SetFeld(3, t);
        r->Speichern();
    }
    clsTLDBPtr db;
};

TEST_F(TexteTextBlockStoreTest, FindsByAbbreviationWithoutMovingTheSharedDatabase) {
    // Another window works on the shared database in description order, on record 4.
    db->SetIndex(2);
    ASSERT_TRUE(db->SatzLesen(4));
    TexteTextBlockStore store;
    struct Case {
        QString abbreviation;
        bool found;
        QString text;
    } cases[] = {
        {QStringLiteral("SGH"), true, QStringLiteral("Sehr geehrte Damen und Herren,")},
        {QStringLiteral("ab"), true, QStringLiteral("Musterweg 1")},
        {QStringLiteral("a"), false, QString()},    // no prefix match
        {QStringLiteral("alt"), false, QString()},  // marked deleted
        {QStringLiteral("xyz"), false, QString()},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected result, so Find has to write the flag for hits
        // and misses alike.
        bool found = !c.found;
        EXPECT_EQ(store.Find(c.abbreviation, found), c.text) << c.abbreviation.toStdString();
        EXPECT_EQ(found, c.found) << c.abbreviation.toStdString();
    }
    QStringList abbreviations, descriptions;
    store.List(abbreviations, descriptions);
    // Ordered by abbreviation, although the shared handle is set to index 2; the two lists run in
    // parallel, "mfg" beside "Grußformel".
    EXPECT_EQ(abbreviations, (QStringList{QStringLiteral("Ab"), QStringLiteral("mfg"), QStringLiteral("sgh")}));
    EXPECT_EQ(descriptions, (QStringList{QStringLiteral("Absender"), QStringLiteral("Grußformel"), QStringLiteral("Anrede")}));
    EXPECT_EQ(db->Index(), 2);
    EXPECT_EQ(db->AktuellerSatz(), 4);
    EXPECT_EQ(db->Feld(1), QStringLiteral("Ab"));
}

TEST_F(TexteTextBlockStoreTest, TheRuntimeHandsOutItsBlocksAsPlainText) {
    Common().SetTextBlockStore(std::make_shared<TexteTextBlockStore>());
    // The same variable carries the abbreviation in and the block out; the stored RTF loses its
    // markup, \'fc becomes ü and the closing \par leaves no line end.
    QString text = QStringLiteral("Mfg");
    bool found = false;
    Common().GetTextBlock(text, 0, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(text, QStringLiteral("Mit freundlichen Grüßen"));
}

TEST(TexteTextBlockStoreNoDatabase, AnUnopenedDatabaseHasNoBlocks) {
    TexteTextBlockStore store([] { return clsTLDBPtr(); });
    // Starts true, so the store must clear it itself.
    bool found = true;
    EXPECT_TRUE(store.Find(QStringLiteral("mfg"), found).isEmpty());
    EXPECT_FALSE(found);
    QStringList a, d;
    store.List(a, d);
    EXPECT_TRUE(a.isEmpty());
}

}  // namespace
