/*
 * Writes real workbooks through clsExcelHelper into a temporary folder and reads them back with
 * XlsxLesen, so the expectations are about the stored file and not the helper's own state. The
 * order is CreateNewWorkbook, AddSheet, AddToSheet, Save, and a cell is in the file only after
 * Save. AddSheet returns a number counted from 1, which AddToSheet takes back, while the lists of
 * the reader count from 0. Each cell text starts with a code letter that selects its type and
 * format, and the rest is the value. The last test also answers the error reporter through the
 * scripted dialog driver.
 */
#include "TestEnv.h"
#include "XlsxLeser.h"
#include "core/Fehlerwacht.h"
#include "lists/clsExcelHelper.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/ScriptedDialogDriver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(clsExcelHelper, SheetsTakeTheFreeSheetFirstAndNumberRefusedNames) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Blaetter.xlsx");
    clsExcelHelper x;
    EXPECT_TRUE(x.FoundExcelApplication(true));
    ASSERT_TRUE(x.CreateNewWorkbook(path));
    // Holds characters Excel refuses in sheet names (colon, brackets, asterisk). Without them
    // exactly 31 characters remain, Excel's limit, so the second use must shorten the name to 27
    // before " (2)" fits.
    const QString lang = QStringLiteral("Adressen der Kunden: [alt] und neu*");
    EXPECT_EQ(x.AddSheet("Name", {"sA"}, true), 1);
    EXPECT_EQ(x.AddSheet("Name", {"sB"}, true), 2);
    // Names collide regardless of case: "name" meets both "Name" and "Name (2)" and so gets 3, but
    // keeps its own spelling.
    EXPECT_EQ(x.AddSheet("name", {"sC"}, true), 3);
    EXPECT_EQ(x.AddSheet(lang, {}, true), 4);
    EXPECT_EQ(x.AddSheet(lang, {}, true), 5);
    ASSERT_TRUE(x.Save());

    const XlsxMappe m = XlsxLesen(path);
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.blaetter, (QStringList{"Name", "Name (2)", "name (3)", "Adressen der Kunden alt und neu",
                                       "Adressen der Kunden alt und (2)"}));
    EXPECT_EQ(m.zellen[0]["A1"].wert, "A");
    EXPECT_EQ(m.zellen[2]["A1"].wert, "C");
}

TEST(clsExcelHelper, CellsGetTheValueAndFormatOfTheirCode) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Zellen.xlsx");
    clsExcelHelper x;
    ASSERT_TRUE(x.CreateNewWorkbook(path));
    ASSERT_EQ(x.AddSheet("Adressen", {"sName", "sBetrag"}, true), 1);
    // After "n" or "N" one digit gives the decimal places, then the number follows in German
    // notation: "n212,50" is 12.5 with two places, "n31.234,5" is 1234.5 with three. "n" groups
    // thousands, "N" does not.
    const QStringList zeile = {"n212,50", "N07", "n31.234,5", "d10.05.2004", "dbald",
                               "s=1+1",  "sa;b", "sZeile 1\r\nZeile 2\rZeile 3", "", "s",
                               "x\"zitiert\"", "s@A1"};
    // Row 1 is the second line of the sheet, because the headings already fill row 0.
    EXPECT_TRUE(x.AddToSheet(1, zeile, 1, 0, true));
    // Only sheet 1 exists, so the numbers on both sides of it must be refused.
    EXPECT_FALSE(x.AddToSheet(0, zeile, 2, 0, true));
    EXPECT_FALSE(x.AddToSheet(2, zeile, 2, 0, true));
    ASSERT_TRUE(x.Save());

    const XlsxMappe m = XlsxLesen(path);
    ASSERT_TRUE(m.ok);
    ASSERT_EQ(m.blaetter, QStringList{"Adressen"});
    const auto& c = m.zellen[0];
    struct Soll {
        const char* ref;
        QString wert;
        bool zahl;
        QString format;
    };
    const QList<Soll> soll = {
        {"A1", "Name", false, "General"},
        {"B1", "Betrag", false, "General"},
        {"A2", "12.5", true, "#,##0.00"},
        {"B2", "7", true, "0"},
        {"C2", "1234.5", true, "#,##0.000"},
        {"D2", "38117", true, "m/d/yy"},
        {"E2", "bald", false, "m/d/yy"},
        {"F2", "=1+1", false, "General"},
        {"G2", "a;b", false, "General"},
        {"H2", "Zeile 1\nZeile 2\nZeile 3", false, "General"},
        {"K2", "\"zitiert\"", false, "General"},
        {"L2", "@A1", false, "General"},
    };
    for (const Soll& s : soll) {
        ASSERT_TRUE(c.contains(s.ref)) << s.ref;
        EXPECT_EQ(c[s.ref].wert, s.wert) << s.ref;
        EXPECT_EQ(c[s.ref].zahl, s.zahl) << s.ref;
        EXPECT_EQ(c[s.ref].format, s.format) << s.ref;
        // Texts such as "=1+1" and "@A1" must stay text and not turn into formulas.
        EXPECT_FALSE(c[s.ref].formel) << s.ref;
    }
    // Empty texts make no cell, and nothing lies beyond the row written.
    EXPECT_FALSE(c.contains("I2"));
    EXPECT_FALSE(c.contains("J2"));
    EXPECT_FALSE(c.contains("A3"));
    // Two headings plus ten of the twelve values; "" and the bare "s" leave no cell.
    EXPECT_EQ(c.size(), 2 + 10);
}

