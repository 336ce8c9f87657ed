#include "platform/QtEdge.h"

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
    // A report is queued and not yet shown: errors meanwhile belong to its burst.
    bool queued = false;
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
        reporter = s.reporter;
    }
    if (!reporter) {
        std::fprintf(stderr, "%s.%s: %s\n", qPrintable(modul), qPrintable(prozedur), qPrintable(Text(error)));
        return;
    }
    try {
        reporter(error, modul, prozedur);
    } catch (...) {
        // The reporter answers every error itself; nothing may leave a queued call.
    }
}

}  // namespace

namespace QtEdge {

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
            if (s.queued || key == s.last) return;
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
        QMetaObject::invokeMethod(app, [error, modul, prozedur] { Show(error, modul, prozedur); }, Qt::QueuedConnection);
    } catch (...) {
        // Memory for the report itself ran short: the failing edge has answered its fallback.
    }
}

}  // namespace QtEdge
