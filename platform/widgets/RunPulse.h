#pragma once
// The pulse of a long run on the UI thread: every 50 ms of work the pending events pass, the
// user's input held back, so that the windows repaint and the session's end or a close is seen
// (it cancels the run's scope, which the run then ends at its next step). No other window's
// click or key gets in meanwhile: a save started there would land in the run's open transaction
// and be told as saved before the run commits it. The input stays held from the first pass to the
// pulse's end, and what the user did meanwhile is dropped once, when the run ends: each pass costs
// the run one pass of the events, not a pass and the drop's.
//
// The clock is the run's to keep: it asks Weiter at every step (a record, a row), however small,
// and the pulse lets the events through when their time has come.
//
// It is the program's one way to let the pending events through: a single pass outside a run
// goes through Einmal (the user's input held) or MitEingabe (the user's input let through).
#include "platform/base/WorkGuard.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <optional>

class RunPulse {
public:
    // The work between two passes of the events.
    static constexpr qint64 kTaktMs = 50;

    // eigenes, when given, is the run's own window (a progress window with its stop), whose input
    // is taken at each pass (see Einmal).
    explicit RunPulse(const WorkGuard::Scope& scope, QWidget* eigenes = nullptr);
    // Lets the events through once 50 ms of work have gone by since the last time; false once
    // the run's scope is cancelled.
    bool Weiter();
    // Lets the events through at once, unless they passed a moment ago, then waits ms
    // milliseconds (a gap another program's write gets in through, or none) with the events let
    // through as in the run; the run's scope is checked at its next Weiter. A slice's commit is
    // framed by two such waits, so that its time adds to no other work between two passes.
    void Warten(int ms);

    // Lets the pending events through once as the pulse does. eigenes, when given, is the run's
    // own window (a progress window with its stop): the user's clicks and keys that go to it, or
    // to what lies in it, are taken; all other input is held back and dropped.
    static void Einmal(QWidget* eigenes = nullptr);
    // Lets the pending events through once, the user's input too, outside any run: a window
    // shown or focused a moment ago settles, a click already waiting is taken. maxMs, when given,
    // keeps passing until nothing is pending or that time has gone by.
    static void MitEingabe(int maxMs = -1);

private:
    void Durchlassen();
    // One pass; alle: every event passes, the user's input that is not eigenes' dropped at the
    // gate (a run's pass), otherwise the input stays queued (see Einmal).
    static void Durchgang(QWidget* eigenes, bool alle);

    const WorkGuard::Scope& m_scope;
    QPointer<QWidget> m_eigenes;
    // Held from the first pass to the pulse's end: a run that never let the events through
    // drops nothing.
    std::optional<WorkGuard::InputHeld> m_held;
    QElapsedTimer m_seit;
};
