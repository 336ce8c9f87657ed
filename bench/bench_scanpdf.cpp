// Ten scanned pages of 200 x 200 mm at 300 dpi into one PDF through the scan class's writer (the
// print object) against a bare QPdfWriter drawing the same pictures on pages of the same size.
#include "documents/clsScanHelper.h"
#include "platform/widgets/clsDib.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>

namespace {
constexpr int kPages = 10;
constexpr int kDpi = 300;
const int kPixels = int(200.0 / 25.4 * kDpi + 0.5);

double Best(const std::function<void()>& run) {
    double best = 1e12;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        best = qMin(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // A scanned page: stripes and a gradient, as a colour scan gives them.
    QByteArray samples(qsizetype(kPixels) * kPixels * 3, '\0');
    for (int y = 0; y < kPixels; ++y)
        for (int x = 0; x < kPixels; ++x) {
            char* p = samples.data() + (qsizetype(y) * kPixels + x) * 3;
            p[0] = char((x * 255) / kPixels);
            p[1] = char((y / 40) % 2 ? 230 : 40);
            p[2] = char(((x + y) / 7) % 256);
        }
    clsDib dib;
    if (!dib.FromSamples(samples, kPixels, kPixels, 3, 8, kPixels * 3, kDpi)) return 1;
    QList<QImage> pages;
    for (int i = 0; i < kPages; ++i) pages << dib.Picture();
    const double scan = Best([&] {
        if (!clsScanHelper::WritePdf(dir.filePath(QStringLiteral("scan.pdf")), pages, dib)) std::exit(1);
    });
    const double bare = Best([&] {
        QPdfWriter w(dir.filePath(QStringLiteral("bare.pdf")));
        w.setResolution(kDpi);
        w.setPageSize(QPageSize(QSizeF(200, 200), QPageSize::Millimeter));
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&w);
        for (int i = 0; i < kPages; ++i) {
            if (i) w.newPage();
            p.drawImage(QRect(0, 0, kPixels, kPixels), pages[i]);
        }
    });
    std::printf("scan_pdf: %.3f ms\n", scan);
    std::printf("scan_pdf baseline: %.3f ms\n", bare);
    std::printf("scan_pdf ratio: %.3f\n", bare > 0 ? scan / bare : 0.0);
    return 0;
}
