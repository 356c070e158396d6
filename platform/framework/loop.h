// The one message loop, and the program's start and end around it. Each
// port's main makes its host and returns RunApplication(host); the replay
// tool and the tests drive the same loop piece by piece.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/host.h"
#include "platform/types.h"

// The exit code of a program whose host could not start (no display, ...).
constexpr int EXIT_NO_HOST = 1;
// The exit code of a program that could not start its application.
constexpr int EXIT_NO_APPLICATION = 255;

// Runs the program on `host`: installs it, starts it (EXIT_NO_HOST when it
// cannot), runs the application in the show state the system asked for
// (RunProgram), ends the host with the code and puts back the host installed
// before. Every way the program ends (the quit request, a fatal error, the
// host running out of events) ends the host once, with the code.
int RunApplication(Host &host);

// Runs the application on the installed host: sets m_nCmdShow, calls
// InitInstance (EXIT_NO_APPLICATION at once, without a loop, when it fails),
// then runs the message loop until the quit request and returns its code. The
// loop: an input event from host.PollEvent() goes to the main window (a
// repaint request invalidates it instead); when none is pending, a pending
// paint is carried out, then the due timer ticks one at a time (each preceded
// by a pending paint), then host.Present() and host.WaitForEvent(next timer
// due). When the host has no more events at all, the main window is destroyed
// as by a close.
int RunProgram(Host &host, int nCmdShow);

// The SW_* command for a show state.
int ToShowCommand(ShowState state);

// Runs the same loop until the host's clock reaches endMs (or the quit
// request). On the headless host, whose wait moves its virtual clock, this
// delivers every tick due on the way at its own due time.
void RunEventsUntil(std::uint64_t endMs);

// Shows a message box through the host and runs the modal loop until the
// user dismisses it; returns IDOK. Meanwhile the same loop keeps painting
// and delivering timer ticks, while the window takes no input. The outermost
// box takes the activation from a shown main window (activation event with
// state 0) and gives it back when it closes (state 1). Boxes nest.
int RunMessageBox(const MessageBoxSpec &box);
// How many message boxes are open.
int OpenMessageBoxCount();

// The pieces of the loop, for the replay tool and tests.
//
// Sets m_nCmdShow and runs InitInstance; clears an earlier quit request.
// FALSE when InitInstance fails or leaves no created main window (an object
// without its platform window is deleted).
BOOL InitApplication(int nCmdShow);
// Dispatches one event to the main window (dropped when there is none).
void DispatchToMainWindow(const Event &ev);
// Carries out the main window's pending paint, if any.
void PaintMainWindow();
// The earliest due time of the main window's timers.
std::optional<std::uint64_t> NextTimerDue();
// Carries out a pending paint, then delivers the earliest tick of the main
// window due at or before nowMs (ties by ascending id). False when none was due.
bool DispatchDueTimer(std::uint64_t nowMs);
