// The service and developer menu items in the real program: the folder, printer and terminal
// commands reach the desktop's programs (stand-ins on PATH that note their arguments), the
// desktop shortcut is written, and the choice and text windows come up (app/TestMode.h).
#include "TestEnv.h"
#include "TestFiles.h"
#include "support/RealProgram.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {
using TestWait::WaitFor;

// A stand-in program that appends its name and arguments as one line to log.
void StandIn(const QString& dir, const QString& name, const QString& log) {
    QFile f(dir + QLatin1Char('/') + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // "$*" joins the arguments with spaces after the name and one space. A program called without
    // arguments therefore logs its name with a trailing space, as the terminal does below.
    f.write("#!/bin/sh\necho \"" + name.toUtf8() + " $*\" >> \"" + QFile::encodeName(log) + "\"\n");
    f.close();
    // Without the execute bit a search of PATH would pass over the file.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
}  // namespace

TEST(ServiceBinary, ServiceAndDeveloperMenuItemsWork) {
    const QString home = TestEnv::Home();
    const QString bin = TestEnv::Folder(QStringLiteral("stand-ins"));
    const QString started = home + QStringLiteral("/started.log");
    for (const char* name : {"xdg-open", "gnome-control-center", "x-terminal-emulator"}) StandIn(bin, QString::fromLatin1(name), started);
    const QString desktop = TestEnv::Folder(QStringLiteral("Desktop"));

    const QString answers = home + QStringLiteral("/answers");
    const QString actions = home + QStringLiteral("/actions");
    QFile a(answers);
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    // The answers are used up in the order in which the dialogs appear, so their order has to
    // match the actions below.
    a.write("6\n1\n1\n");  // folder choice 6 (the data folder), then the two text windows
    a.close();
    QFile act(actions);
    ASSERT_TRUE(act.open(QIODevice::WriteOnly));
    act.write("menu:Explorer starten\nmenu:Drucker und Faxgeräte\nmenu:Eingabeaufforderung\n"
              "menu:Verknüpfung auf dem Desktop\nmenu:Geladene Forms anzeigen\nmenu:Controls der aktiven Form\n");
    act.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELINOR_TEST_DIALOGS"), answers);
    env.insert(QStringLiteral("VELINOR_TEST_ACTIONS"), actions);
    env.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(TestEnv::BinaryPath(), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    // The results of the waits are kept and checked only after the program has been ended. An
    // assertion here would leave the test while the program is still running.
    const bool allDone = WaitFor([&] { return TestFiles::ReadText(actions + QStringLiteral(".done")).count(QLatin1Char('\n')) >= 6; });
    const bool shownBoth = WaitFor([&] { return TestFiles::ReadText(answers + QStringLiteral(".shown")).contains(QLatin1String("Controls auf")); });
    // The started programs run on their own and may write their line later than the menu action is
    // reported as done, so the log gets a wait of its own.
    const bool threeStarted = WaitFor([&] { return TestFiles::ReadText(started).count(QLatin1Char('\n')) >= 3; });
    program.terminate();
    program.waitForFinished(15000);
    // Only for a program that has not ended within 15 seconds of being asked to.
    if (program.state() != QProcess::NotRunning) program.kill();
    EXPECT_TRUE(allDone) << TestFiles::ReadText(actions + QStringLiteral(".done")).toStdString();
    EXPECT_TRUE(shownBoth);
    EXPECT_TRUE(threeStarted);

    const QString dataFolder = home + QStringLiteral("/.local/share/Talvenor");
    QStringList lines = TestFiles::ReadText(started).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The three programs run side by side and log in no fixed order; sorting makes the comparison
    // stable.
    lines.sort();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("gnome-control-center printers"), QStringLiteral("x-terminal-emulator "),
                                  QStringLiteral("xdg-open ") + dataFolder}));
    const QStringList shown = TestFiles::ReadText(answers + QStringLiteral(".shown")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Guards the indexed accesses that follow.
    ASSERT_GE(shown.size(), 3);
    EXPECT_TRUE(shown[0].startsWith(QLatin1String("ChooseOption|Verzeichnisauswahl|")));
    EXPECT_TRUE(shown[1].startsWith(QLatin1String("ShowText|Geladene Forms - Anzahl: 1|")));
    EXPECT_TRUE(shown[2].startsWith(QLatin1String("ShowText|Controls auf der aktiven Form (frmMain) - Anzahl: ")));
    const QString entry = TestFiles::ReadText(desktop + QStringLiteral("/Talvenor Velinor.desktop"));
    // The line breaks on both sides make sure that the quoted path is the whole Exec line, with
    // nothing before or after it.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=\"") + TestEnv::BinaryPath() + QStringLiteral("\"\n"))) << entry.toStdString();
}

// "Explorer starten" when the desktop's opener fails: the user is told that the folder could not
// be shown, instead of nothing happening.
TEST(ServiceBinary, ExplorerTellsWhenTheFolderCouldNotBeShown) {
    const QString bin = TestEnv::Folder(QStringLiteral("stand-ins-scheitern"));
    {
        QFile f(bin + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The opener can be started but ends with a code other than 0, so a successful start alone
        // must not count as a shown folder.
        f.write("#!/bin/sh\nexit 3\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // 6 picks the data folder in the choice window, and 1 answers the message box that follows.
    RealProgram program(TestEnv::Folder(QStringLiteral("explorer")), "6\n1\n", "menu:Explorer starten\n");
    program.SetEnv(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin"));
    ASSERT_TRUE(program.Start());
    const bool gesagt = program.WaitShown(QStringLiteral("MsgBox|Explorer starten|Der Ordner \"") + TestEnv::Home() +
                                          QStringLiteral("/.local/share/Talvenor\" konnte nicht angezeigt werden"));
    const bool fertig = program.WaitDone(1);
    // Ended before the checks, so the program does not outlive a failed one.
    program.End();
    EXPECT_TRUE(gesagt) << program.Record();
    EXPECT_TRUE(fertig) << program.Record();
}
