// Requests that destroy windows while work runs or a dialog is open: they stop the work, close
// the dialog, and take effect once the last of them has returned to the event loop; the dialog
// drivers, scripted and real, are such work.
#include "TestEnv.h"

#include "platform/base/WorkGuard.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Endmeldungen.h"
#include "platform/widgets/QtDialogDriver.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Delivers the deferred work as the event loop does once every handler has returned.
void Zurueck() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A dialog that refuses a cancel, as the error reporter does: it waits for an answer.
class Verweigert : public QDialog {
public:
    void reject() override {}
};

// A window that owns work or other windows: its close goes through the gate. It counts its
// closes outside itself, since its sub-window deletes it once closed.
class Besitzer : public QWidget {
public:
    explicit Besitzer(int& closed) : closed(closed) {}
    int& closed;

protected:
    void closeEvent(QCloseEvent* e) override {
        if (WorkGuard::CloseWaits(this, [this] { close(); })) {
            e->ignore();
            return;
        }
        ++closed;
        e->accept();
    }
};

}  // namespace

TEST(WorkGuard, ARequestRunsAtOnceWhenNothingRuns) {
    int ran = 0;
    EXPECT_TRUE(WorkGuard::Request(nullptr, [&] { ++ran; }));
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(WorkGuard::Stopping());
}

TEST(WorkGuard, ARequestStopsTheOpenWorkAndWaitsForTheLastToReturn) {
    int ran = 0, outerCancels = 0, innerCancels = 0;
    {
        WorkGuard::Scope outer([&] { ++outerCancels; });
        {
            WorkGuard::Scope inner([&] { ++innerCancels; });
            EXPECT_FALSE(WorkGuard::Request(nullptr, [&] { ++ran; }));
            EXPECT_TRUE(inner.Cancelled());
            // A second request asks nobody twice.
            EXPECT_FALSE(WorkGuard::Request(nullptr, [&] { ran += 10; }));
        }
        EXPECT_TRUE(outer.Cancelled());
        // Work that would begin now does not.
        WorkGuard::Scope later([&] { ADD_FAILURE() << "a scope cancelled from the start is not asked"; });
        EXPECT_TRUE(later.Cancelled());
        Zurueck();
        EXPECT_EQ(ran, 0);
    }
    EXPECT_EQ(outerCancels, 1);
    EXPECT_EQ(innerCancels, 1);
    // Not inside the handler that closed the last scope: only when the loop is back.
    EXPECT_EQ(ran, 0);
    Zurueck();
    EXPECT_EQ(ran, 11);
    EXPECT_FALSE(WorkGuard::Stopping());
    EXPECT_FALSE(WorkGuard::Busy());
}

TEST(WorkGuard, ARequestWhoseWindowWentMeanwhileIsDropped) {
    int ran = 0;
    auto* window = new QObject();
    {
        WorkGuard::Scope scope;
        WorkGuard::Request(window, [&] { ++ran; });
        delete window;
    }
    Zurueck();
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(WorkGuard::Stopping());
}

