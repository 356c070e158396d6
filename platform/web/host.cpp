// The browser host's C++ half: translation between the page's events and
// the framework's, and the calls that put pixels, menus, boxes and sounds on
// the page (implemented in web_host.js).
#include "platform/web/host.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "platform/latin1.h"
#include "platform/menu.h"

// The page's side, in web_host.js. Texts cross as UTF-8.
extern "C" {
void qz_web_start(int width, int height, const char *eventsJson);
void qz_web_window(const char *title);
void qz_web_show(int shown);
void qz_web_menu(const char *json);
void qz_web_present(const std::uint32_t *rgba, int x, int y, int w, int h);
int qz_web_poll(int *out);
void qz_web_wait(int timeoutMs);
void qz_web_play(const char *fileName);
void qz_web_box_open(int id, const char *text, const char *caption, int exclamation);
void qz_web_end(int code);
}

namespace {

// What the page reports, as qz_web_poll writes it into out[0]. The page
// has the same table by name (web_host.js, QZ.EVENTS); this one goes to the
// page at start, and the browser test checks that the two agree.
enum PageEvent {
    PAGE_COMMAND = 1,
    PAGE_MENU_SELECT,
    PAGE_ACTIVATE,
    PAGE_MOUSE_MOVE,
    PAGE_CLOSE,
    PAGE_BOX_DISMISSED,
};

constexpr struct {
    const char *name;
    PageEvent kind;
} kPageEvents[] = {
    {"COMMAND", PAGE_COMMAND},   {"MENU_SELECT", PAGE_MENU_SELECT},
    {"ACTIVATE", PAGE_ACTIVATE}, {"MOUSE_MOVE", PAGE_MOUSE_MOVE},
    {"CLOSE", PAGE_CLOSE},       {"BOX_DISMISSED", PAGE_BOX_DISMISSED},
};

std::string PageEventsJson() {
    std::string json = "{";
    for (const auto &e : kPageEvents) {
        if (json.size() > 1)
            json += ',';
        json += '"' + std::string(e.name) + "\":" + std::to_string(e.kind);
    }
    return json + '}';
}

void AppendJsonString(std::string &out, const std::string &latin1) {
    out += '"';
    for (char c : Latin1ToUtf8(latin1)) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    out += '"';
}

// A menu as JSON for the page: [{"t":text,"id":n,"sep":1,"p":[...]}, ...].
void AppendItems(std::string &out, const std::vector<MenuItem> &items) {
    out += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItem &item = items[i];
        if (i)
            out += ',';
        out += "{\"t\":";
        AppendJsonString(out, item.text);
        out += ",\"id\":" + std::to_string(item.id);
        if (item.separator)
            out += ",\"sep\":1";
        if (item.IsPopup()) {
            out += ",\"p\":";
            AppendItems(out, item.popup);
        }
        out += '}';
    }
    out += ']';
}

} // namespace

WebHost::WebHost()
    : m_surface(GAME_WIDTH, GAME_HEIGHT),
      m_staging(new std::uint32_t[static_cast<std::size_t>(CLIENT_WIDTH) * CLIENT_HEIGHT]) {
    // Only the changed parts of the picture go to the canvas.
    m_surface.TrackDamage(true);
    m_dStartMs = emscripten_get_now();
    qz_web_start(CLIENT_WIDTH, CLIENT_HEIGHT, PageEventsJson().c_str());
}

std::uint64_t WebHost::NowMs() {
    double ms = emscripten_get_now() - m_dStartMs;
    return ms > 0 ? static_cast<std::uint64_t>(ms) : 0;
}

std::int64_t WebHost::EpochSeconds() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

bool WebHost::OpenWindow(const WindowSpec &window) {
    qz_web_window(Latin1ToUtf8(window.title).c_str());
    m_bWindow = true;
    return true;
}

void WebHost::SetShowState(ShowState state) {
    if (!m_bWindow)
        return;
    m_bShown = state != ShowState::Hidden;
    qz_web_show(m_bShown ? 1 : 0);
    m_bFullRedraw = true;
}

void WebHost::CloseWindow() {
    m_bWindow = false;
    m_bShown = false;
    qz_web_menu("[]");
    qz_web_show(0);
}

void WebHost::SetMenuBar(const MenuBar *menu) {
    std::string json;
    AppendItems(json, menu ? menu->items : std::vector<MenuItem>{});
    qz_web_menu(json.c_str());
}

void WebHost::Present() {
    std::vector<CRect> damage = m_surface.TakeDamage();
    if (!m_bShown)
        return;
    if (m_bFullRedraw)
        damage.assign(1, CRect(0, 0, CLIENT_WIDTH, CLIENT_HEIGHT));
    m_bFullRedraw = false;
    for (const CRect &r : damage) {
        int left = std::max(0, r.left), top = std::max(0, r.top);
        int right = std::min(CLIENT_WIDTH, r.right), bottom = std::min(CLIENT_HEIGHT, r.bottom);
        if (left >= right || top >= bottom)
            continue;
        // The canvas takes RGBA bytes: the colours as stored (red in the
        // lowest byte) with an opaque alpha, row after row.
        int w = right - left, h = bottom - top;
        std::uint32_t *out = m_staging.get();
        for (int y = top; y < bottom; ++y) {
            const COLORREF *row = m_surface.Row(y) + left;
            for (int x = 0; x < w; ++x)
                *out++ = row[x] | 0xFF000000u;
        }
        qz_web_present(m_staging.get(), left, top, w, h);
    }
}

std::optional<Event> WebHost::PollEvent() {
    int e[5] = {};
    while (qz_web_poll(e)) {
        switch (e[0]) {
        case PAGE_COMMAND:
            return Event{EventKind::Command, e[1]};
        case PAGE_MENU_SELECT:
            return Event{EventKind::MenuSelect};
        case PAGE_ACTIVATE:
            if (e[4])
                m_bFullRedraw = true;
            return Event{EventKind::Activate, 0, 0, 0, e[4]};
        case PAGE_MOUSE_MOVE:
            return Event{EventKind::MouseMove, 0, e[2], e[3]};
        case PAGE_CLOSE:
            return Event{EventKind::Close};
        case PAGE_BOX_DISMISSED:
            return Event{EventKind::BoxDismissed, e[1]};
        default:
            break; // nothing the window knows
        }
    }
    return std::nullopt;
}

bool WebHost::WaitForEvent(std::optional<std::uint64_t> deadlineMs) {
    int timeout = -1; // no deadline: sleep until the page reports something
    if (deadlineMs) {
        std::uint64_t now = NowMs();
        timeout =
            *deadlineMs > now
                ? static_cast<int>(std::min<std::uint64_t>(*deadlineMs - now, 24u * 60 * 60 * 1000))
                : 0;
    }
    qz_web_wait(timeout);
    return true;
}

void WebHost::StartSound(const char *fileName) {
    if (fileName && *fileName)
        qz_web_play(fileName);
}

// The box is part of the page, modal inside it; its OK reports the
// dismissal through the page's event queue.
void WebHost::OpenMessageBox(int id, const MessageBoxSpec &box) {
    qz_web_box_open(id, Latin1ToUtf8(box.text).c_str(), Latin1ToUtf8(box.caption).c_str(),
                    box.icon == BoxIcon::Exclamation ? 1 : 0);
}

void WebHost::End(int code) {
    qz_web_end(code);
}
