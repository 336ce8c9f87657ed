// The letter window's printing: the letter on the CUPS queue read back from its PDF, follow
// pages, the fax pass, the PDF copy into a record's folder and printing at once.
#include "BriefTestSupport.h"
#include "platform/base/Cp1252.h"
#include "platform/base/FreePath.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/DruckTestSupport.h"
#include "platform/widgets/clsCommon.h"
#include "platform/base/ScopeGuard.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>

#include <sys/stat.h>
#include <unistd.h>

using namespace BriefTest;

namespace {

// The tests check a print in two ways. Those with a local Output look at the recorded jobs, with
// their settings and page operations in twips; the others send the letter to a CUPS queue and read
// the resulting PDF, and are skipped where the test queues are missing. PDF copies are real files
// in both cases.
class BriefDruck : public Fixture {};

// The Akten database: record number field 1 with leading zeros.
clsTLDBPtr Akten(const QStringList& nummern) {
    // OpenDatabase gets the base path without an extension, while the definition lies in the
    // folder with .DBD appended, so that folder and its Control.tld must exist before the database
    // is opened.
    const QString base = TestEnv::Folder(QStringLiteral("Akten")) + QStringLiteral("/Akten");
    QDir().mkpath(base + QStringLiteral(".DBD"));
    QFile f(base + QStringLiteral(".DBD/Control.tld"));
    f.open(QIODevice::WriteOnly);
    f.write(Cp1252::encode(QStringLiteral("TL1,2\r\n0,1,1,10,1,\"Akte @@7AKTE\"\r\n0,2,1,30,1,\"Titel @@7TITEL\"\r\n"
                                          "1,1000,1\r\n1,0,0\r\n")));
    f.close();
    clsTLDBPtr db = Common().OpenDatabase(base);
    for (const QString& n : nummern) {
        // Each record is saved on its own, with the number as given in field 1 and a readable
        // title in field 2.
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, n);
        r->SetFeld(2, QStringLiteral("Akte ") + n);
        r->Speichern();
    }
    db->SetIndex(1);
    return db;
}

