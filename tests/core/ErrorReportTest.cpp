#include "core/ErrorReport.h"
#include "core/ErrorReportOutput.h"

#include "support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

using namespace ErrorReport;

namespace {
const QString Sep100 = QString(100, QLatin1Char('-')) + QStringLiteral("\r\n");
}

TEST(ErrorReportCompose, LayoutOfTheReport) {
    DialogView v;
    v.caption = QStringLiteral("DEDovuz  V6.0.12 - Fehlermeldung");
    v.errorFrameCaption = QStringLiteral("Fehlerbeschreibung:");
    v.errorTitles = QStringList{QStringLiteral("Fehler-Nr:"), QStringLiteral("Modul:"), QStringLiteral("Prozedur:"), QStringLiteral("Zeilen-Nr.:")};
    v.errorValues = QStringList{QStringLiteral("53 (x), Source: y"), QStringLiteral("clsA"), QStringLiteral("Go"), QString()};
    v.errTime = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9));
    v.callStackFrameCaption = QStringLiteral("&Callstack:");
    v.callStackLines = QStringList{QStringLiteral("07:08:09 [clsA] Public Sub Go(ByVal N As Long)"), QStringLiteral("\tN:\t(Long) 3")};
    const QString t = BuildProtocol(v, UserData(), QStringLiteral("Programmverzeichnis: /opt\r\n"), QStringLiteral("05.03.2024 07:00:00"),
                                    QStringLiteral("SYSTEMINFO:\r\n"));
    EXPECT_EQ(t, Sep100 + QStringLiteral("F E H L E R P R O T O K O L L vom TALVENOR Fehlerwacht\r\n") + Sep100 +
                     QStringLiteral("DEDovuz  V6.0.12 - Fehlermeldung / \r\nProgrammverzeichnis: /opt\r\nProgrammstart: 05.03.2024 07:00:00\r\n") +
                     Sep100 +
                     QStringLiteral("FEHLERBESCHREIBUNG:\r\n          Fehler-Nr:\t53 (x), Source: y\r\n          Modul:\tclsA\r\n"
                                    "          Prozedur:\tGo\r\n          Zeilen-Nr.:\t\r\n          Datum/Uhrzeit:\t05.03.2024 07:08:09\r\n") +
                     Sep100 +
                     QStringLiteral("CALLSTACK:\r\n          07:08:09 [clsA] Public Sub Go(ByVal N As Long)\r\n          \tN:\t(Long) 3\r\n") +
                     Sep100 + QStringLiteral("SYSTEMINFO:\r\n") + Sep100);
    v.callStackLines.clear();
    EXPECT_TRUE(BuildProtocol(v, UserData(), QString(), QString(), QString()).contains(QStringLiteral("CALLSTACK:\r\n") + Sep100));
    EXPECT_FALSE(BuildProtocol(v, UserData(), QString(), QString(), QString()).contains(QStringLiteral("Programmstart")));
}

TEST(ErrorReportCompose, UserBlock) {
    struct Case { UserData u; const char* text; };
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
    EXPECT_EQ(ProgramBlock(p), QStringLiteral("Programm: DEDovuz vom 02.01.2024 03:04:05\r\nProgrammverzeichnis: /opt/velinor\r\n"));
    p.workDir = QStringLiteral("/mnt/daten/velinor");
    const std::pair<int, const char*> drives[] = {{-1, ""}, {0, " - LW Typ: UnknownType"}, {2, " - LW Typ: Fixed"}, {5, " - LW Typ: RamDisk"}, {7, " - LW Typ: 7"}};
    for (const auto& [d, text] : drives) {
        p.driveType = d;
        EXPECT_TRUE(ProgramBlock(p).endsWith(QStringLiteral("Arbeitsverzeichnis: /mnt/daten/velinor") + QString::fromUtf8(text) + QStringLiteral("\r\n")));
    }
    p.driveType = 3;
    p.workDirShare = QStringLiteral("//server/daten");
    EXPECT_TRUE(ProgramBlock(p).endsWith(QStringLiteral("Arbeitsverzeichnis: /mnt/daten/velinor (//server/daten) - LW Typ: Remote\r\n")));
    p.workDir = QStringLiteral("//SERVER/daten/velinor");
    EXPECT_TRUE(ProgramBlock(p).endsWith(QStringLiteral("Arbeitsverzeichnis: //SERVER/daten/velinor - LW Typ: Remote\r\n")));
}

