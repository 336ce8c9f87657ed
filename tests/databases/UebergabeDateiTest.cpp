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
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Each entry is caption, type and flags. The captions carry blanks, an ampersand, dots, a slash
// and a comma, so the header clean-up is tested along with the values.
const QList<UebergabeFeld> kFelder = {
    {"&Name ", 1, 0},   {"Tel./Fax-Nr.", 2, 0}, {"Geb.-Datum", 7, 0},
    {"Betrag, netto", 5, 0x12}, {"Nr.", 4, 0}, {"Stand", 15, 0},
};

// The first row holds ordinary values plus a semicolon inside a text. The second has quotes, a
// line break and empty fields. The third puts words that do not fit into the date and number
// fields, and a letter outside the code page.
const QList<QStringList> kZeilen = {
    {"Meier; Söhne", "0221/123", "10052004", "12,50", "7", "01022003"},
    {"Sagt \"ja\"", "Zeile 1\r\nZeile 2", "", "", "", ""},
    {"€ Ł", "", "bald", "3;4", "", ""},
};


}  // namespace

TEST(UebergabeDatei, PathAndHeaderEntries) {
    // The target alone decides the extension. Only the last one is replaced, so "Liste.v2.doc"
    // becomes "Liste.v2.xlsx", and a name without one gets it added.
    EXPECT_EQ(UebergabeDatei::Pfad("/tmp/x/Liste.csv", UebergabeZiel::Word), "/tmp/x/Liste.DOC");
    EXPECT_EQ(UebergabeDatei::Pfad("/tmp/x/Liste", UebergabeZiel::Access), "/tmp/x/Liste.TXT");
    EXPECT_EQ(UebergabeDatei::Pfad("/tmp/x/Liste.v2.doc", UebergabeZiel::Excel), "/tmp/x/Liste.v2.xlsx");
    struct Fall {
        const char* caption;
        const char* kopf;
    };
    // Of each kind of separator only the first is removed: "a.b.c" gives "ab.c", and "x,y/z,w"
    // loses one comma and the slash but keeps the second comma. The ampersand and the outer blanks
    // go too.
    const Fall faelle[] = {
        {"Tel./Fax-Nr.", "TelFax-Nr."}, {"  &Vorname ", "Vorname"}, {"a.b.c", "ab.c"},
        {"A;B;C", "AB;C"},              {"x,y/z,w", "xyz,w"},       {"", ""},
    };
    for (const Fall& f : faelle) EXPECT_EQ(UebergabeDatei::Kopf(QString::fromUtf8(f.caption)), QString::fromUtf8(f.kopf)) << f.caption;
}

