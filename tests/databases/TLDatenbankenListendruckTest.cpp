// The whole database printed as a list (grid command 3): print dialog, display layout files,
// page layout, header, frame and cells, read from the recorded job and from its PDF.
#include "DatenbankenTestSupport.h"
#include "support/TestFiles.h"
#include "letter/frmDruckDialog.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/DruckTestSupport.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/print/PrintRenderer.h"
#include "support/AdressenMitSaetzen.h"
#include "support/TaktProbe.h"

#include <QBuffer>
#include <QFile>
#include <QPushButton>

namespace {

using TestDb::MakeDb;
using DatenbankenTest::Oeffne;
using DatenbankenTest::Schliesse;
using Action = ScriptedDialogDriver::WindowAction;

using DatenbankenTest::Args;

QString Zwei(int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); }

// "Adressen" with name, place, amount and date fields and n records N01, N02, ...
QString Adressen(const QString& ordner, int n) {
    QList<QStringList> saetze;
    for (int i = 1; i <= n; ++i)
        saetze << QStringList{QStringLiteral("N") + Zwei(i), QStringLiteral("Hamburg-Altona"), QStringLiteral("1234,50"),
                              QStringLiteral("31012024")};
    return MakeDb(TestEnv::Folder(ordner), QStringLiteral("Adressen"),
                  {QStringLiteral("&Name"), QStringLiteral("Ortschaft"), QStringLiteral("Betrag"), QStringLiteral("Datum")},
                  {{1, 0, 0}}, saetze, 2147483647, {1, 1, 5, 7});
}

void Viw(const QString& db, const QString& name, const QString& breiten) {
    TestFiles::WriteBytes(db + QStringLiteral(".DBD/") + name, QByteArrayLiteral("99,199,0,0,0,0\r\n") + breiten.toLatin1() + QByteArrayLiteral("\r\n"));
}

// Answers the print dialog with its print button (0) or cancel (1).
Action Druckdialog(int knopf) {
    return [knopf](QWidget& w) { static_cast<frmDruckDialog&>(w).cmdButton[knopf]->click(); };
}

const PrintOp* Text(const PrintPage& p, const QString& text) {
    for (const PrintOp& op : p.ops)
        if (op.kind == PrintOp::Kind::Text && op.text == text) return &op;
    return nullptr;
}
const PrintOp* TextMit(const PrintPage& p, const QString& teil) {
    for (const PrintOp& op : p.ops)
        if (op.kind == PrintOp::Kind::Text && op.text.contains(teil)) return &op;
    return nullptr;
}

double Mm(double mm) { return Units::MMToTwips(mm); }
double Spalte(double c) { return c * 1440.0 / 10.0; }

// A list its queue refuses is told each time; once the queue takes jobs, the retry prints the
// list exactly once.
TEST(TLDatenbankenListendruck, ARefusedListIsRetriedAndArrivesOnce) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    DruckTest::OwnQueue queue(QStringLiteral("Liste"));
    ASSERT_TRUE(queue.Ready());
    queue.Reject();
    const QString marker = QStringLiteral("L%1").arg(QCoreApplication::applicationPid());
    QList<QStringList> saetze;
    for (int i = 1; i <= 3; ++i)
        saetze << QStringList{marker + QString::number(i), QStringLiteral("Hamburg"), QStringLiteral("1,50"), QStringLiteral("31012024")};
    const QString db = MakeDb(TestEnv::Folder(QStringLiteral("abgewiesen")), QStringLiteral("Adressen"),
                              {QStringLiteral("&Name"), QStringLiteral("Ortschaft"), QStringLiteral("Betrag"), QStringLiteral("Datum")},
                              {{1, 0, 0}}, saetze, 2147483647, {1, 1, 5, 7});
    Viw(db, QStringLiteral("Standard.VIW"), QStringLiteral("10,8,4,10"));
    QPointer<TLDatenbanken> c = Oeffne(Args(db));
    ASSERT_TRUE(c);
    // The print dialog's printer, as the dialog keeps it.
    ASSERT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz"), QStringLiteral("Drucker"), queue.name));
    const QSet<QString> before = DruckTest::CupsPdfsNow();
    QStringList shown;
    TestEnv::Dialogs() << Druckdialog(0) << DruckTest::Reporter(0, &shown) << DruckTest::Reporter(0, &shown, &queue);
    c->frmGrid_Command(3);
    ASSERT_EQ(shown.size(), 2);
    for (const QString& t : shown) EXPECT_TRUE(t.contains(QStringLiteral("wurde nicht angenommen"))) << t.toStdString();
    EXPECT_EQ(DruckTest::CupsPdfsWith(before, marker + QStringLiteral("3"), queue), 1);
    const QString pdf = DruckTest::CupsPdfWith(before, marker + QStringLiteral("3"));
    const QString text = DruckTest::Run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_EQ(text.count(marker + QStringLiteral("1")), 1);
    Schliesse(c);
}

