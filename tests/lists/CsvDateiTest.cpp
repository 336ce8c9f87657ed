/*
 * Checks how CsvDatei reads and writes CSV, mostly with tables of input and expected result. Bytes
 * go through Decode, which settles the character set, and the resulting text goes to a reader
 * whose Next() fills one record at a time until it returns false. In-memory cases cover the field
 * rules, and values formatted by Feld() are read back from a real file. Fixture files add the
 * findings, which come partly from Decode and partly from the reader and are joined in that order.
 */
#include "lists/CsvDatei.h"

#include "TestEnv.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The two lists run in parallel, with one flag in leer for each record in rows.
struct LeseFall {
    const char* name;
    QByteArray bytes;
    QList<QStringList> rows;
    QList<bool> leer;
};

// Leer() speaks of the record Next() has just delivered, so it is asked inside the loop, before
// the next call. Without a list the flags are skipped.
QList<QStringList> Lies(const QByteArray& bytes, QList<bool>* leer = nullptr) {
    CsvDatei csv(CsvDatei::Decode(bytes));
    QList<QStringList> rows;
    QStringList fields;
    while (csv.Next(fields)) {
        rows << fields;
        if (leer) *leer << csv.Leer();
    }
    return rows;
}

}  // namespace

TEST(CsvDatei, ReadsFieldsAsTheFileHoldsThem) {
    // A quote opens a quoted field only as its first character: 12"x keeps its quote, while "ab"c
    // closes after ab and takes on the c to give abc. An opening quote that finds no partner falls
    // back to plain text, so a;"b;c splits into three fields. The hex escapes before an e are cut
    // into two literals because the e would otherwise count as a further hex digit.
    const QList<LeseFall> faelle = {
        {"plain", "Name;Vorname;Ort\r\nMeier;Eva;Bonn\r\n",
         {{"Name", "Vorname", "Ort"}, {"Meier", "Eva", "Bonn"}}, {false, false}},
        {"quoted with separator, quote and line break",
         "\"a;b\";\"sagte \"\"ja\"\"\";\"Zeile 1\r\nZeile 2\"\r\nx\n",
         {{"a;b", "sagte \"ja\"", "Zeile 1\r\nZeile 2"}, {"x"}}, {false, false}},
        {"quote inside an unquoted field stays", "12\"x;a\"b\"\n", {{"12\"x", "a\"b\""}}, {false}},
        {"blank after the separator stays", "12; 34\n", {{"12", " 34"}}, {false}},
        {"empty and semicolon-only lines", "\r\n;;;\r\nA;;B\r\n",
         {{""}, {"", "", "", ""}, {"A", "", "B"}}, {true, true, false}},
        {"quoted empty values are no empty line", "\"\";\"\"\n", {{"", ""}}, {false}},
        {"lone CR and LF end lines, no last line end", "a\rb\nc", {{"a"}, {"b"}, {"c"}},
         {false, false, false}},
        {"text after the closing quote is kept", "\"ab\"c;d\n", {{"abc", "d"}}, {false}},
        {"unclosed quote is an ordinary character", "a;\"b;c\nd\n", {{"a", "\"b", "c"}, {"d"}},
         {false, false}},
        {"byte-order mark dropped", "\xEF\xBB\xBFName;Ort\n", {{"Name", "Ort"}}, {false}},
        {"CP1252 when not UTF-8", "Stra\xDF" "e;K\xE4se\n", {{"Straße", "Käse"}}, {false}},
        {"UTF-8 kept", "Stra\xC3\x9F" "e;\xE2\x82\xAC\n", {{"Straße", "€"}}, {false}},
        {"empty file", "", {}, {}},
    };
    for (const LeseFall& f : faelle) {
        QList<bool> leer;
        EXPECT_EQ(Lies(f.bytes, &leer), f.rows) << f.name;
        // The flag depends on how the line was written, not on the values alone: ;;; counts as
        // empty, "";"" does not, though both give nothing but empty strings.
        EXPECT_EQ(leer, f.leer) << f.name;
    }
}

TEST(CsvDatei, WrittenFieldsReadBackUnchanged) {
    struct Fall {
        QString value;
        bool quote;
        QString written;
    };
    // With quote false, Feld() still adds quotes where the value holds a semicolon, CR or LF, as
    // these would otherwise end the field. A comma is no separator, so 12,50 stays bare. Quotes
    // inside a quoted value are doubled.
    const QList<Fall> faelle = {
        {"Meier", false, "Meier"},
        {"Meier", true, "\"Meier\""},
        {"", true, "\"\""},
        {"", false, ""},
        {"a;b", false, "\"a;b\""},
        {"sagte \"ja\"", true, "\"sagte \"\"ja\"\"\""},
        {"Zeile 1\r\nZeile 2", false, "\"Zeile 1\r\nZeile 2\""},
        {"x\ry", false, "\"x\ry\""},
        {"12,50", false, "12,50"},
    };
    QStringList line;
    QStringList values;
    for (const Fall& f : faelle) {
        EXPECT_EQ(CsvDatei::Feld(f.value, f.quote), f.written) << f.value.toStdString();
        line << CsvDatei::Feld(f.value, f.quote);
        values << f.value;
    }
    // Through a real file, as a transfer writes and an import reads it.
    QTemporaryDir dir;
    QFile file(dir.filePath("rund.csv"));
    // Opened without QIODevice::Text, here and for reading, so that the CR and LF inside the
    // quoted values are not converted on the way.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The same record twice, so the reader must also find the line end after the last value and
    // start cleanly again.
    file.write((line.join(u';') + "\r\n" + line.join(u';') + "\r\n").toUtf8());
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(Lies(file.readAll()), (QList<QStringList>{values, values}));
}

