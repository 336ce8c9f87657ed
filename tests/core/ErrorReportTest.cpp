/*
 * Checks the error protocol from its text blocks to the printer and the mail subject. The compose
 * tests feed fixed facts to the block builders and compare the resulting texts, so a changed
 * blank, tab or CR LF fails them; the system block is read from the running machine instead. The
 * print tests swap the output behind the print object, once to record the job while the real queue
 * still gets it and once to refuse it, and put the former output back before an assertion can
 * leave the test. The queue test then reads the PDF back and compares it with the wrapped lines of
 * the same report.
 */
#include "core/ErrorReport.h"
#include "core/ErrorReportOutput.h"

#include "platform/base/TLError.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/print/Druck.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

using namespace ErrorReport;

namespace {
// The rule between the sections: 100 dashes and CR LF. The expected texts are built from it, so a
// rule of another length fails the layout test.
const QString Sep100 = QString(100, QLatin1Char('-')) + QStringLiteral("\r\n");
}

TEST(ErrorReportCompose, LayoutOfTheReport) {
    DialogView v;
    v.caption = QStringLiteral("DEDovuz  V6.0.12 - Fehlermeldung");
    v.errorFrameCaption = QStringLiteral("Fehlerbeschreibung:");
    // Titles and values are paired by position. The fourth value is a null string, and its row
    // still appears in the report, as the title and a tab with nothing after it.
    v.errorTitles = QStringList{QStringLiteral("Fehler-Nr:"), QStringLiteral("Modul:"), QStringLiteral("Prozedur:"), QStringLiteral("Zeilen-Nr.:")};
    v.errorValues = QStringList{QStringLiteral("53 (x), Source: y"), QStringLiteral("clsA"), QStringLiteral("Go"), QString()};
    // The time is not one of the pairs: it comes out as a fifth row, "Datum/Uhrzeit", after them.
    // Single digits are padded, so 7:08:09 on 5 March gives "05.03.2024 07:08:09".
    v.errTime = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9));
    // The section heading comes out in capitals and without the mnemonic mark: "&Callstack:"
    // stands in the report as "CALLSTACK:".
    v.callStackFrameCaption = QStringLiteral("&Callstack:");
    // Each line is indented by ten blanks. A parameter line keeps its own leading tab behind that
    // indent, which sets it off from the procedure it belongs to.
    v.callStackLines = QStringList{QStringLiteral("07:08:09 [clsA] Public Sub Go(ByVal N As Long)"), QStringLiteral("\tN:\t(Long) 3")};
    const QString t = BuildProtocol(v, UserData(), QStringLiteral("Programmverzeichnis: /opt\r\n"), QStringLiteral("05.03.2024 07:00:00"),
                                    QStringLiteral("SYSTEMINFO:\r\n"));
    // The whole text is compared, so the order of the sections is fixed too: heading, program,
    // error, call stack, system, with a rule after each. The user data is empty here and leaves
    // nothing but the line break after the slash.
    EXPECT_EQ(t, Sep100 + QStringLiteral("F E H L E R P R O T O K O L L vom TALVENOR Fehlerwacht\r\n") + Sep100 +
                     QStringLiteral("DEDovuz  V6.0.12 - Fehlermeldung / \r\nProgrammverzeichnis: /opt\r\nProgrammstart: 05.03.2024 07:00:00\r\n") +
                     Sep100 +
                     QStringLiteral("FEHLERBESCHREIBUNG:\r\n          Fehler-Nr:\t53 (x), Source: y\r\n          Modul:\tclsA\r\n"
                                    "          Prozedur:\tGo\r\n          Zeilen-Nr.:\t\r\n          Datum/Uhrzeit:\t05.03.2024 07:08:09\r\n") +
                     Sep100 +
                     QStringLiteral("CALLSTACK:\r\n          07:08:09 [clsA] Public Sub Go(ByVal N As Long)\r\n          \tN:\t(Long) 3\r\n") +
                     Sep100 + QStringLiteral("SYSTEMINFO:\r\n") + Sep100);
    v.callStackLines.clear();
    // With no entries the heading stays and the next rule follows it directly.
    EXPECT_TRUE(BuildProtocol(v, UserData(), QString(), QString(), QString()).contains(QStringLiteral("CALLSTACK:\r\n") + Sep100));
    // An empty start time drops its whole line; no bare title is left behind.
    EXPECT_FALSE(BuildProtocol(v, UserData(), QString(), QString(), QString()).contains(QStringLiteral("Programmstart")));
}

