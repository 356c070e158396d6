// The one message loop: input first, then the pending paint, then timer
// ticks one at a time, then waiting for the host. The main loop, the loop of a
// message box and the loop that tools run for a while are all this loop, each
// with its own end. Around it, the program's one start and one end.
#include "platform/framework/loop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/framework/procstate.h"
#include "platform/framework/runtime.h"
#include "platform/framework/winapp.h"
#include "platform/framework/wnd.h"
#include "platform/host.h"

namespace {

CWnd *MainWindow() {
    CWinApp *pApp = AfxGetApp();
    return pApp ? pApp->m_pMainWnd : nullptr;
}

// The message boxes the modal loops wait for, innermost last, and those of
// them the host has reported dismissed.
struct BoxState {
    int nNextId = 1;
    std::vector<int> open;
    std::vector<int> dismissed;
};
BoxState g_boxes;

// The guard of tests saves and restores it.
const bool g_bBoxStateRegistered =
    RegisterProcessState([] { return [boxes = g_boxes] { g_boxes = boxes; }; });

bool IsDismissed(int id) {
    return std::find(g_boxes.dismissed.begin(), g_boxes.dismissed.end(), id) !=
           g_boxes.dismissed.end();
}

// A host event: a box's dismissal is noted; anything else goes to the main
// window, unless a box is open, beneath which the window takes no input, as
// a window disabled under its own modal box (the box holds the activation
// too, so the host's focus changes do not reach the window either).
// A repaint request from the system invalidates the main window, boxes or
// not: its paint handler draws the whole window anew.
void HandleHostEvent(const Event &ev) {
    // The system ends the loop with its code (Windows' WM_QUIT from another
    // program), beneath boxes too; the window stays until the host ends.
    if (ev.kind == EventKind::Quit) {
        PostQuitMessage(ev.id);
        return;
    }
    if (ev.kind == EventKind::Repaint) {
        if (CWnd *pWnd = MainWindow())
            pWnd->Invalidate(FALSE);
        return;
    }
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
    while (!QuitRequested()) {
        if (end.box && IsDismissed(*end.box))
            return LoopResult::Ended;
        if (auto ev = host.PollEvent()) {
            HandleHostEvent(*ev);
            continue;
        }
        PaintMainWindow();
        if (QuitRequested())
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

BOOL InitApplication(int nCmdShow) {
    ClearQuitRequest();
    g_boxes.open.clear();
    g_boxes.dismissed.clear();
    CWinApp *pApp = AfxGetApp();
    if (!pApp) {
        std::fprintf(stderr, "quarzel: no application object\n");
        return FALSE;
    }
    pApp->m_nCmdShow = nCmdShow;
    if (!pApp->InitInstance())
        return FALSE;
    // A start-up that made no window has nothing to run: it ends like one
    // that failed, rather than waiting for events that cannot come.
    CWnd *pWnd = pApp->m_pMainWnd;
    if (!pWnd || !pWnd->IsWindow()) {
        std::fprintf(stderr, "quarzel: the main window could not be created\n");
        pApp->m_pMainWnd = nullptr;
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
    if (!pWnd || QuitRequested())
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

int RunProgram(Host &host, int nCmdShow) {
    if (!InitApplication(nCmdShow))
        return EXIT_NO_APPLICATION;
    if (RunLoop(host, LoopEnd{}) == LoopResult::NoMoreEvents) {
        // Nothing will ever come again: end as a close would.
        if (CWnd *pWnd = MainWindow())
            pWnd->DestroyWindow();
        if (!QuitRequested())
            PostQuitMessage(0);
    }
    return QuitCode();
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
    if (bOutermost) {
        host.SetWindowEnabled(false);
        SendActivation(WA_INACTIVE);
    }
    // A host with no more events will never report the dismissal: the box
    // counts as dismissed then, as it does when the program is ending.
    RunLoop(host, LoopEnd{id, std::nullopt});
    g_boxes.open.erase(std::find(g_boxes.open.begin(), g_boxes.open.end(), id));
    g_boxes.dismissed.erase(std::remove(g_boxes.dismissed.begin(), g_boxes.dismissed.end(), id),
                            g_boxes.dismissed.end());
    if (g_boxes.open.empty()) {
        host.SetWindowEnabled(true);
        if (!QuitRequested())
            SendActivation(WA_ACTIVE);
    }
    return IDOK;
}

int OpenMessageBoxCount() {
    return static_cast<int>(g_boxes.open.size());
}

int ToShowCommand(ShowState state) {
    switch (state) {
    case ShowState::Hidden:
        return SW_HIDE;
    case ShowState::Minimized:
        return SW_SHOWMINIMIZED;
    case ShowState::Maximized:
        return SW_SHOWMAXIMIZED;
    case ShowState::NormalNoActivate:
        return SW_SHOWNOACTIVATE;
    case ShowState::MinimizedNoActivate:
        return SW_SHOWMINNOACTIVE;
    case ShowState::Normal:
        break;
    }
    return SW_SHOWNORMAL;
}

int RunApplication(Host &host) {
    Host *pPrevious = HasHost() ? &CurrentHost() : nullptr;
    SetHost(&host);
    int code = EXIT_NO_HOST;
    if (host.Start())
        code = RunProgram(host, ToShowCommand(host.StartupShowState()));
    EndHost(code);
    SetHost(pPrevious);
    return code;
}

int MessageBox(CWnd *pOwner, const char *lpszText, const char *lpszCaption, UINT nType) {
    MessageBoxSpec box;
    box.text = lpszText ? lpszText : "";
    box.caption = lpszCaption ? lpszCaption : "";
    box.icon = (nType & MB_ICONMASK) == MB_ICONEXCLAMATION ? BoxIcon::Exclamation : BoxIcon::Plain;
    box.owned = pOwner != nullptr;
    return RunMessageBox(box);
}

void FatalError(const char *lpszCaption, const char *lpszText) {
    MessageBox(nullptr, lpszText, lpszCaption, MB_OK | MB_ICONEXCLAMATION);
    ExitProcess(EXIT_NO_APPLICATION);
}
