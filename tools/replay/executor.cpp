// Carrying out replay commands through the program's own message loop.
#include "tools/replay/executor.h"
#include "platform/framework/loop.h"

#include <cstdio>

#include "app/cqzlwnd.h"
#include "platform/framework/winapp.h"
#include "platform/headless/host.h"
#include "platform/headless/png.h"
#include "tools/replay/trace.h"

// Installs Idle as the host's idle handler for this executor's lifetime; the lambda holds this,
// hence no copies and a destructor that undoes it.
CReplayExecutor::CReplayExecutor(HeadlessHost &host, TraceSink trace, Source source)
    : m_host(host), m_trace(std::move(trace)), m_source(std::move(source)) {
    m_host.SetIdleHandler([this](std::optional<std::uint64_t> d) { return Idle(d); });
}

// Clears the handler so the host never calls into a destroyed executor.
CReplayExecutor::~CReplayExecutor() {
    m_host.SetIdleHandler({});
}

CQZLWnd *CReplayExecutor::Window() const {
    CWinApp *pApp = AfxGetApp();
    return pApp ? dynamic_cast<CQZLWnd *>(pApp->m_pMainWnd) : nullptr;
}

// Once true, Execute and Finish do nothing further.
bool CReplayExecutor::Ended() const {
    return m_bStartFailed || m_bShotFailed || QuitRequested();
}

// A failed start-up (255) wins over a failed shot (1), which wins over the program's own quit
// code; 0 when none applies.
int CReplayExecutor::ExitCode() const {
    if (m_bStartFailed)
        return 255;
    if (m_bShotFailed)
        return 1;
    return QuitRequested() ? QuitCode() : 0;
}

void CReplayExecutor::Queue(EventKind kind, int id, int x, int y, int state) {
    Event ev;
    ev.kind = kind;
    ev.id = id;
    ev.x = x;
    ev.y = y;
    ev.state = state;
    m_host.Inject(ev);
}

void CReplayExecutor::Execute(const ReplayCommand &cmd) {
    if (Ended())
        return;
    // Sets the virtual clock (epoch seconds, milliseconds from 0) before start-up so the game
    // seeds from the script's time; no loop runs here.
    if (cmd.kind == ReplayCommand::Kind::Start) {
        m_host.SetEpochSeconds(cmd.value);
        m_host.SetNowMs(0);
        if (!InitApplication(SW_SHOWNORMAL))
            m_bStartFailed = true;
        return;
    }
    Carry(cmd);
    // The loop runs until the program waits again: through the `wait` when
    // there is one, else at the current time.
    const std::uint64_t end = m_waitEnd ? *m_waitEnd : m_host.NowMs();
    // Cleared before the run so Idle, which uses m_waitEnd as its goal under a held box, does not
    // act on a main-flow wait; e.g. wait 55 at 1000 runs the loop to 1055.
    m_waitEnd.reset();
    RunEventsUntil(end);
}

void CReplayExecutor::Finish() {
    if (Ended())
        return;
    PaintMainWindow();
    if (CWinApp *pApp = AfxGetApp(); pApp && pApp->m_pMainWnd)
        pApp->m_pMainWnd->DestroyWindow();
}

