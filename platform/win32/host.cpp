// The native Windows host. Two fibers share the one user-interface thread:
// the main fiber runs the framework's message loop, the message fiber takes
// Windows' messages from the queue and dispatches them to the window
// procedure. The window procedure turns a message into an Event, queues it
// and hands control to the main fiber; the framework handles the event and,
// when it waits, hands control back. So when a system modal loop runs inside
// a dispatched message (a menu that is open, a message box, a window being
// moved), the events and timer ticks still reach the framework one by one:
// a short pulse timer, which those loops dispatch too, wakes the message
// fiber when the framework's next tick is due.
#include "platform/win32/host.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "platform/menu.h"
#include "platform/win32/picture.h"

#include <windows.h>
// After windows.h, which they build on.
#include <mmsystem.h>
#include <windowsx.h>

namespace {

// The class of the game's window.
constexpr wchar_t kClassName[] = L"QuarzelWindow";

// Texts are Latin-1, which are the first 256 code points of Unicode.
std::wstring Wide(const std::string &latin1) {
    std::wstring w;
    w.reserve(latin1.size());
    for (char c : latin1)
        w.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return w;
}

// A window surface pixel (red in the lowest byte) as a DIB pixel (blue there).
std::uint32_t DibPixel(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// A function of user32 that older Windows versions lack; null there.
template <typename Fn> Fn User32Function(const char *name) {
    FARPROC proc = ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), name);
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
}

// The DPI of the display the window is on (per monitor from Windows 10
// 1607; the system's before that).
int DpiOf(HWND hWnd) {
    static const auto getDpiForWindow = User32Function<UINT(WINAPI *)(HWND)>("GetDpiForWindow");
    if (getDpiForWindow)
        if (UINT dpi = getDpiForWindow(hWnd))
            return static_cast<int>(dpi);
    HDC hdc = ::GetDC(nullptr);
    int dpi = ::GetDeviceCaps(hdc, LOGPIXELSX);
    ::ReleaseDC(nullptr, hdc);
    return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

// The frame round a client area of a window of `style` with a menu bar, at
// `dpi`: the outer rectangle of an empty client area at the origin.
RECT FrameAt(DWORD style, int dpi) {
    static const auto adjustForDpi =
        User32Function<BOOL(WINAPI *)(LPRECT, DWORD, BOOL, DWORD, UINT)>(
            "AdjustWindowRectExForDpi");
    RECT frame{0, 0, 0, 0};
    if (adjustForDpi)
        adjustForDpi(&frame, style, TRUE, 0, static_cast<UINT>(dpi));
    else
        ::AdjustWindowRectEx(&frame, style, TRUE, 0);
    return frame;
}

LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
void CALLBACK MessageFiber(LPVOID param);
void CALLBACK Pulse(HWND, UINT, UINT_PTR, DWORD);

} // namespace

struct Win32Host::System {
    HINSTANCE hInstance = ::GetModuleHandleW(nullptr);
    HWND hWnd = nullptr;
    HDC hDC = nullptr; // the window's own context (CS_OWNDC)
    HMENU hMenu = nullptr;
    HICON hIcon = nullptr;
    bool timePeriodSet = false;
    bool classRegistered = false;

    LPVOID mainFiber = nullptr;
    LPVOID messageFiber = nullptr;
    bool convertedThread = false;
    // The message fiber waits inside the window procedure, that is inside
    // some dispatch (perhaps a modal loop's), rather than at its own loop.
    bool insideDispatch = false;
    UINT_PTR pulse = 0;

    // The window's geometry: the client area it has at 96 dpi (the part of
    // the game surface it shows) and its style; where the picture stands in
    // the client area now; full screen, and the window it was before.
    int baseWidth = CLIENT_WIDTH, baseHeight = CLIENT_HEIGHT;
    DWORD style = 0;
    Picture picture = Picture::Fit(CLIENT_WIDTH, CLIENT_HEIGHT, CLIENT_WIDTH, CLIENT_HEIGHT);
    bool fullScreen = false;
    LONG windowedStyle = 0;
    WINDOWPLACEMENT windowed{};