TEST_F(BriefDruck, LetterOnTheLaserPrinterHoldsLetterheadAddressDateAndBody) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    AddAddress(QStringLiteral("Erika Mustermann"), QStringLiteral("Heidestraße 17"), QStringLiteral("51147 Köln"));
    frmBrief* w = Open(Args({{QStringLiteral("MitFax"), false}, {QStringLiteral("MitEMail"), false}}));
    ASSERT_TRUE(w);
    // The answer is queued before the search, because Suchen opens the chooser and returns only
    // once it has been answered.
    TestEnv::Dialogs() << PickRow(0);
    ASSERT_TRUE(w->tlAdresse->Suchen());
    w->tlRTF->SetText(QStringLiteral("Sehr geehrte Frau Mustermann,\nanbei die Unterlagen."));
    w->tlDatum->SetText(QStringLiteral("14.12.2026"));
    w->tlPrinter->SetDrucker(QStringLiteral("Laserdrucker"));
    // Button 1 prints. Elsewhere in these tests button 2 opens the preview and button 0 closes the
    // window.
    w->cmdButtons_Click(1);
    ASSERT_TRUE(w->PrintJob());
    // LastOutput identifies the job just sent, and CupsPdf finds the PDF belonging to it.
    const QString pdf = DruckTest::CupsPdf(DruckTest::CupsDir(), w->PrintJob()->LastOutput());
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(DruckTest::PageCount(pdf), 1);
    const auto words = DruckTest::Words(pdf);
    // A missing word fails the test but yields an empty Word, so the comparisons below go on
    // without dereferencing null.
    const auto at = [&](const QString& t) {
        const DruckTest::Word* word = DruckTest::Find(words, t);
        EXPECT_TRUE(word) << t.toStdString();
        return word ? *word : DruckTest::Word{};
    };
    // Points per millimetre: word positions are in PDF points, so dividing by pt gives
    // millimetres. The letterhead row of 28 mm, for example, is about 79.4 points.
    constexpr double pt = 72 / 25.4;
    const auto head = at(QStringLiteral("Muster"));
    EXPECT_NEAR(head.xMin / pt, 22.9, 0.6);
    EXPECT_NEAR(head.yMin / pt, 28, 1.5);
    const auto name = at(QStringLiteral("Erika"));
    EXPECT_NEAR(name.xMin / pt, 20, 0.6);
    EXPECT_NEAR(name.yMin / pt, 50, 1.5);
    EXPECT_GT(at(QStringLiteral("Heidestraße")).yMin, name.yMin);
    EXPECT_GT(at(QStringLiteral("Köln")).yMin, at(QStringLiteral("Heidestraße")).yMin);
    const auto date = at(QStringLiteral("14.12.2026"));
    EXPECT_NEAR(date.yMin / pt, 101, 1.5);
    // The label "Datum:" starts at 145 mm, so the date itself must begin to the right of that.
    EXPECT_GT(date.xMin / pt, 145);
    const auto body = at(QStringLiteral("Unterlagen."));
    // Twenty twips make a point, so 6240 twips are 312 points, about 110 mm from the top edge.
    EXPECT_GT(body.yMin, 6240 / 20.0);  // below the top of the body on page 1
    // A print clears the not-printed state, and the settings are kept for the next letter.
    EXPECT_FALSE(w->NichtGedruckt());
    EXPECT_EQ(Common().RegRead(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Brief"), QStringLiteral("Drucker")),
              QStringLiteral("Laserdrucker"));
    EXPECT_EQ(Common().RegRead(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Brief"), QStringLiteral("LastHeader")),
              QStringLiteral("1"));
}

TEST_F(BriefDruck, FollowPagesCarryTheFollowLineWithOrWithoutLetterhead) {
    struct Case {
        // Registry value of Kopfzeile under which the letter is printed.
        const char* kopfzeile;
        // Row of the follow-page line in millimetres; bodyTop below is in twips.
        double zeile;
        double bodyTop;
        bool kopfAufFolgeseite;
    };
    // An empty value keeps the letterhead on follow pages: the line stands at 44 mm and the body
    // starts at 2880 twips, or 50.8 mm. With "-1" the letterhead is left out there and both move
    // up, to 14 mm and to 1200 twips, about 21.2 mm.
    for (const Case& c : {Case{"", 44, 2880, true}, Case{"-1", 14, 1200, false}}) {
        SCOPED_TRACE(c.kopfzeile);
        // The old window goes before Kopfzeile is written, so the window opened below starts with
        // the new value.
        frmBrief::ResetForTests();
        EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Brief"), QStringLiteral("Kopfzeile"),
                          QString::fromLatin1(c.kopfzeile)));
        // A fresh recorder for each case, so the job count starts at zero again.
        Output out;
        AddAddress(QStringLiteral("Max Muster"), QStringLiteral("Weg 1"), QStringLiteral("12345 Stadt"));
        frmBrief* w = Open();
        TestEnv::Dialogs() << PickRow(0);
        ASSERT_TRUE(w->tlAdresse->Suchen());
        // 110 paragraphs are enough for three pages with either body height.
        w->tlRTF->SetText(Body(110));
        w->tlDatum->SetText(QStringLiteral("01.02.2027"));
        w->tlPrinter->SetDrucker(QStringLiteral("Laserdrucker"));
        w->cmdButtons_Click(1);
        ASSERT_EQ(out.Jobs().size(), 1u);
        const auto& pages = out.Jobs()[0].pages;
        ASSERT_EQ(pages.size(), 3u);
        // Every paragraph is printed once over the three pages.
        QString placed;
        for (const PrintPage& p : pages)
            for (const PrintOp& op : p.ops)
                if (op.kind == PrintOp::Kind::RichText) placed += op.text + QLatin1Char('\n');
        // The blank after the number keeps "Absatz 1 " from matching "Absatz 10 " or "Absatz 110
        // ".
        EXPECT_TRUE(placed.contains(QStringLiteral("Absatz 1 ")));
        EXPECT_TRUE(placed.contains(QStringLiteral("Absatz 110 ")));
        EXPECT_EQ(placed.count(QStringLiteral("Absatz 80 ")), 1);
        EXPECT_TRUE(FindText(pages[0], QStringLiteral("Muster 1")));
        EXPECT_FALSE(FindTextStarting(pages[0], QStringLiteral("Seite ")));
        // The body of page 1 starts at the same height in both cases; Kopfzeile changes the follow
        // pages only.
        EXPECT_NEAR(FirstRichText(pages[0])->rect.top(), 6240, 1);
        // n is the printed page number, while the recorded pages count from 0.
        for (int n : {2, 3}) {
            const PrintPage& p = pages[n - 1];
            const QString line = QStringLiteral("Seite %1 des Schreibens vom 01.02.2027 an Max Muster").arg(n);
            const PrintOp* op = FindText(p, line);
            ASSERT_TRUE(op) << line.toStdString();
            EXPECT_NEAR(MM(op->rect.top()), c.zeile, 0.01);
            EXPECT_NEAR(MM(op->rect.left()), 22.86, 0.01);
            EXPECT_EQ(FindText(p, QStringLiteral("Muster 1")) != nullptr, c.kopfAufFolgeseite);
            EXPECT_FALSE(FindText(p, QStringLiteral("Max Muster")));  // the address window only on page 1
            EXPECT_NEAR(FirstRichText(p)->rect.top(), c.bodyTop, 1);
        }
        // The window is dropped while out still exists, so it does not outlive the recorder it
        // printed to.
        frmBrief::ResetForTests();
    }
}

