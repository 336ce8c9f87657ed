#pragma once
// Runs a callable when the scope it stands in ends, by return or by exception: the one way to
// undo a step (reset a flag, give a lock back, end a notice) on every path out of a function.
// Dismiss keeps it from running.
#include <utility>

template <typename F>
class ScopeGuard {
public:
    explicit ScopeGuard(F f) : m_f(std::move(f)) {}
    ~ScopeGuard() {
        if (m_aktiv) m_f();
    }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;
    void Dismiss() { m_aktiv = false; }

private:
    F m_f;
    bool m_aktiv = true;
};
