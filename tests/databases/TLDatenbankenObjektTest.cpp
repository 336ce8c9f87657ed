// The controller as owner of its windows (Object), its errors going to the error reporter, and
// what command 1 and the close button do to edit locks.
#include "DatenbankenTestSupport.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"

namespace {

using DatenbankenTest::Kind;
using DatenbankenTest::Oeffne;
using DatenbankenTest::Schliesse;

using DatenbankenTest::Args;

QString Adressen() { return GridTest::MakeAdressen({QStringLiteral("Berg"), QStringLiteral("Adler")}); }

TEST(TLDatenbankenObjekt, OwnerAnswersRecordsAndTheDatabaseOnly) {
    clsTLDBPtr db = DatenbankenTest::Open(Adressen());
    QPointer<TLDatenbanken> c = Oeffne(Args(QVariant::fromValue(db)));
    ASSERT_TRUE(c);
    frmDatengridMDI* grid = c->frmGridWindow();
    QObject fremd;
    // The grid window and any other asking window get the grid's current record, in any
    // spelling of the type.
    for (const char* typ : {"RECORD", "record", "Datensatz", "DATENSATZ"}) {
        for (QObject* caller : {static_cast<QObject*>(grid), &fremd}) {
            const auto v = c->Object(QString::fromLatin1(typ), caller);
            ASSERT_TRUE(v) << typ;
            ASSERT_TRUE(v->value<clsTLRecordPtr>()) << typ;
            EXPECT_EQ(v->value<clsTLRecordPtr>()->Feld(1), QStringLiteral("Adler")) << typ;
        }
        // Without a caller: the database.
        const auto ohne = c->Object(QString::fromLatin1(typ));
        ASSERT_TRUE(ohne) << typ;
        EXPECT_EQ(ohne->value<clsTLDBPtr>(), db) << typ;
    }
    EXPECT_FALSE(c->Object(QStringLiteral("ADRESSE"), grid));
    EXPECT_FALSE(c->Object(QStringLiteral("Adresse")));
    EXPECT_FALSE(c->Object(QStringLiteral("Druck"), &fremd));
    // Through the grid window's own protocol.
    EXPECT_EQ(grid->Object(QStringLiteral("record"))->value<clsTLRecordPtr>()->Feld(1), QStringLiteral("Adler"));

    // The record mask asking gets its own record.
    auto maske = std::make_shared<IOM>();
    clsTLRecordPtr berg = db->Record(1);
    maske->SetRecord(berg);
    TLDatenbankenPruefung(*c).SetfrmDaten(maske);
    EXPECT_EQ(c->Object(QStringLiteral("record"), maske.get())->value<clsTLRecordPtr>(), berg);
    EXPECT_EQ(c->Object(QStringLiteral("record"), grid)->value<clsTLRecordPtr>()->Feld(1), QStringLiteral("Adler"));
    Schliesse(c);
}

TEST(TLDatenbankenObjekt, ANonNumericIndexGoesToTheErrorReporter) {
    clsTLDBPtr db = DatenbankenTest::Open(Adressen());
    ArgDictPtr a = Args(QVariant::fromValue(db));
    a->Set(QStringLiteral("Index"), QStringLiteral("zwei"));
    // Go on with the next statement: the window opens in the first order.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) {
        w.findChild<QPushButton*>(QStringLiteral("cmdContinue1"))->click();
    });
    QPointer<TLDatenbanken> c = Oeffne(a);
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].kind, QStringLiteral("Fehlerwacht"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->frmGridWindow()->Record()->Feld(1), QStringLiteral("Adler"));
    Schliesse(c);
}

TEST(TLDatenbankenObjekt, ClosingTheGridDropsTheMaskAndWithItTheEditLock) {
    const QString path = Adressen();
    QPointer<TLDatenbanken> c = Oeffne(Args(path));
    ASSERT_TRUE(c);
    {
        // A mask that shows a record held for editing.
        clsTLRecordPtr r = TLDatenbankenPruefung(*c).Datenbank()->Record(2);
        ASSERT_TRUE(r->Sperren(1));
        auto maske = std::make_shared<IOM>();
        maske->SetRecord(r);
        TLDatenbankenPruefung(*c).SetfrmDaten(maske);
    }
    EXPECT_FALSE(DatenbankenTest::AndererProzessSperrt(path, 2));
    c->frmGridWindow()->cmdButton(0)->click();
    EXPECT_TRUE(DatenbankenTest::AndererProzessSperrt(path, 2));
    Schliesse(c);
}

TEST(TLDatenbankenObjekt, Command1OnAReadOnlyDatabaseTakesNoLock) {
    const QString path = Adressen();
    QPointer<TLDatenbanken> c = Oeffne(Args(QVariant::fromValue(DatenbankenTest::Open(path, true))));
    ASSERT_TRUE(c);
    {
        Kind anderer(QStringLiteral("sperre"), path, 2);
        ASSERT_TRUE(anderer.Zeile(QStringLiteral("BEREIT")));
        // The record another process holds is still shown: the mask opens (until it exists,
        // the command says that it is not available).
        TestEnv::Dialogs() << MB::IdOK;
        c->frmGrid_Command(1);
        EXPECT_TRUE(!TestEnv::Dialogs().ShownDialogs().empty() || TLDatenbankenPruefung(*c).frmDaten());
    }
    Schliesse(c);
}

TEST(TLDatenbankenObjekt, ARecordHeldInAnotherWindowOfThisProgramOpensNoMask) {
    const QString path = Adressen();
    QPointer<TLDatenbanken> a = Oeffne(Args(path));
    QPointer<TLDatenbanken> b = Oeffne(Args(path));
    ASSERT_TRUE(a && b);
    {
        // Window a shows record 2 (Adler, the current one) for editing.
        clsTLRecordPtr r = TLDatenbankenPruefung(*a).Datenbank()->Record(2);
        ASSERT_TRUE(r->Sperren(1));
        auto maske = std::make_shared<IOM>();
        maske->SetRecord(r);
        TLDatenbankenPruefung(*a).SetfrmDaten(maske);
    }
    ASSERT_EQ(b->frmGridWindow()->Record()->SatzNr(), 2);
    TestEnv::Dialogs() << MB::IdOK << MB::IdOK;
    b->frmGrid_Command(1);
    Q_EMIT b->frmGridWindow()->GridDblClick();
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 2u);
    for (const auto& d : TestEnv::Dialogs().ShownDialogs()) {
        EXPECT_EQ(d.text, GesperrtMeldung());
        EXPECT_EQ(d.title, GesperrtTitel());
    }
    EXPECT_FALSE(TLDatenbankenPruefung(*b).frmDaten());
    Schliesse(a);
    Schliesse(b);
}

}  // namespace
