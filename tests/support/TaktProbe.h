#pragma once
// A timer of the program firing every 100 ms while work runs on the GUI thread: the largest gap
// between two of its ticks, from two ticks before the work to two after it, and how long the
// work took. A window that stays alive shows about 100 ms; one that goes deaf shows the length
// of its deafness. Time the GUI thread spent ready but waiting for a processor (a loaded
// machine, other tests) is not the program's deafness and is left out of each gap; so is the
// time the server's sessions of the workstation, which answer the GUI thread while it waits,
// spent ready but waiting for one. Time spent working or blocked (a read, a sync) counts.
#include "support/TestStorage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace TaktProbe {

// Nanoseconds a thread has waited on a run queue (the second field of its schedstat); 0 where
// the system does not keep it, so that gaps are then measured whole.
inline qint64 Wartezeit(const char* schedstat) {
    long long lauf = 0, warte = 0;
    if (FILE* f = std::fopen(schedstat, "r")) {
        if (std::fscanf(f, "%lld %lld", &lauf, &warte) != 2) warte = 0;
        std::fclose(f);
    }
    return warte;
}

// The same for this thread and the server's sessions (processes of one thread each).
inline qint64 Wartezeit(const std::vector<long>& sitzungen) {
    qint64 summe = Wartezeit("/proc/thread-self/schedstat");
    for (long pid : sitzungen) {
        char pfad[64];
        std::snprintf(pfad, sizeof pfad, "/proc/%ld/schedstat", pid);
        summe += Wartezeit(pfad);
    }
    return summe;
}

struct Messung {
    qint64 luecke = 0;  // ms
    qint64 dauer = 0;   // ms
};

inline Messung Messen(const std::function<void()>& arbeit) {
    std::vector<qint64> ticks;
    QElapsedTimer clock;
    const std::vector<long> sitzungen = RunServerSessions();
    const qint64 warteAnfang = Wartezeit(sitzungen);
    clock.start();
    QTimer probe;
    probe.setInterval(100);
    // Each tick's time with the run-queue waits before it taken out.
    QObject::connect(&probe, &QTimer::timeout,
                     [&] { ticks.push_back(clock.elapsed() - (Wartezeit(sitzungen) - warteAnfang) / 1000000); });
    probe.start();
    const auto warten = [&](std::size_t n) {
        while (ticks.size() < n) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    warten(2);
    QElapsedTimer lauf;
    lauf.start();
    arbeit();
    const qint64 dauer = lauf.elapsed();
    warten(ticks.size() + 2);
    probe.stop();
    qint64 luecke = 0;
    for (std::size_t i = 1; i < ticks.size(); ++i) luecke = std::max(luecke, ticks[i] - ticks[i - 1]);
    return {luecke, dauer};
}

inline qint64 GroessteLuecke(const std::function<void()>& arbeit) { return Messen(arbeit).luecke; }

}  // namespace TaktProbe
