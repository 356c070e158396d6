// The SDL2 host: the real window with the menu bar the host draws, mouse and
// focus events in the window's terms, timers on real time, sounds through
// SDL audio and modal message boxes as overlays. Presenting sends only the
// changed rectangles through SDL's window surface, scaled by a whole factor.
#pragma once

#include <SDL2/SDL.h>

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/layout.h"
#include "platform/sdl/present.h"

class FontFace;

// Owns one SDL object, freed with `Free` when it is replaced, reset or gone;
// reads as the raw pointer for SDL's calls.
template <typename T, void (*Free)(T *)> class SdlOwner {
public:
    SdlOwner() = default;
    ~SdlOwner() { reset(); }
    SdlOwner(const SdlOwner &) = delete;
    SdlOwner &operator=(const SdlOwner &) = delete;
    SdlOwner &operator=(T *p) {
        reset();
        m_p = p;
        return *this;
    }
    void reset() {
        if (m_p)
            Free(m_p);
        m_p = nullptr;
    }
    operator T *() const { return m_p; }
    T *operator->() const { return m_p; }

private:
    T *m_p = nullptr;
};
using SdlWindowOwner = SdlOwner<SDL_Window, SDL_DestroyWindow>;
using SdlSurfaceOwner = SdlOwner<SDL_Surface, SDL_FreeSurface>;

// SDL itself, started by Start: SDL_Quit when it goes.
class SdlLibrary {
public:
    SdlLibrary() = default;
    ~SdlLibrary() { reset(); }
    SdlLibrary(const SdlLibrary &) = delete;
    SdlLibrary &operator=(const SdlLibrary &) = delete;
    void Started() { m_bStarted = true; }
    void reset() {
        if (m_bStarted)
            SDL_Quit();
        m_bStarted = false;
    }
    explicit operator bool() const { return m_bStarted; }

private:
    bool m_bStarted = false;
};
class MenuTracker;
class MessageBoxView;
enum class MenuKey;

class SdlHost : public Host {
public:
    SdlHost();
    ~SdlHost() override;

    // Starts SDL's video. False, with the reason on standard error, when
    // there is no graphical display to open a window on.
    bool Start() override;
    // Closes the window, the audio device and SDL.
    void End(int code) override;

    std::uint64_t NowMs() override;
    std::int64_t EpochSeconds() override;
    Surface &WindowSurface() override { return m_surface; }
    bool OpenWindow(const WindowSpec &window) override;
    void SetShowState(ShowState state) override;
    void CloseWindow() override;
    void SetMenuBar(const MenuBar *menu) override;
    void Present() override;
    std::optional<Event> PollEvent() override;
    bool WaitForEvent(std::optional<std::uint64_t> deadlineMs) override;
    void StartSound(const char *fileName) override;
    void OpenMessageBox(int id, const MessageBoxSpec &box) override;
    // A disabled window (under a modal box) takes no input at the system
    // level: its menu bar is greyed and does not open, and its close box
    // does nothing. Interrupts, termination requests and the window's
    // destruction by another client still end the program.
    void SetWindowEnabled(bool enabled) override;

private:
    void Shutdown();
    bool NextSdlEvent(SDL_Event *ev, int timeoutMs);
    int TimeoutUntil(std::optional<std::uint64_t> deadlineMs);
    void Translate(const SDL_Event &ev);
    void OnBoxKey(MessageBoxView &box, const SDL_KeyboardEvent &key);
    // A mouse move (SDL_MOUSEMOTION) or left-button press or release at
    // window pixel (x, y), for the box when there is one.
    void OnMouse(MessageBoxView *box, Uint32 type, int x, int y);
    bool IsLeavingMotion(const SDL_Event &ev) const;
    void OnKeyDown(const SDL_KeyboardEvent &key);
    void OnKeyUp(const SDL_KeyboardEvent &key);
    void OnWindowEvent(const SDL_WindowEvent &ev);
    void OnExposed(const SDL_Rect &area, bool last);
    // Asks the framework to paint part of the client area anew.
    void QueueRepaint(const CRect &client);
    void Queue(const Event &ev);
    bool MenuKeyFor(SDL_Keycode sym, MenuKey *out) const;
    void ToggleFullscreen();
    void CheckWindowGone(bool ask);
    // Ends the program on a termination signal, as on SDL_QUIT.
    void CheckTermination();
    void EndOnRequest();
    void RefreshPlacement();
    void DamageLogical(const CRect &rc) { m_damage.push_back(rc); }
    void LoadFonts();
    void EnsureFonts();
    void FatalBox(const MessageBoxSpec &box);
    // Once the first picture is on the screen: its time for the start-up
    // measurement (when asked for), and the sound device opened ahead.
    void AfterFirstFrame();
    // Takes the topmost box away and reports its dismissal.
    void CloseTopBox();

    // Declared first, gone last: SDL, then the window and its shadow surface.
    SdlLibrary m_bStarted;
    SdlWindowOwner m_pWindow;
    int m_nDisplayFd = -1; // the X display connection, to wait on
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    bool m_bShown = false;
    bool m_bFullscreen = false;
    bool m_bOwnFullscreen = false;   // full screen by moving and sizing the window
    SDL_Rect m_windowed{0, 0, 0, 0}; // where the window was before that
    bool m_bWindowGone = false;      // destroyed by another client
    bool m_bEnabled = true;          // see SetWindowEnabled
    int m_nWindowScale = 1;
    Placement m_placement;
    int m_nTargetW = 0, m_nTargetH = 0; // window surface size the placement is for
    Surface m_surface;
    SdlSurfaceOwner m_pShadow;   // used when the window's pixels are not 32-bit
    std::vector<CRect> m_damage; // logical rectangles to compose
    bool m_bFullRedraw = true;
    bool m_bExposureTaken = false; // the X server's expose came before SDL's
    CRect m_exposed;               // client part of an expose series so far
    bool m_bTraceFirstFrame = false;
    bool m_bPresented = false;      // a picture has reached the screen
    bool m_bFirstFrameDone = false; // AfterFirstFrame has run

    std::deque<Event> m_queue;
    bool m_bAltPending = false;

    std::shared_ptr<const FontFace> m_font, m_bold;
    std::unique_ptr<MenuTracker> m_menu;
    struct OpenBox {
        int id;
        std::unique_ptr<MessageBoxView> view;
    };
    std::vector<OpenBox> m_boxes; // the open message boxes, topmost last
    SoundPlayer m_sound;
};
