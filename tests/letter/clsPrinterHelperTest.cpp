// The ready-made printer page of a wizard: its elements, their places, the answers it reads back
// and its part in the page check.
#include "letter/clsPrinterHelper.h"
#include "wizard/WizardFixture.h"

#include "platform/widgets/print/Druck.h"
#include "wizard/IPaperBinSource.h"

#include <QCheckBox>
#include <QListWidget>

namespace {
// Bin source that AnswersReadBackFromARunningWizard hands to the wizard, so that the bins do not
// depend on the installed printers. Fax has the single bin 15 and other printers have bins 1 and
// 2, so the bin number read back shows which printer's bins were offered.
struct OneBinSource : IPaperBinSource {
    QList<PaperBin> Bins(const QString& printer) override {
        if (printer == QLatin1String("Fax")) return {{15, QStringLiteral("Manuell"), QStringLiteral("manual")}};
        return {{1, QStringLiteral("Oberer Schacht"), QStringLiteral("top")},
                {2, QStringLiteral("Unterer Schacht"), QStringLiteral("bottom")}};
    }
    // value(0) returns a default-constructed PaperBin for an empty list, so a printer without bins
    // causes no access past the end.
    int Current(const QString&, const QList<PaperBin>& bins) override { return bins.value(0).Nummer; }
};

// Prepares a two-step wizard whose owner describes ownCount edit fields on page ownPage. The
// describe callback captures this and reads both fields when it runs, so a test may change them
// after SetUp as long as the page has not been described yet.
class PrinterPage : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        owner.steps = 2;
        owner.init = [](frmTLAssistent& w) {
            w.SetFormWidth(9000);
            w.SetFormHeight(9000);
        };
        // The owner describes only its own elements: none on the printer page.
        owner.describe = [this](frmTLAssistent& w, long page) {
            if (page == ownPage) {
                w.SetElemente(ownCount);
                for (long i = 1; i <= ownCount; ++i) {
                    w.Data(i)->Typ = atEdit;
                    w.Data(i)->Caption = QStringLiteral("Eigenes %1").arg(i);
                }
            }
        };
    }
    // Both ends are included and element numbers start at 1, so Types(5, 8) gives four entries in
    // page order.
    QList<long> Types(long from, long to) {
        QList<long> t;
        for (long i = from; i <= to; ++i) t << wizard->Data(i)->Typ;
        return t;
    }
    long ownPage = 2;
    long ownCount = 1;
    clsPrinterHelper page;
};

TEST_F(PrinterPage, DefaultsFillElementsOneToThreeOfPageOne) {
    // The zeros for page and first element stand for page 1 and element 1. With the last argument
    // false there is no duplex box, which leaves three elements.
    page.Init(wizard.get(), 0, 0, true, false);
    QString titel, hilfe;
    // Connected after Init and before Show: direct Qt slots run in connection order, so this one
    // copies the help text after the page object has had its turn on the first page.
    QObject::connect(wizard.get(), &frmTLAssistent::LoadPage, [&](long, QString&, QString& h) { hilfe = h; });
    wizard->Show();
    EXPECT_EQ(page.Elemente(), 3);
    EXPECT_EQ(wizard->Elemente(), 3);
    EXPECT_EQ(Types(1, 3), (QList<long>{atOptionGroup, atPrinter, atEdit}));
    const clsAssiElement* preview = wizard->Data(1);
    EXPECT_TRUE(preview->Caption.startsWith(QStringLiteral("&Sofort auf den Drucker@Es wird sofort auf dem Drucker gedruckt|")));
    EXPECT_EQ(preview->Extras, QStringLiteral("@8/Backcolor:65535 /Fontsize:+20%"));
    EXPECT_EQ(wizard->Data(2)->Hilfe, QStringLiteral("Wählen Sie den Drucker und den Papiereinzug aus"));
    EXPECT_EQ(wizard->Data(2)->Height, 1500);
    const clsAssiElement* copies = wizard->Data(3);
    EXPECT_EQ(copies->Caption, QStringLiteral("&Anzahl der Ausdrucke"));
    EXPECT_EQ(copies->EditTyp, 4);
    EXPECT_EQ(copies->Min, 1);
    EXPECT_EQ(copies->Max, 9);
    EXPECT_EQ(copies->MaxLength, 1);
    EXPECT_EQ(wizard->Result(3), QStringLiteral("1"));  // a preset of 0 copies is shown as 1
    // The engine proposes the step's name as title; an empty title and help get the page's own.
    EXPECT_EQ(hilfe, QStringLiteral("Machen Sie hier die notwendigen Angaben zum Drucken"));
    titel.clear();
    hilfe.clear();
    page.Assi_LoadPage(1, titel, hilfe);
    EXPECT_EQ(titel, QStringLiteral("Druckangaben"));
    EXPECT_EQ(hilfe, QStringLiteral("Machen Sie hier die notwendigen Angaben zum Drucken"));
    // A title that is already set must come back unchanged; only an empty one is replaced.
    titel = QStringLiteral("Eigener Titel");
    page.Assi_LoadPage(1, titel, hilfe);
    EXPECT_EQ(titel, QStringLiteral("Eigener Titel"));
}