TEST(ErrorReportCompose, UserBlock) {
    struct Case { UserData u; const char* text; };
    // The customer number has a line of its own, and the line break of the empty user part follows
    // it. Town and telephone without a name are left out, as the third row shows: it gives the
    // same text as no data at all. With a name, town, telephone, mail address and remark follow
    // it.
    const Case cases[] = {
        {{}, "\r\n"},
        {{QStringLiteral("4711"), {}, {}, {}, {}, {}}, "KundenID:4711\r\n\r\n"},
        {{{}, {}, QStringLiteral("Bonn"), QStringLiteral("0228"), {}, {}}, "\r\n"},
        {{{}, QStringLiteral("Meier"), QStringLiteral("Bonn"), QStringLiteral("0228"), QStringLiteral("m@x.de"), QStringLiteral("Info")},
         "Anwender: Meier in Bonn Tel: 0228\r\n   E-Mail: m@x.de\r\nInfo\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(UserBlock(c.u), QString::fromUtf8(c.text)) << c.text;
}

TEST(ErrorReportCompose, ProgramBlock) {
    ProgramFacts p;
    p.programFile = QStringLiteral("DEDovuz");
    p.fileTime = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
    p.programDir = QStringLiteral("/opt/velinor");
    // The working directory is still empty, so there are two lines and none for it.
    EXPECT_EQ(ProgramBlock(p), QStringLiteral("Programm: DEDovuz vom 02.01.2024 03:04:05\r\nProgrammverzeichnis: /opt/velinor\r\n"));
    p.workDir = QStringLiteral("/mnt/daten/velinor");
    // -1 leaves the drive type out, while 0 is a type of its own with the text "UnknownType". A
    // number without a name, such as 7, is printed as the number.
    const std::pair<int, const char*> drives[] = {{-1, ""}, {0, " - LW Typ: UnknownType"}, {2, " - LW Typ: Fixed"}, {5, " - LW Typ: RamDisk"}, {7, " - LW Typ: 7"}};
    for (const auto& [d, text] : drives) {
        p.driveType = d;
        EXPECT_TRUE(ProgramBlock(p).endsWith(QStringLiteral("Arbeitsverzeichnis: /mnt/daten/velinor") + QString::fromUtf8(text) + QStringLiteral("\r\n")));
    }
    p.driveType = 3;
    // The share goes in brackets between the directory and the drive type.
    p.workDirShare = QStringLiteral("//server/daten");
    EXPECT_TRUE(ProgramBlock(p).endsWith(QStringLiteral("Arbeitsverzeichnis: /mnt/daten/velinor (//server/daten) - LW Typ: Remote\r\n")));
    // A directory already written as a path on the share does not get the share added again, even
    // though "//SERVER" and "//server" differ in case.
    p.workDir = QStringLiteral("//SERVER/daten/velinor");
    EXPECT_TRUE(ProgramBlock(p).endsWith(QStringLiteral("Arbeitsverzeichnis: //SERVER/daten/velinor - LW Typ: Remote\r\n")));
}

TEST(ErrorReportCompose, ProcessorLines) {
    struct Case { int logical, cores; const char* suffix; };
    // The suffix follows from comparing logical processors with cores. 4 on 2 means hyperthreading
    // and names the cores; 4 on 4 names just the cores; 2 on 1 says "hyperthreaded" without a
    // count. One on one, and zero on zero for unknown counts, add nothing.
    const Case cases[] = {{4, 2, " (2 hyperthreaded Cores)"}, {4, 4, " (4 Cores)"}, {2, 1, " (hyperthreaded)"}, {1, 1, ""}, {0, 0, ""}};
    for (const Case& c : cases) {
        // The name carries blanks at both ends, which must be gone in the printed line.
        const Processor p{QStringLiteral("CPU0"), QStringLiteral("  Intel(R) Core(TM) i5 "), 3200, c.logical, c.cores};
        EXPECT_EQ(ProcessorLine(p), QStringLiteral("CPU0: Intel(R) Core(TM) i5 mit 3200 MHz") + QString::fromUtf8(c.suffix));
    }
}

TEST(ErrorReportCompose, CpuInfoOfTwoPackages) {
    QString text;
    for (int i = 0; i < 4; ++i)
        text += QStringLiteral("processor\t: %1\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel name\t: Xeon %2\nphysical id\t: %2\n"
                               "siblings\t: 2\ncpu cores\t: 1\ncpu MHz\t\t: 2399.9\nflags\t\t: fpu hypervisor sse\n\n")
                    .arg(i)
                    .arg(i / 2);
    const CpuInfo info = ParseCpuInfo(text);
    EXPECT_EQ(info.logicalCount, 4);
    EXPECT_TRUE(info.x86Family6);
    EXPECT_TRUE(info.hypervisor);
    ASSERT_EQ(info.packages.size(), 2);
    EXPECT_EQ(info.packages[1].deviceId, QStringLiteral("CPU1"));
    EXPECT_EQ(info.packages[1].name, QStringLiteral("Xeon 1"));
    // A package reports its own two logical processors, not the four of the whole machine.
    EXPECT_EQ(info.packages[0].logical, 2);
    EXPECT_EQ(info.packages[0].cores, 1);
}

TEST(ErrorReportCompose, SystemBlockOfThisMachine) {
    // These facts differ from machine to machine, so the test checks the lines it can work out for
    // itself and, for the memory, only that the title is there.
    const QString s = SystemInfo(CollectSystemFacts());
    EXPECT_TRUE(s.startsWith(QStringLiteral("SYSTEMINFO:\r\n          Plattform:\t"))) << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("          Computername: ") + QSysInfo::machineHostName() + QStringLiteral("\r\n")));
    EXPECT_TRUE(s.contains(QStringLiteral("          CSIDL_PERSONAL: ") + TestEnv::Home() + QStringLiteral("/Dokumente\r\n")));
    EXPECT_TRUE(s.contains(QStringLiteral("          CSIDL_APPDATA: ") + TestEnv::Home() + QStringLiteral("/.local/share\r\n")));
    EXPECT_TRUE(s.contains(QStringLiteral("Verwendbarer Arbeitsspeicher (kb): ")));
    EXPECT_TRUE(s.endsWith(QStringLiteral("\r\n")));
}

