// The deterministic host for tests and replays: a virtual clock, the window
// surface in memory, sounds and message boxes recorded (boxes dismissed at
// once unless one is held), and events injected by the caller.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"

struct MenuBar;

class HeadlessHost : public Host {
public:
    explicit HeadlessHost(std::int64_t epochSeconds = 0);

    std::uint64_t NowMs() override { return m_nowMs; }
    std::int64_t EpochSeconds() override {
        return m_epochSeconds + static_cast<std::int64_t>(m_nowMs / 1000);
    }
    Surface &WindowSurface() override { return m_surface; }
    ShowState StartupShowState() override { return m_startupShowState; }
    void End(int code) override;
    bool OpenWindow(const WindowSpec &window) override;
    void SetShowState(ShowState state) override {
        m_showState = state;
        m_bShown = state != ShowState::Hidden;
    }
    void CloseWindow() override {
        m_bWindow = false;
        m_bShown = false;
        m_bEnabled = true;
    }
    void SetWindowEnabled(bool enabled) override { m_bEnabled = enabled; }
    void SetMenuBar(const MenuBar *menu) override { m_pMenu = menu; }
    void Present() override {}

    std::optional<Event> PollEvent() override;
    // With an idle handler, asks it (see SetIdleHandler); otherwise moves the
    // virtual clock to the deadline (nothing else can happen in between) and
    // is false when there is neither an event nor a deadline.
    bool WaitForEvent(std::optional<std::uint64_t> deadlineMs) override;

    void StartSound(const char *fileName) override { m_sounds.emplace_back(fileName); }
    // Records the box. Its dismissal is queued at once, ahead of any other
    // event, as if OK were pressed straight away; a held box stays open
    // until DismissBox.
    void OpenMessageBox(int id, const MessageBoxSpec &box) override;

    // Test and replay controls.
    void SetNowMs(std::uint64_t ms) { m_nowMs = ms; }
    void SetEpochSeconds(std::int64_t s) { m_epochSeconds = s; }
    // How the program is asked to show its first window (Normal unless set).
    void SetStartupShowState(ShowState state) { m_startupShowState = state; }
    void Inject(const Event &ev) { m_queue.push_back(ev); }
    bool HasQueuedEvents() const { return !m_queue.empty(); }
    // The next box opened stays open until DismissBox.
    void HoldNextBox() { m_bHoldNext = true; }
    // Presses OK on the topmost held box: queues its dismissal. False when
    // no box is held open.
    bool DismissBox();
    int HeldBoxCount() const { return static_cast<int>(m_held.size()); }
    // Called by WaitForEvent when no event is queued, with its deadline:
    // the caller (the replay tool, say) injects events or moves the clock
    // and answers as WaitForEvent does. An empty function removes it.
    void SetIdleHandler(std::function<bool(std::optional<std::uint64_t>)> fn) {
        m_onIdle = std::move(fn);
    }

    struct Box {
        std::string caption;
        std::string text;
        BoxIcon icon;
        bool owned;
    };
    std::vector<std::string> &Sounds() { return m_sounds; }
    std::vector<Box> &Boxes() { return m_boxes; }
    const WindowSpec &Window() const { return m_window; }
    bool HasWindow() const { return m_bWindow; }
    bool IsShown() const { return m_bShown; }
    ShowState GetShowState() const { return m_showState; }
    bool IsEnabled() const { return m_bEnabled; }
    const MenuBar *Menu() const { return m_pMenu; }

    // Called with the exit code when the program ends (the replay tool
    // writes its last line here).
    void OnExit(std::function<void(int)> fn) { m_onExit = std::move(fn); }

private:
    std::int64_t m_epochSeconds;
    std::uint64_t m_nowMs = 0;
    Surface m_surface;
    std::deque<Event> m_queue;
    std::vector<std::string> m_sounds;
    std::vector<Box> m_boxes;
    bool m_bHoldNext = false;
    std::vector<int> m_held; // ids of the held boxes, topmost last
    WindowSpec m_window;
    bool m_bWindow = false;
    bool m_bShown = false;
    ShowState m_showState = ShowState::Hidden;
    ShowState m_startupShowState = ShowState::Normal;
    bool m_bEnabled = true;
    const MenuBar *m_pMenu = nullptr;
    std::function<bool(std::optional<std::uint64_t>)> m_onIdle;
    std::function<void(int)> m_onExit;
};
