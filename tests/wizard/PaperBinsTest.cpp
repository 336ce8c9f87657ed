// The printer element's paper bins, from a recorded bin source and from the CUPS queue.
#include "WizardFixture.h"

#include "platform/widgets/print/Druck.h"
#include "wizard/CupsPaperBinSource.h"
#include "wizard/IPaperBinSource.h"

#include <QListWidget>

#include <map>

namespace {

// Answers from a table recorded per printer.
struct RecordedBinSource : IPaperBinSource {
    std::map<QString, QList<PaperBin>> bins;
    std::map<QString, int> current;
    QList<PaperBin> Bins(const QString& printer) override {
        const auto it = bins.find(printer);
        return it == bins.end() ? QList<PaperBin>{} : it->second;
    }
    int Current(const QString& printer, const QList<PaperBin>&) override {
        const auto it = current.find(printer);
        return it == current.end() ? 0 : it->second;
    }
};

class PaperBinsTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        const QStringList printers = Druck::Printers();
        if (!printers.contains(QStringLiteral("Laserdrucker")) || !printers.contains(QStringLiteral("Fax")))
            GTEST_SKIP() << "the CUPS queues Laserdrucker and Fax are missing";
        source = std::make_shared<RecordedBinSource>();
        source->bins[QStringLiteral("Laserdrucker")] = {{1, QStringLiteral("Oberer Schacht"), QStringLiteral("top")},
                                                        {2, QStringLiteral("Unterer Schacht"), QStringLiteral("bottom")},
                                                        {7, QStringLiteral("Automatische Auswahl des Schachts"),
                                                         QStringLiteral("auto")}};
        source->current[QStringLiteral("Laserdrucker")] = 2;
        source->bins[QStringLiteral("Fax")] = {{15, QStringLiteral("Manuell"), QStringLiteral("manual")}};
        wizard->SetPaperBinSource(source);
        owner.steps = 1;
    }
    // A page with two printer elements holding the given values.
    void ShowPrinters(const QString& bin1, const QString& printer2, const QString& bin2) {
        owner.describe = [=](frmTLAssistent& w, long) {
            w.SetElemente(2);
            for (long i = 1; i <= 2; ++i) w.Data(i)->Typ = atPrinter;
            w.Data(1)->Result = QStringLiteral("Laserdrucker");
            w.Data(1)->Result2 = bin1;
            w.Data(2)->Result = printer2;
            w.Data(2)->Result2 = bin2;
        };
        wizard->Show();
    }
    QListWidget* List(long index) { return qobject_cast<QListWidget*>(wizard->Ctrl(QStringLiteral("lstBox"), index)); }
    QListWidget* BinList(long printerIndex) { return List(List(printerIndex)->property("Tag").toString().toLong()); }
    static QStringList Names(QListWidget* l) {
        QStringList n;
        for (int i = 0; i < l->count(); ++i) n << l->item(i)->text();
        return n;
    }
    std::shared_ptr<RecordedBinSource> source;
};


TEST_F(PaperBinsTest, StoredBinIsChosenAndReadBackPerPrinterElement) {
    ShowPrinters(QStringLiteral("7"), QStringLiteral("Fax"), QString());
    // Names are cut at 24 characters; the stored bin 7 is the third.
    EXPECT_EQ(Names(BinList(1)), (QStringList{QStringLiteral("Oberer Schacht"), QStringLiteral("Unterer Schacht"),
                                              QStringLiteral("Automatische Auswahl des")}));
    EXPECT_EQ(BinList(1)->currentRow(), 2);
    EXPECT_EQ(Names(BinList(2)), QStringList{QStringLiteral("Manuell")});
    EXPECT_EQ(BinList(2)->currentRow(), 0);

    // Each printer element reads its bin from its own printer's table.
    wizard->BuildResult();
    EXPECT_EQ(wizard->Data(1)->Result2, QStringLiteral("7"));
    EXPECT_EQ(wizard->Data(2)->Result2, QStringLiteral("15"));
    EXPECT_EQ(wizard->Data(2)->Result, QStringLiteral("Fax"));

    // Choosing another printer refills that element's bin list from the new printer.
    List(1)->setCurrentItem(List(1)->findItems(QStringLiteral("Fax"), Qt::MatchExactly).value(0));
    EXPECT_EQ(Names(BinList(1)), QStringList{QStringLiteral("Manuell")});
    wizard->BuildResult();
    EXPECT_EQ(wizard->Data(1)->Result, QStringLiteral("Fax"));
    EXPECT_EQ(wizard->Data(1)->Result2, QStringLiteral("15"));
}

TEST_F(PaperBinsTest, WithoutStoredOrKnownBinTheCurrentBinIsChosen) {
    // Empty and unknown bin numbers: the queue's current bin (2, the second); a printer without
    // bins leaves its list empty and gives an empty bin number.
    ShowPrinters(QStringLiteral("99"), QStringLiteral("Fax"), QStringLiteral("15"));
    EXPECT_EQ(BinList(1)->currentRow(), 1);
    source->current.erase(QStringLiteral("Laserdrucker"));
    source->bins.erase(QStringLiteral("Fax"));
    List(2)->setCurrentItem(List(2)->findItems(QStringLiteral("Laserdrucker"), Qt::MatchExactly).value(0));
    EXPECT_EQ(BinList(2)->currentRow(), 0);  // no current bin: the first
    List(1)->setCurrentItem(List(1)->findItems(QStringLiteral("Fax"), Qt::MatchExactly).value(0));
    EXPECT_EQ(BinList(1)->count(), 0);
    wizard->BuildResult();
    EXPECT_EQ(wizard->Data(1)->Result, QStringLiteral("Fax"));
    EXPECT_EQ(wizard->Data(1)->Result2, QString());
    EXPECT_EQ(wizard->Data(2)->Result2, QStringLiteral("1"));
}

TEST(CupsPaperBinSourceTest, MatchesTheQueuesMediaSources) {
    // The CUPS source hands on what the queue offers; the current bin is one of them or 0.
    CupsPaperBinSource cups;
    const QList<PaperBin> bins = cups.Bins(QStringLiteral("Laserdrucker"));
    EXPECT_EQ(bins.size(), PaperBins::OfPrinter(QStringLiteral("Laserdrucker")).size());
    const int current = cups.Current(QStringLiteral("Laserdrucker"), bins);
    EXPECT_TRUE(current == 0 || std::any_of(bins.begin(), bins.end(), [&](const PaperBin& b) { return b.Nummer == current; }));
    EXPECT_TRUE(cups.Bins(QStringLiteral("Gibt es nicht")).isEmpty());
}

}  // namespace