    std::deque<Event> queue;
    // No more events will come: the session ends, or WM_QUIT came from
    // outside; its code goes to the framework as one last Quit event.
    bool ended = false;
    std::optional<int> quitCode;
    // Boxes the framework asked for that the message fiber has not opened
    // yet, and how many of the system's boxes are open.
    std::deque<std::pair<int, MessageBoxSpec>> pendingBoxes;
    int boxesOpen = 0;
    LARGE_INTEGER frequency{}, start{};
    Surface *surface = nullptr;

    void Queue(const Event &ev) {
        queue.push_back(ev);
        YieldToFramework();
    }

    // From the message fiber: lets the framework take what was queued.
    // Messages dispatched on the main fiber (the window's creation, showing
    // it, its message boxes) just queue their events.
    void YieldToFramework() {
        if (!messageFiber || ::GetCurrentFiber() != messageFiber)
            return;
        bool outer = insideDispatch;
        insideDispatch = true;
        ::SwitchToFiber(mainFiber);
        insideDispatch = outer;
        OpenPendingBoxes();
    }

    // On the message fiber: the system's box, modal over the window (which
    // it disables) or on its own; its loop dispatches the window's messages,
    // which reach the framework as usual. Once OK is pressed, the framework
    // hears of it.
    void OpenPendingBoxes() {
        while (!pendingBoxes.empty()) {
            auto [id, box] = pendingBoxes.front();
            pendingBoxes.pop_front();
            UINT type = MB_OK | (box.icon == BoxIcon::Exclamation ? MB_ICONEXCLAMATION : 0);
            ++boxesOpen;
            ::MessageBoxW(box.owned ? hWnd : nullptr, Wide(box.text).c_str(),
                          Wide(box.caption).c_str(), type);
            --boxesOpen;
            Event ev;
            ev.kind = EventKind::BoxDismissed;
            ev.id = id;
            Queue(ev);
        }
    }

    // A thread timer (no window needed) that wakes the message fiber after
    // ms milliseconds, also inside a modal loop.
    void SetPulse(std::uint64_t ms) {
        UINT elapse =
            static_cast<UINT>(std::clamp<std::uint64_t>(ms, USER_TIMER_MINIMUM, 0x7FFFFFFF));
        pulse = ::SetTimer(nullptr, pulse, elapse, Pulse);
    }
    void KillPulse() {
        if (pulse)
            ::KillTimer(nullptr, pulse);
        pulse = 0;
        // A pulse that fired before it was killed may wait in the queue;
        // its procedure then finds no pulse set and does nothing.
    }

    void ReportActivation(bool active) {
        if (boxesOpen != 0)
            return;
        Event ev;
        ev.kind = EventKind::Activate;
        ev.state = active ? 1 : 0;
        Queue(ev);
    }

