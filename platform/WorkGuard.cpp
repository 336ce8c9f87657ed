#include "platform/WorkGuard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <vector>

namespace WorkGuard {

namespace {

struct Waiting {
    QPointer<QObject> context;
    bool hadContext = false;
    std::function<void()> request;
    // A window's close: one per window waits, however often the close box is clicked.
    bool close = false;
};

std::vector<Scope*>& Open() {
    static std::vector<Scope*> open;
    return open;
}

std::vector<Waiting>& Requests() {
    static std::vector<Waiting> requests;
    return requests;
}

// What is to run at the top level without stopping anything.
std::vector<std::function<void()>>& Later() {
    static std::vector<std::function<void()>> later;
    return later;
}

// The modal loops open, innermost last: the dispatch depth and the number of open scopes when
// each began.
struct Modal {
    int depth;
    std::size_t scopes;
};
std::vector<Modal>& Modals() {
    static std::vector<Modal> modals;
    return modals;
}

int g_ending = 0;
// Handlers on the stack, and how many of them are the gate delivering its requests.
int g_depth = 0;
int g_taking = 0;
// Of the handlers on the stack, the close events (a sub-window's close sends its window's).
int g_closes = 0;
int g_inputHeld = 0;
bool g_posted = false;

int Depth() { return g_depth - g_taking; }

// Dispatch is at the own level of the innermost modal loop, or one handler deeper when that
// handler is the runner: no handler of ours runs below the loop, and no scope was opened in it.
bool AtModalTop(int handlers) {
    return !Modals().empty() && Modals().back().scopes == Open().size() && Depth() <= Modals().back().depth + handlers;
}

// The counters belong to the main thread; other threads' events pass the application object at
// the same time and must neither change them nor post the runner into their own thread.
bool OnMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// Takes the waiting requests when dispatch came back to the top level. It is carried by a
// deferred deletion, which Qt may still deliver inside a loop nested in a handler: it then
// leaves them, and the handler's return posts again.
class Runner : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::DeferredDelete) {
            g_posted = false;
            if (Depth() <= 1) RunWaiting();
            else RunLater();
        }
        return QObject::event(e);
    }

    static void RunWaiting() {
        while (!Requests().empty() && !Busy()) {
            Waiting w = std::move(Requests().front());
            Requests().erase(Requests().begin());
            if (w.hadContext && !w.context) continue;
            ++g_taking;
            struct Untake {
                ~Untake() { --g_taking; }
            } untake;
            w.request();
        }
        RunLater();
    }

    static void RunLater() {
        while (Requests().empty() && !Later().empty() && g_ending == 0 && (Busy() ? AtModalTop(1) : Depth() <= 1)) {
            std::function<void()> f = std::move(Later().front());
            Later().erase(Later().begin());
            ++g_taking;
            struct Untake {
                ~Untake() { --g_taking; }
            } untake;
            f();
        }
    }
};

void PostRunner() {
    if (g_posted || (Requests().empty() && Later().empty()) || !QCoreApplication::instance()) return;
    g_posted = true;
    (new Runner())->deleteLater();
}

}  // namespace

void CancelAll() {
    // A cancel may close scopes: work on a copy.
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
    if (open.empty() && Depth() == 0) PostRunner();
}

void Scope::SetCancel(std::function<void()> cancel) { m_cancel = std::move(cancel); }

Dispatch::Dispatch(bool close) : m_counted(OnMainThread()), m_close(close && m_counted) {
    if (m_counted) ++g_depth;
    if (m_close) ++g_closes;
}

Dispatch::~Dispatch() {
    if (!m_counted) return;
    --g_depth;
    if (m_close) --g_closes;
    if (g_depth == 0 && !Busy()) PostRunner();
    else if (!Later().empty() && AtModalTop(0)) PostRunner();
}

ModalLoop::ModalLoop() { Modals().push_back({Depth(), Open().size()}); }

ModalLoop::~ModalLoop() { Modals().pop_back(); }

bool Busy() { return !Open().empty(); }

InputHeld::InputHeld() { ++g_inputHeld; }
InputHeld::~InputHeld() { --g_inputHeld; }
bool InputIsHeld() { return g_inputHeld > 0; }

bool Stopping() { return !Requests().empty() || g_ending > 0; }

bool AtTop() { return Depth() <= 1; }

Ending::Ending() { ++g_ending; }

Ending::~Ending() { --g_ending; }

bool Request(QObject* context, std::function<void()> request) {
    if (Depth() == 0 && !Busy() && Requests().empty()) {
        ++g_taking;
        struct Untake {
            ~Untake() { --g_taking; }
        } untake;
        request();
        return true;
    }
    Requests().push_back({QPointer<QObject>(context), context != nullptr, std::move(request)});
    CancelAll();
    if (Depth() == 0 && !Busy()) PostRunner();
    return false;
}

void CloseRequest(QObject* window, std::function<void()> close) {
    for (const Waiting& w : Requests())
        if (w.close && w.context == window) return;
    if (Request(window, std::move(close))) return;
    for (auto it = Requests().rbegin(); it != Requests().rend(); ++it)
        if (it->context == window) {
            it->close = true;
            break;
        }
}

bool CloseWaits(QObject* window, std::function<void()> close) {
    // Handlers other than the gate's delivery and the close events themselves.
    if (!Busy() && g_depth - g_taking - g_closes <= 0) return false;
    CloseRequest(window, std::move(close));
    return true;
}

void AtTopLevel(std::function<void()> f) {
    Later().push_back(std::move(f));
    // Delivered at once when the loop is at the top; a nested loop leaves it, and the return of
    // the outermost handler or the close of the last scope posts it again.
    PostRunner();
}

}  // namespace WorkGuard
