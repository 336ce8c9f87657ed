// The record mask of a database window saved onto a disk that is full: the user is told in plain
// words that the disk is full and which file, the error reporter is not asked, the entries stay
// in the mask, nothing is stored, and once there is room the save goes through.
#include "DatenbankMaskeSupport.h"
#include "KleinerDatentraeger.h"
#include "lists/GridTestSupport.h"
#include "platform/widgets/DialogDriver.h"

using namespace MaskeTest;

namespace {
class MaskeDatentraeger : public DatenbankFenster {};
}  // namespace

TEST_F(MaskeDatentraeger, ASaveOntoAFullDiskSaysTheDiskIsFullWithoutTheErrorReporter) {
    KleinerDatentraeger platte(QStringLiteral("maske-voll"), 1024);
    if (!platte.Bereit()) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
    const QString path = GridTest::MakeAdressen({QStringLiteral("Adler"), QStringLiteral("Berg")}, QStringLiteral("maske-voll"));
    const QString dbd = path + QStringLiteral(".DBD");
    frmDatengridMDI* grid = Oeffne(path, QStringLiteral("Adressen"));
    ASSERT_TRUE(grid);
    Zeige(grid, 0);
    ASSERT_TRUE(Maske());
    const QString neu = QStringLiteral("Adlerhorst ") + QString(40, u'x');
    Type(Maske(), 1, neu);
    platte.Fuellen();
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << MB::IdCancel;
    Key(Qt::Key_F10);
    Settle();
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, QStringLiteral("MsgBox"));
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("Der Datenträger ist voll: Die Datei \"%1/Daten.sqlite\"").arg(dbd)))
        << shown[0].text.toStdString();
    EXPECT_EQ(TestEnv::Dialogs().Pending(), 0u);
    EXPECT_EQ(Stored(dbd, 1, 1), QStringLiteral("Adler"));
    ASSERT_TRUE(Maske());
    EXPECT_EQ(Field(Maske(), 1)->Text(), neu.left(Field(Maske(), 1)->Text().size()));

    platte.Freimachen();
    TestEnv::Dialogs().Clear();
    Maske()->IO(1)->Entry()->setFocus();
    Key(Qt::Key_F10);
    Settle();
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    EXPECT_TRUE(Masks().isEmpty());
    EXPECT_TRUE(neu.startsWith(Stored(dbd, 1, 1)) && Stored(dbd, 1, 1).startsWith(QStringLiteral("Adlerhorst")))
        << Stored(dbd, 1, 1).toStdString();
    grid->cmdButton(0)->click();
    Settle();
}
