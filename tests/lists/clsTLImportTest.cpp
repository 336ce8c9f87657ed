// The import wizard driven through its pages with the scripted dialog driver, against real
// databases and files.
#include "ImportFahrer.h"
#include "ListsTestSupport.h"
#include "TaktProbe.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "databases/DatenbankenTestSupport.h"
#include "lists/clsTLImport.h"
#include "platform/widgets/DialogDriver.h"
#include "support/TestStorage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include "platform/storage/GermanCollation.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/base/ScopeGuard.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using ListsTest::ImportFahrer;

namespace {

QString Datei(const QString& folder, const QString& name, const QByteArray& bytes) {
    const QString path = folder + QLatin1Char('/') + name;
    TestFiles::WriteBytes(path, bytes);
    return path;
}

QList<QStringList> Inhalt(const QString& dbPath, long felder) {
    clsTLDBPtr db = DatenbankenTest::Open(dbPath, true);
    QList<QStringList> out;
    for (long n = 1; n <= db->Anzahl(); ++n) {
        clsTLRecordPtr r = db->Record(n);
        QStringList rec;
        for (long i = 1; i <= felder; ++i) rec << r->Feld(i);
        out << rec;
    }
    return out;
}

// The rows sql gives on the database in the folder dbd, read with the engine's own client; each
// query here gives one column. "NOT INDEXED" reads SQLite's table past its indexes; the server's
// client reads its table as it is asked.
QStringList Sqlite(const QString& dbd, const char* sql) {
    QString text = QString::fromUtf8(sql);
    if (RunEngine() == Engine::Pg) text.remove(QStringLiteral(" NOT INDEXED"));
    const QString rows = ReadBackStorage(dbd.left(dbd.size() - 4), text);
    return rows.isEmpty() ? QStringList() : rows.split(QLatin1Char('\n'));
}

QStringList MsgBoxes() {
    QStringList out;
    for (const auto& s : TestEnv::Dialogs().ShownDialogs())
        if (s.kind == u"MsgBox") out << s.title + QStringLiteral(": ") + s.text;
    return out;
}

}  // namespace

TEST(clsTLImport, CsvFileIntoTheAssignedFields) {
    const QString folder = TestEnv::Folder("import");
    const QString db = TestDb::MakeDb(folder, "Ziel", {"&Name", "Vorname", "PLZ/Ort", "Notiz"});
    const QString csv = Datei(folder, "Adressen.csv",
                              "Name;Vorname;Ort\r\n"
                              "Meier;Eva;Bonn\r\n"
                              "\"Schulz; S\xC3\xB6hne\";\"Karl \"\"KK\"\"\";\"Zeile 1\r\nZeile 2\"\r\n"
                              ";;\r\n"
                              "\r\n"
                              "Lang;  Udo;K\xC3\xB6ln;zu viel\r\n"
                              "Kurz\r\n");
    ImportFahrer im(db);  // CSV-Datei
    ASSERT_TRUE(im.W());
    EXPECT_EQ(im.Seite(), 1);
    EXPECT_EQ(im->Data(2)->Caption, "Datei wählen...");

    im.Waehlen(csv);
    EXPECT_EQ(im->Result(3), csv);

    TestEnv::Dialogs() << 1;  // the notice about automatic assignments
    im.Weiter();
    ASSERT_EQ(im.Seite(), 2);
    EXPECT_EQ(MsgBoxes(), QStringList{"Automatische Zuweisung: Bitte überprüfen Sie die automatischen Felder-Zuweisungen."});
    EXPECT_EQ(im->Data(3)->Caption, "Name");
    ASSERT_TRUE(im.Combo(4) && im.Combo(6) && im.Combo(8));
    EXPECT_EQ(im.Combo(4)->count(), 5);
    EXPECT_EQ(im.Combo(4)->currentText(), "Name");
    EXPECT_EQ(im.Combo(6)->currentText(), "Vorname");
    EXPECT_EQ(im.Combo(8)->currentText(), "");  // "Ort" begins no field's name
    im.Combo(8)->setCurrentIndex(3);            // PLZ/Ort

    im.Weiter();
    ASSERT_EQ(im.Seite(), 3);
    EXPECT_EQ(im->Data(1)->Caption, "Es wurden 4 Datensätze angelegt.");
    im.Beenden();

    EXPECT_EQ(Inhalt(db, 4), (QList<QStringList>{
                                 {"Meier", "Eva", "Bonn", ""},
                                 {"Schulz; Söhne", "Karl \"KK\"", "Zeile 1\r\nZeile 2", ""},
                                 {"Lang", "  Udo", "Köln", ""},
                                 {"Kurz", "", "", ""},
                             }));
}

// Two columns assigned to one field would keep only the later value: page 2 says so and keeps
// the import back until each field has one column.
TEST(clsTLImport, TwoColumnsIntoOneFieldAreToldOnPageTwo) {
    const QString folder = TestEnv::Folder("import");
    const QString db = TestDb::MakeDb(folder, "Ziel", {"&Name", "PLZ/Ort"});
    const QString csv = Datei(folder, "Orte.csv", "Name;PLZ;Ort\r\nMeier;53111;Bonn\r\n");
    ImportFahrer im(db);
    ASSERT_TRUE(im.W());
    im.Tippen(csv);
    TestEnv::Dialogs() << 1;
    im.Weiter();
    ASSERT_EQ(im.Seite(), 2);
    ASSERT_TRUE(im.Combo(6) && im.Combo(8));
    im.Combo(6)->setCurrentIndex(2);  // PLZ -> PLZ/Ort
    im.Combo(8)->setCurrentIndex(2);  // Ort -> PLZ/Ort
    im.Weiter();
    EXPECT_EQ(im.Seite(), 2);
    const QString info = im->lblInfo(0)->text() + im->lblInfo(1)->text();
    EXPECT_TRUE(info.contains(QStringLiteral("Die Spalten \"PLZ\" und \"Ort\" sind beide dem Feld \"PLZ/Ort\" zugewiesen")))
        << info.toStdString();
    EXPECT_EQ(im.Ziel()->Anzahl(), 0);

    im.Combo(8)->setCurrentIndex(0);
    im.Weiter();
    ASSERT_EQ(im.Seite(), 3);
    EXPECT_EQ(im->Data(1)->Caption, "Es wurden 1 Datensätze angelegt.");
    im.Beenden();
    EXPECT_EQ(Inhalt(db, 2), (QList<QStringList>{{"Meier", "53111"}}));
}

