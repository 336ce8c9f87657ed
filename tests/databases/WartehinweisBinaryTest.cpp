// The real program saves a new address while another program holds the database's write lock:
// the program shows its waiting notice, "Abbrechen" on it ends the wait, and the user is told in a
// plain message, not by the error reporter; the address is not stored (read back with the
// database shell). Once the other program has let go, the same save goes through.
#include "TestEnv.h"
#include "platform/base/XdgPaths.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "support/AdressenShell.h"
#include "support/FremderSchreiber.h"
#include "support/RealProgram.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

// Both ways a user gives up the wait: a click on "Abbrechen" and the Escape key, delivered as
// the window system delivers them. The wait ends at once (the other program still holds the lock),
// the user is told in a plain message, and the mask keeps what was typed and takes the keys again:
// once the other program has let go, the same save stores it (by a click on OK, and by F10).
TEST(WartehinweisBinary, AClickOnAbbrechenAndEscapeEndTheWaitAtOnceAndTheMaskKeepsItsEntries) {
    const QString ordner = AdressenOrdner();
    ASSERT_TRUE(QDir().mkpath(ordner));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/Adressen.tld"), ordner + QStringLiteral("/Control.tld")));
    {
        clsTLDBPtr db = clsTLDB::Create();
        ASSERT_EQ(db->Oeffnen(QFileInfo(ordner).absolutePath() + QStringLiteral("/Adressen")), 0);
    }
    const struct {
        const char* name;
        const char* abbruch;  // the notice's own window in front first where the key goes to it
        const char* speichern;
    } faelle[] = {{"Abbrechen geklickt", "click:cmdAbbrechen\n", "click:OK\n"},
                  {"Escape gedrückt", "wait:frmWartehinweis\nkey:Escape\n", "key:F10\n"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString name = QString::fromUtf8(f.name);
        const QString gate = TestEnv::Folder(QStringLiteral("gate")) + QLatin1Char('/') + QString(name).replace(QLatin1Char(' '), QLatin1Char('_'));
        const QByteArray aktionen = "menu:Adressen\nclick:Neu\ntype:frmIOM=" + name.toUtf8() + "\nclick:OK\n" + f.abbruch + "gate:" +
                                    gate.toUtf8() + "\n" + f.speichern;
        const QString zaehlen = QStringLiteral("SELECT count(*) FROM records WHERE f1 = '%1'").arg(name);
        auto fremd = std::make_unique<FremderSchreiber>(ordner);
        ASSERT_TRUE(fremd->Haelt());
        // The plain message offers to try again: "Abbrechen" leaves the save, the mask open.
        RealProgram program(TestEnv::Folder(QStringLiteral("programm")), "2\n", aktionen);
        ASSERT_TRUE(program.Start());
        const int bisAbbruch = 4 + int(QByteArray(f.abbruch).count('\n'));
        ASSERT_TRUE(program.WaitDone(bisAbbruch, 60000)) << program.Record();
        QElapsedTimer seit;
        seit.start();
        ASSERT_TRUE(program.WaitShown(QStringLiteral("wird gerade von einem anderen Programm geändert"), 30000)) << program.Record();
        EXPECT_LT(seit.elapsed(), 1000) << "the wait went on after it was given up";
        EXPECT_FALSE(program.Shown().contains(QStringLiteral("Fehlerwacht|"))) << program.Record();
        EXPECT_EQ(AdressenShell(zaehlen), QStringLiteral("0"));
        // The other program lets go; the mask's OK stores what was typed before the wait.
        fremd.reset();
        ASSERT_TRUE(QFile(gate).open(QIODevice::WriteOnly));
        EXPECT_TRUE(RealProgram::WaitFor([&] { return AdressenShell(zaehlen) == QStringLiteral("1"); }, 60000)) << program.Record();
        program.End();
    }
}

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
