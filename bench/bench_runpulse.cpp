// How long a window stays deaf during a long run on the GUI thread: a timer of the program fires
// every 100 ms while the run goes on, and the largest gap between two of its ticks is printed
// (0.2 s is the most a user is to wait for a window). Runs measured on an Adressen database of
// 100,000 records with the definition's indexes (a Release build, as scripts/bench makes it):
// - import: 100,000 records appended a batch at a time in slices, as the import stores its rows;
// - field change: one field of 100,000 records set through the record objects in slices;
// - flag run: the deletion mark of 100,000 records set in slices, a batch at a time.
// Each also prints the run's time. VELINOR_BENCH_RECORDS sets another record count.
#include "bench/BenchAdressen.h"
#include "platform/base/WorkGuard.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/Scheibenlauf.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/clsCommon.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

namespace {

// Milliseconds this thread has waited for a processor (its schedstat's second field), 0 where the
// system does not keep it: a busy machine's waits are no deafness of the program.
qint64 Wartezeit() {
    long long lauf = 0, warte = 0;
    if (FILE* f = std::fopen("/proc/thread-self/schedstat", "r")) {
        if (std::fscanf(f, "%lld %lld", &lauf, &warte) != 2) warte = 0;
        std::fclose(f);
    }
    return warte / 1000000;
}

// The largest gap between the ticks of a 100 ms timer while arbeit runs from the event loop, in
// seconds, the processor waits left out.
double Luecke(const std::function<void()>& arbeit) {
    QElapsedTimer uhr;
    uhr.start();
    const qint64 warteAnfang = Wartezeit();
    qint64 letzter = -1, groesste = 0;
    QTimer probe;
    probe.setInterval(100);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 jetzt = uhr.elapsed() - (Wartezeit() - warteAnfang);
        if (letzter >= 0) groesste = std::max(groesste, jetzt - letzter);
        letzter = jetzt;
    });
    probe.start();
    bool fertig = false;
    QTimer::singleShot(250, [&] {
        arbeit();
        fertig = true;
    });
    while (!fertig) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const qint64 ende = uhr.elapsed();
    while (uhr.elapsed() < ende + 250) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return double(groesste) / 1000.0;
}

void Bericht(const char* name, double luecke, double dauer) {
    std::printf("%s gap: %.3f s\n", name, luecke);
    std::printf("%s time: %.3f s\n", name, dauer);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long n = qEnvironmentVariableIsSet("VELINOR_BENCH_RECORDS") ? qEnvironmentVariable("VELINOR_BENCH_RECORDS").toLong() : 100000;
    QTemporaryDir tmp;
    std::printf("records: %ld\n", n);
    clsTLDBPtr db = BenchAdressen::Build(tmp.path(), QStringLiteral("Adressen"), n);
    db.reset();
    db = Common().OpenDatabase(tmp.path() + QStringLiteral("/Adressen"));
    if (!db) return 1;

    QElapsedTimer t;
    {
        std::mt19937 rng(3);
        std::vector<QStringList> batch;
        t.start();
        const double luecke = Luecke([&] {
            const WorkGuard::Scope scope;
            RunPulse puls(scope);
            Scheibenlauf lauf(db);
            lauf.SetLuecke([&puls](int ms) { puls.Warten(ms); });
            for (long i = 1; i <= n;) {
                batch.clear();
                for (; i <= n && batch.size() < Scheibenlauf::kStapel; ++i) {
                    batch.push_back(BenchAdressen::Satz(rng, i));
                    puls.Weiter();
                }
                lauf.Beginnen();
                std::size_t geschrieben = 0;
                db->Storage().ReiheEinfuegen(batch, geschrieben);
                lauf.Erledigt(long(geschrieben));
            }
            lauf.Speichern();
        });
        Bericht("import", luecke, BenchAdressen::Seconds(t));
    }
    {
        t.restart();
        const double luecke = Luecke([&] {
            const WorkGuard::Scope scope;
            RunPulse puls(scope);
            Scheibenlauf lauf(db);
            lauf.SetLuecke([&puls](int ms) { puls.Warten(ms); });
            for (long nr = 1; nr <= n; ++nr) {
                puls.Weiter();
                lauf.Beginnen();
                lauf.Satz([&] {
                    const clsTLRecordPtr r = db->Record(nr, 0);
                    r->SetFeld(3, QStringLiteral("neu"));
                    r->Speichern();
                    return true;
                });
            }
            lauf.Speichern();
        });
        Bericht("field change", luecke, BenchAdressen::Seconds(t));
    }
    {
        t.restart();
        const double luecke = Luecke([&] {
            const WorkGuard::Scope scope;
            RunPulse puls(scope);
            Scheibenlauf lauf(db);
            lauf.SetLuecke([&puls](int ms) { puls.Warten(ms); });
            lauf.Beginnen();
            for (long nr = 1; nr <= n; ++nr) {
                puls.Weiter();
                lauf.Beginnen();
                lauf.Markieren(nr, true);
            }
            lauf.Speichern();
        });
        Bericht("flag run", luecke, BenchAdressen::Seconds(t));
    }
    return 0;
}
