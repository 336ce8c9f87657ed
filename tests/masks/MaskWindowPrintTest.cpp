// The print of a mask window as it stands: its mask pages one below the other on sheets, the
// values the controls show (saved or not), page numbers only on a print of several sheets, the
// version line as footer on every sheet; reached through the main window's print command.
#include "MaskPrintSupport.h"

#include "core/TLStart.h"
#include "platform/storage/TLIO.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "shell/MenuArray.h"
#include "shell/clsMainCode.h"

#include <QAction>
#include <QCheckBox>

using namespace MaskTest;
using namespace MaskPrintTest;

namespace {

class MaskWindowPrint : public MaskWindowTest {
protected:
    // Three mask pages, each reaching row 50; page 1 with hidden, reserve and starred fields,
    // check boxes with flags 0 and 2, a right-aligned number and a field of length 0.
    static QList<TLIOPtr> ThreePages() {
        return {Io(0, 4, 2, 20, 1, QStringLiteral("&Name @@7NAME")),
                Io(0, 0, 2, 20, 1, QStringLiteral("Versteckt @@7VERSTECKT")),
                Io(0, 6, 2, 20, 254, QStringLiteral("Reserve @@7RESERVE")),
                Io(0, 7, 30, 10, 255, QStringLiteral("Stern @@7STERN")),
                Io(0, 8, 2, 1, 70, QStringLiteral("&Aktiv @@7AKTIV")),
                Io(2, 9, 2, 1, 70, QStringLiteral("&Stamm @@7STAMM")),
                Io(0, 10, 2, 10, 35, QStringLiteral("Betrag @@7BETRAG")),
                Io(0, 11, 2, 0, 1, QStringLiteral("Nur Titel @@7TITEL")),
                Io(0, 50, 2, 20, 1, QStringLiteral("Unten @@7UNTEN")),
                Io(16, 4, 2, 20, 1, QStringLiteral("&Ort @@3Lage@7ORT")),
                Io(0, 50, 2, 20, 1, QStringLiteral("Ende zwei @@7ENDE2")),
                Io(16, 4, 2, 20, 1, QStringLiteral("&Land @@3Staat@7LAND")),
                Io(0, 50, 2, 20, 1, QStringLiteral("Ende drei @@7ENDE3"))};
    }
};

TEST_F(MaskWindowPrint, PagesOnSheetsWithFooterThroughThePrintCommand) {
    TLStart::VersionLine = QStringLiteral("Version 1.2.3 Build 45 (c) Talvenor");
    IOM iom;
    iom.InitIOM(nullptr, QStringLiteral("Fenster"), QStringLiteral("iomFenster"), 0, false, false);
    ASSERT_TRUE(iom.Create(ThreePages()));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    ASSERT_EQ(w->Seiten(), 3);
    // Typed, never saved; hidden, reserve and starred fields hold texts that must not print.
    Type(w, 1, QStringLiteral("Getippt"));
    for (long i : {2L, 3L, 4L})
        if (TLText* t = w->IO(i)) t->SetText(QStringLiteral("nicht%1").arg(i));
    w->Check(5)->setChecked(true);
    w->Check(6)->setChecked(false);
    w->IO(7)->SetText(QStringLiteral("12,50"));
    for (long i : {9L, 11L, 13L}) w->IO(i)->SetText(QStringLiteral("unten%1").arg(i));
    Settle();

    // With the mask active the main window's print and preview commands are enabled.
    main->Code().mnuDatei_Click();
    MenuArray* file = main->Code().MenuEntry(1001);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->Element(6)->isEnabled());
    EXPECT_TRUE(file->Element(7)->isEnabled());

