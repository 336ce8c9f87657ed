#include "platform/RunPulse.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <algorithm>

namespace {
constexpr qint64 kTaktMs = 50;
// The steps of a wait between two looks at the events.
constexpr qint64 kSchlafMs = 10;

// The events that come from the user's hands.
bool IstEingabe(QEvent::Type t) {
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// While installed, the user's input reaches only the widgets inside one window. The window
// system's window of a top-level hands each event on to the widget it is for, which this filter
// sees again; shortcuts go to their actions and are dropped.
class NurEigenes : public QObject {
public:
    explicit NurEigenes(QWidget* eigenes) : m_eigenes(eigenes) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!IstEingabe(e->type()) || o->isWindowType()) return false;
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
    Einmal();
    // The run's 50 ms count from the end of the pass: releasing the input lets events through
    // too, and a slow pass must not leave the run a single step before the next.
    m_seit.restart();
}

void RunPulse::Einmal(QWidget* eigenes) {
    QPointer<QWidget> fenster(eigenes);
    NurEigenes filter(eigenes);
    if (fenster) {
        QCoreApplication::instance()->installEventFilter(&filter);
        // The test mode's actions stand in for the user: they reach this window as the user's
        // input does.
        fenster->setProperty("velinorNimmtEingabe", true);
    }
    {
        const WorkGuard::InputHeld held;
        QCoreApplication::processEvents(fenster ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    if (eigenes) {
        QCoreApplication::instance()->removeEventFilter(&filter);
        if (fenster) fenster->setProperty("velinorNimmtEingabe", QVariant());
    }
}
