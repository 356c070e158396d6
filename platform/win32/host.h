// The native Windows host: the system's own window (registered class, menu
// bar, caption), its messages turned into Events, the window surface put on
// the screen with GDI (at the whole multiple the display's DPI asks for, and
// centred on black when maximised or full screen), the system's message
// boxes and winmm's sndPlaySound.
// The framework's message loop runs on the main fiber; every Windows message
// is dispatched on a second fiber, so the system's modal loops (an open menu,
// a message box, a moved window) hand each event and each due tick back to
// the framework's loop at once, instead of holding it until they end.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "platform/host.h"

class Win32Host : public Host {
public:
    Win32Host();
    ~Win32Host() override;
    Win32Host(const Win32Host &) = delete;
    Win32Host &operator=(const Win32Host &) = delete;

    // Prepares the fibers and the clock; false (with a message on standard
    // error) when the system cannot.
    bool Start() override;
    // Lets go of the window, the fibers and the clock.
    void End(int code) override;
    // The show state the starting shell asked for (STARTUPINFO): the
    // shell's minimised states give Minimized (MinimizedNoActivate for
    // "minimised without activation"), "show without activation" gives
    // NormalNoActivate.
    ShowState StartupShowState() override;

    std::uint64_t NowMs() override;
    std::int64_t EpochSeconds() override;
    Surface &WindowSurface() override { return m_surface; }
    bool OpenWindow(const WindowSpec &window) override;
    void SetShowState(ShowState state) override;
    void CloseWindow() override;
    void SetWindowEnabled(bool enabled) override;
    void SetMenuBar(const MenuBar *menu) override;
    void Present() override;
    std::optional<Event> PollEvent() override;
    bool WaitForEvent(std::optional<std::uint64_t> deadlineMs) override;
    void StartSound(const char *fileName) override;
    // The system's MessageBox, opened on the message fiber: its modal loop
    // runs there while the framework's loop goes on.
    void OpenMessageBox(int id, const MessageBoxSpec &box) override;

    // The system's side (windows.h types stay in the .cpp).
    struct System;

private:
    // Runs the message fiber until it has dispatched what is waiting (or,
    // inside a modal loop or a box, until it has something for the
    // framework or the pulse after `pulseMs`).
    void PumpMessages(std::optional<std::uint64_t> pulseMs = std::nullopt);
    void Release();

    Surface m_surface;
    std::unique_ptr<System> m_sys;
};
