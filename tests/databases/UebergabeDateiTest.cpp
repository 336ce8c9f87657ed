// The transfer file of selected records: golden text files, the workbook read back from outside,
// the file read back through the import's reader, and failures that leave no file.
#include "DatenbankenTestSupport.h"
#include "../lists/XlsxLeser.h"
#include "databases/UebergabeDatei.h"
#include "lists/CsvDatei.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

#include <gtest/gtest.h>

namespace {

const QList<UebergabeFeld> kFelder = {
    {"&Name ", 1, 0},   {"Tel./Fax-Nr.", 2, 0}, {"Geb.-Datum", 7, 0},
    {"Betrag, netto", 5, 0x12}, {"Nr.", 4, 0}, {"Stand", 15, 0},
};

const QList<QStringList> kZeilen = {
    {"Meier; Söhne", "0221/123", "10052004", "12,50", "7", "01022003"},
    {"Sagt \"ja\"", "Zeile 1\r\nZeile 2", "", "", "", ""},
    {"€ Ł", "", "bald", "3;4", "", ""},
};

using DatenbankenTest::Lies;

}  // namespace

TEST(UebergabeDatei, PathAndHeaderEntries) {
    EXPECT_EQ(UebergabeDatei::Pfad("/tmp/x/Liste.csv", UebergabeZiel::Word), "/tmp/x/Liste.DOC");
    EXPECT_EQ(UebergabeDatei::Pfad("/tmp/x/Liste", UebergabeZiel::Access), "/tmp/x/Liste.TXT");
    EXPECT_EQ(UebergabeDatei::Pfad("/tmp/x/Liste.v2.doc", UebergabeZiel::Excel), "/tmp/x/Liste.v2.xlsx");
    struct Fall {
        const char* caption;
        const char* kopf;
    };
    const Fall faelle[] = {
        {"Tel./Fax-Nr.", "TelFax-Nr."}, {"  &Vorname ", "Vorname"}, {"a.b.c", "ab.c"},
        {"A;B;C", "AB;C"},              {"x,y/z,w", "xyz,w"},       {"", ""},
    };
    for (const Fall& f : faelle) EXPECT_EQ(UebergabeDatei::Kopf(QString::fromUtf8(f.caption)), QString::fromUtf8(f.kopf)) << f.caption;
}

TEST(UebergabeDatei, TextFilesForWordProcessorAndDatabaseProgram) {
    QTemporaryDir dir;
    const QByteArray zeilen =
        "\"Meier; S\xC3\xB6hne\";\"0221/123\";\"10.05.2004\";12,50;7;01022003\r\n"
        "\"Sagt \"\"ja\"\"\";\"Zeile 1\r\nZeile 2\";\"\";;;\r\n"
        "\"\xE2\x82\xAC \xC5\x81\";\"\";\"bald\";\"3;4\";;\r\n";
    QString fehler;
    const QString doc = dir.filePath("Liste.DOC");
    ASSERT_TRUE(UebergabeDatei::Schreiben(doc, UebergabeZiel::Word, kFelder, kZeilen, "Adressen", fehler)) << fehler.toStdString();
    EXPECT_EQ(Lies(doc), "\"Name\";\"TelFax-Nr.\";\"Geb-Datum\";\"Betrag netto\";\"Nr\";\"Stand\"\r\n" + zeilen);
    const QString txt = dir.filePath("Liste.TXT");
    ASSERT_TRUE(UebergabeDatei::Schreiben(txt, UebergabeZiel::Access, kFelder, kZeilen, "Adressen", fehler));
    EXPECT_EQ(Lies(txt), zeilen);

    // Read back as the import reads a file: every value as it was handed over (dates in display
    // form).
    CsvDatei csv(CsvDatei::Decode(Lies(doc)));
    QStringList row;
    ASSERT_TRUE(csv.Next(row));
    for (const QStringList& soll : kZeilen) {
        ASSERT_TRUE(csv.Next(row));
        QStringList erwartet = soll;
        if (erwartet[2] == "10052004") erwartet[2] = "10.05.2004";
        EXPECT_EQ(row, erwartet);
    }
    EXPECT_FALSE(csv.Next(row));

    // One numeric field with an empty value gives no line; an empty text field gives "".
    ASSERT_TRUE(UebergabeDatei::Schreiben(txt, UebergabeZiel::Access, {{"Nr", 4, 0}}, {{""}, {"5"}}, "A", fehler));
    EXPECT_EQ(Lies(txt), "5\r\n");
    ASSERT_TRUE(UebergabeDatei::Schreiben(txt, UebergabeZiel::Access, {{"Name", 1, 0}}, {{""}}, "A", fehler));
    EXPECT_EQ(Lies(txt), "\"\"\r\n");
}

