/*
 * Checks the conversion between CP1252 bytes and text in both directions, and the reading of
 * outside bytes whose encoding is not known. Such input is judged line by line, and the lines that
 * needed CP1252 are reported only where UTF-8 letters occur in the same input.
 */
#include "platform/base/Cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, RoundTripsTheWholeCodePage) {
    QByteArray all;
    // Zero is left out. The bytes 81, 8D, 8F, 90 and 9D (hex), which CP1252 leaves unassigned, are
    // in the range and must survive the round trip too.
    for (int i = 1; i < 256; ++i) all.append(static_cast<char>(i));
    EXPECT_EQ(Cp1252::encode(Cp1252::decode(all)), all);
}

TEST(Cp1252, MapsTheWindowsRangeAndReplacesWhatItCannotWrite) {
    EXPECT_EQ(Cp1252::decode("\x80\x84\x93\xAB\xBB\xDF"), QString::fromUtf8("€„“«»ß"));
    EXPECT_EQ(Cp1252::encode(QString::fromUtf8("€ «x» ✓")), QByteArray("\x80 \xABx\xBB ?"));
    EXPECT_FALSE(Cp1252::canEncode(QString::fromUtf8("✓")));
}

TEST(Cp1252, OutsideInputIsUtf8WhenValidElseCp1252) {
    // The literals are split before the e because a hex escape would take it as one more digit.
    EXPECT_EQ(Cp1252::decodeUtf8OrCp1252("Stra\xC3\x9F" "e"), QString::fromUtf8("Straße"));
    EXPECT_EQ(Cp1252::decodeUtf8OrCp1252("Stra\xDF" "e"), QString::fromUtf8("Straße"));
}

TEST(Cp1252, OutsideInputIsDecodedLineByLine) {
    struct Fall {
        const char* name;
        QByteArray bytes;
        QString text;
        QList<qsizetype> cp1252;
    };
    // In the last row the bytes DF 93 alone would form a valid UTF-8 letter; the rest of the line
    // makes it CP1252.
    const QList<Fall> faelle = {
        {"all UTF-8", "K\xC3\xB6ln\r\nB\xC3\xBCren\n", QString::fromUtf8("Köln\r\nBüren\n"), {}},
        {"all CP1252, no mix told", "K\xF6ln\nB\xFCren", QString::fromUtf8("Köln\nBüren"), {}},
        {"one CP1252 line among UTF-8 ones, lines ending CR LF, LF and CR",
         "K\xC3\xB6ln\r\nx\nB\xFCren\rM\xC3\xBCller\r\nSch\xE4" "fer",
         QString::fromUtf8("Köln\r\nx\nBüren\rMüller\r\nSchäfer"), {3, 5}},
        {"ASCII lines mix with nothing", "abc\nK\xF6ln\n", QString::fromUtf8("abc\nKöln\n"), {}},
        {"byte-order mark dropped", "\xEF\xBB\xBF[Abschnitt]\r\nA=\xC3\xA4", QString::fromUtf8("[Abschnitt]\r\nA=ä"), {}},
        {"byte-order mark, then a CP1252 line", "\xEF\xBB\xBF\xC3\xA4\n\xE4", QString::fromUtf8("ä\nä"), {2}},
        {"empty", "", QString(), {}},
        {"a UTF-8 line with one CP1252 byte keeps its UTF-8 letters", "M\xC3\xBCller;K\xC3\xB6ln;\x80" " 5",
         QString::fromUtf8("Müller;Köln;€ 5"), {1}},
        {"the same line among ASCII ones", "Name;Ort\r\nM\xC3\xBCller;5 \x80\r\nx",
         QString::fromUtf8("Name;Ort\r\nMüller;5 €\r\nx"), {2}},
        {"CP1252 quotes around a word ending in sharp s stay CP1252", "\x84" "Fu\xDF\x93 \x96 Stra\xDF" "e\xA0" "5",
         QString::fromUtf8("„Fuß“ – Straße\u00A05"), {}},
    };
    for (const Fall& f : faelle) {
        // The 99 proves that the call replaces the list's old content, also where no line is
        // reported.
        QList<qsizetype> cp1252{99};
        EXPECT_EQ(Cp1252::decodeUtf8OrCp1252(f.bytes, cp1252), f.text) << f.name;
        EXPECT_EQ(cp1252, f.cp1252) << f.name;
        EXPECT_EQ(Cp1252::decodeUtf8OrCp1252(f.bytes), f.text) << f.name;
    }
}
