#include "platform/RunPulse.h"

#include <QCoreApplication>

namespace {
constexpr qint64 kTaktMs = 100;
}  // namespace

RunPulse::RunPulse(const WorkGuard::Scope& scope) : m_scope(scope) { m_seit.start(); }

bool RunPulse::Weiter() {
    if (m_seit.elapsed() >= kTaktMs) {
        const WorkGuard::InputHeld held;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_seit.restart();
    }
    return !m_scope.Cancelled();
}
