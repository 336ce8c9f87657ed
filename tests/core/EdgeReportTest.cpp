// Errors caught where Qt calls our code reach the error reporter only once dispatch is back at
// the top level, and the same error again is reported when the user has acted since answering,
// never for the repaints that follow the answer.
#include "core/Fehlerwacht.h"
#include "core/FehlerwachtDialog.h"
#include "core/TLApplication.h"
#include "platform/base/QtEdge.h"
#include "platform/base/TLError.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/QtDialogDriver.h"

#include "support/TestEnv.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A read that fails the way a damaged page does, caught at its edge as a model's data read is.
void Lesefehler(long nummer = 3049) {
    QtEdge::Call("DatenGridModel", "data", [nummer] { throw TLError(nummer, QStringLiteral("Datenbankfehler: beschädigt")); });
}

ScriptedDialogDriver::WindowAction Verlassen(int* gezeigt) {
    return [gezeigt](QWidget&) {
        ++*gezeigt;
        Fehlerwacht::Instance().cmdContinue_Click(ecExit);
    };
}

// Lets every event posted so far run, and what those post in turn (a report waits for the top
// level through a further posted call): a report still to come would be shown by then.
void Nachlauf() {
    QObject marke;  // a call still posted when the wait gives up is dropped with it
    int runden = 0;
    std::function<void()> runde = [&] {
        if (++runden < 3) QMetaObject::invokeMethod(&marke, runde, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(&marke, runde, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return runden >= 3; }, 10000));
}

}  // namespace

TEST(EdgeReport, ANestedLoopOfAHandlerDoesNotShowTheReport) {
    ASSERT_TRUE(dynamic_cast<TLApplication*>(QCoreApplication::instance()));
    int gezeigt = 0;
    bool inSchleife = false;
    int waehrendSchleife = -1;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        if (inSchleife) waehrendSchleife = gezeigt;
        Verlassen(&gezeigt)(w);
    });
    QObject ziel;
    bool fertig = false;
    // A handler turns the event loop (as a progress window's DoEvents or a transfer's wait does),
    // and a repaint in that loop meets a damaged row.
    QMetaObject::invokeMethod(&ziel, [&] {
        inSchleife = true;
        QEventLoop schleife;
        QTimer::singleShot(0, &schleife, [] { Lesefehler(3050); });
        QTimer::singleShot(150, &schleife, &QEventLoop::quit);
        schleife.exec();
        inSchleife = false;
        fertig = true;
    }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fertig && gezeigt >= 1; }, 10000)) << "not reported after the handler";
    Nachlauf();
    EXPECT_EQ(gezeigt, 1);
    EXPECT_EQ(waehrendSchleife, -1) << "the reporter opened inside the handler's own loop";
    TestEnv::Dialogs().Clear();
}

TEST(EdgeReport, TheSameErrorIsReportedAgainAfterTheUserActedButNotForTheRepaints) {
    int gezeigt = 0;
    for (int i = 0; i < 3; ++i) TestEnv::Dialogs() << Verlassen(&gezeigt);
    QPushButton knopf(QStringLiteral("Neu lesen"));
    knopf.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&knopf));
    QObject::connect(&knopf, &QPushButton::clicked, [] { Lesefehler(); });

    // A burst: every cell of a repaint and the repaints after the answer meet the same damage.
    QTest::mouseClick(&knopf, Qt::LeftButton);
    for (int i = 0; i < 5; ++i) Lesefehler();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gezeigt >= 1; }, 10000));
    Nachlauf();
    ASSERT_EQ(gezeigt, 1);
    for (int i = 0; i < 3; ++i) {
        Lesefehler();
        Nachlauf();
    }
    EXPECT_EQ(gezeigt, 1) << "the repaints after the answer were reported again";

    // Later the user reads the same damaged page again: the same error is reported again.
    QTest::mouseClick(&knopf, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gezeigt >= 2; }, 10000));
    Lesefehler();
    Nachlauf();
    EXPECT_EQ(gezeigt, 2);
    QTest::keyClick(&knopf, Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gezeigt >= 3; }, 10000));
    Nachlauf();
    EXPECT_EQ(gezeigt, 3);
    TestEnv::Dialogs().Clear();
}