    // Puts the part `game` of the picture on the screen, each game pixel a
    // block of scale x scale client pixels.
    void Blit(HDC hdc, const CRect &game) {
        const CRect rc = game.Intersect(CRect(0, 0, picture.baseWidth, picture.baseHeight))
                             .Intersect(surface->Bounds());
        if (rc.IsEmpty())
            return;
        const int n = picture.scale;
        const int w = rc.Width() * n, h = rc.Height() * n;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < rc.Height(); ++y) {
            const COLORREF *row = surface->Row(rc.top + y) + rc.left;
            std::uint32_t *out = pixels.data() + static_cast<std::ptrdiff_t>(y) * n * w;
            if (n == 1) {
                std::transform(row, row + w, out, DibPixel);
                continue;
            }
            for (int x = 0; x < rc.Width(); ++x)
                std::fill_n(out + x * n, n, DibPixel(row[x]));
            for (int i = 1; i < n; ++i)
                std::copy_n(out, w, out + static_cast<std::ptrdiff_t>(i) * w);
        }
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h; // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        const CRect to = picture.ToClient(rc);
        ::SetDIBitsToDevice(hdc, to.left, to.top, static_cast<DWORD>(w), static_cast<DWORD>(h), 0,
                            0, 0, static_cast<UINT>(h), pixels.data(), &info, DIB_RGB_COLORS);
    }

    // Paints the part of client rectangle `rc` that lies beside the picture
    // black.
    void PaintSurround(HDC hdc, const RECT &rc) {
        const CRect pic = picture.InClient();
        const RECT bands[] = {
            {rc.left, rc.top, rc.right, std::min<LONG>(rc.bottom, pic.top)},
            {rc.left, std::max<LONG>(rc.top, pic.bottom), rc.right, rc.bottom},
            {rc.left, std::max<LONG>(rc.top, pic.top), std::min<LONG>(rc.right, pic.left),
             std::min<LONG>(rc.bottom, pic.bottom)},
            {std::max<LONG>(rc.left, pic.right), std::max<LONG>(rc.top, pic.top), rc.right,
             std::min<LONG>(rc.bottom, pic.bottom)},
        };
        for (const RECT &band : bands)
            if (band.right > band.left && band.bottom > band.top)
                ::FillRect(hdc, &band, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    }

    // The whole client area through the window's own context: the picture
    // as it is kept and black beside it.
    void PresentAll() {
        RECT client;
        if (!hDC || !::GetClientRect(hWnd, &client) || ::IsIconic(hWnd))
            return;
        Blit(hDC, CRect(0, 0, picture.baseWidth, picture.baseHeight));
        PaintSurround(hDC, client);
    }

    // The picture at the largest whole multiple that fits the client area,
    // centred on black: the DPI's multiple in a normal window, which is
    // sized for it, and as large as fits when maximised or full screen.
    void UpdatePicture() {
        RECT client;
        if (!hWnd || !::GetClientRect(hWnd, &client) || ::IsIconic(hWnd))
            return;
        Picture fit = Picture::Fit(baseWidth, baseHeight, client.right, client.bottom);
        if (fit.scale == picture.scale && fit.offsetX == picture.offsetX &&
            fit.offsetY == picture.offsetY)
            return;
        picture = fit;
        PresentAll();
    }

    // Sizes a normal window for `dpi`: a client area of the DPI's whole
    // multiple of the 96-dpi one (smaller when that does not fit the work
    // area), its top-left corner at `topLeft`. At 96 dpi the window stays
    // as it was made.
    void SizeForDpi(int dpi, POINT topLeft) {
        if (!hWnd || fullScreen || ::IsZoomed(hWnd) || ::IsIconic(hWnd))
            return;
        const RECT frame = FrameAt(style, dpi);
        const int frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        ::GetMonitorInfoW(::MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST), &monitor);
        const int n = FittingScale(DpiScale(dpi), baseWidth, baseHeight, frameWidth, frameHeight,
                                   monitor.rcWork.right - monitor.rcWork.left,
                                   monitor.rcWork.bottom - monitor.rcWork.top);
        ::SetWindowPos(hWnd, nullptr, topLeft.x, topLeft.y, n * baseWidth + frameWidth,
                       n * baseHeight + frameHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        UpdatePicture();
    }

    // F11 and Alt+Enter: full screen is the monitor covered by the client
    // area and the menu bar, without caption or frame; back, the window is
    // where and as it was (normal or maximised).
    void ToggleFullScreen() {
        if (!hWnd || ::IsIconic(hWnd))
            return;
        if (!fullScreen) {
            MONITORINFO monitor{};
            monitor.cbSize = sizeof(monitor);
            windowed.length = sizeof(windowed);
            if (!::GetWindowPlacement(hWnd, &windowed) ||
                !::GetMonitorInfoW(::MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST), &monitor))
                return;
            windowedStyle = ::GetWindowLongW(hWnd, GWL_STYLE);
            fullScreen = true;
            // Not maximised either while it covers the monitor: back, the
            // placement maximises it anew.
            ::SetWindowLongW(
                hWnd, GWL_STYLE,
                (windowedStyle & ~static_cast<LONG>(WS_OVERLAPPEDWINDOW | WS_MAXIMIZE)) | WS_POPUP);
            const RECT &m = monitor.rcMonitor;
            ::SetWindowPos(hWnd, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                           SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
        } else {
            fullScreen = false;
            ::SetWindowLongW(hWnd, GWL_STYLE, windowedStyle & ~static_cast<LONG>(WS_MAXIMIZE));
            ::SetWindowPlacement(hWnd, &windowed);
            ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER |
                               SWP_FRAMECHANGED);
        }
        UpdatePicture();
        PresentAll();
    }

    LRESULT OnMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
        Event ev;
        switch (uMsg) {
        case WM_PAINT: {
            // Only the system asks for paints: the host presents what the
            // game draws, and a moved picture, through the window's own
            // context. What was kept of the picture goes out at once; the
            // framework then has the window's paint draw the area anew (after
            // game over the title, after a switch the new labels).
            PAINTSTRUCT ps;
            HDC hdc = ::BeginPaint(hWnd, &ps);
            const RECT &rc = ps.rcPaint;
            const CRect area = picture.ToGame(CRect(rc.left, rc.top, rc.right, rc.bottom));
            Blit(hdc, area);
            PaintSurround(hdc, rc);
            ::EndPaint(hWnd, &ps);
            if (!area.IsEmpty() && !::IsIconic(hWnd)) {
                ev.kind = EventKind::Repaint;
                ev.area = area;
                Queue(ev);
            }
            return 0;
        }
        case WM_ERASEBKGND:
            return 1; // no background: every pixel comes from the surface
        case WM_MOUSEMOVE:
            // Over the black beside the picture the mouse is outside the
            // game's client area.
            if (auto at = picture.ToGame(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) {
                ev.kind = EventKind::MouseMove;
                ev.x = at->x;
                ev.y = at->y;
                Queue(ev);
            }
            return 0;
        case WM_KEYDOWN:
            // F11, not repeated, toggles full screen.
            if (wParam == VK_F11 && !(lParam & (1 << 30))) {
                ToggleFullScreen();
                return 0;
            }
            break;
        case WM_SYSKEYDOWN:
            // Alt+Enter too.
            if (wParam == VK_RETURN && (lParam & (1 << 29))) {
                if (!(lParam & (1 << 30)))
                    ToggleFullScreen();
                return 0;
            }
            break;
        case WM_SYSCHAR:
            // Its character is no menu key: no beep.
            if (wParam == VK_RETURN)
                return 0;
            break;
        case WM_DPICHANGED: {
            // Moved to a display of another DPI: sized for it where the
            // system suggests.
            const RECT *suggested = reinterpret_cast<const RECT *>(lParam);
            SizeForDpi(HIWORD(wParam), POINT{suggested->left, suggested->top});
            UpdatePicture();
            return 0;
        }
        case WM_MENUSELECT:
            // The menu bar and the system menu alike, by mouse or keyboard.
            ev.kind = EventKind::MenuSelect;
            ev.id = LOWORD(wParam);
            Queue(ev);
            break;
        case WM_COMMAND:
            if (HIWORD(wParam) == 0 && lParam == 0) {
                ev.kind = EventKind::Command;
                ev.id = LOWORD(wParam);
                Queue(ev);
            }
            return 0;
        case WM_ACTIVATE:
            // A message box's own activation changes are the framework's to
            // tell the window. A minimised window may stay the active one
            // (HIWORD set) but takes no input: for the game it is inactive.
            ReportActivation(LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0);
            break;
        case WM_SIZE:
            // Minimising is a loss of activation even where the system keeps
            // the window active, as Wine's virtual desktop does when no other
            // window is there to take over.
            if (wParam == SIZE_MINIMIZED)
                ReportActivation(false);
            else
                UpdatePicture();
            break;
        case WM_QUERYENDSESSION:
            return TRUE; // nothing to ask: the settings file is always whole
        case WM_ENDSESSION:
            // Logging off ends the program as its close box does; under a
            // box too, whose loop ends with no more events, as the
            // framework's does when the program is ending.
            if (wParam) {
                ended = true;
                YieldToFramework();
            }
            return 0;
        case WM_CLOSE:
            // The framework decides: by default it destroys the window.
            ev.kind = EventKind::Close;
            Queue(ev);
            return 0;
        default:
            break;
        }
        return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    }
};

