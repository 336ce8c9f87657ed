// What a drag from the function button of a memo or chain field carries.
#include "MaskFixture.h"
#include "support/TestFiles.h"

#include "platform/storage/TLIO.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/rtf/RichTextBox.h"

#include <QMimeData>

using namespace MaskTest;

namespace {

using TestFiles::WriteBytes;

// Each offset is in twips, and the last case tells how they combine: -90 and 75 make 165 when
// their absolute values are added, over the limit of 150, although neither part nor the straight
// line between the points reaches it.
TEST(MaskDrag, MoreThanTenPixelsStartsADrag) {
    // With 15 twips to the pixel, ten pixels are 150 twips: 150 does not start a drag yet, 151
    // does.
    Units::SetFactors(15, 15);
    struct Case {
        long dx, dy;
        bool starts;
    };
    for (const Case& c : {Case{150, 0, false}, Case{0, -150, false}, Case{75, 75, false}, Case{151, 0, true}, Case{-90, 75, true}})
        EXPECT_EQ(frmIOM::DragDistancePassed(c.dx, c.dy), c.starts) << c.dx << "," << c.dy;
}

class MaskDragData : public MaskWindowTest {};

TEST_F(MaskDragData, ChainRowsRtfMemoAndEmptyFields) {
    // 1 a name, 2 a rich-text memo, 3 a plain memo, 4 a chain of three columns.
    const QString dbd = TestEnv::Folder(QStringLiteral("Daten/Zieh.DBD"));
    // Fields 2 and 3 share the type number 22 and differ in the leading 32, which marks the
    // rich-text memo here.
    WriteBytes(dbd + QStringLiteral("/Control.tld"), "TL1,4\r\n0,1,1,20,1,\"Name@@7NAME\"\r\n32,2,1,40,22,\"Brief@@7BRIEF\"\r\n"
                                               "0,3,1,40,22,\"Notiz@@7NOTIZ\"\r\n0,4,1,40,38,\"Liste@@7LISTE\"\r\n1, 2147483647, 1\r\n1, 0, 0\r\n");
    WriteBytes(dbd + QStringLiteral("/Kette4.tld"), "TL1,3\r\n0,1,1,10,1,\"A@@7A\"\r\n0,1,2,10,1,\"B@@7B\"\r\n0,1,3,10,1,\"C@@7C\"\r\n1, 2147483647, 0\r\n");
    clsTLDBPtr db = Common().OpenDatabase(dbd.chopped(4));
    ASSERT_TRUE(db);
    RichTextBox rtb;
    rtb.SetText(QStringLiteral("Sehr geehrte Frau"));
    const QString rtf = rtb.TextRTF();
    clsTLRecordPtr r = db->NeuerRecord();
    r->SetFeld(1, QStringLiteral("Muster"));
    r->SetFeld(2, rtf);
    r->Speichern();
    IOM iom;
    ASSERT_TRUE(iom.Create(QList<TLIOPtr>{Io(0, 1, 1, 20, 1, QStringLiteral("Name"), 1), Io(32, 2, 1, 10, 22, QStringLiteral("Brief"), 2),
                                          Io(0, 3, 1, 10, 22, QStringLiteral("Notiz"), 3), Io(0, 4, 1, 10, 38, QStringLiteral("Liste"), 4)}));
    iom.SetRecord(db->Record(r->SatzNr()));
    iom.Show();
    Settle();
    QMimeData data;
    // Starts at -1 so that the first 0 below must have been set by the call.
    long effects = -1;
    // An empty chain and an empty memo carry nothing.
    for (long i : {3L, 4L, 1L}) {
        // Field 1 is in the loop for another reason: it holds "Muster", yet a plain text field
        // carries nothing either.
        iom.FillDragData(i, data, effects);
        EXPECT_EQ(effects, 0) << i;
        EXPECT_FALSE(data.hasText()) << i;
    }
    iom.FillDragData(2, data, effects);
    EXPECT_EQ(effects, 1);
    EXPECT_EQ(data.text(), QStringLiteral("Sehr geehrte Frau"));
    EXPECT_EQ(QString::fromUtf8(data.data(QStringLiteral("text/rtf"))), rtf);
    db->Record(r->SatzNr())->Kette(4)->Schreiben({{QStringLiteral("a1"), QStringLiteral("a2")}, {QStringLiteral("b1"), QStringLiteral("b2")},
                                                  {QStringLiteral("c1"), QString()}});
    iom.SetRecord(db->Record(r->SatzNr()));
    // A new object, because the memo has put text/rtf into the first one and the last check
    // expects none.
    QMimeData chain;
    iom.FillDragData(4, chain, effects);
    EXPECT_EQ(effects, 1);
    // The chain is written column by column but carried row by row, with tabs between cells and CR
    // LF after each row. The empty third cell of row 2 keeps its tab, so the columns stay aligned.
    EXPECT_EQ(chain.text(), QStringLiteral("a1\tb1\tc1\r\na2\tb2\t\r\n"));
    EXPECT_FALSE(chain.hasFormat(QStringLiteral("text/rtf")));
}

}  // namespace