TEST(EdgeReport, AnErrorInAModalDialogsHandlerIsReportedWhileTheDialogIsOpenOnceTheHandlerReturned) {
    // Real dialogs on the real application object: the error reporter shows its own window.
    std::unique_ptr<DialogDriver> scripted = SetDialogDriver(std::make_unique<QtDialogDriver>());
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Etiketten drucken"));
    auto* knopf = new QPushButton(QStringLiteral("&Vorschau"), &dialog);
    // The button's handler meets a damaged page, then goes on and turns the event loop (as a
    // progress display does) before it returns.
    bool imHandler = false;
    QObject::connect(knopf, &QPushButton::clicked, &dialog, QtEdge::Slot("frmEtiketten", "cmdVorschau_Click", [&] {
        imHandler = true;
        QtEdge::Call("DatenGridModel", "data", [] { throw TLError(3051, QStringLiteral("Datenbankfehler: Seite 7 beschädigt")); });
        QEventLoop schleife;
        QTimer::singleShot(300, &schleife, &QEventLoop::quit);
        schleife.exec();
        imHandler = false;
        throw TLError(3052, QStringLiteral("Datenbankfehler: Seite 8 unlesbar"));
    }));

    // Watches for the reporter: where it appeared, and answers "&Prozedur verlassen".
    struct Gesehen {
        QString zeile;
        bool imHandler;
        bool dialogOffen;
    };
    QList<Gesehen> gesehen;
    QTimer wache;
    QObject::connect(&wache, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* fw = qobject_cast<FehlerwachtDialog*>(w);
            if (!fw || !fw->isVisible()) continue;
            gesehen.append({fw->lblError[0]->text(), imHandler, dialog.isVisible()});
            fw->cmdContinue[ecExit]->click();
        }
    });
    // The user closes the dialog once both reports were answered over it (or after ten seconds,
    // when one never came).
    QObject::connect(&wache, &QTimer::timeout, &dialog, [&] {
        if (gesehen.size() >= 2 && !imHandler && dialog.isVisible()) dialog.done(QDialog::Accepted);
    });
    wache.start(20);
    QTimer::singleShot(100, &dialog, [knopf] { knopf->click(); });
    QTimer::singleShot(10000, &dialog, [&dialog] { dialog.done(QDialog::Accepted); });
    EXPECT_EQ(Dialogs().ExecModal(dialog, QStringLiteral("frmEtiketten")), int(QDialog::Accepted));
    // A report still to come after the dialog closed would be seen here (and fail below).
    Nachlauf();
    wache.stop();
    SetDialogDriver(std::move(scripted));

    // Each error once, in their order: the second, a different one that came while the first
    // waited, after it; both over the open dialog once its handler had returned, never inside
    // the handler's loop.
    ASSERT_EQ(gesehen.size(), 2);
    EXPECT_TRUE(gesehen[0].zeile.startsWith(QStringLiteral("3051 (Datenbankfehler: Seite 7 beschädigt)"))) << gesehen[0].zeile.toStdString();
    EXPECT_TRUE(gesehen[1].zeile.startsWith(QStringLiteral("3052 (Datenbankfehler: Seite 8 unlesbar)"))) << gesehen[1].zeile.toStdString();
    for (const Gesehen& g : gesehen) {
        EXPECT_FALSE(g.imHandler) << "shown inside the handler that raised";
        EXPECT_TRUE(g.dialogOffen) << "shown only after the dialog had closed";
    }
}

// While one report waits to be shown (a long run that lets the loop turn), an equal error is a
// repeat and a different one comes after it: the user sees each failure once.
TEST(EdgeReport, ADifferentErrorWhileOneWaitsIsShownAfterItAnEqualOneIsNot) {
    QStringList gezeigt;
    for (int i = 0; i < 4; ++i)
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&gezeigt](QWidget&) {
            gezeigt << Err().Description;
            Fehlerwacht::Instance().cmdContinue_Click(ecExit);
        });
    QObject ziel;
    QMetaObject::invokeMethod(&ziel, [] {
        // Inside one handler (the run), so that nothing is shown before it returns.
        Lesefehler(3060);
        Lesefehler(3060);
        QtEdge::Call("frmImport", "Zeile", [] { throw TLError(3061, QStringLiteral("Datenträger voll")); });
        Lesefehler(3060);
        QtEdge::Call("frmImport", "Zeile", [] { throw TLError(3061, QStringLiteral("Datenträger voll")); });
    }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gezeigt.size() >= 2; }, 10000)) << gezeigt.join(QLatin1Char('|')).toStdString();
    Nachlauf();
    EXPECT_EQ(gezeigt, (QStringList{QStringLiteral("Datenbankfehler: beschädigt"), QStringLiteral("Datenträger voll")}));
    TestEnv::Dialogs().Clear();
}
