// The real program's letter window: a letter saved under the name of another stored letter asks
// first and "Nein" keeps the other; a new letter after a fax starts on the printer the last
// print used, as the window stores it.
#include "TestEnv.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/TLPath.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/ControlTld.h"
#include "platform/storage/DbLog.h"
#include "platform/widgets/DruckTestSupport.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/rtf/RtfReader.h"
#include "platform/widgets/rtf/RtfWriter.h"
#include "support/RealProgram.h"
#include "support/TestStorage.h"

#include "core/TLStart.h"
#include "letter/BriefRegistry.h"
#include "letter/ClassFactoryBrief.h"
#include "platform/base/XdgPaths.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The folder the tests store their records in, and the one the first test reads back after the
// program has ended.
QString Arbeitsordner() { return Common().MakePath(XdgPaths::DocumentsDir(), Env().AppTitle()); }

TEST(BriefBinary, ASaveUnderAnotherLettersNameAsksAndNeinKeepsTheOther) {
    // The folder has to be set before the factory is asked for its database, since the record is
    // to land where the program will look for it.
    TLStart::WorkDir = Arbeitsordner();
    ClassFactoryBrief::ResetForTests();
    {
        // The inner block ends the life of the record pointer before the factory is reset below.
        clsTLRecordPtr r = ClassFactoryBrief::Briefe()->NeuerRecord();
        r->SetFeld(1, QStringLiteral("Angebot"));
        // Fields 1 and 6 are the name and the text, read back below as f1 and f6.
        r->SetFeld(6, QStringLiteral("Der alte Text"));
        r->Speichern();
    }
    ClassFactoryBrief::ResetForTests();
    TLStart::WorkDir.clear();

    // Each action ends with a line feed, so counting them gives the number of steps WaitDone has
    // to see, four here.
    const QByteArray actions = "menu:Brief erstellen\ntab:Strip=Text\ntype:tlRTF=Ein neuer Text\nclick:cmdButtons4\n";
    RealProgram program(TestEnv::Folder(QStringLiteral("speichern")), "text:Angebot\n7\n", actions);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitDone(int(actions.count('\n')), 60000)) << program.Record();
    // Without this check the test could pass for the wrong reason: the old letter would also be
    // unchanged if the save had never reached the question.
    ASSERT_TRUE(program.WaitShown(QStringLiteral("Es ist bereits ein Brief mit dem Namen „Angebot“ gespeichert."))) << program.Record();
    program.End();
    // The query has no condition, so a second record added beside the old one would fail the
    // comparison just as an overwritten text would.
    EXPECT_EQ(ReadBackStorage(Arbeitsordner() + QStringLiteral("/Briefe"), QStringLiteral("SELECT f1, f6 FROM records")).trimmed(),
              QStringLiteral("Angebot|Der alte Text"));
}

// The queue a CUPS job went to, from its printer address.
QString Warteschlange(const QString& pdf) {
    // The job number comes from the PDF's file name: "job_17.pdf" gives 17. The queue is the last
    // part of the printer address, "Fax" for one ending in "/printers/Fax". A name without a
    // number gives an empty string, which equals no queue.
    const QRegularExpressionMatch job = QRegularExpression(QStringLiteral("job_(\\d+)\\.pdf$")).match(pdf);
    if (!job.hasMatch()) return QString();
    return DruckTest::JobAttribute(job.captured(1).toInt(), "job-printer-uri").section(QLatin1Char('/'), -1);
}

// No action picks a printer, so both letters go to whatever the window starts with: the first
// takes the value written to the registry here, the second what is stored after the fax.
TEST(BriefBinary, ANewLetterAfterAFaxStartsOnThePrinterOfTheLastPrint) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    TLStart::WorkDir = Arbeitsordner();
    ClassFactoryBrief::ResetForTests();
    {
        clsTLRecordPtr r = ClassFactoryBrief::Adressen()->NeuerRecord();
        r->SetFeld(1, QStringLiteral("Weiß Elektro"));
        r->SetFeld(8, QStringLiteral("089 765432"));
        r->Speichern();
    }
    ClassFactoryBrief::ResetForTests();
    TLStart::WorkDir.clear();
    ASSERT_TRUE(BriefRegistry::Write(BriefRegistry::kBrief, QStringLiteral("Drucker"), QStringLiteral("Fax")));

    // Taken before the program starts, so that PDFs left by earlier jobs are not mistaken for
    // these two.
    const QSet<QString> before = DruckTest::CupsPdfsNow();
    // The fax, the window closed, and a new letter without an addressee printed.
    const QByteArray actions = "menu:Brief erstellen\nclick:cmdAdresseSuchen\ntab:Strip=Text\ntype:tlRTF=Erstens Fax\n"
                               "click:cmdButtons1\nclick:cmdButtons0\nmenu:Brief erstellen\ntab:Strip=Text\n"
                               "type:tlRTF=Zweitens Brief\nclick:cmdButtons1\n";
    RealProgram program(TestEnv::Folder(QStringLiteral("danach")), "1\n", actions);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitDone(int(actions.count('\n')), 120000)) << program.Record();
    // The two jobs are told apart by a word that occurs in just one of the letters.
    const QString fax = DruckTest::CupsPdfWith(before, QStringLiteral("Erstens"));
    const QString brief = DruckTest::CupsPdfWith(before, QStringLiteral("Zweitens"));
    program.End();
    // Both PDFs must exist; one missing is enough to stop here.
    ASSERT_FALSE(fax.isEmpty() || brief.isEmpty()) << program.Record();
    EXPECT_EQ(Warteschlange(fax), QStringLiteral("Fax"));
    EXPECT_EQ(Warteschlange(brief), QStringLiteral("Fax"));
    EXPECT_EQ(BriefRegistry::Read(BriefRegistry::kBrief, QStringLiteral("Drucker")), QStringLiteral("Fax"));
}

}  // namespace