// Every body line of a letter read back once and in order, inside its page's body rectangle
// (twips: page 1 from 6240, 9120 high; later pages from 2880, 12960 high), the follow-page line
// on every later page, and no page without body lines.
void ExpectLongLetter(const QString& pdf, const QStringList& body) {
    // A failed ASSERT leaves only this function; the calling test goes on with its next statement.
    ASSERT_FALSE(pdf.isEmpty());
    const auto words = DruckTest::NumberedWordsIn(pdf);
    // Departure describes the first difference between the two lists, so an empty text means that
    // no word is missing, repeated or out of order.
    EXPECT_EQ(DruckTest::Departure(DruckTest::Texts(words), body), "");
    const int pages = DruckTest::PageCount(pdf);
    EXPECT_GE(pages, 3);
    // One entry more than there are pages, so that page numbers index it directly and entry 0
    // stays unused. qMax keeps a negative page count from turning into a huge size.
    std::vector<int> perPage(std::size_t(qMax(pages, 0)) + 1, 0);
    int outside = 0;
    for (const DruckTest::Word& word : words) {
        // The page number is used as an index below, so it must lie within the range before that.
        ASSERT_GE(word.page, 1);
        ASSERT_LE(word.page, pages);
        ++perPage[std::size_t(word.page)];
        // In points the body runs from 312 to 768 on page 1 and from 144 to 792 on later pages;
        // the check allows one point more at either edge.
        const double top = word.page == 1 ? 6240 : 2880, height = word.page == 1 ? 9120 : 12960;
        if (word.yMin < top / 20 - 1 || word.yMax > (top + height) / 20 + 1) ++outside;
    }
    EXPECT_EQ(outside, 0);
    for (int p = 1; p <= pages; ++p) {
        EXPECT_GT(perPage[std::size_t(p)], 0) << p;
        // Page 1 carries no follow-page line.
        if (p == 1) continue;
        // The line stands at 44 mm, about 125 points from the top, and so falls into the strip
        // from 100 to 150 points.
        EXPECT_TRUE(DruckTest::TextIn(pdf, p, 0, 100, 595, 50)
                        .contains(QStringLiteral("Seite %1 des Schreibens vom 14.12.2026").arg(p)))
            << p;
    }
}

TEST_F(BriefDruck, LongParagraphsOverThreePagesArePrintedOnceOnTheLaserPrinterAndTheCopy) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    // Ten paragraphs of 140 numbered words, each at least eight lines in the body.
    QStringList paragraphs, all;
    // The 1400 words keep their order in all, the list that both the printed letter and the copy
    // are compared with.
    for (int p = 1; p <= 10; ++p) {
        const QStringList words = DruckTest::NumberedWords(p, 140);
        paragraphs << words.join(QLatin1Char(' '));
        all += words;
    }
    AddAddress(QStringLiteral("Erika Mustermann"), QStringLiteral("Heidestraße 17"), QStringLiteral("51147 Köln"));
    const QString doku = TestEnv::Folder(QStringLiteral("Kopien"));
    frmBrief* w = Open(Args({{QStringLiteral("MitFax"), false},
                             {QStringLiteral("MitEMail"), false},
                             {QStringLiteral("DocPath"), doku}}));
    ASSERT_TRUE(w);
    TestEnv::Dialogs() << PickRow(0);
    ASSERT_TRUE(w->tlAdresse->Suchen());
    w->tlRTF->SetText(paragraphs.join(QLatin1Char('\n')));
    w->tlDatum->SetText(QStringLiteral("14.12.2026"));
    w->tlPrinter->SetDrucker(QStringLiteral("Laserdrucker"));
    w->cmdButtons_Click(1);
    ASSERT_TRUE(w->PrintJob());
    {
        // The enclosing braces end this trace before the one for the PDF copy is set, so a failure
        // names the right output.
        SCOPED_TRACE("Laserdrucker");
        ExpectLongLetter(DruckTest::CupsPdf(DruckTest::CupsDir(), w->PrintJob()->LastOutput()), all);
    }
    // The same letter with its PDF copy, which the print object writes itself.
    w->chkDokumentation->setChecked(true);
    // Prints the letter again, now in two passes: printer and copy.
    w->cmdButtons_Click(1);
    const QStringList copies = QDir(doku).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    // One file after two prints: the first, made without the box ticked, filed no copy.
    ASSERT_EQ(copies.size(), 1);
    SCOPED_TRACE("PDF copy");
    ExpectLongLetter(doku + QLatin1Char('/') + copies[0], all);
}