// The whole database of 50,000 addresses printed as a list on a CUPS queue keeps the window
// alive: a timer of the program fires every 100 ms before, during and after, also while the
// job is written and handed over, with no gap over 0.2 s; the queue prints the list to its last
// record.
TEST(TLDatenbankenListendruck, AWholeLargeDatabaseLeavesNoGap) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    DruckTest::OwnQueue queue(QStringLiteral("Gross"));
    ASSERT_TRUE(queue.Ready());
    const QString ordner = TestEnv::Folder(QStringLiteral("gross"));
    TestDaten::AdressenMitSaetzen(ordner, 50000);
    const QString db = ordner + QStringLiteral("/Adressen");
    Viw(db, QStringLiteral("Standard.VIW"), QStringLiteral("20,0,0,20,20"));
    QPointer<TLDatenbanken> c = Oeffne(Args(db));
    ASSERT_TRUE(c);
    ASSERT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz"), QStringLiteral("Drucker"), queue.name));
    const QSet<QString> before = DruckTest::CupsPdfsNow();
    TestEnv::Dialogs() << Druckdialog(0);
    const TaktProbe::Messung m = TaktProbe::Messen([&] { c->frmGrid_Command(3); });
    EXPECT_LE(m.luecke, 200) << "of " << m.dauer << " ms";
    // Every tenth address is marked deleted: the last one listed is the 49,999th.
    const QString pdf = DruckTest::CupsPdfWith(before, QStringLiteral("Adler049999"));
    ASSERT_FALSE(pdf.isEmpty());
    const QString text = DruckTest::Run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Adler000001")));
    EXPECT_FALSE(text.contains(QStringLiteral("Adler000010")));
    Schliesse(c);
}