TEST(ErrorReportPrint, WrapRule) {
    QStringList words;
    // Each word has its own letter, so a word lost, doubled or moved at a line break is noticed.
    for (int i = 0; i < 22; ++i) words << QString(10, QLatin1Char('a' + i % 26));
    const QStringList lines = ErrorReportOutput::PrintLines(words.join(QLatin1Char(' ')));
    const QString indent(20, QLatin1Char(' '));
    ASSERT_EQ(lines.size(), 3);
    // Each word takes 11 characters with its blank. Nine of them make 99, and a tenth would make
    // 110, so the line ends after nine.
    EXPECT_EQ(lines[0], words.mid(0, 9).join(QLatin1Char(' ')) + QLatin1Char(' '));
    // The indent does not use up room for words: a continuation line holds nine words as well and
    // is 20 + 99 = 119 characters long.
    EXPECT_EQ(lines[1], indent + words.mid(9, 9).join(QLatin1Char(' ')) + QLatin1Char(' '));
    EXPECT_EQ(lines[2], indent + words.mid(18, 4).join(QLatin1Char(' ')) + QLatin1Char(' '));

    struct Case { QString report; QStringList lines; };
    const QString longWord(120, QLatin1Char('x'));
    const Case cases[] = {
        // An empty line prints as one blank; the final CR LF gives one more empty line.
        {QStringLiteral("a\r\n\r\nb"), {QStringLiteral("a "), QStringLiteral(" "), QStringLiteral("b ")}},
        {QStringLiteral("a\r\n"), {QStringLiteral("a "), QStringLiteral(" ")}},
        // A word longer than a line is never split.
        {QStringLiteral("ab ") + longWord, {QStringLiteral("ab "), QString(20, QLatin1Char(' ')) + longWord + QLatin1Char(' ')}},
        {longWord, {longWord + QLatin1Char(' ')}},
        // A lone LF does not end a line; a lone CR does.
        {QStringLiteral("a\nb\rc"), {QStringLiteral("a\nb "), QStringLiteral("c ")}},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorReportOutput::PrintLines(c.report), c.lines) << c.report.toStdString();
}

