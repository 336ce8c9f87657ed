// The chain look-up of a field: a column of the chain of a record in a database of the shared
// data folder, chosen from a popup; and the shared folder's guard for both connect strings.
#include "MaskFixture.h"
#include "support/TestFiles.h"

#include "core/DataFromDB.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"

#include <QPushButton>

using namespace MaskTest;

namespace {

using TestFiles::WriteBytes;

class ChainLookup : public MaskWindowTest {
protected:
    void SetUp() override {
        MaskWindowTest::SetUp();
        // "Stamm" in the shared data folder: index 1 on field 1, index 2 on field 5, a chain of
        // three columns in field 6.
        const QString dbd = Env().RtmDataDir() + QStringLiteral("/Stamm.DBD");
        QDir().mkpath(dbd);
        WriteBytes(dbd + QStringLiteral("/Control.tld"), "TL1,6\r\n0,1,1,10,1,\"Nr@@7NR\"\r\n0,2,1,10,1,\"Name@@7NAME\"\r\n"
                                                   "0,3,1,10,1,\"C@@7C\"\r\n0,4,1,10,1,\"D@@7D\"\r\n0,5,1,10,1,\"Kurz@@7KURZ\"\r\n"
                                                   "0,6,1,10,38,\"Liste@@7LISTE\"\r\n1, 2147483647, 2\r\n1, 0, 0\r\n5, 0, 0\r\n");
        WriteBytes(dbd + QStringLiteral("/Kette6.tld"), "TL1,3\r\n0,1,1,10,1,\"A@@7A\"\r\n0,1,2,10,1,\"B@@7B\"\r\n0,1,3,10,1,\"C@@7C\"\r\n1, 2147483647, 0\r\n");
        clsTLDBPtr db = Common().OpenDatabase(dbd.chopped(4));
        ASSERT_TRUE(db);
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, QStringLiteral("4711"));
        r->SetFeld(5, QStringLiteral("K-1"));
        r->Speichern();
        r->Kette(6)->Schreiben({{QStringLiteral("a1"), QStringLiteral("a2")}, {QStringLiteral("b1"), QStringLiteral("b2")},
                                {QStringLiteral("c1"), QStringLiteral("c2")}});
        clsTLRecordPtr s = db->NeuerRecord();
        s->SetFeld(1, QStringLiteral("4712"));
        s->SetFeld(5, QStringLiteral("K-2"));
        s->Speichern();
    }
};

TEST_F(ChainLookup, ConnectStringsChooseFromTheChainOfTheKeyedRecord) {
    struct Case {
        const char* connect;
        int choice;          // the popup's answer; -1: no popup expected
        const char* result;  // the field's text afterwards
        const char* items;   // the popup's entries
    };
    for (const Case& c : {
             Case{"..\\Stamm:1:4711:6:2", 2, "b2", "b1|b2"},
             Case{"..\\Stamm:2:K-1:6:1", 1, "a1", "a1|a2"},  // index 2 is keyed on field 5, not field 2
             Case{"..\\Stamm:1:471:6:2", -1, "alt", ""},  // a near match shows nothing
             Case{"..\\Stamm:1:4712:6:2", -1, "alt", ""},  // a record without chain rows
             Case{"..\\Stamm:1:4711:6:3", 0, "alt", "c1|c2"},  // dismissed
             Case{"..\\..\\x:1:4711:6:2", -1, "alt", ""},  // out of the shared folder
         }) {
        IOM iom;
        ASSERT_TRUE(iom.Create(QList<TLIOPtr>{Io(0, 1, 1, 20, 1, QStringLiteral("Wahl@@4") + QString::fromUtf8(c.connect), 1)}));
        iom.Show();
        Settle();
        frmIOM* w = iom.Window();
        ASSERT_NE(w->cmdFunktion(1), nullptr);
        w->IO(1)->SetText(QStringLiteral("alt"));
        const auto shown = TestEnv::Dialogs().ShownDialogs().size();
        if (c.choice >= 0) TestEnv::Dialogs() << c.choice;
        w->cmdFunktion(1)->click();
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), shown + (c.choice >= 0 ? 1 : 0)) << c.connect;
        if (c.choice >= 0 && TestEnv::Dialogs().ShownDialogs().size() > shown) {
            EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text, QString::fromUtf8(c.items)) << c.connect;
        }
        EXPECT_EQ(w->IO(1)->Text(), QString::fromUtf8(c.result)) << c.connect;
    }
}

TEST(ConnectDatabasePath, SharedFolderAndItsLimits) {
    const QString shared = QDir::cleanPath(Env().RtmDataDir());
    struct Case {
        const char* part;
        QString path;
    };
    for (const Case& c : {Case{"..\\Stamm", shared + QStringLiteral("/Stamm")}, Case{"..\\Stamm>Kunden", shared + QStringLiteral("/Stamm")},
                          Case{"..\\a\\..\\Stamm", shared + QStringLiteral("/Stamm")}, Case{"..\\..\\x", QString()},
                          Case{"..\\a\\..\\..\\x", QString()}, Case{"..", QString()},
                          Case{"C:\\Daten\\Stamm", QStringLiteral("C:\\Daten\\Stamm")}, Case{"/srv/Stamm>x", QStringLiteral("/srv/Stamm")}})
        EXPECT_EQ(DataFromDB::ConnectDatabasePath(QString::fromUtf8(c.part), QString(), QString()), c.path) << c.part;
}

}  // namespace
