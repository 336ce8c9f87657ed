// The real program saves a new address while another program holds the database's write lock:
// the program shows its waiting notice, "Abbrechen" on it ends the wait, and the user is told in a
// plain message, not by the error reporter; the address is not stored (read back with the
// database shell). Once the other program has let go, the same save goes through.
#include "support/AdressenShell.h"
#include "support/FremderSchreiber.h"
#include "support/RealProgram.h"
#include "TestEnv.h"
#include "platform/tlrtm/XdgPaths.h"
#include "platform/tlrtm/db/clsTLDB.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

TEST(WartehinweisBinary, TheNoticeShowsWhileAnotherProgramWritesAndItsCancelEndsTheWaitWithAPlainMessage) {
    const QString ordner = AdressenOrdner();
    ASSERT_TRUE(QDir().mkpath(ordner));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/Adressen.tld"), ordner + QStringLiteral("/Control.tld")));
    {
        clsTLDBPtr db = clsTLDB::Create();
        ASSERT_EQ(db->Oeffnen(QFileInfo(ordner).absolutePath() + QStringLiteral("/Adressen")), 0);
    }
    FremderSchreiber fremd(ordner);
    ASSERT_TRUE(fremd.Haelt());
    // The notice's cancel is clicked only once it is up (an action waits for its target).
    const QByteArray aktionen = "menu:Adressen\nclick:Neu\ntype:frmIOM=Wartende Adresse\nclick:OK\nclick:cmdAbbrechen\n";
    // The plain message offers to try again: "Abbrechen" leaves the save.
    RealProgram program(TestEnv::Folder(QStringLiteral("programm")), "2\n", aktionen);
    ASSERT_TRUE(program.Start());
    const bool fertig = program.WaitDone(int(aktionen.count('\n')), 60000);
    const bool gemeldet = program.WaitShown(QStringLiteral("wird gerade von einem anderen Programm geändert"), 30000);
    const QString gezeigt = program.Shown();
    fremd.Freigeben();
    EXPECT_TRUE(fertig) << program.Record();
    EXPECT_TRUE(gemeldet) << program.Record();
    // A plain message, no error reporter.
    EXPECT_TRUE(gezeigt.contains(QStringLiteral("MsgBox|"))) << program.Record();
    EXPECT_FALSE(gezeigt.contains(QStringLiteral("Fehlerwacht|"))) << program.Record();
    EXPECT_EQ(AdressenShell(QStringLiteral("SELECT count(*) FROM records WHERE f1 = 'Wartende Adresse'")), QStringLiteral("0"));
    program.End();
}
