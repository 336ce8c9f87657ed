// The last line of defence: an exception that leaves an event handler while the event loop runs
// reaches the error reporter, and the program goes on (or ends when the user says so).
#include "core/Fehlerwacht.h"
#include "core/FehlerwachtDialog.h"
#include "core/StepRunner.h"
#include "core/TLApplication.h"

#include "platform/base/TLError.h"
#include "platform/widgets/DialogDriver.h"
#include "support/TestEnv.h"

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

struct Fall {
    const char* name;
    std::function<void()> wirft;
    QString zeigt;  // the beginning of the reporter's number and description row
};

// Clicks the button with the mouse from inside a running event loop, then lets the loop run one
// more queued call, which shows that the loop goes on after the error.
bool KlickImLaufendenLoop(QPushButton& knopf) {
    QEventLoop loop;
    bool weiter = false;
    QTimer::singleShot(0, &knopf, [&] { QTest::mouseClick(&knopf, Qt::LeftButton); });
    QTimer::singleShot(0, &loop, [&] {
        weiter = true;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    return weiter;
}

ScriptedDialogDriver::WindowAction Antwort(int knopf, QString* zeile, QString* modul, bool* knoepfe) {
    return [=](QWidget& w) {
        auto& d = static_cast<FehlerwachtDialog&>(w);
        *zeile = d.lblError[0]->text();
        *modul = d.lblError[1]->text();
        // Only "&Prozedur verlassen" and "Programm &beenden" are offered.
        *knoepfe = !d.cmdContinue[0]->isVisibleTo(&d) && !d.cmdContinue[1]->isVisibleTo(&d) &&
                   d.cmdContinue[2]->isVisibleTo(&d) && d.cmdContinue[3]->isVisibleTo(&d);
        Fehlerwacht::Instance().cmdContinue_Click(knopf);
    };
}

}  // namespace

TEST(TLApplication, AnExceptionFromAClickHandlerReachesTheReporterAndTheLoopGoesOn) {
    ASSERT_TRUE(dynamic_cast<TLApplication*>(QCoreApplication::instance()));
    const Fall faelle[] = {
        {"TLError", [] { throw TLError(3260, QStringLiteral("Die Datenbank ist gesperrt."), QStringLiteral("TLRTM")); },
         QStringLiteral("3260 (Die Datenbank ist gesperrt.), Source: TLRTM")},
        {"runtime_error", [] { throw std::runtime_error("kaputt"); }, QStringLiteral("5 (kaputt), Source: ")},
        {"anything", [] { throw 42; }, QStringLiteral("5 (Unbekannter Fehler), Source: ")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        bool beendet = false;
        SetEndProgramHandler([&] { beendet = true; });
        QPushButton knopf(QStringLiteral("Los"));
        knopf.setObjectName(QStringLiteral("cmdLos"));
        knopf.show();
        int klicks = 0;
        QObject::connect(&knopf, &QPushButton::clicked, [&] {
            ++klicks;
            f.wirft();
        });
        QString zeile, modul;
        bool knoepfe = false;
        TestEnv::Dialogs() << Antwort(ecExit, &zeile, &modul, &knoepfe);
        Fehlerwacht::Instance().CallStack(QStringLiteral("[modTest] Private Sub cmdLos_Click()"));

        EXPECT_TRUE(KlickImLaufendenLoop(knopf));
        EXPECT_EQ(klicks, 1);
        EXPECT_EQ(zeile, f.zeigt);
        EXPECT_EQ(modul, QStringLiteral("QPushButton"));
        EXPECT_TRUE(knoepfe);
        EXPECT_FALSE(beendet);
        // The call stack the handler left is the one shown, and the answer is recorded after it.
        const QStringList& cs = Fehlerwacht::Instance().CallStackEntries();
        ASSERT_GE(cs.size(), 4);
        EXPECT_TRUE(cs[0].endsWith(QStringLiteral(" EXIT")));
        EXPECT_TRUE(cs[1].contains(QStringLiteral("Proc: cmdLos_MouseButtonRelease")));
        EXPECT_TRUE(cs[3].endsWith(QStringLiteral("[modTest] Private Sub cmdLos_Click()")));

        // The button works again, and "Programm beenden" ends the program.
        TestEnv::Dialogs() << Antwort(ecEnd, &zeile, &modul, &knoepfe);
        EXPECT_TRUE(KlickImLaufendenLoop(knopf));
        EXPECT_EQ(klicks, 2);
        EXPECT_TRUE(beendet);
        SetEndProgramHandler({});
    }
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 6u);
}

TEST(TLApplication, AnExceptionFromAQueuedCallOrTimerIsReportedToo) {
    QObject ziel;
    TestEnv::Dialogs() << [](QWidget&) { Fehlerwacht::Instance().cmdContinue_Click(ecExit); };
    TestEnv::Dialogs() << [](QWidget&) { Fehlerwacht::Instance().cmdContinue_Click(ecExit); };
    QEventLoop loop;
    QMetaObject::invokeMethod(&ziel, [] { throw TLError(13, QStringLiteral("Typen unverträglich")); }, Qt::QueuedConnection);
    QTimer::singleShot(1, &ziel, [] { throw std::out_of_range("Index"); });
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 2u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].kind, QStringLiteral("Fehlerwacht"));
}

TEST(TLApplication, ErrorOneAtTheOutermostLevelIsRecordedWithoutADialog) {
    QObject ziel;
    QEventLoop loop;
    QMetaObject::invokeMethod(&ziel, [] { throw TLError(TLErr::PassToCaller, QStringLiteral("weiter")); }, Qt::QueuedConnection);
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    EXPECT_TRUE(Fehlerwacht::Instance().CallStackEntries().value(0).contains(QStringLiteral("ERROR 1 (weiter)")));
}