// The file's code page and line ends reach the stored records through the whole wizard: a file
// in the Windows code page, one that ends its lines with CR alone (a quoted CR stays in its
// value), and one with a byte-order mark and LF whose rows hold more fields than its header.
TEST(clsTLImport, CodePagesAndLineEndsLandAsTheFileMeansThem) {
    const struct {
        const char* name;
        QByteArray bytes;
        QList<QStringList> records;
    } faelle[] = {
        {"CP1252, CR LF", QByteArray("Name;Ort\r\nM\xFC" "ller;K\xF6ln\r\n\x80 5;Stra\xDF" "e\r\n"),
         {{"Müller", "Köln"}, {"€ 5", "Straße"}}},
        {"CR alone", QByteArray("Name;Ort\rX;Y\rZ;\"q\rr\"\r"), {{"X", "Y"}, {"Z", "q\rr"}}},
        {"byte-order mark, LF, more fields than columns",
         QByteArray("\xEF\xBB\xBFName;Ort\nA;B;C;D\n;;\n\nE\n"), {{"A", "B"}, {"E", ""}}},
    };
    int n = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString folder = TestEnv::Folder("import");
        const QString db = TestDb::MakeDb(folder, QStringLiteral("Ziel%1").arg(++n), {"&Name", "Ort"});
        const QString csv = Datei(folder, QStringLiteral("Datei%1.csv").arg(n), f.bytes);
        TestEnv::Dialogs().Clear();
        ImportFahrer im(db);
        ASSERT_TRUE(im.W());
        im.Tippen(csv);
        TestEnv::Dialogs() << 1;  // the notice about automatic assignments
        im.Weiter();
        ASSERT_EQ(im.Seite(), 2);
        ASSERT_TRUE(im.Combo(4) && im.Combo(6));
        EXPECT_EQ(im.Combo(4)->currentText(), "Name");
        EXPECT_EQ(im.Combo(6)->currentText(), "Ort");
        im.Weiter();
        ASSERT_EQ(im.Seite(), 3);
        EXPECT_EQ(im->Data(1)->Caption, "Es wurden 2 Datensätze angelegt.");
        EXPECT_EQ(MsgBoxes(), QStringList{"Automatische Zuweisung: Bitte überprüfen Sie die automatischen Felder-Zuweisungen."});
        im.Beenden();
        EXPECT_EQ(Inhalt(db, 2), f.records);
    }
}

// A date lands in its stored form with the full year, whichever way the file writes it, a time
// as hours and minutes; a text that is no date or time refuses its row.
TEST(clsTLImport, DatesLandInTheStoredForm) {
    const QString folder = TestEnv::Folder("import-datum");
    const QString db = TestDb::MakeDb(folder, "Ziel", {"&Name", "Geboren", "Uhrzeit"}, {{1, 0, 0}}, {}, 2147483647, {1, 7, 39});
    const QString csv = Datei(folder, "Daten.csv",
                              "Name;Geboren;Uhrzeit\r\n"
                              "Eins;15.03.1945;9:30\r\n"
                              "Zwei;1945-03-15;09:30\r\n"
                              "Drei;15031945;\r\n"
                              "Vier;unbekannt;\r\n"
                              "F\xC3\xBCnf;1945;\r\n"
                              "Sechs;01.01.1890;25:00\r\n"
                              "Sieben;31.12.2049;\r\n"
                              "Acht;;7.30\r\n");
    ImportFahrer im(db);
    ASSERT_TRUE(im.W());
    im.Waehlen(csv);
    TestEnv::Dialogs() << 1;
    im.Weiter();
    ASSERT_EQ(im.Seite(), 2);
    ASSERT_TRUE(im.Combo(4) && im.Combo(6) && im.Combo(8));
    im.Combo(4)->setCurrentIndex(1);
    im.Combo(6)->setCurrentIndex(2);
    im.Combo(8)->setCurrentIndex(3);
    TestEnv::Dialogs() << 1;
    im.Weiter();
    ASSERT_EQ(im.Seite(), 3);
    im.Beenden();
    EXPECT_EQ(Inhalt(db, 3), (QList<QStringList>{
                                 {"Eins", "15031945", "09:30"},
                                 {"Zwei", "15031945", "09:30"},
                                 {"Drei", "15031945", ""},
                                 {"Sieben", "31122049", ""},
                                 {"Acht", "", "07:30"},
                             }));
    // What is no date or time refuses its row, named by line and field.
    const QStringList boxes = MsgBoxes();
    ASSERT_FALSE(boxes.isEmpty());
    for (const char* teil : {"3 Zeile(n) wurden nicht übernommen", "Zeile 5, Geboren: \"unbekannt\"", "Zeile 6, Geboren: \"1945\"",
                             "Zeile 7, Uhrzeit: \"25:00\""})
        EXPECT_TRUE(boxes.last().contains(QString::fromUtf8(teil))) << teil << "\n" << boxes.last().toStdString();
}

