// The application object and the quit request.
#include "platform/framework/winapp.h"

#include <cstdio>
#include <cstdlib>

#include "platform/framework/procstate.h"

namespace {

// The constructor sets this and only the destructor of the same object clears it; AfxGetApp
// returns it.
CWinApp *g_pApp = nullptr;

struct QuitState {
    bool bPosted = false;
    int nCode = 0;
};
QuitState g_quit;

// The guard of tests saves and restores it.
const bool g_bQuitStateRegistered =
    RegisterProcessState([] { return [quit = g_quit] { g_quit = quit; }; });

} // namespace

CWinApp::CWinApp(const char *lpszAppName) : m_pszAppName(lpszAppName ? lpszAppName : "quarzel") {
    // A second object aborts the process instead of replacing the pointer, so AfxGetApp always
    // names the first object.
    if (g_pApp) {
        std::fprintf(stderr, "quarzel: a second application object was made\n");
        std::abort();
    }
    g_pApp = this;
}

CWinApp::~CWinApp() {
    if (g_pApp == this)
        g_pApp = nullptr;
}

BOOL CWinApp::InitInstance() {
    // The base class creates no window, so an application that does not override this ends at
    // once.
    return FALSE;
}

BOOL CWinApp::SetMessageQueue(int nMsgLimit) {
    return nMsgLimit > 0 ? TRUE : FALSE;
}

HICON CWinApp::LoadIcon(const char *lpszResourceName) const {
    return ::LoadIcon(lpszResourceName);
}

CWinApp *AfxGetApp() {
    return g_pApp;
}

void PostQuitMessage(int nExitCode) {
    // Posting again overwrites the code, so the last call before the loop checks wins.
    g_quit.bPosted = true;
    g_quit.nCode = nExitCode;
}

bool QuitRequested() {
    return g_quit.bPosted;
}
int QuitCode() {
    return g_quit.nCode;
}

void ClearQuitRequest() {
    g_quit = QuitState{};
}
