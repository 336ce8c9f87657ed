// The main window's close box (sent through the window system, as a window manager sends it)
// during a long run: the quit question comes while the run goes on. "Nein" leaves the run going to
// its end, counted from outside with the database shell; "Ja" stops it, and before the program
// ends its message tells what the file holds, as the log book then does too.
#include "TestEnv.h"
#include "support/TestFiles.h"
#include "core/TLStart.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "support/AdressenShell.h"
#include "support/RealProgram.h"
#include "support/XSchliessen.h"
#include "support/XServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr long kSaetze = 40000;
const QString kFrage = QStringLiteral("Möchten Sie Talvenor Velinor jetzt beenden?");

// The address database with n addresses, none flagged.
void Adressen(long n) {
    const QString dbd = AdressenOrdner();
    QDir(dbd).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(dbd));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/Adressen.tld"), dbd + QStringLiteral("/Control.tld")));
    clsTLDBPtr db = clsTLDB::Create();
    ASSERT_EQ(db->Oeffnen(QFileInfo(dbd).absolutePath() + QStringLiteral("/Adressen")), 0);
    std::vector<QStringList> saetze;
    saetze.reserve(std::size_t(n));
    for (long i = 1; i <= n; ++i)
        saetze.push_back({QStringLiteral("Adler%1").arg(i, 6, 10, QLatin1Char('0')), QString(), QString(), QStringLiteral("Weg %1").arg(i),
                          QStringLiteral("24100 Kiel")});
    std::size_t angehaengt = 0;
    db->BeginTrans();
    db->Storage().ReiheEinfuegen(saetze, angehaengt);
    db->CommitTrans();
    ASSERT_EQ(angehaengt, std::size_t(n));
}

long Zahl(const QString& sql) { return AdressenShell(sql).toLong(); }

QString Logbuch() {
    return TestFiles::ReadText(TLStart::LogFilePath());
}

}  // namespace

TEST(EndeFragtZuerstBinary, TheCloseBoxDuringARunAsksWhileItGoesOnNeinLetsItEndJaStopsItAndSaysSo) {
    XServer x;
    if (x.Display().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    const QByteArray selektion = "menu:Adressen\nclick:Selektieren\ntype:frmIOM=#\nclick:Start\nwait:Inhalt ändern\n";
    const struct Lauf {
        const char* name;
        std::function<void()> vorbereiten;
        QByteArray antworten;  // before the quit question
        QByteArray aktionen;   // up to the run's start
        QString stand;         // what the file holds of the run's work
        // The stopped run's message: the count it tells.
        QString meldung;
    } laeufe[] = {
        {"Inhalt ändern", [] { Adressen(kSaetze); }, "",
         selektion + "click:Inhalt ändern\ntype:lstBox(1)=V015\nclick:Weiter >\ntype:txtField(2)=Ende\nclick:Fertigstellen\n",
         QStringLiteral("SELECT count(*) FROM records WHERE f15 = 'Ende'"),
         QStringLiteral("Der Lauf wurde angehalten\\. Der Feldinhalt wurde in (\\d+) der %1 selektierten Datensätze geändert\\.").arg(kSaetze)},
        {"Löschkennung", [] { Adressen(kSaetze); }, "", selektion + "click:cmdButtons7\n",
         QStringLiteral("SELECT count(*) FROM records WHERE geloescht <> 0"),
         QStringLiteral("Der Lauf wurde angehalten\\. Die Löschkennung wurde bei (\\d+) Datens(?:atz|ätzen) gesetzt\\.")},
    };
    for (const Lauf& l : laeufe) {
        for (const bool ja : {false, true}) {
            SCOPED_TRACE(std::string(l.name) + (ja ? ", Ja" : ", Nein"));
            l.vorbereiten();
            QFile::remove(TLStart::LogFilePath());
            RealProgram program(TestEnv::Folder(QStringLiteral("%1-%2").arg(QString::fromUtf8(l.name).replace(QLatin1Char(' '), QLatin1Char('_'))).arg(ja)),
                                l.antworten + (ja ? "6\n" : "7\n"), l.aktionen);
            program.SetEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            program.SetEnv(QStringLiteral("DISPLAY"), x.Display());
            ASSERT_TRUE(program.Start());
            // The run has committed its first records and goes on.
            ASSERT_TRUE(RealProgram::WaitFor([&] { return Zahl(l.stand) > 0; }, 180000)) << program.Record();
            ASSERT_LT(Zahl(l.stand), kSaetze) << "the run ended before the close box came";
            ASSERT_TRUE(XSchliessen::Fenster(x.Display(), QStringLiteral("Talvenor Velinor")));
            ASSERT_TRUE(program.WaitShown(kFrage, 60000)) << program.Record();
            if (!ja) {
                // The run goes on to its end, and the program stays.
                EXPECT_TRUE(RealProgram::WaitFor([&] { return Zahl(l.stand) == kSaetze; }, 300000)) << Zahl(l.stand) << "\n" << program.Record();
                EXPECT_EQ(program.Process().state(), QProcess::Running);
                EXPECT_FALSE(program.Shown().contains(QLatin1String("angehalten"))) << program.Record();
                EXPECT_EQ(program.Shown().count(kFrage), 1) << program.Record();
                program.End();
                continue;
            }
            EXPECT_TRUE(program.WaitEnded(300000)) << "not ended with status 0 after \"Ja\"\n" << program.Record();
            const QString gezeigt = program.Shown();
            // The message came after the question, and tells what the file holds.
            const qsizetype frage = gezeigt.indexOf(kFrage);
            const QRegularExpressionMatch m = QRegularExpression(l.meldung).match(gezeigt);
            ASSERT_TRUE(m.hasMatch()) << program.Record();
            EXPECT_GT(m.capturedStart(), frage);
            const long gemeldet = m.captured(m.lastCapturedIndex()).toLong();
            EXPECT_EQ(Zahl(l.stand), gemeldet) << program.Record();
            EXPECT_GT(gemeldet, 0);
            EXPECT_LT(gemeldet, kSaetze);
            EXPECT_TRUE(Logbuch().contains(m.captured(0))) << Logbuch().toStdString();
        }
    }
}