TEST(clsTLImport, DatabaseSourceMatchedByFieldNames) {
    const QString folder = TestEnv::Folder("import");
    const QString quelle = TestDb::MakeDb(folder, "Quelle", {"Nachname@@7NAME", "Wohnort@@7ORT", "Kette"},
                                                   {{1, 0, 0}}, {{"Meier", "Bonn", "x"}, {"Schulz", "Köln", "y"}},
                                                   2147483647, {1, 1, 38});
    // Captions that would match the wrong way by name; the field names decide.
    const QString db = TestDb::MakeDb(folder, "Ziel", {"Ort@@7ORT", "Nachname alt", "Name@@7NAME"});
    ImportFahrer im(db, ImportFahrer::kDatenbank);  // TL-Datenbank
    ASSERT_TRUE(im.W());
    EXPECT_EQ(im->Data(2)->Caption, "DB wählen...");

    // A folder without a definition file: the message, the path stays.
    TestEnv::Dialogs() << folder << 1;
    im.Knopf(2)->click();
    EXPECT_EQ(im->Result(3), "");
    EXPECT_EQ(MsgBoxes(), QStringList{"Keine TL-DB: Sie haben keine Talvenor-Datenbank angegeben."});

    im.Waehlen(quelle + ".DBD");
    TestEnv::Dialogs() << 1;
    im.Weiter();
    ASSERT_EQ(im.Seite(), 2);
    EXPECT_EQ(im->Elemente(), 6);  // the chain is no column
    EXPECT_EQ(im.Combo(4)->currentText(), "Name");
    EXPECT_EQ(im.Combo(6)->currentText(), "Ort");
    im.Weiter();
    ASSERT_EQ(im.Seite(), 3);
    EXPECT_EQ(im->Data(1)->Caption, "Es wurden 2 Datensätze angelegt.");
    im.Beenden();
    EXPECT_EQ(Inhalt(db, 3), (QList<QStringList>{{"Bonn", "", "Meier"}, {"Köln", "", "Schulz"}}));
}

TEST(clsTLImport, PageOneRefusesWhatGivesNoColumns) {
    const QString folder = TestEnv::Folder("import");
    const QString db = TestDb::MakeDb(folder, "Ziel", {"Name"});
    const QString gut = Datei(folder, "gut.csv", "Name\r\nMeier\r\n");
    const QString leer = Datei(folder, "leer.csv", ";;;\r\nMeier\r\n");
    struct Fall {
        QString pfad;
        const char* meldung;
    };
    const QList<Fall> faelle = {
        {leer, "Die CSV-Datei ist fehlerhaft aufgebaut."},
        {folder + "/fehlt.csv", "wurde nicht gefunden"},
        {"", "Es wurde keine CSV-Datei angegeben."},
    };
    ImportFahrer im(db);
    ASSERT_TRUE(im.W());
    for (const Fall& f : faelle) {
        // A typed path counts like a chosen one, and a source without column names drops the
        // columns of one read before.
        im.Tippen(gut);
        TestEnv::Dialogs() << 1;
        im.Weiter();
        ASSERT_EQ(im.Seite(), 2) << f.meldung;
        im.Zurueck();
        ASSERT_EQ(im.Seite(), 1);
        im->SetText(3, f.pfad);
        im.Weiter();
        EXPECT_EQ(im.Seite(), 1) << f.meldung;
        EXPECT_TRUE(im->lblInfo(1)->text().contains(QString::fromUtf8(f.meldung)) ||
                    im->lblInfo(0)->text().contains(QString::fromUtf8(f.meldung)))
            << f.meldung << " / " << im->lblInfo(0)->text().toStdString() << " / " << im->lblInfo(1)->text().toStdString();
    }
    im.Beenden();
}

TEST(clsTLImport, AFileWithMoreColumnsThanCanBeAssignedIsRefusedOnPageOne) {
    const QString folder = TestEnv::Folder("import");
    const QString db = TestDb::MakeDb(folder, "Ziel", {"Name", "Ort"});
    const auto kopf = [](int spalten) {
        QStringList namen;
        for (int k = 1; k <= spalten; ++k) namen << QStringLiteral("S%1").arg(k);
        return (namen.join(u';') + QStringLiteral("\r\nMeier\r\n")).toUtf8();
    };
    struct Fall {
        int spalten;
        bool angenommen;
    };
    // A thousand columns still get their page; beyond, page 1 refuses before building it.
    for (const Fall f : {Fall{1000, true}, Fall{1001, false}, Fall{20000, false}}) {
        SCOPED_TRACE(f.spalten);
        const QString csv = Datei(folder, QStringLiteral("breit%1.csv").arg(f.spalten), kopf(f.spalten));
        ImportFahrer im(db);
        ASSERT_TRUE(im.W());
        im->SetText(3, csv);
        TestEnv::Dialogs() << 1;  // the note on automatic assignments
        QElapsedTimer uhr;
        uhr.start();
        im.Weiter();
        // Refused at once; a thousand columns build their page in bounded time even on a busy machine.
        EXPECT_LT(uhr.elapsed(), f.angenommen ? 30000 : 5000);
        EXPECT_EQ(im.Seite(), f.angenommen ? 2 : 1);
        if (!f.angenommen) {
            const QString text = im->lblInfo(0)->text() + im->lblInfo(1)->text();
            EXPECT_TRUE(text.contains(QStringLiteral("Die CSV-Datei hat %1 Spalten.").arg(f.spalten)) &&
                        text.contains(QStringLiteral("höchstens 1000 Spalten")))
                << text.toStdString();
        }
        im.Beenden();
        TestEnv::Dialogs().Clear();
    }
}

TEST(clsTLImport, CancelledChoiceStartsNothing) {
    const QString db = TestDb::MakeDb(TestEnv::Folder("import"), "Ziel", {"Name"});
    ImportFahrer im(db, 0);  // the choice box cancelled
    EXPECT_EQ(im.W(), nullptr);
    clsTLImport i;
    QString msg = "vorher";
    EXPECT_FALSE(i.BrowseCheck("/daten", msg));
    EXPECT_EQ(msg, "vorher");
    EXPECT_TRUE(i.BrowseCheck("/daten/Kunden.dbd", msg));
    EXPECT_EQ(msg, "Datenbank: /daten/Kunden");
}

TEST(clsTLImport, AFullTargetEndsTheImportWithAMessage) {
    const QString folder = TestEnv::Folder("import");
    const QString db = TestDb::MakeDb(folder, "Ziel", {"Name"}, {{1, 0, 0}}, {{"Alt"}}, 3);
    const QString csv = Datei(folder, "viele.csv", "Name\r\nA\r\nB\r\nC\r\nD\r\n");
    ImportFahrer im(db);
    ASSERT_TRUE(im.W());
    im.Waehlen(csv);
    TestEnv::Dialogs() << 1;
    im.Weiter();
    ASSERT_EQ(im.Seite(), 2);
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << 1;
    im.Weiter();
    ASSERT_EQ(im.Seite(), 3);
    EXPECT_EQ(MsgBoxes(), QStringList{"Import: Die Datenbank ist voll: es konnten keine weiteren Datensätze angelegt werden."});
    EXPECT_EQ(im->Data(1)->Caption, "Es wurden 2 Datensätze angelegt.");
    im.Beenden();
    EXPECT_EQ(Inhalt(db, 1), (QList<QStringList>{{"Alt"}, {"A"}, {"B"}}));
}