TEST_F(PrinterPage, InitPlacesFourElementsOnAnotherPage) {
    ownPage = 2;
    ownCount = 4;  // fewer than 4 + 5 - 1: the page object enlarges the page
    // First element 5 and four elements, duplex box included, take places 5 to 8; the owner's own
    // stay at 1 to 4.
    page.Init(wizard.get(), 2, 5, false, true);
    page.AnzahlDrucke = 12;  // above the highest number: shown unchanged
    page.Duplex = true;
    wizard->Show();
    // The presets above must be in place before this click, because page 2 with the printer
    // elements is loaded by it.
    Click(1);
    ASSERT_EQ(wizard->PageNr(), 2);
    EXPECT_EQ(page.Elemente(), 4);
    EXPECT_EQ(wizard->Elemente(), 8);
    EXPECT_EQ(Types(5, 8), (QList<long>{atOptionGroup, atPrinter, atEdit, atCheckBox}));
    EXPECT_EQ(wizard->Data(5)->Extras, QString());
    EXPECT_EQ(wizard->Data(7)->Result, QStringLiteral("12"));
    EXPECT_EQ(wizard->Data(8)->Caption, QStringLiteral("&Duplexdruck"));
    // A ticked check box is held as the text "-1" in the element's Result.
    EXPECT_EQ(wizard->Data(8)->Result, QStringLiteral("-1"));
    EXPECT_EQ(wizard->Data(1)->Caption, QStringLiteral("Eigenes 1"));
}

TEST_F(PrinterPage, ALargerPageKeepsItsElements) {
    ownPage = 1;
    ownCount = 10;
    // The page object takes places 2 to 4 of the owner's ten. The count must not shrink to 4, and
    // element 5 behind them keeps the owner's caption.
    page.Init(wizard.get(), 1, 2, true, false);
    wizard->Show();
    EXPECT_EQ(wizard->Elemente(), 10);
    EXPECT_EQ(Types(2, 4), (QList<long>{atOptionGroup, atPrinter, atEdit}));
    EXPECT_EQ(wizard->Data(5)->Caption, QStringLiteral("Eigenes 5"));
}

