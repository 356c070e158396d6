// The Windows game's entry point: starts the native host, installs it and
// runs the application object on it with the show state the starting shell
// asked for, until the main window ends the program.
#include "platform/framework/winapp.h"
#include "platform/win32/host.h"

int main() {
    Win32Host host;
    if (!host.Start())
        return 255;
    SetHost(&host);
    int code = RunApplication(host, Win32Host::StartupShowCommand());
    SetHost(nullptr);
    return code;
}