// A file that breaks the form is told on leaving page 1, with its lines: "No" keeps page 1 and
// stores nothing, "Yes" imports every line as its own record.
TEST(clsTLImport, AMalformedFileIsToldBeforeImporting) {
    const QString folder = TestEnv::Folder("import");
    const QString db = TestDb::MakeDb(folder, "Ziel", {"Name", "Vorname", "Ort"});
    QFile fixture(TestEnv::Fixture("csv/Streuzeichen.csv"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QString csv = Datei(folder, "Streu.csv",
                              fixture.readAll() + "M\xFCller;Jan;Bonn\r\n");  // a CP1252 line in UTF-8
    ImportFahrer im(db);
    ASSERT_TRUE(im.W());
    im.Waehlen(csv);

    const QString warnung =
        "CSV-Datei prüfen: Die CSV-Datei ist nicht einwandfrei aufgebaut:\r\r"
        "Zeile 4: Das Anführungszeichen am Feldanfang wird nicht geschlossen.\r"
        "Zeile 7: Zeichen im Windows-Zeichensatz (CP1252) in einer sonst UTF-8-kodierten Datei.\r\r"
        "Ein Anführungszeichen, das offen bleibt, gehört zum Wert, und seine Zeile wird für sich gelesen; jede "
        "Zeile wird in ihrem eigenen Zeichensatz gelesen.\r\rSoll die Datei trotzdem importiert werden?";
    TestEnv::Dialogs() << MB::IdNo;
    im.Weiter();
    EXPECT_EQ(im.Seite(), 1);
    EXPECT_EQ(MsgBoxes(), QStringList{warnung});
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().flags, MB::YesNo | MB::Exclamation | MB::DefaultButton2);

    // Asked again on the next try; yes goes on.
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << MB::IdYes << 1;
    im.Weiter();
    ASSERT_EQ(im.Seite(), 2);
    EXPECT_EQ(MsgBoxes(), (QStringList{warnung, "Automatische Zuweisung: Bitte überprüfen Sie die automatischen Felder-Zuweisungen."}));
    im.Weiter();
    ASSERT_EQ(im.Seite(), 3);
    EXPECT_EQ(im->Data(1)->Caption, "Es wurden 5 Datensätze angelegt.");
    im.Beenden();
    EXPECT_EQ(Inhalt(db, 3), (QList<QStringList>{
                                 {"Alt", "Zeile 1\r\nZeile 2", "x"},
                                 {"\"Meier", "Eva", "Bonn"},
                                 {"Schulz", "Max", "Köln"},
                                 {"Huber", "Anna", "Ulm"},
                                 {"Müller", "Jan", "Bonn"},
                             }));
}

// A file larger than its first look: page 2 asks nothing about lines it has not read; the whole
// file is read and looked through when the import runs, where a CP1252 line far down is told
// before anything is stored, and every row lands.
TEST(clsTLImport, TheLinesBehindTheFirstLookAreToldWhenTheImportRuns) {
    const QString folder = TestEnv::Folder("import");
    const QString db = TestDb::MakeDb(folder, "Ziel", {"Name", "Vorname", "Ort"});
    QByteArray bytes = "Name;Vorname;Ort;Rest\r\n";
    const QByteArray rest(120, 'r');
    constexpr int kZeilen = 4000;  // about 0.5 MB
    for (int i = 1; i < kZeilen; ++i) bytes += "N" + QByteArray::number(i) + ";Eva;K\xC3\xB6ln;" + rest + "\r\n";
    bytes += "M\xFCller;Jan;K\xF6ln;" + rest + "\r\n";  // a CP1252 line in UTF-8, line kZeilen + 1
    const QString csv = Datei(folder, "Lang.csv", bytes);
    ImportFahrer im(db);
    ASSERT_TRUE(im.W());
    im.Tippen(csv);
    TestEnv::Dialogs() << 1;  // the notice about automatic assignments
    im.Weiter();
    ASSERT_EQ(im.Seite(), 2);
    EXPECT_EQ(MsgBoxes(), QStringList{"Automatische Zuweisung: Bitte überprüfen Sie die automatischen Felder-Zuweisungen."});
    const QString warnung =
        "CSV-Datei prüfen: Die CSV-Datei ist nicht einwandfrei aufgebaut:\r\r"
        "Zeile 4001: Zeichen im Windows-Zeichensatz (CP1252) in einer sonst UTF-8-kodierten Datei.\r\r"
        "Ein Anführungszeichen, das offen bleibt, gehört zum Wert, und seine Zeile wird für sich gelesen; jede "
        "Zeile wird in ihrem eigenen Zeichensatz gelesen.\r\rSoll die Datei trotzdem importiert werden?";
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << MB::IdYes;
    im.Weiter();
    ASSERT_EQ(im.Seite(), 3);
    EXPECT_EQ(MsgBoxes(), QStringList{warnung});
    EXPECT_EQ(im->Data(1)->Caption, QStringLiteral("Es wurden %1 Datensätze angelegt.").arg(kZeilen));
    im.Beenden();
    EXPECT_EQ(Sqlite(db + ".DBD", "SELECT count(*) FROM records NOT INDEXED"), QStringList{QString::number(kZeilen)});
    EXPECT_EQ(Sqlite(db + ".DBD", "SELECT f1 || ',' || f3 FROM records ORDER BY nr DESC LIMIT 1"), QStringList{"Müller,Köln"});
}

// Quoted values with line breaks run over the end of what page 2 reads first: page 2 asks
// nothing, and every value lands whole.
TEST(clsTLImport, QuotedLinesAcrossTheFirstLookLandWhole) {
    const QString folder = TestEnv::Folder("import-quer");
    const QString db = TestDb::MakeDb(folder, "Ziel", {"Name", "Notiz"});
    // About 0.35 MB; the line break after 256 KB lies inside a quoted value.
    QByteArray bytes = "Name;Notiz\nErster;kurz\n";
    constexpr int kZeilen = 10000;
    for (int i = 1; i <= kZeilen; ++i)
        bytes += "N" + QByteArray::number(i) + ";\"" + QByteArray(10, 'a') + "\n" + QByteArray(8, 'b') + "\n" +
                 QByteArray(6, 'c') + "\"\n";
    const QString csv = Datei(folder, "Quer.csv", bytes);
    ImportFahrer im(db);
    ASSERT_TRUE(im.W());
    im.Tippen(csv);
    TestEnv::Dialogs() << 1;  // the notice about automatic assignments
    im.Weiter();
    ASSERT_EQ(im.Seite(), 2);
    im.Weiter();
    ASSERT_EQ(im.Seite(), 3);
    EXPECT_EQ(MsgBoxes(), QStringList{"Automatische Zuweisung: Bitte überprüfen Sie die automatischen Felder-Zuweisungen."});
    EXPECT_EQ(im->Data(1)->Caption, QStringLiteral("Es wurden %1 Datensätze angelegt.").arg(kZeilen + 1));
    im.Beenden();
    EXPECT_EQ(Sqlite(db + ".DBD", "SELECT count(*) FROM records NOT INDEXED WHERE length(f2) = 26"),
              QStringList{QString::number(kZeilen)});
}

// A header line of 300 KB (long column names): page 2 names its columns, and the row behind it
// lands.
TEST(clsTLImport, AVeryLongHeaderLineGivesItsColumns) {
    const QString folder = TestEnv::Folder("import-breit");
    const QString db = TestDb::MakeDb(folder, "Ziel", {"Name", "Ort"});
    QByteArray kopf = "Name";
    for (int i = 1; i <= 60; ++i) kopf += ";Spalte " + QByteArray::number(i) + " " + QByteArray(5000, 'x');
    const QString csv = Datei(folder, "Breit.csv", kopf + "\r\nMeier;1\r\n");
    ImportFahrer im(db);
    ASSERT_TRUE(im.W());
    im.Tippen(csv);
    TestEnv::Dialogs() << 1;  // the notice about automatic assignments
    im.Weiter();
    ASSERT_EQ(im.Seite(), 2) << im->lblInfo(1)->text().toStdString();
    EXPECT_EQ(im->Data(3)->Caption, "Name");
    im.Weiter();
    ASSERT_EQ(im.Seite(), 3);
    EXPECT_EQ(im->Data(1)->Caption, "Es wurden 1 Datensätze angelegt.");
    im.Beenden();
    EXPECT_EQ(Sqlite(db + ".DBD", "SELECT f1 FROM records NOT INDEXED"), QStringList{"Meier"});
}

// Going from page 1 to page 2 on a large file, and the start of the run that reads, decodes and
// looks through the whole file, keep the window alive: a timer of the program fires every 100 ms
// before, during and after, with no gap over 0.2 s. Page 2 names the header's columns; the
// file's last line, in another character set, is told when the run starts, and answering "No"
// stores nothing.
TEST(clsTLImport, PageTwoAndTheRunOfALargeFileFollowWithoutAPause) {
    const QString folder = TestEnv::Folder("import-gross");
    const QString db = TestDb::MakeDb(folder, "Ziel", {"Name", "Vorname", "Ort"});
    // In the build folder, which lies on a disk, not in memory; named after this process, since the
    // variants on both engines run side by side.
    const QString csv = QFileInfo(TestEnv::BinaryPath()).absolutePath() +
                        QStringLiteral("/import-probe-gross-%1.csv").arg(QCoreApplication::applicationPid());
    qsizetype zeilen = 1;
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Name;Vorname;Ort\r\n");
        QByteArray block;
        for (int i = 0; i < 20000; ++i) block += "Meier;Eva;\"K\xC3\xB6ln; Rhein\"\r\n";
        const qint64 kGroesse = 80ll << 20;
        while (f.size() < kGroesse) {
            ASSERT_EQ(f.write(block), block.size());
            zeilen += 20000;
        }
        f.write("M\xFCller;Jan;K\xF6ln\r\n");
    }
    const ScopeGuard entfernen([csv] { QFile::remove(csv); });
    ImportFahrer im(db);
    ASSERT_TRUE(im.W());
    im.Tippen(csv);

    const TaktProbe::Messung seite2 = TaktProbe::Messen([&] {
        TestEnv::Dialogs() << 1;  // the notice about automatic assignments
        im.Weiter();
    });
    EXPECT_LE(seite2.luecke, 200) << "page 2, of " << seite2.dauer << " ms";
    ASSERT_EQ(im.Seite(), 2);
    EXPECT_EQ(im->Data(3)->Caption, "Name");
    EXPECT_EQ(im->Data(5)->Caption, "Vorname");
    EXPECT_EQ(im->Data(7)->Caption, "Ort");

    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << MB::IdNo;
    const TaktProbe::Messung lauf = TaktProbe::Messen([&] { im.Weiter(); });
    EXPECT_LE(lauf.luecke, 200) << "the run's start, of " << lauf.dauer << " ms";
    EXPECT_EQ(MsgBoxes(), QStringList{
                              "CSV-Datei prüfen: Die CSV-Datei ist nicht einwandfrei aufgebaut:\r\rZeile " +
                              QString::number(zeilen + 1) +
                              ": Zeichen im Windows-Zeichensatz (CP1252) in einer sonst UTF-8-kodierten Datei.\r\r"
                              "Ein Anführungszeichen, das offen bleibt, gehört zum Wert, und seine Zeile wird für sich "
                              "gelesen; jede Zeile wird in ihrem eigenen Zeichensatz gelesen.\r\rSoll die Datei trotzdem "
                              "importiert werden?"});
    im.Beenden();
    EXPECT_EQ(Sqlite(db + ".DBD", "SELECT count(*) FROM records NOT INDEXED"), QStringList{"0"});
}

