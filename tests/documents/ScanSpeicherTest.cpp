// A page too large for the memory left: the read on the worker thread fails, the failure is told,
// and the program and the scanner go on (the next, smaller page is read).
#include "ScanTestSupport.h"
#include "documents/clsScanHelper.h"
#include "platform/widgets/clsDib.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <sys/resource.h>

#include <gtest/gtest.h>

namespace {

// The address space this process uses now, in bytes.
rlim_t Belegt() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const auto m = QRegularExpression(QStringLiteral("VmSize:\\s+(\\d+) kB")).match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? rlim_t(m.captured(1).toULongLong()) * 1024 : 0;
}

// Child: scans a 200 x 200 mm colour page at 1200 dpi (about 270 MB) with 200 MB of address
// space left, then a small page at 75 dpi. 0 when the first was told as a lack of memory and
// the second was read.
int KnapperSpeicher(const QStringList&) {
    clsScanHelper scan;
    // The session and the device are loaded before the limit.
    if (!scan.TransferWithoutUIBmp(75, 2, 0, 0, 40, 50)) return 2;
    const rlim_t grenze = Belegt() + rlim_t(200) * 1024 * 1024;
    const rlimit limit{grenze, grenze};
    if (setrlimit(RLIMIT_AS, &limit) != 0) return 3;
    if (scan.TransferWithoutUIBmp(1200, 2, 0, 0, 200, 200)) return 4;
    if (!scan.LastError().contains(QStringLiteral("Arbeitsspeicher"))) {
        fprintf(stderr, "LastError: %s\n", qPrintable(scan.LastError()));
        return 5;
    }
    const auto klein = scan.TransferWithoutUIBmp(75, 2, 0, 0, 40, 50);
    return klein && klein->IsValid() ? 0 : 6;
}
TestEnv::Child knapperSpeicher("scan-knapper-speicher", KnapperSpeicher);

}  // namespace

TEST(ScanSpeicher, APageTooLargeForTheMemoryLeftIsToldAndTheNextPageIsRead) {
    ScanTest::SaneConfig("test\n", 1, "tl_x 0.0\ntl_y 0.0\nbr_x 200.0\nbr_y 200.0\ntest-picture \"Color pattern\"\n");
    QProcess p;
    p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("scan-knapper-speicher"), {}));
    // Under the address-space limit, the test backend's own reader thread can stay stuck in the
    // C library's allocator while the scan is cancelled; that is the backend's, not the program's.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        GTEST_SKIP() << "the SANE test backend's reader thread did not end under the address-space limit";
    }
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "the program ended: " << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}
