// Cutting the lines of a fax message to the page width.
#include "letter/FaxZeile.h"
#include "platform/widgets/print/Druck.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {
// One millimetre (57 twips) per character: 175 characters fit.
int PerChar(const QString& t) { return static_cast<int>(t.size()) * 57; }

// Calls Abschneiden until nothing is left. It shortens the line it is given, so CutAll works on
// its own copy. The body runs before the test, which lets an empty line give its one empty piece.
QStringList CutAll(const FaxZeile::Breite& breite, QString line) {
    QStringList pieces;
    int guard = 0;
    do {
        pieces << FaxZeile::Abschneiden(breite, line);
    } while (!line.isEmpty() && ++guard < 1000);
    // A line that never gets shorter stops after 1000 pieces with guard at 1000, and this check
    // then fails instead of the test hanging.
    EXPECT_LT(guard, 1000) << "the line never ended";
    return pieces;
}

// Words(3) gives "wort1 wort2 wort3". The numbers make each word different, so a lost, doubled or
// swapped one shows up.
QString Words(int n) {
    QStringList w;
    for (int i = 1; i <= n; ++i) w << QStringLiteral("wort%1").arg(i);
    return w.join(QLatin1Char(' '));
}
}  // namespace

TEST(FaxZeile, FitsUpTo175WholeMillimetres) {
    EXPECT_TRUE(FaxZeile::Passt([](const QString&) { return 10031; }, QStringLiteral("x")));   // 175.98 -> 175
    EXPECT_FALSE(FaxZeile::Passt([](const QString&) { return 10032; }, QStringLiteral("x")));  // 176
    // A line of 10031 twips is printed whole; one of 10032 is cut at its blank.
    auto width = [](int whole) {
        // Only the whole text gets the width under test; any part of it measures 100 twips and
        // fits easily.
        return [whole](const QString& t) { return t == QLatin1String("ab cd") ? whole : 100; };
    };
    QString a = QStringLiteral("ab cd");
    EXPECT_EQ(FaxZeile::Abschneiden(width(10031), a), QStringLiteral("ab cd"));
    EXPECT_EQ(a, QString());
    a = QStringLiteral("ab cd");
    // The blank at the cut goes to neither piece, so the rest begins with its first letter.
    EXPECT_EQ(FaxZeile::Abschneiden(width(10032), a), QStringLiteral("ab"));
    EXPECT_EQ(a, QStringLiteral("cd"));
}

TEST(FaxZeile, Pieces) {
    struct Case {
        const char* what;
        QString line;
        QStringList pieces;
    };
    // With three blanks between them these make 100 + 3 + 60 = 163 characters, which fit; two more
    // blanks and another 60 make 225, which do not.
    const QString w60 = QString(60, QLatin1Char('a'));
    const QString w100 = QString(100, QLatin1Char('b'));
    const Case cases[] = {
        {"a fitting line keeps its leading blanks", QStringLiteral("   eingerückt"), {QStringLiteral("   eingerückt")}},
        {"an empty line is one empty piece", QString(), {QString()}},
        {"a tab gives five blanks", QStringLiteral("\tTab"), {QStringLiteral("     Tab")}},
        {"cut at the last blank that makes it fit, pieces trimmed",
         QStringLiteral("  ") + w100 + QStringLiteral("   ") + w60 + QStringLiteral("  ") + w60,
         {w100 + QStringLiteral("   ") + w60, w60}},
        {"a 400-character word is split between characters", QString(400, QLatin1Char('x')),
         {QString(175, QLatin1Char('x')), QString(175, QLatin1Char('x')), QString(50, QLatin1Char('x'))}},
        {"a long word after a short one", QStringLiteral("kurz ") + QString(200, QLatin1Char('y')),
         {QStringLiteral("kurz"), QString(175, QLatin1Char('y')), QString(25, QLatin1Char('y'))}},
        {"blanks before a long word", QStringLiteral("    ") + QString(180, QLatin1Char('z')),
         {QString(175, QLatin1Char('z')), QString(5, QLatin1Char('z'))}},
    };
    // At one millimetre per character the expected lengths can be counted: 400 is 175 + 175 + 50,
    // and 200 is 175 + 25.
    for (const Case& c : cases) EXPECT_EQ(CutAll(PerChar, c.line), c.pieces) << c.what;
}

// Real widths depend on the font, so no fixed pieces are expected, only properties that hold
// wherever the cuts fall.
TEST(FaxZeile, CutLinesLoseAndDoubleNothing) {
    // A real print object measures: every piece fits, none has outer blanks, and the words come
    // back once each and in order, also when the line begins with a tab.
    Druck d;
    // Holds a reference to d, which therefore has to outlive it.
    FaxZeile::Breite breite = [&d](const QString& t) { return d.TextWidth(t); };
    for (const QString& line : {Words(120), QStringLiteral("\t") + Words(90), QStringLiteral("  ") + Words(70)}) {
        const QStringList pieces = CutAll(breite, line);
        ASSERT_GT(pieces.size(), 1);
        for (const QString& p : pieces) {
            EXPECT_TRUE(FaxZeile::Passt(breite, p)) << p.toStdString();
            EXPECT_EQ(p, p.trimmed());
        }
        // One blank restores each cut because Words puts single blanks between its words;
        // trimmed() also removes the leading tab.
        EXPECT_EQ(pieces.join(QLatin1Char(' ')), line.trimmed());
    }
    const QStringList word = CutAll(breite, QString(400, QLatin1Char('m')));
    EXPECT_GT(word.size(), 1);
    EXPECT_EQ(word.join(QString()), QString(400, QLatin1Char('m')));
}

// The returned text has its tab turned into five blanks, while the line itself keeps the tab and
// is not shortened. A loop that waits for an empty line, as in CutAll, would not end here.
TEST(FaxZeile, WithoutPrintObjectTheLineStaysWhole) {
    QString a = QStringLiteral("\tganze Zeile ") + Words(100);
    const QString before = a;
    EXPECT_EQ(FaxZeile::Abschneiden(nullptr, a), QStringLiteral("     ganze Zeile ") + Words(100));
    EXPECT_EQ(a, before);
}
