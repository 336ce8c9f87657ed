// Filling the list window as the selected-records list fills it: a sorted list with the
// Adressen columns, one row per hit with its key "R" and the number, the drawing locked, and the
// event loop let through at every whole percent as the progress window does. The rows arrive in
// the order of the sort column, reversed, or at random (a selection on another index); each fill
// is timed to the list ready to be shown, for 1,000 and 200,000 rows. The baseline of each size
// is the fill in order, so "list fill ratio" is the cost of the arrival order: random against in
// order, the larger of the two sizes. VELINOR_BENCH_RECORDS sets another large size.
#include "bench/BenchAdressen.h"
#include "lists/frmList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <vector>

namespace {

enum class Folge { InOrdnung, Umgekehrt, Zufall };

const char* Name(Folge f) {
    switch (f) {
    case Folge::InOrdnung: return "in order";
    case Folge::Umgekehrt: return "reversed";
    default: return "random";
    }
}

// The rows of n hits: a name that sorts by its number, and the other Adressen fields.
std::vector<QStringList> Zeilen(long n) {
    std::vector<QStringList> out;
    out.reserve(std::size_t(n));
    for (long i = 1; i <= n; ++i) {
        QStringList z;
        z << QStringLiteral("Müller %1").arg(i, 7, 10, QLatin1Char('0')) << QStringLiteral("Vorname") << QString()
          << QStringLiteral("Hauptstraße %1").arg(i % 200 + 1) << QStringLiteral("%1 Göttingen").arg(10000 + i % 90000);
        while (z.size() < 17) z << QString();
        z << QString::number(i);
        out.push_back(z);
    }
    return out;
}

double Fuellen(const std::vector<QStringList>& zeilen, Folge folge) {
    std::vector<std::size_t> order(zeilen.size());
    std::iota(order.begin(), order.end(), 0);
    if (folge == Folge::Umgekehrt) std::reverse(order.begin(), order.end());
    if (folge == Folge::Zufall) std::shuffle(order.begin(), order.end(), std::mt19937(11));
    QStringList spalten;
    for (int c = 1; c <= 17; ++c) spalten << QStringLiteral("Feld %1").arg(c);
    spalten << QStringLiteral("Satznummer");

    frmList l;
    l.SetSorted(true);
    l.SetBUTTONSRIGHT(true);
    l.Load();
    l.CreateColumnHeaders(spalten.join(QLatin1Char('|')));
    l.Show();
    QApplication::processEvents();

    QElapsedTimer t;
    t.start();
    l.setUpdatesEnabled(false);
    const long n = long(order.size());
    long prozent = -1;
    for (long k = 1; k <= n; ++k) {
        const long p = k * 100 / n;
        if (p != prozent) {
            prozent = p;
            QApplication::processEvents();
        }
        const QStringList& z = zeilen[order[std::size_t(k - 1)]];
        l.EintragHinzufuegen(z, QStringLiteral("R") + z.last(), 0, 0);
    }
    l.setUpdatesEnabled(true);
    // Ready to show: the rows in their places and the first screen painted.
    const QString erste = l.CellText(1, 1);
    l.lstView()->viewport()->repaint();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (erste != zeilen.front().first() || l.GridRows() != n) {
        std::fprintf(stderr, "list fill %s: wrong rows (%s, %ld)\n", Name(folge), qPrintable(erste), l.GridRows());
        std::exit(1);
    }
    l.MainUnload();
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long gross = qEnvironmentVariableIsSet("VELINOR_BENCH_RECORDS")
                           ? qEnvironmentVariable("VELINOR_BENCH_RECORDS").toLong()
                           : 200000;
    double schlechteste = 0;
    Fuellen(Zeilen(100), Folge::Zufall);  // warms up fonts and the widget machinery
    for (long n : {1000L, gross}) {
        const std::vector<QStringList> zeilen = Zeilen(n);
        double ms[3] = {};
        for (Folge f : {Folge::InOrdnung, Folge::Umgekehrt, Folge::Zufall}) {
            // The best of three for the small list, whose times are short.
            double best = 1e300;
            for (int i = 0; i < (n <= 1000 ? 3 : 1); ++i) best = std::min(best, Fuellen(zeilen, f));
            ms[int(f)] = best;
            std::printf("list fill %ld rows %s: %.3f ms\n", n, Name(f), best);
        }
        const double ratio = ms[int(Folge::Zufall)] / ms[int(Folge::InOrdnung)];
        std::printf("list fill %ld rows ratio: %.3f\n", n, ratio);
        std::printf("list fill %ld rows reversed ratio: %.3f\n", n, ms[int(Folge::Umgekehrt)] / ms[int(Folge::InOrdnung)]);
        schlechteste = std::max(schlechteste, ratio);
    }
    std::printf("list fill ratio: %.3f\n", schlechteste);
    std::fflush(stdout);
    return 0;
}
