// The list print of a mask's record: labels and values on the print grid, the types the table
// does not name, chain tables ruled and continued on new pages, memo texts over several pages,
// page numbers per run, check boxes from the window; printed on the real CUPS queue, as a PDF
// file and in the preview; a cancelled printer choice prints nothing.
#include "MaskPrintSupport.h"

#include "masks/MaskPrint.h"
#include "platform/base/XdgPaths.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/print/PrintRenderer.h"
#include "platform/widgets/rtf/RichTextBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QPrintPreviewWidget>
#include <QSet>
#include <QUuid>

using namespace MaskTest;
using namespace MaskPrintTest;

namespace {

class MaskListPrint : public MaskWindowTest {
protected:
    clsTLDBPtr Adressen() {
        const QString dbd = TestEnv::Folder(QStringLiteral("Daten/Adressen.DBD"));
        QFile::copy(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/Adressen.tld"), dbd + QStringLiteral("/Control.tld"));
        return Common().OpenDatabase(dbd.chopped(4));
    }
    // An address with every field filled (the stored texts, field 1 to 17).
    static QStringList FullAddress() {
        return {QStringLiteral("Erika Mustermann"), QStringLiteral("Abteilung 4"), QStringLiteral("Hinterhaus"),
                QStringLiteral("Heidestraße 17"), QStringLiteral("51147 Köln"), QStringLiteral("0221 123456"),
                QStringLiteral("0221 654321"), QStringLiteral("0221 999"), QStringLiteral("0170 1234567"),
                QStringLiteral("erika@example.org"), QStringLiteral("12081964"), QStringLiteral("4711"),
                QStringLiteral("Sparkasse Köln"), QStringLiteral("37050198"), QStringLiteral("Vermerk eins"),
                QStringLiteral("frei1"), QStringLiteral("frei2")};
    }
    clsTLRecordPtr Stored(const clsTLDBPtr& db, const QStringList& values) {
        clsTLRecordPtr r = db->NeuerRecord();
        for (int i = 0; i < values.size(); ++i)
            if (!values[i].isEmpty()) r->SetFeld(i + 1, values[i]);
        r->Speichern();
        return db->Record(r->SatzNr());
    }
    // Prints the mask's record on the scripted printer choice into the recorder.
    static const PrintJob& Print(IOM& iom, DruckTest::Recorder& rec, bool preview = false) {
        TestEnv::Dialogs() << "Laserdrucker";
        iom.DruckenNeu(preview);
        EXPECT_FALSE(rec.Jobs().empty());
        return rec.Jobs().back();
    }
};

TEST(MaskPrintRules, TitleSizeAndLabels) {
    // Caption width at 12 points (twips) -> title size: about six inches wide, at most 24.
    const std::pair<long, long> sizes[] = {{0, 0}, {-5, 0}, {1, 24}, {4319, 24}, {4320, 24}, {8640, 12}, {103681, 0}};
    for (const auto& [width, size] : sizes) EXPECT_EQ(MaskPrint::TitleSize(width), size) << width;
    // The part before the first help separator, without the first access-key sign.
    const std::pair<const char*, const char*> labels[] = {{"&Name @Hilfe@x", "Name "}, {"@nur Hilfe", ""},
                                                          {"A&&B", "A&B"}, {"Ohne", "Ohne"}, {"&a&b", "a&b"}};
    for (const auto& [text, label] : labels) EXPECT_EQ(MaskPrint::Label(QString::fromUtf8(text)), QString::fromUtf8(label)) << text;
}

TEST_F(MaskListPrint, AddressRecordOnTheGrid) {
    clsTLDBPtr db = Adressen();
    ASSERT_TRUE(db);
    const QStringList values = FullAddress();
    IOM iom;
    iom.InitIOM(nullptr, QStringLiteral("Adressen"), QStringLiteral("iomAdr"), 0, true, false);
    iom.SetRecord(Stored(db, values));
    iom.Show();
    Settle();
    DruckTest::Recorder rec;
    const PrintJob& job = Print(iom, rec);
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_EQ(job.settings.printer, QStringLiteral("Laserdrucker"));
    EXPECT_FALSE(job.settings.preview);

    // The title in 24 points 1000 twips down, 600 from the left; the page number ends at column 75.
    const PrintOp* title = Find(job, QStringLiteral("Adressen"));
    ASSERT_TRUE(title);
    EXPECT_DOUBLE_EQ(title->font.pointSizeF(), 24);
    EXPECT_TRUE(title->font.bold());
    EXPECT_DOUBLE_EQ(title->rect.top(), 1000);
    EXPECT_DOUBLE_EQ(title->rect.left(), 600);
    const PrintOp* seite = Find(job, QStringLiteral("Seite 1"));
    ASSERT_TRUE(seite);
    EXPECT_NEAR(seite->rect.right(), 75 * 144, 0.5);
    EXPECT_NEAR(seite->rect.top(), 20 * 60, 0.5);

    // "Name 1" at grid row 32 (1920 twips), column 6; its value at column 17 on the same row.
    const PrintOp* name1 = Find(job, QStringLiteral("Name 1"));
    ASSERT_TRUE(name1);
    EXPECT_NEAR(name1->rect.top(), 1920, 0.5);
    EXPECT_NEAR(name1->rect.left(), 6 * 144, 0.5);
    EXPECT_TRUE(name1->font.bold());
    const PrintOp* value1 = Find(job, values[0]);
    ASSERT_TRUE(value1);
    EXPECT_NEAR(value1->rect.top(), 1920, 0.5);
    EXPECT_NEAR(value1->rect.left(), 17 * 144, 0.5);
    EXPECT_FALSE(value1->font.bold());

    // Every label and value, the BLZ (type 132) included; the date in its display form; the
    // reserve fields are left out; each field one row (4 grid rows) below the one before.
    const QStringList labels{QStringLiteral("Name 1"), QStringLiteral("Name 2"), QStringLiteral("Zusatz"), QStringLiteral("Straße"),
                             QStringLiteral("PLZ/Ort"), QStringLiteral("Tel privat"), QStringLiteral("Tel dienst"), QStringLiteral("Telefax"),
                             QStringLiteral("Mobil"), QStringLiteral("e-Mail"), QStringLiteral("Geb.-Datum"), QStringLiteral("Konto"),
                             QStringLiteral("Bank"), QStringLiteral("BLZ"), QStringLiteral("Vermerke")};
    for (int i = 0; i < labels.size(); ++i) {
        const PrintOp* l = Find(job, labels[i]);
        ASSERT_TRUE(l) << labels[i].toStdString();
        EXPECT_NEAR(l->rect.top(), (32 + 4 * i) * 60, 0.5) << labels[i].toStdString();
    }
    QStringList expected = values.mid(0, 14);
    expected[10] = QStringLiteral("12.08.1964");
    for (const QString& v : expected) {
        const PrintOp* op = Find(job, v);
        EXPECT_TRUE(op) << v.toStdString();
    }
    const PrintOp* blz = Find(job, QStringLiteral("37050198"));
    ASSERT_TRUE(blz);
    EXPECT_NEAR(blz->rect.top(), Find(job, QStringLiteral("BLZ"))->rect.top(), 0.5);
    EXPECT_FALSE(Find(job, QStringLiteral("frei1")));
    EXPECT_FALSE(Find(job, QStringLiteral("frei2")));
    EXPECT_EQ(PageTexts(job, 1).size(), 2 + 15 + 14);  // title, page number, labels, values
    // The memo as a text block below its label.
    bool memo = false;
    for (const PrintOp& op : job.pages[0].ops)
        if (op.kind == PrintOp::Kind::RichText && op.text.trimmed() == values[14]) {
            memo = true;
            EXPECT_NEAR(op.rect.top(), (32 + 4 * 15) * 60, 0.5);
            EXPECT_NEAR(op.rect.left(), 1152, 0.5);
        }
    EXPECT_TRUE(memo);
    EXPECT_TRUE(Common().WaitInfoText().isEmpty());
}

// Types the table does not name: a read-only text (9), a time (39, flags 2: the stored text), a
// bank-code marker (132), a right-aligned number ending at the field's end, a date in display
// form (with flags 2 too: its type makes it a date), a check box from the window; a help-only label prints nothing; a new mask page leaves
// an empty line; an unbound descriptor prints its extra-field value.
TEST_F(MaskListPrint, FieldKindsAndAlignment) {
    clsTLDBPtr db = MakeDatabase(QStringLiteral("Arten"),
                                 {QStringLiteral("0,1,2,5,9,\"Kopf-Nummer @@7NUMMER\""),
                                  QStringLiteral("2,2,2,5,39,\"um @@7ZEIT\""),
                                  QStringLiteral("0,3,2,8,132,\"BL&Z @@7BLZ\""),
                                  QStringLiteral("0,4,2,10,37,\"Betrag @@7BETRAG\""),
                                  QStringLiteral("16,5,2,8,7,\"&Datum @@7DATUM\""),
                                  QStringLiteral("0,6,2,1,70,\"&Aktiv @@7AKTIV\""),
                                  QStringLiteral("0,7,2,20,1,\"@nur Hilfe@7HILFE\""),
                                  QStringLiteral("0,8,2,20,255,\"Geheim @@7GEHEIM\""),
                                  QStringLiteral("0,9,2,20,1,\"&&Doppelt @@7DOPPELT\""),
                                  QStringLiteral("0,10,2,20,40,\"Sonst @@7SONST\""),
                                  QStringLiteral("2,11,2,8,7,\"Termin @@7TERMIN\"")});
    ASSERT_TRUE(db);
    clsTLRecordPtr r = Stored(db, {QStringLiteral("17"), QStringLiteral("12:30"), QStringLiteral("37050198"), QStringLiteral("12,50"),
                                   QStringLiteral("03041999"), QStringLiteral("0"), QStringLiteral("versteckt"), QStringLiteral("geheim"),
                                   QStringLiteral("zwei"), QStringLiteral("anders"), QStringLiteral("15031945")});
    IOM iom;
    iom.InitIOM(nullptr, QStringLiteral("Arten"), QStringLiteral("iomArten"), 0, false, false);
    iom.SetRecord(r);
    iom.Show();
    Settle();
    // The window's box is ticked while the record holds "0": the print follows the window.
    iom.Window()->Check(6)->setChecked(true);
    DruckTest::Recorder rec;
    const PrintJob& job = Print(iom, rec);
    const auto at = [&](const QString& text) {
        const PrintOp* op = Find(job, text);
        EXPECT_TRUE(op) << text.toStdString();
        return op ? op->rect : QRectF();
    };
    // label length L: "Kopf-Nummer " 12 -> column 18
    EXPECT_NEAR(at(QStringLiteral("17")).left(), 18 * 144, 0.5);
    EXPECT_NEAR(at(QStringLiteral("12:30")).left(), (3 + 6) * 144, 0.5);         // "um " 3
    EXPECT_NEAR(at(QStringLiteral("37050198")).left(), (4 + 6) * 144, 0.5);      // "BLZ " 4
    EXPECT_NEAR(at(QStringLiteral("12,50")).right(), (10 + 7 + 6) * 144, 0.5);   // "Betrag " 7, length 10
    EXPECT_NEAR(at(QStringLiteral("03.04.1999")).left(), (6 + 6) * 144, 0.5);    // "Datum " 6
    EXPECT_NEAR(at(QStringLiteral("Ja")).left(), (1 + 6 + 6) * 144, 0.5);        // "Aktiv " 6, length 1
    // Flag 0x10 before "Datum": an empty line (4 rows more than the field before).
    EXPECT_NEAR(at(QStringLiteral("Datum")).top() - at(QStringLiteral("Betrag")).top(), 8 * 60, 0.5);
    EXPECT_NEAR(at(QStringLiteral("Aktiv")).top() - at(QStringLiteral("Datum")).top(), 4 * 60, 0.5);
    // The help-only field and the starred one leave no line at all.
    EXPECT_FALSE(Find(job, QStringLiteral("versteckt")));
    EXPECT_FALSE(Find(job, QStringLiteral("geheim")));
    EXPECT_NEAR(at(QStringLiteral("&Doppelt")).top() - at(QStringLiteral("Aktiv")).top(), 4 * 60, 0.5);
    EXPECT_TRUE(Find(job, QStringLiteral("zwei")));
    // A type that stays unnamed prints its label alone.
    EXPECT_TRUE(Find(job, QStringLiteral("Sonst")));
    EXPECT_FALSE(Find(job, QStringLiteral("anders")));
    EXPECT_TRUE(Find(job, QStringLiteral("15.03.1945")));

    // Unticked in the window: "Nein"; without a record only labels and the check box print.
    iom.Window()->Check(6)->setChecked(false);
    const PrintJob& second = Print(iom, rec);
    EXPECT_TRUE(Find(second, QStringLiteral("Nein")));
    IOM bare;
    bare.InitIOM(nullptr, QStringLiteral("Ohne"), QStringLiteral("iomOhne"), 0, false, false);
    bare.SetMaske(db->Maske());
    bare.Show();
    Settle();
    const PrintJob& labelsOnly = Print(bare, rec);
    EXPECT_EQ(PageTexts(labelsOnly, 1),
              (QStringList{QStringLiteral("Ohne"), QStringLiteral("Seite 1"), QStringLiteral("Kopf-Nummer"), QStringLiteral("um"),
                           QStringLiteral("BLZ"), QStringLiteral("Betrag"), QStringLiteral("Datum"), QStringLiteral("Aktiv"),
                           QStringLiteral("Nein"), QStringLiteral("&Doppelt"), QStringLiteral("Sonst"),
                           QStringLiteral("Termin")}));
}

// A record with many short fields, a chain of 30 rows in three columns (the middle one too wide
// for the page), a memo of several pages in RTF and a check box.
class MaskChainMemo : public MaskListPrint {
protected:
    IOM* Mask(long textFields, long memoWords) {
        QStringList fields;
        for (long i = 1; i <= textFields; ++i) fields << QStringLiteral("0,%1,2,10,1,\"Feld %1 @@7F%1\"").arg(i);
        const long chain = textFields + 1;
        fields << QStringLiteral("0,%1,2,40,38,\"&Kontakte @@7KONTAKTE\"").arg(chain)
               << QStringLiteral("0,%1,2,77,22,\"&Vermerke @@7VERMERKE\"").arg(chain + 1)
               << QStringLiteral("0,%1,2,1,70,\"Ak&tiv @@7AKTIV\"").arg(chain + 2);
        clsTLDBPtr db = MakeDatabase(QStringLiteral("Kette%1").arg(textFields), fields,
                                     {{chain, {QStringLiteral("0,1,1,20,1,\"Name@@7KNAME\""), QStringLiteral("0,1,2,60,1,\"Notiz@@7KNOTIZ\""),
                                               QStringLiteral("0,1,3,5,3,\"Nr@@7KNR\"")}}});
        EXPECT_TRUE(db);
        clsTLRecordPtr r = db->NeuerRecord();
        for (long i = 1; i <= textFields; ++i) r->SetFeld(i, QStringLiteral("Wert %1").arg(i));
        RichTextBox memo;
        QStringList paragraphs;
        for (int p = 1; p * 100 <= memoWords; ++p) paragraphs << DruckTest::NumberedWords(p, 100).join(QLatin1Char(' '));
        memo.SetText(paragraphs.join(QLatin1Char('\r')));
        r->SetFeld(chain + 1, memo.TextRTF());
        r->SetFeld(chain + 2, QStringLiteral("1"));
        r->Speichern();
        clsTLRecordPtr rec = db->Record(r->SatzNr());
        TextTable rows(3);
        for (int k = 1; k <= 30; ++k) {
            rows[0] << QStringLiteral("Zeile%1").arg(k);
            rows[1] << QStringLiteral("breit%1").arg(k);
            rows[2] << QStringLiteral("n%1").arg(k);
        }
        rec->Kette(chain)->Schreiben(rows);
        m_iom = std::make_unique<IOM>();
        m_iom->InitIOM(nullptr, QStringLiteral("Kettenprobe"), QStringLiteral("iomKette"), 0, false, false);
        m_iom->SetRecord(db->Record(r->SatzNr()));
        m_iom->Show();
        Settle();
        return m_iom.get();
    }
    std::unique_ptr<IOM> m_iom;
};

// Vertical rules at the table's left edge (x = 8 x 2.55 - 1 mm), with their y range in twips.
std::vector<std::pair<int, QLineF>> LeftRules(const PrintJob& job) {
    std::vector<std::pair<int, QLineF>> out;
    const double x = (8 * 2.55 - 1) * kTwipsPerMM;
    for (size_t p = 0; p < job.pages.size(); ++p)
        for (const PrintOp& op : job.pages[p].ops)
            if (op.kind == PrintOp::Kind::Line && std::abs(op.line.x1() - x) < 1 && std::abs(op.line.x2() - x) < 1)
                out.emplace_back(int(p) + 1, op.line);
    return out;
}

TEST_F(MaskChainMemo, ChainContinuesUnderItsTitleRowAndMemoOverPages) {
    IOM* iom = Mask(45, 2500);
    DruckTest::Recorder rec;
    const PrintJob& job = Print(*iom, rec);
    const int pages = int(job.pages.size());
    ASSERT_GE(pages, 4);

    // The chain starts on page 1 (its field lies above row 240) and goes on on page 2 under a
    // repeated title row; the too wide middle column is left out, the narrow one after it printed.
    const PrintOp* kontakte = Find(job, QStringLiteral("Kontakte"), 1);
    ASSERT_TRUE(kontakte);
    EXPECT_NEAR(kontakte->rect.top(), (32 + 45 * 4) * 60, 0.5);
    for (int page : {1, 2}) {
        EXPECT_TRUE(Find(job, QStringLiteral("Name"), page)) << page;
        EXPECT_TRUE(Find(job, QStringLiteral("Nr"), page)) << page;
    }
    EXPECT_FALSE(Find(job, QStringLiteral("Notiz")));
    EXPECT_FALSE(Find(job, QStringLiteral("breit1")));
    const PrintOp* nr = Find(job, QStringLiteral("n1"));
    ASSERT_TRUE(nr);
    EXPECT_NEAR(nr->rect.left(), 57 * 144, 0.5);  // 8, 21, 57: widths 20 and 60 over 1.7, plus 1
    QStringList cells;
    const auto rules = LeftRules(job);
    for (const Text& t : Texts(job)) {
        if (!t.op->text.startsWith(QLatin1String("Zeile"))) continue;
        cells << t.op->text;
        // Each cell lies between the rules of its row: inside the vertical span drawn for it.
        bool inside = false;
        for (const auto& [page, line] : rules)
            if (page == t.page && t.op->rect.top() >= std::min(line.y1(), line.y2()) - 0.5 &&
                t.op->rect.bottom() <= std::max(line.y1(), line.y2()) + 0.5 &&
                t.op->rect.top() <= std::min(line.y1(), line.y2()) + 0.6 * std::abs(line.y2() - line.y1()))
                inside = true;
        EXPECT_TRUE(inside) << t.op->text.toStdString() << " on page " << t.page;
        if (t.page == 1) {
            EXPECT_LE(t.op->rect.top(), 256 * 60 + 0.5) << t.op->text.toStdString();
        }
    }
    QStringList all;
    for (int k = 1; k <= 30; ++k) all << QStringLiteral("Zeile%1").arg(k);
    EXPECT_EQ(cells, all);
    EXPECT_TRUE(Find(job, QStringLiteral("Zeile7"), 1));
    EXPECT_TRUE(Find(job, QStringLiteral("Zeile8"), 2));

    // The memo: its words once and in order, never RTF control words, each continuation page
    // under the repeated label; pages numbered 1 to n.
    QStringList words;
    std::set<int> memoPages;
    for (size_t p = 0; p < job.pages.size(); ++p)
        for (const PrintOp& op : job.pages[p].ops)
            if (op.kind == PrintOp::Kind::RichText) {
                memoPages.insert(int(p) + 1);
                EXPECT_FALSE(op.text.contains(QLatin1String("rtf"))) << op.text.left(40).toStdString();
                for (const QString& w : op.text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) words << w;
            }
    QStringList expectedWords;
    for (int p = 1; p <= 25; ++p) expectedWords << DruckTest::NumberedWords(p, 100);
    EXPECT_EQ(DruckTest::Departure(words, expectedWords), std::string());
    ASSERT_GE(memoPages.size(), 4u);
    for (int page : memoPages) EXPECT_TRUE(Find(job, QStringLiteral("Vermerke"), page)) << page;
    QStringList numbers;
    for (int p = 1; p <= pages; ++p) numbers << QStringLiteral("%1:Seite %1").arg(p);
    EXPECT_EQ(PageNumbers(job), numbers);
    // The check box after the memo.
    EXPECT_TRUE(Find(job, QStringLiteral("Ja"), pages));

    if (const QString dir = qEnvironmentVariable("VELINOR_MASK_SHOTS"); !dir.isEmpty()) {
        QFile pdf(dir + QStringLiteral("/Kettenliste.pdf"));
        EXPECT_TRUE(pdf.open(QIODevice::WriteOnly) && PrintRenderer::WritePdf(pdf, job));
    }

    // A second run numbers its pages from 1 again.
    const PrintJob& again = Print(*iom, rec);
    EXPECT_EQ(PageNumbers(again), numbers);
}

TEST_F(MaskChainMemo, ChainBelowRow240StartsOnANewPage) {
    IOM* iom = Mask(55, 100);
    DruckTest::Recorder rec;
    const PrintJob& job = Print(*iom, rec);
    ASSERT_GE(job.pages.size(), 2u);
    EXPECT_TRUE(Find(job, QStringLiteral("Kontakte"), 1));  // the label where the field is
    EXPECT_FALSE(Find(job, QStringLiteral("Name"), 1));
    const PrintOp* title = Find(job, QStringLiteral("Name"), 2);
    ASSERT_TRUE(title);
    EXPECT_NEAR(title->rect.top(), 36 * 60, 0.5);  // header row 28, then the title row 8 rows down
    EXPECT_TRUE(Find(job, QStringLiteral("Zeile1"), 2));
}

TEST_F(MaskListPrint, PrintedOnTheLaserPrinterAsPdfAndInThePreview) {
    clsTLDBPtr db = Adressen();
    ASSERT_TRUE(db);
    const QString caption = QStringLiteral("Adressen ") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    IOM iom;
    iom.InitIOM(nullptr, caption, QStringLiteral("iomAdr"), 0, true, false);
    iom.SetRecord(Stored(db, FullAddress()));
    iom.Show();
    Settle();
    const auto readBack = [&](const QString& pdf) {
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_EQ(DruckTest::PageCount(pdf), 1);
        const QString text = DruckTest::Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        for (const QString& s : {caption, QStringLiteral("Seite 1"), QStringLiteral("Name 1"), QStringLiteral("Erika Mustermann"),
                                 QStringLiteral("Heidestraße 17"), QStringLiteral("BLZ"), QStringLiteral("37050198"),
                                 QStringLiteral("12.08.1964")})
            EXPECT_TRUE(text.contains(s)) << s.toStdString();
    };

    // The printer "PDF": a file named after the caption in the documents folder.
    TestEnv::Dialogs() << "PDF";
    iom.DruckenNeu(false);
    readBack(XdgPaths::DocumentsDir() + QLatin1Char('/') + caption + QStringLiteral(".pdf"));
    EXPECT_TRUE(Common().WaitInfoText().isEmpty());

    // The preview shows the page and prints nothing.
    int previewPages = -1;
    QString busy;
    TestEnv::Dialogs() << "Laserdrucker" << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        busy = Common().WaitInfoText();
        auto* preview = w.findChild<QPrintPreviewWidget*>();
        ASSERT_TRUE(preview);
        preview->updatePreview();
        previewPages = preview->pageCount();
        w.hide();
    });
    iom.DruckenNeu(true);
    EXPECT_EQ(previewPages, 1);
    // The busy note stands while the job is put out, and goes with the end of the run.
    EXPECT_EQ(busy, QStringLiteral("Ich drucke ") + caption + QStringLiteral(" ..."));
    EXPECT_TRUE(Common().WaitInfoText().isEmpty());

