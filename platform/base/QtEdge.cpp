#include "platform/base/QtEdge.h"

#include "platform/base/TLError.h"
#include "platform/base/WorkGuard.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>
#include <deque>
#include <mutex>
#include <new>

namespace {

struct Pending {
    std::exception_ptr error;
    QString key, modul, prozedur;
};

struct State {
    std::mutex lock;
    QtEdge::Reporter reporter;
    // The error text last shown. An equal one is a repeat, from whichever edge it comes.
    QString last;
    // The errors waiting to be shown, one after the other, each once: an equal one meanwhile is
    // a repeat, a different one waits its turn. Bounded, so that a loop failing with ever new
    // texts cannot queue without end.
    std::deque<Pending> queued;
    // The next report is posted to the main thread, or one is open.
    bool posted = false;
    bool showing = false;
    // The user's actions (a key or button pressed, the wheel turned) so far, and their count
    // when the last report was answered: the same error is reported again only after one.
    unsigned long actions = 0;
    unsigned long actionsAtAnswer = 0;
};

constexpr std::size_t kMaxQueued = 16;

State& Shared() {
    static State s;
    return s;
}

QString Text(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const TLError& e) {
        return QString::number(e.Number) + QLatin1Char(' ') + e.Description;
    } catch (const std::bad_alloc&) {
        return QStringLiteral("bad_alloc");
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QString();
    }
}

void ShowNext();

// To the main thread first; there the next report is shown once dispatch is back at the top
// level, never from a loop that a handler still on the stack runs. Called with the lock held.
void PostNext(State& s) {
    if (s.posted || s.showing || s.queued.empty()) return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    s.posted = true;
    QMetaObject::invokeMethod(app, [] { WorkGuard::AtTopLevel([] { ShowNext(); }); }, Qt::QueuedConnection);
}

void ShowNext() {
    State& s = Shared();
    QtEdge::Reporter reporter;
    Pending p;
    {
        const std::lock_guard<std::mutex> g(s.lock);
        s.posted = false;
        if (s.showing || s.queued.empty()) return;
        p = std::move(s.queued.front());
        s.queued.pop_front();
        s.last = p.key;
        s.showing = true;
        reporter = s.reporter;
    }
    if (!reporter) {
        std::fprintf(stderr, "%s.%s: %s\n", qPrintable(p.modul), qPrintable(p.prozedur), qPrintable(p.key));
    } else {
        try {
            reporter(p.error, p.modul, p.prozedur);
        } catch (...) {
            // The reporter answers every error itself; nothing may leave a queued call.
        }
    }
    const std::lock_guard<std::mutex> g(s.lock);
    s.showing = false;
    s.actionsAtAnswer = s.actions;
    // An error that came while this one was open is shown after it.
    PostNext(s);
}

}  // namespace

namespace QtEdge {

void UserActed() noexcept {
    State& s = Shared();
    const std::lock_guard<std::mutex> g(s.lock);
    ++s.actions;
}

void SetReporter(Reporter reporter) {
    State& s = Shared();
    const std::lock_guard<std::mutex> g(s.lock);
    s.reporter = std::move(reporter);
}

void Report(std::exception_ptr error, const QString& modul, const QString& prozedur) noexcept {
    try {
        State& s = Shared();
        const QString key = Text(error);
        if (!QCoreApplication::instance()) {
            // No event loop to show it from (the program's very start or end).
            std::fprintf(stderr, "%s.%s: %s\n", qPrintable(modul), qPrintable(prozedur), qPrintable(key));
            return;
        }
        const std::lock_guard<std::mutex> g(s.lock);
        // Not while an equal one waits; the error last shown not while it is open nor until the
        // user has acted since answering it (the repaints after the answer meet it again).
        for (const Pending& p : s.queued)
            if (p.key == key) return;
        if (key == s.last && (s.showing || s.actions == s.actionsAtAnswer)) return;
        if (s.queued.size() >= kMaxQueued) return;
        s.queued.push_back({error, key, modul, prozedur});
        PostNext(s);
    } catch (...) {
        // Memory for the report itself ran short: the failing edge has answered its fallback.
    }
}

}  // namespace QtEdge
