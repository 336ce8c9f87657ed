// The real program on a test's X server: which window is in front once another one has closed.
// The controls of the window in front are read through the test mode's "controls:".
#include "TestEnv.h"
#include "support/TestFiles.h"
#include "support/AdressenMitSaetzen.h"
#include "support/AdressenShell.h"
#include "support/RealProgram.h"
#include "support/XInput.h"
#include "support/XSchliessen.h"
#include "support/XServer.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The controls of the window in front, as the program's test mode lists them.
QString Vorn(const QString& datei) {
    return TestFiles::ReadText(datei);
}

// The selected-records list: its own buttons and hint line, which no other window has.
bool IstListe(const QString& controls) {
    return controls.contains(QStringLiteral("cmdButtons6(Inhalt ändern)")) && controls.contains(QStringLiteral("Zur Sortierung klicken Sie"));
}

}  // namespace

// A run over the selected addresses started from the list ("Inhalt ändern", whose wizard's own
// close waits for the run, and the deletion mark in the progress window), and during it the main
// window's close box (sent through the window system) answered "Nein". Once the run is done, the
// selected-records list is still the window in front, not the grid window behind it.
TEST(FensterReihenfolgeBinary, AfterARunAndACloseThatWaitedForItTheListStaysInFront) {
    XServer x;
    if (x.Display().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    constexpr int kSaetze = 20000;
    const QByteArray selektion = "menu:Adressen\nclick:Selektieren\ntype:frmIOM=#\nclick:Start\nwait:Inhalt ändern\n";
    const struct {
        const char* name;
        QByteArray lauf;  // the actions that start the run
        QString stand;    // what the file holds of the run's work
    } faelle[] = {
        {"Inhalt ändern", "click:Inhalt ändern\ntype:lstBox(1)=V015\nclick:Weiter >\ntype:txtField(2)=Ende\nclick:Fertigstellen\n",
         QStringLiteral("SELECT count(*) FROM records WHERE f15 = 'Ende'")},
        {"Löschkennung", "click:cmdButtons7\n", QStringLiteral("SELECT count(*) FROM records WHERE geloescht <> 0")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        TestDaten::AdressenMitSaetzen(QFileInfo(AdressenOrdner()).absolutePath(), kSaetze);
        const long vorher = AdressenShell(f.stand).toLong();
        const QString ordner = TestEnv::Folder(QString::fromUtf8(f.name).replace(QLatin1Char(' '), QLatin1Char('_')));
        const QString vorn = ordner + QStringLiteral("/vorn");
        // The list's controls as the window in front shows them, once the run let the input through again.
        const QByteArray aktionen = selektion + f.lauf + "wait:Inhalt ändern\ncontrols:" + vorn.toUtf8() + "\n";
        RealProgram program(ordner, "7\n", aktionen);
        program.SetEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.SetEnv(QStringLiteral("DISPLAY"), x.Display());
        ASSERT_TRUE(program.Start());
        ASSERT_TRUE(RealProgram::WaitFor([&] { return AdressenShell(f.stand).toLong() > vorher; }, 180000)) << program.Record();
        ASSERT_TRUE(XSchliessen::Fenster(x.Display(), QStringLiteral("Talvenor Velinor")));
        ASSERT_TRUE(program.WaitDone(int(aktionen.count('\n')), 300000)) << program.Record();
        EXPECT_TRUE(program.Shown().contains(QStringLiteral("Möchten Sie Talvenor Velinor jetzt beenden?"))) << program.Record();
        program.End();
        const QString controls = Vorn(vorn);
        EXPECT_TRUE(IstListe(controls)) << controls.left(2000).toStdString();
    }
}

// A record mask opened from the grid window, then the selection's list in front of both. The user
// brings the mask forward and closes it with its close box (the close waits for the top level):
// the list that was in front before comes back to the front, not the grid window the mask was
// opened from.
TEST(FensterReihenfolgeBinary, AWindowClosedInFrontGivesTheFrontToTheOneBeforeIt) {
    XServer x;
    if (x.Display().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    TestDaten::AdressenMitSaetzen(QFileInfo(AdressenOrdner()).absolutePath(), 30);
    const QString ordner = TestEnv::Folder(QStringLiteral("maske"));
    const QString vorn = ordner + QStringLiteral("/vorn");
    const QString maske = ordner + QStringLiteral("/maske");
    const QString liste = ordner + QStringLiteral("/liste");
    const QString tor = ordner + QStringLiteral("/tor");
    // The mask comes forward as a click into its field brings it: the focus goes into it.
    const QByteArray aktionen = "menu:Adressen\nclick:Bearbeiten\nwait:frmIOM\nclick:Selektieren\ntype:frmIOM=#\nclick:Start\n"
                                "wait:Inhalt ändern\nwhere:frmList=" + liste.toUtf8() + "\ngate:" + tor.toUtf8() +
                                "\ntype:frmIOM=\ncontrols:" + maske.toUtf8() + "\nclose:frmIOM\nwait:Inhalt ändern\ncontrols:" + vorn.toUtf8() + "\n";
    RealProgram program(ordner, "", aktionen);
    program.SetEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.SetEnv(QStringLiteral("DISPLAY"), x.Display());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitDone(8, 120000)) << program.Record();
    // A click into the list, so that the program's window has the window system's focus as the
    // user's has.
    QFile p(liste);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    const QList<QByteArray> xy = p.readAll().trimmed().split(' ');
    ASSERT_EQ(xy.size(), 2);
    ASSERT_TRUE(XInput::Click(x.Display(), xy[0].toInt(), xy[1].toInt()));
    QFile(tor).open(QIODevice::WriteOnly);
    ASSERT_TRUE(program.WaitDone(int(aktionen.count('\n')), 120000)) << program.Record();
    program.End();
    const QString vorher = Vorn(maske);
    ASSERT_TRUE(vorher.contains(QStringLiteral("frmIOM/QLineEdit"))) << "the mask did not come forward\n" << vorher.left(2000).toStdString();
    const QString controls = Vorn(vorn);
    EXPECT_TRUE(IstListe(controls)) << controls.left(2000).toStdString();
}
