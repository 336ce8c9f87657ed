// The real program: a record chosen in the letter window, then another addressee typed over its
// name and the letter printed to the fax queue; the job CUPS holds carries no number of the
// record chosen first.
#include "TestEnv.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/TLPath.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/ControlTld.h"
#include "platform/storage/DbLog.h"
#include "platform/widgets/DruckTestSupport.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/rtf/RtfWriter.h"
#include "support/RealProgram.h"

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

TEST(BriefFaxBinary, TheFaxOfATypedAddresseeCarriesNoNumberOfTheRecordChosenBefore) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    TLStart::WorkDir = Common().MakePath(XdgPaths::DocumentsDir(), Env().AppTitle());
    ClassFactoryBrief::ResetForTests();
    {
        clsTLRecordPtr r = ClassFactoryBrief::Adressen()->NeuerRecord();
        r->SetFeld(1, QStringLiteral("Jürgen Müller-Łęcka"));
        r->SetFeld(4, QStringLiteral("Lindenweg 3"));
        r->SetFeld(5, QStringLiteral("01067 Dresden"));
        r->SetFeld(8, QStringLiteral("0351 123456"));
        r->Speichern();
    }
    ClassFactoryBrief::ResetForTests();
    TLStart::WorkDir.clear();
    ASSERT_TRUE(BriefRegistry::Write(BriefRegistry::kBrief, QStringLiteral("Drucker"), QStringLiteral("Fax")));

    const QSet<QString> before = DruckTest::CupsPdfsNow();
    // The record chosen with the button beside Name 1; the focus into Name 1 as the program
    // puts it there, and the new name typed over the chosen one.
    const QByteArray actions = "menu:Brief erstellen\nclick:cmdAdresseSuchen\ntype:tlAdresse=\ntype:=Anna Neu\n"
                               "tab:Strip=Text\ntype:tlRTF=Fax an Frau Neu\nclick:cmdButtons1\n";
    RealProgram program(TestEnv::Folder(QStringLiteral("fax")), "1\n", actions);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitDone(int(actions.count('\n')), 60000)) << program.Record();
    const QString pdf = DruckTest::CupsPdfWith(before, QStringLiteral("Fax an Frau Neu"));
    program.End();
    ASSERT_FALSE(pdf.isEmpty()) << program.Record();
    const QString text = DruckTest::Run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Anna Neu"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Müller"))) << text.toStdString();
    const QRegularExpressionMatch job = QRegularExpression(QStringLiteral("job_(\\d+)\\.pdf$")).match(pdf);
    ASSERT_TRUE(job.hasMatch()) << pdf.toStdString();
    EXPECT_NE(DruckTest::JobAttribute(job.captured(1).toInt(), "phone"), QStringLiteral("0351 123456"));
}

}  // namespace
