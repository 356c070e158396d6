// The contract between the framework and a port: the one interface a host
// implements, and the services a port supplies beside it. The framework
// classes (CWinApp, CWnd, CDC, ...) and the one message loop, the modal loop
// of a message box included, are written once on top of it; a host only turns
// its system's events into Events and puts pixels, menus, boxes and sounds
// out. A host never calls back into the framework.
//
// A new port is one folder, platform/NAME/, that supplies:
//  - host.h, host.cpp: a class derived from Host, implementing every
//    operation below (Start and End around the program; the clock; the
//    window: OpenWindow, SetShowState, CloseWindow, SetMenuBar,
//    SetWindowEnabled, WindowSurface, Present; input: PollEvent,
//    WaitForEvent; StartSound; OpenMessageBox; and StartupShowState if the
//    system starts programs minimised or maximised);
//  - main.cpp: makes its host and returns RunApplication(host)
//    (platform/framework/loop.h);
//  - CMakeLists.txt: the host's library and the game's executable, and
//    which implementations of the services below it compiles into the
//    platform library;
//  - the services, each an implementation of a header at the top of
//    platform/, named alike in every port or taken from a shared folder:
//    files.cpp (files.h: the settings file's operations; posix/ has one),
//    fonts.cpp (fonts.h: FontEngine renders a face; freetype/ has one, with
//    fontfiles.cpp from fontconfig/ to find the font files), and
//    resources.cpp (resources.h: LookupResource; embedded/ has one that
//    searches the table built from resources/).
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
    Repaint,      // area = what the system asks to be drawn again
    Command,      // id = command id
    MenuSelect,   // a menu opened, moved over or closed
    Activate,     // state = 0 deactivated, 1 activated
    MouseMove,    // x, y in client coordinates
    Timer,        // id = timer id
    Close,        // the close box
    BoxDismissed, // id = the message box's id (see Host::OpenMessageBox)
    Quit,         // the system ends the message loop: id = the exit code
    Destroy,      // sent by a window to itself as it is destroyed, never queued
};

struct Event {
    EventKind kind = EventKind::Paint;
    int id = 0;
    int x = 0;
    int y = 0;
    int state = 0;
    CRect area{}; // Repaint: client coordinates
};

// How a window is shown. The NoActivate states show it without taking the
// activation (and the keyboard) from the window that has it.
enum class ShowState {
    Hidden,
    Normal,
    Minimized,
    Maximized,
    NormalNoActivate,
    MinimizedNoActivate
};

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
    CRect rect;                    // outer rectangle on the screen
    bool caption = false;          // a title bar
    bool systemMenu = false;       // a window menu and close box on it
    bool minimizeBox = false;      // a minimise box
    bool maximizeBox = false;      // a maximise box (and so full screen)
    bool resizable = false;        // a sizing border
    const Surface *icon = nullptr; // may be null
};

class Host {
public:
    virtual ~Host() = default;

    // Connects to the system (display, audio, ...) before anything else is
    // asked of the host. False when the program cannot run here; the host has
    // then said why on standard error.
    virtual bool Start() { return true; }
    // Called once, last, whichever way the program ends (its code), even when
    // Start failed: the host lets go of the system.
    virtual void End(int code) { (void)code; }
    // How the system asks the program's first window to be shown.
    virtual ShowState StartupShowState() { return ShowState::Normal; }

    // Milliseconds since the program started (monotonic).
    virtual std::uint64_t NowMs() = 0;
    // Seconds since the epoch, for seeding the random generator.
    virtual std::int64_t EpochSeconds() = 0;

    // The window's picture in game coordinates, GAME_WIDTH x GAME_HEIGHT.
    virtual Surface &WindowSurface() = 0;
    // Creates the (hidden) window. Returns false when no window can be made.
    virtual bool OpenWindow(const WindowSpec &window) = 0;
    // Shows, hides, minimises or maximises the window.
    virtual void SetShowState(ShowState state) = 0;
    virtual void CloseWindow() = 0;
    // A disabled window takes no input from the user, visibly so (a greyed
    // menu bar, a deaf close box): the framework disables it under its boxes.
    virtual void SetWindowEnabled(bool enabled) = 0;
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
    virtual void StartSound(const char *fileName) = 0;
    // Puts up message box `id` above the window (on its own when there is no
    // shown window) and returns without waiting for the user; once the user
    // dismisses it, queues Event{BoxDismissed, id}. Boxes nest: a box opened
    // while another is open lies on top and is dismissed first. While a box is
    // open the framework takes no input for the window (it keeps painting and
    // ticking) and itself sends the window its activation changes, so a host
    // does not report those its boxes cause. On an interrupt or termination
    // request a host dismisses its open boxes, top first, before queuing Close.
    virtual void OpenMessageBox(int id, const MessageBoxSpec &box) = 0;
};