TEST(ErrorReportMail, AddressAndSubject) {
    // The prefix is dropped in any mix of capitals, also with blanks before it or between it and
    // the address.
    const std::pair<const char*, const char*> addresses[] = {
        {"hotline@example.com", "hotline@example.com"}, {"mailto:hotline@example.com", "hotline@example.com"},
        {"MailTo: hotline@example.com ", "hotline@example.com"}, {" mailto:h@example.com", "h@example.com"}};
    for (const auto& [in, out] : addresses) EXPECT_EQ(ErrorReportOutput::MailAddress(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    // Without a customer number the subject ends after the error number, with no empty "KundenID"
    // part.
    EXPECT_EQ(ErrorReportOutput::MailSubject(QStringLiteral("DEDovuz  V6.0.12"), 53, QString()), QStringLiteral("Fehler: DEDovuz  V6.0.12, F=53"));
    EXPECT_EQ(ErrorReportOutput::MailSubject(QStringLiteral("X"), 5, QStringLiteral("77")), QStringLiteral("Fehler: X, F=5, KundenID: 77"));
}

namespace {
// Keeps every finished job of the print object and passes it on to the system's output.
class TeeOutput : public PrintOutput {
public:
    explicit TeeOutput(std::unique_ptr<PrintOutput> next) : next(std::move(next)) {}
    QString Output(const PrintJob& job) override {
        // The copy is made before the job is passed on, so the job is kept even if the next output
        // throws.
        jobs.push_back(job);
        return next->Output(job);
    }
    // Still null when the object is made: the output it passes on to is known only when SetOutput
    // hands back the former one. It must be set before a job arrives.
    std::unique_ptr<PrintOutput> next;
    std::vector<PrintJob> jobs;
};

// Runs a program and returns its standard output as text. A program that cannot be started gives
// an empty string, which the caller takes as "not found".
QString Output(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The non-empty lines of a text, blanks and tabs folded.
QStringList Folded(const QStringList& lines) {
    // The way from tabs and indents to a PDF and back does not keep the number of blanks, so both
    // sides are folded before they are compared.
    QStringList out;
    for (const QString& l : lines)
        if (const QString f = l.simplified(); !f.isEmpty()) out << f;
    return out;
}
}  // namespace

// The report goes through the print object to the default queue: every printer line comes back
// from the PDF exactly once and in order, over as many pages as the job holds.
TEST(ErrorReportPrint, OnTheDefaultPrinter) {
    const QString pdfDir = qEnvironmentVariable("VELINOR_CUPS_PDF_DIR");
    if (pdfDir.isEmpty()) GTEST_SKIP() << "no CUPS test queue (VELINOR_CUPS_PDF_DIR unset)";
    // A random part for each run, so that the PDF of an earlier run or of another job is not taken
    // for this one.
    const QString marker = QStringLiteral("Marke") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    QString report = Sep100 + QStringLiteral("F E H L E R P R O T O K O L L vom TALVENOR Fehlerwacht\r\n") + Sep100 +
                     QStringLiteral("FEHLERBESCHREIBUNG:\r\n          Fehler-Nr:\t53 (Datei nicht gefunden), Source: TLRTM\r\n") +
                     QStringLiteral("          Modul:\tclsTest\r\n") + Sep100 + QStringLiteral("CALLSTACK:\r\n");
    // 110 entries of two lines each fill several pages. The number in "P1_" to "P110_" makes each
    // entry distinct, so a line lost or repeated at a page break fails the comparison.
    for (int i = 1; i <= 110; ++i) {
        report += QStringLiteral("          12:00:%1 [clsTest] Public Sub P%2_").arg(i % 60, 2, 10, QLatin1Char('0')).arg(i) + marker +
                  QStringLiteral("(ByVal Name As String)\r\n          \tName:\t(String) Wert%1\r\n").arg(i);
        if (i == 50) {
            QStringList words;
            // One report line of 30 words, 12 characters each, or 390 with their blanks: it must
            // be wrapped into several printer lines in the middle of the job.
            for (int w = 0; w < 30; ++w) words << QStringLiteral("Wort%1langer").arg(w, 2, 10, QLatin1Char('0'));
            report += words.join(QLatin1Char(' ')) + QStringLiteral("\r\n");
        }
    }
    report += Sep100;

    // SetOutput takes ownership, but the raw pointer stays usable while the object is installed.
    // It is needed to set the next output and to fetch the jobs.
    auto* tee = new TeeOutput(nullptr);
    tee->next = Druck::SetOutput(std::unique_ptr<PrintOutput>(tee));
    // Two seconds of slack, so that a file system with coarse time stamps does not make the new
    // PDF look older than the job.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    QString error;
    const bool printed = ErrorReportOutput::Print(report, &error);
    // The jobs must be moved out first. The next SetOutput hands the tee back as a temporary,
    // which is destroyed with its jobs at the end of that statement.
    std::vector<PrintJob> jobs = std::move(tee->jobs);
    Druck::SetOutput(std::move(tee->next));
    ASSERT_TRUE(printed) << error.toStdString();

    // One job of the print object, on the default queue.
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].settings.printer, QStringLiteral("Laserdrucker"));
    EXPECT_EQ(jobs[0].settings.docName, QStringLiteral("Fehlerprotokoll"));
    ASSERT_GE(jobs[0].pages.size(), 3u);

    QString found, pdf;
    QElapsedTimer timer;
    timer.start();
    while (found.isEmpty() && timer.elapsed() < 60000) {
        for (const QFileInfo& fi : QDir(pdfDir).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files)) {
            if (fi.lastModified() < before) continue;
            const QString text = Output(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fi.absoluteFilePath(), QStringLiteral("-")});
            // Both the marker and the last entry must be there: a PDF still being written may be
            // readable without its end.
            if (text.contains(marker) && text.contains(QStringLiteral("P110_") + marker)) {
                found = text;
                pdf = fi.absoluteFilePath();
            }
        }
        if (found.isEmpty()) QThread::msleep(200);
    }
    ASSERT_FALSE(found.isEmpty()) << "no PDF with the report appeared in " << pdfDir.toStdString();
    const QStringList expected = Folded(ErrorReportOutput::PrintLines(report));
    // pdftotext puts a form feed between pages, so it separates lines here just as a line feed
    // does.
    const QStringList read = Folded(found.split(QRegularExpression(QStringLiteral("[\n\f]"))));
    EXPECT_EQ(read, expected) << found.left(3000).toStdString();
    const QString info = Output(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(jobs[0].pages.size())))) << info.toStdString();
}