TEST(UebergabeDatei, TextFilesForWordProcessorAndDatabaseProgram) {
    QTemporaryDir dir;
    // The Windows code page of the runtime's line writer (what word processors' mail merges read):
    // "ö" is F6, "€" is 80, and a letter outside the code page is written as "?".
    const QByteArray zeilen =
        "\"Meier; S\xF6hne\";\"0221/123\";\"10.05.2004\";12,50;7;01022003\r\n"
        "\"Sagt \"\"ja\"\"\";\"Zeile 1\r\nZeile 2\";\"\";;;\r\n"
        "\"\x80 ?\";\"\";\"bald\";\"3;4\";;\r\n";
    QString fehler;
    const QString doc = dir.filePath("Liste.DOC");
    ASSERT_TRUE(UebergabeDatei::Schreiben(doc, UebergabeZiel::Word, kFelder, kZeilen, "Adressen", fehler)) << fehler.toStdString();
    // Text and date values are quoted even when empty, while the others stand bare and leave
    // nothing between the semicolons. A value that is no number, such as "3;4", is quoted, as its
    // semicolon would otherwise split the column.
    EXPECT_EQ(TestFiles::ReadBytes(doc, "<fehlt>"), "\"Name\";\"TelFax-Nr.\";\"Geb-Datum\";\"Betrag netto\";\"Nr\";\"Stand\"\r\n" + zeilen);
    const QString txt = dir.filePath("Liste.TXT");
    ASSERT_TRUE(UebergabeDatei::Schreiben(txt, UebergabeZiel::Access, kFelder, kZeilen, "Adressen", fehler));
    // The file for the database program has the same rows but no header line.
    EXPECT_EQ(TestFiles::ReadBytes(txt, "<fehlt>"), zeilen);

    // Read back as the import reads a file: every value as it was handed over (dates in display
    // form).
    CsvDatei csv(CsvDatei::Decode(TestFiles::ReadBytes(doc, "<fehlt>")));
    QStringList row;
    // Takes the header line away, so that the loop starts at the first record.
    ASSERT_TRUE(csv.Next(row));
    for (const QStringList& soll : kZeilen) {
        ASSERT_TRUE(csv.Next(row));
        QStringList erwartet = soll;
        // Two differences are expected after the round trip: the date comes back with dots, and Ł
        // comes back as the question mark that was written for it. The euro sign survives.
        if (erwartet[2] == "10052004") erwartet[2] = "10.05.2004";
        if (erwartet[0].contains(u'Ł')) erwartet[0].replace(u'Ł', u'?');
        EXPECT_EQ(row, erwartet);
    }
    EXPECT_FALSE(csv.Next(row));

    // One numeric field with an empty value gives no line; an empty text field gives "".
    ASSERT_TRUE(UebergabeDatei::Schreiben(txt, UebergabeZiel::Access, {{"Nr", 4, 0}}, {{""}, {"5"}}, "A", fehler));
    EXPECT_EQ(TestFiles::ReadBytes(txt, "<fehlt>"), "5\r\n");
    ASSERT_TRUE(UebergabeDatei::Schreiben(txt, UebergabeZiel::Access, {{"Name", 1, 0}}, {{""}}, "A", fehler));
    EXPECT_EQ(TestFiles::ReadBytes(txt, "<fehlt>"), "\"\"\r\n");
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
    // Dates are day serials: 10.05.2004 is 38117 and 01.02.2003 is 37653. "12,50" is held as 12.5
    // and only the format shows two decimals. Type 4 stays a text cell although "7" looks like a
    // number, and the line break in B3 arrives as a single \n.
    const QList<Soll> soll = {
        {"A1", "Name", false, "General"},         {"B1", "TelFax-Nr.", false, "General"},
        {"F1", "Stand", false, "General"},        {"A2", "Meier; Söhne", false, "General"},
        {"B2", "0221/123", false, "General"},     {"C2", "38117", true, "m/d/yy"},
        {"D2", "12.5", true, "#,##0.00"},         {"E2", "7", false, "General"},
        {"F2", "37653", true, "m/d/yy"},        {"A3", "Sagt \"ja\"", false, "General"},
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
    // Empty values get no cell at all. That leaves six headers, six cells in the first record, two
    // in the second and three in the third.
    EXPECT_EQ(c.size(), 6 + 6 + 2 + 3);
}

TEST(UebergabeDatei, AFailedWriteLeavesNoFile) {
    QTemporaryDir dir;
    // A plain file takes the place of the folder, so nothing can be created below it. Unlike
    // missing permissions, this also stops a test run as root.
    QFile blocker(dir.filePath("Ordner"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (const UebergabeZiel ziel : {UebergabeZiel::Word, UebergabeZiel::Access, UebergabeZiel::Excel}) {
        QString fehler;
        EXPECT_FALSE(UebergabeDatei::Schreiben(UebergabeDatei::Pfad(dir.filePath("Ordner/Liste"), ziel), ziel, kFelder,
                                               kZeilen, "A", fehler));
        EXPECT_FALSE(fehler.isEmpty());
    }
    // Only the blocker may be left. Hidden entries are listed too, so that a forgotten temporary
    // file would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Ordner"});
}

namespace {
// Child: writes a large transfer with the file size limited to 4 KiB; 0 when the writer
// reported the failure.
int GrosseUebergabe(const QStringList& args) {
    // By default this signal ends the process when the limit is exceeded. Ignored, it lets the
    // write call fail with an error that the writer can report.
    signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are both lowered and apply to the whole process, which is why this runs
    // in a child and not in the test itself.
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const UebergabeZiel ziel = args.value(1) == "xlsx" ? UebergabeZiel::Excel : UebergabeZiel::Word;
    QList<QStringList> zeilen;
    // Even the shortest text has 64 characters, so 2000 rows make at least 128,000 bytes of text
    // against a limit of 4096.
    for (int i = 0; i < 2000; ++i) zeilen << QStringList{QStringLiteral("Zeile %1 ").arg(i).repeated(8), QString::number(i)};
    QString fehler;
    const bool ok = UebergabeDatei::Schreiben(args.value(0), ziel, {{"Name", 1, 0}, {"Nr", 4, 0}}, zeilen, "A", fehler);
    // Returning false is not enough: the writer must also have set a message, otherwise the child
    // ends with 1.
    return !ok && !fehler.isEmpty() ? 0 : 1;
}
// The name must match the one the test passes to ChildArguments.
TestEnv::Child grosseUebergabe("grosse-uebergabe", GrosseUebergabe);
}  // namespace

TEST(UebergabeDatei, AWriteFailingMidwayKeepsTheEarlierFile) {
    for (const char* art : {"DOC", "xlsx"}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Liste.") + art);
        {
            QFile alt(path);
            ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
            // Known content that must still be there after the failed write. A writer that opened
            // the target directly would have emptied or cut it.
            alt.write("alt\r\n");
        }
        QProcess p;
        // The child receives the path first and the kind second, and anything but "xlsx" selects
        // the word processor target.
        p.start(TestEnv::SelfPath(), TestEnv::ChildArguments("grosse-uebergabe", {path, art}));
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << art << p.readAllStandardError().toStdString();
        EXPECT_EQ(TestFiles::ReadBytes(path, "<fehlt>"), "alt\r\n") << art;
        // The target must be the only entry, so a half-written temporary file has to be gone as
        // well.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("Liste.") + art});
    }
}

// Every value of a date field reaches the workbook: a date cell where a date serial reaches
// (from 1900 on), the text otherwise. The text file of the same rows for comparison.
TEST(UebergabeDatei, WorkbookKeepsEveryValueOfADateField) {
    QTemporaryDir dir;
    const QList<UebergabeFeld> felder = {{"Datum", 7, 0}};
    // Covers a real date before 1900, a day that never existed, and digit strings too short for a
    // date. 01031900 is the first day after the gap: spreadsheets count a 29.02.1900 as day 60, so
    // 1 March is 61.
    const QList<QStringList> zeilen = {{"01011890"}, {"29021900"}, {"15031945"}, {"123"}, {"1945"}, {"01031900"}, {"1203"}};
    QString fehler;
    const QString path = dir.filePath("Daten.xlsx");
    ASSERT_TRUE(UebergabeDatei::Schreiben(path, UebergabeZiel::Excel, felder, zeilen, "Daten", fehler)) << fehler.toStdString();
    const XlsxMappe m = XlsxLesen(path);
    ASSERT_TRUE(m.ok);
    const auto& c = m.zellen[0];
    struct Soll {
        const char* ref;
        QString wert;
        bool zahl;
    };
    // Serials as spreadsheets count them: 15.03.1945 is day 16511, 01.03.1900 day 61.
    const QList<Soll> soll = {
        {"A2", "01.01.1890", false}, {"A3", "29021900", false}, {"A4", "16511", true}, {"A5", "123", false},
        {"A6", "1945", false},       {"A7", "61", true},        {"A8", "1203", false},
    };
    // Row 1 holds the header, so the first value is in A2. A value that is a date but has no
    // serial appears in display form, and one that is no date stays as it was stored.
    for (const Soll& s : soll) {
        ASSERT_TRUE(c.contains(s.ref)) << s.ref;
        EXPECT_EQ(c[s.ref].wert, s.wert) << s.ref;
        EXPECT_EQ(c[s.ref].zahl, s.zahl) << s.ref;
    }
    const QString txt = dir.filePath("Daten.TXT");
    ASSERT_TRUE(UebergabeDatei::Schreiben(txt, UebergabeZiel::Access, felder, zeilen, "Daten", fehler));
    // Here 1890 needs no special case: all three real dates get their dots and the other values
    // pass unchanged, each in quotes.
    EXPECT_EQ(TestFiles::ReadBytes(txt, "<fehlt>"), "\"01.01.1890\"\r\n\"29021900\"\r\n\"15.03.1945\"\r\n\"123\"\r\n\"1945\"\r\n\"01.03.1900\"\r\n\"1203\"\r\n");
}

TEST(UebergabeDatei, FilesGetTheModeOfANewFileOrOfTheOneTheyReplace) {
    QTemporaryDir dir;
    // The mode of a new file depends on the umask of the process, so it is fixed here: 0666
    // without 022 gives 0644. The old value is kept for the end of the test.
    const mode_t vorher = umask(022);
    for (const UebergabeZiel ziel : {UebergabeZiel::Word, UebergabeZiel::Excel}) {
        const QString path = UebergabeDatei::Pfad(dir.filePath("Modus"), ziel);
        QString fehler;
        ASSERT_TRUE(UebergabeDatei::Schreiben(path, ziel, kFelder, kZeilen, "A", fehler)) << fehler.toStdString();
        struct stat st {};
        ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask drops the file type bits that st_mode also holds and leaves the permissions.
        EXPECT_EQ(st.st_mode & 07777, 0644u) << path.toStdString();
        // Differs from what a new file would get, so the second write shows whether the mode of
        // the replaced file was taken over.
        ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0640), 0);
        ASSERT_TRUE(UebergabeDatei::Schreiben(path, ziel, kFelder, kZeilen, "A", fehler)) << fehler.toStdString();
        ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << path.toStdString();
    }
    // The umask belongs to the whole process, so later tests would otherwise create their files
    // under this one.
    umask(vorher);
}

namespace {
// Child: writes args[0] (target "xlsx" or "DOC" in args[1]) as a user without the right to
// write it; 0 when the writer refused it with the message for a write-protected file.
int SchreibgeschuetzteUebergabe(const QStringList& args) {
    // Root may write any file: the child gives that up first.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 2;
    // The group had to be given up before the user, since without root rights it can no longer be
    // changed. The exit codes tell the outcomes apart: 2 means the rights could not be dropped, 1
    // that the file was written, 3 that the refusal came with another message.
    const UebergabeZiel ziel = args.value(1) == "xlsx" ? UebergabeZiel::Excel : UebergabeZiel::Word;
    QString fehler;
    if (UebergabeDatei::Schreiben(args.value(0), ziel, kFelder, kZeilen, "A", fehler)) return 1;
    return UebergabeDatei::Fehlermeldung(args.value(0), fehler) ==
                   QStringLiteral("Die Datei ") + args.value(0) + QStringLiteral(" ist schreibgeschützt und wurde nicht ersetzt.")
               ? 0
               : 3;
}
TestEnv::Child schreibgeschuetzteUebergabe("schreibgeschuetzte-uebergabe", SchreibgeschuetzteUebergabe);
}  // namespace

TEST(UebergabeDatei, AWriteProtectedFileIsNotReplaced) {
    for (const char* art : {"DOC", "xlsx"}) {
        QTemporaryDir dir;
        // Open to all, so that the child can create and rename files here even under another user.
        // On Linux, replacing a file by renaming needs rights on the folder, not on the file, so
        // the refusal must come from the file's own mode.
        ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
        const QString path = dir.filePath(QStringLiteral("Liste.") + art);
        {
            QFile alt(path);
            ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
            alt.write("alt\r\n");
        }
        // Read-only for everyone including the owner, so the case also holds when the tests run as
        // an ordinary user and the child keeps that user.
        ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0444), 0);
        QProcess p;
        p.start(TestEnv::SelfPath(), TestEnv::ChildArguments("schreibgeschuetzte-uebergabe", {path, art}));
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << art << p.readAllStandardError().toStdString();
        // Content and folder are checked besides the exit code: the refusal must leave the old
        // bytes and no additional file.
        EXPECT_EQ(TestFiles::ReadBytes(path, "<fehlt>"), "alt\r\n") << art;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("Liste.") + art});
    }
}
