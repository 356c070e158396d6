// The browser host: the game's client area on the page's canvas, the menu
// bar and message boxes as elements of the page, mouse, focus and
// visibility events from the page, sounds through Web Audio and the
// settings file in the browser's persistent storage. The page side lives in
// web_host.js; this class only turns its events into `Event`s and hands it
// pixels, menus, boxes and sounds.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/host.h"

class WebHost : public Host {
public:
    WebHost();

    std::uint64_t NowMs() override;
    std::int64_t EpochSeconds() override;
    Surface &WindowSurface() override { return m_surface; }
    bool OpenWindow(const WindowSpec &window) override;
    void SetShowState(ShowState state) override;
    void CloseWindow() override;
    // The page's boxes are modal inside the page: they cover it and take its
    // input, so there is nothing more to disable.
    void SetWindowEnabled(bool) override {}
    void SetMenuBar(const MenuBar *menu) override;
    void Present() override;
    std::optional<Event> PollEvent() override;
    bool WaitForEvent(std::optional<std::uint64_t> deadlineMs) override;
    void StartSound(const char *fileName) override;
    void OpenMessageBox(int id, const MessageBoxSpec &box) override;
    // Tells the page that the program has ended, so it offers to start it
    // again.
    void End(int code) override;

private:
    Surface m_surface;
    // A changed rectangle as the canvas takes it: room for the whole client
    // area, left unfilled, since every present writes what it hands over.
    std::unique_ptr<std::uint32_t[]> m_staging;
    double m_dStartMs = 0;
    bool m_bWindow = false;
    bool m_bShown = false;
    bool m_bFullRedraw = true;
};
