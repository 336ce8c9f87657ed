// The real program: a text block written in the text database's mask with its memo editor (the
// editor's own font, none chosen), then inserted into a letter and printed to the test queue; the
// printed block uses the letter's font at the letter's size, as pdffonts and the words' boxes show.
#include "TestEnv.h"
#include "platform/widgets/DruckTestSupport.h"
#include "support/AdressenShell.h"
#include "support/RealProgram.h"

#include <QRegularExpression>

#include <cmath>

#include <gtest/gtest.h>

namespace {

QString TexteDatei() { return XdgPaths::DocumentsDir() + QStringLiteral("/Talvenor Velinor/Texte.DBD/Daten.sqlite"); }

// The font names pdffonts lists for pdf, without the subset prefix ("ABCDEF+").
QStringList Schriften(const QString& pdf) {
    QStringList out;
    const QStringList lines = DruckTest::Run(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'));
    for (int i = 2; i < lines.size(); ++i) {
        QString name = lines[i].section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        if (name.isEmpty()) continue;
        name.remove(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+")));
        out << name;
    }
    return out;
}

TEST(TextbausteinSchriftBinary, AnInsertedBlockPrintsInTheLettersFont) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";

    // The block as a user writes it: a new record of the text database, its text in the memo
    // editor (the real dialog), taken over with F10 and saved with the mask's OK.
    {
        const QByteArray actions = "menu:Textbausteine\nclick:Neu\ntype:frmIOM=grz\nkey:Tab\ntype:=Gruß\nkey:Tab\n"
                                   "click:cmdFunktion3\ntype:frmBigEdit=Mit freundlichen Grüßen\nkey:F10\nclick:OK\n";
        RealProgram program(TestEnv::Folder(QStringLiteral("baustein")), "", actions);
        program.UseRealDialogs(QString());
        program.SetEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        ASSERT_TRUE(program.Start());
        ASSERT_TRUE(program.WaitDone(int(actions.count('\n')), 60000)) << program.Record();
        ASSERT_TRUE(RealProgram::WaitFor([] {
            return SqliteShell(TexteDatei(), QStringLiteral("SELECT f3 FROM records WHERE f1 = 'grz'")).contains(QStringLiteral("Gr\\'fc\\'dfen"));
        })) << SqliteShell(TexteDatei(), QStringLiteral("SELECT * FROM records")).toStdString();
        program.End();
    }

    // The letter: its own text, the block from "Textbaustein einfügen", printed.
    const QSet<QString> before = DruckTest::CupsPdfsNow();
    const QByteArray actions = "menu:Brief erstellen\ntab:Strip=Text\ntype:tlRTF=Schriftprobe Anfang\n"
                               "click:Textbaustein einfügen\nclick:cmdButtons1\n";
    RealProgram program(TestEnv::Folder(QStringLiteral("brief")), "1\n1\n", actions);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitDone(int(actions.count('\n')), 60000)) << program.Record();
    const QString pdf = DruckTest::CupsPdfWith(before, QStringLiteral("Schriftprobe"));
    program.End();
    ASSERT_FALSE(pdf.isEmpty()) << program.Record();
    ASSERT_TRUE(DruckTest::Run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(QStringLiteral("Grüßen")))
        << program.Record();

    // Arial, the letter's font, is Liberation Sans here; the editor's own font would be DejaVu.
    EXPECT_EQ(Schriften(pdf).join(QLatin1Char(',')).toStdString(), "LiberationSans");
    const auto words = DruckTest::Words(pdf);
    const DruckTest::Word* brief = DruckTest::Find(words, QStringLiteral("Schriftprobe"));
    const DruckTest::Word* block = DruckTest::Find(words, QStringLiteral("Grüßen"));
    ASSERT_TRUE(brief && block);
    EXPECT_NEAR(block->yMax - block->yMin, brief->yMax - brief->yMin, 0.2);
}

}  // namespace