    DruckTest::Recorder rec;
    TestEnv::Dialogs() << "Laserdrucker";
    main->Code().HauptVerteiler(23);
    ASSERT_EQ(rec.Jobs().size(), 1u);
    const PrintJob& job = rec.Jobs()[0];
    EXPECT_FALSE(job.settings.preview);
    EXPECT_EQ(job.settings.printer, QStringLiteral("Laserdrucker"));
    ASSERT_EQ(job.pages.size(), 3u);
    EXPECT_EQ(PageNumbers(job), (QStringList{QStringLiteral("1:Seite 1"), QStringLiteral("2:Seite 2"), QStringLiteral("3:Seite 3")}));
    for (int p = 1; p <= 3; ++p) {
        const PrintOp* title = Find(job, QStringLiteral("Fenster"), p);
        ASSERT_TRUE(title) << p;
        EXPECT_DOUBLE_EQ(title->rect.top(), 1000);
        EXPECT_DOUBLE_EQ(title->rect.left(), 600);
        const PrintOp* footer = Find(job, TLStart::VersionLine, p);
        ASSERT_TRUE(footer) << p;
        EXPECT_NEAR(footer->rect.top(), 263 * 60, 0.5);
        EXPECT_NEAR(footer->rect.left(), 5 * 144, 0.5);
        const PrintOp* number = Find(job, QStringLiteral("Seite %1").arg(p), p);
        ASSERT_TRUE(number);
        EXPECT_NEAR(number->rect.right(), 75 * 144, 0.5);
    }
    // Sheet 1: the first field at row 28, column 6; its value after the label in bold.
    const PrintOp* name = Find(job, QStringLiteral("Name"), 1);
    ASSERT_TRUE(name);
    EXPECT_NEAR(name->rect.top(), 28 * 60, 0.5);
    EXPECT_NEAR(name->rect.left(), 6 * 144, 0.5);
    const PrintOp* typed = Find(job, QStringLiteral("Getippt"), 1);
    ASSERT_TRUE(typed);
    EXPECT_NEAR(typed->rect.top(), 28 * 60, 0.5);
    EXPECT_NEAR(typed->rect.left(), (2 + 5 + 4) * 144, 0.5);  // "Name " 5
    EXPECT_TRUE(typed->font.bold());
    // Check boxes: flags 0 "1"/"0", other flags "J"/"N"; the number ends at the field's end.
    const PrintOp* aktiv = Find(job, QStringLiteral("1"), 1);
    ASSERT_TRUE(aktiv);
    EXPECT_NEAR(aktiv->rect.top(), (24 + 4 * 8 - 12) * 60, 0.5);
    const PrintOp* stamm = Find(job, QStringLiteral("N"), 1);
    ASSERT_TRUE(stamm);
    EXPECT_NEAR(stamm->rect.top(), (24 + 4 * 9 - 12) * 60, 0.5);
    const PrintOp* betrag = Find(job, QStringLiteral("12,50"), 1);
    ASSERT_TRUE(betrag);
    EXPECT_NEAR(betrag->rect.right(), (2 + 10 + 7 + 4) * 144, 0.5);  // "Betrag " 7
    EXPECT_TRUE(Find(job, QStringLiteral("Nur Titel"), 1));
    EXPECT_TRUE(Find(job, QStringLiteral("unten9"), 1));
    for (const QString& hidden : {QStringLiteral("Versteckt"), QStringLiteral("nicht2"), QStringLiteral("Reserve"),
                                  QStringLiteral("nicht3"), QStringLiteral("Stern"), QStringLiteral("nicht4")})
        EXPECT_FALSE(Find(job, hidden)) << hidden.toStdString();
    // Sheets 2 and 3 begin their mask page at base row 24.
    for (const auto& [label, page] : {std::pair{QStringLiteral("Ort"), 2}, std::pair{QStringLiteral("Land"), 3}}) {
        const PrintOp* op = Find(job, label, page);
        ASSERT_TRUE(op) << label.toStdString();
        EXPECT_NEAR(op->rect.top(), 28 * 60, 0.5);
    }
    EXPECT_TRUE(Find(job, QStringLiteral("unten11"), 2));
    EXPECT_TRUE(Find(job, QStringLiteral("unten13"), 3));
    EXPECT_TRUE(Common().WaitInfoText().isEmpty());
}

