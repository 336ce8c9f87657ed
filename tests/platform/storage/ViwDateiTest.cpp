// Display layout files: the widths a reader takes, the text the editor writes, and the record
// engine reading the same format for the grid's columns.
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/ViwDatei.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"

#include <QFile>

namespace {

// A width is the number an item starts with: blanks are skipped even between digits ("1 2" gives
// 12), and reading stops at the first character that cannot continue it. Halves go to the even
// neighbour, so 7.5 and 8.5 both give 8 while 6.5 gives 6. No number, or one too large for the
// result, gives 0.
TEST(ViwDatei, WidthItems) {
    const struct {
        const char* item;
        long breite;
    } faelle[]{{"12", 12}, {"12abc", 12}, {"7.5", 8}, {"6.5", 6}, {"8.5", 8}, {"", 0}, {"abc", 0},
               {" 4", 4},  {"1 2", 12},   {"0", 0},   {"99999999999999999999", 0}};
    for (const auto& f : faelle) EXPECT_EQ(ViwDatei::Breite(QString::fromLatin1(f.item)), f.breite) << f.item;
}

// The field lengths set the size of the result: four lengths give five values, with slot 0 staying
// 0 and field n in slot n. An entry that is missing takes its field's length, whereas one that is
// present but empty gives 0. That is why "5,6" ends in 10, 8 but "5,6,7," ends in 0.
TEST(ViwDatei, FilesReadWithTheFieldLengthsBeyondTheirEnd) {
    const std::vector<long> laengen{30, 20, 10, 8};
    const struct {
        const char* was;
        QByteArray bytes;
        std::vector<long> breiten;
    } faelle[]{
        {"CR LF", QByteArray("99,199,0,0,0,0\r\n5,0,7.5,6.5\r\n"), {0, 5, 0, 8, 6}},
        {"LF", QByteArray("99,199,0,0,0,0\n5,0,12abc,x\n"), {0, 5, 0, 12, 0}},
        {"a short file takes the field lengths", QByteArray("99,199,0,0,0,0\r\n5,6\r\n"), {0, 5, 6, 10, 8}},
        {"without a last line end", QByteArray("99,199,0,0,0,0\r\n5,6"), {0, 5, 6, 10, 8}},
        {"an empty last entry is a hidden column", QByteArray("99,199,0,0,0,0\r\n5,6,7,\r\n"), {0, 5, 6, 7, 0}},
        {"surplus widths are not read", QByteArray("99,199,0,0,0,0\r\n1,2,3,4,5,6\r\n"), {0, 1, 2, 3, 4}},
        {"header only", QByteArray("99,199,0,0,0,0\r\n"), {0, 30, 20, 10, 8}},
        {"an empty file", QByteArray(), {0, 30, 20, 10, 8}},
    };
    for (const auto& f : faelle) EXPECT_EQ(ViwDatei::Breiten(f.bytes, laengen), f.breiten) << f.was;
}

TEST(ViwDatei, EditorTextAndWrittenFile) {
    const QStringList eintraege{QStringLiteral("30"), QStringLiteral("0"), QString(), QStringLiteral("5")};
    EXPECT_EQ(ViwDatei::Text(eintraege), QByteArray("99,199,0,0,0,0\r\n30,0,,5\r\n"));
    // The trailing comma has to be kept: without it the second entry would read back as missing
    // and take the field length instead of 0.
    EXPECT_EQ(ViwDatei::Text({QStringLiteral("4"), QString()}), QByteArray("99,199,0,0,0,0\r\n4,\r\n"));

    const QString pfad = TestEnv::Folder(QStringLiteral("viw")) + QStringLiteral("/kurz.VIW");
    ASSERT_TRUE(ViwDatei::Schreiben(pfad, eintraege));
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes, QByteArray("99,199,0,0,0,0\r\n30,0,,5\r\n"));
    // Lengths of 1 differ from each written entry, so a fallback to them would show.
    EXPECT_EQ(ViwDatei::Breiten(bytes, {1, 1, 1, 1}), (std::vector<long>{0, 30, 0, 0, 5}));
    EXPECT_FALSE(ViwDatei::Schreiben(TestEnv::Folder(QStringLiteral("viw")) + QStringLiteral("/fehlt/x.viw"), eintraege));
}

TEST(ViwDatei, RecordEngineReadsFractionalWidthsRounded) {
    clsTLDBPtr db = Common().OpenDatabase(DbTest::MakeKunden());
    ASSERT_TRUE(db);
    // Taken before the layout is read, as the value the fourth column must keep.
    const long vierte = db->SpaltenBreite(3);
    TestFiles::WriteBytes(db->Maske()->Pfad() + QStringLiteral("/standard.viw"), TestDb::Lines(
                      {QStringLiteral("99,199,0,0,0,0"), QStringLiteral("7.5,6.5,12abc")}));
    bool ok = false;
    db->LeseViw(QStringLiteral("standard"), ok);
    ASSERT_TRUE(ok);
    // Columns count from 0 here, while the list from Breiten starts its fields at 1.
    EXPECT_EQ(db->SpaltenBreite(0), 8);
    EXPECT_EQ(db->SpaltenBreite(1), 6);
    EXPECT_EQ(db->SpaltenBreite(2), 12);
    EXPECT_EQ(db->SpaltenBreite(3), vierte);  // beyond the file: the field's own
}

}  // namespace
