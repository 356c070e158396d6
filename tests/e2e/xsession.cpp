// Xvfb, screen reading and window-manager-like requests for the end-to-end tests.
#include "xsession.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

extern char **environ;

// The rectangle must lie inside this picture, because each pixel is read through At without a
// bounds check. The result's rows are w wide: Crop(2, 1, 3, 2) of a 10-wide picture takes pixels
// 12 to 14 and then 22 to 24.
Image Image::Crop(int x, int y, int w, int h) const {
    Image out;
    out.width = w;
    out.height = h;
    out.pixels.resize(static_cast<size_t>(w) * h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            out.pixels[static_cast<size_t>(j) * w + i] = At(x + i, y + j);
    return out;
}

bool Image::SavePng(const std::string &path) const {
    png_image img;
    // libpng's simplified API needs the structure zeroed before use, with only the version, size
    // and format filled in.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(width);
    img.height = static_cast<png_uint_32>(height);
    img.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb;
    rgb.reserve(pixels.size() * 3);
    // Each 0xRRGGBB value is split into three bytes in R, G, B order, so 0x336699 becomes 0x33,
    // 0x66, 0x99.
    for (std::uint32_t p : pixels) {
        rgb.push_back(static_cast<std::uint8_t>(p >> 16));
        rgb.push_back(static_cast<std::uint8_t>(p >> 8));
        rgb.push_back(static_cast<std::uint8_t>(p));
    }
    // A row stride of 0 lets libpng work out width times 3. The call returns nonzero on success,
    // which becomes true here.
    return png_image_write_to_file(&img, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

namespace {
// Returning 0 keeps the process running when a request fails, for example when a window vanishes
// between XQueryTree and XFetchName. Xlib's default handler would exit instead.
int XErrorIgnore(::Display *, XErrorEvent *) {
    return 0;
}
} // namespace

bool XSession::Start() {
    int fds[2];
    // The read end stays here. The write end becomes descriptor 3 in the child, matching
    // "-displayfd 3".
    if (pipe(fds) != 0) {
        m_error = "pipe failed";
        return false;
    }
    // Xvfb picks a free display number itself and writes it to fd 3.
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 3);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const char *argv[] = {"Xvfb",         "-displayfd", "3",   "-screen",  "0",
                          "1280x1024x24", "-nolisten",  "tcp", "-noreset", nullptr};
    int rc = posix_spawnp(&m_pid, "Xvfb", &fa, nullptr, const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent's copy of the write end must be closed so that the read loop below sees
    // end-of-file if Xvfb dies without writing. Otherwise it would block forever.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        m_pid = -1;
        m_error = "cannot start Xvfb (install the xvfb package: scripts/install-deps)";
        return false;
    }
    std::string number;
    char c;
    // Reads one byte at a time until a newline or end-of-file, so "1\n" yields the display ":1".
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        m_error = "Xvfb did not report a display";
        // Kills and reaps the Xvfb already spawned, so a failed start leaves no server behind.
        Stop();
        return false;
    }
    m_display = ":" + number;
    m_pDisplay = XOpenDisplay(m_display.c_str());
    if (!m_pDisplay) {
        m_error = "cannot connect to Xvfb on " + m_display;
        Stop();
        return false;
    }
    // The handler is process-wide and is installed only after the connection exists.
    XSetErrorHandler(XErrorIgnore);
    return true;
}

bool XSession::StartWindowManager() {
    // Needs a successful Start, since it uses both the display name and the connection. The
    // child's environment holds only DISPLAY.
    std::string env = "DISPLAY=" + m_display;
    char *envp[] = {env.data(), nullptr};
    const char *argv[] = {"openbox", "--sm-disable", nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawnp(&m_wmPid, "openbox", &fa, nullptr, const_cast<char **>(argv), envp);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        m_wmPid = -1;
        m_error = "cannot start openbox (scripts/install-deps installs it)";
        return false;
    }
    // Ready once it announces itself on the root window.
    Atom check = XInternAtom(m_pDisplay, "_NET_SUPPORTING_WM_CHECK", False);
    // Polls up to 200 times, 20 ms apart, so it gives up after about 4 seconds.
    for (int i = 0; i < 200; ++i) {
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char *data = nullptr;
        // Asks for one 32-bit item. A returned count above zero means the property exists with a
        // value.
        if (XGetWindowProperty(m_pDisplay, DefaultRootWindow(m_pDisplay), check, 0, 1, False,
                               AnyPropertyType, &type, &format, &n, &after, &data) == Success &&
            data) {
            XFree(data);
            if (n > 0) {
                // It announces itself before it takes windows in hand: a
                // window mapped in between can stay unmapped.
                Pause(400);
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_error = "openbox did not start";
    return false;
}

void XSession::StopWindowManager() {
    if (m_wmPid > 0) {
        // waitpid reaps the child, so no zombie remains, before the property is cleared.
        kill(m_wmPid, SIGTERM);
        waitpid(m_wmPid, nullptr, 0);
        // Its announcement would outlive it and fool the next start.
        if (m_pDisplay) {
            XDeleteProperty(m_pDisplay, DefaultRootWindow(m_pDisplay),
                            XInternAtom(m_pDisplay, "_NET_SUPPORTING_WM_CHECK", False));
            XSync(m_pDisplay, False);
        }
    }
    // Reset in every case, so later calls and Stop do nothing more.
    m_wmPid = -1;
}

// The window manager goes first because clearing its property needs the connection. The connection
// is closed before the server is killed. Each step checks its own handle, so Stop can run again,
// or after a failed Start.
void XSession::Stop() {
    StopWindowManager();
    if (m_pDisplay)
        XCloseDisplay(m_pDisplay);
    m_pDisplay = nullptr;
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
}

// On failure, for example a rectangle outside the 1280 x 1024 screen, it returns a 0 x 0 picture.
// Only the low 24 bits of each pixel are kept, the layout Image uses.
Image XSession::Shot(int x, int y, int w, int h) {
    Image out;
    XImage *img =
        XGetImage(m_pDisplay, DefaultRootWindow(m_pDisplay), x, y, w, h, AllPlanes, ZPixmap);
    if (!img)
        return out;
    out.width = w;
    out.height = h;
    out.pixels.resize(static_cast<size_t>(w) * h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            out.pixels[static_cast<size_t>(j) * w + i] = XGetPixel(img, i, j) & 0xFFFFFF;
    XDestroyImage(img);
    return out;
}

namespace {
// Depth-first search of the children, in the order XQueryTree returns them. A child matches when
// its WM_NAME equals title and it is viewable. Starting at the root with depth 2, it checks three
// levels: the root's children, their children, and one level further.
std::optional<Window> FindNamed(::Display *d, Window parent, const std::string &title, int depth) {
    Window root, up, *children = nullptr;
    unsigned n = 0;
    std::optional<Window> found;
    if (!XQueryTree(d, parent, &root, &up, &children, &n))
        return found;
    // Stops at the first match.
    for (unsigned i = 0; i < n && !found; ++i) {
        char *name = nullptr;
        if (XFetchName(d, children[i], &name) && name) {
            XWindowAttributes wa;
            if (title == name && XGetWindowAttributes(d, children[i], &wa) &&
                wa.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
        // Descends into a child only when that child did not match.
        if (!found && depth > 0)
            found = FindNamed(d, children[i], title, depth - 1);
    }
    if (children)
        XFree(children);
    return found;
}
} // namespace

std::optional<Window> XSession::FindWindow(const std::string &title) {
    return FindNamed(m_pDisplay, DefaultRootWindow(m_pDisplay), title, 2);
}

bool XSession::Geometry(Window w, int *x, int *y, int *width, int *height) {
    XWindowAttributes wa;
    if (!XGetWindowAttributes(m_pDisplay, w, &wa))
        return false;
    Window child;
    // x and y are the window's origin translated to root coordinates, so any frame offset is
    // included. The width and height come from the attributes.
    XTranslateCoordinates(m_pDisplay, w, DefaultRootWindow(m_pDisplay), 0, 0, x, y, &child);
    *width = wa.width;
    *height = wa.height;
    return true;
}

std::string XSession::ClassName(Window w) {
    XClassHint hint{};
    std::string out;
    // The result is res_class, or empty when there is no hint. Both returned strings are freed.
    if (XGetClassHint(m_pDisplay, w, &hint)) {
        if (hint.res_class)
            out = hint.res_class;
        if (hint.res_name)
            XFree(hint.res_name);
        if (hint.res_class)
            XFree(hint.res_class);
    }
    return out;
}

// Reads exactly `count` CARDINAL values of a window property.
bool XSession::Cardinals(Window w, const char *property, long *out, unsigned long count) {
    Atom prop = XInternAtom(m_pDisplay, property, False);
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char *data = nullptr;
    // Requests exactly count 32-bit items of type CARDINAL. Xlib hands format-32 data back as an
    // array of long, hence the cast below.
    if (XGetWindowProperty(m_pDisplay, w, prop, 0, static_cast<long>(count), False, XA_CARDINAL,
                           &type, &format, &n, &after, &data) != Success ||
        !data)
        return false;
    // A longer property still gives n == count, because only count items are requested. A shorter
    // one gives false and leaves out untouched.
    bool ok = n == count;
    if (ok)
        for (unsigned long i = 0; i < count; ++i)
            out[i] = reinterpret_cast<long *>(data)[i];
    XFree(data);
    return ok;
}

bool XSession::IconSize(Window w, long *width, long *height) {
    long size[2];
    // _NET_WM_ICON begins with the first image's width and height, so reading two values is
    // enough.
    if (!Cardinals(w, "_NET_WM_ICON", size, 2))
        return false;
    *width = size[0];
    *height = size[1];
    return true;
}

bool XSession::FrameExtents(Window w, long extents[4]) {
    return Cardinals(w, "_NET_FRAME_EXTENTS", extents, 4);
}

void XSession::Focus(Window w) {
    // With RevertToParent, the focus passes to the parent if this window later becomes unviewable.
    // XSync makes sure the change has been applied before this returns.
    XSetInputFocus(m_pDisplay, w, RevertToParent, CurrentTime);
    XSync(m_pDisplay, False);
}

void XSession::Activate(Window w) {
    // The window id is passed as a decimal string. xdotool's exit code is ignored.
    Xdotool({"windowactivate", "--sync", std::to_string(w)});
}

int XSession::Xdotool(const std::vector<std::string> &args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    // RunTool puts DISPLAY in place of any inherited value, so xdotool targets this server.
    return RunTool(argv, {"DISPLAY=" + m_display});
}

Window XSession::Focused() {
    Window w = 0;
    int revert = 0;
    // May return None or PointerRoot rather than a client window.
    XGetInputFocus(m_pDisplay, &w, &revert);
    return w;
}

void XSession::RequestClose(Window w) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(m_pDisplay, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    // data.l[0] carries the WM_DELETE_WINDOW atom and data.l[1] the timestamp, the layout of a
    // WM_PROTOCOLS message. With an empty event mask, the event goes to the client that created
    // the window.
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(m_pDisplay, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_pDisplay, w, False, NoEventMask, &ev);
    XSync(m_pDisplay, False);
}

Window XSession::OpenOtherWindow() {
    Window w = XCreateSimpleWindow(m_pDisplay, DefaultRootWindow(m_pDisplay), 800, 600, 200, 100, 0,
                                   0, 0xFFFFFF);
    XStoreName(m_pDisplay, w, "other");
    // A window manager places it where it asks to be.
    XSizeHints hints{};
    // User-specified position and size, matching the creation arguments, so a window manager keeps
    // 800, 600 and 200 x 100.
    hints.flags = USPosition | USSize;
    hints.x = 800;
    hints.y = 600;
    hints.width = 200;
    hints.height = 100;
    XSetWMNormalHints(m_pDisplay, w, &hints);
    // StructureNotifyMask makes MapNotify arrive. The loop discards every other event on this
    // connection until then, and it blocks if the window is never mapped.
    XSelectInput(m_pDisplay, w, StructureNotifyMask);
    XMapWindow(m_pDisplay, w);
    XEvent ev;
    do {
        XNextEvent(m_pDisplay, &ev);
    } while (ev.type != MapNotify);
    // Focus comes only after mapping, because X refuses focus to a window that is not viewable.
    Focus(w);
    return w;
}

Window XSession::OpenCover(int x, int y, int width, int height) {
    XSetWindowAttributes wa{};
    // override_redirect keeps a window manager from reparenting or placing it. XMapRaised puts it
    // on top of the stack.
    wa.override_redirect = True;
    wa.background_pixel = 0xFFFFFF;
    wa.event_mask = ExposureMask;
    Window w =
        XCreateWindow(m_pDisplay, DefaultRootWindow(m_pDisplay), x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel | CWEventMask, &wa);
    XMapRaised(m_pDisplay, w);
    // Shown once the server asks it to draw itself.
    XEvent ev;
    // Blocks until the first Expose event for this window arrives.
    XWindowEvent(m_pDisplay, w, ExposureMask, &ev);
    XSync(m_pDisplay, False);
    return w;
}

void XSession::CloseOtherWindow(Window w) {
    XDestroyWindow(m_pDisplay, w);
    // Also used for windows from OpenCover. XSync makes the destruction take effect before the
    // caller goes on.
    XSync(m_pDisplay, False);
}

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int RunTool(const std::vector<std::string> &args, const std::vector<std::string> &env) {
    std::vector<char *> argv;
    // The argv pointers point into args, which outlives the spawn and wait below.
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    // The given entries replace those of the same name.
    std::vector<std::string> envStrings(env);
    for (char **e = environ; *e; ++e) {
        std::string s(*e);
        // The key includes the "=", so "DISPLAY=" matches only DISPLAY. With env {"DISPLAY=:1"},
        // an inherited "DISPLAY=:0" is dropped while "DISPLAYX=1" is kept.
        std::string key = s.substr(0, s.find('=') + 1);
        bool replaced = false;
        for (const std::string &x : env)
            replaced = replaced || x.rfind(key, 0) == 0;
        if (!replaced)
            envStrings.push_back(s);
    }
    std::vector<char *> envp;
    for (std::string &e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid;
    // No file actions are given, so the tool inherits this process's stdout and stderr. The result
    // is -1 when the spawn or wait fails, or when the child is ended by a signal.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
