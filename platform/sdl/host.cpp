// The SDL2 host: window, menu bar, input translation, presenting, sound and
// message boxes.
#include "platform/sdl/host.h"

#include <poll.h>
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "platform/fonts.h"
#include "platform/latin1.h"
#include "platform/menu.h"
#include "platform/sdl/menubar.h"
#include "platform/sdl/msgbox.h"
#include "platform/sdl/signals.h"
#include "platform/sdl/x11.h"

namespace {

bool IsHeadlessDriver(const char *name) {
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 ||
                    std::strcmp(name, "evdev") == 0);
}

} // namespace

SdlHost::SdlHost() : m_surface(GAME_WIDTH, GAME_HEIGHT) {
    m_surface.TrackDamage(true);
}

SdlHost::~SdlHost() {
    Shutdown();
}

bool SdlHost::Start() {
    // Desktop manners: the class name the window manager sees, the name the
    // mixer shows, no capture while a button is held, the compositor left on,
    // the screensaver left alone, and no GPU context for a software picture.
    setenv("SDL_VIDEO_X11_WMCLASS", "quarzel", 0);
    // The game takes no text input, so Xlib's compose table (thousands of
    // lines parsed while SDL opens the input method) is not needed.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    // Without a session bus (no desktop session), D-Bus would try to launch
    // one for SDL's input-method support, leaving a stray bus daemon behind;
    // the game needs neither.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "Quarzel");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Quarzel");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Quarzel");
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SIGTERM, SIGINT and SIGHUP close the window as its close box does, at
    // any moment: taken here rather than by SDL, whose handler only marks a
    // quit for its next look at the queue and so cannot wake a wait that
    // has just begun.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    CatchTerminationSignals();

    const char *asked = std::getenv("SDL_VIDEODRIVER");
    // fontconfig's start (reading its configuration and caches) and the
    // menu's faces are prepared beside SDL's own start, to bring the first
    // picture sooner. SDL switches the process to the environment's locale
    // while it opens the input method, and back; with that locale already
    // set, the switch changes nothing the font thread could see. The "C"
    // locale the program runs in is restored once both are done.
    std::setlocale(LC_ALL, "");
    std::thread fonts([this] { LoadFonts(); });
    int rc = SDL_Init(SDL_INIT_VIDEO);
    fonts.join();
    std::setlocale(LC_ALL, "C");
    if (rc != 0) {
        std::fprintf(stderr,
                     "quarzel: cannot open a window (%s).\n"
                     "quarzel needs a graphical display: run it on an X11 or Wayland desktop.\n",
                     SDL_GetError());
        return false;
    }
    // Without a reachable display SDL quietly falls back to an invisible
    // window; unless that was asked for, say so and stop.
    if ((!asked || !*asked) && IsHeadlessDriver(SDL_GetCurrentVideoDriver())) {
        std::fprintf(stderr,
                     "quarzel: no graphical display found (is DISPLAY or WAYLAND_DISPLAY set?).\n"
                     "quarzel needs a graphical display: run it on an X11 or Wayland desktop.\n");
        SDL_Quit();
        return false;
    }
    m_bStarted.Started();
    SDL_StopTextInput();
    // The X server's own events, for the rectangles of its exposes.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    m_bTraceFirstFrame = std::getenv("QUARZEL_TRACE_FIRST_FRAME") != nullptr;
    EnsureFonts();
    return true;
}

void SdlHost::LoadFonts() {
    m_font = FontFace::Create("Liberation Sans", 16, 0, 400, false);
    m_bold = FontFace::Create("Liberation Sans", 16, 0, 700, false);
}

void SdlHost::EnsureFonts() {
    if (m_menu)
        return;
    if (!m_font)
        LoadFonts();
    m_menu = std::make_unique<MenuTracker>(m_font, [this](const Event &ev) { Queue(ev); });
}

void SdlHost::Shutdown() {
    m_sound.Close();
    m_pShadow.reset();
    if (m_pWindow)
        X11ExpectUnmap(m_pWindow);
    m_pWindow.reset();
    X11Unwatch();
    m_bStarted.reset();
}

