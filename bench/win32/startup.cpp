// Start-up time of the Windows game under Wine against a minimal Windows
// program (minimal.cpp), measured the same way and alternating in one run:
// from launching the program with scripts/wine-run until its first picture
// shows on the X server (the game's yellow title, the minimal program's
// fill), read from the screen every 2 ms. Each program is then killed and
// the next launch waits until its window is gone. One warm-up launch of
// each is not counted.
//   win32_startup ROUNDS GAME.exe MINIMAL.exe WINE-RUN PREFIX
// Runs on $DISPLAY (an X server of 800 x 600 or more, with nothing on it but
// Wine's desktop). Prints, never fails on a figure.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Where both windows stand: the game's outer rectangle.
constexpr int LEFT = 20, TOP = 15, WIDTH = 600, HEIGHT = 450;

struct Program {
    const char *name;
    std::string exe;
    std::uint32_t colour; // 0xRRGGBB of its first picture
    int pixels;           // how many of them mean "shown"
    std::vector<double> ms;
};

int CountColour(Display *display, std::uint32_t colour) {
    XImage *image = XGetImage(display, DefaultRootWindow(display), LEFT, TOP, WIDTH, HEIGHT,
                              AllPlanes, ZPixmap);
    if (!image)
        return 0;
    int n = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            n += (XGetPixel(image, x, y) & 0xFFFFFF) == colour;
    XDestroyImage(image);
    return n;
}

// Launches the program, waits for its picture; the milliseconds it took,
// or a negative number after 30 s.
double Launch(Display *display, const Program &p, const std::string &wineRun,
              const std::string &prefix) {
    const auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        execl(wineRun.c_str(), wineRun.c_str(), prefix.c_str(), p.exe.c_str(),
              static_cast<char *>(nullptr));
        _exit(127);
    }
    double ms = -1;
    while (Clock::now() - start < std::chrono::seconds(30)) {
        if (CountColour(display, p.colour) >= p.pixels) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const auto gone = Clock::now();
    while (CountColour(display, p.colour) >= p.pixels &&
           Clock::now() - gone < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return ms;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: win32_startup ROUNDS GAME.exe MINIMAL.exe WINE-RUN PREFIX\n");
        return 2;
    }
    const int rounds = std::max(1, std::atoi(argv[1]));
    const std::string wineRun = argv[4], prefix = argv[5];
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "win32_startup: no X display\n");
        return 1;
    }
    Program programs[] = {{"quarzel.exe", argv[2], 0xDCDC00, 200, {}},
                          {"minimal.exe", argv[3], 0x123456, WIDTH * 300, {}}};
    for (Program &p : programs)
        Launch(display, p, wineRun, prefix); // warm-up
    for (int i = 0; i < rounds; ++i)
        for (int k = 0; k < 2; ++k) {
            // Alternating, and which one goes first alternates as well.
            Program &p = programs[(i + k) % 2];
            const double ms = Launch(display, p, wineRun, prefix);
            if (ms >= 0)
                p.ms.push_back(ms);
            else
                std::printf("%s: no picture within 30 s\n", p.name);
        }
    std::ifstream loadavg("/proc/loadavg");
    std::string load;
    std::getline(loadavg, load);
    std::printf("start-up under Wine, launch to first picture, %d rounds alternating "
                "(load average %s):\n",
                rounds, load.c_str());
    for (const Program &p : programs) {
        auto [lo, hi] = std::minmax_element(p.ms.begin(), p.ms.end());
        std::printf("  %-12s median %6.1f ms  min %6.1f  max %6.1f  (%zu launches)\n", p.name,
                    Median(p.ms), p.ms.empty() ? 0 : *lo, p.ms.empty() ? 0 : *hi, p.ms.size());
    }
    XCloseDisplay(display);
    return 0;
}
