// Watches a program start on an X server from outside, as a player would see
// it: launches it, then reads the server's map and damage events to time the
// window being mapped, the first content drawn and the complete picture (the
// last change before the screen stays still), and prints a checksum of it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

double NowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void Usage() {
    std::fprintf(stderr,
                 "usage: startup_watch [--quiet-ms N] [--timeout-ms N] [--ppm FILE] -- PROGRAM "
                 "[ARGS...]\n"
                 "Runs PROGRAM on $DISPLAY and prints, in ms after launch, when its window was "
                 "mapped,\nwhen the screen first changed and when it last changed before N ms "
                 "(default 300)\nwithout change; then a checksum of the window's picture, and the "
                 "exit status\nafter SIGTERM.\n");
}

// FNV-1a over the window's pixels as 0xRRGGBB, row by row.
std::uint64_t PictureSum(Display *dpy, Window w, int *width, int *height, const char *ppm) {
    XWindowAttributes wa;
    if (!XGetWindowAttributes(dpy, w, &wa))
        return 0;
    XImage *img = XGetImage(dpy, w, 0, 0, wa.width, wa.height, AllPlanes, ZPixmap);
    if (!img)
        return 0;
    *width = wa.width;
    *height = wa.height;
    FILE *out = ppm ? std::fopen(ppm, "wb") : nullptr;
    if (out)
        std::fprintf(out, "P6\n%d %d\n255\n", wa.width, wa.height);
    std::uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < wa.height; ++y)
        for (int x = 0; x < wa.width; ++x) {
            unsigned long p = XGetPixel(img, x, y);
            unsigned char rgb[3] = {static_cast<unsigned char>((p >> 16) & 0xFF),
                                    static_cast<unsigned char>((p >> 8) & 0xFF),
                                    static_cast<unsigned char>(p & 0xFF)};
            for (unsigned char b : rgb)
                h = (h ^ b) * 1099511628211ull;
            if (out)
                std::fwrite(rgb, 1, 3, out);
        }
    if (out)
        std::fclose(out);
    XDestroyImage(img);
    return h;
}

} // namespace

int main(int argc, char **argv) {
    int quietMs = 300, timeoutMs = 10000;
    const char *ppm = nullptr;
    int i = 1;
    for (; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (i + 1 >= argc) {
            Usage();
            return 2;
        }
        if (a == "--quiet-ms")
            quietMs = std::atoi(argv[++i]);
        else if (a == "--timeout-ms")
            timeoutMs = std::atoi(argv[++i]);
        else if (a == "--ppm")
            ppm = argv[++i];
        else {
            Usage();
            return 2;
        }
    }
    if (i >= argc || quietMs <= 0 || timeoutMs <= 0) {
        Usage();
        return 2;
    }

    // An X server resets when its last client leaves and refuses connections
    // meanwhile; try for a while.
    Display *dpy = nullptr;
    for (int attempt = 0; attempt < 100 && !(dpy = XOpenDisplay(nullptr)); ++attempt)
        usleep(20000);
    if (!dpy) {
        std::fprintf(stderr, "startup_watch: cannot open display '%s'\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 2;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
        std::fprintf(stderr, "startup_watch: the X server has no DAMAGE extension\n");
        return 2;
    }
    Window root = DefaultRootWindow(dpy);
    // Damage to the root window includes everything drawn in the windows on
    // it; raw rectangles give one event per drawing, without acknowledging.
    XDamageCreate(dpy, root, XDamageReportRawRectangles);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);
    // Whatever happened before the launch is not the program's doing.
    while (XPending(dpy)) {
        XEvent ev;
        XNextEvent(dpy, &ev);
    }

    double t0 = NowMs();
    pid_t pid = fork();
    if (pid < 0) {
        std::perror("startup_watch: fork");
        return 2;
    }
    if (pid == 0) {
        // The result line alone goes to standard output; the program's own
        // output goes to standard error.
        close(ConnectionNumber(dpy));
        dup2(2, 1);
        execvp(argv[i], argv + i);
        std::fprintf(stderr, "startup_watch: cannot run %s: %s\n", argv[i], std::strerror(errno));
        _exit(127);
    }

    double mapped = -1, first = -1, last = -1;
    Window window = None;
    bool exited = false;
    int status = 0;
    rusage usage{};
    for (;;) {
        double now = NowMs();
        if (now - t0 > timeoutMs)
            break;
        if (last >= 0 && now - last >= quietMs)
            break;
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            double at = NowMs() - t0;
            if (ev.type == MapNotify && window == None && !ev.xmap.override_redirect) {
                window = ev.xmap.window;
                mapped = at;
            } else if (ev.type == damageEvent + XDamageNotify) {
                if (first < 0)
                    first = at;
                last = at;
            }
        }
        if (!exited && wait4(pid, &status, WNOHANG, &usage) == pid)
            exited = true;
        if (exited)
            break;
        double until = last >= 0 ? (last + t0 + quietMs) : (t0 + timeoutMs);
        int wait = static_cast<int>(until - NowMs()) + 1;
        if (wait > 20)
            wait = 20; // also notices the program ending
        pollfd p{ConnectionNumber(dpy), POLLIN, 0};
        if (wait > 0)
            poll(&p, 1, wait);
    }
    int w = 0, h = 0;
    std::uint64_t sum = 0;
    if (window != None && !exited)
        sum = PictureSum(dpy, window, &w, &h, ppm);

    if (!exited) {
        kill(pid, SIGTERM);
        wait4(pid, &status, 0, &usage);
    }
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    auto ms = [](double v) {
        char buf[32];
        if (v < 0)
            return std::string("n/a");
        std::snprintf(buf, sizeof buf, "%.1f", v);
        return std::string(buf);
    };
    // The CPU time of the whole run, all threads: start-up, the still
    // picture (nothing) and the end. Unlike the times above, it hardly
    // depends on what else the machine is doing.
    double cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                   (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    std::printf("mapped %s first %s complete %s cpu %.1f picture %dx%d:%016llx exit %d%s\n",
                ms(mapped).c_str(), ms(first).c_str(), ms(last).c_str(), cpuMs, w, h,
                static_cast<unsigned long long>(sum), code,
                exited ? " (ended before the picture was still)" : "");
    XCloseDisplay(dpy);
    return 0;
}
