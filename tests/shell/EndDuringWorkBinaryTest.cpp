// The real program ends cleanly when the desktop session ends (SIGTERM) while a dialog is open:
// the dialog closes, the program ends with status 0 and leaves no database
// journal files behind.
#include "TestEnv.h"
#include "platform/base/Registry.h"
#include "platform/base/TLPath.h"
#include "platform/base/XdgPaths.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsSettings.h"
#include "support/RealProgram.h"
#include "support/TestFiles.h"
#include "support/XServer.h"

#include <QDirIterator>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct Fall {
    const char* name;
    const char* actions;  // the way to the dialog
    const char* answers;  // "hold" keeps the dialog open
    const char* dialog;   // the line of the held dialog in the record, from its start
};

// A data file that is no database: opening it is a fault the error reporter tells (a database
// that another program holds is waited for, not reported).
void Unlesbar(const QString& dbd) {
    QFile f(dbd + QStringLiteral("/Daten.sqlite"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(QByteArray(8192, 'x')), 8192);
}

}  // namespace

TEST(EndDuringWorkBinary, SessionEndWhileADialogIsOpen) {
    const Fall faelle[] = {
        // The quit question of "Beenden" is a message box with the main window as parent.
        {"message box", "menu:Beenden\n", "hold\n", "MsgBox|"},
        // The import's source chooser is a parentless modal dialog.
        {"import chooser", "menu:Adressen\nclick:Import...\n", "hold\n", "ChooseOption|"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString home = TestEnv::Folder(QString::fromLatin1(f.name).replace(QLatin1Char(' '), QLatin1Char('_')));
        RealProgram program(home, f.answers, f.actions);
        ASSERT_TRUE(program.Start());
        EXPECT_TRUE(program.WaitShown(QLatin1String(f.dialog))) << program.Record();
        program.Terminate();
        // A minute is what a user would call a hang; how fast the end comes is the benchmark's.
        EXPECT_TRUE(program.WaitEnded(60000)) << "not ended with status 0 after SIGTERM";
        EXPECT_EQ(TestFiles::JournalFiles(TestEnv::Home()), QStringList());
    }
}

// The same with the real dialogs on an X server of the test's own: each modal loop is ended
// from outside, whatever the dialog itself does on a cancel (the error reporter refuses one),
// and the program ends without asking anything further.
TEST(EndDuringWorkBinary, SessionEndWhileARealDialogIsOpen) {
    XServer x;
    if (x.Display().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    struct RealFall {
        const char* name;
        const char* actions;
        const char* dialog;
        std::function<void()> prepare;
    };
    const QString ordner = XdgPaths::DocumentsDir() + QStringLiteral("/Talvenor Velinor");
    const RealFall faelle[] = {
        {"quit question", "menu:Beenden\n", "MsgBox|", [] {}},
        // A database whose data file is no database: the error reporter opens.
        {"error reporter", "menu:Adressen\n", "Fehlerwacht|",
         [&] {
             const QString dbd = ordner + QStringLiteral("/Adressen.DBD");
             ASSERT_TRUE(QDir().mkpath(dbd));
             ASSERT_TRUE(QFile::copy(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/Adressen.tld"), dbd + QStringLiteral("/Control.tld")));
             Unlesbar(dbd);
         }},
        // The last run did not end in order: the start-up asks whether to start all the same.
        {"crash question", "", "MsgBox|Talvenor Velinor|Das Programm wurde am ",
         [] {
             Registry::Reset();
             EXPECT_TRUE(Common().Settings().SetLastStart(QStringLiteral("01.02.2026 10:11:12")));
             EXPECT_TRUE(Common().Settings().SetLastEnd(QString()));
         }},
    };
    for (const RealFall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString home = TestEnv::Folder(QString::fromLatin1(f.name).replace(QLatin1Char(' '), QLatin1Char('_')));
        f.prepare();
        RealProgram program(home, "", f.actions);
        program.UseRealDialogs(x.Display());
        program.SetEnv(QStringLiteral("VELINOR_DB_BUSY_MS"), QStringLiteral("300"));
        ASSERT_TRUE(program.Start());
        // The dialog is recorded as it opens, right before its loop: nothing turns the event loop
        // in between, so the signal (taken from the event loop) arrives inside the dialog's loop.
        ASSERT_TRUE(program.WaitShown(QLatin1String(f.dialog))) << program.Record();
        program.Terminate();
        EXPECT_TRUE(program.WaitEnded(60000)) << "not ended with status 0 after SIGTERM";
        // Nothing further was asked.
        EXPECT_EQ(program.Shown().count(QLatin1Char('\n')), 1) << program.Record();
        EXPECT_EQ(TestFiles::JournalFiles(TestEnv::Home()), QStringList());
    }
}

// "Programm beenden" in the real error reporter ends the program in order: status 0, no
// database journal files, and the end is recorded, so that the next start does not ask whether
// to start after an unclean end.
TEST(EndDuringWorkBinary, ProgramEndChosenInTheErrorReporterEndsInOrder) {
    XServer x;
    if (x.Display().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    const QString dbd = XdgPaths::DocumentsDir() + QStringLiteral("/Talvenor Velinor/Adressen.DBD");
    ASSERT_TRUE(QDir().mkpath(dbd));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/Adressen.tld"), dbd + QStringLiteral("/Control.tld")));
    Unlesbar(dbd);

    RealProgram program(TestEnv::Folder(QStringLiteral("beenden")), "", "menu:Adressen\nclick:Programm beenden\n");
    program.UseRealDialogs(x.Display());
    program.SetEnv(QStringLiteral("VELINOR_DB_BUSY_MS"), QStringLiteral("300"));
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitShown(QStringLiteral("Fehlerwacht|"))) << program.Record();
    EXPECT_TRUE(program.WaitEnded(60000)) << "not ended with status 0 after \"Programm beenden\"\n" << program.Record();
    EXPECT_EQ(program.DoneCount(), 2) << program.Record();
    EXPECT_EQ(program.Shown().count(QLatin1Char('\n')), 1) << program.Record();
    EXPECT_EQ(TestFiles::JournalFiles(TestEnv::Home()), QStringList());
    Registry::Reset();
    EXPECT_FALSE(Common().Settings().LastEnd().isEmpty()) << "the end was not recorded";
}

// A second SIGTERM while the first is being carried out (the error reporter closing, the windows
// unloading) changes nothing: one orderly end, status 0, no journal files.
TEST(EndDuringWorkBinary, ASecondSessionEndDuringTheFirst) {
    XServer x;
    if (x.Display().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    const QString dbd = XdgPaths::DocumentsDir() + QStringLiteral("/Talvenor Velinor/Adressen.DBD");
    ASSERT_TRUE(QDir().mkpath(dbd));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/Adressen.tld"), dbd + QStringLiteral("/Control.tld")));
    Unlesbar(dbd);
    for (const int abstand : {0, 30, 200}) {
        SCOPED_TRACE(abstand);
        RealProgram program(TestEnv::Folder(QStringLiteral("zweimal%1").arg(abstand)), "", "menu:Adressen\n");
        program.UseRealDialogs(x.Display());
        program.SetEnv(QStringLiteral("VELINOR_DB_BUSY_MS"), QStringLiteral("300"));
        ASSERT_TRUE(program.Start());
        // Inside the reporter's loop, as above; the pause between the two signals is the case's.
        ASSERT_TRUE(program.WaitShown(QStringLiteral("Fehlerwacht|"))) << program.Record();
        program.Terminate();
        QThread::msleep(abstand);
        program.Terminate();
        EXPECT_TRUE(program.WaitEnded(60000)) << "not ended with status 0 after two SIGTERMs\n" << program.Record();
        EXPECT_EQ(program.Shown().count(QLatin1Char('\n')), 1) << program.Record();
    }
    EXPECT_EQ(TestFiles::JournalFiles(TestEnv::Home()), QStringList());
}
