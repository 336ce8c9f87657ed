#pragma once
// A timer of the program firing every 100 ms while work runs on the GUI thread: the largest gap
// between two of its ticks, from two ticks before the work to two after it, and how long the
// work took. A window that stays alive shows about 100 ms; one that goes deaf shows the length
// of its deafness.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace TaktProbe {

struct Messung {
    qint64 luecke = 0;  // ms
    qint64 dauer = 0;   // ms
};

inline Messung Messen(const std::function<void()>& arbeit) {
    std::vector<qint64> ticks;
    QElapsedTimer clock;
    clock.start();
    QTimer probe;
    probe.setInterval(100);
    QObject::connect(&probe, &QTimer::timeout, [&] { ticks.push_back(clock.elapsed()); });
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
