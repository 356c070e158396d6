// quarzel-replay: runs the real application on the headless host, feeds it
// the events of a script and writes a trace line wherever the script asks.
//   quarzel-replay SCRIPT   (a file, or - for standard input)
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/cqzlapp.h"
#include "app/cqzlwnd.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/png.h"
#include "platform/winapp.h"
#include "tools/replay/script.h"
#include "tools/replay/trace.h"

namespace {

// The replay of one parsed script. The program runs in its own message loop
// (RunApplication), exactly as the game does; the script is the host's source
// of events: whenever the loop has nothing left to do and waits, the next
// commands are carried out, until one gives the program something to take.
// Inside a held message box's loop it is the same.
class Replay {
public:
    Replay(HeadlessHost &host, const std::vector<ReplayCommand> &commands)
        : m_host(host), m_commands(commands) {}

    // Runs the script; returns the tool's exit code.
    int Run();

private:
    CQZLWnd *Window() {
        CWinApp *pApp = AfxGetApp();
        return pApp ? dynamic_cast<CQZLWnd *>(pApp->m_pMainWnd) : nullptr;
    }
    // The host's idle handler: moves the clock through a `wait`, or carries
    // out further commands. False at the end of the script.
    bool Idle(std::optional<std::uint64_t> deadlineMs);
    // Carries out one command; true when it queued events for the program.
    bool Carry(const ReplayCommand &cmd);
    void Queue(EventKind kind, int id = 0, int x = 0, int y = 0, int state = 0);
    bool Shot(const std::string &file);
    // Writes the exit line once; returns the code.
    int Exit(int code);

    HeadlessHost &m_host;
    const std::vector<ReplayCommand> &m_commands;
    std::size_t m_nNext = 0;
    std::optional<std::uint64_t> m_waitEnd; // the clock's goal in a `wait`
    bool m_bScriptEnded = false;
    int m_nFailure = 0; // the tool's own failure (a shot not written)
    bool m_bExitWritten = false;
};

void Replay::Queue(EventKind kind, int id, int x, int y, int state) {
    Event ev;
    ev.kind = kind;
    ev.id = id;
    ev.x = x;
    ev.y = y;
    ev.state = state;
    m_host.Inject(ev);
}

bool Replay::Shot(const std::string &file) {
    std::string error;
    if (WritePng(m_host.WindowSurface(), file, &error))
        return true;
    std::fprintf(stderr, "quarzel-replay: cannot write %s: %s\n", file.c_str(), error.c_str());
    return false;
}

int Replay::Exit(int code) {
    if (!m_bExitWritten) {
        std::printf("{\"exit\":%d}\n", code);
        std::fflush(stdout);
        m_bExitWritten = true;
    }
    return code;
}

bool Replay::Idle(std::optional<std::uint64_t> deadlineMs) {
    for (;;) {
        if (m_waitEnd) {
            // The loop waits for the next timer tick: within the `wait`, the
            // clock moves there and the tick is delivered at its due time.
            if (deadlineMs && *deadlineMs <= *m_waitEnd) {
                if (*deadlineMs > m_host.NowMs())
                    m_host.SetNowMs(*deadlineMs);
                return true;
            }
            m_host.SetNowMs(*m_waitEnd);
            m_waitEnd.reset();
        }
        if (m_nNext >= m_commands.size()) {
            m_bScriptEnded = true;
            return false;
        }
        if (Carry(m_commands[m_nNext++]))
            return true;
    }
}

bool Replay::Carry(const ReplayCommand &cmd) {
    using Kind = ReplayCommand::Kind;
    switch (cmd.kind) {
    case Kind::Start: // carried out before the loop
        return false;
    case Kind::Mouse:
        Queue(EventKind::MouseMove, 0, static_cast<int>(cmd.value), 300);
        return true;
    case Kind::Menu:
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
        m_waitEnd = m_host.NowMs() + static_cast<std::uint64_t>(cmd.value);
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
        if (CQZLWnd *pWnd = Window()) {
            std::string line = TraceLine(*pWnd, m_host, static_cast<long long>(m_host.NowMs()));
            std::printf("%s\n", line.c_str());
        }
        return false;
    case Kind::Shot:
        if (!Shot(cmd.file)) {
            m_nFailure = 1;
            m_nNext = m_commands.size();
        }
        return false;
    case Kind::Dismiss:
        return m_host.DismissBox();
    }
    return false;
}

int Replay::Run() {
    // A fatal error ends the process from inside the game: the exit line
    // still comes last.
    m_host.OnExit([this](int code) { Exit(code); });
    const ReplayCommand &start = m_commands.front();
    m_host.SetEpochSeconds(start.value);
    m_host.SetNowMs(0);
    m_nNext = 1;
    m_host.SetIdleHandler([this](std::optional<std::uint64_t> d) { return Idle(d); });
    // At the end of the script the loop finds no more events: the window
    // goes as by a close, so every object is released, but the program has
    // not ended by itself, so there is no exit line.
    const int code = RunApplication(m_host, SW_SHOWNORMAL);
    m_host.SetIdleHandler({});
    if (m_nFailure)
        return m_nFailure;
    if (m_bScriptEnded)
        return 0;
    return Exit(code);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quarzel-replay SCRIPT   (a file, or - for standard input)\n");
        return 2;
    }
    const std::string path = argv[1];
    ParsedScript script;
    if (path == "-") {
        script = ParseScript(std::cin);
    } else {
        std::ifstream in(path);
        if (!in) {
            std::fprintf(stderr, "quarzel-replay: cannot open %s\n", path.c_str());
            return 2;
        }
        script = ParseScript(in);
    }
    if (script.error) {
        std::fprintf(stderr, "quarzel-replay: %s:%d: %s\n", path == "-" ? "<stdin>" : path.c_str(),
                     script.error->line, script.error->message.c_str());
        return 2;
    }

    HeadlessHost host;
    SetHost(&host);
    Replay replay(host, script.commands);
    const int code = replay.Run();
    std::fflush(stdout);
    SetHost(nullptr);
    return code;
}