// The file is changed by another program between page 1 and the run: the run imports the file as
// it is then, so what page 1 did not see of it is looked through, and a file whose columns
// changed or that is no file any more is refused with nothing stored.
TEST(clsTLImport, AFileChangedAfterPageOneIsLookedAtAgainWhenTheImportRuns) {
    const QString folder = TestEnv::Folder("import-geaendert");
    const QString csv = folder + "/Adressen.csv";
    const QByteArray anfang = "Name;Vorname;Ort\r\nMeier;Eva;K\xC3\xB6ln\r\n";
    const QString pruefen =
        "CSV-Datei prüfen: Die CSV-Datei ist nicht einwandfrei aufgebaut:\r\r%1\r\r"
        "Ein Anführungszeichen, das offen bleibt, gehört zum Wert, und seine Zeile wird für sich gelesen; jede "
        "Zeile wird in ihrem eigenen Zeichensatz gelesen.\r\rSoll die Datei trotzdem importiert werden?";
    const QString nichts = "\r\rEs wurde nichts importiert.";
    struct Fall {
        const char* name;
        std::function<void()> aendern;
        QString meldung;  // empty: none
    };
    const auto schreiben = [&](const QByteArray& bytes) {
        QFile::remove(csv);
        Datei(folder, "Adressen.csv", bytes);
    };
    const QList<Fall> faelle = {
        {"a CP1252 line added",
         [&] { schreiben(anfang + "M\xFCller;Jan;K\xF6ln\r\n"); },
         pruefen.arg("Zeile 3: Zeichen im Windows-Zeichensatz (CP1252) in einer sonst UTF-8-kodierten Datei.")},
        {"a line looked at on page 1 changed",
         [&] { schreiben("Name;Vorname;Ort\r\n\"Meier;Eva;K\xC3\xB6ln\r\n"); },
         pruefen.arg("Zeile 2: Das Anführungszeichen am Feldanfang bleibt bis zum Dateiende offen.")},
        {"other columns",
         [&] { schreiben("Name;Ort\r\nMeier;Bonn\r\n"); },
         "Import: Die Spalten der CSV-Datei „" + csv + "“ sind nicht mehr die zugewiesenen; die Datei wurde "
                                                      "inzwischen geändert." + nichts},
        {"a named pipe",
         [&] {
             QFile::remove(csv);
             ASSERT_EQ(::mkfifo(QFile::encodeName(csv).constData(), 0600), 0);
         },
         "Import: „" + csv + "“ ist keine gewöhnliche Datei (sondern ein Ordner, eine Pipe oder ein Gerät) und kann "
                             "nicht eingelesen werden." + nichts},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A name of its own for each case: on the server, one name is one database.
        const QString nr = QString::number(&f - faelle.data());
        const QString db = TestDb::MakeDb(TestEnv::Folder("import-geaendert-" + nr), "Ziel" + nr, {"Name", "Vorname", "Ort"});
        schreiben(anfang);
        TestEnv::Dialogs().Clear();
        ImportFahrer im(db);
        ASSERT_TRUE(im.W());
        im.Tippen(csv);
        TestEnv::Dialogs() << 1;  // the notice about automatic assignments
        im.Weiter();
        ASSERT_EQ(im.Seite(), 2);
        f.aendern();
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << MB::IdNo;
        im.Weiter();
        EXPECT_EQ(MsgBoxes(), f.meldung.isEmpty() ? QStringList() : QStringList{f.meldung});
        im.Beenden();
        EXPECT_EQ(Sqlite(db + ".DBD", "SELECT count(*) FROM records NOT INDEXED"), QStringList{"0"});
    }
    QFile::remove(csv);
}