// A job the print object cannot output is reported to the user, never taken for printed.
TEST(ErrorReportPrint, ARefusedJobIsReported) {
    struct Refusing : PrintOutput {
        QString Output(const PrintJob&) override {
            throw TLError(482, QStringLiteral("Der Druckauftrag für den Drucker \"Laserdrucker\" wurde nicht angenommen."));
        }
    };
    std::unique_ptr<PrintOutput> previous = Druck::SetOutput(std::make_unique<Refusing>());
    QString error;
    // No dialog answer is queued yet: Print hands the failure back as a return value and a text
    // and opens no window. PrintReport below is the call that shows the message box, which is why
    // just one dialog is counted.
    const bool printed = ErrorReportOutput::Print(Sep100, &error);
    TestEnv::Dialogs() << MB::IdOK;
    ErrorReportOutput::PrintReport(Sep100);
    Druck::SetOutput(std::move(previous));
    EXPECT_FALSE(printed);
    EXPECT_EQ(error, QStringLiteral("Der Druckauftrag für den Drucker \"Laserdrucker\" wurde nicht angenommen."));
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, QStringLiteral("SystemMsgBox"));
    EXPECT_EQ(shown[0].text, QStringLiteral("Das Fehlerprotokoll konnte nicht gedruckt werden: ") + error);
}
