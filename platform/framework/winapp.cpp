// The application object and the one message loop: input first, then the
// pending paint, then timer ticks one at a time, then waiting for the host.
// The main loop, the loop of a message box and the loop that tools run for a
// while are all this loop, each with its own end.
#include "platform/framework/winapp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/framework/procstate.h"
#include "platform/framework/runtime.h"
#include "platform/framework/wnd.h"
#include "platform/host.h"

namespace {

CWinApp *g_pApp = nullptr;

struct QuitState {
    bool bPosted = false;
    int nCode = 0;
};
QuitState g_quit;

CWnd *MainWindow() {
    return g_pApp ? g_pApp->m_pMainWnd : nullptr;
}

// The message boxes the modal loops wait for, innermost last, and those of
// them the host has reported dismissed.
struct BoxState {
    int nNextId = 1;
    std::vector<int> open;
    std::vector<int> dismissed;
};
BoxState g_boxes;

// The guard of tests saves and restores both.
const bool g_bLoopStateRegistered = RegisterProcessState([] {
    return [quit = g_quit, boxes = g_boxes] {
        g_quit = quit;
        g_boxes = boxes;
    };
});

bool IsDismissed(int id) {
    return std::find(g_boxes.dismissed.begin(), g_boxes.dismissed.end(), id) !=
           g_boxes.dismissed.end();
}

// A host event: a box's dismissal is noted; anything else goes to the main
// window, unless a box is open, beneath which the window takes no input, as
// a window disabled under its own modal box (the box holds the activation
// too, so the host's focus changes do not reach the window either).
void HandleHostEvent(const Event &ev) {
    if (ev.kind == EventKind::BoxDismissed) {
        if (std::find(g_boxes.open.begin(), g_boxes.open.end(), ev.id) != g_boxes.open.end() &&
            !IsDismissed(ev.id))
            g_boxes.dismissed.push_back(ev.id);
        return;
    }
    if (!g_boxes.open.empty())
        return;
    DispatchToMainWindow(ev);
}

// Where a run of the loop ends besides the quit request.
struct LoopEnd {
    std::optional<int> box;             // once this box is dismissed
    std::optional<std::uint64_t> endMs; // once the clock reaches this
};

enum class LoopResult { Quit, Ended, NoMoreEvents };

LoopResult RunLoop(Host &host, const LoopEnd &end) {
    while (!g_quit.bPosted) {
        if (end.box && IsDismissed(*end.box))
            return LoopResult::Ended;
        if (auto ev = host.PollEvent()) {
            HandleHostEvent(*ev);
            continue;
        }
        PaintMainWindow();
        if (g_quit.bPosted)
            break;
        if (DispatchDueTimer(host.NowMs()))
            continue;
        if (end.endMs && host.NowMs() >= *end.endMs)
            return LoopResult::Ended;
        host.Present();
        std::optional<std::uint64_t> wake = NextTimerDue();
        if (end.endMs && (!wake || *wake > *end.endMs))
            wake = end.endMs;
        if (!host.WaitForEvent(wake))
            return LoopResult::NoMoreEvents;
    }
    return LoopResult::Quit;
}

// Tells a shown main window that it gains or loses the activation.
void SendActivation(UINT nState) {
    CWnd *pWnd = MainWindow();
    if (!pWnd || !pWnd->IsWindow() || !pWnd->IsWindowVisible())
        return;
    Event ev;
    ev.kind = EventKind::Activate;
    ev.state = static_cast<int>(nState);
    pWnd->WindowProc(ev);
}

} // namespace

CWinApp::CWinApp(const char *lpszAppName) : m_pszAppName(lpszAppName ? lpszAppName : "quarzel") {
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
    g_quit.bPosted = true;
    g_quit.nCode = nExitCode;
}

bool QuitRequested() {
    return g_quit.bPosted;
}
int QuitCode() {
    return g_quit.nCode;
}

BOOL InitApplication(int nCmdShow) {
    g_quit = QuitState{};
    g_boxes.open.clear();
    g_boxes.dismissed.clear();
    if (!g_pApp) {
        std::fprintf(stderr, "quarzel: no application object\n");
        return FALSE;
    }
    g_pApp->m_nCmdShow = nCmdShow;
    if (!g_pApp->InitInstance())
        return FALSE;
    // A start-up that made no window has nothing to run: it ends like one
    // that failed, rather than waiting for events that cannot come.
    CWnd *pWnd = g_pApp->m_pMainWnd;
    if (!pWnd || !pWnd->IsWindow()) {
        std::fprintf(stderr, "quarzel: the main window could not be created\n");
        g_pApp->m_pMainWnd = nullptr;
        delete pWnd;
        return FALSE;
    }
    return TRUE;
}

void DispatchToMainWindow(const Event &ev) {
    if (CWnd *pWnd = MainWindow())
        pWnd->WindowProc(ev);
}

void PaintMainWindow() {
    if (CWnd *pWnd = MainWindow())
        pWnd->UpdateWindow();
}

std::optional<std::uint64_t> NextTimerDue() {
    CWnd *pWnd = MainWindow();
    return pWnd ? pWnd->GetTimers().NextDue() : std::nullopt;
}

bool DispatchDueTimer(std::uint64_t nowMs) {
    CWnd *pWnd = MainWindow();
    if (!pWnd)
        return false;
    auto due = pWnd->GetTimers().NextDue();
    if (!due || *due > nowMs)
        return false;
    pWnd->UpdateWindow();
    // The paint may have ended the program or changed the timers.
    pWnd = MainWindow();
    if (!pWnd || g_quit.bPosted)
        return true;
    auto tick = pWnd->GetTimers().PopDue(nowMs);
    if (!tick)
        return true;
    Event ev;
    ev.kind = EventKind::Timer;
    ev.id = tick->id;
    pWnd->WindowProc(ev);
    return true;
}

int RunApplication(Host &host, int nCmdShow) {
    if (!InitApplication(nCmdShow))
        return 255;
    if (RunLoop(host, LoopEnd{}) == LoopResult::NoMoreEvents) {
        // Nothing will ever come again: end as a close would.
        if (CWnd *pWnd = MainWindow())
            pWnd->DestroyWindow();
        if (!g_quit.bPosted)
            PostQuitMessage(0);
    }
    return g_quit.nCode;
}

void RunEventsUntil(std::uint64_t endMs) {
    if (HasHost())
        RunLoop(CurrentHost(), LoopEnd{std::nullopt, endMs});
}

int RunMessageBox(const MessageBoxSpec &box) {
    if (!HasHost())
        return IDOK;
    Host &host = CurrentHost();
    const int id = g_boxes.nNextId++;
    const bool bOutermost = g_boxes.open.empty();
    g_boxes.open.push_back(id);
    host.OpenMessageBox(id, box);
    // The box is now the active window; a box on a box takes the activation
    // from the box beneath, which the main window no longer has.
    if (bOutermost)
        SendActivation(WA_INACTIVE);
    // A host with no more events will never report the dismissal: the box
    // counts as dismissed then, as it does when the program is ending.
    RunLoop(host, LoopEnd{id, std::nullopt});
    g_boxes.open.erase(std::find(g_boxes.open.begin(), g_boxes.open.end(), id));
    g_boxes.dismissed.erase(std::remove(g_boxes.dismissed.begin(), g_boxes.dismissed.end(), id),
                            g_boxes.dismissed.end());
    if (g_boxes.open.empty() && !g_quit.bPosted)
        SendActivation(WA_ACTIVE);
    return IDOK;
}

int OpenMessageBoxCount() {
    return static_cast<int>(g_boxes.open.size());
}
