// The record viewer end to end in the real main window: the Adressen mask as the letter program
// writes it, a stored record with a memo, typed entries saved with F10 and read back with plain
// SQLite; Esc and the close box leave the file unchanged.
#include "MaskFixture.h"

#include "platform/tlrtm/db/clsRecordSet.h"

#include <QPushButton>
#include <QStatusBar>

using namespace MaskTest;

namespace {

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
    EXPECT_EQ(Field(w, 15)->Text(), QStringLiteral("MEMO"));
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

}  // namespace
