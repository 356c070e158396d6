// The browser's entry point: installs the browser host and runs the
// application on it. The message loop waits for the page's events by
// suspending (Asyncify), so the page stays responsive while it sleeps.
#include "platform/framework/winapp.h"
#include "platform/web/host.h"

int main() {
    static WebHost host;
    SetHost(&host);
    int code = RunApplication(host, SW_SHOWNORMAL);
    host.BeforeExit(code);
    return code;
}