void SdlHost::End(int) {
    Shutdown();
}

std::uint64_t SdlHost::NowMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - m_start)
                                          .count());
}

std::int64_t SdlHost::EpochSeconds() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

bool SdlHost::OpenWindow(const WindowSpec &window) {
    if (!m_bStarted || m_pWindow)
        return m_pWindow != nullptr;
    EnsureFonts();
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        m_nWindowScale = WindowScale(usable.w, usable.h);
    std::string title = Latin1ToUtf8(window.title);
    m_pWindow = SDL_CreateWindow(title.c_str(), window.rect.left, window.rect.top,
                                 LOGICAL_WIDTH * m_nWindowScale, LOGICAL_HEIGHT * m_nWindowScale,
                                 SDL_WINDOW_HIDDEN);
    if (!m_pWindow) {
        std::fprintf(stderr, "quarzel: cannot create the window: %s\n", SDL_GetError());
        return false;
    }
    m_nDisplayFd = X11ConnectionFd(m_pWindow);
    if (m_nDisplayFd >= 0)
        X11EndWhenConnectionLost();
    X11WatchWindow(m_pWindow);
    m_bWindowGone = false;
    // A click that activates the window counts as well, as on the desktop
    // the game was designed for: the first click on the menu bar of an
    // inactive window opens the menu. A click into the client area only
    // activates, as the game does nothing with clicks.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (window.icon && window.icon->Width() > 0 && window.icon->Height() > 0) {
        const Surface &icon = *window.icon;
        SdlSurfaceOwner s;
        s = SDL_CreateRGBSurfaceWithFormat(0, icon.Width(), icon.Height(), 32,
                                           SDL_PIXELFORMAT_ABGR8888);
        if (s) {
            for (int y = 0; y < icon.Height(); ++y) {
                auto *row =
                    reinterpret_cast<Uint32 *>(static_cast<Uint8 *>(s->pixels) + y * s->pitch);
                for (int x = 0; x < icon.Width(); ++x)
                    row[x] = icon.Row(y)[x] | 0xFF000000u;
            }
            SDL_SetWindowIcon(m_pWindow, s);
        }
    }
    return true;
}

void SdlHost::SetShowState(ShowState state) {
    if (!m_pWindow)
        return;
    if (state == ShowState::Hidden) {
        X11ExpectUnmap(m_pWindow);
        SDL_HideWindow(m_pWindow);
        m_bShown = false;
        return;
    }
    SDL_ShowWindow(m_pWindow);
    m_bShown = true;
    if (state == ShowState::Minimized || state == ShowState::MinimizedNoActivate)
        SDL_MinimizeWindow(m_pWindow);
    if (state == ShowState::Maximized && !m_bFullscreen)
        ToggleFullscreen();
    RefreshPlacement();
    m_bFullRedraw = true;
}

void SdlHost::CloseWindow() {
    if (m_menu)
        m_menu->SetMenu(nullptr);
    m_pShadow.reset();
    // SDL hides the window before it destroys it and waits for the server's
    // word that it is unmapped; a window another client destroyed, before or
    // during this, never sends it.
    X11ExpectUnmap(m_pWindow);
    m_pWindow.reset();
    m_nDisplayFd = -1;
    m_bShown = false;
    m_bFullscreen = m_bOwnFullscreen = false;
    X11Settle();
}

void SdlHost::SetMenuBar(const MenuBar *menu) {
    EnsureFonts();
    m_menu->SetMenu(menu);
}

