#pragma once
// The one gate for requests that destroy or end things (the end of the session, "Beenden", a
// window's or an owner's close). Such a request is never carried out inside whatever handler is
// on the stack: WorkGuard::Request keeps it, asks the open scopes it concerns to stop (a run is
// cancelled, a dialog or a loop ended), and carries it out once dispatch is back at the top
// level, that is when no event handler (WorkGuard::Dispatch) and no scope is open any more. The
// application object opens a Dispatch around each event it delivers, and the start-up counts as
// a handler.
//
// Requests and scopes have an owner: a window, a database controller, or nobody (the program).
// A request with an owner (a close) concerns the scopes of that owner and of what belongs to it
// (its QObject children, and what SetOwner gave it); every other run goes on and its dialogs
// still open. A request without an owner is the program's end: it concerns every scope, and Qt's
// own loops as well (a dialog that Qt opens inside one of ours, a drag, a popup menu) are ended
// until it is taken.
//
// Work that lets the event loop turn (a run reporting its progress, a modal dialog's own loop,
// the waits for a download, a scan or a signature) opens a WorkGuard::Scope so that it can be
// stopped. Every place that runs an event loop or processes events is listed in
// platform/EventLoopSites.txt, with the reason it is safe; a test keeps the list complete.
#include <QPointer>

#include <functional>

class QObject;