TEST(clsTLImport, RecordsMarkedDeletedInTheSourceAreNotImported) {
    const QString folder = TestEnv::Folder("import");
    const QString quelle = TestDb::MakeDb(folder, "Quelle", {"Name"}, {{1, 0, 0}}, {{"Meier"}, {"Weg"}, {"Schulz"}});
    {
        clsTLDBPtr q = DatenbankenTest::Open(quelle);
        clsTLRecordPtr r = q->Record(2);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->Feld(1), "Weg");
        r->SetGeloescht(true);
    }
    const QString db = TestDb::MakeDb(folder, "Ziel", {"Name"});
    ImportFahrer im(db, ImportFahrer::kDatenbank);
    ASSERT_TRUE(im.W());
    im.Waehlen(quelle + ".DBD");
    TestEnv::Dialogs() << 1;
    im.Weiter();
    ASSERT_EQ(im.Seite(), 2);
    im.Weiter();
    ASSERT_EQ(im.Seite(), 3);
    ASSERT_EQ(im->Elemente(), 2);
    EXPECT_EQ(im->Data(1)->Caption, "Es wurden 2 Datensätze angelegt.");
    EXPECT_EQ(im->Data(2)->Caption, "Als gelöscht markierte Datensätze der Quelle wurden nicht übernommen: 1.");
    im.Beenden();
    // Read back with plain SQLite: the source still holds the deleted record, the target not.
    EXPECT_EQ(Sqlite(quelle + ".DBD", "SELECT f1 || ':' || geloescht FROM records ORDER BY nr"),
              (QStringList{"Meier:0", "Weg:1", "Schulz:0"}));
    EXPECT_EQ(Sqlite(db + ".DBD", "SELECT f1 || ':' || geloescht FROM records ORDER BY nr"),
              (QStringList{"Meier:0", "Schulz:0"}));
}