namespace {

Win32Host::System *g_system = nullptr;

LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (!g_system || (g_system->hWnd && g_system->hWnd != hWnd))
        return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    return g_system->OnMessage(hWnd, uMsg, wParam, lParam);
}

void CALLBACK Pulse(HWND, UINT, UINT_PTR id, DWORD) {
    if (!g_system || g_system->pulse != id)
        return;
    g_system->KillPulse();
    g_system->YieldToFramework();
}

// Dispatches what waits in the queue, then lets the framework run.
void CALLBACK MessageFiber(LPVOID param) {
    auto *s = static_cast<Win32Host::System *>(param);
    for (;;) {
        s->OpenPendingBoxes();
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Posted from outside: the program ends with its code,
                // taking no more events.
                s->quitCode = static_cast<int>(msg.wParam);
                s->ended = true;
                continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::SwitchToFiber(s->mainFiber);
    }
}

// The icon a window class shows, from the decoded icon picture: colours with
// an AND mask (1 where clear).
HICON MakeIcon(const Surface &picture) {
    const int w = picture.Width(), h = picture.Height();
    if (w <= 0 || h <= 0)
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP hColour = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!hColour)
        return nullptr;
    auto *px = static_cast<std::uint32_t *>(bits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[y * w + x] = DibPixel(picture.GetPixel(x, y));
    // Every pixel of the game's icon is opaque: an all-zero mask.
    std::vector<std::uint8_t> mask(static_cast<std::size_t>((w + 15) / 16) * 2 * h, 0);
    HBITMAP hMask = ::CreateBitmap(w, h, 1, 1, mask.data());
    ICONINFO ii{};
    ii.fIcon = TRUE;
    ii.hbmColor = hColour;
    ii.hbmMask = hMask;
    HICON hIcon = hMask ? ::CreateIconIndirect(&ii) : nullptr;
    ::DeleteObject(hColour);
    if (hMask)
        ::DeleteObject(hMask);
    return hIcon;
}