TEST_F(PrinterPage, AnswersReadBackFromARunningWizard) {
    // The list control is filled with the real print queues, so the test can choose Fax only where
    // both queues exist.
    const QStringList printers = Druck::Printers();
    if (!printers.contains(QStringLiteral("Laserdrucker")) || !printers.contains(QStringLiteral("Fax")))
        GTEST_SKIP() << "the CUPS queues Laserdrucker and Fax are missing";
    wizard->SetPaperBinSource(std::make_shared<OneBinSource>());
    owner.steps = 1;
    // Page 0 does not match page 1, so the owner adds nothing to the printer page.
    ownPage = 0;
    page.Init(wizard.get(), 1, 1, true, true);
    page.Vorschau = true;
    wizard->Show();
    // Option 2 is the preview and option 1 prints at once, so the preset Vorschau = true arrives
    // as "2".
    EXPECT_EQ(wizard->Result(1), QStringLiteral("2"));
    auto* list = qobject_cast<QListWidget*>(wizard->Data(2)->Control.data());
    ASSERT_TRUE(list);
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    EXPECT_TRUE(names.contains(QStringLiteral("Laserdrucker")) && names.contains(QStringLiteral("Fax"))) << names.join(',').toStdString();
    // value(0) is null when nothing matches, which is why the names are checked first.
    list->setCurrentItem(list->findItems(QStringLiteral("Fax"), Qt::MatchExactly).value(0));
    auto* copies = qobject_cast<TLText*>(wizard->Data(3)->Control.data());
    auto* duplex = qobject_cast<QCheckBox*>(wizard->Data(4)->Control.data());
    ASSERT_TRUE(copies && duplex);
    copies->SetText(QStringLiteral("4"));
    duplex->setChecked(true);
    Click(1);  // "Fertigstellen" on the last page
    EXPECT_TRUE(owner.events.contains(QStringLiteral("Ready"))) << owner.events.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(page.DeviceName, QStringLiteral("Fax"));
    // 15 is the bin of Fax alone, so the bins followed the change of printer in the list.
    EXPECT_EQ(page.PapierEinzug, 15);
    EXPECT_TRUE(page.Vorschau);
    EXPECT_EQ(page.AnzahlDrucke, 4);
    EXPECT_TRUE(page.Duplex);
    // DuplexWert follows the Duplex field at the time of the call: 512 when set, 0 after it is
    // cleared below.
    EXPECT_EQ(page.DuplexWert(), 512);
    page.Duplex = false;
    EXPECT_EQ(page.DuplexWert(), 0);
}

TEST_F(PrinterPage, WithoutPreviewAsOptionsEveryAnswerIsPreview) {
    owner.steps = 1;
    ownPage = 0;
    page.Init(wizard.get(), 1, 1, false, false);
    page.PreviewAsOptions = false;
    wizard->Show();
    // With PreviewAsOptions this answer means printing at once. Without it the answer is not
    // consulted, and Vorschau becomes true all the same.
    wizard->Data(1)->Result = QStringLiteral("1");
    page.Assi_SaveResults(1);
    EXPECT_TRUE(page.Vorschau);
    page.PreviewAsOptions = true;
    page.Assi_SaveResults(1);
    EXPECT_FALSE(page.Vorschau);
    page.Assi_SaveResults(2);  // another page: nothing read
    EXPECT_FALSE(page.Vorschau);
}

TEST_F(PrinterPage, AnOwnersRefusalStandsWhicheverAnswerRunsLast) {
    // The owner refuses without naming an element; the page object is connected once before the
    // owner's handler and once after it.
    for (bool pageFirst : {true, false}) {
        frmTLAssistent w;
        clsPrinterHelper p;
        if (pageFirst) p.SetAssi(&w);
        // The arguments are references passed from slot to slot. With err = 0 the page object has
        // no reason of its own to refuse, so it must leave cancel as it finds it instead of
        // writing false; otherwise the owner's refusal would be lost when the page object runs
        // last.
        QObject::connect(&w, &frmTLAssistent::AssValidate, [](long, bool& cancel, QString& msg, long& err) {
            cancel = true;
            msg = QStringLiteral("Nein");
            err = 0;
        });
        if (!pageFirst) p.SetAssi(&w);
        bool cancel = false;
        QString msg;
        long err = 0;
        Q_EMIT w.AssValidate(1, cancel, msg, err);
        EXPECT_TRUE(cancel) << pageFirst;
    }
    // An element named by the engine refuses the page on its own.
    bool cancel = false;
    QString msg;
    // A number other than 0 names a faulty element, and the page object turns it into a refusal
    // although cancel comes in as false.
    long err = 3;
    page.Assi_AssValidate(1, cancel, msg, err);
    EXPECT_TRUE(cancel);
    err = 0;
    cancel = false;
    page.Assi_AssValidate(1, cancel, msg, err);
    EXPECT_FALSE(cancel);
}

}  // namespace
