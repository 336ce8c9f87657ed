#include "platform/WorkGuard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <vector>

namespace WorkGuard {

namespace {

struct Waiting {
    QPointer<QObject> context;
    bool hadContext = false;
    std::function<void()> request;
};

std::vector<Scope*>& Open() {
    static std::vector<Scope*> open;
    return open;
}

std::vector<Waiting>& Requests() {
    static std::vector<Waiting> requests;
    return requests;
}

int g_ending = 0;

// Runs the waiting requests when the event loop has come back below the handler in which the
// last scope closed: a deferred deletion is delivered only then, never inside a nested loop or
// a processEvents of a handler still on the stack.
class Runner : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::DeferredDelete) RunWaiting();
        return QObject::event(e);
    }

    static void RunWaiting() {
        if (Busy()) return;  // a new scope opened meanwhile: its close posts again
        std::vector<Waiting> waiting;
        waiting.swap(Requests());
        for (Waiting& w : waiting) {
            if (w.hadContext && !w.context) continue;
            // A request that opens a dialog waits for it like any other work.
            if (Busy()) {
                Requests().push_back(std::move(w));
                continue;
            }
            w.request();
        }
    }
};

void PostRunner() { (new Runner())->deleteLater(); }

}  // namespace

void CancelAll() {
    // A cancel may close scopes (a dialog's loop ends later, but be safe): work on a copy.
    const std::vector<Scope*> open = Open();
    for (Scope* s : open) {
        if (s->m_cancelled) continue;
        s->m_cancelled = true;
        if (s->m_cancel) s->m_cancel();
    }
}

Scope::Scope(std::function<void()> cancel) : m_cancel(std::move(cancel)), m_cancelled(Stopping()) {
    Open().push_back(this);
}

Scope::~Scope() {
    std::vector<Scope*>& open = Open();
    std::erase(open, this);
    if (open.empty() && !Requests().empty()) PostRunner();
}

void Scope::SetCancel(std::function<void()> cancel) { m_cancel = std::move(cancel); }

bool Busy() { return !Open().empty(); }

bool Stopping() { return !Requests().empty() || g_ending > 0; }

Ending::Ending() { ++g_ending; }

Ending::~Ending() { --g_ending; }

bool Request(QObject* context, std::function<void()> request) {
    if (!Busy()) {
        request();
        return true;
    }
    Requests().push_back({QPointer<QObject>(context), context != nullptr, std::move(request)});
    CancelAll();
    return false;
}

}  // namespace WorkGuard
