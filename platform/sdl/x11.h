// What the SDL host takes from X11 directly: the display connection's file
// descriptor, to wait on; the handler for a lost connection; whether a
// window manager will show a window full screen; and the end of the window
// when another client destroys it. Kept apart because Xlib's headers define
// names (Time, Status, None) that clash with the platform's.
#pragma once

#include <SDL2/SDL.h>

// The descriptor of the X display connection behind `window`; -1 when the
// window is not on X11.
int X11ConnectionFd(SDL_Window *window);

// From now on, a broken X connection (the server killed or gone) ends the
// program at once with one line on standard error and exit code 1.
void X11EndWhenConnectionLost();

// False when `window` is on X11 and no window manager that supports full
// screen windows runs (a bare X server, a kiosk): asking for full screen
// would then change nothing but SDL's idea of the window's size. True
// otherwise, also off X11.
bool X11WindowManagerDoesFullscreen(SDL_Window *window);

// Watches `window`'s X resource. Once another client destroys it, the
// requests still made on it fail with BadWindow or BadDrawable, which
// Xlib's default handler reports by ending the process with exit code 1;
// such errors about this window are taken as its end instead. Every other
// error goes to the handler that was installed before. No effect off X11.
void X11WatchWindow(SDL_Window *window);
// True once the watched window is known to be gone. With `check`, asks the
// X server first (one round trip).
bool X11WindowGone(bool check = false);
// Waits until the X server has handled every request sent so far, so that
// errors about a destroyed window arrive while they are still expected.
void X11Settle();
// Puts a notice that `window` was unmapped at the head of the display's
// event queue, to be found before anything the server sends. SDL hides a
// window (also on its way to destroying it) by asking the server to unmap
// it and then waiting for that notice; for a window another client has
// destroyed, before or while this happens, the server sends none, and the
// wait would never end. With this one there, the wait returns at once; for
// a window still there, the server's own notice follows and changes
// nothing. No effect off X11.
void X11ExpectUnmap(SDL_Window *window);
// When `msg` (an SDL_SYSWMEVENT's) is the X server asking for part of
// `window` to be drawn again (an Expose: uncovered, mapped, grown), that
// part in window pixels in *area, and in *last whether it ends its series
// (the server sends a region as several rectangles, the last with a count
// of 0). False for every other message, and off X11.
bool X11Exposure(const SDL_SysWMmsg *msg, SDL_Window *window, SDL_Rect *area, bool *last);
// Settles, then stops watching and puts the previous error handler back;
// before the display connection closes.
void X11Unwatch();
