// The browser host: the game's client area on the page's canvas, the menu
// bar and message boxes as elements of the page, mouse, focus and
// visibility events from the page, sounds through Web Audio and the
// settings file in the browser's persistent storage. The page side lives in
// web_host.js; this class only turns its events into `Event`s and hands it
// pixels, menus, boxes and sounds.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/host.h"

class WebHost : public Host {
public:
    WebHost();

    std::uint64_t NowMs() override;
    std::int64_t EpochSeconds() override;
    Surface &WindowSurface() override { return m_surface; }
    bool CreateWindow(const WindowSpec &window) override;
    void ShowWindow(ShowState state) override;
    void DestroyWindow() override;
    void SetMenuBar(const MenuBar *menu) override;
    void Present() override;
    std::optional<Event> PollEvent() override;
    bool WaitForEvent(std::optional<std::uint64_t> deadlineMs) override;
    void PlaySound(const char *fileName) override;
    void OpenMessageBox(int id, const MessageBoxSpec &box) override;
    void BeforeExit(int code) override;

private:
    Surface m_surface;
    std::vector<std::uint32_t> m_staging; // a changed rectangle as the canvas takes it
    double m_dStartMs = 0;
    bool m_bWindow = false;
    bool m_bShown = false;
    bool m_bFullRedraw = true;
};
