// The native Windows host: the system's own window (registered class, menu
// bar, caption), its messages turned into Events, the window surface put on
// the screen with GDI, the system's message boxes and winmm's sndPlaySound.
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
    bool Start();

    // The show state the starting shell asked for (STARTUPINFO), as
    // SW_SHOWNORMAL and friends.
    static int StartupShowCommand();

    std::uint64_t NowMs() override;
    std::int64_t EpochSeconds() override;
    Surface &WindowSurface() override { return m_surface; }
    bool CreateWindow(const WindowSpec &window) override;
    void ShowWindow(int nCmdShow) override;
    void DestroyWindow() override;
    void SetMenuBar(const MenuBar *menu) override;
    void Present() override;
    std::optional<Event> PollEvent() override;
    bool WaitForEvent(std::optional<std::uint64_t> deadlineMs) override;
    void PlaySound(const char *fileName) override;
    int MessageBox(const char *text, const char *caption, unsigned style, bool owned) override;

    // The system's side (windows.h types stay in the .cpp).
    struct System;

private:
    // Runs the message fiber until it has dispatched what is waiting.
    void PumpMessages();

    Surface m_surface;
    std::unique_ptr<System> m_sys;
};
