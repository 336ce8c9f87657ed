// A workbook and a profile file written over an earlier one on a 1 MB disk with 100 KB free: the
// earlier file stays as it was, the write counts as failed, and the message names the full disk.
#include "KleinerDatentraeger.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include "lists/clsExcelHelper.h"
#include "platform/base/ProfileFile.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/ScriptedDialogDriver.h"

#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

}  // namespace

TEST(VolleMappe, AWorkbookOrProfileFileLargerThanTheFreeSpaceKeepsTheEarlierFileAndNamesTheFullDisk) {
    KleinerDatentraeger platte(QStringLiteral("volle-mappe"), 1024);
    if (!platte.Bereit()) GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString mappe = platte.Ordner() + QStringLiteral("/Mappe.xlsx");
    const QString ini = platte.Ordner() + QStringLiteral("/Scan.ini");

    // The earlier files, small enough to fit.
    {
        clsExcelHelper x;
        ASSERT_TRUE(x.CreateNewWorkbook(mappe));
        ASSERT_EQ(x.AddSheet(QStringLiteral("Alt"), {QStringLiteral("sName")}, true), 1);
        ASSERT_TRUE(x.Save());
    }
    ASSERT_TRUE(ProfileFile::WriteString(ini, QStringLiteral("Scan"), QStringLiteral("Drucker"), QStringLiteral("Laser")));
    const QByteArray mappeVorher = TestFiles::ReadBytes(mappe, "<fehlt>");
    const QByteArray iniVorher = TestFiles::ReadBytes(ini, "<fehlt>");
    platte.FuellenBisAuf(100 * 1024);

    // A workbook of numbers that hardly compress: well over 100 KB.
    clsExcelHelper x;
    ASSERT_TRUE(x.CreateNewWorkbook(mappe));
    ASSERT_EQ(x.AddSheet(QStringLiteral("Neu"), {QStringLiteral("sA"), QStringLiteral("sB"), QStringLiteral("sC"), QStringLiteral("sD")}, true), 1);
    QRandomGenerator zufall(58);
    for (int z = 1; z <= 6000; ++z) {
        QStringList zeile;
        for (int s = 0; s < 4; ++s) zeile << QStringLiteral("N2%1").arg(zufall.bounded(100000000));
        ASSERT_TRUE(x.AddToSheet(1, zeile, z, 0, true));
    }
    EXPECT_FALSE(x.Save());
    EXPECT_TRUE(x.LastError().contains(QStringLiteral("Der Datenträger ist voll"))) << x.LastError().toStdString();
    EXPECT_EQ(TestFiles::ReadBytes(mappe, "<fehlt>"), mappeVorher);

    // A profile value larger than the free space.
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << 1;
    EXPECT_FALSE(ProfileFile::WriteString(ini, QStringLiteral("Scan"), QStringLiteral("Notiz"), QString(200 * 1024, QLatin1Char('n'))));
    EXPECT_EQ(TestFiles::ReadBytes(ini, "<fehlt>"), iniVorher);
    const auto& gezeigt = TestEnv::Dialogs().ShownDialogs();
    ASSERT_EQ(gezeigt.size(), 1u);
    EXPECT_TRUE(gezeigt[0].text.contains(QStringLiteral("Der Datenträger ist voll"))) << gezeigt[0].text.toStdString();
}
