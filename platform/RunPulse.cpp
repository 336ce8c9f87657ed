#include "platform/RunPulse.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace {
constexpr qint64 kTaktMs = 50;
// The steps of a wait between two looks at the events.
constexpr qint64 kSchlafMs = 10;
}  // namespace

RunPulse::RunPulse(const WorkGuard::Scope& scope) : m_scope(scope) { m_seit.start(); }

bool RunPulse::Weiter() {
    if (m_seit.elapsed() >= kTaktMs) Durchlassen();
    return !m_scope.Cancelled();
}

void RunPulse::Warten(int ms) {
    QElapsedTimer seit;
    seit.start();
    for (qint64 rest = ms; rest > 0; rest = ms - seit.elapsed()) {
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(rest, kSchlafMs)));
        if (m_seit.elapsed() >= kTaktMs) Durchlassen();
    }
}

void RunPulse::Durchlassen() {
    {
        const WorkGuard::InputHeld held;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The run's 50 ms count from the end of the pass: releasing the input lets events through
    // too, and a slow pass must not leave the run a single step before the next.
    m_seit.restart();
}
