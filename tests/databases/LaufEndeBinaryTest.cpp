// The real program while a run goes over the address database: "Beenden" and the end of the
// session (SIGTERM) during a selection and a reactivation, and the grid window closed during a
// selection, end the run and the program with status 0 within 10 seconds, and leave no database
// journal files behind.
#include "TestEnv.h"
#include "platform/base/XdgPaths.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "support/AdressenMitSaetzen.h"
#include "support/FremderSchreiber.h"
#include "support/RealProgram.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QString Ordner() { return XdgPaths::DocumentsDir() + QStringLiteral("/Talvenor Velinor"); }

void Adressen(int n) { TestDaten::AdressenMitSaetzen(Ordner(), n); }

struct Fall {
    const char* name;
    const char* actions;
    const char* answers;
    bool sigterm;  // the end comes as SIGTERM once the actions are done
};

}  // namespace

TEST(LaufEndeBinary, TheProgramEndsCleanlyDuringARun) {
    const Fall faelle[] = {
        {"Beenden during a selection", "menu:Adressen\nclick:Selektieren\ntype:frmIOM=#\nclick:Start\nmenu:Beenden\n", "6\n", false},
        {"Beenden during a reactivation", "menu:Adressen\nclick:Reaktivieren.\nmenu:Beenden\n", "6\n", false},
        {"SIGTERM during a selection", "menu:Adressen\nclick:Selektieren\ntype:frmIOM=#\nclick:Start\n", "", true},
        {"the grid window closed during a selection", "menu:Adressen\nclick:Selektieren\ntype:frmIOM=#\nclick:Start\nmenu:Alle schließen\n", "",
         true},
    };
    Adressen(20000);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString home = TestEnv::Folder(QString::fromLatin1(f.name).replace(QLatin1Char(' '), QLatin1Char('_')));
        RealProgram program(home, f.answers, f.actions);
        ASSERT_TRUE(program.Start());
        // "Beenden" may end the program before its own action is recorded.
        const bool fertig = program.WaitDone(int(QByteArray(f.actions).count('\n')), 60000) ||
                            (program.Process().state() == QProcess::NotRunning && !program.Failed());
        EXPECT_TRUE(fertig) << program.Record();
        if (f.sigterm) program.Terminate();
        EXPECT_TRUE(program.WaitEnded(10000)) << "not ended with status 0 within 10 s after the end was asked";
        EXPECT_EQ(TestFiles::JournalFiles(Ordner()), QStringList());
        // The database opens with all its records.
        clsTLDBPtr db = clsTLDB::Create();
        EXPECT_EQ(db->Oeffnen(Ordner() + QStringLiteral("/Adressen")), 0);
        EXPECT_EQ(db->Anzahl(), 20000);
    }
}

// The end of the session arriving inside a handler that lets events through (the record mask
// and the criteria mask while they open, their windows being built and filled) is taken once
// the handler has returned: the program ends with status 0, nothing left half-freed.
TEST(LaufEndeBinary, TheSessionEndInsideAHandlerWaitsForIt) {
    const Fall faelle[] = {
        {"record mask opening", "menu:Adressen\nterm:click:Neu\n", "", false},
        {"criteria mask opening", "menu:Adressen\nterm:click:Selektieren\n", "", false},
    };
    Adressen(200);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString home = TestEnv::Folder(QString::fromLatin1(f.name).replace(QLatin1Char(' '), QLatin1Char('_')));
        RealProgram program(home, f.answers, f.actions);
        ASSERT_TRUE(program.Start());
        program.WaitDone(int(QByteArray(f.actions).count('\n')), 30000);
        EXPECT_TRUE(program.WaitEnded(10000)) << "not ended with status 0 within 10 s after SIGTERM\n" << program.Record();
        EXPECT_EQ(TestFiles::JournalFiles(Ordner()), QStringList());
    }
}

// "Beenden" during a reactivation stops the run before it asks: while the question is open,
// another program can write to the database.
TEST(LaufEndeBinary, BeendenAsksWithoutHoldingTheWriteLock) {
    Adressen(20000);
    RealProgram program(TestEnv::Home(), "hold\n", "menu:Adressen\nclick:Reaktivieren.\nmenu:Beenden\n");
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitShown(QStringLiteral("MsgBox|"))) << program.Record();
    {
        FremderSchreiber fremd(Ordner() + QStringLiteral("/Adressen.DBD"));
        EXPECT_TRUE(fremd.Haelt()) << "the write lock is held while the question is open";
    }
    program.Terminate();
    EXPECT_TRUE(program.WaitEnded(10000)) << program.Record();
    EXPECT_EQ(TestFiles::JournalFiles(Ordner()), QStringList());
}
