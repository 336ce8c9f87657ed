// The print object's printers: CUPS queues, the fax queue, the preview, the printer choice and
// the job options (copies, duplex, paper bins).
#include "platform/widgets/DruckTestSupport.h"
#include "support/TestEnv.h"

#include "platform/base/TLError.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/QtDialogDriver.h"
#include "platform/widgets/print/PaperBins.h"
#include "platform/widgets/print/SystemPrintOutput.h"

#include <cups/cups.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPrintDialog>
#include <QTimer>
#include <QPrintPreviewWidget>
#include <QUuid>

#include <gtest/gtest.h>

using namespace DruckTest;

namespace {
// Keeps documents of repeated runs apart. The Id128 form of a UUID has neither braces nor hyphens,
// so the eight characters taken are all hex digits: "Brief" becomes something like "Brief
// 3fa91c07". The result contains a space, which callers that need a single word replace.
QString UniqueName(const QString& prefix) {
    return prefix + QLatin1Char(' ') + QUuid::createUuid().toString(QUuid::Id128).left(8);
}

}  // namespace

TEST(DruckCups, LetterLikeJobOnTheLaserPrinterKeepsItsPlacement) {
    if (!CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    Druck d;
    d.SetPrinter(QStringLiteral("laserdrucker"));  // queue names match without regard to case
    EXPECT_EQ(d.Printer(), QStringLiteral("Laserdrucker"));
    d.SetDocName(UniqueName(QStringLiteral("Brief")));
    d.StartDoc(72, 1, -7, QStringLiteral("DIN A4"), false);
    d.PrintText(28, 9, 6, QStringLiteral("Kopfzeile"), true);
    d.PrintTextMM(101, 145, QStringLiteral("Datum: 14.12.2026"), 10, 0, false);
    d.NewPage(false);
    d.PrintTextMM(20, 20, QStringLiteral("Seite zwei"));
    d.EndDoc();
    const QString id = d.LastOutput();
    // On a CUPS queue LastOutput holds the job id as text. toInt gives 0 for anything that is not
    // a number, so the test stops here before it looks for the output of a job that was not
    // created.
    ASSERT_GT(id.toInt(), 0);
    const QString pdf = CupsPdf(CupsDir(), id);
    ASSERT_FALSE(pdf.isEmpty()) << "no output for job " << id.toStdString();
    EXPECT_EQ(PageCount(pdf), 2);
    const auto words = Words(pdf);
    const Word* date = Find(words, QStringLiteral("Datum:"));
    const Word* head = Find(words, QStringLiteral("Kopfzeile"));
    ASSERT_TRUE(date && head);
    // 145 mm from the left edge are 145 * 72 / 25.4 = 411.0 points.
    EXPECT_NEAR(date->xMin, 411.0, 1.5);
    // Column 9 of PrintText lies at 64.8 points, 7.2 points to a column.
    EXPECT_NEAR(head->xMin, 64.8, 1.5);
    EXPECT_NEAR(date->yMin, 101 * 72 / 25.4, 3.0);  // the queue's renderer measures glyph boxes its own way
    EXPECT_EQ(JobAttribute(id.toInt(), "sides"), QStringLiteral("one-sided"));
}

// Document name, fax number and fax mode are set only after StartDoc and must still reach the job,
// because it is handed to the queue no earlier than EndDoc.
TEST(DruckCups, FaxNumberSetAfterStartDocGoesToTheFaxQueueAsJobOption) {
    if (!CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    Druck d;
    d.SetPrinter(QStringLiteral("Fax"));
    // The 512 added to the 1 is what asks for duplex: the job is expected to be two-sided on the
    // long edge, while the letter above with a plain 1 is one-sided.
    d.StartDoc(72, 1 | 512, 0, QString(), false);
    d.SetDocName(UniqueName(QStringLiteral("Fax von Anna")));
    // Shell characters in the number stay data: the number is an IPP attribute, never a command.
    d.SetFaxNumber(QStringLiteral("030 1234-567; rm -rf /"));
    d.SetFaxMode(2);
    d.PrintTextMM(20, 20, QStringLiteral("Telefax"), 14);
    d.EndDoc();
    const int id = d.LastOutput().toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(JobAttribute(id, "phone"), QStringLiteral("030 1234-567; rm -rf /"));
    EXPECT_EQ(JobAttribute(id, "faxmode"), QStringLiteral("2"));
    EXPECT_EQ(JobAttribute(id, "sides"), QStringLiteral("two-sided-long-edge"));
    EXPECT_EQ(JobAttribute(id, "job-name"), d.DocName());
    EXPECT_FALSE(CupsPdf(CupsDir(), QString::number(id)).isEmpty());
}

// Neither SetPrinter nor StartDoc may fail on the unknown name; the error belongs to EndDoc. The
// test needs no queues, since the name is meant to be missing everywhere.
TEST(DruckCups, UnknownPrinterFailsWithoutPrinting) {
    Druck d;
    d.SetPrinter(QStringLiteral("Gibtsnicht 4711"));
    d.StartDoc(72, 1, -7, QStringLiteral("DIN A4"), false);
    d.PrintTextMM(20, 20, QStringLiteral("x"));
    try {
        d.EndDoc();
        // Reached only when EndDoc returns normally. An exception of another type passes the
        // handler and fails the test as well.
        FAIL() << "no error";
    } catch (const TLError& e) {
        EXPECT_TRUE(e.Description.contains(QStringLiteral("Gibtsnicht 4711"))) << e.what();
    }
}

TEST(DruckCups, PrinterChoiceGoesThroughTheDialogDriver) {
    Druck d;
    d.SetPrinter(QStringLiteral("PDF"));
    // Scripted answers are used up in order, one per dialog: first the cancel, then "Fax".
    TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
    EXPECT_EQ(d.ChoosePrinter(), QString());
    EXPECT_EQ(d.Printer(), QStringLiteral("PDF"));  // a cancelled choice keeps the printer
    TestEnv::Dialogs() << "Fax";
    EXPECT_EQ(d.ChoosePrinter(), QStringLiteral("Fax"));
    EXPECT_EQ(d.Printer(), QStringLiteral("Fax"));
    // Asserted rather than expected because the next lines index into the list. Both dialogs are
    // recorded, the cancelled one included.
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 2u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].kind, QStringLiteral("ChoosePrinter"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, QStringLiteral("PDF"));  // preset: the current printer
    if (CupsQueuesReady()) {
        EXPECT_EQ(Druck::DefaultPrinter(), QStringLiteral("Laserdrucker"));
    }
}

TEST(DruckCups, PreviewShowsThePagesAndPrintsNothing) {
    const QString folder = TestEnv::Folder(QStringLiteral("Vorschau"));
    // -1 is no possible page count, so a preview that never opened shows up in the comparison with
    // 3.
    int pages = -1;
    // The action runs while the preview is on screen, inside the call that ends the document. It
    // captures pages by reference, and an ASSERT in it leaves only the lambda, not the test.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        auto* preview = w.findChild<QPrintPreviewWidget*>();
        ASSERT_TRUE(preview);
        // Has the widget generate its pages now, so that pageCount counts this document instead of
        // whatever was there before the first paint.
        preview->updatePreview();
        pages = preview->pageCount();
        w.hide();
    });
    Druck d;
    d.SetPrinter(QStringLiteral("PDF"));
    d.SetPDFPath(folder);
    d.SetDocName(QStringLiteral("Liste"));
    d.StartDoc(72, 1, -7, QString(), true);
    for (int i = 0; i < 3; ++i) {
        // StartDoc has already begun page one. Calling NewPage for i = 0 too would give four pages
        // instead of three.
        if (i) d.NewPage(false);
        d.PrintText(20, 10, 1, QStringLiteral("Seite %1").arg(i + 1));
    }
    // With true, NewPage finishes the document instead of beginning a page, so the preview opens
    // here and no EndDoc follows.
    d.NewPage(true);
    EXPECT_EQ(pages, 3);
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].kind, QStringLiteral("Druckvorschau"));
    // The PDF printer has a folder and a document name and could have written a file; an empty
    // folder shows that looking at the preview did not.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST(DruckCups, PaperBinNumbersAreStable) {
    // The bins come back one per keyword and in the same order, which is why the checks below can
    // address them by position.
    const QStringList keywords = {QStringLiteral("auto"), QStringLiteral("tray-2"), QStringLiteral("manual"),
                                  QStringLiteral("photo-tray"), QStringLiteral("envelope"), QStringLiteral("side-tray")};
    const QList<PaperBin> bins = PaperBins::FromKeywords(keywords);
    ASSERT_EQ(bins.size(), keywords.size());
    EXPECT_EQ(bins[0].Nummer, 7);    // the automatic bin of single sheets (feed -7)
    EXPECT_EQ(bins[1].Nummer, 258);
    EXPECT_EQ(bins[2].Nummer, 4);
    EXPECT_EQ(bins[4].Nummer, 5);
    // A keyword without a fixed number gets one from 1000 upwards, clear of the fixed numbers such
    // as 4, 5, 7 and 258. Two such keywords must not share a number, or the choice of a bin would
    // be ambiguous.
    EXPECT_GE(bins[3].Nummer, 1000);
    EXPECT_NE(bins[3].Nummer, bins[5].Nummer);
    // The same bin keeps its number whatever else the printer offers and in which order.
    const QList<PaperBin> other = PaperBins::FromKeywords({QStringLiteral("side-tray"), QStringLiteral("photo-tray")});
    EXPECT_EQ(other[0].Nummer, bins[5].Nummer);
    EXPECT_EQ(other[1].Nummer, bins[3].Nummer);
    EXPECT_EQ(PaperBins::KeywordFor(bins, 258), QStringLiteral("tray-2"));
    // A number that none of the given bins has yields an empty keyword, and an unknown printer
    // yields an empty list; neither is an error.
    EXPECT_TRUE(PaperBins::KeywordFor(bins, 3).isEmpty());
    EXPECT_TRUE(PaperBins::OfPrinter(QStringLiteral("Gibtsnicht 4711")).isEmpty());
}

