// The real program sets the deletion mark of 30 selected addresses through the selected list's
// "Löschen" while another program holds the 15th: the other 29 are flagged, the 15th is not, and
// the program says so. Read back with the engine's own client.
#include "DatenbankenTestSupport.h"
#include "TestEnv.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "support/AdressenShell.h"
#include "support/RealProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(GehaltenBinary, TheSelectedListsLoeschenSkipsTheRecordAnotherProgramHoldsAndSaysSo) {
    constexpr long kSaetze = 30;
    const QString ordner = AdressenOrdner();
    // QFile::copy refuses to overwrite, so a Control.tld left from an earlier run would make the
    // copy below fail.
    QDir(ordner).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(ordner));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/Adressen.tld"), ordner + QStringLiteral("/Control.tld")));
    const QString pfad = QFileInfo(ordner).absolutePath() + QStringLiteral("/Adressen");
    {
        // The inner block drops this process's own database and record pointers before the other
        // two processes start.
        clsTLDBPtr db = clsTLDB::Create();
        ASSERT_EQ(db->Oeffnen(pfad), 0);
        for (long i = 1; i <= kSaetze; ++i) {
            clsTLRecordPtr r = db->NeuerRecord();
            r->SetFeld(1, QStringLiteral("Adressat %1").arg(i));
            r->Speichern();
        }
    }
    DatenbankenTest::Kind anderer(QStringLiteral("sperre"), pfad, 15);
    // Without waiting for the child's report, the program could reach record 15 before it is held,
    // and all 30 would be flagged.
    ASSERT_TRUE(anderer.Zeile(QStringLiteral("BEREIT")));
    const QByteArray aktionen = "menu:Adressen\nclick:Selektieren\ntype:frmIOM=#\nclick:Start\nwait:Inhalt ändern\nclick:cmdButtons7\n";
    RealProgram program(TestEnv::Folder(QStringLiteral("gehalten")), "", aktionen);
    ASSERT_TRUE(program.Start());
    // Each action ends in a newline, the last one too, so counting them gives the number of steps
    // to wait for, here 6.
    const bool fertig = program.WaitDone(int(aktionen.count('\n')), 120000);
    const bool gemeldet = program.WaitShown(QStringLiteral("wird gerade bearbeitet"), 60000);
    // The shown text is fetched before End(), and the asserts come after it, because a failing
    // ASSERT returns at once and would skip End().
    const QString gezeigt = program.Shown();
    program.End();
    ASSERT_TRUE(fertig) << program.Record();
    ASSERT_TRUE(gemeldet) << program.Record();
    EXPECT_TRUE(gezeigt.contains(
        QStringLiteral("Die Löschkennung wurde bei 29 Datensätzen gesetzt. 1 Datensatz wird gerade bearbeitet und wurde nicht geändert.")))
        << program.Record();
    // The first count is 30 - 1 = 29; the second, 0, proves that the unflagged record is number 15
    // and not some other.
    EXPECT_EQ(AdressenShell(QStringLiteral("SELECT count(*), count(*) FILTER (WHERE nr = 15) FROM records WHERE geloescht <> 0")),
              QStringLiteral("29|0"))
        << program.Record();
}
