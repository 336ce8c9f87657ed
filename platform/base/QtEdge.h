#pragma once
// Code of ours that Qt calls (a model's data and header reads, paint and resize handlers, slots
// and lambdas connected to signals, the body of a worker thread) must not let an exception pass
// into Qt's frames: the Qt libraries are built without exception support, so an exception
// crossing them skips Qt's own clean-up (a painter left active, a view half laid out), and on a
// worker thread it ends the program. QtEdge::Call runs such code, catches at that edge and
// answers a fallback; the error goes to the error reporter from a queued call that the event
// loop of the main thread makes, never from inside the handler that failed.
//
// A burst of one failure (a damaged row that every cell of a repaint asks for, and each repaint
// after the report asks for again) is reported once: an error equal to the last one reported
// (number and description, from whichever edge) is reported again only when the user has acted
// (pressed a key or a button, turned the wheel) since answering it, or another error came. A
// different error that comes while one waits or is open is shown after it, not dropped.
#include <QString>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace QtEdge {

// Shows an error that reached an edge; modul and prozedur name the edge. The application object
// installs the error reporter; without one the error is written to the standard error stream.
using Reporter = std::function<void(std::exception_ptr error, const QString& modul, const QString& prozedur)>;
void SetReporter(Reporter reporter);

// The application object counts the user's actions here.
void UserActed() noexcept;

// Hands error to the reporter by a queued call on the main thread; callable from any thread.
void Report(std::exception_ptr error, const QString& modul, const QString& prozedur) noexcept;

// Runs f; when it throws, reports the error and answers fallback.
template <class R, class F>
R Call(const char* modul, const char* prozedur, R fallback, F&& f) noexcept {
    try {
        return std::forward<F>(f)();
    } catch (...) {
        Report(std::current_exception(), QString::fromLatin1(modul), QString::fromLatin1(prozedur));
        return fallback;
    }
}

// Runs f, which answers nothing; when it throws, reports the error. Answers whether f ran through.
template <class F>
bool Call(const char* modul, const char* prozedur, F&& f) noexcept {
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        Report(std::current_exception(), QString::fromLatin1(modul), QString::fromLatin1(prozedur));
        return false;
    }
}

namespace Detail {
template <class M>
struct Params;
template <class C, class R, class... A>
struct Params<R (C::*)(A...) const> {
    template <class F>
    static auto Wrap(const char* modul, const char* prozedur, F f) {
        return [modul, prozedur, f = std::move(f)](A... a) { Call(modul, prozedur, [&] { f(std::forward<A>(a)...); }); };
    }
};
template <class C, class R, class... A>
struct Params<R (C::*)(A...)> {
    template <class F>
    static auto Wrap(const char* modul, const char* prozedur, F f) {
        return [modul, prozedur, f = std::move(f)](A... a) mutable { Call(modul, prozedur, [&] { f(std::forward<A>(a)...); }); };
    }
};
}  // namespace Detail

// A slot for a Qt signal that runs f (a lambda with a fixed parameter list) through Call:
//   connect(button, &QPushButton::clicked, this, QtEdge::Slot("frmX", "cmdOK_Click", [this] { ... }));
// modul and prozedur are literals; they name the edge in the report.
template <class F>
auto Slot(const char* modul, const char* prozedur, F f) {
    return Detail::Params<decltype(&F::operator())>::Wrap(modul, prozedur, std::move(f));
}

// The same for a member function of receiver.
template <class O, class C, class R, class... A>
auto Slot(const char* modul, const char* prozedur, O* receiver, R (C::*member)(A...)) {
    return [modul, prozedur, receiver, member](A... a) { Call(modul, prozedur, [&] { (receiver->*member)(std::forward<A>(a)...); }); };
}

}  // namespace QtEdge