TEST(DruckCups, JobOptions) {
    PrintJobSettings s;
    s.copies = 2;
    s.duplex = true;
    // Landscape changes the duplex edge: the same duplex flag gives the short edge here and the
    // long edge for the portrait fax above.
    s.landscape = true;
    // The line break must not reach the job attribute; the expected phone value ends at the last
    // digit.
    s.faxNumber = QStringLiteral("0301234\n");
    s.faxMode = 1;
    const auto o = SystemPrintOutput::CupsOptions(s, QStringLiteral("tray-2"));
    // The lists are compared element by element, so the order of the options is part of the
    // expectation, not only their values.
    const QList<QPair<QString, QString>> expected = {
        {QStringLiteral("copies"), QStringLiteral("2")},
        {QStringLiteral("sides"), QStringLiteral("two-sided-short-edge")},
        {QStringLiteral("media-source"), QStringLiteral("tray-2")},
        {QStringLiteral("phone"), QStringLiteral("0301234")},
        {QStringLiteral("faxmode"), QStringLiteral("1")}};
    EXPECT_EQ(o, expected);
    PrintJobSettings plain;
    // With default settings only "sides" is written. Copies, paper source, phone and fax mode are
    // left out altogether rather than sent empty.
    EXPECT_EQ(SystemPrintOutput::CupsOptions(plain, QString()),
              (QList<QPair<QString, QString>>{{QStringLiteral("sides"), QStringLiteral("one-sided")}}));
    // Sizes are in twips, 1440 to the inch: 11906 * 25.4 / 1440 = 210 mm and 16838 give 297 mm.
    // The landscape size maps to the same medium name as the portrait sheet, because the name
    // describes the paper and not its orientation.
    EXPECT_EQ(SystemPrintOutput::MediaName(QSizeF(16838, 11906)), QStringLiteral("iso_a4_210x297mm"));
    EXPECT_EQ(SystemPrintOutput::MediaName(QSizeF(8391, 11906)), QStringLiteral("iso_a5_148x210mm"));
    // About 18 mm square matches no known sheet, so there is no name to send.
    EXPECT_TRUE(SystemPrintOutput::MediaName(QSizeF(1000, 1000)).isEmpty());
}

