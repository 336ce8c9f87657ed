// The widths of texts in a print job's fonts: the list fonts' lines are measured by counting
// their characters, and every width equals the width Qt gives the shaped text on the print device.
#include "platform/widgets/print/PrintDevice.h"
#include "platform/widgets/print/PrintStyles.h"
#include "platform/widgets/print/TextWidths.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

double Geformt(const QFont& font, const QString& text) {
    return QFontMetricsF(font, PrintDevice::Measure()).horizontalAdvance(text);
}

// Every printable Latin-1 character.
QString Latin1() {
    QString s;
    for (char16_t c = 0x20; c <= 0xff; ++c)
        if (c < 0x7f || c >= 0xa0) s += QChar(c);
    return s;
}

}  // namespace

TEST(TextWidths, EveryWidthIsTheShapedTextsWidth) {
    // Texts of lists and letters, and those that must be shaped: a tab, a combining accent,
    // characters outside Latin-1 that may come from a fallback font, ligature candidates.
    const QString texte[] = {QString(),
                             QStringLiteral(" "),
                             QStringLiteral("Müller 123"),
                             QStringLiteral("Hauptstraße 31"),
                             QStringLiteral("75491 Düsseldorf"),
                             QStringLiteral("kunde17@example.org"),
                             QStringLiteral("1.234,50"),
                             QStringLiteral("  Äpfel, Öl & Übermaß  "),
                             QStringLiteral("fi ffl => != www ..."),
                             QStringLiteral("Spalte\tSpalte"),
                             QStringLiteral("Rene\u0301e"),
                             QStringLiteral("Silben\u00adtrennung"),
                             QStringLiteral("5 € – „Zitat“"),
                             QStringLiteral("Ωμέγα Жук 漢字"),
                             Latin1()};
    // The list's pitches (10 and 17 per inch, bold), the proportional fonts of headers and
    // letters, and a fixed-pitch font that kerns.
    QFont kernend = PrintStyles::FontForCode(1);
    kernend.setKerning(true);
    const QFont fonts[] = {PrintStyles::FontForCode(1), PrintStyles::FontForCode(3), PrintStyles::FontForCode(15),
                           PrintStyles::FontForCode(0), PrintStyles::FontForCode(7), kernend};
    for (const QFont& font : fonts) {
        TextWidths::Font masse(font);
        for (const QString& t : texte)
            EXPECT_EQ(masse.Width(t), Geformt(font, t)) << font.toString().toStdString() << " " << t.toStdString();
        // Asked again, from the widths kept.
        EXPECT_EQ(masse.Width(texte[2]), Geformt(font, texte[2]));
    }
    // Every pair of characters in the list's font: no pair is kerned or joined.
    const QFont liste = PrintStyles::FontForCode(3);
    TextWidths::Font masse(liste);
    const QString alle = Latin1();
    for (const QChar a : alle)
        for (const QChar b : alle) {
            const QString paar = QString(a) + b;
            ASSERT_EQ(masse.Width(paar), Geformt(liste, paar)) << paar.toStdString();
        }
}

TEST(TextWidths, OnlyFixedPitchFontsThatNeitherKernNorSpaceAreCounted) {
    const QFont liste = PrintStyles::FontForCode(3);
    const QFontMetricsF fm(liste, PrintDevice::Measure());
    // Ten cells of 1/17 inch.
    EXPECT_NEAR(TextWidths::CellWidth(liste, fm) * 10, 1440.0 * 10 / 17, 2);

    QFont kernend = liste;
    kernend.setKerning(true);
    QFont gesperrt = liste;
    gesperrt.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    QFont gross = liste;
    gross.setCapitalization(QFont::SmallCaps);
    for (const QFont& f : {PrintStyles::FontForCode(0), PrintStyles::FontForCode(7), kernend, gesperrt, gross})
        EXPECT_EQ(TextWidths::CellWidth(f, QFontMetricsF(f, PrintDevice::Measure())), 0.0) << f.toString().toStdString();
}

TEST(TextWidths, EachFontKeepsItsMetricsBetweenTheOthers) {
    TextWidths widths;
    const QFont kopf = PrintStyles::FontForCode(7), zeile = PrintStyles::FontForCode(3);
    TextWidths::Font& erste = widths.For(zeile);
    widths.For(kopf);
    EXPECT_EQ(&widths.For(zeile), &erste);
    EXPECT_EQ(widths.For(kopf).Width(QStringLiteral("Seite 2")), Geformt(kopf, QStringLiteral("Seite 2")));
    EXPECT_EQ(widths.For(zeile).Width(QStringLiteral("Seite 2")), Geformt(zeile, QStringLiteral("Seite 2")));
}
