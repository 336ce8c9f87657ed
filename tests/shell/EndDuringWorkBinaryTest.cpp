// The real program ends cleanly when the desktop session ends (SIGTERM) while a dialog is open:
// the dialog closes, the program ends with status 0 in a few seconds and leaves no database
// journal files behind.
#include "TestEnv.h"
#include "support/RealProgram.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

struct Fall {
    const char* name;
    const char* actions;  // the way to the dialog
    const char* answers;  // "hold" keeps the dialog open
    const char* dialog;   // the line of the held dialog in the record, from its start
};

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
        QElapsedTimer took;
        took.start();
        program.Terminate();
        EXPECT_TRUE(program.WaitEnded(10000)) << "not ended with status 0 within 10 s after SIGTERM";
        EXPECT_LT(took.elapsed(), 10000);
        EXPECT_EQ(TestFiles::JournalFiles(TestEnv::Home()), QStringList());
    }
}