void AppendItems(HMENU hMenu, const std::vector<MenuItem> &items) {
    for (const MenuItem &item : items) {
        if (item.separator) {
            ::AppendMenuW(hMenu, MF_SEPARATOR, 0, nullptr);
        } else if (item.IsPopup()) {
            HMENU hPopup = ::CreatePopupMenu();
            AppendItems(hPopup, item.popup);
            ::AppendMenuW(hMenu, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(hPopup),
                          Wide(item.text).c_str());
        } else {
            ::AppendMenuW(hMenu, MF_STRING, static_cast<UINT_PTR>(item.id),
                          Wide(item.text).c_str());
        }
    }
}

} // namespace

Win32Host::Win32Host() : m_surface(GAME_WIDTH, GAME_HEIGHT), m_sys(std::make_unique<System>()) {
    m_sys->surface = &m_surface;
    m_surface.TrackDamage(true);
}

Win32Host::~Win32Host() {
    Release();
}

void Win32Host::End(int) {
    Release();
}

void Win32Host::Release() {
    CloseWindow();
    m_sys->KillPulse();
    if (m_sys->classRegistered)
        ::UnregisterClassW(kClassName, m_sys->hInstance);
    m_sys->classRegistered = false;
    if (m_sys->hIcon)
        ::DestroyIcon(m_sys->hIcon);
    m_sys->hIcon = nullptr;
    if (m_sys->messageFiber)
        ::DeleteFiber(m_sys->messageFiber);
    m_sys->messageFiber = nullptr;
    if (m_sys->convertedThread)
        ::ConvertFiberToThread();
    m_sys->convertedThread = false;
    if (m_sys->timePeriodSet)
        ::timeEndPeriod(1);
    m_sys->timePeriodSet = false;
    if (g_system == m_sys.get())
        g_system = nullptr;
}

bool Win32Host::Start() {
    System &s = *m_sys;
    g_system = &s;
    ::QueryPerformanceFrequency(&s.frequency);
    ::QueryPerformanceCounter(&s.start);
    // Waits and timers to the millisecond rather than the default 15.6 ms.
    ::timeBeginPeriod(1);
    s.timePeriodSet = true;
    s.mainFiber = ::ConvertThreadToFiber(nullptr);
    if (!s.mainFiber) {
        std::fprintf(stderr, "quarzel: cannot start the message fiber (error %lu)\n",
                     ::GetLastError());
        return false;
    }
    s.convertedThread = true;
    s.messageFiber = ::CreateFiber(0, MessageFiber, &s);
    if (!s.messageFiber) {
        std::fprintf(stderr, "quarzel: cannot start the message fiber (error %lu)\n",
                     ::GetLastError());
        return false;
    }
    return true;
}