// Numbers from a file are read the German way into the stored form: an amount with its two
// places and "." as the decimal point, a whole number without decimal comma; a row whose number
// cannot be read is left out whole and told, nothing of it stored.
// A text column lands in a capitalising field as typed text would: letter by letter, "ß" kept.
TEST(clsTLImport, TextsTakeTheFieldsCaseRule) {
    const QString folder = TestEnv::Folder("import-gross");
    TldDefinition def;
    const std::array<std::tuple<const char*, long>, 2> felder{{{"&Name", 0}, {"Bank", 1}}};
    for (int i = 0; i < 2; ++i) {
        TldField f;
        f.Zeile = i + 1;
        f.Spalte = 2;
        f.Laenge = 30;
        f.Flags = std::get<1>(felder[size_t(i)]);
        f.Typ = 1;
        ControlTld::SplitItems(QString::fromUtf8(std::get<0>(felder[size_t(i)])), f);
        def.Felder << f;
    }
    def.MaxSaetze = 1000;
    TldIndex ix;
    ix.Felder = {1, 0, 0};
    def.Indexe << ix;
    const QString db = TestDb::MakeDb(folder, "Ziel", def, {});
    const QString csv = Datei(folder, "Daten.csv", "Name;Bank\r\nMüller;Großbank\r\nŁukasz; sparkasse straße\r\n"
                              "Lang;123456789012345678901234567890\r\nZu lang;1234567890123456789012345678901\r\n");
    ImportFahrer im(db);
    ASSERT_TRUE(im.W());
    im.Waehlen(csv);
    TestEnv::Dialogs() << 1;
    im.Weiter();
    ASSERT_EQ(im.Seite(), 2);
    ASSERT_TRUE(im.Combo(4) && im.Combo(6));
    im.Combo(4)->setCurrentIndex(1);
    im.Combo(6)->setCurrentIndex(2);
    TestEnv::Dialogs() << 1;
    im.Weiter();
    ASSERT_EQ(im.Seite(), 3);
    im.Beenden();
    EXPECT_EQ(Sqlite(db + ".DBD", "SELECT f1 || '|' || f2 FROM records ORDER BY nr"),
              QStringList() << QString::fromUtf8("Müller|GROßBANK") << QString::fromUtf8("Łukasz| SPARKASSE STRAßE")
                            << "Lang|123456789012345678901234567890");
    // A text longer than its field (30) is not cut: its row is refused.
    const QStringList boxes = MsgBoxes();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.last().contains(QStringLiteral("Zeile 5, Bank: \"1234567890123456789012345678901\""))) << boxes.last().toStdString();
}

TEST(clsTLImport, NumbersLandInTheStoredFormOrTheRowIsRefused) {
    const QString folder = TestEnv::Folder("import-zahl");
    TldDefinition def;
    const std::array<std::tuple<const char*, long, long>, 3> felder{{{"&Name", 0, 1}, {"Betrag", 2, 5}, {"Anzahl", 0, 4}}};
    for (int i = 0; i < 3; ++i) {
        TldField f;
        f.Zeile = i + 1;
        f.Spalte = 2;
        f.Laenge = 20;
        f.Flags = std::get<1>(felder[size_t(i)]);
        f.Typ = std::get<2>(felder[size_t(i)]);
        ControlTld::SplitItems(QString::fromUtf8(std::get<0>(felder[size_t(i)])), f);
        def.Felder << f;
    }
    def.MaxSaetze = 1000;
    TldIndex ix;
    ix.Felder = {1, 0, 0};
    def.Indexe << ix;
    const QString db = TestDb::MakeDb(folder, "Ziel", def, {});
    const QString csv = Datei(folder, "Daten.csv",
                              "Name;Betrag;Anzahl\r\n"
                              "Eins;1.234,56;5,0\r\n"
                              "Zwei;1.500;1.000,00\r\n"
                              "Drei;-0,01;7\r\n"
                              "Vier;1234.5;3\r\n");
    ImportFahrer im(db);
    ASSERT_TRUE(im.W());
    im.Waehlen(csv);
    TestEnv::Dialogs() << 1;
    im.Weiter();
    ASSERT_EQ(im.Seite(), 2);
    ASSERT_TRUE(im.Combo(4) && im.Combo(6) && im.Combo(8));
    im.Combo(4)->setCurrentIndex(1);
    im.Combo(6)->setCurrentIndex(2);
    im.Combo(8)->setCurrentIndex(3);
    TestEnv::Dialogs() << 1;
    im.Weiter();
    ASSERT_EQ(im.Seite(), 3);
    im.Beenden();
    EXPECT_EQ(Sqlite(db + ".DBD", "SELECT f2 || '|' || f3 FROM records ORDER BY nr"), QStringList() << "1234.56|5" << "1500.00|1000" << "-0.01|7")
        << "stored";
    EXPECT_EQ(Inhalt(db, 3), (QList<QStringList>{
                                 {"Eins", "1234.56", "5"},
                                 {"Zwei", "1500.00", "1000"},
                                 {"Drei", "-0.01", "7"},
                             }));
    const QStringList boxes = MsgBoxes();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.last().contains(QStringLiteral("Betrag: \"1234.5\""))) << boxes.last().toStdString();
}

namespace {

// A definition of a name and one number field of the given kind and decimal places.
TldDefinition NameUndZahl(long flags, long typ) {
    TldDefinition def;
    const std::array<std::tuple<const char*, long, long>, 2> felder{{{"&Name @@7NAME", 0, 1}, {"Satz @@7SATZ", flags, typ}}};
    for (int i = 0; i < 2; ++i) {
        TldField f;
        f.Zeile = i + 1;
        f.Spalte = 2;
        f.Laenge = 20;
        f.Flags = std::get<1>(felder[size_t(i)]);
        f.Typ = std::get<2>(felder[size_t(i)]);
        ControlTld::SplitItems(QString::fromUtf8(std::get<0>(felder[size_t(i)])), f);
        def.Felder << f;
    }
    def.MaxSaetze = 1000;
    TldIndex ix;
    ix.Felder = {1, 0, 0};
    def.Indexe << ix;
    return def;
}

}  // namespace

