// The headless host: everything in memory, on a virtual clock.
#include "platform/headless/host.h"

HeadlessHost::HeadlessHost(std::int64_t epochSeconds)
    : m_epochSeconds(epochSeconds), m_surface(GAME_WIDTH, GAME_HEIGHT) {}

bool HeadlessHost::OpenWindow(const WindowSpec &window) {
    m_window = window;
    m_bWindow = true;
    return true;
}

std::optional<Event> HeadlessHost::PollEvent() {
    if (m_queue.empty())
        return std::nullopt;
    // Events come out in the order they were queued, except that a box dismissal from
    // OpenMessageBox is put at the front and so comes out first.
    Event ev = m_queue.front();
    m_queue.pop_front();
    return ev;
}

bool HeadlessHost::WaitForEvent(std::optional<std::uint64_t> deadlineMs) {
    if (!m_queue.empty())
        return true;
    if (m_onIdle)
        return m_onIdle(deadlineMs);
    if (!deadlineMs)
        return false;
    // The virtual clock never moves backwards: a deadline already past returns true at once and
    // leaves the time as it is.
    if (*deadlineMs > m_nowMs)
        m_nowMs = *deadlineMs;
    return true;
}

void HeadlessHost::OpenMessageBox(int id, const MessageBoxSpec &box) {
    m_boxes.push_back(Box{box.caption, box.text, box.icon, box.owned});
    if (m_bHoldNext) {
        m_bHoldNext = false;
        m_held.push_back(id);
        return;
    }
    Event ev;
    ev.kind = EventKind::BoxDismissed;
    ev.id = id;
    m_queue.push_front(ev);
}

bool HeadlessHost::DismissBox() {
    if (m_held.empty())
        return false;
    Event ev;
    ev.kind = EventKind::BoxDismissed;
    ev.id = m_held.back();
    m_held.pop_back();
    // A held box's dismissal goes to the back, after events already queued, unlike the dismissal
    // of a box that is not held.
    m_queue.push_back(ev);
    return true;
}

void HeadlessHost::End(int code) {
    // Without an exit handler, ending does nothing here.
    if (m_onExit)
        m_onExit(code);
}