namespace {
// Triggers the preview's print action (a toolbar button of the preview window).
ScriptedDialogDriver::WindowAction PrintFromPreview(int* shown = nullptr) {
    // The pointer is copied into the action, so the counter must outlive the preview. It is raised
    // before the button is looked up and thus counts each preview shown, even one without a print
    // action.
    return [shown](QWidget& w) {
        if (shown) ++*shown;
        QAction* print = w.findChild<QAction*>(QStringLiteral("Drucken"));
        ASSERT_TRUE(print);
        print->trigger();
    };
}

// Ends the document and turns the outcome into text: the description of the TLError, or an empty
// string when EndDoc succeeded. Callers search for a part of the message, so an unexpected success
// fails their check.
QString FailureOf(Druck& d) {
    try {
        d.EndDoc();
    } catch (const TLError& e) {
        return e.Description;
    }
    return QString();
}
}  // namespace

// A job that its queue refused stays open with its pages: the next EndDoc submits it again,
// fails again while the queue refuses and prints it exactly once when the queue takes it. A
// printer that does not exist fails at every EndDoc.
TEST(DruckCups, AFailedJobIsKeptAndSubmittedAgainUntilItPrintsOnce) {
    if (!CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    OwnQueue queue(QStringLiteral("Abweisend"));
    ASSERT_TRUE(queue.Ready());
    queue.Reject();
    // Taken before anything is printed, so that the later counts look only at PDFs this test
    // produced.
    const QSet<QString> before = CupsPdfsNow();
    // The underscore makes the marker one word, which stays whole when the text of a PDF is split
    // into words.
    const QString marker = UniqueName(QStringLiteral("Wiederholt")).replace(QLatin1Char(' '), QLatin1Char('_'));
    struct Case {
        bool preview;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.preview ? "from the preview" : "printed");
        // The last letter tells the two cases apart; otherwise the PDF of the first case would be
        // counted in the second.
        const QString text = marker + (c.preview ? QStringLiteral("V") : QStringLiteral("D"));
        Druck d;
        d.SetPrinter(queue.name);
        d.StartDoc(72, 1, -7, QStringLiteral("DIN A4"), c.preview);
        d.PrintTextMM(20, 20, text, 12);
        d.NewPage(false);
        d.PrintTextMM(20, 20, QStringLiteral("Seite zwei"), 12);
        int previews = 0;
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Each attempt opens a preview of its own and therefore needs its own scripted answer.
            if (c.preview) TestEnv::Dialogs() << PrintFromPreview(&previews);
            EXPECT_TRUE(FailureOf(d).contains(QStringLiteral("wurde nicht angenommen"))) << attempt;
            EXPECT_TRUE(d.Started());
            EXPECT_EQ(d.Pages().size(), 2u);
            EXPECT_FALSE(d.Printed());
        }
        queue.Accept();
        if (c.preview) TestEnv::Dialogs() << PrintFromPreview(&previews);
        d.EndDoc();
        EXPECT_TRUE(d.Printed());
        EXPECT_FALSE(d.Started());
        EXPECT_GT(d.LastOutput().toInt(), 0);
        // Two refused attempts and the accepted one make three previews; direct printing shows
        // none.
        EXPECT_EQ(previews, c.preview ? 3 : 0);
        d.EndDoc();  // nothing open any more: nothing happens
        // One PDF in all: neither the two refused attempts nor the extra EndDoc left another.
        EXPECT_EQ(CupsPdfsWith(before, text, queue), 1);
        const QString pdf = CupsPdfWith(before, text);
        EXPECT_EQ(PageCount(pdf), 2);
        // The next case has to start with a refusing queue again.
        queue.Reject();
    }

    Druck missing;
    missing.SetPrinter(QStringLiteral("Gibtsnicht 4711"));
    missing.StartDoc(72, 1, -7, QString(), false);
    missing.PrintTextMM(20, 20, QStringLiteral("x"));
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_TRUE(FailureOf(missing).contains(QStringLiteral("ist nicht vorhanden"))) << attempt;
    EXPECT_FALSE(missing.Printed());
}

