// Scanning through the scan dialog, answered by scripted actions on the real dialog: pages from
// the feeder into one PDF with the question after each page, a single page, the feeder running
// empty, a jam shown in the dialog, "Abbrechen" during a slow read, the choice of the device,
// and the dialog at its minimum size.
#include "ScanTestSupport.h"
#include "documents/clsScanHelper.h"
#include "documents/frmScanDialog.h"
#include "documents/frmShowDoku.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/SaneSession.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/tlDoku.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Settings for SANE's test backend: a scan area from 0,0 to 40,50 and a colour pattern as the
// picture. The final newline matters, because the jam and cancel tests append further option lines
// directly to this text.
const QByteArray kSetup = "tl_x 0.0\ntl_y 0.0\nbr_x 40.0\nbr_y 50.0\ntest-picture \"Color pattern\"\n";

// Scans with the given source at 75 dpi.
ScriptedDialogDriver::WindowAction ScanFrom(const QString& source) {
    // The source is captured by value because the action runs later, when the dialog shows, long
    // after ScanFrom has returned. The cast is unchecked, so this action may only be queued where
    // the next window is the scan dialog.
    return [source](QWidget& w) {
        auto& dlg = static_cast<frmScanDialog&>(w);
        // An empty source leaves the dialog's own preselection in place.
        if (!source.isEmpty()) dlg.cmbSource()->setCurrentText(source);
        dlg.cmbResolution()->setCurrentIndex(0);
        // The click returns only when the scan has ended, since the dialog keeps processing events
        // inside it. Other actions rely on this and read the status text right after clicking.
        dlg.cmdScan()->click();
    };
}

// Takes the page count from pdfinfo's output, so "Pages:   3" gives 3. Without such a line, as
// with a missing file, the result is -1, which can't match an expected count.
int PdfPages(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(20000);
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString Question(int n) {
    // Compared character for character with the message shown, including the lone \r after the
    // first sentence. Question(2) holds "bisher 2 Seiten".
    return QStringLiteral("Weitere Seite einscannen?\rSie haben bisher %1 Seiten eingescannt. Legen Sie gegebenenfalls die nächste "
                          "Vorlagen auf den Scanner und klicken Sie dann auf \"Ja\".")
        .arg(n);
}

TEST(ScanDialog, FeederPagesIntoOnePdfAskingAfterEachPage) {
    ScanTest::SaneConfig("test\n", 1, kSetup);
    const QString adf = QStringLiteral("Automatic Document Feeder");
    // Answers are used up in order, two per page: one for the scan dialog and one for the question
    // that follows. Yes, Yes, No therefore gives three pages, and No ends the document.
    TestEnv::Dialogs() << ScanFrom(adf) << MB::IdYes << ScanFrom(adf) << MB::IdYes << ScanFrom(adf) << MB::IdNo;
    const QString path = TestEnv::Folder(QStringLiteral("akte")) + QStringLiteral("/brief.pdf");
    clsScanHelper h;
    const QImage last = h.TransferWithUI(path, false, false);
    ASSERT_FALSE(last.isNull());
    EXPECT_EQ(PdfPages(path), 3);
    std::vector<ScriptedDialogDriver::Shown> questions;
    // The log holds the scan dialogs as well as the message boxes, so the questions are picked out
    // by kind: three of six entries.
    for (const auto& s : TestEnv::Dialogs().ShownDialogs())
        if (s.kind == QLatin1String("MsgBox")) questions.push_back(s);
    // Must stop the test on a wrong count, because the loop below indexes entries 0 to 2.
    ASSERT_EQ(questions.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(questions[std::size_t(i)].text, Question(i + 1));
        EXPECT_EQ(questions[std::size_t(i)].title, QStringLiteral("Scannen"));
        EXPECT_EQ(questions[std::size_t(i)].flags, 36);
    }
    // A single page: no question.
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << ScanFrom(QString());
    const QString single = TestEnv::Folder(QStringLiteral("akte")) + QStringLiteral("/einzeln.pdf");
    // With the last argument true the transfer ends after one page. No answer to a question is
    // queued for it.
    EXPECT_FALSE(h.TransferWithUI(single, false, true).isNull());
    EXPECT_EQ(PdfPages(single), 1);
    // The log was cleared before this run, so the one entry is the scan dialog itself and no
    // question came after it.
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
}

TEST(ScanDialog, AnEmptiedFeederKeepsThePagesScanned) {
    ScanTest::SaneConfig("test\n", 1, kSetup);
    const QString adf = QStringLiteral("Automatic Document Feeder");
    // The feeder holds ten pages: the eleventh scan finds none, the dialog says so and is closed.
    QString shownStatus;
    // Ten rounds of scan and Yes; the tenth Yes opens the eleventh dialog, which the next action
    // answers.
    for (int i = 0; i < 10; ++i) TestEnv::Dialogs() << ScanFrom(adf) << MB::IdYes;
    // ScanFrom is not enough here: the failed scan leaves the dialog open, so the action has to
    // read the status and then close it. Capturing locals by reference works because the action
    // runs inside TransferWithUI below.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        auto& dlg = static_cast<frmScanDialog&>(w);
        dlg.cmbSource()->setCurrentText(adf);
        dlg.cmdScan()->click();
        shownStatus = dlg.lblStatus()->text();
        EXPECT_TRUE(dlg.isVisible());
        dlg.cmdCancel()->click();
    });
    const QString path = TestEnv::Folder(QStringLiteral("akte")) + QStringLiteral("/stapel.pdf");
    clsScanHelper h;
    // Cancelling the eleventh dialog still returns an image, because ten pages were scanned before
    // it.
    EXPECT_FALSE(h.TransferWithUI(path, false, false).isNull());
    EXPECT_EQ(shownStatus, QStringLiteral("Im Einzug des Scanners liegt keine Vorlage."));
    EXPECT_EQ(PdfPages(path), 10);
}

