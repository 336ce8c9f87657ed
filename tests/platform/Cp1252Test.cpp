/*
 * Checks the conversion between code page 1252 and QString in both directions, and the decoding of
 * outside bytes that may be UTF-8.
 */
#include "platform/tlrtm/Cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, RoundTripsTheWholeCodePage) {
    QByteArray all;
    // The range includes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which the code page leaves undefined;
    // they must survive as well.
    for (int i = 1; i < 256; ++i) all.append(static_cast<char>(i));
    EXPECT_EQ(Cp1252::encode(Cp1252::decode(all)), all);
}

TEST(Cp1252, MapsTheWindowsRangeAndReplacesWhatItCannotWrite) {
    EXPECT_EQ(Cp1252::decode("\x80\x84\x93\xAB\xBB\xDF"), QString::fromUtf8("€„“«»ß"));
    EXPECT_EQ(Cp1252::encode(QString::fromUtf8("€ «x» ✓")), QByteArray("\x80 \xABx\xBB ?"));
    EXPECT_FALSE(Cp1252::canEncode(QString::fromUtf8("✓")));
}

TEST(Cp1252, OutsideInputIsUtf8WhenValidElseCp1252) {
    // The literal is split before the "e", which would otherwise be read as part of the hex
    // escape.
    EXPECT_EQ(Cp1252::decodeUtf8OrCp1252("Stra\xC3\x9F" "e"), QString::fromUtf8("Straße"));
    EXPECT_EQ(Cp1252::decodeUtf8OrCp1252("Stra\xDF" "e"), QString::fromUtf8("Straße"));
}