// Files from outside as they come: the records a person reads in them, and the places where a
// file breaks the form, each with its line.
TEST(CsvDatei, FixtureFilesGiveTheRecordsWrittenInThem) {
    using B = CsvDatei::Befund;
    // The line number goes into the finding twice, as its own member and inside the message, and
    // both are compared.
    const auto offen = [](int z, const char* was) {
        return B{z, QStringLiteral("Zeile %1: Das Anführungszeichen am Feldanfang ").arg(z) + QString::fromUtf8(was)};
    };
    struct Fall {
        const char* datei;
        QList<QStringList> rows;
        QList<B> befunde;
    };
    const QList<Fall> faelle = {
        {"Streuzeichen.csv",
         {{"Name", "Vorname", "Ort"}, {"Alt", "Zeile 1\r\nZeile 2", "x"}, {"\"Meier", "Eva", "Bonn"},
          {"Schulz", "Max", "Köln"}, {"Huber", "Anna", "Ulm"}},
         {offen(4, "wird nicht geschlossen.")}},
        {"OffenBisEnde.csv", {{"Name", "Ort"}, {"\"offen", "Bonn"}, {"Lang", "Ulm"}},
         {offen(2, "bleibt bis zum Dateiende offen.")}},
        {"UeberSechsZeilen.csv",
         {{"Name", "Notiz"}, {"\"Zu lang", "1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6\"", "x"}, {"Huber", "y"}},
         {offen(2, "bleibt über mehr als 5 Zeilen offen.")}},
        {"ZweiZeilen.csv",
         {{"Name", "Notiz"}, {"Meier", "Zeile 1\r\nZeile 2"}, {"Schulz", "a\nb\nc\nd\ne"}, {"Huber", "sagt \"ja\""}},
         {}},
        {"BomCrLf.csv", {{"Name", "Ort"}, {"Müller", "Köln"}}, {}},
        {"Cp1252Lf.csv", {{"Name", "Ort"}, {"Müller", "Köln"}, {"Straßer", "€ 5"}}, {}},
        {"Gemischt.csv",
         {{"Name", "Ort"}, {"Müller", "Köln"}, {"Schäfer", "Büren"}, {"Özdemir", "Ülzen"}},
         {B{3, "Zeile 3: Zeichen im Windows-Zeichensatz (CP1252) in einer sonst UTF-8-kodierten Datei."}}},
    };
    for (const Fall& f : faelle) {
        QFile file(TestEnv::Fixture(QStringLiteral("csv/") + f.datei));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.datei;
        QList<B> befunde;
        CsvDatei csv(CsvDatei::Decode(file.readAll(), &befunde));
        QList<QStringList> rows;
        QStringList fields;
        while (csv.Next(fields)) rows << fields;
        // Taken after the loop, when the reader has been through the whole file; Decode has
        // already put its own findings in the list.
        befunde += csv.Befunde();
        EXPECT_EQ(rows, f.rows) << f.datei;
        EXPECT_EQ(befunde, f.befunde) << f.datei;

        // Passed over without its values (the look through a whole file before the import):
        // the same records on the same lines, the same findings.
        QList<B> gesehen;
        // The first read left the file at its end, hence the seek. Should it fail, the empty input
        // gives no records and the count below does not match.
        CsvDatei uebersicht(CsvDatei::Decode(file.seek(0) ? file.readAll() : QByteArray(), &gesehen));
        // Copied before either reader has moved, so both start at the first record and then
        // advance independently.
        CsvDatei lesen(uebersicht);
        qsizetype satz = 0;
        while (uebersicht.Durchsehen()) {
            // Stops the test here, as comparing lines makes no sense without a second record. The
            // opposite case, too few records passed over, shows up in the count after the loop.
            ASSERT_TRUE(lesen.Next(fields)) << f.datei << ": more records passed over than read";
            EXPECT_EQ(uebersicht.Zeile(), lesen.Zeile()) << f.datei << " record " << satz;
            ++satz;
        }
        // Taken from the reader that only passed over the records, so its findings must arise
        // without Next() ever being called on it.
        gesehen += uebersicht.Befunde();
        EXPECT_EQ(satz, f.rows.size()) << f.datei;
        EXPECT_EQ(gesehen, f.befunde) << f.datei;
    }
}
