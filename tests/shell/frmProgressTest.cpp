// The progress window as its owners drive it: values, start and stop inside the owner's handler,
// closing by button, keys and close box, owners that unload it inside its events, and the log
// printed on the CUPS queue and read back.
#include "ShellFixture.h"

#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/DruckTestSupport.h"
#include "platform/widgets/Units.h"
#include "shell/frmProgress.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>
#include <QUuid>

#include <cmath>
#include <limits>

namespace {
// Records the window's events in order.
struct EventLog {
    QStringList events;
    void Watch(frmProgress* w) {
        QObject::connect(w, &frmProgress::Start, [this] { events << QStringLiteral("Start"); });
        QObject::connect(w, &frmProgress::Cancel, [this] { events << QStringLiteral("Cancel"); });
        QObject::connect(w, &frmProgress::SchliessenEvent, [this] { events << QStringLiteral("Schliessen"); });
    }
};

class ProgressTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        main->show();
        QApplication::processEvents();
    }
    // A new window, shown, as an owner sets it up.
    frmProgress* NewWindow() {
        auto* w = new frmProgress;
        w->Show();
        QApplication::processEvents();
        return w;
    }
    static void DeleteLater() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(ProgressTest, ValuesAndSizes) {
    QPointer<frmProgress> w = NewWindow();
    EXPECT_EQ(w->Version(), QStringLiteral("1.03|14.08.2008|Talvenor Entwicklung|"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Progress"));
    EXPECT_EQ(w->Hinweis->text(), QStringLiteral("Klicken Sie auf \"Start\""));
    EXPECT_EQ(w->cmdStartStop->text(), QStringLiteral("&Start"));
    EXPECT_EQ(w->cmdClose->text(), QStringLiteral("S&chließen"));
    EXPECT_FALSE(w->ShowText());
    EXPECT_TRUE(w->cmdPrint->isHidden());

    struct Case { double percent; int shown; };
    for (const Case c : {Case{-5, 0}, Case{250, 100}, Case{std::numeric_limits<double>::quiet_NaN(), 0}, Case{42.4, 42}}) {
        w->SetProzent(c.percent);
        EXPECT_EQ(w->Progress->value(), c.shown) << c.percent;
    }
    w->SetProgressMin(-3);
    EXPECT_EQ(w->ProgressMin(), 0);
    w->SetProgressMin(10);
    w->SetProgressMax(10);
    EXPECT_EQ(w->ProgressMax(), 11);
    w->SetProgressMax(30);
    w->SetProgressValue(15);
    EXPECT_EQ(w->Progress->value(), 25);
    w->SetProgressValue(9);
    w->SetProgressValue(31);
    EXPECT_EQ(w->Progress->value(), 25);

    EXPECT_EQ(w->MinClientHeight(), 1500);
    w->SetShowText(true);
    w->SetShowText(true);
    EXPECT_EQ(w->MinClientHeight(), 3300);
    EXPECT_FALSE(w->cmdPrint->isHidden());
    w->SetShowText(false);
    EXPECT_EQ(w->MinClientHeight(), 1500);
    w->SetShowProgress(false);
    EXPECT_LT(w->MinClientHeight(), 1500 - 300);
    w->SetShowProgress(true);
    EXPECT_EQ(w->MinClientHeight(), 1500);
    w->Unload();
    DeleteLater();
    EXPECT_TRUE(w.isNull());
}

TEST_F(ProgressTest, StopWhileTheOwnerWorksRaisesCancelOnce) {
    QPointer<frmProgress> w = NewWindow();
    EventLog log;
    log.Watch(w);
    bool stopped = false;
    int steps = 0;
    QObject::connect(w, &frmProgress::Cancel, [&] { stopped = true; });
    const QMetaObject::Connection work = QObject::connect(w, &frmProgress::Start, [&] {
        EXPECT_EQ(w->cmdStartStop->text(), QStringLiteral("&Abbrechen"));
        EXPECT_FALSE(w->cmdClose->isEnabled());
        // The user presses Stop while the work goes on; the click arrives through Prozent.
        QTimer::singleShot(0, w, [&] { QTest::mouseClick(w->cmdStartStop, Qt::LeftButton); });
        // Events pass on the run's clock, not at every call: the work goes on until the click
        // has come through, within a bound.
        QElapsedTimer dauer;
        dauer.start();
        for (int i = 0; !stopped && dauer.elapsed() < 5000; ++i) {
            ++steps;
            w->SetProzent(i % 100);
        }
    });
    w->cmdStartStop->click();
    EXPECT_EQ(log.events, (QStringList{QStringLiteral("Start"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(stopped);
    EXPECT_GT(steps, 0);
    EXPECT_TRUE(w->Done());
    EXPECT_FALSE(w->Running());
    EXPECT_EQ(w->cmdStartStop->text(), QStringLiteral("&Start"));
    EXPECT_TRUE(w->cmdClose->isEnabled());
    EXPECT_FALSE(w->IsUnloaded());

    // Not stoppable: the button stays disabled, even after the run.
    QObject::disconnect(work);
    w->SetStoppable(false);
    w->cmdStartStop->click();
    EXPECT_FALSE(w->cmdStartStop->isEnabled());
    w->SetDone(true);
    EXPECT_FALSE(w->cmdStartStop->isEnabled());
    w->Unload();
    DeleteLater();
}

TEST_F(ProgressTest, ClosingByCommandButtonKeysAndCloseBox) {
    frmProgress* w = NewWindow();
    EventLog log;
    log.Watch(w);

    // NoClose: the shell's close commands do nothing; the close button still reports.
    w->NoClose = true;
    w->Schliessen();
    EXPECT_TRUE(log.events.isEmpty());
    QTest::mouseClick(w->cmdClose, Qt::LeftButton);
    EXPECT_EQ(log.events, QStringList{QStringLiteral("Schliessen")});

    // Schliessen on an idle window, and on a running one (Cancel first).
    w->NoClose = false;
    log.events.clear();
    w->Schliessen();
    EXPECT_EQ(log.events, QStringList{QStringLiteral("Schliessen")});
    log.events.clear();
    w->SetDone(false);
    w->Schliessen();
    EXPECT_EQ(log.events, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Schliessen")}));
    EXPECT_TRUE(w->Done());

    // Keys while idle: Esc and Enter close, F10 starts.
    log.events.clear();
    QTest::keyClick(w->cmdClose, Qt::Key_Escape);
    QTest::keyClick(w->Textfeld, Qt::Key_Return);
    QTest::keyClick(w->Progress, Qt::Key_F10);
    EXPECT_EQ(log.events, (QStringList{QStringLiteral("Schliessen"), QStringLiteral("Schliessen"), QStringLiteral("Start")}));
    // Running: F10 does nothing, Esc stops.
    log.events.clear();
    QTest::keyClick(w->cmdClose, Qt::Key_F10);
    QTest::keyClick(w->cmdClose, Qt::Key_Escape);
    EXPECT_EQ(log.events, QStringList{QStringLiteral("Cancel")});

    // The close box: idle it acts as the close button and the window stays; during a stoppable
    // run it stops the run.
    QMdiSubWindow* sub = main->MdiArea()->subWindowList().value(0);
    ASSERT_TRUE(sub);
    log.events.clear();
    EXPECT_FALSE(sub->close());
    EXPECT_TRUE(sub->isVisible());
    QObject::connect(w, &frmProgress::Start, [&] { EXPECT_FALSE(sub->close()); });
    w->cmdStartStop->click();
    EXPECT_EQ(log.events, (QStringList{QStringLiteral("Schliessen"), QStringLiteral("Start"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(w->Done());
    EXPECT_FALSE(w->IsUnloaded());
    w->Unload();
    DeleteLater();
}

TEST_F(ProgressTest, OwnersMayUnloadTheWindowInsideItsEvents) {
    // The maintenance's way: Go, the work inside Start, the window unloaded in Schliessen.
    QPointer<frmProgress> w = new frmProgress;
    EventLog log;
    log.Watch(w);
    QObject owner;
    QObject::connect(w, &frmProgress::Start, [&] {
        EXPECT_EQ(w->Owner, &owner);
        for (int i = 0; i <= 100; i += 25) w->SetProzent(i);
    });
    QObject::connect(w, &frmProgress::SchliessenEvent, [&] { w->Unload(); });
    EXPECT_FALSE(w->Go(&owner, QStringLiteral("Datensätze löschen"), true, true));
    EXPECT_EQ(log.events, (QStringList{QStringLiteral("Start"), QStringLiteral("Schliessen")}));
    ASSERT_FALSE(w.isNull());  // deleted only from the event loop
    EXPECT_TRUE(w->IsUnloaded());
    DeleteLater();
    EXPECT_TRUE(w.isNull());

    // Unloaded inside Start (when the work ends without a stop), and the main window ending
    // during the work: nothing is deleted before the handler returns, even when deferred
    // deletions run meanwhile; the main window waits for the work to return.
    for (const bool mainEnds : {false, true}) {
        w = new frmProgress;
        bool aliveInHandler = false;
        QObject::connect(w, &frmProgress::Start, [&] {
            if (mainEnds) {
                code().HauptVerteiler(28);
                EXPECT_FALSE(main->IsUnloaded());
            } else {
                w->Unload();
                EXPECT_TRUE(w->IsUnloaded());
            }
            DeleteLater();
            w->SetProzent(50);
            aliveInHandler = !w.isNull();
        });
        w->Go(&owner, QStringLiteral("Ende"), false, false);
        EXPECT_TRUE(aliveInHandler) << mainEnds;
        DeleteLater();
        DeleteLater();
        EXPECT_TRUE(w.isNull()) << mainEnds;
    }
    EXPECT_TRUE(main->IsUnloaded());
}

TEST_F(ProgressTest, LayoutAtMinimumSize) {
    frmProgress* w = NewWindow();
    w->setWindowTitle(QStringLiteral("Datensätze auswählen"));
    w->SetShowText(true);
    w->Textfeld->setPlainText(QStringLiteral("Datensatz 1 übernommen\r\nDatensatz 2 übernommen\r\nDatensatz 3 gesperrt"));
    w->SetHinweistext(QStringLiteral("Bitte warten ..."));
    w->SetProzent(60);
    QMdiSubWindow* sub = main->MdiArea()->subWindowList().value(0);
    ASSERT_TRUE(sub);
    sub->resize(sub->width() + 1, sub->height() + 1);  // the log's minimum holds from the next resize on
    sub->resize(1, 1);
    QApplication::processEvents();
    EXPECT_NEAR(Units::PixelsToTwipsX(sub->width()), w->MinWidth(), Units::TPPX());
    EXPECT_NEAR(Units::PixelsToTwipsY(sub->height()), w->MinHeight(), Units::TPPY());
    EXPECT_EQ(w->MinClientHeight(), 3300);
    const QRect client = w->rect();
    for (QWidget* c : {static_cast<QWidget*>(w->Hinweis), static_cast<QWidget*>(w->Textfeld), static_cast<QWidget*>(w->Progress),
                       static_cast<QWidget*>(w->cmdPrint), static_cast<QWidget*>(w->cmdStartStop), static_cast<QWidget*>(w->cmdClose)}) {
        EXPECT_TRUE(client.contains(c->geometry())) << c->objectName().toStdString();
        EXPECT_GT(c->height(), 0) << c->objectName().toStdString();
    }
    // Nothing overlaps: hint, log, bar and buttons lie one below the other.
    EXPECT_LE(w->Hinweis->geometry().bottom(), w->Textfeld->y());
    EXPECT_LE(w->Textfeld->geometry().bottom(), w->Progress->y());
    EXPECT_LE(w->Progress->geometry().bottom(), w->cmdClose->y());
    EXPECT_LE(w->cmdStartStop->geometry().right(), w->cmdClose->x());
    if (const QString dir = qEnvironmentVariable("VELINOR_SCREENSHOT_DIR"); !dir.isEmpty()) sub->grab().save(dir + QStringLiteral("/frmProgress.png"));
    w->Unload();
    DeleteLater();
}


TEST_F(ProgressTest, LogPrintedOnTheLaserPrinter) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    frmProgress* w = NewWindow();
    const QString caption = QStringLiteral("Protokoll ") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    w->setWindowTitle(caption);
    w->SetShowText(true);

    // A cancelled printer choice prints nothing and shows no hourglass.
    int cursorChanges = 0;
    struct CursorWatch : QObject {
        int& n;
        explicit CursorWatch(int& count) : n(count) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::CursorChange) ++n;
            return false;
        }
    } watch(cursorChanges);
    main->installEventFilter(&watch);
    w->Textfeld->setPlainText(QStringLiteral("Zeile eins"));
    QSet<QString> before = DruckTest::CupsPdfsNow();
    TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
    w->Drucken(false);
    EXPECT_EQ(cursorChanges, 0);
    EXPECT_EQ(DruckTest::CupsPdfsNow(), before);

    // Three lines with CR LF: one page, no empty lines between them. The print button is
    // enabled once a run ends with text in the log.
    w->Textfeld->setPlainText(QStringLiteral("Zeile eins\r\nZeile zwei\r\nZeile drei"));
    w->SetDone(false);
    w->SetDone(true);
    ASSERT_TRUE(w->cmdPrint->isEnabled());
    TestEnv::Dialogs() << "Laserdrucker";
    QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
    EXPECT_GT(cursorChanges, 0);
    QString pdf = DruckTest::CupsPdfWith(before, caption);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(DruckTest::PageCount(pdf), 1);
    const QStringList text = DruckTest::Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                                 .split(QLatin1Char('\n'));
    QStringList printed;
    for (const QString& l : text)
        if (!l.trimmed().isEmpty()) printed << l.simplified();
    EXPECT_EQ(printed, (QStringList{caption + QStringLiteral(" Seite 1"), QStringLiteral("Zeile eins"), QStringLiteral("Zeile zwei"),
                                    QStringLiteral("Zeile drei")}));
    const auto words = DruckTest::Words(pdf);
    const DruckTest::Word* eins = DruckTest::Find(words, QStringLiteral("eins"));
    const DruckTest::Word* zwei = DruckTest::Find(words, QStringLiteral("zwei"));
    ASSERT_TRUE(eins && zwei);
    EXPECT_NEAR(zwei->yMin - eins->yMin, 4 * 72 / 25.4, 1.0);  // one row of 4 mm, no empty row

    // A long log: 58 short lines, then one line that wraps over many rows from the last row of
    // the page on. Its rows continue on page 2 under the page's head, every word once, in order.
    QStringList lines;
    for (int i = 1; i <= 58; ++i) lines << QStringLiteral("Datensatz %1").arg(i);
    const QStringList numbered = DruckTest::NumberedWords(1, 120);
    lines << numbered.join(QLatin1Char(' '));
    w->Textfeld->setPlainText(lines.join(QStringLiteral("\r\n")));
    before = DruckTest::CupsPdfsNow();
    TestEnv::Dialogs() << "Laserdrucker";
    w->Drucken(false);
    pdf = DruckTest::CupsPdfWith(before, caption);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(DruckTest::PageCount(pdf), 2);
    const auto all = DruckTest::Words(pdf);
    const auto inOrder = DruckTest::NumberedWordsIn(pdf);
    EXPECT_EQ(DruckTest::Departure(DruckTest::Texts(inOrder), numbered), std::string());
    ASSERT_FALSE(inOrder.empty());
    EXPECT_EQ(inOrder.front().page, 1);
    EXPECT_EQ(inOrder.back().page, 2);
    for (const DruckTest::Word& word : inOrder) {
        if (word.page == 1) {
            EXPECT_LT(word.yMax, 265 * 72 / 25.4) << word.text.toStdString();  // below the foot nothing
        }
    }
    bool head2 = false;
    for (const DruckTest::Word& word : all)
        if (word.page == 2 && word.text == QStringLiteral("2")) head2 = true;
    EXPECT_TRUE(head2);
    EXPECT_NE(DruckTest::Find(all, caption.section(QLatin1Char(' '), 1)), nullptr);
    main->removeEventFilter(&watch);
    w->Unload();
    DeleteLater();
}


// A log its queue refuses is told each time; once the queue takes jobs, the retry prints it
// exactly once.
TEST_F(ProgressTest, ARefusedLogPrintIsRetriedAndArrivesOnce) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    DruckTest::OwnQueue queue(QStringLiteral("Protokoll"));
    ASSERT_TRUE(queue.Ready());
    queue.Reject();
    frmProgress* w = NewWindow();
    const QString caption = QStringLiteral("Protokoll ") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    w->setWindowTitle(caption);
    w->Textfeld->setPlainText(QStringLiteral("Zeile eins\r\nZeile zwei"));
    const QSet<QString> before = DruckTest::CupsPdfsNow();
    QStringList shown;
    TestEnv::Dialogs() << queue.name << DruckTest::Reporter(0, &shown) << DruckTest::Reporter(0, &shown, &queue);
    w->Drucken(false);
    ASSERT_EQ(shown.size(), 2);
    for (const QString& t : shown) EXPECT_TRUE(t.contains(QStringLiteral("wurde nicht angenommen"))) << t.toStdString();
    EXPECT_EQ(DruckTest::CupsPdfsWith(before, caption, queue), 1);
    w->Unload();
}

}  // namespace