TEST_F(BriefDruck, FaxSettingsBelongToTheFaxPassOnly) {
    Output out;
    AddAddress(QStringLiteral("Firma Beispiel"), QStringLiteral("Hafen 2"), QStringLiteral("20095 Hamburg"),
               QStringLiteral("040 123456"));
    const QString doku = TestEnv::Folder(QStringLiteral("Doku"));
    // The fax field is hidden and is still filled from the address.
    frmBrief* w = Open(Args({{QStringLiteral("MitFax"), false}, {QStringLiteral("DocPath"), doku}}));
    // The chosen address also carries the fax number, and that is how the hidden field gets its
    // content.
    TestEnv::Dialogs() << PickRow(0);
    ASSERT_TRUE(w->tlAdresse->Suchen());
    EXPECT_FALSE(w->txtFax->isVisibleTo(w));
    EXPECT_EQ(w->txtFax->Text(), QStringLiteral("040 123456"));
    w->tlRTF->SetText(QStringLiteral("Kurz."));
    w->chkDokumentation->setChecked(true);
    w->tlPrinter->SetDrucker(QStringLiteral("Fax"));
    w->cmdButtons_Click(1);
    // One click gives two jobs, the fax pass and then the PDF pass. The second must start without
    // the number and mode of the first, or the copy would be handled as a fax.
    ASSERT_EQ(out.Jobs().size(), 2u);
    EXPECT_EQ(out.Jobs()[0].settings.printer, QStringLiteral("Fax"));
    EXPECT_EQ(out.Jobs()[0].settings.faxNumber, QStringLiteral("040 123456"));
    EXPECT_EQ(out.Jobs()[0].settings.faxMode, 1);
    EXPECT_EQ(out.Jobs()[1].settings.printer, QStringLiteral("PDF"));
    EXPECT_TRUE(out.Jobs()[1].settings.faxNumber.isEmpty());
    EXPECT_EQ(out.Jobs()[1].settings.faxMode, 0);
    EXPECT_EQ(QDir(doku).entryList(QDir::Files).size(), 1);

    // A later letter to an ordinary printer carries no fax settings; "fax" in the name alone
    // with an empty fax field is an ordinary print too.
    w->chkDokumentation->setChecked(false);
    // The fax field still holds the number here, so it is the choice of printer that keeps the fax
    // settings out of this job.
    w->tlPrinter->SetDrucker(QStringLiteral("Laserdrucker"));
    w->cmdButtons_Click(1);
    w->txtFax->SetText(QString());
    w->tlPrinter->SetDrucker(QStringLiteral("fax"));
    w->cmdButtons_Click(1);
    // With the copy switched off each of the two prints adds one job, which makes four.
    ASSERT_EQ(out.Jobs().size(), 4u);
    for (int i : {2, 3}) {
        EXPECT_TRUE(out.Jobs()[i].settings.faxNumber.isEmpty()) << i;
        EXPECT_EQ(out.Jobs()[i].settings.faxMode, 0) << i;
    }
    // A preview with the copy wanted makes one pass and no PDF.
    w->chkDokumentation->setChecked(true);
    // The preview adds one job only, although the copy is ticked, and the letter still counts as
    // not printed.
    w->cmdButtons_Click(2);
    EXPECT_EQ(out.Jobs().size(), 5u);
    EXPECT_TRUE(out.Jobs()[4].settings.preview);
    EXPECT_TRUE(w->NichtGedruckt());
    EXPECT_EQ(QDir(doku).entryList(QDir::Files).size(), 1);
    // Printed from the preview, the letter gets its PDF copy as from the print button.
    out.PrintFromPreview(true);
    w->cmdButtons_Click(2);
    // The second preview adds two jobs: the preview itself and the PDF pass that follows its
    // print.
    ASSERT_EQ(out.Jobs().size(), 7u);
    EXPECT_TRUE(out.Jobs()[5].settings.preview);
    EXPECT_EQ(out.Jobs()[6].settings.printer, QStringLiteral("PDF"));
    EXPECT_FALSE(out.Jobs()[6].settings.preview);
    EXPECT_FALSE(w->NichtGedruckt());
    // One copy from the fax letter and one from the print out of the preview; the plain preview
    // before it added none.
    EXPECT_EQ(QDir(doku).entryList(QDir::Files).size(), 2);
}

TEST_F(BriefDruck, PdfCopyGoesToTheChosenRecordsFolderAndNeverOverwrites) {
    Output out;
    // The folder name is the number at the start of the field: "00417" gives 417 without its
    // leading zeros, and "A-12", which starts with a letter, gives 0.
    const clsTLDBPtr akten = Akten({QStringLiteral("00417"), QStringLiteral("A-12")});
    const QString doku = TestEnv::Folder(QStringLiteral("Ablage"));
    // With a database and a field number given, DocPath is only the parent folder; the record
    // chosen at each print decides the subfolder.
    const ArgDictPtr args = Args({{QStringLiteral("DocDB"), QVariant::fromValue(akten)},
                                  {QStringLiteral("DocFeld"), QStringLiteral("1")},
                                  {QStringLiteral("DocPath"), doku}});
    frmBrief* w = Open(args);
    ASSERT_TRUE(w->DokuMoeglich());
    EXPECT_TRUE(w->chkDokumentation->isVisibleTo(w));
    w->chkDokumentation->setChecked(true);
    w->tlAdresse->SetAdresse(Person(QStringLiteral("Anna Akte")));
    w->tlRTF->SetText(QStringLiteral("Erster Brief."));
    w->tlPrinter->SetDrucker(QStringLiteral("Laserdrucker"));
    QString caption;
    // Both letters go to the same record on the same day, so the second copy finds its name taken
    // and gets " (2)" appended.
    for (int letter = 0; letter < 2; ++letter) {
        // A window action instead of a plain PickRow, because the title has to be read while the
        // chooser is open.
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& dlg) {
            caption = dlg.windowTitle();
            PickRow(0)(dlg);
        });
        w->cmdButtons_Click(1);
    }
    EXPECT_EQ(caption, QStringLiteral("Zu welcher Akte speichern?"));
    const QString folder = doku + QStringLiteral("/417");
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    const QString base = QStringLiteral("Brief vom ") + Env().DateText();
    // The numbered file comes first because a blank sorts before the dot of ".pdf".
    EXPECT_EQ(files, (QStringList{base + QStringLiteral(" (2).pdf"), base + QStringLiteral(".pdf")}));
    for (const QString& f : files) EXPECT_EQ(DruckTest::PageCount(folder + QLatin1Char('/') + f), 1);

    // A record whose field does not begin with a number gives the folder 0; a cancelled choice
    // writes no copy and releases the job.
    TestEnv::Dialogs() << PickRow(1);
    w->cmdButtons_Click(1);
    EXPECT_EQ(QDir(doku + QStringLiteral("/0")).entryList(QDir::Files).size(), 1);
    TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
    const std::size_t before = out.Jobs().size();
    w->cmdButtons_Click(1);
    EXPECT_EQ(out.Jobs().size(), before + 1);  // the printer pass only
    EXPECT_EQ(w->PrintJob(), nullptr);
}

