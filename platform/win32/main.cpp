// The Windows game's entry point: runs the application on the native host,
// in the show state the starting shell asked for, until the main window ends
// the program (or a WM_QUIT from outside does, with its code).
#include "platform/framework/loop.h"
#include "platform/win32/host.h"

int main() {
    Win32Host host;
    return RunApplication(host);
}
