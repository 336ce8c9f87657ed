/*
 * Checks the tlPrinter control: which printers it offers, how its bin list follows the chosen
 * printer, and how copies, layout and keys behave. The bin test hands in TestBins before it
 * chooses a printer, so its numbers do not depend on a real queue. The last test keeps the
 * control's own source and compares it with PaperBins.
 */
#include "TestEnv.h"

#include "platform/widgets/controls/tlPrinter.h"
#include "platform/widgets/print/PaperBins.h"

#include <QApplication>
#include <QComboBox>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Any name but "Laserdrucker" gives an empty list, which is the case the switch to "Fax" relies
// on. 7 stands before the lower 1, so expecting 7 after the choice tells the first entry from the
// smallest number.
QList<tlPrinter::Bin> TestBins(const QString& printer) {
    if (printer != QStringLiteral("Laserdrucker")) return {};
    return {{7, QStringLiteral("Automatisch")}, {1, QStringLiteral("Oberer Schacht")}, {257, QStringLiteral("Fach 1")}};
}

TEST(tlPrinter, OffersTheSystemsPrintersAndKeepsAnUnknownOne) {
    tlPrinter p;
    QStringList names;
    for (int i = 0; i < p.PrinterList()->count(); ++i) names << p.PrinterList()->itemText(i);
    EXPECT_TRUE(names.contains(QStringLiteral("Laserdrucker")));
    EXPECT_TRUE(names.contains(QStringLiteral("Fax")));
    EXPECT_EQ(p.Drucker(), QString());  // nothing chosen until the owner sets one
    // A listed printer is found regardless of case and reported in the list's spelling; a name not
    // in the list is kept as given.
    p.SetDrucker(QStringLiteral("fax"));
    EXPECT_EQ(p.Drucker(), QStringLiteral("Fax"));
    p.SetPrinterName(QStringLiteral("Buero 2"));
    EXPECT_EQ(p.Drucker(), QStringLiteral("Buero 2"));
    EXPECT_EQ(p.PrinterName(), QStringLiteral("Buero 2"));
}

TEST(tlPrinter, BinsFollowThePrinterAndAStoredBinIsKept) {
    tlPrinter p;
    p.SetBinSource(TestBins);
    p.SetDrucker(QStringLiteral("Laserdrucker"));
    EXPECT_EQ(p.BinList()->count(), 3);
    EXPECT_EQ(p.PapierEinzug(), 7);
    p.SetPapierEinzug(257);
    EXPECT_EQ(p.BinList()->currentText(), QStringLiteral("Fach 1"));
    EXPECT_EQ(p.PapierEinzug(), 257);
    p.SetDrucker(QStringLiteral("Fax"));  // no bins there: the wanted bin stays
    EXPECT_EQ(p.PapierEinzug(), 257);
    // Set while "Fax" has no bins, 15 must survive the change of printer: the three bins of
    // "Laserdrucker" plus the kept one make 4.
    p.SetPapierEinzug(15);  // a bin the printer does not offer
    p.SetDrucker(QStringLiteral("Laserdrucker"));
    EXPECT_EQ(p.PapierEinzug(), 15);
    EXPECT_EQ(p.BinList()->count(), 4);
}

TEST(tlPrinter, CopiesDuplexContinuousPaperLayoutAndEnter) {
    QWidget window;
    auto* p = new tlPrinter(&window);
    window.show();
    p->SetAnzahl(3);
    p->SetDuplex(true);
    p->SetEndlos(true);
    EXPECT_EQ(p->Anzahl(), 3);
    EXPECT_TRUE(p->Duplex());
    EXPECT_TRUE(p->Endlos());
    p->SetAnzahl(0);
    EXPECT_EQ(p->Anzahl(), 0);  // the owner checks for copies below 1

    auto* copies = p->findChild<QSpinBox*>();
    p->SetLayout(28);
    EXPECT_TRUE(copies->isVisible());
    p->SetLayout(4);
    EXPECT_TRUE(copies->isVisible());
    p->SetLayout(0);
    EXPECT_FALSE(copies->isVisible());
    EXPECT_EQ(p->Layout(), 0);

    QList<int> keys;
    // The key code comes by reference, so a handler can set it to 0; Return arrives as 13.
    QObject::connect(p, &tlPrinter::KeyPress, [&](int& k) {
        keys << k;
        if (k == 13) k = 0;
    });
    QTest::keyClick(p->PrinterList(), Qt::Key_Return);
    EXPECT_EQ(keys, QList<int>{13});
}

}  // namespace

namespace {
TEST(tlPrinter, BinsOfTheRealQueueComeFromCups) {
    tlPrinter p;
    p.SetDrucker(QStringLiteral("Laserdrucker"));
    const QList<PaperBin> bins = PaperBins::OfPrinter(QStringLiteral("Laserdrucker"));
    EXPECT_EQ(p.BinList()->count(), bins.size());
    // A machine without this queue may report no bins; then only the two counts are compared.
    if (!bins.isEmpty()) {
        EXPECT_EQ(p.PapierEinzug(), bins.first().Nummer);
    }
}
}  // namespace
