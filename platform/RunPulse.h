#pragma once
// The pulse of a long run on the UI thread: every 50 ms of work the pending events pass, the
// user's input held back, so that the windows repaint and the session's end or a close is seen
// (it cancels the run's scope, which the run then ends at its next step). No other window's
// click or key gets in meanwhile: a save started there would land in the run's open transaction
// and be told as saved before the run commits it.
#include "platform/WorkGuard.h"

#include <QElapsedTimer>

class QWidget;

class RunPulse {
public:
    explicit RunPulse(const WorkGuard::Scope& scope);
    // Lets the events through once 50 ms of work have gone by since the last time; false once
    // the run's scope is cancelled.
    bool Weiter();
    // Waits ms milliseconds (a gap another program's write gets in through) with the events
    // let through as in the run; the run's scope is checked at its next Weiter.
    void Warten(int ms);

    // Lets the pending events through once as the pulse does. eigenes, when given, is the run's
    // own window (a progress window with its stop): the user's clicks and keys that go to it, or
    // to what lies in it, are taken; all other input is held back and dropped.
    static void Einmal(QWidget* eigenes = nullptr);

private:
    void Durchlassen();

    const WorkGuard::Scope& m_scope;
    QElapsedTimer m_seit;
};
