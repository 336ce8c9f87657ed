// The real program sets the deletion mark of the selected addresses and the user stops the run
// part-way: the message counts exactly the records the database file holds flagged afterwards,
// read back with the database shell, and the file holds no more.
#include "support/AdressenShell.h"
#include "support/RealProgram.h"
#include "TestEnv.h"
#include "platform/tlrtm/XdgPaths.h"
#include "platform/tlrtm/db/clsTLDB.h"
#include "platform/tlrtm/db/clsTLRecord.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(FlagLaufBinary, AStoppedDeletionRunCountsExactlyTheRecordsTheFileHoldsFlagged) {
    constexpr long kSaetze = 5000;
    const QString ordner = AdressenOrdner();
    ASSERT_TRUE(QDir().mkpath(ordner));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/Adressen.tld"), ordner + QStringLiteral("/Control.tld")));
    {
        clsTLDBPtr db = clsTLDB::Create();
        ASSERT_EQ(db->Oeffnen(QFileInfo(ordner).absolutePath() + QStringLiteral("/Adressen")), 0);
        db->BeginTrans();
        for (long i = 1; i <= kSaetze; ++i) {
            clsTLRecordPtr r = db->NeuerRecord();
            r->SetFeld(1, QStringLiteral("Adressat %1").arg(i));
            r->Speichern();
        }
        db->CommitTrans();
    }
    const QByteArray aktionen =
        "menu:Adressen\nclick:Selektieren\ntype:=#\nclick:Start\nwait:Inhalt ändern\nclick:cmdButtons7\nclick:cmdStartStop\n";
    RealProgram program(TestEnv::Folder(QStringLiteral("lauf")), "", aktionen);
    ASSERT_TRUE(program.Start());
    const bool fertig = program.WaitDone(int(aktionen.count('\n')), 120000);
    const bool gemeldet = program.WaitShown(QStringLiteral("Der Lauf wurde angehalten."), 60000);
    const QString gezeigt = program.Shown();
    program.End();
    ASSERT_TRUE(fertig) << program.Record();
    ASSERT_TRUE(gemeldet) << program.Record();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Die Löschkennung wurde bei (\\d+) Datens(?:atz|ätzen) gesetzt\\.")).match(gezeigt);
    ASSERT_TRUE(m.hasMatch()) << program.Record();
    const long gemeldeteZahl = m.captured(1).toLong();
    EXPECT_EQ(AdressenShell(QStringLiteral("SELECT count(*) FROM records WHERE geloescht <> 0")).toLong(), gemeldeteZahl) << program.Record();
    EXPECT_GT(gemeldeteZahl, 0);
    EXPECT_LT(gemeldeteZahl, kSaetze);
}