TEST(TLDatenbankenListendruck, PortraitListWithLayoutFile) {
    const QString db = Adressen(QStringLiteral("hoch"), 60);
    Viw(db, QStringLiteral("Standard.VIW"), QStringLiteral("10,8,4,10"));
    QPointer<TLDatenbanken> c = Oeffne(Args(db));
    ASSERT_TRUE(c);
    DruckTest::Recorder rec;
    TestEnv::Dialogs() << Druckdialog(0);
    c->frmGrid_Command(3);
    ASSERT_EQ(rec.Jobs().size(), 1u);
    const PrintJob& job = rec.Jobs().front();
    EXPECT_FALSE(job.settings.landscape);
    ASSERT_EQ(job.pages.size(), 2u);
    const PrintPage& p1 = job.pages[0];
    const PrintPage& p2 = job.pages[1];

    // Lines every 4 mm from row 26; the 59th record opens page 2 at row 26 again.
    const struct {
        const PrintPage* seite;
        const char* name;
        double zeile;
    } zeilen[]{{&p1, "N01", 26}, {&p1, "N02", 30}, {&p1, "N58", 254}, {&p2, "N59", 26}, {&p2, "N60", 30}};
    for (const auto& z : zeilen) {
        const PrintOp* op = Text(*z.seite, QString::fromLatin1(z.name));
        ASSERT_TRUE(op) << z.name;
        EXPECT_NEAR(op->rect.top(), Mm(z.zeile), 0.5) << z.name;
        EXPECT_NEAR(op->rect.left(), Spalte(5), 0.5) << z.name;
    }
    EXPECT_FALSE(Text(p1, QStringLiteral("N59")));

    // Cells: a text keeps its first 8 characters, the amount its last 4 ending at column 32,
    // the type-7 date converted one column right of the running column (34).
    const PrintOp* ort = Text(p1, QStringLiteral("Hamburg-"));
    ASSERT_TRUE(ort);
    EXPECT_NEAR(ort->rect.left(), Spalte(17), 0.5);
    const PrintOp* betrag = Text(p1, QStringLiteral("4,50"));
    ASSERT_TRUE(betrag);
    EXPECT_NEAR(betrag->rect.right(), Spalte(32), 0.5);
    const PrintOp* datum = Text(p1, QStringLiteral("31.01.2024"));
    ASSERT_TRUE(datum);
    EXPECT_NEAR(datum->rect.left(), Spalte(34), 0.5);

    // Header: title at row 12, date and page right-aligned at column 77 without a count.
    const PrintOp* titel = Text(p2, QStringLiteral("Adressen"));
    ASSERT_TRUE(titel);
    EXPECT_NEAR(titel->rect.top(), Mm(12), 0.5);
    EXPECT_NEAR(titel->rect.left(), Spalte(5), 0.5);
    const QString heute = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    const PrintOp* seite = Text(p2, heute + QStringLiteral(" Seite  2"));
    ASSERT_TRUE(seite);
    EXPECT_NEAR(seite->rect.right(), Spalte(77), 0.5);
    EXPECT_FALSE(TextMit(p2, QStringLiteral("Anzahl")));

    // Frame corners at 840 and 648 twips, rules at rows 6 and 66.
    std::vector<QRectF> kaesten;
    std::vector<QLineF> linien;
    for (const PrintOp& op : p1.ops) {
        if (op.kind == PrintOp::Kind::Box) kaesten.push_back(op.rect.normalized());
        if (op.kind == PrintOp::Kind::Line) linien.push_back(op.line);
    }
    ASSERT_EQ(kaesten.size(), 1u);
    EXPECT_EQ(kaesten[0], QRectF(QPointF(648, 840), QPointF(11160, 15960)));
    ASSERT_EQ(linien.size(), 2u);
    EXPECT_EQ(linien[0], QLineF(648, 1320, 11160, 1320));
    EXPECT_EQ(linien[1], QLineF(648, 15720, 11160, 15720));

    // Captions at 19.25 mm over their cells, without "&", cut to the column width, 10 points.
    const struct {
        const char* text;
        double spalte;
    } titelzeile[]{{"Name", 5}, {"Ortschaf", 17}, {"Betr", 27}, {"Datum", 34}};
    for (const auto& t : titelzeile) {
        const PrintOp* op = Text(p1, QString::fromLatin1(t.text));
        ASSERT_TRUE(op) << t.text;
        EXPECT_NEAR(op->rect.top(), Mm(19.25), 0.5) << t.text;
        EXPECT_NEAR(op->rect.left(), Mm(t.spalte * 2.5 + 1), 0.5) << t.text;
        EXPECT_DOUBLE_EQ(op->font.pointSizeF(), 10) << t.text;
    }

    // The same job as a PDF reads back with its lines and header.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(PrintRenderer::WritePdf(pdf, job));
    const QString datei = TestEnv::Folder(QStringLiteral("pdf")) + QStringLiteral("/liste.pdf");
    QFile out(datei);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(pdf.data());
    out.close();
    const QString seite2 = DruckTest::TextIn(datei, 2, 0, 0, 600, 850);
    EXPECT_TRUE(seite2.contains(QStringLiteral("Seite 2"))) << seite2.toStdString();
    EXPECT_TRUE(seite2.contains(QStringLiteral("N59 Hamburg- 4,50 31.01.2024"))) << seite2.toStdString();
    Schliesse(c);
}

