#include "platform/base/WorkGuard.h"

#include "platform/base/QtEdge.h"
#include "platform/base/ScopeGuard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace WorkGuard {

namespace {

struct Waiting {
    QPointer<QObject> context;
    bool hadContext = false;
    std::function<void()> request;
    // A window's close: one per window waits, however often the close box is clicked.
    bool close = false;
    // The program's end: it concerns every scope; context only tells whether it still applies.
    bool end = false;
    // The user's end with its questions answered: messages still open while it waits.
    bool answered = false;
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
constexpr char kShownAtEnd[] = "velinorShownAtEnd";
// Handlers on the stack, and how many of them are the gate delivering its requests.
int g_depth = 0;
int g_taking = 0;
// Of the handlers on the stack, the close events (a sub-window's close sends its window's).
int g_closes = 0;
int g_inputHeld = 0;
// The modal loops open when each InputHeld began, innermost last: a dialog opened inside a run
// that holds the input takes the user's input in its own loop.
std::vector<std::size_t>& HeldAt() {
    static std::vector<std::size_t> at;
    return at;
}
bool g_posted = false;

int g_dropping = 0;

int Depth() { return g_depth - g_taking; }

// What SetOwner declared, beyond the parent chain.
QHash<const QObject*, QPointer<QObject>>& Owners() {
    static QHash<const QObject*, QPointer<QObject>> owners;
    return owners;
}

// part is owner or belongs to it, through declared owners and the parent chain.
bool Belongs(const QObject* part, const QObject* owner) {
    // The chain is short; the bound keeps a declared cycle from looping.
    for (int hops = 0; part && hops < 256; ++hops) {
        if (part == owner) return true;
        const auto it = Owners().constFind(part);
        part = (it != Owners().cend() && *it) ? it->data() : part->parent();
    }
    return false;
}

bool EndWaits() {
    for (const Waiting& w : Requests())
        if (w.end) return true;
    return false;
}

// While the program's end waits, the loops that Qt runs by itself inside ours (a question that a
// file dialog asks, a drag, a popup menu) are ended as well: none of them is a scope, and each
// would hold the end until the user answered it. Our own dialogs' scopes were cancelled already.
void SweepQtLoops();

QTimer* Sweeper() {
    static QPointer<QTimer> timer;
    if (!timer && QCoreApplication::instance()) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(100);
        QObject::connect(timer, &QTimer::timeout, timer, QtEdge::Slot("WorkGuard", "Sweep", [] { SweepQtLoops(); }));
    }
    return timer;
}

// The widgets layer installs the sweep of Qt's own loops; without widgets there are none.
std::function<void(const char*)>& LoopSweep() {
    static std::function<void(const char*)> sweep;
    return sweep;
}

// The widgets layer installs the pass of the pending events; without widgets there is no input
// to drop.
std::function<void()>& EventPass() {
    static std::function<void()> pass;
    return pass;
}

void SweepQtLoops() {
    if (!EndWaits()) {
        if (QTimer* t = Sweeper()) t->stop();
        return;
    }
    if (LoopSweep()) LoopSweep()(kShownAtEnd);
}

void StartSweeper() {
    QTimer* t = Sweeper();
    if (!t || t->isActive()) return;
    t->start();
    // The first pass as soon as the loop turns.
    QTimer::singleShot(0, t, QtEdge::Slot("WorkGuard", "Sweep", [] { SweepQtLoops(); }));
}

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
            const ScopeGuard untake([] { --g_taking; });
            w.request();
        }
        RunLater();
    }

    static void RunLater() {
        while (Requests().empty() && !Later().empty() && g_ending == 0 && (Busy() ? AtModalTop(1) : Depth() <= 1)) {
            std::function<void()> f = std::move(Later().front());
            Later().erase(Later().begin());
            ++g_taking;
            const ScopeGuard untake([] { --g_taking; });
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

void CancelFor(QObject* owner) {
    // A cancel may close scopes: work on a copy, and ask only those still open.
    const std::vector<Scope*> open = Open();
    for (Scope* s : open) {
        if (std::find(Open().begin(), Open().end(), s) == Open().end()) continue;
        if (s->m_cancelled) continue;
        if (owner && !(s->m_owner && Belongs(s->m_owner.data(), owner))) continue;
        s->m_cancelled = true;
        if (s->m_cancel) s->m_cancel();
    }
}

Scope::Scope(std::function<void()> cancel) : Scope(nullptr, std::move(cancel)) {}

Scope::Scope(Message, std::function<void()> cancel) : m_cancel(std::move(cancel)), m_cancelled(MessagesRefused()) {
    Open().push_back(this);
}

Scope::Scope(QObject* owner, std::function<void()> cancel)
    : m_owner(owner), m_cancel(std::move(cancel)), m_cancelled(Stopping(owner)) {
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

InputHeld::InputHeld() {
    ++g_inputHeld;
    HeldAt().push_back(Modals().size());
}

InputHeld::~InputHeld() {
    if (g_inputHeld == 1 && g_dropping == 0 && OnMainThread() && QCoreApplication::instance() && EventPass()) {
        // What the user did meanwhile was meant for the window as it was then: the presses and
        // keys waiting in the queue are taken now and dropped (the application object does not
        // deliver them), so that none lands on what the run's end put under the mouse. The input
        // counts as held until then. A few passes: the window system hands its events on in steps.
        ++g_dropping;
        const std::function<void()> durchgang = EventPass();
        for (int pass = 0; pass < 3; ++pass) durchgang();
        --g_dropping;
    }
    --g_inputHeld;
    if (!HeldAt().empty()) HeldAt().pop_back();
}

bool InputIsHeld() { return g_inputHeld > 0 && !HeldAt().empty() && HeldAt().back() >= Modals().size(); }

bool DroppingHeldInput() { return g_dropping > 0; }

void SetOwner(QObject* part, QObject* owner) {
    if (!part) return;
    if (!Owners().contains(part))
        QObject::connect(part, &QObject::destroyed, QtEdge::Slot("WorkGuard", "destroyed", [part] { Owners().remove(part); }));
    Owners().insert(part, QPointer<QObject>(owner));
}

bool Stopping(QObject* owner) {
    if (g_ending > 0) return true;
    for (const Waiting& w : Requests()) {
        if (w.end || !w.hadContext) return true;
        if (owner && w.context && Belongs(owner, w.context.data())) return true;
    }
    return false;
}

void SetLoopSweep(std::function<void(const char* shownAtEnd)> sweep) { LoopSweep() = std::move(sweep); }

void SetEventPass(std::function<void()> pass) { EventPass() = std::move(pass); }

void ShownAtEnd(QObject* box) {
    if (box) box->setProperty(kShownAtEnd, true);
}

bool MessagesRefused() {
    if (g_ending > 0) return true;
    for (const Waiting& w : Requests())
        if ((w.end || !w.hadContext) && !w.answered) return true;
    return false;
}

bool AtTop() { return Depth() <= 1; }

Ending::Ending() { ++g_ending; }

Ending::~Ending() { --g_ending; }

namespace {

bool Keep(Waiting w) {
    if (Depth() == 0 && !Busy() && Requests().empty()) {
        ++g_taking;
        const ScopeGuard untake([] { --g_taking; });
        w.request();
        return true;
    }
    const bool end = w.end;
    QObject* owner = end ? nullptr : w.context.data();
    Requests().push_back(std::move(w));
    CancelFor(owner);
    if (end) StartSweeper();
    if (Depth() == 0 && !Busy()) PostRunner();
    return false;
}

}  // namespace

bool Request(QObject* owner, std::function<void()> request) {
    return Keep({QPointer<QObject>(owner), owner != nullptr, std::move(request), false, owner == nullptr});
}

bool RequestEnd(QObject* context, std::function<void()> request, bool answered) {
    return Keep({QPointer<QObject>(context), context != nullptr, std::move(request), false, true, answered});
}

void CloseRequest(QObject* window, std::function<void()> close, bool endsProgram, bool answered) {
    for (const Waiting& w : Requests())
        if (w.close && w.context == window) return;
    const bool end = endsProgram || window == nullptr;
    Keep({QPointer<QObject>(window), window != nullptr, std::move(close), true, end, end && answered});
}

bool CloseWaits(QObject* window, std::function<void()> close, bool endsProgram, bool answered) {
    // Handlers other than the gate's delivery and the close events themselves.
    if (!Busy() && g_depth - g_taking - g_closes <= 0) return false;
    CloseRequest(window, std::move(close), endsProgram, answered);
    return true;
}

void AtTopLevel(std::function<void()> f) {
    Later().push_back(std::move(f));
    // Delivered at once when the loop is at the top; a nested loop leaves it, and the return of
    // the outermost handler or the close of the last scope posts it again.
    PostRunner();
}

}  // namespace WorkGuard
