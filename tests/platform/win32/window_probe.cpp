// A small Windows tool for the end-to-end tests under Wine, which see the
// game only from outside: it finds the game's window by its title and reads
// or pokes it as another program on the desktop would.
//   window_probe client TITLE            prints the client area's width and
//                                        height, its top-left corner on the
//                                        screen and the window's DPI
//   window_probe post TITLE MSG WPARAM   posts a message to the window
//   window_probe send TITLE MSG WPARAM   sends it and prints the answer
//   window_probe cover X Y W H MS        covers a screen rectangle with a
//                                        window of its own for MS ms, then
//                                        asks the windows beneath to repaint
//                                        it, as a desktop without compositing
//                                        does (Wine keeps every window's
//                                        picture, as a compositing one does)
//   window_probe launch SHOW PROGRAM     opens an active window of its own,
//                                        starts PROGRAM with show state SHOW
//                                        (STARTUPINFO) and, once its window
//                                        shows, prints whether that window is
//                                        the foreground window, minimised,
//                                        and its thread's active and focus
//                                        window (1 each when so)
// Exit code 0, or 1 when there is no such window.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Physical pixels, as the game (aware of each monitor's DPI) has them.
void BeDpiAware() {
    using Fn = BOOL(WINAPI *)(HANDLE);
    auto setContext = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(
        ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
    if (!setContext || !setContext(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4))))
        ::SetProcessDPIAware();
}

int DpiOf(HWND hWnd) {
    using Fn = UINT(WINAPI *)(HWND);
    auto getDpi = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(
        ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    return getDpi ? static_cast<int>(getDpi(hWnd)) : 0;
}

LRESULT CALLBACK CoverProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC hdc = ::BeginPaint(hWnd, &ps);
        // A grey no picture of the game has.
        HBRUSH brush = ::CreateSolidBrush(RGB(128, 128, 128));
        ::FillRect(hdc, &ps.rcPaint, brush);
        ::DeleteObject(brush);
        ::EndPaint(hWnd, &ps);
        return 0;
    }
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

BOOL CALLBACK InvalidateBeneath(HWND hWnd, LPARAM lParam) {
    const RECT &uncovered = *reinterpret_cast<const RECT *>(lParam);
    RECT outer, part;
    if (::IsWindowVisible(hWnd) && ::GetWindowRect(hWnd, &outer) &&
        ::IntersectRect(&part, &outer, &uncovered)) {
        ::MapWindowPoints(nullptr, hWnd, reinterpret_cast<POINT *>(&part), 2);
        ::RedrawWindow(hWnd, &part, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    }
    return TRUE;
}

int Cover(int x, int y, int w, int h, int ms) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = CoverProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QuarzelTestCover";
    ::RegisterClassW(&wc);
    HWND hWnd =
        ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, wc.lpszClassName,
                          L"cover", WS_POPUP, x, y, w, h, nullptr, nullptr, wc.hInstance, nullptr);
    if (!hWnd)
        return 1;
    ::ShowWindow(hWnd, SW_SHOWNOACTIVATE);
    ::UpdateWindow(hWnd);
    const DWORD end = ::GetTickCount() + static_cast<DWORD>(ms);
    while (static_cast<LONG>(end - ::GetTickCount()) > 0) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
        ::Sleep(10);
    }
    ::DestroyWindow(hWnd);
    // Every shown window the rectangle overlaps gets the overlapped part
    // invalidated.
    RECT uncovered{x, y, x + w, y + h};
    ::EnumWindows(InvalidateBeneath, reinterpret_cast<LPARAM>(&uncovered));
    return 0;
}

void Pump(DWORD ms) {
    const DWORD end = ::GetTickCount() + ms;
    while (static_cast<LONG>(end - ::GetTickCount()) > 0) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
        ::Sleep(10);
    }
}

int Launch(int show, const char *program) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));
    wc.lpszClassName = L"QuarzelTestOther";
    ::RegisterClassW(&wc);
    HWND hOther = ::CreateWindowExW(0, wc.lpszClassName, L"Other", WS_OVERLAPPEDWINDOW, 400, 300,
                                    300, 200, nullptr, nullptr, wc.hInstance, nullptr);
    ::ShowWindow(hOther, SW_SHOWNORMAL);
    ::SetForegroundWindow(hOther);
    Pump(500);
    STARTUPINFOA si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = static_cast<WORD>(show);
    PROCESS_INFORMATION pi{};
    std::string command = std::string("\"") + program + "\"";
    if (!::CreateProcessA(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &si, &pi))
        return 1;
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    HWND hGame = nullptr;
    for (int i = 0; i < 300 && !(hGame && ::IsWindowVisible(hGame)); ++i) {
        Pump(100);
        hGame = ::FindWindowA(nullptr, "QUARZEL");
    }
    if (!hGame)
        return 1;
    Pump(1500);
    GUITHREADINFO gui{};
    gui.cbSize = sizeof(gui);
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(hGame, nullptr), &gui);
    std::printf("%d %d %d %d\n", ::GetForegroundWindow() == hGame, ::IsIconic(hGame) != 0,
                gui.hwndActive == hGame, gui.hwndFocus == hGame);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    BeDpiAware();
    if (argc == 7 && std::strcmp(argv[1], "cover") == 0)
        return Cover(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                     std::atoi(argv[6]));
    if (argc == 4 && std::strcmp(argv[1], "launch") == 0)
        return Launch(std::atoi(argv[2]), argv[3]);
    if (argc < 3) {
        std::fprintf(stderr, "usage: window_probe client|post|send|cover|launch ...\n");
        return 2;
    }
    HWND hWnd = ::FindWindowA(nullptr, argv[2]);
    if (!hWnd)
        return 1;
    if (std::strcmp(argv[1], "client") == 0 && argc == 3) {
        RECT rc;
        POINT origin{0, 0};
        ::GetClientRect(hWnd, &rc);
        ::ClientToScreen(hWnd, &origin);
        std::printf("%ld %ld %ld %ld %d\n", rc.right, rc.bottom, origin.x, origin.y, DpiOf(hWnd));
        return 0;
    }
    if (std::strcmp(argv[1], "post") == 0 && argc == 5) {
        ::PostMessageW(hWnd, static_cast<UINT>(std::strtoul(argv[3], nullptr, 0)),
                       static_cast<WPARAM>(std::strtoul(argv[4], nullptr, 0)), 0);
        return 0;
    }
    if (std::strcmp(argv[1], "send") == 0 && argc == 5) {
        DWORD_PTR answer = 0;
        if (!::SendMessageTimeoutW(hWnd, static_cast<UINT>(std::strtoul(argv[3], nullptr, 0)),
                                   static_cast<WPARAM>(std::strtoul(argv[4], nullptr, 0)), 0,
                                   SMTO_ABORTIFHUNG, 5000, &answer))
            return 1;
        std::printf("%lu\n", static_cast<unsigned long>(answer));
        return 0;
    }
    std::fprintf(stderr, "usage: window_probe client|post|send|cover|launch ...\n");
    return 2;
}