TEST(TLDatenbankenListendruck, LandscapeAtCondensedPitch) {
    const QString db = Adressen(QStringLiteral("quer"), 41);
    Viw(db, QStringLiteral("standard.viw"), QStringLiteral("60,60,10,10"));  // 144 characters
    QPointer<TLDatenbanken> c = Oeffne(Args(db));
    ASSERT_TRUE(c);
    DruckTest::Recorder rec;
    TestEnv::Dialogs() << Druckdialog(0);
    c->frmGrid_Command(3);
    ASSERT_EQ(rec.Jobs().size(), 1u);
    const PrintJob& job = rec.Jobs().front();
    EXPECT_TRUE(job.settings.landscape);
    ASSERT_EQ(job.pages.size(), 2u);
    const PrintOp* n39 = Text(job.pages[0], QStringLiteral("N39"));
    ASSERT_TRUE(n39);
    EXPECT_NEAR(n39->rect.top(), Mm(178), 0.5);
    const PrintOp* n40 = Text(job.pages[1], QStringLiteral("N40"));
    ASSERT_TRUE(n40);
    EXPECT_NEAR(n40->rect.top(), Mm(26), 0.5);
    const PrintOp* seite = TextMit(job.pages[0], QStringLiteral(" Seite  1"));
    ASSERT_TRUE(seite);
    EXPECT_NEAR(seite->rect.right(), Spalte(113), 0.5);
    // The second cell starts after 60 characters at 17 per inch: 5 + 35 + 2.
    const PrintOp* ort = Text(job.pages[0], QStringLiteral("Hamburg-Altona"));
    ASSERT_TRUE(ort);
    EXPECT_NEAR(ort->rect.left(), Spalte(42), 0.5);
    const PrintOp* caption = Text(job.pages[0], QStringLiteral("Ortschaft"));
    ASSERT_TRUE(caption);
    EXPECT_DOUBLE_EQ(caption->font.pointSizeF(), 7);
    for (const PrintOp& op : job.pages[0].ops) {
        if (op.kind == PrintOp::Kind::Box) {
            EXPECT_EQ(op.rect.normalized(), QRectF(QPointF(648, 840), QPointF(16344, 11160)));
        }
    }
    Schliesse(c);
}

TEST(TLDatenbankenListendruck, NothingPrintedWithoutLayoutFileOrAfterCancel) {
    const QString db = Adressen(QStringLiteral("ohne"), 3);
    QPointer<TLDatenbanken> c = Oeffne(Args(db));
    ASSERT_TRUE(c);
    DruckTest::Recorder rec;
    // Without a layout file the user learns why nothing is printed.
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << Druckdialog(0) << MB::IdOK;
    c->frmGrid_Command(3);
    EXPECT_TRUE(rec.Jobs().empty());
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 2u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text, QStringLiteral("Es ist keine Anzeigedatei (*.VIW) vorhanden"));

    // A cancelled print dialog prints nothing and asks nothing more.
    Viw(db, QStringLiteral("standard.viw"), QStringLiteral("10,8,4,10"));
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << Druckdialog(1);
    c->frmGrid_Command(3);
    EXPECT_TRUE(rec.Jobs().empty());
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);

    // Two layout files: the choice is asked; cancelling it prints nothing and says nothing.
    Viw(db, QStringLiteral("kurz.viw"), QStringLiteral("3,0,0,0"));
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << Druckdialog(0);
    TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
    c->frmGrid_Command(3);
    EXPECT_TRUE(rec.Jobs().empty());
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 2u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().kind, QStringLiteral("OpenFiles"));

    // The chosen file's widths govern the list: only the name, cut to 3 characters.
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << Druckdialog(0) << (db + QStringLiteral(".DBD/kurz.viw"));
    c->frmGrid_Command(3);
    ASSERT_EQ(rec.Jobs().size(), 1u);
    const PrintPage& p = rec.Jobs().front().pages.at(0);
    EXPECT_TRUE(Text(p, QStringLiteral("N01")));
    EXPECT_FALSE(TextMit(p, QStringLiteral("Hamburg")));
    EXPECT_FALSE(TextMit(p, QStringLiteral("4,50")));
    Schliesse(c);
}