void SdlHost::RefreshPlacement() {
    if (!m_pWindow)
        return;
    SDL_Surface *ws = SDL_GetWindowSurface(m_pWindow);
    if (!ws)
        return;
    int scale = m_bFullscreen ? FullscreenScale(ws->w, ws->h) : m_nWindowScale;
    m_placement = Placement::Centred(scale, ws->w, ws->h);
    m_nTargetW = ws->w;
    m_nTargetH = ws->h;
    bool direct =
        ws->format->BytesPerPixel == 4 && (ws->format->format == SDL_PIXELFORMAT_RGB888 ||
                                           ws->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                                           ws->format->format == SDL_PIXELFORMAT_BGR888 ||
                                           ws->format->format == SDL_PIXELFORMAT_ABGR8888);
    if (m_pShadow && (direct || m_pShadow->w != ws->w || m_pShadow->h != ws->h))
        m_pShadow.reset();
    if (!direct && !m_pShadow)
        m_pShadow = SDL_CreateRGBSurfaceWithFormat(0, ws->w, ws->h, 32, SDL_PIXELFORMAT_RGB888);
    m_bFullRedraw = true;
}

void SdlHost::Present() {
    if (!m_pWindow || !m_bShown || m_bWindowGone) {
        m_surface.TakeDamage();
        return;
    }
    SDL_Surface *ws = SDL_GetWindowSurface(m_pWindow);
    if (!ws)
        return;
    SDL_Surface *target = m_pShadow ? m_pShadow : ws;
    if (ws->w != m_nTargetW || ws->h != m_nTargetH) {
        RefreshPlacement();
        ws = SDL_GetWindowSurface(m_pWindow);
        if (!ws)
            return;
        target = m_pShadow ? m_pShadow : ws;
    }

    std::vector<CRect> damage;
    damage.swap(m_damage);
    for (const CRect &r : m_surface.TakeDamage())
        damage.push_back(Compositor::GameToLogical(r));
    for (const CRect &r : m_menu->TakeDamage())
        damage.push_back(r);
    if (m_bFullRedraw)
        damage.assign(1, CRect(0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT));
    if (damage.empty())
        return;

    std::vector<const Overlay *> overlays = m_menu->Overlays();
    for (OpenBox &box : m_boxes)
        overlays.push_back(&box.view->GetOverlay());

    PixelTarget pt;
    pt.pixels = static_cast<std::uint32_t *>(target->pixels);
    pt.pitch = target->pitch;
    pt.width = target->w;
    pt.height = target->h;
    Uint32 fmt = target->format->format;
    pt.order = (fmt == SDL_PIXELFORMAT_BGR888 || fmt == SDL_PIXELFORMAT_ABGR8888)
                   ? PixelTarget::Order::Xbgr
                   : PixelTarget::Order::Xrgb;

    std::vector<SDL_Rect> rects;
    if (m_bFullRedraw)
        Compositor::Clear(pt);
    for (const CRect &r : damage) {
        CRect w = Compositor::Compose(m_surface, overlays, r, m_placement, pt);
        if (!w.IsEmpty())
            rects.push_back(SDL_Rect{w.left, w.top, w.Width(), w.Height()});
    }
    if (m_pShadow) {
        if (m_bFullRedraw)
            rects.assign(1, SDL_Rect{0, 0, ws->w, ws->h});
        for (SDL_Rect &r : rects) {
            SDL_Rect d = r;
            SDL_BlitSurface(m_pShadow, &r, ws, &d);
        }
    }
    if (m_bFullRedraw) {
        SDL_UpdateWindowSurface(m_pWindow);
    } else if (!rects.empty()) {
        SDL_UpdateWindowSurfaceRects(m_pWindow, rects.data(), static_cast<int>(rects.size()));
    }
    m_bFullRedraw = false;
    m_bPresented = true;
}

void SdlHost::AfterFirstFrame() {
    m_bFirstFrameDone = true;
    if (m_bTraceFirstFrame) {
        // For the start-up measurement: the wall-clock time of the first
        // picture on the screen, in microseconds.
        struct timeval tv;
        gettimeofday(&tv, nullptr);
        std::fprintf(stderr, "quarzel: first frame at %lld us\n",
                     static_cast<long long>(tv.tv_sec) * 1000000LL + tv.tv_usec);
    }
    // With the first picture on the screen, open the audio device now rather
    // than when the ball first bounces, where the wait would show.
    m_sound.Prepare();
}

