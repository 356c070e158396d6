// A private X server for the end-to-end tests: starts Xvfb on a free display,
// connects to it, reads the screen's pixels, finds windows, moves the
// keyboard focus and asks windows to close as a window manager would; and
// the test fixture that gives a whole suite one such server.
#pragma once

// Google Test before Xlib, whose None macro would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <sys/types.h>
#include <vector>

// A picture read from the screen, 0xRRGGBB per pixel.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    Image Crop(int x, int y, int w, int h) const;
    bool operator==(const Image &o) const = default;
    bool SavePng(const std::string &path) const;
};

// How a failed comparison names a picture.
inline void PrintTo(const Image &img, std::ostream *os) {
    *os << img.width << " x " << img.height << " picture";
}

class XSession {
public:
    // Starts Xvfb with one 1280 x 1024 screen; false with a reason in Error().
    bool Start();
    void Stop();
    ~XSession() { Stop(); }

    const std::string &Display() const { return m_display; }
    const std::string &Error() const { return m_error; }
    ::Display *Connection() const { return m_pDisplay; }

    Image Shot(int x, int y, int w, int h);
    // Starts a window manager (openbox) on the server, for the cases that need
    // one: maximising and full screen. Returns once it takes windows in
    // hand; false when none can be started.
    bool StartWindowManager();
    // Ends the window manager started here, if any.
    void StopWindowManager();
    // The top-level window whose name is `title`, if any (also inside a
    // window manager's frame).
    std::optional<Window> FindWindow(const std::string &title);
    // Root position and size of a window.
    bool Geometry(Window w, int *x, int *y, int *width, int *height);
    std::string ClassName(Window w);
    // Width and height of the first icon image a window offers (_NET_WM_ICON).
    bool IconSize(Window w, long *width, long *height);
    // The window manager's frame round a window: left, right, top, bottom.
    bool FrameExtents(Window w, long extents[4]);
    void Focus(Window w);
    // Activates a window as a pager or task bar asks the window manager to
    // (xdotool windowactivate); waits until it is done.
    void Activate(Window w);
    // The window that has the keyboard focus.
    Window Focused();
    // The close box: WM_DELETE_WINDOW, as a window manager sends it.
    void RequestClose(Window w);
    // A plain window of another client (this one) at (800, 600), away from
    // the game's, that takes the focus.
    Window OpenOtherWindow();
    void CloseOtherWindow(Window w);
    // A white window over the given part of the screen that neither a window
    // manager nor the focus takes notice of, as a menu or a dragged box of
    // another program; waits until it is shown. CloseOtherWindow takes it
    // away again and so asks the windows beneath to draw what it covered.
    Window OpenCover(int x, int y, int width, int height);
    // Runs xdotool with `args` on this server; its exit code.
    int Xdotool(const std::vector<std::string> &args);

private:
    bool Cardinals(Window w, const char *property, long *out, unsigned long count);

    pid_t m_pid = -1;
    pid_t m_wmPid = -1;
    std::string m_display;
    std::string m_error;
    ::Display *m_pDisplay = nullptr;
};

// Sleeps for ms milliseconds.
void Pause(int ms);

// Runs a program to its end; its exit code, or -1.
int RunTool(const std::vector<std::string> &argv, const std::vector<std::string> &env = {});

// One X server for a whole suite of end-to-end tests (its cases run one
// after another), started before the first case and stopped after the last.
// Base is ::testing::Test or a ::testing::TestWithParam.
template <class Base = ::testing::Test> class XServerSuite : public Base {
public:
    static void SetUpTestSuite() {
        s_x = new XSession;
        if (!s_x->Start())
            s_error = s_x->Error();
    }
    static void TearDownTestSuite() {
        delete s_x;
        s_x = nullptr;
    }

protected:
    void SetUp() override { ASSERT_TRUE(s_error.empty()) << s_error; }

    // Waits up to timeoutMs for `done`, looking every 20 ms. The program runs
    // beside the test on a busy machine; fixed pauses would be guesses.
    template <class F> static bool WaitUntil(F done, int timeoutMs = 4000) {
        for (int t = 0; t < timeoutMs; t += 20) {
            if (done())
                return true;
            Pause(20);
        }
        return done();
    }

    static inline XSession *s_x = nullptr;
    static inline std::string s_error;
};
