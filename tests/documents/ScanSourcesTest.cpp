// The scanners SANE offers through its test backend: the list of sources, the current source,
// no scanning without a device or without the library; the fixed-point conversion.
#include "ScanTestSupport.h"
#include "documents/clsScanHelper.h"
#include "platform/widgets/SaneSession.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using ScanTest::SaneConfig;

// SANE's version as the command-line scanner reports it ("backend version 1.1.1" gives "1.1").
QString VersionFromOutside() {
    // Gives an empty string if the program does not start or prints something else; the caller
    // stops on that before it compares.
    QProcess p;
    p.start(QStringLiteral("scanimage"), {QStringLiteral("-V")});
    p.waitForFinished(20000);
    const auto m = QRegularExpression(QStringLiteral("backend version (\\d+)\\.(\\d+)")).match(QString::fromUtf8(p.readAll()));
    return m.hasMatch() ? m.captured(1) + QLatin1Char('.') + m.captured(2) : QString();
}

TEST(ScanSources, TwoDevices) {
    SaneConfig("test\n", 2);
    clsScanHelper h;
    ASSERT_TRUE(h.Twain());
    QStringList sources;
    EXPECT_EQ(h.TwainSources(sources), 2);
    // The list counts from 1: element 0 is an empty placeholder, so two devices give three
    // elements. Each device is one string whose four parts are separated by null characters.
    ASSERT_EQ(sources.size(), 3);  // bounds 0 to 2
    EXPECT_TRUE(sources[0].isEmpty());
    const QString version = VersionFromOutside();
    ASSERT_FALSE(version.isEmpty());
    for (int i = 1; i <= 2; ++i)
        EXPECT_EQ(sources[i].split(QChar(0)),
                  (QStringList{QStringLiteral("Noname"), QStringLiteral("virtual device"), QStringLiteral("frontend-tester"), version}));
    // The current source is named by the last two of those parts, joined by a blank.
    EXPECT_EQ(h.TwainCurrentSource(), QStringLiteral("frontend-tester ") + version);
}

TEST(ScanSources, NoDeviceOrNoLibraryMeansNoScanning) {
    struct Case {
        const char* name;
        QByteArray dll;
        QString library;
    } cases[] = {{"empty dll.conf", "", QStringLiteral("sane")}, {"missing library", "test\n", QStringLiteral("sane-fehlt")}};
    for (const Case& c : cases) {
        SaneConfig(c.dll, 1);
        // This setting is shared by the whole process. It is set before the helper is made and put
        // back at the end of the pass; the checks between are EXPECTs, which go on after a
        // failure, so the reset is still reached.
        SaneSession::LibraryName() = c.library;
        clsScanHelper h;
        // Starts with an old element to show that the list is replaced by the single empty
        // placeholder, not added to.
        QStringList sources{QStringLiteral("alt")};
        EXPECT_FALSE(h.Twain()) << c.name;
        EXPECT_EQ(h.TwainSources(sources), 0) << c.name;
        EXPECT_EQ(sources, QStringList{QString()}) << c.name;
        EXPECT_TRUE(h.TwainCurrentSource().isEmpty()) << c.name;
        SaneSession::LibraryName() = QStringLiteral("sane");
    }
}

// The value is Whole + Frac / 65536, so 8.5 gives 8 and 32768. Halves of the last step round to
// the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. Whole is limited to -32768 to
// 32767, so 32767.5 still fits and 32768 is refused.
TEST(ScanSources, FixedPoint) {
    struct Case {
        float value;
        bool ok;
        int whole;
        unsigned frac;
    } cases[] = {{300.0f, true, 300, 0},      {8.5f, true, 8, 32768},        {float(0.5 / 65536), true, 0, 0},
                 {float(1.5 / 65536), true, 0, 2}, {float(2.5 / 65536), true, 0, 2}, {32767.5f, true, 32767, 32768},
                 {32768.0f, false, 0, 0},    {-32769.0f, false, 0, 0},     {-32768.0f, true, -32768, 0}};
    for (const Case& c : cases) {
        clsScanHelper::Fix32 f;
        ASSERT_EQ(clsScanHelper::SingleToFix32(c.value, f), c.ok) << c.value;
        // After a refusal the content of f is not looked at.
        if (!c.ok) continue;
        EXPECT_EQ(f.Whole, c.whole) << c.value;
        EXPECT_EQ(f.Frac, c.frac) << c.value;
    }
    EXPECT_FLOAT_EQ(clsScanHelper::Fix32ToSingle({8, 32768}), 8.5f);
    EXPECT_FLOAT_EQ(clsScanHelper::Fix32ToSingle({300, 0}), 300.0f);
}

}  // namespace
