// The game's entry point: runs the application on the SDL host until the
// main window ends the program.
#include "platform/framework/loop.h"
#include "platform/sdl/host.h"

int main() {
    SdlHost host;
    return RunApplication(host);
}
