// Address list files (".adr"): the block rules and the two character sets.
#include "letter/AdrListe.h"
#include "platform/base/Cp1252.h"
#include "platform/storage/Adresse.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// NAME1|NAME2|STRASSE|PLZORT of each address.
QStringList Read(const QString& text) {
    QStringList out;
    // An empty NAME2 stays visible as two bars in a row, so "Anna Alt||Allee 1|10115 Berlin" tells
    // a three-line block from a four-line one; a dropped block leaves no entry at all.
    for (const Adresse& a : AdrListe::Lesen(text)) out << QStringList{a.NAME1, a.NAME2, a.STRASSE, a.PLZORT}.join(QLatin1Char('|'));
    return out;
}
}  // namespace

TEST(AdrListe, BlockRules) {
    struct Case {
        const char* what;
        const char* text;
        QStringList expected;
    };
    // The expected lists fit one rule: an empty line ends a block only once three lines are
    // collected, exactly four lines fill NAME2 as well, and other lengths from three up use just
    // their first three. X1, X2, Y1, Y2, Y3 thus make one block of five, read as X1, X2, Y1 with
    // the rest lost, while X1, Y1, Y2, Y3 make a block of four and keep every line.
    const Case cases[] = {
        {"blocks of 3, 4 and 6 lines",
         "Anna Alt\nAllee 1\n10115 Berlin\n\nBerta Bau\nc/o Firma\nBachweg 2\n20095 Hamburg\n\nC1\nC2\nC3\nC4\nC5\nC6\n",
         {"Anna Alt||Allee 1|10115 Berlin", "Berta Bau|c/o Firma|Bachweg 2|20095 Hamburg", "C1||C2|C3"}},
        {"2 lines, then 3: one address of the first three", "X1\nX2\n\nY1\nY2\nY3\n", {"X1||X2|Y1"}},
        {"1 line, then 3: four lines", "X1\n\nY1\nY2\nY3\n", {"X1|Y1|Y2|Y3"}},
        {"two empty lines separate like one", "A\nB\nC\n\n\nD\nE\nF\n", {"A||B|C", "D||E|F"}},
        {"an empty first line is skipped", "\n\nA\nB\nC\n", {"A||B|C"}},
        {"no final empty line", "A\nB\nC\n\nD\nE\nF", {"A||B|C", "D||E|F"}},
        {"CR LF and CR line ends", "A\r\nB\r\nC\r\n\r\nD\rE\rF\r", {"A||B|C", "D||E|F"}},
        {"a lone line at the end is dropped", "A\nB\nC\n\nZ\n", {"A||B|C"}},
        {"two lines at the end without line end are dropped", "A\nB\nC\n\nY\nZ", {"A||B|C"}},
        {"a line of blanks is not empty", "A\n   \nC\n", {"A||   |C"}},
        {"nothing", "", {}},
        {"only empty lines", "\n\n\n", {}},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the case's text
    // names the one that failed.
    for (const Case& c : cases) EXPECT_EQ(Read(QString::fromUtf8(c.text)), c.expected) << c.what;
}

TEST(AdrListe, FilesInUtf8AndCp1252ReadTheUmlauts) {
    const QString text = QStringLiteral("Jürgen Größe\nÄußere Straße 5\n80331 München\n");
    const QString dir = TestEnv::Folder(QStringLiteral("adr"));
    // The mixed file needs its character set decided line by line: one choice for the whole file
    // would garble either the street or the two lines around it. Its byte-order mark must not end
    // up in NAME1.
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {{"utf8.adr", text.toUtf8()},
                 {"cp1252.adr", Cp1252::encode(text)},
                 // UTF-8 with one CP1252 line, and a byte-order mark.
                 {"gemischt.adr", "\xEF\xBB\xBF" + QStringLiteral("Jürgen Größe\n").toUtf8() +
                                      Cp1252::encode(QStringLiteral("Äußere Straße 5\n")) +
                                      QStringLiteral("80331 München\n").toUtf8()}};
    for (const auto& f : files) {
        QFile out(dir + QLatin1Char('/') + QLatin1String(f.name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(f.bytes);
        // Closing writes out what QFile still buffers, before LesenDatei opens the same path.
        out.close();
        std::vector<Adresse> list;
        ASSERT_TRUE(AdrListe::LesenDatei(out.fileName(), list)) << f.name;
        // The size must hold before list[0] is touched, hence ASSERT here.
        ASSERT_EQ(list.size(), 1u) << f.name;
        EXPECT_EQ(list[0].NAME1, QStringLiteral("Jürgen Größe")) << f.name;
        EXPECT_EQ(list[0].STRASSE, QStringLiteral("Äußere Straße 5")) << f.name;
        EXPECT_EQ(list[0].PLZORT, QStringLiteral("80331 München")) << f.name;
    }
    // The two files really differ: the CP1252 one is no valid UTF-8.
    EXPECT_NE(files[0].bytes, files[1].bytes);
    // The one element put in beforehand shows that a failed read neither empties nor extends the
    // caller's list.
    std::vector<Adresse> keep(1);
    EXPECT_FALSE(AdrListe::LesenDatei(dir + QStringLiteral("/fehlt.adr"), keep));
    EXPECT_EQ(keep.size(), 1u);
    // A named pipe nobody writes to (as a file on a hung mount) is no list, and the wait ends.
    const QString fifo = dir + QStringLiteral("/haengt.adr");
    // Opening a pipe for reading normally blocks until a writer comes, so a plain open would not
    // return here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QElapsedTimer uhr;
    uhr.start();
    EXPECT_FALSE(AdrListe::LesenDatei(fifo, keep));
    EXPECT_LT(uhr.elapsed(), 20000);
    EXPECT_EQ(keep.size(), 1u);
}