// The preview's print action prints through the program's own output: on a fax queue with the
// number and mode as job options; closing the preview prints nothing.
TEST(DruckCups, PrintingFromThePreviewPassesTheFaxOptions) {
    if (!CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    OwnQueue queue(QStringLiteral("Fax"));
    ASSERT_TRUE(queue.Ready());
    const QSet<QString> before = CupsPdfsNow();
    const QString marker = UniqueName(QStringLiteral("Vorschaufax")).replace(QLatin1Char(' '), QLatin1Char('_'));
    Druck d;
    d.SetPrinter(queue.name);
    d.StartDoc(72, 1, 0, QString(), true);
    d.SetDocName(marker);
    d.SetFaxNumber(QStringLiteral("0221 47 11"));
    d.SetFaxMode(2);
    d.PrintTextMM(20, 20, marker, 12);
    // The first preview is only hidden, with its print action untouched.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) { w.hide(); });
    d.EndDoc();
    EXPECT_FALSE(d.Printed());
    EXPECT_TRUE(d.LastOutput().isEmpty());

    // Number, mode and document name are not set again. The attributes checked below show that
    // they outlive EndDoc and the next StartDoc.
    d.StartDoc(72, 1, 0, QString(), true);
    d.PrintTextMM(20, 20, marker, 12);
    TestEnv::Dialogs() << PrintFromPreview();
    d.EndDoc();
    EXPECT_TRUE(d.Printed());
    const int id = d.LastOutput().toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(JobAttribute(id, "phone"), QStringLiteral("0221 47 11"));
    EXPECT_EQ(JobAttribute(id, "faxmode"), QStringLiteral("2"));
    EXPECT_EQ(JobAttribute(id, "job-name"), marker);
    EXPECT_EQ(CupsPdfsWith(before, marker, queue), 1);
}

// The system's printer dialog offers the queues, not a file output of its own (which came back
// as an empty printer name: a cancel to some callers, the earlier printer to others).
TEST(DruckCups, ThePrinterDialogOffersTheQueuesAndNoFileOutput) {
    if (!CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    QStringList offered;
    // Must be armed before ChoosePrinter, which does not return until the dialog closes. The timer
    // fires in the dialog's own event loop and plays the user.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        for (QComboBox* box : dlg->findChildren<QComboBox*>()) {
            QStringList items;
            for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
            // The dialog has other combo boxes as well; the one listing a known queue is the
            // printer list.
            if (!items.contains(QStringLiteral("Laserdrucker"))) continue;
            offered = items;
            // A choice other than the preset "Laserdrucker", so the result proves that the
            // selection is returned and not the preset.
            box->setCurrentIndex(static_cast<int>(items.indexOf(QStringLiteral("Fax"))));
        }
        dlg->accept();
    });
    QtDialogDriver driver;
    EXPECT_EQ(driver.ChoosePrinter(QStringLiteral("Drucker auswählen"), QStringLiteral("Laserdrucker")), QStringLiteral("Fax"));
    // Also makes sure the list was found at all; with an empty list the loop below would pass
    // without checking anything.
    EXPECT_TRUE(offered.contains(QStringLiteral("Fax")));
    for (const QString& item : offered) EXPECT_FALSE(item.contains(QStringLiteral("(PDF)"))) << item.toStdString();
}

// A preview without a page (an empty log, say) offers no print: printing it handed nothing to
// the printer and closed the preview as if it had printed.
TEST(DruckCups, APreviewWithoutPagesOffersNoPrint) {
    const QString folder = TestEnv::Folder(QStringLiteral("leere-vorschau"));
    Druck d;
    d.SetPrinter(QStringLiteral("PDF"));
    d.SetPDFPath(folder);
    d.StartDoc(72, 1, -7, QString(), true);
    // Both flags start with the value that fails, so an action that never ran cannot pass the
    // test.
    bool found = false;
    bool offered = true;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        QAction* print = w.findChild<QAction*>(QStringLiteral("Drucken"));
        found = print != nullptr;
        if (print) {
            offered = print->isEnabled();
            // Triggered even if disabled, so the checks after EndDoc also cover a click that
            // arrives anyway.
            print->trigger();
        }
        // A print that went through would already have closed the window.
        if (w.isVisible()) w.hide();
    });
    d.EndDoc();
    EXPECT_TRUE(found);
    EXPECT_FALSE(offered);
    EXPECT_FALSE(d.Printed());
    // Hidden adds dot files to the listing, which Files alone leaves out.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
