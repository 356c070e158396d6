// The one interface a host implements (headless, SDL, Windows, browser). The
// framework classes (CWinApp, CWnd, CDC, ...) and the one message loop, modal
// loop of a message box included, are written once on top of it; a host only
// turns its system's events into Events and puts pixels, menus, boxes and
// sounds out. A host never calls back into the framework.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/surface.h"

struct MenuBar;

// The game's fixed coordinate space: the window surface covers all of it.
constexpr int GAME_WIDTH = 600;
constexpr int GAME_HEIGHT = 450;
// The part of it that a framed desktop window of that size shows below its
// caption and menu bar (3-pixel borders, an 18-pixel caption and a 20-pixel
// menu bar): what every host shows of the game.
constexpr int CLIENT_WIDTH = 594;
constexpr int CLIENT_HEIGHT = 406;

enum class EventKind {
    Paint,        // carried out by the window, never queued by a host
    Command,      // id = command id
    MenuSelect,   // a menu opened, moved over or closed
    Activate,     // state = 0 deactivated, 1 activated
    MouseMove,    // x, y in client coordinates
    Timer,        // id = timer id
    Close,        // the close box
    BoxDismissed, // id = the message box's id (see Host::OpenMessageBox)
    Destroy,      // sent by a window to itself as it is destroyed, never queued
};

struct Event {
    EventKind kind = EventKind::Paint;
    int id = 0;
    int x = 0;
    int y = 0;
    int state = 0;
};

// How a window is shown.
enum class ShowState { Hidden, Normal, Minimized, Maximized };

// The one icon a message box may carry.
enum class BoxIcon { Plain, Exclamation };

// A message box: an OK button, a caption, a (Latin-1, multi-line) text.
struct MessageBoxSpec {
    std::string text;
    std::string caption;
    BoxIcon icon = BoxIcon::Plain;
    bool owned = false; // true when the main window owns it
};

// What a window asks for at creation.
struct WindowSpec {
    std::string title;
    std::string className;
    int left = 0, top = 0, right = 0, bottom = 0; // outer rectangle on the screen
    std::uint32_t style = 0;
    const Surface *icon = nullptr; // may be null
};

class Host {
public:
    virtual ~Host() = default;

    // Milliseconds since the program started (monotonic).
    virtual std::uint64_t NowMs() = 0;
    // Seconds since the epoch, for seeding the random generator.
    virtual std::int64_t EpochSeconds() = 0;

    // The window's picture in game coordinates, GAME_WIDTH x GAME_HEIGHT.
    virtual Surface &WindowSurface() = 0;
    // Creates the (hidden) window. Returns false when no window can be made.
    virtual bool CreateWindow(const WindowSpec &window) = 0;
    // Shows, hides, minimises or maximises the window.
    virtual void ShowWindow(ShowState state) = 0;
    virtual void DestroyWindow() = 0;
    // Shows `menu` as the window's menu bar; null removes the bar.
    virtual void SetMenuBar(const MenuBar *menu) = 0;
    // Brings changed parts of the window surface to the screen.
    virtual void Present() = 0;

    // Takes the next input event without waiting.
    virtual std::optional<Event> PollEvent() = 0;
    // Sleeps until input arrives or the clock reaches `deadlineMs` (none: no
    // deadline). Returns false when there will be no more events at all.
    virtual bool WaitForEvent(std::optional<std::uint64_t> deadlineMs) = 0;

    // Starts playing a WAV file from the current directory, cutting off the
    // one that plays. A missing file or no audio device plays nothing.
    virtual void PlaySound(const char *fileName) = 0;
    // Puts up message box `id` above the window (on its own when there is no
    // shown window) and returns without waiting for the user; once the user
    // dismisses it, queues Event{BoxDismissed, id}. Boxes nest: a box opened
    // while another is open lies on top and is dismissed first. While a box is
    // open the framework takes no input for the window (it keeps painting and
    // ticking) and itself sends the window its activation changes, so a host
    // does not report those its boxes cause. On an interrupt or termination
    // request a host dismisses its open boxes, top first, before queuing Close.
    virtual void OpenMessageBox(int id, const MessageBoxSpec &box) = 0;

    // Called just before the process ends with `code`.
    virtual void BeforeExit(int code) { (void)code; }
};

// The host the program runs on. Set once by the entry point.
Host &CurrentHost();
void SetHost(Host *host);
bool HasHost();
