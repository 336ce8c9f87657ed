// The record viewer end to end in the real main window: the Adressen mask as the letter program
// writes it, a stored record with a memo, typed entries saved with F10 and read back with plain
// SQLite; Esc and the close box leave the file unchanged.
#include "MaskFixture.h"

#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"

#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>

using namespace MaskTest;

namespace {

// Saves a new address and hands back a record fetched again by its number rather than the object
// that was filled, so the tests start from what the database returns. Fields 1, 4, 5 and 15 are
// the ones the tests look at later.
clsTLRecordPtr StoredAddress() {
    clsTLDBPtr db = ClassFactoryBrief::Adressen();
    EXPECT_TRUE(db);
    clsTLRecordPtr r = db->NeuerRecord();
    r->SetFeld(1, QStringLiteral("Erika Muster"));
    r->SetFeld(4, QStringLiteral("Hauptstraße 5"));
    r->SetFeld(5, QStringLiteral("10115 Berlin"));
    r->SetFeld(15, QStringLiteral("Kundin seit 2019"));
    r->Speichern();
    return db->Record(r->SatzNr());
}

class RecordViewer : public MaskWindowTest {};

// Field 4 is never typed into, so its final check shows that a save of fields 1 and 5 leaves the
// other stored values alone.
TEST_F(RecordViewer, ShowsEditsAndSavesAnAddressWithF10) {
    clsTLRecordPtr rec = StoredAddress();
    ASSERT_TRUE(rec);
    const long nr = rec->SatzNr();
    {
        auto viewer = clsShowAnyRecord::New();
        viewer->Go(rec, nullptr, 0);
    }  // the caller lets go at once; the mask stays
    Settle();
    ASSERT_EQ(Masks().size(), 1);
    frmIOM* w = Masks().first();
    EXPECT_EQ(w->OuterWindow()->windowTitle(), QStringLiteral("Adressen"));
    EXPECT_EQ(w->RegistryName(), QStringLiteral("iomAdressen"));
    EXPECT_EQ(Field(w, 1)->Text(), QStringLiteral("Erika Muster"));
    EXPECT_EQ(Field(w, 5)->Text(), QStringLiteral("10115 Berlin"));
    // A memo field displays the fixed word MEMO, not its text; the stored sentence is not visible
    // in the mask itself.
    EXPECT_EQ(Field(w, 15)->Text(), QStringLiteral("MEMO"));
    QWidget* outer = w->OuterWindow();
    // Shrinking to the minimum first makes the outer width comparable with MinWidth.
    outer->resize(outer->minimumSize());
    Settle();
    // Widths are whole pixels of 15 twips, so the expected value is MinWidth rounded down to a
    // multiple of 15: 5000 would give 333 * 15 = 4995.
    EXPECT_EQ(Units::PixelsToTwipsX(outer->width()), (w->MinWidth() / 15) * 15);
    Shot(w, QStringLiteral("Adressen"));

    Type(w, 1, QStringLiteral("Erika Neu"));
    Key(Qt::Key_Return);
    EXPECT_EQ(w->ActiveField(), 2);
    Type(w, 5, QStringLiteral("20095 Hamburg"));
    Key(Qt::Key_F10);
    Settle();
    EXPECT_TRUE(Masks().isEmpty());
    EXPECT_EQ(Stored(AdressenDbd(), nr, 1), QStringLiteral("Erika Neu"));
    EXPECT_EQ(Stored(AdressenDbd(), nr, 5), QStringLiteral("20095 Hamburg"));
    EXPECT_EQ(Stored(AdressenDbd(), nr, 4), QStringLiteral("Hauptstraße 5"));
}

// Both passes edit the same record, so the second also depends on the first having left the stored
// name as it was.
TEST_F(RecordViewer, EscapeAndTheCloseBoxLeaveTheFileUnchanged) {
    clsTLRecordPtr rec = StoredAddress();
    const long nr = rec->SatzNr();
    for (int way = 0; way < 2; ++way) {
        clsShowAnyRecord::New()->Go(rec, nullptr, 0);
        Settle();
        ASSERT_EQ(Masks().size(), 1);
        frmIOM* w = Masks().first();
        Type(w, 1, QStringLiteral("Verworfen"));
        if (way == 0) Key(Qt::Key_Escape);
        else w->OuterWindow()->close();
        Settle();
        EXPECT_TRUE(Masks().isEmpty()) << way;
        EXPECT_EQ(Stored(AdressenDbd(), nr, 1), QStringLiteral("Erika Muster")) << way;
    }
}

TEST_F(RecordViewer, SaveRaisesItsEventsCancelDiscards) {
    // A mask that binds a short name to the address object.
    const QString dbd = TestEnv::Folder(QStringLiteral("Daten/Kunden.DBD"));
    QFile tld(dbd + QStringLiteral("/Control.tld"));
    ASSERT_TRUE(tld.open(QIODevice::WriteOnly));
    tld.write("TL1,2\r\n0,1,2,30,1,\"&Name @@7NAME1:ADRESSE.NAME1\"\r\n0,2,2,20,1,\"&Kurz @@7KURZ:ADRESSE.KURZNAME\"\r\n"
              "1, 2147483647, 0\r\n");
    // Closing flushes the buffered text to disk; OpenDatabase must not come before it, or it could
    // find an incomplete mask definition.
    tld.close();
    clsTLDBPtr db = Common().OpenDatabase(dbd.chopped(4));
    ASSERT_TRUE(db);
    clsTLRecordPtr r = db->NeuerRecord();
    r->SetFeld(1, QStringLiteral("Erika"));
    // Field 2, the short name, stays empty here, which is what sets the first round below apart
    // from the second.
    r->Speichern();
    QStringList heard;
    // The first round changes only the name, the second only the short name. Each fetches the
    // record anew, so the second starts from the "Erika M" that the first one saved.
    for (const bool withName : {false, true}) {
        auto viewer = clsShowAnyRecord::New();
        QObject::connect(viewer.get(), &clsShowAnyRecord::ReadyToEdit, [&](const clsTLRecordPtr& rec) {
            heard << QStringLiteral("ReadyToEdit ") + rec->Feld(1);
        });
        QObject::connect(viewer.get(), &clsShowAnyRecord::Saved, [&](const AdressePtr& a) { heard << QStringLiteral("Saved ") + a->Kurzname; });
        viewer->Go(db->Record(r->SatzNr()), nullptr, 0);
        Settle();
        ASSERT_EQ(Masks().size(), 1);
        if (withName) Type(Masks().first(), 2, QStringLiteral("EM"));
        else Type(Masks().first(), 1, QStringLiteral("Erika M"));
        Key(Qt::Key_F10);
        Settle();
        EXPECT_TRUE(Masks().isEmpty());
    }
    // ReadyToEdit comes once per save and already carries the typed name. Saved follows only in
    // the second round, where the address has a short name: two events plus one make the three
    // entries.
    EXPECT_EQ(heard, (QStringList{QStringLiteral("ReadyToEdit Erika M"), QStringLiteral("ReadyToEdit Erika M"), QStringLiteral("Saved EM")}));
    // Cancel raises nothing and closes; the caption comes from the record set's name.
    heard.clear();
    auto viewer = clsShowAnyRecord::New();
    QObject::connect(viewer.get(), &clsShowAnyRecord::ReadyToEdit, [&] { heard << QStringLiteral("ReadyToEdit"); });
    viewer->Go(db->Record(r->SatzNr()), nullptr, 0);
    Settle();
    ASSERT_EQ(Masks().size(), 1);
    EXPECT_EQ(Masks().first()->Caption(), QStringLiteral("Kunden"));
    // A QPointer turns null when its object is destroyed. As the test still holds the viewer, the
    // null check after the cancel shows that closing the mask itself ended the IOM.
    QPointer<IOM> edit(viewer->Edit());
    viewer->SetFocusToIO(2);
    Settle();
    EXPECT_EQ(Masks().first()->ActiveField(), 2);
    Type(Masks().first(), 1, QStringLiteral("Verworfen"));
    Masks().first()->cmdButton(1)->click();
    Settle();
    EXPECT_TRUE(heard.isEmpty());
    EXPECT_TRUE(Masks().isEmpty());
    EXPECT_TRUE(edit.isNull());
    viewer->SetFocusToIO(1);  // after the close: nothing
    // "Erika M" is the value from the first round's F10, so the typed "Verworfen" never reached
    // the file.
    EXPECT_EQ(Stored(dbd, r->SatzNr(), 1), QStringLiteral("Erika M"));
}

// Uses an IOM directly, without the viewer. It lives on the stack beyond the main window's close,
// which is why its window can still be asked for Loaded afterwards.
TEST_F(RecordViewer, ProgramEndUnloadsTheMaskWithoutEscapeAndKeepsItsPlace) {
    clsTLRecordPtr rec = StoredAddress();
    int clicks = 0;
    IOM iom;
    QObject::connect(&iom, &IOM::ButtonClick, [&] { ++clicks; });
    iom.SetRecord(rec);
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    ASSERT_TRUE(w->Loaded());
    // The answer has to be queued before close(), because the question is asked while that call
    // runs.
    TestEnv::Dialogs() << MB::IdYes;  // the end is confirmed
    EXPECT_TRUE(main->close());
    Settle();
    EXPECT_FALSE(w->Loaded());
    // A count of zero shows that the unloading did not pass through the mask's buttons, as a
    // cancel or save would.
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(Common().RegRead(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Forms\\frmIOM"), QStringLiteral("Breite")).isEmpty());
}

}  // namespace
