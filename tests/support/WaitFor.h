#pragma once
// Waiting in a test for what another process or thread does: WaitFor polls the condition without
// handling events; EreignisseBis lets the events through while it waits.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <functional>

namespace TestWait {

// True as soon as done() holds, false when ms milliseconds pass first; done() is asked every
// pollMs milliseconds.
inline bool WaitFor(const std::function<bool()>& done, int ms = 30000, int pollMs = 50) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QThread::msleep(static_cast<unsigned long>(pollMs));
    }
    return true;
}

// Lets the events through, waiting for them, until fertig() holds; false after ms milliseconds.
inline bool EreignisseBis(const std::function<bool()>& fertig, int ms) {
    QElapsedTimer uhr;
    uhr.start();
    // Wakes the wait up now and then when no event comes.
    QTimer wecker;
    wecker.start(20);
    while (!fertig()) {
        if (uhr.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace TestWait
