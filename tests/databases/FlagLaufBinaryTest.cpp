// The real program sets the deletion mark of the selected addresses and the user stops the run
// part-way: the message counts exactly the records the database file holds flagged afterwards,
// read back with the database shell, and the file holds no more.
#include "KleinerDatentraeger.h"
#include "TestEnv.h"
#include "platform/base/XdgPaths.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "support/AdressenMitSaetzen.h"
#include "support/AdressenShell.h"
#include "support/RealProgram.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(FlagLaufBinary, AStoppedDeletionRunCountsExactlyTheRecordsTheFileHoldsFlagged) {
    // Enough records that the stop, pressed a moment after the start, lands inside the run.
    constexpr long kSaetze = 20000;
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
        "menu:Adressen\nclick:Selektieren\ntype:frmIOM=#\nclick:Start\nwait:Inhalt ändern\nclick:cmdButtons7\nclick:cmdStartStop\n";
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
    EXPECT_LT(gemeldeteZahl, kSaetze) << program.Record();
}

// The letter window's close asked for while the deletion mark is set on many records, then the
// disk fills: the run holds the user's input of other windows back (a click there would land in
// its open slice), so the close waits; the run goes on, its failure is still reported and told
// with what the file holds, and the letter window closes afterwards.
TEST(FlagLaufBinary, ADiskFillingUpAfterAnotherWindowClosedIsStillReported) {
    constexpr int kSaetze = 50000;
    KleinerDatentraeger platte(QStringLiteral("flag-dokumente"), 96 * 1024);
    if (!platte.Bereit()) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
    const QString ordner = platte.Ordner() + QStringLiteral("/Talvenor Velinor");
    TestDaten::AdressenMitSaetzen(ordner, kSaetze);
    const QByteArray aktionen = "menu:Brief erstellen\nwait:frmBrief\nmenu:Adressen\nclick:Selektieren\ntype:frmIOM=#\nclick:Start\n"
                                "wait:Inhalt ändern\nclick:cmdButtons7\nclose:frmBrief\n";
    // "leave" for the error reporter, then the message is taken.
    RealProgram program(TestEnv::Folder(QStringLiteral("lauf-voll")), "2\n1\n", aktionen);
    program.SetEnv(QStringLiteral("XDG_DOCUMENTS_DIR"), platte.Ordner());
    ASSERT_TRUE(program.Start());
    // The run has begun (the close waits for it).
    const bool begonnen = program.WaitDone(int(aktionen.count('\n')) - 1, 180000);
    // The disk fills while the run works on.
    platte.Fuellen();
    const bool gemeldet = program.WaitShown(QStringLiteral("wurde nicht gespeichert."), 180000);
    const bool geschlossen = program.WaitDone(int(aktionen.count('\n')), 180000);
    const QString gezeigt = program.Shown();
    program.End();
    ASSERT_TRUE(begonnen) << program.Record();
    EXPECT_TRUE(geschlossen) << program.Record();
    EXPECT_TRUE(gezeigt.contains(QLatin1String("Fehlerwacht|"))) << program.Record();
    ASSERT_TRUE(gemeldet) << program.Record();
    // The message counts what the file holds: the records flagged by the run, besides every
    // tenth flagged before it.
    platte.Freimachen();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Gespeichert wurde die Änderung bei (\\d+) Datens")).match(gezeigt);
    const long gespeichert = m.hasMatch() ? m.captured(1).toLong() : 0;
    const long vorher = kSaetze / 10;
    const QString imFile = SqliteShell(ordner + QStringLiteral("/Adressen.DBD/Daten.sqlite"), QStringLiteral("SELECT count(*) FROM records WHERE geloescht <> 0"));
    EXPECT_LT(imFile.toLong(), kSaetze) << program.Record();
    EXPECT_GE(imFile.toLong(), vorher);
    EXPECT_LE(imFile.toLong(), vorher + gespeichert) << program.Record();
}