TEST(ErrorReportCompose, ProcessorLines) {
    struct Case { int logical, cores; const char* suffix; };
    const Case cases[] = {{4, 2, " (2 hyperthreaded Cores)"}, {4, 4, " (4 Cores)"}, {2, 1, " (hyperthreaded)"}, {1, 1, ""}, {0, 0, ""}};
    for (const Case& c : cases) {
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
    EXPECT_EQ(info.packages[0].logical, 2);
    EXPECT_EQ(info.packages[0].cores, 1);
}

TEST(ErrorReportCompose, SystemBlockOfThisMachine) {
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
    for (int i = 0; i < 22; ++i) words << QString(10, QLatin1Char('a' + i % 26));
    const QStringList lines = ErrorReportOutput::PrintLines(words.join(QLatin1Char(' ')));
    const QString indent(20, QLatin1Char(' '));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], words.mid(0, 9).join(QLatin1Char(' ')) + QLatin1Char(' '));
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
    const std::pair<const char*, const char*> addresses[] = {
        {"hotline@example.com", "hotline@example.com"}, {"mailto:hotline@example.com", "hotline@example.com"},
        {"MailTo: hotline@example.com ", "hotline@example.com"}, {" mailto:h@example.com", "h@example.com"}};
    for (const auto& [in, out] : addresses) EXPECT_EQ(ErrorReportOutput::MailAddress(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    EXPECT_EQ(ErrorReportOutput::MailSubject(QStringLiteral("DEDovuz  V6.0.12"), 53, QString()), QStringLiteral("Fehler: DEDovuz  V6.0.12, F=53"));
    EXPECT_EQ(ErrorReportOutput::MailSubject(QStringLiteral("X"), 5, QStringLiteral("77")), QStringLiteral("Fehler: X, F=5, KundenID: 77"));
}

TEST(ErrorReportPrint, OnTheDefaultPrinter) {
    const QString pdfDir = qEnvironmentVariable("VELINOR_CUPS_PDF_DIR");
    if (pdfDir.isEmpty()) GTEST_SKIP() << "no CUPS test queue (VELINOR_CUPS_PDF_DIR unset)";
    const QString marker = QStringLiteral("Marke") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString report = Sep100 + QStringLiteral("F E H L E R P R O T O K O L L vom TALVENOR Fehlerwacht\r\n") + Sep100 +
                           QStringLiteral("CALLSTACK:\r\n          12:00:00 [clsTest] Public Sub ") + marker + QStringLiteral("()\r\n") + Sep100;
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    QString error;
    ASSERT_TRUE(ErrorReportOutput::Print(report, &error)) << error.toStdString();

    QString found;
    QElapsedTimer timer;
    timer.start();
    while (found.isEmpty() && timer.elapsed() < 60000) {
        for (const QFileInfo& fi : QDir(pdfDir).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files)) {
            if (fi.lastModified() < before) continue;
            QProcess p;
            p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fi.absoluteFilePath(), QStringLiteral("-")});
            p.waitForFinished(20000);
            const QString text = QString::fromUtf8(p.readAllStandardOutput());
            if (text.contains(marker)) found = text;
        }
        if (found.isEmpty()) QThread::msleep(200);
    }
    ASSERT_FALSE(found.isEmpty()) << "no PDF with the report appeared in " << pdfDir.toStdString();
    EXPECT_TRUE(found.contains(QStringLiteral("F E H L E R P R O T O K O L L vom TALVENOR Fehlerwacht")));
    EXPECT_TRUE(found.contains(QStringLiteral("[clsTest] Public Sub ") + marker + QStringLiteral("()")));
}
