/*
 * Postal codes are looked up in a directory file whose lines read code;place;region. FindPLZ()
 * either answers true and overwrites its three output strings, or answers false and leaves them as
 * they were. The first tests use the file in the runtime folder; the later ones write small files
 * byte by byte and name them through SetDataFile(), which has to come before the lookups.
 */
#include "TestEnv.h"

#include "platform/base/TLPath.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsPLZ.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(PostalCodes, TheSampleDirectoryBesideTheProgramCompletesKnownCodes) {
    clsPLZ plz;
    EXPECT_EQ(plz.DataFile(), Env().RtmDir() + QStringLiteral("/PLZ.dat"));
    QString code = QStringLiteral("unverändert"), ort = code, extra = code;
    // The three outputs start with the same foreign word, so the checks below show that each was
    // really written.
    EXPECT_TRUE(plz.FindPLZ(QStringLiteral("01067"), QString(), code, ort, extra, 0));
    EXPECT_EQ(code, QStringLiteral("01067"));
    EXPECT_EQ(ort, QStringLiteral("Dresden"));
    EXPECT_EQ(extra, QStringLiteral("Sachsen"));
    // Blanks around the text and the country prefix are dropped; the code comes back as the bare
    // 10115.
    EXPECT_TRUE(plz.FindPLZ(QStringLiteral(" D-10115 "), QString(), code, ort, extra, 0));
    EXPECT_EQ(code + QLatin1Char(' ') + ort, QStringLiteral("10115 Berlin"));
    EXPECT_TRUE(plz.FindPLZ(QStringLiteral("80331"), QString(), code, ort, extra, 0));
    EXPECT_EQ(ort, QStringLiteral("München"));  // UTF-8 read as such
}

TEST(PostalCodes, UnknownOrMalformedCodesLeaveEverythingUnchanged) {
    clsPLZ plz;
    // The first text is well formed but not listed; the others have four digits, six digits, a
    // place name instead of a code, and nothing.
    for (const QString& text : {QStringLiteral("99999"), QStringLiteral("0106"), QStringLiteral("010677"),
                                QStringLiteral("Dresden"), QString()}) {
        QString code = QStringLiteral("c"), ort = QStringLiteral("o"), extra = QStringLiteral("e");
        EXPECT_FALSE(plz.FindPLZ(text, QString(), code, ort, extra, 0)) << text.toStdString();
        EXPECT_EQ(code + ort + extra, QStringLiteral("coe"));
    }
}

TEST(PostalCodes, SharedCodesFollowThePreviousFieldAndAMissingFileFindsNothing) {
    const QString path = TestEnv::Folder(QStringLiteral("plz")) + QStringLiteral("/PLZ.dat");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // CP1252 bytes (not valid UTF-8), a comment, a broken line and one code for two places.
    f.write("# Test\r\n12345;Nordheim;Kreis A\r\n12345;S\xfc" "dheim;Kreis B\r\n1234;Kurz\r\n54321;\r\n");
    // Closing writes out the buffered bytes, so the lookup finds the complete file.
    f.close();
    clsPLZ plz;
    plz.SetDataFile(path);
    // Both lines for 12345 count separately. The comment, the four-digit 1234 and 54321 with its
    // empty place are left out.
    EXPECT_EQ(plz.Count(), 2);
    QString code, ort, extra;
    // Without a previous field the first line of the file wins.
    ASSERT_TRUE(plz.FindPLZ(QStringLiteral("12345"), QString(), code, ort, extra));
    EXPECT_EQ(ort, QStringLiteral("Nordheim"));
    // The previous field contains "Südheim", which picks the second line for the same code.
    ASSERT_TRUE(plz.FindPLZ(QStringLiteral("12345"), QStringLiteral("Am Markt 1, Südheim"), code, ort, extra));
    EXPECT_EQ(ort, QStringLiteral("Südheim"));
    EXPECT_EQ(extra, QStringLiteral("Kreis B"));

    // Naming another file must drop the entries already loaded, or 12345 would still be found.
    plz.SetDataFile(path + QStringLiteral(".fehlt"));
    EXPECT_FALSE(plz.FindPLZ(QStringLiteral("12345"), QString(), code, ort, extra));
    EXPECT_EQ(plz.Count(), 0);
}

// A directory that is UTF-8 but for one CP1252 line keeps the umlauts of both kinds of line.
TEST(PostalCodes, AFileOfMixedEncodingsIsReadLineByLine) {
    const QString path = TestEnv::Folder(QStringLiteral("plz-gemischt")) + QStringLiteral("/PLZ.dat");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The literal is split after \xBF because a hex escape would otherwise swallow the digits that
    // follow. These three bytes are the UTF-8 byte order mark; left on the first code, they would
    // keep 50667 from being found. The ö is two UTF-8 bytes, the ü a single CP1252 byte.
    f.write("\xEF\xBB\xBF" "50667;K\xC3\xB6ln;NRW\r\n33142;B\xFCren;NRW\r\n");
    f.close();
    clsPLZ plz;
    plz.SetDataFile(path);
    EXPECT_EQ(plz.Count(), 2);
    QString code, ort, extra;
    ASSERT_TRUE(plz.FindPLZ(QStringLiteral("50667"), QString(), code, ort, extra));
    EXPECT_EQ(ort, QStringLiteral("Köln"));
    ASSERT_TRUE(plz.FindPLZ(QStringLiteral("33142"), QString(), code, ort, extra));
    EXPECT_EQ(ort, QStringLiteral("Büren"));
}

}  // namespace