ShowState Win32Host::StartupShowState() {
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    ::GetStartupInfoW(&si);
    if (!(si.dwFlags & STARTF_USESHOWWINDOW))
        return ShowState::Normal;
    switch (si.wShowWindow) {
    case SW_HIDE:
        return ShowState::Hidden;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_FORCEMINIMIZE:
        return ShowState::Minimized;
    case SW_SHOWMINNOACTIVE:
        return ShowState::MinimizedNoActivate;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        return ShowState::NormalNoActivate;
    case SW_SHOWMAXIMIZED:
        return ShowState::Maximized;
    default:
        return ShowState::Normal;
    }
}

std::uint64_t Win32Host::NowMs() {
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return static_cast<std::uint64_t>((now.QuadPart - m_sys->start.QuadPart) * 1000 /
                                      m_sys->frequency.QuadPart);
}

std::int64_t Win32Host::EpochSeconds() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

bool Win32Host::OpenWindow(const WindowSpec &window) {
    System &s = *m_sys;
    if (s.hWnd)
        return false;
    if (window.icon && !s.hIcon)
        s.hIcon = MakeIcon(*window.icon);
    // The class the game asks for: its own device context, no cursor, no
    // background brush, the game's icon.
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = s.hInstance;
    wc.hIcon = s.hIcon;
    wc.hIconSm = s.hIcon;
    wc.lpszClassName = kClassName;
    if (::RegisterClassExW(&wc))
        s.classRegistered = true;
    else if (::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    DWORD style = WS_OVERLAPPED;
    if (window.caption)
        style |= WS_CAPTION;
    if (window.systemMenu)
        style |= WS_SYSMENU;
    if (window.minimizeBox)
        style |= WS_MINIMIZEBOX;
    if (window.maximizeBox)
        style |= WS_MAXIMIZEBOX;
    if (window.resizable)
        style |= WS_THICKFRAME;
    const CRect &r = window.rect;
    s.hWnd = ::CreateWindowExW(0, kClassName, Wide(window.title).c_str(), style, r.left, r.top,
                               r.Width(), r.Height(), nullptr, nullptr, s.hInstance, nullptr);
    if (!s.hWnd)
        return false;
    s.hDC = ::GetDC(s.hWnd);
    // The client area the window has at 96 dpi is the part of the game
    // surface it shows, at every DPI and when maximised.
    s.style = style;
    const RECT frame = FrameAt(style, USER_DEFAULT_SCREEN_DPI);
    s.baseWidth = std::clamp<int>(r.Width() - (frame.right - frame.left), 1, m_surface.Width());
    s.baseHeight = std::clamp<int>(r.Height() - (frame.bottom - frame.top), 1, m_surface.Height());
    s.picture = Picture::Fit(s.baseWidth, s.baseHeight, s.baseWidth, s.baseHeight);
    // On a display above 96 dpi, the window at the whole multiple the DPI
    // asks for, where a 96-dpi window would stand scaled to it.
    const int dpi = DpiOf(s.hWnd);
    if (dpi != USER_DEFAULT_SCREEN_DPI)
        s.SizeForDpi(dpi, POINT{::MulDiv(r.left, dpi, USER_DEFAULT_SCREEN_DPI),
                                ::MulDiv(r.top, dpi, USER_DEFAULT_SCREEN_DPI)});
    return true;
}

void Win32Host::SetShowState(ShowState state) {
    if (!m_sys->hWnd)
        return;
    int command = SW_SHOWNORMAL;
    switch (state) {
    case ShowState::Hidden:
        command = SW_HIDE;
        break;
    case ShowState::Normal:
        command = SW_SHOWNORMAL;
        break;
    case ShowState::Minimized:
        command = SW_SHOWMINIMIZED;
        break;
    case ShowState::Maximized:
        command = SW_SHOWMAXIMIZED;
        break;
    case ShowState::NormalNoActivate:
        command = SW_SHOWNOACTIVATE;
        break;
    case ShowState::MinimizedNoActivate:
        command = SW_SHOWMINNOACTIVE;
        break;
    }
    ::ShowWindow(m_sys->hWnd, command);
}

void Win32Host::SetWindowEnabled(bool enabled) {
    if (m_sys->hWnd)
        ::EnableWindow(m_sys->hWnd, enabled ? TRUE : FALSE);
}

void Win32Host::CloseWindow() {
    System &s = *m_sys;
    if (!s.hWnd)
        return;
    HWND hWnd = s.hWnd;
    ::DestroyWindow(hWnd); // takes its menu with it
    s.hWnd = nullptr;
    s.hDC = nullptr;
    s.hMenu = nullptr;
    s.fullScreen = false;
}

void Win32Host::SetMenuBar(const MenuBar *menu) {
    System &s = *m_sys;
    if (!s.hWnd)
        return;
    HMENU hNew = nullptr;
    if (menu) {
        hNew = ::CreateMenu();
        AppendItems(hNew, menu->items);
    }
    ::SetMenu(s.hWnd, hNew);
    if (s.hMenu)
        ::DestroyMenu(s.hMenu);
    s.hMenu = hNew;
    ::DrawMenuBar(s.hWnd);
}

void Win32Host::Present() {
    std::vector<CRect> damage = m_surface.TakeDamage();
    if (!m_sys->hDC || ::IsIconic(m_sys->hWnd))
        return;
    for (const CRect &rc : damage)
        m_sys->Blit(m_sys->hDC, rc);
}

void Win32Host::PumpMessages(std::optional<std::uint64_t> pulseMs) {
    System &s = *m_sys;
    // Inside a modal loop, or about to open a box, the message fiber can
    // block until the loop has a message: the pulse ends that wait.
    if (pulseMs)
        s.SetPulse(*pulseMs);
    ::SwitchToFiber(s.messageFiber);
    s.KillPulse();
}

std::optional<Event> Win32Host::PollEvent() {
    System &s = *m_sys;
    if (s.ended) {
        if (!s.quitCode)
            return std::nullopt;
        Event quit;
        quit.kind = EventKind::Quit;
        quit.id = *s.quitCode;
        s.quitCode.reset();
        return quit;
    }
    if (s.queue.empty()) {
        if (!s.pendingBoxes.empty())
            PumpMessages(0);
        else if (!s.insideDispatch)
            PumpMessages();
        // Inside a modal loop only that loop reads the queue: the framework
        // gets what is queued and waits for the rest.
    }
    if (s.queue.empty())
        return std::nullopt;
    Event ev = s.queue.front();
    s.queue.pop_front();
    return ev;
}

bool Win32Host::WaitForEvent(std::optional<std::uint64_t> deadlineMs) {
    System &s = *m_sys;
    if (s.ended)
        return s.quitCode.has_value();
    if (!s.queue.empty())
        return true;
    std::uint64_t now = NowMs();
    if (deadlineMs && *deadlineMs <= now)
        return true;
    std::optional<std::uint64_t> wait;
    if (deadlineMs)
        wait = *deadlineMs - now;
    if (s.insideDispatch || !s.pendingBoxes.empty()) {
        // Back into the modal loop (or into a box about to open) until it
        // dispatches something for the window, or the pulse at the deadline.
        PumpMessages(wait);
        return true;
    }
    DWORD timeout =
        wait ? static_cast<DWORD>(std::min<std::uint64_t>(*wait, 0x7FFFFFFF)) : INFINITE;
    ::MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    return true;
}

void Win32Host::StartSound(const char *fileName) {
    // The design's own call: asynchronous, no default sound for a missing
    // file, the name relative to the current directory.
    ::sndPlaySoundA(fileName, SND_ASYNC | SND_NODEFAULT);
}

void Win32Host::OpenMessageBox(int id, const MessageBoxSpec &box) {
    // Opened by the message fiber the next time the framework polls or waits.
    m_sys->pendingBoxes.emplace_back(id, box);
}
