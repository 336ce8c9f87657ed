// The CSV reader of the import on real files: the header line read from the file's head, the
// rows read from the whole file, and the places that break the form split between what the head
// looked through and what the run has to tell.
#include "lists/CsvImportLeser.h"

#include "TestEnv.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <limits>

namespace {

QString Datei(const QString& name, const QByteArray& bytes) {
    const QString path = TestEnv::Folder(QStringLiteral("csv-leser")) + QLatin1Char('/') + name;
    TestFiles::WriteBytes(path, bytes);
    return path;
}

// A row as the run takes it: the line it begins on and its fields.
struct Zeile {
    qsizetype zeile;
    QStringList werte;
    bool operator==(const Zeile&) const = default;
};

void PrintTo(const Zeile& z, std::ostream* os) { *os << z.zeile << ": " << z.werte.join(u'|').toStdString(); }

// The rows of the opened file that hold anything, as the run takes them.
QList<Zeile> Zeilen(CsvImportLeser& leser) {
    QList<Zeile> out;
    QStringList werte;
    while (leser.Next(werte))
        if (!leser.Leer()) out << Zeile{leser.Zeile(), werte};
    return out;
}

QList<qsizetype> ZeilenDer(const QList<CsvDatei::Befund>& befunde) {
    QList<qsizetype> out;
    for (const CsvDatei::Befund& b : befunde) out << b.zeile;
    return out;
}

constexpr qsizetype kAlle = std::numeric_limits<qsizetype>::max();

}  // namespace

