// Scans that must keep every page and every file: a colour A4 page at 600 dpi (beyond what the
// image reader accepts at once) into JPEG and as the first of three pages into one PDF, a file
// taking the scan's name while the dialog is open, and the settings of a feeder scan's first
// page offered again for the pages after it.
#include "ScanTestSupport.h"
#include "documents/clsScanHelper.h"
#include "documents/frmScanDialog.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "support/TestFiles.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QByteArray kA4 = "tl_x 0.0\ntl_y 0.0\nbr_x 210.0\nbr_y 297.0\ngeometry_max 300.0\ntest-picture \"Color pattern\"\n";

// Scans in colour at the given resolution.
ScriptedDialogDriver::WindowAction ScanAt(int dpi) {
    return [dpi](QWidget& w) {
        auto& dlg = static_cast<frmScanDialog&>(w);
        dlg.cmbMode()->setCurrentIndex(dlg.cmbMode()->findData(2));
        dlg.cmbResolution()->setCurrentIndex(dlg.cmbResolution()->findData(dpi));
        dlg.cmdScan()->click();
    };
}

QString PdfInfo(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfPages(const QString& path) {
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(PdfInfo(path));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

TEST(ScanKeep, AColourA4PageAt600DpiIsWrittenAsJpegAndAsFirstPdfPage) {
    ScanTest::SaneConfig("test\n", 1, kA4);
    const QString dir = TestEnv::Folder(QStringLiteral("akte"));
    clsScanHelper h;
    TestEnv::Dialogs() << ScanAt(600);
    const QImage page = h.TransferWithUI(dir + QStringLiteral("/gross.jpg"), false, false);
    // 210 x 297 mm at 600 dpi, as the command-line scanner reads the page: 4960 x 7015 pixels.
    EXPECT_EQ(page.size(), QSize(4960, 7015));
    EXPECT_TRUE(ScanTest::FileType(dir + QStringLiteral("/gross.jpg")).contains(QStringLiteral("4960x7015")))
        << ScanTest::FileType(dir + QStringLiteral("/gross.jpg")).toStdString();

    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << ScanAt(600) << MB::IdYes << ScanAt(75) << MB::IdYes << ScanAt(75) << MB::IdNo;
    const QString pdf = dir + QStringLiteral("/stapel.pdf");
    EXPECT_FALSE(h.TransferWithUI(pdf, false, false).isNull());
    EXPECT_EQ(PdfPages(pdf), 3) << PdfInfo(pdf).toStdString();
    // The question counted the large page too, and nothing else was said.
    QStringList texts;
    for (const auto& s : TestEnv::Dialogs().ShownDialogs())
        if (s.kind == QLatin1String("MsgBox")) texts << s.text.section(QLatin1Char('\r'), 1).left(30);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Sie haben bisher 1 Seiten eing"), QStringLiteral("Sie haben bisher 2 Seiten eing"),
                                  QStringLiteral("Sie haben bisher 3 Seiten eing")}));
}

// A file that takes the scan's name while the dialog is open stays as it is; the scan gets the
// next free name.
TEST(ScanKeep, AFileTakingTheNameDuringTheScanIsNotReplaced) {
    ScanTest::SaneConfig("test\n", 1, "tl_x 0.0\ntl_y 0.0\nbr_x 40.0\nbr_y 50.0\n");
    clsScanHelper::Clock() = [] { return QDateTime(QDate(2025, 3, 14), QTime(14, 5, 9)); };
    const QString dir = TestEnv::Folder(QStringLiteral("dokumente"));
    const QString taken = dir + QStringLiteral("/20250314_140509.jpg");
    clsScanHelper h;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        TestFiles::WriteBytes(taken, "fremd");
        ScanAt(75)(w);
    });
    EXPECT_EQ(h.ScanToFolder(dir), QStringList{dir + QStringLiteral("/20250314_140509 (2).jpg")});
    EXPECT_EQ(TestFiles::ReadBytes(taken), QByteArray("fremd"));
    EXPECT_EQ(ScanTest::FileType(dir + QStringLiteral("/20250314_140509 (2).jpg")).left(10), QStringLiteral("JPEG image"));
    EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("20250314_140509 (2).jpg"), QStringLiteral("20250314_140509.jpg")}));
    clsScanHelper::Clock() = [] { return QDateTime::currentDateTime(); };
}

// Each page dialog of a feeder scan opens with the choices of the page before.
TEST(ScanKeep, LaterFeederPagesKeepTheFirstPagesSettings) {
    ScanTest::SaneConfig("test\n", 1, "tl_x 0.0\ntl_y 0.0\nbr_x 40.0\nbr_y 50.0\n");
    const QString adf = QStringLiteral("Automatic Document Feeder");
    QStringList offered;
    auto keep = [&](QWidget& w) {
        auto& dlg = static_cast<frmScanDialog&>(w);
        offered << dlg.cmbSource()->currentText() + QLatin1Char('|') + dlg.cmbMode()->currentText() + QLatin1Char('|') +
                       dlg.cmbResolution()->currentText();
        if (const QString dir = qEnvironmentVariable("VELINOR_SCREENSHOT_DIR"); !dir.isEmpty())
            dlg.grab().save(dir + QStringLiteral("/frmScanDialogFolgeseite.png"));
        dlg.cmdScan()->click();
    };
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        auto& dlg = static_cast<frmScanDialog&>(w);
        dlg.cmbSource()->setCurrentText(adf);
        dlg.cmbMode()->setCurrentIndex(dlg.cmbMode()->findData(1));
        dlg.cmbResolution()->setCurrentIndex(dlg.cmbResolution()->findData(100));
        dlg.cmdScan()->click();
    }) << MB::IdYes
                       << ScriptedDialogDriver::WindowAction(keep) << MB::IdYes << ScriptedDialogDriver::WindowAction(keep) << MB::IdNo;
    clsScanHelper h;
    const QString pdf = TestEnv::Folder(QStringLiteral("akte")) + QStringLiteral("/einzug.pdf");
    const QImage last = h.TransferWithUI(pdf, false, false);
    const QString first = adf + QStringLiteral("|Graustufen|100 dpi");
    EXPECT_EQ(offered, (QStringList{first, first}));
    EXPECT_TRUE(last.isGrayscale());
    EXPECT_EQ(PdfPages(pdf), 3);
}

}  // namespace
