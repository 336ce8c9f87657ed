#pragma once
// The pulse of a long run on the UI thread: every 50 ms of work the pending events pass, the
// user's input held back, so that the windows repaint and the session's end or a close is seen
// (it cancels the run's scope, which the run then ends at its next step).
#include "platform/WorkGuard.h"

#include <QElapsedTimer>

class RunPulse {
public:
    explicit RunPulse(const WorkGuard::Scope& scope);
    // Lets the events through once 50 ms of work have gone by since the last time; false once
    // the run's scope is cancelled.
    bool Weiter();
    // Waits ms milliseconds (a gap another program's write gets in through) with the events
    // let through as in the run; the run's scope is checked at its next Weiter.
    void Warten(int ms);

private:
    void Durchlassen();

    const WorkGuard::Scope& m_scope;
    QElapsedTimer m_seit;
};