namespace WorkGuard {

class Scope {
public:
    // cancel stops the work or closes the dialog; it is called at most once, when a request that
    // concerns the scope comes while it is open. A scope opened while such a request waits is
    // cancelled from the start (Cancelled) and its cancel is not called: its owner is not to
    // begin. Without an owner the scope is the program's: only the program's end concerns it.
    explicit Scope(std::function<void()> cancel = {});
    Scope(QObject* owner, std::function<void()> cancel);
    // A message box's scope: refused from the start as the others while the program's end waits,
    // except the user's end whose questions were answered (see RequestEnd's answered), so that a
    // run stopped by it still tells what it did before the end is carried out.
    struct Message {};
    Scope(Message, std::function<void()> cancel);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // Sets the cancel action once the thing to cancel exists.
    void SetCancel(std::function<void()> cancel);
    bool Cancelled() const { return m_cancelled; }

private:
    friend void CancelFor(QObject* owner);
    QPointer<QObject> m_owner;
    std::function<void()> m_cancel;
    bool m_cancelled = false;
};

// An event handler (or the start-up) on the stack. When the outermost one closes, the waiting
// requests are taken from a posted event at the top level. Only the main thread's handlers
// count: other threads (the network's, a worker's) deliver their events through the
// application object as well, but the windows and the requests are not theirs.
class Dispatch {
public:
    // close: the event is a window's close, which counts apart (see CloseWaits).
    explicit Dispatch(bool close = false);
    ~Dispatch();
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;

private:
    bool m_counted;
    bool m_close;
};

// A modal loop that our code runs (a dialog's, a held window's, a popup menu's), opened after the
// loop's Scope. What AtTopLevel keeps runs at the top of the innermost such loop as well: once
// dispatch is back at that loop's own level, with no handler of ours running below it and no
// scope opened inside it.
class ModalLoop {
public:
    ModalLoop();
    ~ModalLoop();
    ModalLoop(const ModalLoop&) = delete;
    ModalLoop& operator=(const ModalLoop&) = delete;
};

// A destroying request being carried out (the program's end unloading its windows, which may
// let the event loop turn): while one lives, Stopping holds and no new work begins.
class Ending {
public:
    Ending();
    ~Ending();
    Ending(const Ending&) = delete;
    Ending& operator=(const Ending&) = delete;
};

// While one lives, the event loop turns without the user's input (a run or a wait lets the
// session's end, timers and painting through): whatever stands in for the user waits too. The
// input held back meanwhile is dropped when the outermost one ends, never delivered afterwards
// to whatever then lies under the mouse or has the focus.
class InputHeld {
public:
    InputHeld();
    ~InputHeld();
    InputHeld(const InputHeld&) = delete;
    InputHeld& operator=(const InputHeld&) = delete;
};
// An InputHeld lives, and no modal loop began after it (a dialog opened inside a run that holds
// the input takes the user's input in its own loop).
bool InputIsHeld();
// The input held back by an InputHeld is being dropped: the application object does not deliver
// the user's input events while this holds.
bool DroppingHeldInput();

// Declares that part belongs to owner (beyond the QObject parent chain): a request for owner
// concerns part's scopes too. Ends with either object.
void SetOwner(QObject* part, QObject* owner);

// A scope is open.
bool Busy();
// The program is to end (its request waits or it is being carried out): runs are to stop and
// dialogs not to open. With an owner: that, or a request concerning owner waits.
bool Stopping(QObject* owner = nullptr);
// Marks a message box shown while the user's answered end waits: the end's sweep of modal loops
// leaves it open for the user to read.
void ShownAtEnd(QObject* box);
// The widgets layer's sweep of the loops Qt runs by itself (a popup menu, a drag, a modal dialog
// that is not ours) while the program's end waits; it leaves a window marked with the property
// shownAtEnd open.
void SetLoopSweep(std::function<void(const char* shownAtEnd)> sweep);
// The widgets layer's one pass of the pending events (RunPulse's), with which the outermost
// InputHeld's end takes the input held back to drop it. Without widgets no user's input comes:
// nothing is taken then.
void SetEventPass(std::function<void()> pass);
// A message box opened now is refused because the program ends: an end is being carried out, or
// one waits that is not the user's answered end.
bool MessagesRefused();
// The caller is the outermost handler (or no handler runs): a command that ends the program may
// be carried out here. The gate's own delivery of a request does not count as a handler. An
// event sent from a handler counts as a further one (a widget's close arrives two deep), so
// this answers for commands, not for the events a close sends.
bool AtTop();
// Runs request now and returns true when the caller is at the top and no scope is open.
// Otherwise cancels the open scopes of owner (all of them when owner is null: the program's end),
// keeps the request and returns false; it runs at the top level unless owner is gone by then.
bool Request(QObject* owner, std::function<void()> request);
// The program's end (restart, "Beenden", the session's end): as Request without an owner, but
// dropped when context is gone by the time it is taken.
// answered: the user asked for the end and answered its questions; the runs are stopped as for
// any end, but their messages still open (Scope's Message) until it is carried out.
bool RequestEnd(QObject* context, std::function<void()> request, bool answered = false);
// Request for a window's close (the close box, Alt+F4, the desktop's close, a sub-window's close):
// while one for window waits, a further one (the close box clicked again) is dropped, so the
// window's question comes once. Every window's close goes through here.
// endsProgram: the window is the main window, whose close is the program's end.
void CloseRequest(QObject* window, std::function<void()> close, bool endsProgram = false, bool answered = false);
// For the close event of a window that owns work or other windows (the close box, Alt+F4, "Alle
// schließen", the desktop's close): true when the close is to wait, that is while work runs or
// while a handler other than the close events themselves is on the stack (the close came from a
// click, a key or a loop inside a handler, which must not find its window freed). The request
// is then kept as by CloseRequest, close runs at the top level, and the caller ignores the event.
bool CloseWaits(QObject* window, std::function<void()> close, bool endsProgram = false, bool answered = false);
// Runs f once dispatch is back at the top level and no scope is open, or at the top of the
// innermost ModalLoop (never inside the handler that calls it, nor in a loop nested in a
// handler), after the waiting requests and only when none of them ends the program meanwhile. Unlike Request it stops no work: for what is to be
// shown to the user, such as an error caught where Qt called our code.
void AtTopLevel(std::function<void()> f);

}  // namespace WorkGuard
