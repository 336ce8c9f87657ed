// The database menu of the real program opens the grid windows of the four letter databases.
#include "TestEnv.h"
#include "support/RealProgram.h"
#include "support/FremderSchreiber.h"

#include <QDirIterator>

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

namespace {
// Runs the real program through the actions, then the list of loaded windows, and gives what its
// dialogs showed; a write lock not given up within busyMs is reported, not waited for.
QString RunUntilListed(const QString& home, const QByteArray& was, const QByteArray& antworten, const QString& busyMs) {
    RealProgram program(home, antworten, was + "menu:Geladene Forms anzeigen\n");
    program.SetEnv(QStringLiteral("VELINOR_DB_BUSY_MS"), busyMs);
    EXPECT_TRUE(program.Start());
    const bool listed = program.WaitShown(QStringLiteral("ShowText|"));
    program.End();
    EXPECT_TRUE(listed) << program.Record();
    return program.Shown();
}

// The address database's folder below home.
QString AdressenFolder(const QString& home) {
    QString dbd;
    for (QDirIterator it(home, QDir::Dirs, QDirIterator::Subdirectories); it.hasNext();) {
        const QString d = it.next();
        if (QFileInfo(d).fileName().compare(QLatin1String("Adressen.DBD"), Qt::CaseInsensitive) == 0) dbd = d;
    }
    return dbd;
}
}  // namespace

TEST(GridBinary, DatabaseMenuOpensTheGridWindows) {
    RealProgram program(TestEnv::Home(), "1\n",
                        "menu:Adressen\nmenu:Textbausteine\nmenu:Briefköpfe\nmenu:Briefe\nmenu:Geladene Forms anzeigen\n");
    ASSERT_TRUE(program.Start());
    const bool allDone = program.WaitDone(5);
    const bool listed = program.WaitShown(QStringLiteral("ShowText|"));
    program.End();
    EXPECT_TRUE(allDone) << program.Record();
    ASSERT_TRUE(listed) << program.Record();
    const QString shown = program.Shown();
    // The main window and the four grid windows; no message came before the list.
    EXPECT_TRUE(shown.startsWith(QLatin1String("ShowText|Geladene Forms - Anzahl: 5|"))) << shown.toStdString();
}

TEST(GridBinary, TheAdressenWindowOpensWhileAnotherProgramWritesToItsDatabase) {
    const QString home = TestEnv::Home();
    // The first run makes the address database.
    RunUntilListed(home, "menu:Adressen\n", "1\n", QStringLiteral("500"));
    const QString dbd = AdressenFolder(home);
    ASSERT_FALSE(dbd.isEmpty());
    FremderSchreiber fremd(dbd);
    ASSERT_TRUE(fremd.Haelt());
    QElapsedTimer t;
    t.start();
    const QString shown = RunUntilListed(home, "menu:Adressen\n", "1\n", QStringLiteral("500"));
    // The main window and the grid window; no message came before the list.
    EXPECT_TRUE(shown.startsWith(QLatin1String("ShowText|Geladene Forms - Anzahl: 2|"))) << shown.toStdString();
    EXPECT_LT(t.elapsed(), 20000);
}

// A database whose tables are not made yet (a colleague's program has just created its file) and
// that another program holds: opening it needs the write lock, so the window cannot open; the user
// is told so through the error reporter, never left with nothing.
TEST(GridBinary, ANewDatabaseThatAnotherProgramHoldsIsReported) {
    const QString home = TestEnv::Home();
    RunUntilListed(home, "menu:Adressen\n", "1\n", QStringLiteral("300"));
    const QString dbd = AdressenFolder(home);
    ASSERT_FALSE(dbd.isEmpty());
    for (const char* f : {"/Daten.sqlite", "/Daten.sqlite-wal", "/Daten.sqlite-shm"}) QFile::remove(dbd + QLatin1String(f));
    FremderSchreiber fremd(dbd);
    ASSERT_TRUE(fremd.Haelt());
    const QString shown = RunUntilListed(home, "menu:Adressen\n", "1\n1\n1\n", QStringLiteral("300"));
    EXPECT_TRUE(shown.contains(QStringLiteral("Fehlerwacht|"))) << shown.toStdString();
}