    // A cancelled printer choice prints nothing, shows nothing and takes the busy note down.
    {
        DruckTest::Recorder rec;
        TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
        iom.DruckenNeu(false);
        EXPECT_TRUE(rec.Jobs().empty());
        EXPECT_TRUE(Common().WaitInfoText().isEmpty());
    }

    // A printer that takes no job: the failure reaches the error reporter, named after the print.
    QString report;
    TestEnv::Dialogs() << "GibtEsNicht" << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        for (QWidget* c : w.findChildren<QWidget*>()) {
            if (auto* l = qobject_cast<QLabel*>(c)) report += l->text() + QLatin1Char('\n');
            if (auto* t = qobject_cast<QTextEdit*>(c)) report += t->toPlainText() + QLatin1Char('\n');
            if (auto* t = qobject_cast<QPlainTextEdit*>(c)) report += t->toPlainText() + QLatin1Char('\n');
        }
        w.findChild<QPushButton*>(QStringLiteral("cmdContinue2"))->click();
    });
    iom.DruckenNeu(false);
    ASSERT_FALSE(TestEnv::Dialogs().ShownDialogs().empty());
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().kind, QStringLiteral("Fehlerwacht"));
    EXPECT_TRUE(report.contains(QLatin1String("DruckenNeu"))) << report.toStdString();
    EXPECT_TRUE(Common().WaitInfoText().isEmpty());

    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    const QSet<QString> before = DruckTest::CupsPdfsNow();
    TestEnv::Dialogs() << "Laserdrucker";
    iom.DruckenNeu(false);
    const QString pdf = DruckTest::CupsPdfWith(before, caption);
    readBack(pdf);
    if (const QString dir = qEnvironmentVariable("VELINOR_MASK_SHOTS"); !dir.isEmpty() && !pdf.isEmpty())
        QFile::copy(pdf, dir + QStringLiteral("/Maskenliste.pdf"));
}

}  // namespace
