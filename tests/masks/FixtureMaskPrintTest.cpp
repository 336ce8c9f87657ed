// The fixture mask (three pages, every kind of field) printed both ways: as a list with its
// chain of 30 rows and a memo of several pages, and as its window into a PDF file read back.
#include "MaskPrintSupport.h"

#include "platform/base/XdgPaths.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/rtf/RichTextBox.h"
#include "shell/clsMainCode.h"

#include <QCheckBox>
#include <QRegularExpression>

#include <set>

using namespace MaskTest;
using namespace MaskPrintTest;

namespace {

class FixtureMaskPrint : public MaskWindowTest {
protected:
    clsTLRecordPtr Record(long memoWords) {
        const QString dbd = TestEnv::Folder(QStringLiteral("Daten/Alles.DBD"));
        for (const char* f : {"Control.tld", "Kette19.tld"})
            QFile::copy(TestEnv::Fixture(QStringLiteral("masks/Alles.DBD/")) + QLatin1String(f), dbd + QLatin1Char('/') + QLatin1String(f));
        clsTLDBPtr db = Common().OpenDatabase(dbd.chopped(4));
        EXPECT_TRUE(db);
        if (!db) return nullptr;
        clsTLRecordPtr r = db->NeuerRecord();
        const QStringList values{QStringLiteral("Muster"), QStringLiteral("Weg 1"), QStringLiteral("12345 Ort"), QStringLiteral("1"),
                                 QStringLiteral("N"), QStringLiteral("01021990"), QStringLiteral("12:30"), QStringLiteral("12,50"),
                                 QStringLiteral("A-77"), QStringLiteral("versteckt"), QStringLiteral("reserve"), QStringLiteral("geheim"),
                                 QStringLiteral("info"), QStringLiteral("Suche"), QStringLiteral("Frau"), QStringLiteral("http://example.org")};
        for (int i = 0; i < values.size(); ++i) r->SetFeld(i + 1, values[i]);
        RichTextBox memo;
        QStringList paragraphs;
        for (int p = 1; p * 100 <= memoWords; ++p) paragraphs << DruckTest::NumberedWords(p, 100).join(QLatin1Char(' '));
        memo.SetText(paragraphs.join(QLatin1Char('\r')));
        r->SetFeld(18, memo.TextRTF());
        for (int i = 21; i <= 24; ++i) r->SetFeld(i, QStringLiteral("Feld%1").arg(i));
        r->Speichern();
        clsTLRecordPtr rec = db->Record(r->SatzNr());
        TextTable rows(2);
        for (int k = 1; k <= 30; ++k) {
            rows[0] << QStringLiteral("Kontakt%1").arg(k);
            rows[1] << QStringLiteral("%1").arg(1000 + k);
        }
        rec->Kette(19)->Schreiben(rows);
        return db->Record(r->SatzNr());
    }
};

TEST_F(FixtureMaskPrint, ChainOfThirtyRowsAndMemoOfFourPages) {
    IOM iom;
    iom.InitIOM(nullptr, QStringLiteral("Alles"), QStringLiteral("iomAlles"), 0, true, false);
    iom.SetRecord(Record(3000));
    iom.Show();
    Settle();
    DruckTest::Recorder rec;
    TestEnv::Dialogs() << "Laserdrucker";
    iom.DruckenNeu(false);
    ASSERT_EQ(rec.Jobs().size(), 1u);
    const PrintJob& job = rec.Jobs()[0];
    const int pages = int(job.pages.size());

    // Values as stored, the time (39, flags 2) and the read-only number (9) included; the date in
    // display form; the check boxes from the window; reserve, starred and info fields left out.
    for (const char* v : {"Muster", "Weg 1", "12:30", "12,50", "A-77", "01.02.1990", "Frau"})
        EXPECT_TRUE(Find(job, QString::fromUtf8(v))) << v;
    EXPECT_TRUE(Find(job, QStringLiteral("Ja")));
    EXPECT_TRUE(Find(job, QStringLiteral("Nein")));
    for (const char* v : {"reserve", "geheim", "Geheim", "info"}) EXPECT_FALSE(Find(job, QString::fromUtf8(v))) << v;

    // The memo: four pages or more, each under its label, its words once and in order.
    QStringList words;
    std::set<int> memoPages;
    for (size_t p = 0; p < job.pages.size(); ++p)
        for (const PrintOp& op : job.pages[p].ops)
            if (op.kind == PrintOp::Kind::RichText) {
                memoPages.insert(int(p) + 1);
                EXPECT_FALSE(op.text.contains(QLatin1String("rtf")));
                words << op.text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            }
    QStringList expected;
    for (int p = 1; p <= 30; ++p) expected << DruckTest::NumberedWords(p, 100);
    EXPECT_EQ(DruckTest::Departure(words, expected), std::string());
    EXPECT_GE(memoPages.size(), 4u);
    for (int p : memoPages) EXPECT_TRUE(Find(job, QStringLiteral("Vermerke:"), p)) << p;

    // The chain: all rows once and in order; every page with rows has the title row.
    QStringList rows;
    std::set<int> chainPages;
    for (const Text& t : Texts(job))
        if (t.op->text.startsWith(QLatin1String("Kontakt")) && t.op->text.trimmed() != QLatin1String("Kontakte")) {
            rows << t.op->text;
            chainPages.insert(t.page);
        }
    QStringList all;
    for (int k = 1; k <= 30; ++k) all << QStringLiteral("Kontakt%1").arg(k);
    EXPECT_EQ(rows, all);
    for (int p : chainPages) {
        EXPECT_TRUE(Find(job, QStringLiteral("Name"), p)) << p;
        EXPECT_TRUE(Find(job, QStringLiteral("Telefon"), p)) << p;
    }
    QStringList numbers;
    for (int p = 1; p <= pages; ++p) numbers << QStringLiteral("%1:Seite %1").arg(p);
    EXPECT_EQ(PageNumbers(job), numbers);
    EXPECT_TRUE(Find(job, QStringLiteral("Feld24"), pages));
}

TEST_F(FixtureMaskPrint, WindowPrintedAsPdf) {
    IOM iom;
    iom.InitIOM(nullptr, QStringLiteral("Alles Fenster"), QStringLiteral("iomAlles"), 0, true, false);
    iom.SetRecord(Record(100));
    iom.Show();
    Settle();
    iom.Window()->IO(2)->SetText(QStringLiteral("Neuer Weg 2"));
    TestEnv::Dialogs() << "PDF";
    main->Code().HauptVerteiler(23);
    const QString pdf = XdgPaths::DocumentsDir() + QStringLiteral("/Alles Fenster.pdf");
    ASSERT_TRUE(QFile::exists(pdf));
    const int pages = DruckTest::PageCount(pdf);
    EXPECT_GE(pages, 1);
    const QString text = DruckTest::Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The fixture's pages begin at mask row 1, so their first rows share print rows with the
    // title and the page before: the words are read one by one.
    for (const char* s : {"Alles", "Fenster", "Name", "Muster", "Neuer Weg 2", "PLZ/Ort", "12345 Ort", "Betrag", "12,50", "Ort", "Feld21",
                          "Letztes", "Feld24"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    for (const char* s : {"Versteckt", "Geheim", "reserve"}) EXPECT_FALSE(text.contains(QString::fromUtf8(s))) << s;
    if (const QString dir = qEnvironmentVariable("VELINOR_MASK_SHOTS"); !dir.isEmpty()) {
        QFile::remove(dir + QStringLiteral("/Maskenfenster.pdf"));
        QFile::copy(pdf, dir + QStringLiteral("/Maskenfenster.pdf"));
    }
}

}  // namespace