TEST_F(BriefDruck, APdfCopyNeverReplacesAFileThatTookItsNameWhileItWasWritten) {
    Output out;
    const QString doku = TestEnv::Folder(QStringLiteral("Ablage"));
    frmBrief* w = Open(Args({{QStringLiteral("DocPath"), doku}}));
    w->chkDokumentation->setChecked(true);
    w->tlAdresse->SetAdresse(Person(QStringLiteral("Łukasz Żółć")));
    w->tlRTF->SetText(QStringLiteral("Kopie mit eigenem Namen."));
    w->tlPrinter->SetDrucker(QStringLiteral("Laserdrucker"));
    // Another program saves a file under the copy's name after the copy was rendered and before
    // it is given its name.
    const QString base = doku + QStringLiteral("/Brief vom ") + Env().DateText();
    QStringList tried;
    // SetRename replaces the rename step for the whole process and returns the previous function.
    // The hook notes each name tried, so the list shows how the copy moved on from a taken name to
    // the next one.
    const FreePath::RenameFunction previous = FreePath::SetRename([&](const QString& from, const QString& to) {
        tried << to;
        // Only the first attempt is disturbed. The foreign file appears just before the real
        // rename, which then has to fail and make the copy try " (2)".
        if (tried.size() == 1) {
            // NewOnly refuses an existing file, so this step creates the foreign file or does
            // nothing.
            QFile other(to);
            if (other.open(QIODevice::NewOnly)) other.write("fremde Datei");
        }
        return FreePath::RenameNoReplace(from, to);
    });
    w->cmdButtons_Click(1);
    // Restored before the first check: the hook refers to locals of this test and must not remain
    // when an ASSERT leaves early.
    FreePath::SetRename(previous);

    EXPECT_EQ(tried, (QStringList{base + QStringLiteral(".pdf"), base + QStringLiteral(" (2).pdf")}));
    QFile other(base + QStringLiteral(".pdf"));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("fremde Datei"));
    const QString copy = base + QStringLiteral(" (2).pdf");
    EXPECT_TRUE(DruckTest::Run(QStringLiteral("pdftotext"), {copy, QStringLiteral("-")})
                    .contains(QStringLiteral("Kopie mit eigenem Namen.")));
    // Nothing else is left in the folder (no temporary file).
    EXPECT_EQ(QDir(doku).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // A taken name is settled without asking the user.
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

TEST_F(BriefDruck, APdfCopyGetsTheModeTheUsersUmaskGivesNewFiles) {
    Output out;
    // The expected mode is 0666 with the umask's bits removed: 077 gives 0600, 002 gives 0664 and
    // 022 gives 0644.
    const struct {
        mode_t umask;
        QFileDevice::Permissions mode;  // rw-rw-rw- without the umask's bits
    } cases[] = {
        {077, QFileDevice::ReadOwner | QFileDevice::WriteOwner},
        {002, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                  QFileDevice::ReadOther},
        {022, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther},
    };
    for (const auto& c : cases) {
        // The umask is written as three octal digits, as in "Umask077", so every case has its own
        // folder and the copies never compete for a name.
        const QString doku = TestEnv::Folder(QStringLiteral("Umask%1").arg(c.umask, 3, 8, QLatin1Char('0')));
        frmBrief* w = Open(Args({{QStringLiteral("DocPath"), doku}}));
        ASSERT_TRUE(w);
        w->chkDokumentation->setChecked(true);
        w->tlAdresse->SetAdresse(Person(QStringLiteral("Anna Akte")));
        w->tlRTF->SetText(QStringLiteral("Eine Kopie."));
        w->tlPrinter->SetDrucker(QStringLiteral("Laserdrucker"));
        // The umask belongs to the whole process, so it is changed for the print alone and put
        // back before the checks, where a failed ASSERT could leave the test.
        const mode_t before = ::umask(c.umask);
        w->cmdButtons_Click(1);
        ::umask(before);
        const QString pdf = doku + QStringLiteral("/Brief vom ") + Env().DateText() + QStringLiteral(".pdf");
        ASSERT_TRUE(QFileInfo(pdf).isFile()) << c.umask;
        // The owner's permissions as Qt reports them besides the user's (same for root).
        const QFileDevice::Permissions ignore = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
        EXPECT_EQ(QFileInfo(pdf).permissions() & ~ignore, c.mode) << std::oct << c.umask;
        // The Yes is there in case closing asks a question. Clear then drops it if it was not
        // used, so that it cannot answer a dialog of the next case.
        TestEnv::Dialogs() << MB::IdYes;
        w->cmdButtons_Click(0);
        TestEnv::Dialogs().Clear();
    }
}

// A folder the program makes for the copies is the user's own: under umask 022 and an open home,
// another user (nobody) can neither list it nor read the copy in it.
TEST_F(BriefDruck, APdfCopyInAFolderTheProgramMadeIsReadByNoOtherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to read as another user";
    Output out;
    // The home folder is opened to others on purpose: what then keeps another user out must be the
    // mode of the folders below it.
    ASSERT_EQ(::chmod(QFile::encodeName(TestEnv::Home()).constData(), 0755), 0);
    // Neither level exists yet, and the program has to create both when it files the copy.
    const QString doku = TestEnv::Home() + QStringLiteral("/Ablage/Briefe");
    frmBrief* w = Open(Args({{QStringLiteral("DocPath"), doku}}));
    ASSERT_TRUE(w);
    w->chkDokumentation->setChecked(true);
    w->tlAdresse->SetAdresse(Person(QStringLiteral("Anna Akte")));
    w->tlRTF->SetText(QStringLiteral("Ein privater Brief."));
    w->tlPrinter->SetDrucker(QStringLiteral("Laserdrucker"));
    // Under umask 022 a folder made with the usual mode would be 0755 and open to others, so this
    // setting shows whether the program restricts its folders itself.
    const mode_t before = ::umask(022);
    w->cmdButtons_Click(1);
    ::umask(before);
    const QString pdf = doku + QStringLiteral("/Brief vom ") + Env().DateText() + QStringLiteral(".pdf");
    ASSERT_TRUE(QFileInfo(pdf).isFile());
    // Runs the tool as the user nobody and takes exit code 0 as proof that the path could be read.
    // A tool that fails to start also counts as not read.
    const auto nobodyReads = [](const QString& tool, const QString& path) {
        return QProcess::execute(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                                             QStringLiteral("--clear-groups"), QStringLiteral("--"), tool, path}) == 0;
    };
    // The counter-check: nobody can list the home folder, so the refusals below come from the
    // folders and not from a setpriv that does not work.
    ASSERT_TRUE(nobodyReads(QStringLiteral("ls"), TestEnv::Home()));
    // The upper folder was made by the program as well and must be just as closed as the one
    // holding the copy.
    for (const QString& folder : {TestEnv::Home() + QStringLiteral("/Ablage"), doku})
        EXPECT_FALSE(nobodyReads(QStringLiteral("ls"), folder)) << folder.toStdString();
    EXPECT_FALSE(nobodyReads(QStringLiteral("cat"), pdf));
    TestEnv::Dialogs() << MB::IdYes;
    w->cmdButtons_Click(0);
    TestEnv::Dialogs().Clear();
}

