#pragma once
// Waiting in a test for what another process or thread does: the condition is polled, events
// are not handled meanwhile.
#include <QElapsedTimer>
#include <QThread>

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

}  // namespace TestWait
