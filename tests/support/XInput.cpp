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

}  // namespace

bool DoubleClick(const QString& display, int x, int y) {
    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    void* xtst = ::dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11 || !xtst) return false;
    const auto open = reinterpret_cast<OpenDisplay>(::dlsym(x11, "XOpenDisplay"));
    const auto close = reinterpret_cast<CloseDisplay>(::dlsym(x11, "XCloseDisplay"));
    const auto sync = reinterpret_cast<Sync>(::dlsym(x11, "XSync"));
    const auto motion = reinterpret_cast<FakeMotion>(::dlsym(xtst, "XTestFakeMotionEvent"));
    const auto button = reinterpret_cast<FakeButton>(::dlsym(xtst, "XTestFakeButtonEvent"));
    if (!open || !close || !sync || !motion || !button) return false;
    void* dpy = open(display.toLocal8Bit().constData());
    if (!dpy) return false;
    motion(dpy, -1, x, y, 0);
    sync(dpy, 0);
    // Two clicks 80 ms apart, well inside a double click's interval.
    button(dpy, 1, 1, 0);
    button(dpy, 1, 0, 20);
    button(dpy, 1, 1, 60);
    button(dpy, 1, 0, 20);
    sync(dpy, 0);
    close(dpy);
    return true;
}

}  // namespace XInput
