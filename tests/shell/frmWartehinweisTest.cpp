// The waiting notice driven as the storage drives it while a write waits: Anfang, Weiter until it
// answers false or the wait is over, Ende. Clicks arrive as posted mouse events, the way the
// window system delivers them inside the notice's turns of the event loop.
#include "TestEnv.h"
#include "platform/base/WorkGuard.h"
#include "shell/frmWartehinweis.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A click on the middle of button b, posted as the window system would deliver it.
void KlickPosten(QPushButton* b) {
    const QPointF mitte = QRectF(b->rect()).center();
    const QPointF global = b->mapToGlobal(mitte);
    for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(b, new QMouseEvent(t, mitte, mitte, global, Qt::LeftButton,
                                                       t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
}

// Turns of the notice until it answers false; the number of turns, at most grenze.
int WartenBisAbbruch(frmWartehinweis& h, int grenze = 200) {
    int n = 0;
    while (n < grenze && h.Weiter()) ++n;
    return n;
}

}  // namespace

TEST(frmWartehinweis, ItNamesTheDatabaseHoldsOtherInputAndItsCancelEndsTheWait) {
    QWidget anderes;
    auto* fremderKnopf = new QPushButton(QStringLiteral("Anderes"), &anderes);
    int fremdeKlicks = 0;
    QObject::connect(fremderKnopf, &QPushButton::clicked, [&] { ++fremdeKlicks; });
    anderes.show();

    frmWartehinweis h;
    h.Anfang(QStringLiteral("Adressen"));
    EXPECT_TRUE(h.isVisible());
    EXPECT_EQ(h.lblText->text(), QStringLiteral("Die Datenbank \"Adressen\" wird gerade von einem anderen Programm geändert. Bitte warten …"));
    EXPECT_EQ(h.cmdAbbrechen->text(), QStringLiteral("Abbrechen"));
    EXPECT_TRUE(WorkGuard::InputIsHeld());
    EXPECT_TRUE(WorkGuard::Busy());
    // The user's click on another window is held back while the notice waits.
    KlickPosten(fremderKnopf);
    EXPECT_TRUE(h.Weiter());
    EXPECT_TRUE(h.Weiter());
    EXPECT_EQ(fremdeKlicks, 0);
    // The notice's own cancel ends the wait.
    KlickPosten(h.cmdAbbrechen);
    EXPECT_LT(WartenBisAbbruch(h), 200);
    h.Ende();
    EXPECT_FALSE(h.isVisible());
    EXPECT_FALSE(WorkGuard::InputIsHeld());
    EXPECT_FALSE(WorkGuard::Busy());

    // A later wait starts afresh, and one that ends by itself only hides the notice.
    h.Anfang(QStringLiteral("Briefe"));
    EXPECT_TRUE(h.Weiter());
    EXPECT_TRUE(h.lblText->text().contains(QStringLiteral("\"Briefe\"")));
    h.Ende();
    EXPECT_FALSE(h.isVisible());
    // Input reaches the other window again.
    KlickPosten(fremderKnopf);
    QCoreApplication::processEvents();
    EXPECT_EQ(fremdeKlicks, 1);
}

TEST(frmWartehinweis, TheProgramsEndEndsTheWait) {
    frmWartehinweis h;
    h.Anfang(QStringLiteral("Adressen"));
    int beendet = 0;
    EXPECT_FALSE(WorkGuard::Request(nullptr, [&] { ++beendet; }));
    EXPECT_FALSE(h.Weiter());
    h.Ende();
    // The request runs once the wait has given up and dispatch is back at the top.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(beendet, 1);
}