void SdlHost::Queue(const Event &ev) {
    // Mouse moves that have not been taken yet collapse into the newest.
    if (ev.kind == EventKind::MouseMove && !m_queue.empty() &&
        m_queue.back().kind == EventKind::MouseMove) {
        m_queue.back() = ev;
        return;
    }
    m_queue.push_back(ev);
}

std::optional<Event> SdlHost::PollEvent() {
    CheckTermination();
    SDL_Event ev;
    while (m_queue.empty() && m_bStarted && SDL_PollEvent(&ev))
        Translate(ev);
    CheckWindowGone(false);
    if (m_queue.empty())
        return std::nullopt;
    Event out = m_queue.front();
    m_queue.pop_front();
    return out;
}

bool SdlHost::WaitForEvent(std::optional<std::uint64_t> deadlineMs) {
    if (!m_queue.empty())
        return true;
    if (!m_bStarted || !m_pWindow)
        return false;
    // The program is idle now: the first time with its picture on the screen,
    // the start-up's last steps; the sound device rests between sounds.
    if (m_bPresented && !m_bFirstFrameDone)
        AfterFirstFrame();
    int timeoutMs = TimeoutUntil(deadlineMs);
    // An open sound device is looked at again a little later, so that it
    // comes to rest even when nothing else wakes the program.
    if (!m_sound.Rest() && m_sound.IsAwake()) {
        constexpr int SOUND_REST_CHECK_MS = 250;
        if (timeoutMs < 0 || timeoutMs > SOUND_REST_CHECK_MS)
            timeoutMs = SOUND_REST_CHECK_MS;
    }
    SDL_Event ev;
    if (NextSdlEvent(&ev, timeoutMs))
        Translate(ev);
    CheckTermination();
    CheckWindowGone(false);
    return true;
}

void SdlHost::CheckTermination() {
    if (TakeTerminationRequest())
        EndOnRequest();
}

// An interrupt or termination request: every box is dismissed, topmost
// first, and the window closes as by its close box.
void SdlHost::EndOnRequest() {
    m_bAltPending = false;
    if (m_menu)
        m_menu->Cancel();
    while (!m_boxes.empty())
        CloseTopBox();
    Queue(Event{EventKind::Close});
}

// When another client destroys the window, the program ends as the close box
// ends it. Requests SDL still makes on the window fail, and the X error
// handler notes it; an unmapped window is also asked after, in case no
// request failed yet.
void SdlHost::CheckWindowGone(bool ask) {
    if (m_bWindowGone || !m_pWindow || !X11WindowGone(ask))
        return;
    m_bWindowGone = true;
    m_bAltPending = false;
    m_menu->Cancel();
    while (!m_boxes.empty())
        CloseTopBox();
    Queue(Event{EventKind::Close});
}

int SdlHost::TimeoutUntil(std::optional<std::uint64_t> deadlineMs) {
    if (!deadlineMs)
        return -1;
    std::uint64_t now = NowMs();
    if (*deadlineMs <= now)
        return 0;
    return static_cast<int>(std::min<std::uint64_t>(*deadlineMs - now, INT_MAX));
}

// Takes SDL's next event, waiting up to timeoutMs (-1: without limit). On X11
// the wait is a poll on the display connection: SDL's own wait would, for
// every event it reads while waiting, also send the window a wake-up message
// through a second connection, which costs a round trip per mouse move and
// can reach the server after the window is gone (an X error that ends the
// process when the window closes at once).
bool SdlHost::NextSdlEvent(SDL_Event *ev, int timeoutMs) {
    if (SDL_PollEvent(ev))
        return true;
    if (timeoutMs == 0)
        return false;
    if (m_nDisplayFd >= 0) {
        // A termination signal wakes the wait through its own descriptor.
        pollfd p[2] = {{m_nDisplayFd, POLLIN, 0}, {TerminationFd(), POLLIN, 0}};
        ::poll(p, p[1].fd >= 0 ? 2 : 1, timeoutMs);
        return SDL_PollEvent(ev);
    }
    // Elsewhere SDL's wait cannot be woken by the signal: it is cut into
    // short slices, between which the caller looks for one.
    constexpr int SIGNAL_CHECK_MS = 100;
    if (timeoutMs < 0 || timeoutMs > SIGNAL_CHECK_MS)
        timeoutMs = SIGNAL_CHECK_MS;
    return SDL_WaitEventTimeout(ev, timeoutMs) != 0;
}

