// The Windows game's entry point: runs the application on the native host,
// in the show state the starting shell asked for, until the main window ends
// the program.
#include "platform/framework/loop.h"
#include "platform/win32/host.h"

int main() {
    Win32Host host;
    const int code = RunApplication(host);
    // A WM_QUIT from outside ends the loop with its own code.
    return host.QuitCode().value_or(code);
}
