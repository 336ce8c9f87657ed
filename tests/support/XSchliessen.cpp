#include "XSchliessen.h"

#include <dlfcn.h>

namespace XSchliessen {

namespace {

// The X library's calls and the one event needed, taken at run time: the test system has the
// library but not its development headers.
using Window = unsigned long;
using Atom = unsigned long;
struct ClientMessage {
    int type;
    unsigned long serial;
    int sendEvent;
    void* display;
    Window window;
    Atom messageType;
    int format;
    long data[5];
};
// An XEvent is 24 longs whatever its kind.
union Event {
    ClientMessage message;
    long pad[24];
};
// The window's attributes, as the library lays them out; only map_state is read.
struct Attributes {
    int x, y, width, height, borderWidth, depth;
    void* visual;
    Window root;
    int klasse, bitGravity, winGravity, backingStore;
    unsigned long backingPlanes, backingPixel;
    int saveUnder;
    unsigned long colormap;
    int mapInstalled, mapState;
    long allEventMasks, yourEventMask, doNotPropagateMask;
    int overrideRedirect;
    void* screen;
    long reserve[8];
};
constexpr int kIsViewable = 2;
constexpr int kClientMessage = 33;
constexpr long kNoEventMask = 0;

using OpenDisplay = void* (*)(const char*);
using CloseDisplay = int (*)(void*);
using Sync = int (*)(void*, int);
using DefaultRoot = Window (*)(void*);
using QueryTree = int (*)(void*, Window, Window*, Window*, Window**, unsigned int*);
using FetchName = int (*)(void*, Window, char**);
using Free = int (*)(void*);
using InternAtom = Atom (*)(void*, const char*, int);
using SendEvent = int (*)(void*, Window, int, long, Event*);
using GetAttributes = int (*)(void*, Window, Attributes*);

void* Sym(const char* name) {
    static void* lib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    return lib ? ::dlsym(lib, name) : nullptr;
}

}  // namespace

bool Fenster(const QString& display, const QString& titel) {
    const auto open = reinterpret_cast<OpenDisplay>(Sym("XOpenDisplay"));
    const auto close = reinterpret_cast<CloseDisplay>(Sym("XCloseDisplay"));
    const auto sync = reinterpret_cast<Sync>(Sym("XSync"));
    const auto root = reinterpret_cast<DefaultRoot>(Sym("XDefaultRootWindow"));
    const auto tree = reinterpret_cast<QueryTree>(Sym("XQueryTree"));
    const auto name = reinterpret_cast<FetchName>(Sym("XFetchName"));
    const auto xfree = reinterpret_cast<Free>(Sym("XFree"));
    const auto atom = reinterpret_cast<InternAtom>(Sym("XInternAtom"));
    const auto send = reinterpret_cast<SendEvent>(Sym("XSendEvent"));
    const auto attributes = reinterpret_cast<GetAttributes>(Sym("XGetWindowAttributes"));
    if (!open || !close || !sync || !root || !tree || !name || !xfree || !atom || !send || !attributes) return false;
    void* dpy = open(display.toLocal8Bit().constData());
    if (!dpy) return false;
    // Without a window manager the program's windows are the root's children.
    Window r = 0, parent = 0, *kinder = nullptr;
    unsigned int n = 0;
    Window ziel = 0;
    if (tree(dpy, root(dpy), &r, &parent, &kinder, &n) && kinder) {
        // The one shown (a window shown once and hidden, as the splash, keeps its title).
        for (unsigned int i = 0; i < n && !ziel; ++i) {
            Attributes a{};
            if (!attributes(dpy, kinder[i], &a) || a.mapState != kIsViewable) continue;
            char* text = nullptr;
            if (name(dpy, kinder[i], &text) && text) {
                if (QString::fromUtf8(text).startsWith(titel)) ziel = kinder[i];
                xfree(text);
            }
        }
        xfree(kinder);
    }
    if (ziel) {
        Event e{};
        e.message.type = kClientMessage;
        e.message.window = ziel;
        e.message.messageType = atom(dpy, "WM_PROTOCOLS", 0);
        e.message.format = 32;
        e.message.data[0] = long(atom(dpy, "WM_DELETE_WINDOW", 0));
        e.message.data[1] = 0;  // CurrentTime
        send(dpy, ziel, 0, kNoEventMask, &e);
        sync(dpy, 0);
    }
    close(dpy);
    return ziel != 0;
}

}  // namespace XSchliessen
