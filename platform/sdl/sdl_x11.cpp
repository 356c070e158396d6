// The X display connection behind an SDL window, and what happens when it breaks.
#include "platform/sdl/sdl_x11.h"

#include <SDL2/SDL_syswm.h>

#include <cstdio>
#include <unistd.h>

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// Xlib calls this when the connection fails; returning would let Xlib print its
// own message and exit. Nothing more can be drawn or read, so the program ends
// here. _exit skips the exit handlers, which would call into the dead
// connection again (and land here again). The settings file is only written
// by a language command, which never waits on the server, so it is whole.
int OnConnectionLost(Display *display) {
    std::fprintf(stderr, "quarzel: the connection to the X display %s was lost; the game ends.\n",
                 display != nullptr ? DisplayString(display) : "");
    std::fflush(stderr);
    _exit(1);
}

} // namespace
#endif

int X11ConnectionFd(SDL_Window *window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
#endif
    return -1;
}

void X11EndWhenConnectionLost() {
#if defined(SDL_VIDEO_DRIVER_X11)
    XSetIOErrorHandler(OnConnectionLost);
#endif
}
