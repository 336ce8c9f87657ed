/*
 * Drives a program under test with fake pointer and key events sent over an X connection of the
 * test's own. Each free function looks up its calls, opens a connection, sends its events, waits
 * for the server with XSync and closes again. HeldButton keeps its connection for its whole life,
 * because a drag spans several calls: Press comes first, then MoveTo, with DragUnderWay asked in
 * between and the release left to the destructor.
 */
#include "XInput.h"

#include <dlfcn.h>

namespace XInput {

namespace {

// The few calls needed, taken from the libraries at run time: the test system has the X
// libraries but not their development headers.
using OpenDisplay = void* (*)(const char*);
using CloseDisplay = int (*)(void*);
using Sync = int (*)(void*, int);
using FakeMotion = int (*)(void*, int, int, int, unsigned long);
using FakeButton = int (*)(void*, unsigned int, int, unsigned long);
using InternAtom = unsigned long (*)(void*, const char*, int);
using GetSelectionOwner = unsigned long (*)(void*, unsigned long);

// Gives nullptr when the library or the symbol is missing, which the callers test before they
// call. The library is not closed again, so the pointers stay valid; a repeated dlopen returns the
// copy already loaded.
void* Sym(const char* library, const char* name) {
    void* lib = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
    return lib ? ::dlsym(lib, name) : nullptr;
}

}  // namespace

bool DoubleClick(const QString& display, int x, int y) {
    const auto open = reinterpret_cast<OpenDisplay>(Sym("libX11.so.6", "XOpenDisplay"));
    const auto close = reinterpret_cast<CloseDisplay>(Sym("libX11.so.6", "XCloseDisplay"));
    const auto sync = reinterpret_cast<Sync>(Sym("libX11.so.6", "XSync"));
    const auto motion = reinterpret_cast<FakeMotion>(Sym("libXtst.so.6", "XTestFakeMotionEvent"));
    const auto button = reinterpret_cast<FakeButton>(Sym("libXtst.so.6", "XTestFakeButtonEvent"));
    if (!open || !close || !sync || !motion || !button) return false;
    void* dpy = open(display.toLocal8Bit().constData());
    if (!dpy) return false;
    // Screen -1 stands for the screen the pointer is on. XSync with 0 waits for the server without
    // throwing away queued events.
    motion(dpy, -1, x, y, 0);
    sync(dpy, 0);
    // Two clicks 80 ms apart, well inside a double click's interval.
    button(dpy, 1, 1, 0);
    // The last argument is a delay in milliseconds after the event before: release at 20, second
    // press at 20 + 60 = 80, last release at 100.
    button(dpy, 1, 0, 20);
    button(dpy, 1, 1, 60);
    button(dpy, 1, 0, 20);
    sync(dpy, 0);
    close(dpy);
    return true;
}

bool Click(const QString& display, int x, int y) {
    const auto open = reinterpret_cast<OpenDisplay>(Sym("libX11.so.6", "XOpenDisplay"));
    const auto close = reinterpret_cast<CloseDisplay>(Sym("libX11.so.6", "XCloseDisplay"));
    const auto sync = reinterpret_cast<Sync>(Sym("libX11.so.6", "XSync"));
    const auto motion = reinterpret_cast<FakeMotion>(Sym("libXtst.so.6", "XTestFakeMotionEvent"));
    const auto button = reinterpret_cast<FakeButton>(Sym("libXtst.so.6", "XTestFakeButtonEvent"));
    if (!open || !close || !sync || !motion || !button) return false;
    void* dpy = open(display.toLocal8Bit().constData());
    if (!dpy) return false;
    motion(dpy, -1, x, y, 0);
    sync(dpy, 0);
    button(dpy, 1, 1, 0);
    button(dpy, 1, 0, 20);
    sync(dpy, 0);
    close(dpy);
    return true;
}

// Only the key that carries the symbol goes down and up. No Shift is added, so the symbol of a
// capital letter types the small one.
bool Key(const QString& display, unsigned long keysym) {
    using KeysymToKeycode = unsigned char (*)(void*, unsigned long);
    using FakeKey = int (*)(void*, unsigned int, int, unsigned long);
    const auto open = reinterpret_cast<OpenDisplay>(Sym("libX11.so.6", "XOpenDisplay"));
    const auto close = reinterpret_cast<CloseDisplay>(Sym("libX11.so.6", "XCloseDisplay"));
    const auto sync = reinterpret_cast<Sync>(Sym("libX11.so.6", "XSync"));
    const auto code = reinterpret_cast<KeysymToKeycode>(Sym("libX11.so.6", "XKeysymToKeycode"));
    const auto key = reinterpret_cast<FakeKey>(Sym("libXtst.so.6", "XTestFakeKeyEvent"));
    if (!open || !close || !sync || !code || !key) return false;
    void* dpy = open(display.toLocal8Bit().constData());
    if (!dpy) return false;
    const unsigned int k = code(dpy, keysym);
    key(dpy, k, 1, 0);
    key(dpy, k, 0, 20);
    sync(dpy, 0);
    close(dpy);
    return true;
}

bool KeyWith(const QString& display, unsigned long modifier, unsigned long keysym) {
    using KeysymToKeycode = unsigned char (*)(void*, unsigned long);
    using FakeKey = int (*)(void*, unsigned int, int, unsigned long);
    const auto open = reinterpret_cast<OpenDisplay>(Sym("libX11.so.6", "XOpenDisplay"));
    const auto close = reinterpret_cast<CloseDisplay>(Sym("libX11.so.6", "XCloseDisplay"));
    const auto sync = reinterpret_cast<Sync>(Sym("libX11.so.6", "XSync"));
    const auto code = reinterpret_cast<KeysymToKeycode>(Sym("libX11.so.6", "XKeysymToKeycode"));
    const auto key = reinterpret_cast<FakeKey>(Sym("libXtst.so.6", "XTestFakeKeyEvent"));
    if (!open || !close || !sync || !code || !key) return false;
    void* dpy = open(display.toLocal8Bit().constData());
    if (!dpy) return false;
    const unsigned int m = code(dpy, modifier), k = code(dpy, keysym);
    // The key's press and release lie inside the modifier's, 20 ms apart, so that both of the
    // key's events carry the modifier's state.
    key(dpy, m, 1, 0);
    key(dpy, k, 1, 20);
    key(dpy, k, 0, 20);
    key(dpy, m, 0, 20);
    sync(dpy, 0);
    close(dpy);
    return m != 0 && k != 0;
}

// When the connection fails, m_dpy stays nullptr and the other methods do nothing or answer false.
HeldButton::HeldButton(const QString& display) {
    const auto open = reinterpret_cast<OpenDisplay>(Sym("libX11.so.6", "XOpenDisplay"));
    if (open) m_dpy = open(display.toLocal8Bit().constData());
}

// Lets the button go where the last Press or MoveTo left the pointer, which is where a drag drops.
// The release must go out before the connection closes, and is left out when Press did not
// succeed.
HeldButton::~HeldButton() {
    if (!m_dpy) return;
    const auto sync = reinterpret_cast<Sync>(Sym("libX11.so.6", "XSync"));
    const auto button = reinterpret_cast<FakeButton>(Sym("libXtst.so.6", "XTestFakeButtonEvent"));
    if (m_pressed && button) button(m_dpy, 1, 0, 0);
    if (sync) sync(m_dpy, 0);
    if (const auto close = reinterpret_cast<CloseDisplay>(Sym("libX11.so.6", "XCloseDisplay"))) close(m_dpy);
}

bool HeldButton::Press(int x, int y) {
    const auto sync = reinterpret_cast<Sync>(Sym("libX11.so.6", "XSync"));
    const auto motion = reinterpret_cast<FakeMotion>(Sym("libXtst.so.6", "XTestFakeMotionEvent"));
    const auto button = reinterpret_cast<FakeButton>(Sym("libXtst.so.6", "XTestFakeButtonEvent"));
    if (!m_dpy || !sync || !motion || !button) return false;
    motion(m_dpy, -1, x, y, 0);
    button(m_dpy, 1, 1, 20);
    sync(m_dpy, 0);
    // Marks the release the destructor owes; m_x and m_y become the start of MoveTo's path.
    m_pressed = true;
    m_x = x;
    m_y = y;
    return true;
}

void HeldButton::MoveTo(int x, int y) {
    const auto sync = reinterpret_cast<Sync>(Sym("libX11.so.6", "XSync"));
    const auto motion = reinterpret_cast<FakeMotion>(Sym("libXtst.so.6", "XTestFakeMotionEvent"));
    if (!m_dpy || !sync || !motion) return;
    constexpr int steps = 10;
    // Multiplying before dividing lands the last step exactly on the target: from 100 to 205 the
    // steps are 110, 121 and so on up to 205, while 105 / 10 * 10 would end at 200. Ten steps of
    // 15 ms take about 150 ms.
    for (int i = 1; i <= steps; ++i) motion(m_dpy, -1, m_x + (x - m_x) * i / steps, m_y + (y - m_y) * i / steps, 15);
    sync(m_dpy, 0);
    m_x = x;
    m_y = y;
}

bool HeldButton::DragUnderWay() const {
    const auto intern = reinterpret_cast<InternAtom>(Sym("libX11.so.6", "XInternAtom"));
    const auto owner = reinterpret_cast<GetSelectionOwner>(Sym("libX11.so.6", "XGetSelectionOwner"));
    if (!m_dpy || !intern || !owner) return false;
    // The 0 makes XInternAtom create the atom if no client has named it yet, so the owner is asked
    // for with a valid atom.
    return owner(m_dpy, intern(m_dpy, "XdndSelection", 0)) != 0;
}

}  // namespace XInput