TEST(CsvImportLeser, ReadsTheHeaderAndTheRowsOfAFileAsItIsWritten) {
    struct Fall {
        const char* name;
        QByteArray bytes;
        QStringList spalten;
        QList<Zeile> zeilen;
        QList<qsizetype> befunde;  // lines found breaking the form
    };
    const QList<Fall> faelle = {
        {"CRLF", "Name;Ort\r\nMeier;Bonn\r\nSchulz;Ulm\r\n", {"Name", "Ort"}, {{2, {"Meier", "Bonn"}}, {3, {"Schulz", "Ulm"}}}, {}},
        {"LF and no last line end", "Name;Ort\nMeier;Bonn\nSchulz;Ulm", {"Name", "Ort"},
         {{2, {"Meier", "Bonn"}}, {3, {"Schulz", "Ulm"}}}, {}},
        {"quotes: separator, doubled quote, line break",
         "Name;Notiz\r\n\"Schulz; S\xC3\xB6hne\";\"sagte \"\"ja\"\"\r\nund ging\"\r\nLang;x\r\n", {"Name", "Notiz"},
         {{2, {"Schulz; Söhne", "sagte \"ja\"\r\nund ging"}}, {4, {"Lang", "x"}}}, {}},
        {"a quote left open is told and its line read on its own", "Name;Ort\r\n\"Meier;Bonn\r\nLang;Ulm\r\n", {"Name", "Ort"},
         {{2, {"\"Meier", "Bonn"}}, {3, {"Lang", "Ulm"}}}, {2}},
        {"byte-order mark dropped", "\xEF\xBB\xBFName;Ort\r\nMeier;K\xC3\xB6ln\r\n", {"Name", "Ort"}, {{2, {"Meier", "Köln"}}}, {}},
        {"CP1252 file", "Name;Ort\r\nM\xFCller;K\xF6ln\r\n", {"Name", "Ort"}, {{2, {"Müller", "Köln"}}}, {}},
        {"UTF-8 file", "Name;Ort\r\nM\xC3\xBCller;K\xC3\xB6ln\r\n", {"Name", "Ort"}, {{2, {"Müller", "Köln"}}}, {}},
        {"a CP1252 line in a UTF-8 file is told", "Name;Ort\r\nM\xC3\xBCller;Bonn\r\nM\xFCller;K\xF6ln\r\n", {"Name", "Ort"},
         {{2, {"Müller", "Bonn"}}, {3, {"Müller", "Köln"}}}, {3}},
        {"empty last field", "Name;Vorname;Ort\r\nMeier;Eva;\r\nLang;;\r\n", {"Name", "Vorname", "Ort"},
         {{2, {"Meier", "Eva", ""}}, {3, {"Lang", "", ""}}}, {}},
        {"empty lines pass", "Name\r\n\r\nMeier\r\n;;\r\nLang\r\n", {"Name"}, {{3, {"Meier"}}, {5, {"Lang"}}}, {}},
        {"a header of semicolons only gives no columns", ";;;\r\nMeier\r\n", {}, {}, {}},
        {"an empty file gives no columns", "", {}, {}, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString pfad = Datei(QStringLiteral("fall.csv"), f.bytes);
        CsvImportLeser leser;
        ASSERT_EQ(leser.KopfLesen(pfad), ChosenFile::Result::Ok);
        EXPECT_EQ(leser.Spalten(), f.spalten);
        if (f.spalten.isEmpty()) continue;
        // A file read whole at its head has nothing left to tell when the run reads it again.
        EXPECT_EQ(leser.KopfGeprueftBis(), kAlle);
        EXPECT_EQ(ZeilenDer(leser.KopfBefunde()), f.befunde);
        ASSERT_EQ(leser.Oeffnen(pfad), ChosenFile::Result::Ok);
        EXPECT_TRUE(leser.KopfIst(f.spalten));
        EXPECT_FALSE(leser.KopfIst(f.spalten + QStringList{"mehr"}));
        EXPECT_EQ(leser.GeprueftBis(), kAlle);
        EXPECT_EQ(ZeilenDer(leser.BefundeNehmen()), f.befunde);
        EXPECT_EQ(Zeilen(leser), f.zeilen);
    }
}

// A file larger than the head: the head is cut after its last whole line, and its last lines
// (where a quoted field may run over the cut) are left for the run, which looks through the
// whole file; a file changed since the head was read is looked through from its beginning.
TEST(CsvImportLeser, TheRunTellsWhatTheHeadDidNotLookThrough) {
    QByteArray bytes = "Name;Ort\r\n";
    qsizetype zeilen = 1;
    while (bytes.size() < CsvImportLeser::kKopfBytes + 1000) {
        bytes += "Meier;K\xC3\xB6ln\r\n";
        ++zeilen;
    }
    bytes += "M\xFCller;K\xF6ln\r\n";  // a CP1252 line behind the head
    const QString pfad = Datei(QStringLiteral("lang.csv"), bytes);
    CsvImportLeser leser;
    ASSERT_EQ(leser.KopfLesen(pfad), ChosenFile::Result::Ok);
    EXPECT_EQ(leser.Spalten(), (QStringList{"Name", "Ort"}));
    EXPECT_TRUE(leser.KopfBefunde().isEmpty());
    // The head's whole lines, less the lines a quoted field may run over.
    const qsizetype imKopf = bytes.left(CsvImportLeser::kKopfBytes).count('\n');
    EXPECT_EQ(leser.KopfGeprueftBis(), imKopf - CsvDatei::kMaxZeilen);

    ASSERT_EQ(leser.Oeffnen(pfad), ChosenFile::Result::Ok);
    EXPECT_EQ(leser.GeprueftBis(), imKopf - CsvDatei::kMaxZeilen);
    EXPECT_EQ(ZeilenDer(leser.BefundeNehmen()), QList<qsizetype>{zeilen + 1});
    EXPECT_TRUE(leser.BefundeNehmen().isEmpty());
    const QList<Zeile> rows = Zeilen(leser);
    ASSERT_EQ(rows.size(), zeilen);
    EXPECT_EQ(rows.last(), (Zeile{zeilen + 1, {"Müller", "Köln"}}));

    // Changed at its beginning: nothing of it counts as looked through.
    Datei(QStringLiteral("lang.csv"), "Name;Ort\r\nLang;Ulm\r\n" + bytes.mid(10));
    ASSERT_EQ(leser.Oeffnen(pfad), ChosenFile::Result::Ok);
    EXPECT_EQ(leser.GeprueftBis(), 0);
}

// A header line longer than the head is read from the whole file.
TEST(CsvImportLeser, AHeaderLineLongerThanTheHeadIsReadWhole) {
    QByteArray kopf = "Name";
    for (int i = 1; kopf.size() <= CsvImportLeser::kKopfBytes; ++i) kopf += ";Spalte " + QByteArray::number(i) + QByteArray(5000, 'x');
    const QString pfad = Datei(QStringLiteral("breit.csv"), kopf + "\r\nMeier;1\r\n");
    CsvImportLeser leser;
    ASSERT_EQ(leser.KopfLesen(pfad), ChosenFile::Result::Ok);
    ASSERT_FALSE(leser.Spalten().isEmpty());
    EXPECT_EQ(leser.Spalten().first(), "Name");
    EXPECT_EQ(leser.Spalten().size(), kopf.count(';') + 1);
    EXPECT_EQ(leser.KopfGeprueftBis(), kAlle);
    ASSERT_EQ(leser.Oeffnen(pfad), ChosenFile::Result::Ok);
    EXPECT_EQ(leser.GeprueftBis(), kAlle);
    EXPECT_EQ(Zeilen(leser), (QList<Zeile>{{2, {"Meier", "1"}}}));
}

TEST(CsvImportLeser, WhatIsNoReadableFileIsNamed) {
    const QString ordner = TestEnv::Folder(QStringLiteral("csv-leser-ordner"));
    struct Fall {
        QString pfad;
        ChosenFile::Result ergebnis;
    };
    for (const Fall& f : {Fall{ordner + QStringLiteral("/fehlt.csv"), ChosenFile::Result::Missing},
                          Fall{ordner, ChosenFile::Result::NotRegular}}) {
        SCOPED_TRACE(f.pfad.toStdString());
        CsvImportLeser leser;
        EXPECT_EQ(leser.KopfLesen(f.pfad), f.ergebnis);
        EXPECT_TRUE(leser.Spalten().isEmpty());
        EXPECT_EQ(leser.Oeffnen(f.pfad), f.ergebnis);
    }
}