// Returns true only when events were queued or a paint was requested; wait, state and shot act at
// once.
bool CReplayExecutor::Carry(const ReplayCommand &cmd) {
    using Kind = ReplayCommand::Kind;
    switch (cmd.kind) {
    case Kind::Start:
        return false;
    case Kind::Mouse:
        // Only x comes from the script; y is always 300.
        Queue(EventKind::MouseMove, 0, static_cast<int>(cmd.value), 300);
        return true;
    case Kind::Menu:
        // Marked before the events are queued, so the box this command opens is the one held until
        // the script's dismiss.
        if (cmd.bHold)
            m_host.HoldNextBox();
        Queue(EventKind::MenuSelect);
        Queue(EventKind::Command, static_cast<int>(cmd.value));
        return true;
    case Kind::Select:
        Queue(EventKind::MenuSelect);
        return true;
    case Kind::Activate:
        Queue(EventKind::Activate, 0, 0, 0, static_cast<int>(cmd.value));
        return true;
    case Kind::Wait:
        // Only the clock's goal is set here; the clock moves in Execute's run or in Idle. Without
        // a trace sink, sounds and boxes recorded so far are dropped here, as a trace line would
        // take them.
        m_waitEnd = m_host.NowMs() + static_cast<std::uint64_t>(cmd.value);
        if (!m_trace) {
            m_host.Sounds().clear();
            m_host.Boxes().clear();
        }
        return false;
    case Kind::Paint:
        // The loop carries out the paint before it waits again.
        if (CQZLWnd *pWnd = Window()) {
            pWnd->Invalidate(TRUE);
            return true;
        }
        return false;
    case Kind::Close:
        Queue(EventKind::Close);
        return true;
    case Kind::State:
        // The loop has carried out any pending paint before it waited.
        PaintMainWindow();
        if (CQZLWnd *pWnd = Window(); pWnd && m_trace)
            m_trace(TraceLine(*pWnd, m_host, static_cast<long long>(m_host.NowMs())));
        return false;
    case Kind::Shot: {
        PaintMainWindow();
        std::string error;
        // A failed shot makes Ended() true, so later commands are skipped and the tool ends with
        // 1.
        if (!WritePng(m_host.WindowSurface(), cmd.file, &error)) {
            std::fprintf(stderr, "quarzel-replay: cannot write %s: %s\n", cmd.file.c_str(),
                         error.c_str());
            m_bShotFailed = true;
        }
        return false;
    }
    case Kind::Dismiss:
        return m_host.DismissBox();
    }
    return false;
}

// Returns true to let the loop take events or deliver a tick at the new time, false to give
// control back.
bool CReplayExecutor::Idle(std::optional<std::uint64_t> deadlineMs) {
    for (;;) {
        if (m_waitEnd) {
            // Within a `wait` under the box, the clock moves to the next
            // tick and the box's loop delivers it at its due time.
            if (deadlineMs && *deadlineMs <= *m_waitEnd) {
                if (*deadlineMs > m_host.NowMs())
                    m_host.SetNowMs(*deadlineMs);
                return true;
            }
            m_host.SetNowMs(*m_waitEnd);
            m_waitEnd.reset();
        }
        if (m_host.HeldBoxCount() == 0) {
            // The main flow: Execute runs the loop up to a deadline of its own.
            if (!deadlineMs)
                return false;
            if (*deadlineMs > m_host.NowMs())
                m_host.SetNowMs(*deadlineMs);
            return true;
        }
        // Commands that queue nothing (wait, state, shot) are carried in place and the loop asks
        // again.
        const ReplayCommand *cmd = m_source ? m_source() : nullptr;
        if (!cmd || m_bShotFailed)
            return false; // the box will never be dismissed: it returns
        if (Carry(*cmd))
            return true;
    }
}

// Gives the line ParseScript reads back; e.g. a Wait of 55 becomes "wait 55".
std::string FormatCommand(const ReplayCommand &cmd) {
    using Kind = ReplayCommand::Kind;
    const std::string n = std::to_string(cmd.value);
    switch (cmd.kind) {
    case Kind::Start:
        return "start " + n;
    case Kind::Mouse:
        return "mouse " + n;
    case Kind::Menu:
        return "menu " + n + (cmd.bHold ? " hold" : "");
    case Kind::Select:
        return "select";
    case Kind::Activate:
        return "activate " + n;
    case Kind::Wait:
        return "wait " + n;
    case Kind::Paint:
        return "paint";
    case Kind::Close:
        return "close";
    case Kind::State:
        return "state";
    case Kind::Shot:
        return "shot " + cmd.file;
    case Kind::Dismiss:
        return "dismiss";
    }
    // Reached only for a kind outside the switch: an empty line.
    return {};
}