// A request made inside a handler is taken only when dispatch is back at the top level, never
// inside the handler nor in the events a handler lets through, with or without work under way;
// the start-up counts as a handler.
TEST(WorkGuard, ARequestInsideAHandlerWaitsForTheTopLevel) {
    int ran = 0, insideHandler = -1, insideNested = -1;
    QTimer::singleShot(0, [&] {
        WorkGuard::Request(nullptr, [&] { ++ran; });
        EXPECT_TRUE(WorkGuard::Stopping());
        // A bare pass of the pending events, as a window that repaints while it opens.
        QTimer::singleShot(0, [&] { insideNested = ran; });
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        insideHandler = ran;
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(insideNested, 0);
    EXPECT_EQ(insideHandler, 0);
    Zurueck();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(WorkGuard::Stopping());
    {
        const WorkGuard::Dispatch startup;
        EXPECT_FALSE(WorkGuard::Request(nullptr, [&] { ++ran; }));
        QCoreApplication::processEvents();
        Zurueck();
        EXPECT_EQ(ran, 1);
    }
    Zurueck();
    EXPECT_EQ(ran, 2);
}

// Events of other threads (the network's, a worker's) pass the application object as well, but
// they are no handlers on the windows' stack: one under way neither holds back a request at the
// top level nor strands one that waits for a scope, and a kept request runs in the main thread.
TEST(WorkGuard, HandlersOfOtherThreadsLeaveTheGateAlone) {
    QThread worker;
    worker.start();
    QObject there;
    there.moveToThread(&worker);
    QSemaphore entered, release;
    // Holds the worker inside a handler of its own until the main thread lets it go.
    const auto holdWorker = [&] {
        QMetaObject::invokeMethod(&there, [&] {
            entered.release();
            release.acquire();
        }, Qt::QueuedConnection);
        entered.acquire();
    };

    holdWorker();
    int ran = 0;
    EXPECT_TRUE(WorkGuard::AtTop());
    EXPECT_TRUE(WorkGuard::Request(nullptr, [&] { ++ran; }));
    EXPECT_EQ(ran, 1);
    release.release();

    QThread* ranIn = nullptr;
    {
        WorkGuard::Scope download;
        EXPECT_FALSE(WorkGuard::Request(nullptr, [&] { ranIn = QThread::currentThread(); }));
        holdWorker();
    }
    // The scope closed at the top level while the worker was in its handler; the worker's
    // handler ends only afterwards.
    release.release();
    worker.quit();
    EXPECT_TRUE(worker.wait(5000));
    Zurueck();
    EXPECT_EQ(ranIn, QCoreApplication::instance()->thread());
    EXPECT_FALSE(WorkGuard::Stopping());
}

// The scripted driver turns the event loop while its dialog is open, as a real one does: what is
// pending runs, and a request among it closes the dialog, which answers as closed and never as
// a consent.
TEST(WorkGuard, AScriptedDialogClosedByARequestAnswersAsClosed) {
    struct Fall {
        int flags;
        int answer;
    };
    const Fall faelle[] = {{MB::YesNo, MB::IdNo},         {MB::YesNoCancel, MB::IdCancel}, {MB::OKCancel, MB::IdCancel},
                           {MB::AbortRetryIgnore, MB::IdAbort}, {MB::OK, MB::IdOK}};
    for (const Fall& f : faelle) {
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << MB::IdYes;
        int ran = 0;
        QTimer::singleShot(0, [&] { WorkGuard::Request(nullptr, [&] { ++ran; }); });
        const int answer = Common().MsgBox(QStringLiteral("Wirklich?"), f.flags | MB::Question, QStringLiteral("Frage"));
        EXPECT_EQ(answer, f.answer) << f.flags;
        EXPECT_EQ(ran, 0);
        // The scripted answer was not given: the box closed first.
        EXPECT_EQ(TestEnv::Dialogs().Pending(), 1u);
        // While the request waits, a further dialog answers at once as closed.
        QString text = QStringLiteral("x");
        EXPECT_FALSE(Dialogs().InputBox(QStringLiteral("Name"), QStringLiteral("Eingabe"), text));
        EXPECT_EQ(text, QStringLiteral("x"));
        Zurueck();
        EXPECT_EQ(ran, 1);
    }
    TestEnv::Dialogs().Clear();
}

// The real driver: the box lives on the heap; a request closes it and the box answers as closed;
// a modal window gives its own result unless a request closed it; a parent deleted under its
// loop takes the box along and the call still returns.
TEST(WorkGuard, RealDialogsClosedByARequestOrTheirParent) {
    QtDialogDriver real;
    {
        int ran = 0;
        QTimer::singleShot(50, [&] { WorkGuard::Request(nullptr, [&] { ++ran; }); });
        MessageBoxRequest r{QStringLiteral("Sollen alle Datensätze entfernt werden?"), MB::YesNo | MB::Question, QStringLiteral("Frage")};
        EXPECT_EQ(real.MessageBox(r), MB::IdNo);
        EXPECT_EQ(ran, 0);
        Zurueck();
        EXPECT_EQ(ran, 1);
    }
    {
        // A dialog's own result comes back; closed by a request it is Rejected.
        QDialog chooser;
        QTimer::singleShot(50, &chooser, [&chooser] { chooser.done(3); });
        EXPECT_EQ(real.ExecModal(chooser, QStringLiteral("ChooseOption")), 3);
        QTimer::singleShot(50, [] { WorkGuard::Request(nullptr, [] {}); });
        EXPECT_EQ(real.ExecModal(chooser, QStringLiteral("ChooseOption")), int(QDialog::Rejected));
        Zurueck();
    }
    {
        // A dialog that refuses a cancel is ended all the same, through the driver's own handle.
        Verweigert reporter;
        QTimer::singleShot(50, [] { WorkGuard::Request(nullptr, [] {}); });
        QTimer::singleShot(3000, &reporter, [&reporter] { reporter.QDialog::done(7); });
        QElapsedTimer took;
        took.start();
        EXPECT_EQ(real.ExecModal(reporter, QStringLiteral("Fehlerwacht")), int(QDialog::Rejected));
        EXPECT_LT(took.elapsed(), 2000) << "the dialog stayed open until it gave way by itself";
        EXPECT_FALSE(reporter.isVisible());
        Zurueck();
    }
    {
        auto* parent = new QWidget();
        parent->show();
        parent->activateWindow();
        QApplication::setActiveWindow(parent);
        bool boxOfParent = false;
        QTimer::singleShot(50, [parent, &boxOfParent] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<QMessageBox*>(w) && w->parentWidget() == parent) boxOfParent = true;
            delete parent;
        });
        // Should the box not go with its parent, the test still ends. The guard's timer ends with
        // this block: left pending, it would end the program three seconds on, inside a later test.
        QObject wache;
        QTimer::singleShot(3000, &wache, [] { WorkGuard::Request(nullptr, [] {}); });
        MessageBoxRequest r{QStringLiteral("Fertig."), MB::OKCancel, QStringLiteral("Hinweis")};
        EXPECT_EQ(real.MessageBox(r), MB::IdCancel);
        EXPECT_TRUE(boxOfParent);
        EXPECT_FALSE(WorkGuard::Stopping());
        Zurueck();
    }
}