TEST_F(BriefDruck, APdfCopyThatCannotBeWrittenIsReportedAndLeavesNothingBehind) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounts need root";
    Output out;
    // Two ways for writing to fail: nothing can be created at all, or the file starts and then
    // runs out of room.
    const struct {
        const char* name;
        const char* options;  // of the tmpfs mounted as the copy's folder
    } cases[] = {
        {"read-only folder", "ro,size=64k"},
        {"full folder", "size=8k"},
    };
    for (const auto& c : cases) {
        const QString doku = TestEnv::Folder(QString::fromUtf8(c.name));
        ASSERT_EQ(QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                              QString::fromUtf8(c.options), QStringLiteral("tmpfs"), doku}),
                  0)
            << c.name;
        // Runs at the end of every round, also when an ASSERT leaves the test early, so no mount
        // stays behind.
        const ScopeGuard unmount([doku] { QProcess::execute(QStringLiteral("umount"), {doku}); });
        frmBrief* w = Open(Args({{QStringLiteral("DocPath"), doku}}));
        ASSERT_TRUE(w);
        w->chkDokumentation->setChecked(true);
        w->tlAdresse->SetAdresse(Person(QStringLiteral("Anna Akte")));
        // Enough text that the copy does not fit into the full folder.
        QString text;
        // 400 lines of text make a PDF larger than the 8 KB of the second mount.
        for (int i = 0; i < 400; ++i) text += QStringLiteral("Zeile %1 eines langen Briefes mit viel Text.\n").arg(i);
        w->tlRTF->SetText(text);
        w->tlPrinter->SetDrucker(QStringLiteral("Laserdrucker"));
        QString shown;
        TestEnv::Dialogs().Clear();
        // Collects the texts of all labels in the error reporter and then presses its second
        // continuation, which leaves the failed procedure.
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& dlg) {
            for (const QLabel* l : dlg.findChildren<QLabel*>()) shown += l->text() + QLatin1Char('\n');
            dlg.findChild<QPushButton*>(QStringLiteral("cmdContinue2"))->click();
        });
        w->cmdButtons_Click(1);
        const QString pdf = doku + QStringLiteral("/Brief vom ") + Env().DateText() + QStringLiteral(".pdf");
        // The message must give the copy's final name, the one the user would look for.
        EXPECT_TRUE(shown.contains(QStringLiteral("Die PDF-Datei \"") + pdf + QStringLiteral("\" kann nicht geschrieben werden")))
            << c.name << ": " << shown.toStdString();
        // Hidden entries are listed too, so a half-written file under another name would also show
        // up.
        EXPECT_EQ(QDir(doku).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList()) << c.name;
        TestEnv::Dialogs() << MB::IdYes;
        w->cmdButtons_Click(0);
        TestEnv::Dialogs().Clear();
    }
}

