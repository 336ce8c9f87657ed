// The database menu of the real program opens the grid windows of the four letter databases.
#include "TestEnv.h"
#include "support/RealProgram.h"
#include "support/FremderSchreiber.h"
#include "ListsTestSupport.h"
#include "TestFiles.h"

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
// is told so in a plain message (waiting is no fault for the error reporter), never left with nothing.
TEST(GridBinary, ANewDatabaseThatAnotherProgramHoldsIsReported) {
    const QString home = TestEnv::Home();
    RunUntilListed(home, "menu:Adressen\n", "1\n", QStringLiteral("300"));
    const QString dbd = AdressenFolder(home);
    ASSERT_FALSE(dbd.isEmpty());
    for (const char* f : {"/Daten.sqlite", "/Daten.sqlite-wal", "/Daten.sqlite-shm"}) QFile::remove(dbd + QLatin1String(f));
    FremderSchreiber fremd(dbd);
    ASSERT_TRUE(fremd.Haelt());
    const QString shown = RunUntilListed(home, "menu:Adressen\n", "2\n2\n2\n", QStringLiteral("300"));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("MsgBox|Datenbank belegt|Die Datenbank \"Adressen\" wird gerade von einem anderen Programm geändert.")))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Fehlerwacht|"))) << shown.toStdString();
    // The main window alone: the grid window did not open.
    EXPECT_TRUE(shown.contains(QStringLiteral("ShowText|Geladene Forms - Anzahl: 1|"))) << shown.toStdString();
}

namespace {
// The grid window's frame as the program's "frames" action wrote it: "x|y|w|h", empty when none.
QString GridFrame(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.startsWith(QLatin1String("frmDatengridMDI|"))) return line.section(QLatin1Char('|'), 1, 4);
    return QString();
}

QString OpenAdressenAndRecordFrame(const QString& home, const QString& frames) {
    RealProgram program(home, "1\n", ("resize:1400x900\nmenu:Adressen\nwait:Neu\nframes:" + frames + "\n").toUtf8());
    EXPECT_TRUE(program.Start());
    const bool done = program.WaitDone(4);
    program.End();
    EXPECT_TRUE(done) << program.Record();
    return GridFrame(frames);
}
}  // namespace

// The Adressen grid window comes back at the place and size it was closed at, also where that is
// larger than the window's least size: its buttons, added while it loads, do not shrink it.
TEST(GridBinary, TheAdressenWindowReopensAtTheSizeItWasClosedAt) {
    const QString home = TestEnv::Home();
    const QString first = OpenAdressenAndRecordFrame(home, home + QStringLiteral("/frames-1"));
    ASSERT_FALSE(first.isEmpty());
    // The size the user left it at, larger than the first one.
    const QString key = QStringLiteral("DEDovuz\\Forms\\TlDatenbankenAdressen");
    ASSERT_TRUE(ListsTest::RegFile(key, QStringLiteral("Breite")).has_value());
    ASSERT_TRUE(ListsTest::RegFileWrite(key, QStringLiteral("Links"), QStringLiteral("0")));
    ASSERT_TRUE(ListsTest::RegFileWrite(key, QStringLiteral("Oben"), QStringLiteral("0")));
    ASSERT_TRUE(ListsTest::RegFileWrite(key, QStringLiteral("Breite"), QString::number(1004 * 15)));
    ASSERT_TRUE(ListsTest::RegFileWrite(key, QStringLiteral("Hoehe"), QString::number(464 * 15)));
    EXPECT_EQ(OpenAdressenAndRecordFrame(home, home + QStringLiteral("/frames-2")), QStringLiteral("0|0|1004|464"));
    // Closed again, it keeps that place.
    EXPECT_EQ(ListsTest::RegFile(key, QStringLiteral("Breite")), QString::number(1004 * 15));
    EXPECT_EQ(ListsTest::RegFile(key, QStringLiteral("Hoehe")), QString::number(464 * 15));
    EXPECT_EQ(OpenAdressenAndRecordFrame(home, home + QStringLiteral("/frames-3")), QStringLiteral("0|0|1004|464"));
}

// Stored larger than the screen (a settings file from a larger display), the grid window opens
// inside the main window's area, with every one of its buttons in sight.
TEST(GridBinary, AStoredSizeLargerThanTheScreenOpensInsideTheArea) {
    const QString home = TestEnv::Home();
    ASSERT_FALSE(OpenAdressenAndRecordFrame(home, home + QStringLiteral("/frames-1")).isEmpty());
    const QString key = QStringLiteral("DEDovuz\\Forms\\TlDatenbankenAdressen");
    for (const auto& [name, value] : {std::pair{"Links", 3000}, {"Oben", 2000}, {"Breite", 60000}, {"Hoehe", 40000}})
        ASSERT_TRUE(ListsTest::RegFileWrite(key, QLatin1String(name), QString::number(value)));
    const QString frames = home + QStringLiteral("/frames-2");
    const QStringList frame = OpenAdressenAndRecordFrame(home, frames).split(QLatin1Char('|'));
    ASSERT_EQ(frame.size(), 4);
    QStringList area, unseen;
    for (const QString& line : QString::fromUtf8(TestFiles::ReadBytes(frames)).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("area|"))) area = line.split(QLatin1Char('|'));
        if (line.startsWith(QLatin1String("frmDatengridMDI|"))) unseen = line.split(QLatin1Char('|')).mid(5, 1);
    }
    ASSERT_EQ(area.size(), 5);
    EXPECT_GE(frame[0].toInt(), 0);
    EXPECT_GE(frame[1].toInt(), 0);
    EXPECT_LE(frame[0].toInt() + frame[2].toInt(), area[3].toInt());
    EXPECT_LE(frame[1].toInt() + frame[3].toInt(), area[4].toInt());
    EXPECT_EQ(unseen, QStringList{QStringLiteral("0")});
}