bool SdlHost::MenuKeyFor(SDL_Keycode sym, MenuKey *out) const {
    switch (sym) {
    case SDLK_LEFT:
        *out = MenuKey::Left;
        return true;
    case SDLK_RIGHT:
        *out = MenuKey::Right;
        return true;
    case SDLK_UP:
        *out = MenuKey::Up;
        return true;
    case SDLK_DOWN:
        *out = MenuKey::Down;
        return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        *out = MenuKey::Enter;
        return true;
    case SDLK_ESCAPE:
        *out = MenuKey::Escape;
        return true;
    default:
        return false;
    }
}

void SdlHost::OnKeyDown(const SDL_KeyboardEvent &key) {
    SDL_Keycode sym = key.keysym.sym;
    if (sym == SDLK_LALT || sym == SDLK_RALT) {
        // Alt alone, pressed and released, opens the menu.
        if (!key.repeat)
            m_bAltPending = true;
        return;
    }
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    m_bAltPending = false;
    if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
        if (!key.repeat)
            ToggleFullscreen();
        return;
    }
    if (sym == SDLK_F10) {
        if (!key.repeat)
            m_menu->OnKey(MenuKey::F10);
        return;
    }
    MenuKey mk;
    if (m_menu->IsActive() && MenuKeyFor(sym, &mk))
        m_menu->OnKey(mk);
}

void SdlHost::OnKeyUp(const SDL_KeyboardEvent &key) {
    SDL_Keycode sym = key.keysym.sym;
    if ((sym == SDLK_LALT || sym == SDLK_RALT) && m_bAltPending) {
        m_bAltPending = false;
        m_menu->OnKey(MenuKey::Alt);
    }
}

// Full screen shows the game at the largest whole scale on black. A window
// manager that supports it is asked through SDL. Without one (a bare X
// server, a kiosk) nothing would change but SDL's idea of the window's
// size, so the window covers the screen by itself: moved to the screen's
// corner and sized to it, then put back where and as large as it was.
void SdlHost::ToggleFullscreen() {
    if (!m_pWindow || m_bWindowGone)
        return;
    if (m_bFullscreen) {
        if (m_bOwnFullscreen) {
            SDL_SetWindowSize(m_pWindow, m_windowed.w, m_windowed.h);
            SDL_SetWindowPosition(m_pWindow, m_windowed.x, m_windowed.y);
        } else {
            SDL_SetWindowFullscreen(m_pWindow, 0);
        }
        m_bFullscreen = m_bOwnFullscreen = false;
        RefreshPlacement();
        return;
    }
    if (X11WindowManagerDoesFullscreen(m_pWindow)) {
        if (SDL_SetWindowFullscreen(m_pWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            return; // refused: the window stays as it is
        m_bFullscreen = true;
        RefreshPlacement();
        return;
    }
    SDL_Rect screen;
    int display = SDL_GetWindowDisplayIndex(m_pWindow);
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &screen) != 0)
        return;
    SDL_GetWindowPosition(m_pWindow, &m_windowed.x, &m_windowed.y);
    SDL_GetWindowSize(m_pWindow, &m_windowed.w, &m_windowed.h);
    SDL_SetWindowPosition(m_pWindow, screen.x, screen.y);
    SDL_SetWindowSize(m_pWindow, screen.w, screen.h);
    SDL_RaiseWindow(m_pWindow);
    m_bFullscreen = m_bOwnFullscreen = true;
    RefreshPlacement();
}