TEST_F(BriefDruck, APrintThatFailsLeavesTheLetterUnprinted) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    // A queue of its own that refuses every job, removed again at the end.
    const QString abweisend = QStringLiteral("Abweisend%1").arg(QCoreApplication::applicationPid());
    DruckTest::Run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), abweisend, QStringLiteral("-E"), QStringLiteral("-v"),
                                               QStringLiteral("cups-pdf:/"), QStringLiteral("-P"),
                                               QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")});
    // Set up right after the queue is made, so that it is removed on every way out of the test.
    const ScopeGuard remove([abweisend] { DruckTest::Run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), abweisend}); });
    // The queue stays known to CUPS but takes no jobs. That gives the refusal message, while a
    // name that does not exist gives the other one.
    DruckTest::Run(QStringLiteral("cupsreject"), {abweisend});
    ASSERT_TRUE(Druck::Printers().contains(abweisend));

    frmBrief* w = Open();
    ASSERT_TRUE(w);
    w->tlRTF->SetText(QStringLiteral("Ein Brief, der nicht hinausgeht."));
    struct Case {
        QString drucker;
        int answer;  // the error reporter's continuation: 1 next statement, 2 leave
        const char* error;
    };
    // The refusal is tried with both continuations, since going on with the next statement would
    // reach whatever follows the print, including the step that marks the letter as printed.
    const Case cases[] = {
        {abweisend, 1, "wurde nicht angenommen"},
        {abweisend, 2, "wurde nicht angenommen"},
        {QStringLiteral("Nirgendwo"), 1, "ist nicht vorhanden"},
    };
    for (const Case& c : cases) {
        // Holds in each round because the text was never printed and the failures before it left
        // the state alone.
        ASSERT_TRUE(w->NichtGedruckt());
        w->tlPrinter->SetDrucker(c.drucker);
        QString shown;
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& dlg) {
            for (const QLabel* l : dlg.findChildren<QLabel*>()) shown += l->text() + QLatin1Char('\n');
            // The buttons are named by their number, so answer 1 presses cmdContinue1.
            dlg.findChild<QPushButton*>(QStringLiteral("cmdContinue%1").arg(c.answer))->click();
        });
        w->cmdButtons_Click(1);
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.error))) << shown.toStdString();
        EXPECT_TRUE(w->NichtGedruckt()) << c.drucker.toStdString() << " " << c.answer;
        // The close button still asks; No keeps the window.
        TestEnv::Dialogs() << MB::IdNo;
        // The question comes up only for a letter that is not printed yet, so its title confirms
        // the state from the user's side.
        w->cmdButtons_Click(0);
        ASSERT_EQ(frmBrief::Current(), w);
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().title, QStringLiteral("Fenster schließen"));
    }
    // A print that goes out clears the state.
    w->tlPrinter->SetDrucker(QStringLiteral("Laserdrucker"));
    // The same window and text now go to a working queue, so the earlier failures have not blocked
    // it.
    w->cmdButtons_Click(1);
    EXPECT_FALSE(w->PrintJob()->LastOutput().isEmpty());
    EXPECT_FALSE(w->NichtGedruckt());
}

// A letter sent to a stopped queue: the queue takes it, and the user hears at once that it waits.
TEST_F(BriefDruck, ALetterOnAStoppedQueueIsToldWhenSent) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    DruckTest::OwnQueue queue(QStringLiteral("Halt"));
    ASSERT_TRUE(queue.Ready());
    // cupsdisable stops the output while the queue still takes jobs, unlike cupsreject, which
    // turns them away.
    DruckTest::Run(QStringLiteral("cupsdisable"), {queue.name});
    frmBrief* w = Open();
    ASSERT_TRUE(w);
    // The process id makes the text unique, so the PDF can be found by its content among those of
    // other jobs.
    const QString marker = QStringLiteral("Wartet%1").arg(QCoreApplication::applicationPid());
    w->tlRTF->SetText(marker);
    w->tlPrinter->SetDrucker(queue.name);
    // PDFs that exist already are noted before printing, so that only new ones are counted.
    const QSet<QString> before = DruckTest::CupsPdfsNow();
    TestEnv::Dialogs() << MB::IdOK;
    w->cmdButtons_Click(1);
    // Exactly one dialog: the message that the queue is stopped, and no error report beside it.
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs()[0].text.startsWith(QStringLiteral("Der Drucker \"%1\" ist angehalten.").arg(queue.name)))
        << TestEnv::Dialogs().ShownDialogs()[0].text.toStdString();
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].title, QStringLiteral("Drucken"));
    // Releases the waiting job; the letter must then come out once without being sent again.
    DruckTest::Run(QStringLiteral("cupsenable"), {queue.name});
    EXPECT_EQ(DruckTest::CupsPdfsWith(before, marker, queue), 1);
    TestEnv::Dialogs().Clear();
}

// "Dokumentation" files the PDF copy of a printed letter only: a print the queue refused (the
// user goes on past the error) files none; once it prints, the copy is there.
TEST_F(BriefDruck, ALetterWhosePrintFailedFilesNoPdfCopy) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    DruckTest::OwnQueue queue(QStringLiteral("Doku"));
    ASSERT_TRUE(queue.Ready());
    queue.Reject();
    const QString doku = TestEnv::Folder(QStringLiteral("Ablage ohne Druck"));
    frmBrief* w = Open(Args({{QStringLiteral("DocPath"), doku}}));
    ASSERT_TRUE(w);
    w->chkDokumentation->setChecked(true);
    w->tlRTF->SetText(QStringLiteral("Nur gedruckt abgelegt."));
    w->tlPrinter->SetDrucker(queue.name);
    QStringList shown;
    // Continuation 1 goes on after the failed print, so the code reaches the place where the copy
    // would be made and has to skip it there.
    TestEnv::Dialogs() << DruckTest::Reporter(1, &shown);
    w->cmdButtons_Click(1);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("wurde nicht angenommen"))) << shown[0].toStdString();
    // Neither a copy nor a hidden leftover may be in the folder.
    EXPECT_TRUE(QDir(doku).entryList(QDir::Files | QDir::Hidden).isEmpty());

    queue.Accept();
    // Nothing has been changed in the window; the same click now prints and files the copy.
    w->cmdButtons_Click(1);
    EXPECT_EQ(QDir(doku).entryList(QDir::Files), QStringList{QStringLiteral("Brief vom ") + Env().DateText() + QStringLiteral(".pdf")});
    // Lets the accepted job finish before queue goes out of scope.
    queue.WaitIdle();
    TestEnv::Dialogs().Clear();
}