// Two small mask pages share a sheet with a rule 2 rows above the second; one sheet carries no
// page number; the preview command (21) shows it; a cancelled printer choice prints nothing.
TEST_F(MaskWindowPrint, SmallPagesShareASheetWithARule) {
    IOM iom;
    iom.InitIOM(nullptr, QStringLiteral("Klein"), QStringLiteral("iomKlein"), 0, false, false);
    ASSERT_TRUE(iom.Create(QList<TLIOPtr>{Io(0, 4, 2, 20, 1, QStringLiteral("&Eins @@7EINS")),
                                          Io(0, 6, 2, 20, 1, QStringLiteral("Zwei @@7ZWEI")),
                                          Io(16, 4, 2, 20, 1, QStringLiteral("&Drei @@3Mehr@7DREI"))}));
    iom.Show();
    Settle();
    DruckTest::Recorder rec;
    TestEnv::Dialogs() << "Laserdrucker";
    iom.Drucken(false);  // the owner does not print: the window does
    ASSERT_EQ(rec.Jobs().size(), 1u);
    const PrintJob& job = rec.Jobs()[0];
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_TRUE(PageNumbers(job).isEmpty());
    // Page 1 reaches row 6: the second page's base row is 24 + 6 x 4 - 8 = 40, the rule at row 38.
    const PrintOp* drei = Find(job, QStringLiteral("Drei"));
    ASSERT_TRUE(drei);
    EXPECT_NEAR(drei->rect.top(), (40 + 16 - 12) * 60, 0.5);
    int rules = 0;
    for (const PrintOp& op : job.pages[0].ops)
        if (op.kind == PrintOp::Kind::Line) {
            ++rules;
            EXPECT_NEAR(op.line.y1(), 38 * 60, 0.5);
            EXPECT_NEAR(op.line.x1(), 720, 0.5);
            EXPECT_NEAR(op.line.x2(), 11376, 0.5);
        }
    EXPECT_EQ(rules, 1);

    TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
    main->Code().HauptVerteiler(21);
    EXPECT_EQ(rec.Jobs().size(), 1u);
    EXPECT_TRUE(Common().WaitInfoText().isEmpty());
    TestEnv::Dialogs() << "Laserdrucker";
    main->Code().HauptVerteiler(21);
    ASSERT_EQ(rec.Jobs().size(), 2u);
    EXPECT_TRUE(rec.Jobs()[1].settings.preview);
}

// A print its queue refuses is told each time; once the queue takes jobs again, the retry
// prints the window exactly once, every sheet with one footer.
TEST_F(MaskWindowPrint, ARefusedPrintIsRetriedAndArrivesOnce) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    DruckTest::OwnQueue queue(QStringLiteral("Maske"));
    ASSERT_TRUE(queue.Ready());
    queue.Reject();
    TLStart::VersionLine = QStringLiteral("Fusszeile%1").arg(QCoreApplication::applicationPid());
    IOM iom;
    iom.InitIOM(nullptr, QStringLiteral("Fenster"), QStringLiteral("iomFenster"), 0, false, false);
    ASSERT_TRUE(iom.Create(ThreePages()));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    const QString marker = QStringLiteral("Maskendruck%1").arg(QCoreApplication::applicationPid());
    Type(w, 1, marker);
    Settle();
    const QSet<QString> before = DruckTest::CupsPdfsNow();
    QStringList shown;
    TestEnv::Dialogs() << queue.name << DruckTest::Reporter(0, &shown) << DruckTest::Reporter(0, &shown, &queue);
    iom.Drucken(false);
    ASSERT_EQ(shown.size(), 2);
    for (const QString& t : shown) EXPECT_TRUE(t.contains(QStringLiteral("wurde nicht angenommen"))) << t.toStdString();
    EXPECT_EQ(DruckTest::CupsPdfsWith(before, marker, queue), 1);
    const QString pdf = DruckTest::CupsPdfWith(before, marker);
    EXPECT_EQ(DruckTest::PageCount(pdf), 3);
    const QString text = DruckTest::Run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_EQ(text.count(TLStart::VersionLine), 3);
    EXPECT_TRUE(Common().WaitInfoText().isEmpty());
}

}  // namespace