void SdlHost::OnWindowEvent(const SDL_WindowEvent &ev) {
    switch (ev.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Queue(Event{EventKind::Activate, 0, 0, 0, 1});
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        m_bAltPending = false;
        m_menu->Cancel();
        Queue(Event{EventKind::Activate, 0, 0, 0, 0});
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        // On X11 the expose's rectangles came first (OnExposed); where they
        // do not come, the whole window was lost.
        if (!m_bExposureTaken) {
            m_bFullRedraw = true;
            QueueRepaint(CRect(0, 0, CLIENT_WIDTH, CLIENT_HEIGHT));
        }
        m_bExposureTaken = false;
        break;
    case SDL_WINDOWEVENT_HIDDEN:
        CheckWindowGone(true);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
        RefreshPlacement();
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        // The maximise box shows the game as large as the screen allows.
        if (!m_bFullscreen) {
            SDL_RestoreWindow(m_pWindow);
            ToggleFullscreen();
        }
        break;
    case SDL_WINDOWEVENT_CLOSE:
        if (m_bEnabled)
            Queue(Event{EventKind::Close});
        break;
    default:
        break;
    }
}

// When the pointer leaves the window, SDL reports a last move at the
// crossing point pulled onto the window's edge, followed by the leave event.
// The pointer was never there: such a move is dropped, so a paddle stays
// where the mouse really left the client area.
bool SdlHost::IsLeavingMotion(const SDL_Event &ev) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_pWindow, &w, &h);
    bool onEdge =
        ev.motion.x <= 0 || ev.motion.y <= 0 || ev.motion.x >= w - 1 || ev.motion.y >= h - 1;
    if (!onEdge)
        return false;
    // The next of SDL's own events; the X server's copies of its events
    // (asked for, for exposes) lie between them.
    SDL_Event next[8];
    int n = SDL_PeepEvents(next, 8, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (int i = 0; i < n; ++i)
        if (next[i].type != SDL_SYSWMEVENT)
            return next[i].type == SDL_WINDOWEVENT && next[i].window.event == SDL_WINDOWEVENT_LEAVE;
    return false;
}

