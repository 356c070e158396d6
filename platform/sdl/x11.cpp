// The X11 side of the SDL host: the display connection, what happens when
// it breaks, the window manager's full-screen support, and a window
// destroyed by another client.
#include "platform/sdl/x11.h"

#include <SDL2/SDL_syswm.h>

#include <cstdio>
#include <unistd.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)

// Xlib calls this when the connection fails; returning would let Xlib print its
// own message and exit. Nothing more can be drawn or read, so the program ends
// here. _exit skips the exit handlers, which would call into the dead
// connection again (and land here again). The settings file is only written
// by a language command, which never waits on the server, so it is whole.
int OnConnectionLost(::Display *display) {
    std::fprintf(stderr, "quarzel: the connection to the X display %s was lost; the game ends.\n",
                 display != nullptr ? DisplayString(display) : "");
    std::fflush(stderr);
    _exit(1);
}

::Display *DisplayOf(SDL_Window *window, ::Window *xid = nullptr) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    if (xid)
        *xid = info.info.x11.window;
    return info.info.x11.display;
}

// The watched window, and the error handler that was there before ours.
::Display *g_pWatchedDisplay = nullptr;
::Window g_watched = 0;
bool g_bGone = false;
XErrorHandler g_previous = nullptr;

int OnXError(::Display *display, XErrorEvent *error) {
    if (g_watched != 0 && error->resourceid == g_watched &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        g_bGone = true;
        return 0;
    }
    return g_previous ? g_previous(display, error) : 0;
}

// For requests on windows of other clients, which may vanish at any time.
bool g_bProbeFailed = false;
int OnProbeError(::Display *, XErrorEvent *) {
    g_bProbeFailed = true;
    return 0;
}

// The one window a property of `w` names, or 0.
::Window WindowProperty(::Display *d, ::Window w, Atom property) {
    Atom type;
    int format;
    unsigned long n = 0, after;
    unsigned char *data = nullptr;
    ::Window out = 0;
    if (XGetWindowProperty(d, w, property, 0, 1, False, XA_WINDOW, &type, &format, &n, &after,
                           &data) == Success &&
        data) {
        if (type == XA_WINDOW && format == 32 && n == 1)
            out = *reinterpret_cast<::Window *>(data);
        XFree(data);
    }
    return out;
}

bool SupportsAtom(::Display *d, ::Window root, Atom supported, Atom wanted) {
    Atom type;
    int format;
    unsigned long n = 0, after;
    unsigned char *data = nullptr;
    bool found = false;
    if (XGetWindowProperty(d, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &n, &after,
                           &data) == Success &&
        data) {
        if (type == XA_ATOM && format == 32) {
            const Atom *atoms = reinterpret_cast<const Atom *>(data);
            for (unsigned long i = 0; i < n && !found; ++i)
                found = atoms[i] == wanted;
        }
        XFree(data);
    }
    return found;
}

#endif

} // namespace

int X11ConnectionFd(SDL_Window *window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (::Display *d = DisplayOf(window))
        return ConnectionNumber(d);
#else
    (void)window;
#endif
    return -1;
}

void X11EndWhenConnectionLost() {
#if defined(SDL_VIDEO_DRIVER_X11)
    XSetIOErrorHandler(OnConnectionLost);
#endif
}

bool X11WindowManagerDoesFullscreen(SDL_Window *window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    ::Display *d = DisplayOf(window);
    if (!d)
        return true;
    // An EWMH window manager names its check window on the root, and the
    // check window names itself; a stale name is left by one that has
    // ended. It lists the full-screen state among what it supports.
    ::Window root = DefaultRootWindow(d);
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    XSync(d, False);
    XErrorHandler before = XSetErrorHandler(OnProbeError);
    g_bProbeFailed = false;
    ::Window wm = WindowProperty(d, root, check);
    bool alive = wm != 0 && WindowProperty(d, wm, check) == wm;
    XSync(d, False);
    alive = alive && !g_bProbeFailed;
    XSetErrorHandler(before);
    if (!alive)
        return false;
    return SupportsAtom(d, root, XInternAtom(d, "_NET_SUPPORTED", False),
                        XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False));
#else
    (void)window;
    return true;
#endif
}

void X11WatchWindow(SDL_Window *window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    ::Window xid = 0;
    ::Display *d = DisplayOf(window, &xid);
    if (!d)
        return;
    g_pWatchedDisplay = d;
    g_watched = xid;
    g_bGone = false;
    XErrorHandler before = XSetErrorHandler(OnXError);
    if (before != OnXError)
        g_previous = before;
#else
    (void)window;
#endif
}

bool X11WindowGone(bool check) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (check && !g_bGone && g_pWatchedDisplay && g_watched) {
        // A request on a destroyed window fails; the handler notes it.
        XWindowAttributes wa;
        XGetWindowAttributes(g_pWatchedDisplay, g_watched, &wa);
    }
    return g_bGone;
#else
    (void)check;
    return false;
#endif
}

void X11ExpectUnmap(SDL_Window *window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    ::Window xid = 0;
    ::Display *d = DisplayOf(window, &xid);
    if (!d)
        return;
    XEvent ev{};
    ev.xunmap.type = UnmapNotify;
    ev.xunmap.display = d;
    ev.xunmap.event = xid;
    ev.xunmap.window = xid;
    ev.xunmap.from_configure = False;
    XPutBackEvent(d, &ev);
#else
    (void)window;
#endif
}

bool X11Exposure(const SDL_SysWMmsg *msg, SDL_Window *window, SDL_Rect *area, bool *last) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!msg || msg->subsystem != SDL_SYSWM_X11 || msg->msg.x11.event.type != Expose)
        return false;
    const XEvent &ev = msg->msg.x11.event;
    ::Window xid = 0;
    if (!DisplayOf(window, &xid) || ev.xexpose.window != xid)
        return false;
    *area = SDL_Rect{ev.xexpose.x, ev.xexpose.y, ev.xexpose.width, ev.xexpose.height};
    *last = ev.xexpose.count == 0;
    return true;
#else
    (void)msg;
    (void)window;
    (void)area;
    (void)last;
    return false;
#endif
}

void X11Settle() {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (g_pWatchedDisplay)
        XSync(g_pWatchedDisplay, False);
#endif
}

void X11Unwatch() {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!g_pWatchedDisplay)
        return;
    XSync(g_pWatchedDisplay, False);
    XErrorHandler current = XSetErrorHandler(g_previous);
    if (current != OnXError)
        XSetErrorHandler(current); // someone else's came after ours: leave it
    g_pWatchedDisplay = nullptr;
    g_watched = 0;
    g_previous = nullptr;
#endif
}
