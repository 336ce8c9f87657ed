#include "platform/widgets/RunPulse.h"

#include "platform/base/WorkGuard.h"
#include "platform/widgets/UserInput.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <algorithm>

namespace {
constexpr qint64 kTaktMs = RunPulse::kTaktMs;
// The steps of a wait between two looks at the events.
constexpr qint64 kSchlafMs = 10;

// While installed, the user's input reaches only the widgets inside one window. The window
// system's window of a top-level hands each event on to the widget it is for, which this filter
// sees again; shortcuts go to their actions and are dropped.
class NurEigenes : public QObject {
public:
    explicit NurEigenes(QWidget* eigenes) : m_eigenes(eigenes) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!IsUserInput(e->type()) || o->isWindowType()) return false;
        // The run's own window, and a question opened from inside the pass (the program's end
        // asked for meanwhile asks first): both take their input.
        QWidget* frage = QApplication::activeModalWidget();
        for (QObject* p = o; p; p = p->parent())
            if (p == m_eigenes || (frage && p == frage)) return false;
        return true;
    }

private:
    QPointer<QWidget> m_eigenes;
};
}  // namespace

RunPulse::RunPulse(const WorkGuard::Scope& scope, QWidget* eigenes) : m_scope(scope), m_eigenes(eigenes) { m_seit.start(); }

bool RunPulse::Weiter() {
    if (m_seit.elapsed() >= kTaktMs) Durchlassen();
    return !m_scope.Cancelled();
}

void RunPulse::Warten(int ms) {
    // Whatever work went by since the last pass does not add to the wait's (a commit's, which
    // calls this before and after itself).
    if (m_seit.elapsed() >= kSchlafMs) Durchlassen();
    QElapsedTimer seit;
    seit.start();
    for (qint64 rest = ms; rest > 0; rest = ms - seit.elapsed()) {
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(rest, kSchlafMs)));
        if (m_seit.elapsed() >= kTaktMs) Durchlassen();
    }
}

void RunPulse::Durchlassen() {
    if (!m_held) m_held.emplace();
    Durchgang(m_eigenes.data(), true);
    // The run's 50 ms count from the end of the pass: releasing the input lets events through
    // too, and a slow pass must not leave the run a single step before the next.
    m_seit.restart();
}

void RunPulse::Einmal(QWidget* eigenes) { Durchgang(eigenes, false); }

void RunPulse::MitEingabe(int maxMs) {
    if (maxMs < 0) QCoreApplication::processEvents();
    else QCoreApplication::processEvents(QEventLoop::AllEvents, maxMs);
}

void RunPulse::Durchgang(QWidget* eigenes, bool alle) {
    QPointer<QWidget> fenster(eigenes);
    NurEigenes filter(eigenes);
    // A run's pass takes every event and drops the user's input at the gate: the window system
    // counts its close request (the close box) as input, and held back in its queue the close
    // would wait for the run's end, the question that asks first with it.
    const bool gefiltert = fenster || alle;
    if (gefiltert) QCoreApplication::instance()->installEventFilter(&filter);
    // The test mode's actions stand in for the user: they reach this window as the user's
    // input does.
    if (fenster) fenster->setProperty("velinorNimmtEingabe", true);
    {
        const WorkGuard::InputHeld held;
        // Until nothing is pending, within a bound: one dispatch takes only the first ready source,
        // and the window's timers, which Qt runs behind posted events, would wait for the next pass.
        QCoreApplication::processEvents(gefiltert ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents, int(kSchlafMs));
    }
    if (gefiltert) QCoreApplication::instance()->removeEventFilter(&filter);
    if (fenster) fenster->setProperty("velinorNimmtEingabe", QVariant());
}
