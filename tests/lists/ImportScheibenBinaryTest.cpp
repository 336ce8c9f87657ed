// The real program imports a large CSV file into its address database while another program
// stores an address in the same database: the other program's save returns while the import is
// still running, and the program killed in the middle of the import leaves every slice it had
// committed and nothing of the one under way, read back with the database shell.
#include "TestEnv.h"
#include "platform/base/XdgPaths.h"
#include "platform/storage/SqliteStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "support/AdressenShell.h"
#include "support/FremdesSpeichern.h"
#include "support/RealProgram.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {


// The imported records the file holds (0 before the file exists).
long Importiert() { return AdressenShell(QStringLiteral("SELECT count(*) FROM records WHERE f1 <> 'Fremder Satz'")).toLong(); }

}  // namespace

TEST(ImportScheibenBinary, AnotherProgramsSaveReturnsDuringALargeImportAndAKillKeepsTheCommittedSlices) {
    constexpr long kZeilen = 150000;
    const QString ordner = AdressenOrdner();
    ASSERT_TRUE(QDir().mkpath(ordner));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/Adressen.tld"), ordner + QStringLiteral("/Control.tld")));
    const QString csv = TestEnv::Folder(QStringLiteral("import-quelle")) + QStringLiteral("/Adressen.csv");
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray text = "Name 1\r\n";
        for (long i = 1; i <= kZeilen; ++i) text += "Adressat " + QByteArray::number(qlonglong(i)) + "\r\n";
        f.write(text);
    }
    // The choice "CSV-Datei", the file, the notice about the automatic assignment.
    RealProgram program(TestEnv::Folder(QStringLiteral("import")), ("1\ntext:" + csv + "\n1\n").toUtf8(),
                        "menu:Adressen\nclick:Import...\nclick:Datei wählen...\nclick:Weiter >\nclick:Fertigstellen\n");
    ASSERT_TRUE(program.Start());
    // The import has committed its first slices and goes on.
    ASSERT_TRUE(RealProgram::WaitFor([] { return Importiert() > 0; }, 180000)) << program.Record();

    FremdesSpeichern fremd(QFileInfo(ordner).absolutePath() + QStringLiteral("/Adressen"), QStringLiteral("Fremder Satz"));
    const bool gespeichert = fremd.Gespeichert(60000);
    const long beimSpeichern = Importiert();
    EXPECT_TRUE(gespeichert) << fremd.Meldung().toStdString();
    EXPECT_LT(beimSpeichern, kZeilen) << "the import had ended before the other program's save returned";
    EXPECT_EQ(program.Process().state(), QProcess::Running);

    // Killed inside the import: what was committed stays, the slice under way is gone whole.
    const long vorher = Importiert();
    program.Process().kill();
    program.Process().waitForFinished(10000);
    const long nachher = Importiert();
    EXPECT_GE(nachher, vorher);
    EXPECT_LT(nachher, kZeilen);
    if (RunEngine() == Engine::Sqlite) {
        // SQLite's own check of its file, through a connection that knows the program's collation.
        clsTLDBPtr db = clsTLDB::Create();
        ASSERT_EQ(db->Oeffnen(QFileInfo(ordner).absolutePath() + QStringLiteral("/Adressen"), true), 0);
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(SqliteStorage::Handle(db->Storage()), "PRAGMA integrity_check", -1, &s, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok");
        sqlite3_finalize(s);
    }
    // The imported records are the file's first lines, in order, each whole.
    EXPECT_EQ(AdressenShell(QStringLiteral("SELECT count(*) FROM (SELECT f1, row_number() OVER (ORDER BY nr) AS i FROM records "
                                   "WHERE f1 <> 'Fremder Satz') AS z WHERE f1 = 'Adressat ' || i"))
                  .toLong(),
              nachher);
    EXPECT_EQ(AdressenShell(QStringLiteral("SELECT count(*) FROM records WHERE f1 = 'Fremder Satz'")), gespeichert ? QStringLiteral("1") : QStringLiteral("0"));
}