// An owner's close box (its sub-window's close, which sends the window's) is taken at once only
// when no handler is on the stack; from a handler, or from a loop inside a handler of the window,
// or while work runs, the window closes once dispatch is back at the top level.
TEST(WorkGuard, AnOwnersCloseInsideAHandlerWaitsForTheTopLevel) {
    enum Von { KeinHandler, EinHandler, SchleifeImHandler, LaufendeArbeit };
    const struct {
        const char* name;
        Von von;
        bool atOnce;
    } faelle[] = {
        {"no handler on the stack", KeinHandler, true},
        {"a handler (a shortcut, a menu command)", EinHandler, false},
        {"a loop inside a handler of the window", SchleifeImHandler, false},
        {"work under way", LaufendeArbeit, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        QMdiArea area;
        int closed = 0;
        auto* w = new Besitzer(closed);
        const QPointer<Besitzer> lebt(w);
        QMdiSubWindow* sub = area.addSubWindow(w);
        area.show();
        sub->show();
        int closedInside = -1;
        switch (f.von) {
        case KeinHandler: sub->close(); closedInside = closed; break;
        case EinHandler:
            QTimer::singleShot(0, sub, [&] {
                sub->close();
                closedInside = closed;
            });
            QCoreApplication::processEvents();
            break;
        case SchleifeImHandler:
            QTimer::singleShot(0, w, [&] {
                // The user's close box clicked while the window's handler lets events through.
                QTimer::singleShot(0, sub, [sub] { sub->close(); });
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
                Zurueck();
                closedInside = closed;
            });
            QCoreApplication::processEvents();
            break;
        case LaufendeArbeit: {
            WorkGuard::Scope lauf;
            sub->close();
            closedInside = closed;
            break;
        }
        }
        EXPECT_EQ(closedInside, f.atOnce ? 1 : 0);
        Zurueck();
        EXPECT_EQ(closed, 1);
        EXPECT_TRUE(!lebt || !lebt->isVisible());
        EXPECT_FALSE(WorkGuard::Stopping());
    }
}

namespace {
// An owner that asks before it closes; the user answers "Nein" each time, so it stays open.
class Fragt : public QWidget {
public:
    int asked = 0;

protected:
    void closeEvent(QCloseEvent* e) override {
        if (WorkGuard::CloseWaits(this, [this] { close(); })) {
            e->ignore();
            return;
        }
        ++asked;
        e->ignore();
    }
};
}  // namespace

// The close box clicked twice while the close has to wait asks the owner's question once, not
// once per click, whichever way the clicks came.
TEST(WorkGuard, ACloseBoxClickedTwiceWhileTheCloseWaitsAsksOnce) {
    const struct {
        const char* name;
        bool work;
    } faelle[] = {
        {"work under way", true},
        {"a handler on the stack", false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        QMdiArea area;
        auto* w = new Fragt();
        QMdiSubWindow* sub = area.addSubWindow(w);
        area.show();
        sub->show();
        if (f.work) {
            WorkGuard::Scope lauf;
            sub->close();
            sub->close();
        } else {
            QTimer::singleShot(0, sub, [sub] {
                sub->close();
                sub->close();
            });
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(w->asked, 0);
        Zurueck();
        EXPECT_EQ(w->asked, 1);
        EXPECT_FALSE(WorkGuard::Stopping());
        // A later click, once the first close was answered, asks again.
        sub->close();
        EXPECT_EQ(w->asked, 2);
    }
}

// A window's close concerns only that window's work and what belongs to it: the runs of other
// windows go on, their dialogs still open and answer, and work of the closing window that would
// begin meanwhile does not. The program's end concerns everything.
TEST(WorkGuard, ACloseStopsOnlyItsOwnersWorkTheEndStopsAll) {
    QObject brief, datenbank, fremd;
    auto* maske = new QObject(&datenbank);  // a part by the parent chain
    QObject fortschritt;                    // a part by declaration
    WorkGuard::SetOwner(&fortschritt, &datenbank);
    int closed = 0;
    std::map<std::string, int> cancels;
    {
        WorkGuard::Scope briefLauf(&brief, [&] { ++cancels["brief"]; });
        WorkGuard::Scope maskenDialog(maske, [&] { ++cancels["maske"]; });
        WorkGuard::Scope flaggen(&fortschritt, [&] { ++cancels["fortschritt"]; });
        WorkGuard::Scope fremdLauf(&fremd, [&] { ++cancels["fremd"]; });
        WorkGuard::Scope programm([&] { ++cancels["programm"]; });

        // The letter window's close box, clicked twice.
        WorkGuard::CloseRequest(&brief, [&] { ++closed; });
        WorkGuard::CloseRequest(&brief, [&] { ++closed; });
        EXPECT_EQ(cancels, (std::map<std::string, int>{{"brief", 1}}));
        EXPECT_TRUE(WorkGuard::Stopping(&brief));
        EXPECT_FALSE(WorkGuard::Stopping(&datenbank));
        EXPECT_FALSE(WorkGuard::Stopping(&fortschritt));
        EXPECT_FALSE(WorkGuard::Stopping());
        // A dialog of another window, or of nobody, opens and answers while the close waits.
        TestEnv::Dialogs() << MB::IdYes;
        EXPECT_EQ(Common().MsgBox(QStringLiteral("Speichern fehlgeschlagen."), MB::YesNo | MB::Critical, QStringLiteral("Fehler")), MB::IdYes);
        TestEnv::Dialogs().Clear();
        {
            WorkGuard::Scope spaeterFremd(&fremd, {});
            EXPECT_FALSE(spaeterFremd.Cancelled());
            WorkGuard::Scope spaeterBrief(&brief, {});
            EXPECT_TRUE(spaeterBrief.Cancelled());
        }

        // The database's close concerns its mask and its declared progress window.
        WorkGuard::Request(&datenbank, [] {});
        EXPECT_EQ(cancels, (std::map<std::string, int>{{"brief", 1}, {"maske", 1}, {"fortschritt", 1}}));
        EXPECT_TRUE(WorkGuard::Stopping(&fortschritt));
        EXPECT_FALSE(WorkGuard::Stopping(&fremd));

        // The program's end concerns the rest, once each.
        WorkGuard::Request(nullptr, [] {});
        EXPECT_EQ(cancels, (std::map<std::string, int>{{"brief", 1}, {"maske", 1}, {"fortschritt", 1}, {"fremd", 1}, {"programm", 1}}));
        EXPECT_TRUE(WorkGuard::Stopping());
        WorkGuard::Scope nachEnde([] {});
        EXPECT_TRUE(nachEnde.Cancelled());
    }
    Zurueck();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(WorkGuard::Stopping());
    delete maske;
}

// The program's end also leaves the loops that Qt runs by itself inside ours, which no scope
// covers: a question Qt asks from a dialog of its own (here a static message box opened inside a
// handler) and a popup menu.
TEST(WorkGuard, TheEndLeavesQtsOwnLoops) {
    std::unique_ptr<DialogDriver> scripted = SetDialogDriver(std::make_unique<QtDialogDriver>());
    int ran = 0;
    bool boxReturned = false, menuReturned = false;
    QWidget owner;
    owner.show();
    QTimer::singleShot(0, &owner, [&] {
        QTimer::singleShot(200, [&] { WorkGuard::Request(nullptr, [&] { ++ran; }); });
        // Qt's own loop: not one of our dialogs, no scope.
        QMessageBox::warning(&owner, QStringLiteral("Speichern"), QStringLiteral("Die Datei existiert bereits. Soll sie überschrieben werden?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        boxReturned = true;
        QMenu menu;
        menu.addAction(QStringLiteral("Ausschneiden"));
        menu.exec(QPoint(10, 10));
        menuReturned = true;
    });
    QElapsedTimer waited;
    waited.start();
    // A minute is a hang; the loops end as soon as the sweep comes round.
    while (!menuReturned && waited.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(boxReturned);
    EXPECT_TRUE(menuReturned);
    Zurueck();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(WorkGuard::Stopping());
    SetDialogDriver(std::move(scripted));
}

// A long run's pulse on a window whose events are slow to pass (another window's timer that
// takes 30 ms each time): between two passes the run still gets its 50 ms of work, and a pass
// costs the run one firing of the timer, about 62 % of the time for the run; the held input is
// not released (three more passes each time) before the run's end.
TEST(WorkGuard, ARunGetsItsShareBetweenSlowEventPasses) {
    QTimer langsam;
    langsam.setInterval(10);
    QObject::connect(&langsam, &QTimer::timeout, [] { QThread::msleep(30); });
    langsam.start();
    WorkGuard::Scope scope;
    RunPulse puls(scope);
    QElapsedTimer gesamt, schritt;
    gesamt.start();
    qint64 arbeit = 0;
    while (gesamt.elapsed() < 2000) {
        schritt.start();
        // A step of the run: a millisecond of work.
        while (schritt.elapsed() < 1) {
        }
        arbeit += schritt.elapsed();
        ASSERT_TRUE(puls.Weiter());
    }
    langsam.stop();
    // About 50 ms of work to each pass of about 30 ms; a pass after every step gives the run
    // hardly any, a release of the input after each pass about 29 %.
    EXPECT_GT(arbeit * 100 / gesamt.elapsed(), 50) << arbeit << " ms of " << gesamt.elapsed();
}

// The run's pulse holds the user's input from its first pass to its end, also between passes; a
// dialog opened inside the run takes the input in its own loop meanwhile.
TEST(WorkGuard, ARunHoldsTheInputFromItsFirstPassToItsEndAndADialogInsideItTakesIt) {
    WorkGuard::Scope scope;
    {
        RunPulse puls(scope);
        EXPECT_FALSE(WorkGuard::InputIsHeld());
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 60) {
        }
        ASSERT_TRUE(puls.Weiter());
        EXPECT_TRUE(WorkGuard::InputIsHeld());
        {
            const WorkGuard::ModalLoop dialog;
            EXPECT_FALSE(WorkGuard::InputIsHeld());
            // A wait inside the dialog holds the input again.
            const WorkGuard::InputHeld warten;
            EXPECT_TRUE(WorkGuard::InputIsHeld());
        }
        EXPECT_TRUE(WorkGuard::InputIsHeld());
    }
    EXPECT_FALSE(WorkGuard::InputIsHeld());
}

// The run's window closed while the events pass slowly, the close coming in the run's own pass
// or in one of the held input's release: the run takes no step after it, and the window closes
// once the run has returned.
TEST(WorkGuard, ARunBetweenSlowEventPassesStopsAtTheClose) {
    // The slow timer's firing that closes the window: one pass of the run lets it fire up to four
    // times (its own pass and the release's three), so these reach every place in a pass.
    for (const int beiFeuer : {10, 11, 12, 13}) {
        SCOPED_TRACE(beiFeuer);
        QObject fenster;
        int geschlossen = 0, feuer = 0;
        bool zu = false;
        QTimer langsam;
        langsam.setInterval(10);
        QObject::connect(&langsam, &QTimer::timeout, [&] {
            QThread::msleep(30);
            if (++feuer != beiFeuer) return;
            zu = true;
            WorkGuard::CloseRequest(&fenster, [&] { ++geschlossen; });
        });
        langsam.start();
        int schritteDanach = 0;
        bool gestoppt = false;
        {
            WorkGuard::Scope scope(&fenster, {});
            RunPulse puls(scope);
            QElapsedTimer gesamt, schritt;
            gesamt.start();
            while (gesamt.elapsed() < 10000) {
                // A whole row of the run: a millisecond of work.
                if (zu) ++schritteDanach;
                schritt.start();
                while (schritt.elapsed() < 1) {
                }
                if (!puls.Weiter()) {
                    gestoppt = true;
                    break;
                }
            }
        }
        langsam.stop();
        EXPECT_TRUE(gestoppt);
        // The run stopped for its window's close, not for an end that came from elsewhere.
        EXPECT_TRUE(zu);
        EXPECT_EQ(schritteDanach, 0);
        EXPECT_EQ(geschlossen, 0);
        Zurueck();
        EXPECT_EQ(geschlossen, 1);
    }
}

// The user's end, its question answered: the runs are stopped as for any end, but the message a
// stopped run then opens is shown and answered before the end is carried out; the session's end
// refuses it. Either way its text is kept for the log book.
TEST(WorkGuard, AStoppedRunsMessageOpensAtTheUsersAnsweredEndAndIsKeptForTheLogBook) {
    const struct {
        const char* name;
        bool answered;
        int answer;           // the message box's answer
        std::size_t pending;  // scripted answers left
    } faelle[] = {
        {"user's end", true, MB::IdOK, 0},
        {"session's end", false, MB::IdOK, 1},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << MB::IdOK;
        int ran = 0;
        int answer = 0;
        {
            WorkGuard::Scope run;
            EXPECT_FALSE(WorkGuard::RequestEnd(nullptr, [&] { ++ran; }, f.answered));
            EXPECT_TRUE(run.Cancelled());
            // No other dialog opens while the end waits.
            QString text = QStringLiteral("x");
            EXPECT_FALSE(Dialogs().InputBox(QStringLiteral("Name"), QStringLiteral("Eingabe"), text));
            answer = Common().MsgBox(QStringLiteral("Der Lauf wurde angehalten.\r\nGespeichert: 12."), MB::OK, QStringLiteral("Hinweis"));
        }
        EXPECT_EQ(answer, f.answer);
        EXPECT_EQ(TestEnv::Dialogs().Pending(), f.pending);
        EXPECT_EQ(Endmeldungen::Nehmen(), QStringList{QStringLiteral("Hinweis: Der Lauf wurde angehalten. Gespeichert: 12.")});
        Zurueck();
        EXPECT_EQ(ran, 1);
        EXPECT_FALSE(WorkGuard::Stopping());
    }
    // Nothing is kept while no end waits.
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << MB::IdOK;
    Common().MsgBox(QStringLiteral("Fertig."), MB::OK, QStringLiteral("Hinweis"));
    EXPECT_TRUE(Endmeldungen::Nehmen().isEmpty());
    TestEnv::Dialogs().Clear();
}

// The real box shown at the user's answered end stays open through the end's sweep of modal
// loops until the user answers it.
TEST(WorkGuard, TheEndsSweepLeavesTheStoppedRunsMessageOpen) {
    QtDialogDriver real;
    int ran = 0;
    int answer = 0;
    {
        WorkGuard::Scope run;
        EXPECT_FALSE(WorkGuard::RequestEnd(nullptr, [&] { ++ran; }, true));
        // Answered by the user well after several sweeps.
        QObject wache;
        QTimer::singleShot(600, &wache, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == QLatin1String("OK")) b->click();
        });
        QElapsedTimer took;
        took.start();
        MessageBoxRequest r{QStringLiteral("Der Lauf wurde angehalten."), MB::OKCancel, QStringLiteral("Hinweis")};
        answer = real.MessageBox(r);
        EXPECT_GE(took.elapsed(), 500);
    }
    EXPECT_EQ(answer, MB::IdOK);
    Endmeldungen::Nehmen();
    Zurueck();
    EXPECT_EQ(ran, 1);
}