TEST(ScanDialog, AJamIsShownAndACancelledScanWritesNothing) {
    // The added options make the backend's reads end with the jam status, so the scan starts and
    // then fails.
    ScanTest::SaneConfig("test\n", 1, kSetup + "enable-test-options true\nread-status-code \"SANE_STATUS_JAMMED\"\n");
    QString shownStatus;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        auto& dlg = static_cast<frmScanDialog&>(w);
        dlg.cmdScan()->click();
        shownStatus = dlg.lblStatus()->text();
        dlg.cmdCancel()->click();
    });
    const QString dir = TestEnv::Folder(QStringLiteral("stau"));
    clsScanHelper h;
    EXPECT_TRUE(h.TransferWithUI(dir + QStringLiteral("/seite.jpg"), false, false).isNull());
    EXPECT_EQ(shownStatus, QStringLiteral("Papierstau im Einzug des Scanners."));
    // Hidden entries are listed too, so a leftover temporary file would also fail the test.
    EXPECT_TRUE(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST(ScanDialog, CancelDuringASlowReadReturnsSoon) {
    // Delayed reads of at most 16 bytes stretch the scan, so that it is still running when the
    // timer below fires after 300 ms.
    ScanTest::SaneConfig("test\n", 1, kSetup + "enable-test-options true\nread-delay true\nread-delay-duration 200000\nread-limit true\nread-limit-size 16\n");
    QElapsedTimer t;
    bool cancelled = false;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        auto& dlg = static_cast<frmScanDialog&>(w);
        // Has to be armed before the scan click, which doesn't return while the scan runs. It
        // fires only if the dialog handles events during the read.
        QTimer::singleShot(300, &dlg, [&dlg, &t, &cancelled] {
            EXPECT_TRUE(dlg.Busy());
            cancelled = true;
            // Started just before the cancel click, so the time measured covers stopping the read,
            // closing the dialog and returning from TransferWithUI.
            t.start();
            dlg.cmdCancel()->click();
        });
        dlg.cmdScan()->click();
    });
    const QString dir = TestEnv::Folder(QStringLiteral("abbruch"));
    clsScanHelper h;
    EXPECT_TRUE(h.TransferWithUI(dir + QStringLiteral("/seite.jpg"), false, false).isNull());
    // If the timer never fired, t was never started and its elapsed time would mean nothing, so
    // the test stops here.
    ASSERT_TRUE(cancelled);
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_TRUE(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST(ScanDialog, TheChosenDeviceIsUsedNext) {
    ScanTest::SaneConfig("test\n", 2, kSetup);
    clsScanHelper h;
    // A cancelled choice returns false; the answer 2 then picks the second device. Device names
    // count from zero, so that is "test:1".
    TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
    EXPECT_FALSE(h.PopupSelectSourceDialog());
    TestEnv::Dialogs() << 2;
    EXPECT_TRUE(h.PopupSelectSourceDialog());
    QString used;
    bool deviceShown = false;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        auto& dlg = static_cast<frmScanDialog&>(w);
        used = dlg.cmbDevice()->currentData().toString();
        deviceShown = dlg.cmbDevice()->isVisible();
        dlg.cmdCancel()->click();
    });
    EXPECT_TRUE(h.TransferWithUI(TestEnv::Folder(QStringLiteral("x")) + QStringLiteral("/a.jpg"), false, false).isNull());
    EXPECT_EQ(used, QStringLiteral("test:1"));
    EXPECT_TRUE(deviceShown);
}

