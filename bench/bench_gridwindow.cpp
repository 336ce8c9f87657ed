// The grid window on a 1,000,000-record Adressen database against the same on 100 records: the
// time from OeffneGrid (with a stored index and stored column widths) to the first page painted.
// VELINOR_BENCH_RECORDS sets another record count for the large database.
#include "bench/BenchAdressen.h"
#include "lists/frmDatengridMDI.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/DatenGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

namespace {

double FirstPage(const QString& path) {
    frmDatengridMDI w;
    w.Load();
    w.resize(900, 700);
    w.show();
    QApplication::processEvents();
    QElapsedTimer t;
    t.start();
    if (w.OeffneGrid(path) != 0) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        std::exit(1);
    }
    w.Grid()->View()->viewport()->repaint();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    w.MainUnload();
    return ms;
}

double Best(const QString& path) {
    double best = 1e12;
    for (int i = 0; i < 5; ++i) best = qMin(best, FirstPage(path));
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    // The stored index and widths go to a registry of this run only.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + QStringLiteral("/config")));
    QApplication app(argc, argv);
    const long records = qEnvironmentVariableIsSet("VELINOR_BENCH_RECORDS")
                             ? qEnvironmentVariable("VELINOR_BENCH_RECORDS").toLong()
                             : 1000000;
    QDir().mkpath(dir.path() + QStringLiteral("/gross"));
    QDir().mkpath(dir.path() + QStringLiteral("/klein"));
    BenchAdressen::Build(dir.path() + QStringLiteral("/gross"), QStringLiteral("Adressen"), records);
    BenchAdressen::Build(dir.path() + QStringLiteral("/klein"), QStringLiteral("Adressen"), 100);
    const QString key = QStringLiteral("DEDovuz\\Datenbanken\\Adressen");
    (void)Common().RegWrite(RegRoot::CurrentUser, key, QStringLiteral("Index"), QStringLiteral("2"));
    (void)Common().RegWrite(RegRoot::CurrentUser, key, QStringLiteral("Spaltenbreiten"), QStringLiteral("1800|1500|900|2100|2400"));
    const QString large = dir.path() + QStringLiteral("/gross/Adressen");
    const QString small = dir.path() + QStringLiteral("/klein/Adressen");
    FirstPage(small);  // warms up fonts and the widget machinery
    const double s = Best(small);
    const double l = Best(large);
    std::printf("gridwindow first page: %.3f ms\n", l);
    std::printf("gridwindow first page baseline: %.3f ms\n", s);
    std::printf("gridwindow first page ratio: %.3f\n", s > 0 ? l / s : 0.0);
    std::fflush(stdout);
    return 0;
}
