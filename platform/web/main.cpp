// The browser's entry point: runs the application on the browser host. The
// message loop waits for the page's events by suspending (Asyncify), so the
// page stays responsive while it sleeps. The host outlives main: the page
// keeps its last picture after the program has ended.
#include "platform/framework/loop.h"
#include "platform/web/host.h"

int main() {
    static WebHost host;
    return RunApplication(host);
}