// From another database a number is read as its own field holds it: "2.675" in a field with
// three places is two and a bit, not the German two thousand six hundred seventy-five; it lands
// in the target field's places, or its row is refused where the target takes whole numbers only.
TEST(clsTLImport, DatabaseSourceNumbersAreReadInTheirOwnFieldsPlaces) {
    const QString folder = TestEnv::Folder("import-db-zahl");
    const QString quelle = TestDb::MakeDb(folder, "Quelle", NameUndZahl(3, 5),
                                                   {{"Eins", "2.675"}, {"Zwei", "1.500"}, {"Drei", "0.125"}, {"Vier", "-1234.000"},
                                                    {"Fünf", "1.500,25"}});
    struct Ziel {
        long flags, typ;
        QStringList gespeichert;
        const char* abgelehnt;
    };
    const Ziel ziele[] = {
        {2, 5, {"Eins|2.68", "Zwei|1.50", "Drei|0.13", "Vier|-1234.00", "Fünf|1500.25"}, nullptr},
        {0, 4, {"Vier|-1234"}, "Datensatz 1, Satz: \"2.675\""},
    };
    for (const Ziel& z : ziele) {
        SCOPED_TRACE(z.typ);
        const QString db = TestDb::MakeDb(folder, z.typ == 5 ? "Betrag" : "Anzahl", NameUndZahl(z.flags, z.typ), {});
        ImportFahrer im(db, ImportFahrer::kDatenbank);  // TL-Datenbank
        ASSERT_TRUE(im.W());
        im.Waehlen(quelle + ".DBD");
        TestEnv::Dialogs() << 1;  // the notice about the fields matched by name
        im.Weiter();
        ASSERT_EQ(im.Seite(), 2);
        if (z.abgelehnt) TestEnv::Dialogs() << 1;  // the refused records
        im.Weiter();
        ASSERT_EQ(im.Seite(), 3);
        im.Beenden();
        EXPECT_EQ(Sqlite(db + ".DBD", "SELECT f1 || '|' || f2 FROM records ORDER BY nr"), z.gespeichert);
        EXPECT_EQ(TestEnv::Dialogs().Pending(), 0u);
        if (z.abgelehnt) {
            const QStringList boxes = MsgBoxes();
            ASSERT_FALSE(boxes.isEmpty());
            EXPECT_TRUE(boxes.last().contains(QString::fromUtf8(z.abgelehnt))) << boxes.last().toStdString();
        }
    }
}

// A source database whose records are numbered with a gap up to the highest number a record can
// carry (a file written by another tool): the import visits the records that exist, in the order
// of their numbers, and ends at once (a loop up to the highest number would run for hours).
TEST(clsTLImport, ASourceWithAGapInItsNumberingImportsItsRecordsInTheirOrder) {
    const QString folder = TestEnv::Folder("import-luecke");
    const QString quelle = TestDb::MakeDb(folder, "Quelle", {"Name"}, {{1, 0, 0}}, {{"Erster"}, {"Letzter"}, {"Mitte"}});
    // Renumbered by another tool: the server's own client, or plain SQLite (which knows the sort
    // order of the keys).
    if (RunEngine() == Engine::Pg) {
        ASSERT_EQ(ReadBackStorage(quelle, "UPDATE records SET nr = 2147483647 WHERE nr = 2; UPDATE records SET nr = 70000 WHERE nr = 3"),
                  QString());
    } else {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(quelle + ".DBD/Daten.sqlite").constData(), &h), SQLITE_OK);
        ASSERT_TRUE(GermanCollation::Register(h));
        ASSERT_EQ(sqlite3_exec(h, "UPDATE records SET nr = 2147483647 WHERE nr = 2; UPDATE records SET nr = 70000 WHERE nr = 3",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(h);
    }
    const QString db = TestDb::MakeDb(folder, "Ziel", {"Name"});
    ImportFahrer im(db, ImportFahrer::kDatenbank);
    ASSERT_TRUE(im.W());
    im.Waehlen(quelle + ".DBD");
    TestEnv::Dialogs() << 1;
    im.Weiter();
    ASSERT_EQ(im.Seite(), 2);
    im.Weiter();
    ASSERT_EQ(im.Seite(), 3);
    EXPECT_EQ(im->Data(1)->Caption, "Es wurden 3 Datensätze angelegt.");
    im.Beenden();
    EXPECT_EQ(Sqlite(db + ".DBD", "SELECT f1 FROM records ORDER BY nr"), (QStringList{"Erster", "Mitte", "Letzter"}));
}

// A value no database stores as it is (a NUL character in the file) refuses its row, told with
// the row and the field when the import ends; the rows around it are imported, on either engine.
TEST(clsTLImport, ARowWithANulIsRefusedNamingItsLineAndFieldAndTheOthersAreImported) {
    const QString folder = TestEnv::Folder("import-nul");
    const QString db = TestDb::MakeDb(folder, "Ziel", {"&Name", "Vorname", "PLZ/Ort", "Notiz"});
    const QString csv = Datei(folder, "Adressen.csv",
                              QByteArray("Name;Vorname;Ort\r\n"
                                         "Meier;Eva;Bonn\r\n"
                                         "Schulz;Ka\0rl;K\xC3\xB6ln\r\n"
                                         "Lang;Udo;Ulm\r\n",
                                         68));
    ASSERT_EQ(QFileInfo(csv).size(), 68);
    ImportFahrer im(db);
    ASSERT_TRUE(im.W());
    im.Waehlen(csv);
    TestEnv::Dialogs() << 1;
    im.Weiter();
    ASSERT_EQ(im.Seite(), 2);
    ASSERT_TRUE(im.Combo(4) && im.Combo(6) && im.Combo(8));
    im.Combo(4)->setCurrentIndex(1);
    im.Combo(6)->setCurrentIndex(2);
    im.Combo(8)->setCurrentIndex(3);
    TestEnv::Dialogs() << 1;
    im.Weiter();
    ASSERT_EQ(im.Seite(), 3);
    EXPECT_EQ(im->Data(1)->Caption, "Es wurden 2 Datensätze angelegt.");
    im.Beenden();
    EXPECT_EQ(Sqlite(db + ".DBD", "SELECT f1 || '|' || f2 || '|' || f3 FROM records ORDER BY nr"),
              QStringList() << "Meier|Eva|Bonn" << "Lang|Udo|Ulm");
    const QStringList boxes = MsgBoxes();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.last().contains(QStringLiteral("Zeile 3, Vorname: enthält ein Nullzeichen"))) << boxes.last().toStdString();
    // Told as refused rows, not as an error of the program.
    for (const QString& b : boxes) EXPECT_FALSE(b.contains(QStringLiteral("Fehler"))) << b.toStdString();
}
