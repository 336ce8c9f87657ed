#pragma once
// Work that lets the event loop turn (a run reporting its progress, a modal dialog's own loop,
// the waits for a download, a scan or a signature) must not find its windows and owners
// deleted when it goes on. Each such stretch opens a WorkGuard::Scope. A request that destroys
// things (the main window's close, the end of the session, a grid window's or a list's close)
// goes through WorkGuard::Request: with no scope open it runs at once; otherwise every open scope
// is asked to stop (a run is cancelled, a dialog closed), scopes opened meanwhile are cancelled
// from the start, and the request runs once the last scope has closed and the event handler in
// which it closed has returned to the event loop.
#include <QPointer>

#include <functional>

class QObject;

namespace WorkGuard {

class Scope {
public:
    // cancel stops the work or closes the dialog; it is called at most once, when a destroying
    // request comes while the scope is open. A scope opened while a request waits is cancelled
    // from the start (Cancelled) and its cancel is not called: its owner is not to begin.
    explicit Scope(std::function<void()> cancel = {});
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // Sets the cancel action once the thing to cancel exists.
    void SetCancel(std::function<void()> cancel);
    bool Cancelled() const { return m_cancelled; }

private:
    friend void CancelAll();
    std::function<void()> m_cancel;
    bool m_cancelled = false;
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

// A scope is open.
bool Busy();
// A destroying request waits for the open scopes: runs are to stop and dialogs not to open.
bool Stopping();
// Runs request now and returns true when no scope is open. Otherwise cancels the open scopes,
// keeps the request and returns false; it runs later unless context is gone by then.
bool Request(QObject* context, std::function<void()> request);

}  // namespace WorkGuard
