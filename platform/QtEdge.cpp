#include "platform/QtEdge.h"

#include "platform/WorkGuard.h"
#include "platform/tlrtm/TLError.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>
#include <mutex>
#include <new>

namespace {

struct State {
    std::mutex lock;
    QtEdge::Reporter reporter;
    // The error text last handed on. An equal one is a repeat, from whichever edge it comes.
    QString last;
    // A report is queued or open: errors meanwhile belong to its burst.
    bool queued = false;
    bool showing = false;
    // The user's actions (a key or button pressed, the wheel turned) so far, and their count
    // when the last report was answered: the same error is reported again only after one.
    unsigned long actions = 0;
    unsigned long actionsAtAnswer = 0;
};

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

void Show(std::exception_ptr error, const QString& modul, const QString& prozedur) {
    State& s = Shared();
    QtEdge::Reporter reporter;
    {
        const std::lock_guard<std::mutex> g(s.lock);
        s.queued = false;
        s.showing = true;
        reporter = s.reporter;
    }
    if (!reporter) {
        std::fprintf(stderr, "%s.%s: %s\n", qPrintable(modul), qPrintable(prozedur), qPrintable(Text(error)));
    } else {
        try {
            reporter(error, modul, prozedur);
        } catch (...) {
            // The reporter answers every error itself; nothing may leave a queued call.
        }
    }
    const std::lock_guard<std::mutex> g(s.lock);
    s.showing = false;
    s.actionsAtAnswer = s.actions;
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
        {
            const std::lock_guard<std::mutex> g(s.lock);
            // One report per burst: while one waits or is open, and for the same error until the
            // user has acted since answering it (the repaints after the answer meet it again).
            if (s.queued) return;
            if (key == s.last && (s.showing || s.actions == s.actionsAtAnswer)) return;
            s.last = key;
            s.queued = true;
        }
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) {
            // No event loop to show it from (the program's very start or end).
            std::fprintf(stderr, "%s.%s: %s\n", qPrintable(modul), qPrintable(prozedur), qPrintable(Text(error)));
            const std::lock_guard<std::mutex> g(s.lock);
            s.queued = false;
            return;
        }
        // To the main thread first; there it is shown once dispatch is back at the top level, never
        // from a loop that a handler still on the stack runs.
        QMetaObject::invokeMethod(
            app, [error, modul, prozedur] { WorkGuard::AtTopLevel([error, modul, prozedur] { Show(error, modul, prozedur); }); },
            Qt::QueuedConnection);
    } catch (...) {
        // Memory for the report itself ran short: the failing edge has answered its fallback.
    }
}

}  // namespace QtEdge