// The one input router. The window manager's events (focus, exposure, size,
// close) are the window's in every case; while a box is open the framework
// drops what the disabled window cannot take. Keys and the mouse go to the
// topmost message box when one is open, else to the menu bar when it is
// active or clicked, else (mouse moves over the client area) to the window.
// An interrupt or termination request dismisses every box, topmost first,
// and then closes the window.
void SdlHost::Translate(const SDL_Event &ev) {
    MessageBoxView *box = m_boxes.empty() ? nullptr : m_boxes.back().view.get();
    switch (ev.type) {
    case SDL_QUIT:
        EndOnRequest();
        return;
    case SDL_WINDOWEVENT:
        OnWindowEvent(ev.window);
        return;
    case SDL_SYSWMEVENT: {
        SDL_Rect area;
        bool last = false;
        if (X11Exposure(ev.syswm.msg, m_pWindow, &area, &last))
            OnExposed(area, last);
        return;
    }
    case SDL_KEYDOWN:
        if (box)
            OnBoxKey(*box, ev.key);
        else
            OnKeyDown(ev.key);
        break;
    case SDL_KEYUP:
        if (!box)
            OnKeyUp(ev.key);
        break;
    case SDL_MOUSEMOTION:
        if (!IsLeavingMotion(ev))
            OnMouse(box, ev.type, ev.motion.x, ev.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (ev.type == SDL_MOUSEBUTTONDOWN)
            m_bAltPending = false;
        if (ev.button.button == SDL_BUTTON_LEFT)
            OnMouse(box, ev.type, ev.button.x, ev.button.y);
        break;
    default:
        break;
    }
    if (box && box->Done())
        CloseTopBox();
}

void SdlHost::OnBoxKey(MessageBoxView &box, const SDL_KeyboardEvent &key) {
    switch (key.keysym.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        box.OnKey(MessageBoxView::Key::Enter);
        break;
    case SDLK_ESCAPE:
        box.OnKey(MessageBoxView::Key::Escape);
        break;
    case SDLK_SPACE:
        box.OnKey(MessageBoxView::Key::Space);
        break;
    case SDLK_F11:
        if (!key.repeat)
            ToggleFullscreen();
        break;
    default:
        break;
    }
}

void SdlHost::OnMouse(MessageBoxView *box, Uint32 type, int x, int y) {
    std::optional<CPoint> lp = m_placement.ToLogical(x, y);
    if (box) {
        bool changed = false;
        if (type == SDL_MOUSEBUTTONUP)
            changed = box->OnMouseUp(lp ? *lp : CPoint{-1, -1});
        else if (lp)
            changed = type == SDL_MOUSEBUTTONDOWN ? box->OnMouseDown(*lp) : box->OnMouseMove(*lp);
        if (changed)
            DamageLogical(box->Rect());
        return;
    }
    switch (type) {
    case SDL_MOUSEBUTTONDOWN:
        if (lp)
            m_menu->OnMouseDown(*lp);
        else
            m_menu->Cancel();
        break;
    case SDL_MOUSEBUTTONUP:
        if (lp)
            m_menu->OnMouseUp(*lp);
        break;
    default: // a move
        if (m_menu->IsActive()) {
            if (lp)
                m_menu->OnMouseMove(*lp);
        } else if (lp) {
            if (auto cp = LogicalToClient(*lp))
                Queue(Event{EventKind::MouseMove, 0, cp->x, cp->y});
        }
        break;
    }
}

// The server has lost what the window showed in `area` (window pixels):
// uncovered on a desktop that keeps no copy, mapped, or grown. The host's
// own parts there (menu bar, menus, boxes, the black round a full-screen
// picture) are put back from what it keeps; the client area's part is asked
// of the framework as a repaint, so the window's own paint draws it anew
// (after game over the title, after a switch the new labels) rather than
// the kept picture coming back. A series of rectangles ends with `last`.
void SdlHost::OnExposed(const SDL_Rect &area, bool last) {
    m_bExposureTaken = true;
    CRect window(area.x, area.y, area.x + area.w, area.y + area.h);
    CRect logical = m_placement.ToLogical(window);
    if (window.Intersect(m_placement.ToWindow(logical)) == window)
        DamageLogical(logical);
    else
        m_bFullRedraw = true; // part of it lies beside the picture
    m_exposed = m_exposed.Union(LogicalToClient(logical));
    if (last) {
        QueueRepaint(m_exposed);
        m_exposed = CRect();
    }
}

void SdlHost::QueueRepaint(const CRect &client) {
    if (client.IsEmpty())
        return;
    Event ev;
    ev.kind = EventKind::Repaint;
    ev.area = client;
    Queue(ev);
}

void SdlHost::CloseTopBox() {
    DamageLogical(m_boxes.back().view->Rect());
    Event ev;
    ev.kind = EventKind::BoxDismissed;
    ev.id = m_boxes.back().id;
    m_boxes.pop_back();
    Queue(ev);
}

void SdlHost::SetWindowEnabled(bool enabled) {
    m_bEnabled = enabled;
    m_bAltPending = false;
    EnsureFonts();
    m_menu->SetEnabled(enabled);
}

void SdlHost::StartSound(const char *fileName) {
    m_sound.Play(fileName);
}

void SdlHost::FatalBox(const MessageBoxSpec &box) {
    // Before the window exists (a start-up failure): standard error and SDL's
    // own box, which may not be able to show every character.
    std::string c = Latin1ToUtf8(box.caption), t = Latin1ToUtf8(box.text);
    std::fprintf(stderr, "quarzel: %s: %s\n", c.c_str(), t.c_str());
    if (m_bStarted)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, c.c_str(), t.c_str(), nullptr);
}

void SdlHost::OpenMessageBox(int id, const MessageBoxSpec &box) {
    if (!m_pWindow || !m_bShown) {
        // SDL's own box has returned once it has been dismissed.
        FatalBox(box);
        Event ev;
        ev.kind = EventKind::BoxDismissed;
        ev.id = id;
        Queue(ev);
        return;
    }
    m_menu->Cancel();
    m_bAltPending = false;
    m_boxes.push_back(OpenBox{
        id, std::make_unique<MessageBoxView>(m_font, m_bold, box.text, box.caption, box.icon)});
    DamageLogical(m_boxes.back().view->Rect());
}
