// The real program on an X server with a German key map: the letter's addressee chosen with
// "Adresse wählen" by typing the start of a name over the one the chooser opens with, then the
// letter faxed; the number CUPS holds for the job is the chosen addressee's. The same after
// "Inhalt ändern" ran over the address database, whose shared object it leaves in record order.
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
#include "support/XServer.h"

#include "core/TLStart.h"
#include "letter/BriefRegistry.h"
#include "letter/ClassFactoryBrief.h"
#include "platform/base/XdgPaths.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct Fall {
    const char* what;
    QByteArray vorher;  // actions before the letter
    QString marke;      // a word of the letter's text, to find its job
};

TEST(AdresseWaehlenBinary, TheTypedNameReplacesTheOneTheChooserOpensWithAndTheFaxGoesToItsRecord) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    TLStart::WorkDir = Common().MakePath(XdgPaths::DocumentsDir(), Env().AppTitle());
    ClassFactoryBrief::ResetForTests();
    {
        // In record order another "Wei…" comes first; in name order "Weiß Elektro" is the first
        // name from "Wei" on.
        const QStringList namen{QStringLiteral("Müller-Weiß GmbH"), QStringLiteral("Öztürk Bau"), QStringLiteral("Weiß Elektro"),
                                QStringLiteral("Zander")};
        const QStringList faxe{QStringLiteral("030 222222"), QStringLiteral("0211 111111"), QStringLiteral("089 765432"),
                               QStringLiteral("040 333333")};
        for (int i = 0; i < namen.size(); ++i) {
            clsTLRecordPtr r = ClassFactoryBrief::Adressen()->NeuerRecord();
            r->SetFeld(1, namen[i]);
            r->SetFeld(5, QStringLiteral("80331 München"));
            r->SetFeld(8, faxe[i]);
            r->Speichern();
        }
    }
    ClassFactoryBrief::ResetForTests();
    TLStart::WorkDir.clear();
    ASSERT_TRUE(BriefRegistry::Write(BriefRegistry::kBrief, QStringLiteral("Drucker"), QStringLiteral("Fax")));

    XServer x;
    ASSERT_FALSE(x.Display().isEmpty());
    QProcess karte;
    karte.start(QStringLiteral("setxkbmap"), {QStringLiteral("-display"), x.Display(), QStringLiteral("de")});
    ASSERT_TRUE(karte.waitForFinished(10000) && karte.exitCode() == 0) << karte.readAllStandardError().toStdString();

    const QList<Fall> faelle{
        {"a letter opened at once", QByteArray(), QStringLiteral("Gleich")},
        {"after a field change over every address",
         "menu:Adressen\nclick:Selektieren\ntype:frmIOM=#\nclick:Start\nwait:Inhalt ändern\nclick:Inhalt ändern\n"
         "type:lstBox(1)=V002\nclick:Weiter >\ntype:TLText(2)=Einkauf\nclick:Fertigstellen\n",
         QStringLiteral("Danach")},
    };
    int k = 0;
    for (const Fall& f : faelle) {
        const QSet<QString> before = DruckTest::CupsPdfsNow();
        // One addressee chosen first; the chooser opened again shows its name, and "Wei" typed
        // takes its place.
        const QByteArray actions = f.vorher +
                                   "menu:Brief erstellen\nclick:cmdAdresseSuchen\ntype:txtSuchen=Öz\nkey:Return\n"
                                   "click:cmdAdresseSuchen\ntype:txtSuchen=Wei\nkey:Return\n"
                                   "tab:Strip=Text\ntype:tlRTF=" +
                                   f.marke.toUtf8() + " Fax\nclick:cmdButtons1\n";
        RealProgram program(TestEnv::Folder(QStringLiteral("fall%1").arg(k++)), "", actions);
        program.UseRealDialogs(x.Display());
        ASSERT_TRUE(program.Start()) << f.what;
        ASSERT_TRUE(program.WaitDone(int(actions.count('\n')), 120000)) << f.what << program.Record();
        const QString pdf = DruckTest::CupsPdfWith(before, f.marke);
        program.End();
        ASSERT_FALSE(pdf.isEmpty()) << f.what << program.Record();
        const QString text = DruckTest::Run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        EXPECT_TRUE(text.contains(QStringLiteral("Weiß Elektro"))) << f.what << text.toStdString();
        const QRegularExpressionMatch job = QRegularExpression(QStringLiteral("job_(\\d+)\\.pdf$")).match(pdf);
        ASSERT_TRUE(job.hasMatch()) << pdf.toStdString();
        EXPECT_EQ(DruckTest::JobAttribute(job.captured(1).toInt(), "phone"), QStringLiteral("089 765432")) << f.what;
    }
}

}  // namespace
