// The database window controller as the database menu starts it: a grid window over the database
// handed over, in the order asked for, closed by its close button.
#include "GridTestSupport.h"
#include "databases/TLDatenbanken.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/controls/DatenGrid.h"

#include <QPointer>
#include <QPushButton>

namespace {

TEST(TLDatenbanken, GoNewOpensTheGridWindowAndTheCloseButtonUnloadsIt) {
    const QString path = GridTest::MakeAdressen({QStringLiteral("Berg"), QStringLiteral("Adler")});
    clsTLDBPtr db = clsTLDB::Create();
    ASSERT_EQ(db->Oeffnen(path), 0);
    auto args = std::make_shared<ArgDict>();
    args->Set(QStringLiteral("DB"), QVariant::fromValue(db));
    args->Set(QStringLiteral("Caption"), QStringLiteral("Adressen"));
    args->Set(QStringLiteral("Index"), QVariant::fromValue<qint16>(1));
    QPointer<TLDatenbanken> c = new TLDatenbanken();
    EXPECT_EQ(c->GoNew(30010, args), -1);
    QPointer<frmDatengridMDI> grid = c->frmGridWindow();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->windowTitle(), QStringLiteral("Adressen"));
    EXPECT_EQ(grid->HelpContextID(), 30010);
    EXPECT_EQ(grid->IndexObj()->IndexNr(), 1);
    EXPECT_EQ(db->Index(), 0);  // the shared database object keeps its own order
    // Index 1 sorts by name: Adler first.
    EXPECT_EQ(grid->Object(QStringLiteral("datensatz"))->value<clsTLRecordPtr>()->Feld(1), QStringLiteral("Adler"));
    grid->cmdButton(0)->click();
    EXPECT_FALSE(grid->Loaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(c);
    EXPECT_FALSE(grid);
}

TEST(TLDatenbanken, NoDatabaseNoWindow) {
    TLDatenbanken c;
    EXPECT_EQ(c.GoNew(30010, std::make_shared<ArgDict>()), 0);
    EXPECT_FALSE(c.frmGridWindow());
}

}  // namespace