TEST(clsExcelHelper, RowsAndColumnsFromZeroStartAtTheFirstCell) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Lage.xlsx");
    clsExcelHelper x;
    ASSERT_TRUE(x.CreateNewWorkbook(path));
    ASSERT_EQ(x.AddSheet("Lage", QStringList{}, true), 1);
    EXPECT_TRUE(x.AddToSheet(1, QList<QStringList>{{"sa", "sb", "sc"}, {"sd", "se", "sf"}}, 0, 0, true));
    EXPECT_TRUE(x.AddToSheet(1, QStringList{"sx", "sy"}, 5, 0, true));
    // Rows count from 0 but columns from 1, with column 0 also meaning the first: row 7, column 3
    // is C8.
    EXPECT_TRUE(x.AddToSheet(1, QStringList{"sp"}, 7, 3, true));
    ASSERT_TRUE(x.Save());
    const auto c = XlsxLesen(path).zellen.value(0);
    QStringList refs;
    for (auto it = c.begin(); it != c.end(); ++it) refs << it.key() + "=" + it.value().wert;
    refs.sort();
    EXPECT_EQ(refs, (QStringList{"A1=a", "A2=d", "A6=x", "B1=b", "B2=e", "B6=y", "C1=c", "C2=f", "C8=p"}));
}

TEST(clsExcelHelper, SaveRepeatsAndAFailureKeepsTheEarlierFile) {
    QTemporaryDir dir;
    clsExcelHelper ohne;
    // Without a workbook created first there is nothing to save.
    EXPECT_FALSE(ohne.Save());

    const QString path = dir.filePath("Wieder.xlsx");
    {
        // The block destroys x before the file is read again below.
        clsExcelHelper x;
        ASSERT_TRUE(x.CreateNewWorkbook(path));
        x.AddSheet("Eins", {"s1"}, true);
        ASSERT_TRUE(x.Save());
        x.AddToSheet(1, QStringList{"s2"}, 1, 0, true);
        ASSERT_TRUE(x.Save());
        EXPECT_EQ(XlsxLesen(path).zellen.value(0)["A2"].wert, "2");
        // Released without Save after more cells: the file stays as saved.
        x.AddToSheet(1, QStringList{"s3"}, 2, 0, true);
    }
    EXPECT_FALSE(XlsxLesen(path).zellen.value(0).contains("A3"));

    // A target whose folder is a file: no file, a reason.
    QFile blocker(dir.filePath("Ordner"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    clsExcelHelper y;
    // Creating succeeds even for an unreachable path; the failure shows only at Save.
    ASSERT_TRUE(y.CreateNewWorkbook(dir.filePath("Ordner/Mappe.xlsx")));
    y.AddSheet("A", {"sa"}, true);
    EXPECT_FALSE(y.Save());
    EXPECT_FALSE(y.LastError().isEmpty());
    // Hidden files are listed too, so a leftover temporary file would fail here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"Ordner", "Wieder.xlsx"}));
}

// An "N" code whose second character is no digit is an error the reporter shows: going on
// writes the number without decimals, leaving ends AddToSheet there.
TEST(clsExcelHelper, ANumberCodeWithoutItsDigitGoesToTheErrorReporter) {
    struct Fall {
        int knopf;  // 1 next, 2 leave
        bool ergebnis;
        QStringList zellen;
    };
    // In "Nx5" the "x" uses up the digit's place, so going on writes 5 with format "0". Leaving
    // keeps "a", written before the error, and skips "b".
    const Fall faelle[] = {{1, true, {"A1=a", "B1=5 (0)", "C1=b"}}, {2, false, {"A1=a"}}};
    for (const Fall& f : faelle) {
        QTemporaryDir dir;
        const QString path = dir.filePath("Fehler.xlsx");
        clsExcelHelper x;
        ASSERT_TRUE(x.CreateNewWorkbook(path));
        ASSERT_EQ(x.AddSheet("A", QStringList{}, true), 1);
        long nummer = 0;
        // Must be queued before AddToSheet, because the reporter's window opens inside that call
        // and waits for an answer.
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget&) {
            nummer = Fehlerwacht::Instance().ErrNumber();
            Fehlerwacht::Instance().cmdContinue_Click(f.knopf);
        });
        EXPECT_EQ(x.AddToSheet(1, QStringList{"sa", "Nx5", "sb"}, 0, 0, true), f.ergebnis) << f.knopf;
        EXPECT_EQ(nummer, 13) << f.knopf;
        // An action still pending would mean the reporter never appeared.
        EXPECT_EQ(TestEnv::Dialogs().Pending(), 0u);
        ASSERT_TRUE(x.Save());
        const auto c = XlsxLesen(path).zellen.value(0);
        QStringList zellen;
        // Number cells carry their format in brackets, so a 5 stored as text would not match.
        for (auto it = c.begin(); it != c.end(); ++it)
            zellen << it.key() + "=" + it.value().wert + (it.value().zahl ? " (" + it.value().format + ")" : QString());
        zellen.sort();
        EXPECT_EQ(zellen, f.zellen) << f.knopf;
    }
}