TEST(TLDatenbankenListendruck, LayoutHidingEveryColumnOpensNoJob) {
    const QString db = Adressen(QStringLiteral("leer"), 3);
    Viw(db, QStringLiteral("standard.viw"), QStringLiteral("0,0,0,0"));
    QPointer<TLDatenbanken> c = Oeffne(Args(db));
    ASSERT_TRUE(c);
    DruckTest::Recorder rec;
    TestEnv::Dialogs() << Druckdialog(0);
    c->frmGrid_Command(3);
    EXPECT_TRUE(rec.Jobs().empty());
    Schliesse(c);
}

}  // namespace

namespace {
// A date field shows what it holds: a stored date as dd.mm.yyyy, a text that is no date (an
// import's "1945") as it is stored, not as an empty cell.
TEST(TLDatenbankenListendruck, DateCellsShowWhatIsStored) {
    const QList<QStringList> saetze{
        {QStringLiteral("N01"), QStringLiteral("Ort"), QStringLiteral("1,00"), QStringLiteral("1945")},
        {QStringLiteral("N02"), QStringLiteral("Ort"), QStringLiteral("1,00"), QStringLiteral("15031945")},
    };
    const QString db = MakeDb(TestEnv::Folder(QStringLiteral("datum")), QStringLiteral("Adressen"),
                              {QStringLiteral("&Name"), QStringLiteral("Ortschaft"), QStringLiteral("Betrag"), QStringLiteral("Datum")},
                              {{1, 0, 0}}, saetze, 2147483647, {1, 1, 5, 7});
    Viw(db, QStringLiteral("standard.viw"), QStringLiteral("10,10,10,10"));
    QPointer<TLDatenbanken> c = Oeffne(Args(db));
    ASSERT_TRUE(c);
    DruckTest::Recorder rec;
    TestEnv::Dialogs() << Druckdialog(0);
    c->frmGrid_Command(3);
    ASSERT_EQ(rec.Jobs().size(), 1u);
    const PrintPage& page = rec.Jobs().front().pages.front();
    EXPECT_TRUE(Text(page, QStringLiteral("1945")));
    EXPECT_TRUE(Text(page, QStringLiteral("15.03.1945")));
    Schliesse(c);
}
}  // namespace

namespace {
// Amounts in the whole list are printed in the amount format whatever form they were stored in:
// the program's own ("1234.50"), an older import's German form ("1.500"), a negative cent.
TEST(TLDatenbankenListendruck, AmountCellsInTheAmountFormat) {
    TldDefinition def;
    const QStringList captions{QStringLiteral("&Name"), QStringLiteral("Betrag")};
    for (int i = 0; i < captions.size(); ++i) {
        TldField f;
        f.Zeile = i + 1;
        f.Spalte = 2;
        f.Laenge = 14;
        f.Typ = i == 1 ? 5 : 1;
        f.Flags = i == 1 ? 2 : 0;
        ControlTld::SplitItems(captions.at(i), f);
        def.Felder << f;
    }
    TldIndex ix;
    ix.Felder = {1, 0, 0};
    def.Indexe << ix;
    const QString db = MakeDb(TestEnv::Folder(QStringLiteral("betraege")), QStringLiteral("Adressen"), def,
                              {{QStringLiteral("N01"), QStringLiteral("1234.50")},
                               {QStringLiteral("N02"), QStringLiteral("1.500")},
                               {QStringLiteral("N03"), QStringLiteral("-0.01")}});
    Viw(db, QStringLiteral("standard.viw"), QStringLiteral("10,14"));
    QPointer<TLDatenbanken> c = Oeffne(Args(db));
    ASSERT_TRUE(c);
    DruckTest::Recorder rec;
    TestEnv::Dialogs() << Druckdialog(0);
    c->frmGrid_Command(3);
    ASSERT_EQ(rec.Jobs().size(), 1u);
    const PrintPage& page = rec.Jobs().front().pages.front();
    for (const char* betrag : {"1.234,50", "1.500,00", "-0,01"})
        EXPECT_TRUE(Text(page, QString::fromUtf8(betrag))) << betrag;
    EXPECT_FALSE(TextMit(page, QStringLiteral("1234.50")));
    Schliesse(c);
}
}  // namespace