TEST(UebergabeDatei, WorkbookWithTypedCells) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Liste.xlsx");
    QString fehler;
    ASSERT_TRUE(UebergabeDatei::Schreiben(path, UebergabeZiel::Excel, kFelder, kZeilen, "Adressen", fehler)) << fehler.toStdString();
    const XlsxMappe m = XlsxLesen(path);
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.blaetter, QStringList{"Adressen"});
    const auto& c = m.zellen[0];
    struct Soll {
        const char* ref;
        QString wert;
        bool zahl;
        QString format;
    };
    const QList<Soll> soll = {
        {"A1", "Name", false, "General"},         {"B1", "TelFax-Nr.", false, "General"},
        {"F1", "Stand", false, "General"},        {"A2", "Meier; Söhne", false, "General"},
        {"B2", "0221/123", false, "General"},     {"C2", "38117", true, "m/d/yyyy"},
        {"D2", "12.5", true, "#,##0.00"},         {"E2", "7", false, "General"},
        {"F2", "37653", true, "m/d/yyyy"},        {"A3", "Sagt \"ja\"", false, "General"},
        {"B3", "Zeile 1\nZeile 2", false, "General"}, {"A4", "€ Ł", false, "General"},
        {"C4", "bald", false, "General"},         {"D4", "3;4", false, "General"},
    };
    for (const Soll& s : soll) {
        ASSERT_TRUE(c.contains(s.ref)) << s.ref;
        EXPECT_EQ(c[s.ref].wert, s.wert) << s.ref;
        EXPECT_EQ(c[s.ref].zahl, s.zahl) << s.ref;
        EXPECT_EQ(c[s.ref].format, s.format) << s.ref;
    }
    EXPECT_FALSE(c.contains("G4"));
    EXPECT_FALSE(c.contains("C3"));
    EXPECT_EQ(c.size(), 6 + 6 + 2 + 3);
}

TEST(UebergabeDatei, AFailedWriteLeavesNoFile) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("Ordner"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (const UebergabeZiel ziel : {UebergabeZiel::Word, UebergabeZiel::Access, UebergabeZiel::Excel}) {
        QString fehler;
        EXPECT_FALSE(UebergabeDatei::Schreiben(UebergabeDatei::Pfad(dir.filePath("Ordner/Liste"), ziel), ziel, kFelder,
                                               kZeilen, "A", fehler));
        EXPECT_FALSE(fehler.isEmpty());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Ordner"});
}

namespace {
// Child: writes a large transfer with the file size limited to 4 KiB; 0 when the writer
// reported the failure.
int GrosseUebergabe(const QStringList& args) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const UebergabeZiel ziel = args.value(1) == "xlsx" ? UebergabeZiel::Excel : UebergabeZiel::Word;
    QList<QStringList> zeilen;
    for (int i = 0; i < 2000; ++i) zeilen << QStringList{QStringLiteral("Zeile %1 ").arg(i).repeated(8), QString::number(i)};
    QString fehler;
    const bool ok = UebergabeDatei::Schreiben(args.value(0), ziel, {{"Name", 1, 0}, {"Nr", 4, 0}}, zeilen, "A", fehler);
    return !ok && !fehler.isEmpty() ? 0 : 1;
}
TestEnv::Child grosseUebergabe("grosse-uebergabe", GrosseUebergabe);
}  // namespace

TEST(UebergabeDatei, AWriteFailingMidwayKeepsTheEarlierFile) {
    for (const char* art : {"DOC", "xlsx"}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Liste.") + art);
        {
            QFile alt(path);
            ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
            alt.write("alt\r\n");
        }
        QProcess p;
        p.start(TestEnv::SelfPath(), TestEnv::ChildArguments("grosse-uebergabe", {path, art}));
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << art << p.readAllStandardError().toStdString();
        EXPECT_EQ(Lies(path), "alt\r\n") << art;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("Liste.") + art});
    }
}