TEST(ScanDialog, EveryControlInsideAtTheMinimumSize) {
    ScanTest::SaneConfig("test\n", 2, kSetup);
    clsScanHelper h;
    QImage shot;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        w.resize(w.minimumSizeHint());
        // Lets the layout settle at the new size before any geometry is read.
        QApplication::processEvents();
        for (QWidget* c : w.findChildren<QWidget*>()) {
            // geometry() is relative to the parent, so only direct children can be compared with
            // the dialog's own rectangle.
            if (!c->isVisible() || c->parentWidget() != &w) continue;
            EXPECT_TRUE(w.rect().contains(c->geometry())) << c->objectName().toStdString();
        }
        shot = w.grab().toImage();
        if (const QString dir = qEnvironmentVariable("VELINOR_SCREENSHOT_DIR"); !dir.isEmpty())
            shot.save(dir + QStringLiteral("/frmScanDialog.png"));
        static_cast<frmScanDialog&>(w).cmdCancel()->click();
    });
    h.TransferWithUI(TestEnv::Folder(QStringLiteral("x")) + QStringLiteral("/a.jpg"), false, false);
    // A null picture would mean the action never ran, and with it none of the checks inside it.
    EXPECT_FALSE(shot.isNull());
}

// The scan request of the document list: names from the clock, a second scan in the same second
// gets a name of its own, a cancelled scan adds nothing.
TEST(ScanDialog, ScansIntoAFolderNamedByDateAndTime) {
    ScanTest::SaneConfig("test\n", 1, kSetup);
    // The clock is shared by the whole process, so the last line of this test puts the real time
    // back for the tests that follow.
    clsScanHelper::Clock() = [] { return QDateTime(QDate(2025, 3, 14), QTime(14, 5, 9)); };
    const QString dir = TestEnv::Folder(QStringLiteral("dokumente"));
    clsScanHelper h;
    TestEnv::Dialogs() << ScanFrom(QString()) << ScanFrom(QString());
    // Each call uses up one queued scan. The clock stands still, so the second call meets the
    // first file's name and adds " (2)".
    EXPECT_EQ(h.ScanToFolder(dir), QStringList{dir + QStringLiteral("/20250314_140509.jpg")});
    EXPECT_EQ(h.ScanToFolder(dir), QStringList{dir + QStringLiteral("/20250314_140509 (2).jpg")});
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) { static_cast<frmScanDialog&>(w).cmdCancel()->click(); });
    EXPECT_TRUE(h.ScanToFolder(dir).isEmpty());
    // The "(2)" name sorts first because a space comes before a dot. Two entries also show that
    // the cancelled third scan left nothing.
    EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("20250314_140509 (2).jpg"), QStringLiteral("20250314_140509.jpg")}));
    EXPECT_EQ(ScanTest::FileType(dir + QStringLiteral("/20250314_140509.jpg")).left(10), QStringLiteral("JPEG image"));
    clsScanHelper::Clock() = [] { return QDateTime::currentDateTime(); };
}


// The document window's scan request: the page arrives as a JPEG file in the folder the list
// shows and is selected there; without the scanner library no scanning is offered.
class DokuScan : public testing::Test {
protected:
    // Runs after a failed or skipped test too, so the replaced clock and library name never reach
    // the next test. Deleting is harmless if the window is already gone, as the QPointer is then
    // null.
    ~DokuScan() override {
        delete window.data();
        clsScanHelper::Clock() = [] { return QDateTime::currentDateTime(); };
        SaneSession::LibraryName() = QStringLiteral("sane");
    }
    frmShowDoku* Open() {
        window = new frmShowDoku;
        window->SetRegistryName(QStringLiteral("DEDovuz\\Dokumente"));
        window->SetTitle(QStringLiteral("Dokumente zu 17 Chor"));
        window->SetDocumentBase(folder);
        // EXPECT rather than ASSERT, since ASSERT can only be used in functions that return void.
        EXPECT_EQ(window->Go(60040, nullptr), 0);
        QApplication::processEvents();
        return window;
    }
    QPointer<frmShowDoku> window;
    const QString folder = TestEnv::Folder(QStringLiteral("Dokumente/Gruppen/17"));
};