// A letter its queue refuses, printed with the print button or from the preview: the error
// reporter tells it each time; once the queue takes jobs, the retry prints it exactly once and
// the letter counts as printed.
TEST_F(BriefDruck, ARefusedLetterIsRetriedAndArrivesOnce) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    DruckTest::OwnQueue queue(QStringLiteral("Brief"));
    ASSERT_TRUE(queue.Ready());
    frmBrief* w = Open();
    ASSERT_TRUE(w);
    w->tlPrinter->SetDrucker(queue.name);
    // The preview's print action, counted.
    int previews = 0;
    // Each time the preview opens, it is counted and its own print action is triggered.
    const ScriptedDialogDriver::WindowAction print = [&](QWidget& dlg) {
        ++previews;
        dlg.findChild<QAction*>(QStringLiteral("Drucken"))->trigger();
    };
    for (const int button : {1, 2}) {
        SCOPED_TRACE(button == 1 ? "print button" : "preview");
        // Needed in the second round as well, because the first one ended with the queue taking
        // jobs.
        queue.Reject();
        previews = 0;
        // The button number is part of the text, so the letter of the first round is not counted
        // in the second.
        const QString marker = QStringLiteral("Brief%1x%2").arg(QCoreApplication::applicationPid()).arg(button);
        w->tlRTF->SetText(marker);
        const QSet<QString> before = DruckTest::CupsPdfsNow();
        QStringList shown;
        // Answers are used in the order they are queued. For the preview that is preview, refusal,
        // preview, refusal, preview; for the print button the two refusals alone.
        if (button == 2) TestEnv::Dialogs() << print;
        TestEnv::Dialogs() << DruckTest::Reporter(0, &shown);
        if (button == 2) TestEnv::Dialogs() << print;
        // Continuation 0 repeats the print. This second report is also given the queue, so that it
        // takes jobs again before the retry.
        TestEnv::Dialogs() << DruckTest::Reporter(0, &shown, &queue);
        if (button == 2) TestEnv::Dialogs() << print;
        w->cmdButtons_Click(button);
        ASSERT_EQ(shown.size(), 2);
        for (const QString& t : shown) EXPECT_TRUE(t.contains(QStringLiteral("wurde nicht angenommen"))) << t.toStdString();
        // The preview opens once at the start and again after each of the two refusals, which
        // makes three.
        EXPECT_EQ(previews, button == 2 ? 3 : 0);
        // No answer is left over, so there were exactly as many dialogs as expected.
        EXPECT_EQ(TestEnv::Dialogs().Pending(), 0u);
        EXPECT_FALSE(w->NichtGedruckt());
        EXPECT_EQ(DruckTest::CupsPdfsWith(before, marker, queue), 1);
    }
}

TEST_F(BriefDruck, PrintAtOnceUsesTheTextArgumentOnceWithoutShowingOrWriting) {
    Output out;
    const ArgDictPtr args = Args({{QStringLiteral("SofortDrucken"), true},
                                  {QStringLiteral("Druckername"), QStringLiteral("Laserdrucker")},
                                  {QStringLiteral("Text"), QStringLiteral("{\\rtf1\\ansi Sofort gedruckt\\par}")},
                                  {QStringLiteral("Adresse"), QVariant::fromValue(Person(QStringLiteral("Paul Sofort")))}});
    // Go does the whole run, from creating the window to unloading it, before it returns, so the
    // checks can follow at once.
    frmBrief::Go(94032, args);
    EXPECT_EQ(frmBrief::Current(), nullptr);  // unloaded again, never shown
    ASSERT_EQ(out.Jobs().size(), 1u);
    EXPECT_EQ(out.Jobs()[0].settings.copies, 1);
    EXPECT_EQ(out.Jobs()[0].settings.printer, Druck::DefaultPrinter());
    const PrintPage& p = out.Jobs()[0].pages.at(0);
    // FirstRichText gives null for a page without body text, so this is checked before it is
    // dereferenced.
    ASSERT_TRUE(FirstRichText(p));
    EXPECT_TRUE(FirstRichText(p)->text.contains(QStringLiteral("Sofort gedruckt")));
    EXPECT_TRUE(FindText(p, QStringLiteral("Paul Sofort")));
    // Unlike a print from the window, which stores the printer's name, printing at once leaves the
    // user's settings as they were.
    EXPECT_TRUE(Common().RegRead(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Brief"), QStringLiteral("Drucker")).isEmpty());
}

}  // namespace