TEST_F(DokuScan, ScanRequestFilesTheJpegInTheShownFolderAndSelectsIt) {
    ScanTest::SaneConfig("test\n", 1, kSetup);
    clsScanHelper::Clock() = [] { return QDateTime(QDate(2025, 3, 14), QTime(14, 5, 9)); };
    frmShowDoku* w = Open();
    ASSERT_TRUE(w->Doku()->CanScan());
    TestEnv::Dialogs() << ScanFrom(QString());
    // Emitting the signal runs the whole scan before it returns, so the file can be checked on the
    // next lines.
    Q_EMIT w->Doku()->ScanRequest();
    const QString file = folder + QStringLiteral("/20250314_140509.jpg");
    EXPECT_EQ(ScanTest::FileType(file).left(10), QStringLiteral("JPEG image"));
    QElapsedTimer t;
    // The selection may follow later through the event loop, so events are processed until it
    // arrives or five seconds pass. The check after the loop reports a timeout.
    t.start();
    while (w->Doku()->SelectedFile() != file && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(w->Doku()->SelectedFile(), file);
    if (const QString dir = qEnvironmentVariable("VELINOR_SCREENSHOT_DIR"); !dir.isEmpty())
        w->grab().save(dir + QStringLiteral("/frmShowDokuGescannt.png"));
}

TEST_F(DokuScan, NoScannerLibraryOffersNoScanning) {
    // Set before the window is opened, so that it finds no library under this name.
    SaneSession::LibraryName() = QStringLiteral("sane-gibt-es-nicht");
    EXPECT_FALSE(Open()->Doku()->CanScan());
}

// With the scanner library there but no device, the scan request says so.
TEST_F(DokuScan, NoDeviceIsToldWhenScanning) {
    // The configuration names no backend, so the library loads but finds no device.
    ScanTest::SaneConfig("\n", 1);
    frmShowDoku* w = Open();
    ASSERT_TRUE(w->Doku()->CanScan());
    TestEnv::Dialogs() << MB::IdOK;
    Q_EMIT w->Doku()->ScanRequest();
    const auto shown = TestEnv::Dialogs().ShownDialogs();
    // A single entry means the scan dialog was never opened.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, QStringLiteral("MsgBox"));
    EXPECT_EQ(shown[0].text, QStringLiteral("Es wurde kein Scanner gefunden."));
    EXPECT_EQ(shown[0].title, QStringLiteral("Scannen"));
}

// A page scanned into a folder that cannot be written (read-only, or too full for the page) is
// not lost without a word, and nothing is left behind there.
TEST_F(DokuScan, AFolderThatCannotBeWrittenIsTold) {
    ScanTest::SaneConfig("test\n", 1, kSetup);
    if (::geteuid() != 0) GTEST_SKIP() << "a read-only or full mount needs root";
    // Two cases: a file system mounted read-only, and a writable one of 8k that is too small for
    // the page.
    for (const char* options : {"ro,size=64k", "size=8k"}) {
        ASSERT_EQ(QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                              QString::fromLatin1(options), QStringLiteral("tmpfs"), folder}),
                  0);
        // Opened after the mount, so the window works on the mounted folder and not on the one
        // beneath it.
        frmShowDoku* w = Open();
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << ScanFrom(QString()) << MB::IdOK;
        Q_EMIT w->Doku()->ScanRequest();
        const auto shown = TestEnv::Dialogs().ShownDialogs();
        // Listed while the mount is still there; afterwards the path shows the folder beneath it.
        const QStringList files = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // The window goes before the unmount, so it no longer uses the folder. The checks wait
        // until after the unmount, because a failing ASSERT leaves the function and would leave
        // the folder mounted.
        delete window.data();
        QProcess::execute(QStringLiteral("umount"), {folder});
        // Entry 0 is the scan dialog and entry 1 the message about the folder.
        ASSERT_EQ(shown.size(), 2u) << options;
        EXPECT_EQ(shown[1].kind, QStringLiteral("MsgBox"));
        EXPECT_EQ(shown[1].text, QStringLiteral("Der Scan konnte nicht im Ordner \"%1\" gespeichert werden.").arg(folder));
        EXPECT_EQ(shown[1].title, QStringLiteral("Scannen"));
        EXPECT_TRUE(files.isEmpty()) << options << files.join(QLatin1Char(' ')).toStdString();
    }
}

}  // namespace
