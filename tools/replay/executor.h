// CReplayExecutor: carries out replay commands on the headless host, the one
// way quarzel-replay and quarzel-autopilot both do it. Each command becomes
// events for the program's own message loop (the framework's, as in the
// game), which then runs until the program waits again; under a held message
// box the box's loop asks for the next commands itself.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/host.h"
#include "tools/replay/script.h"

class CQZLWnd;
class HeadlessHost;

class CReplayExecutor {
public:
    // Gives the next command of the script, or null at its end. Asked only
    // while a held box is open, when the box's loop wants its next event.
    using Source = std::function<const ReplayCommand *()>;
    // Takes each trace line; none: the lines are not made, but the sounds and
    // boxes recorded are dropped at every wait as a trace line would take them.
    using TraceSink = std::function<void(const std::string &line)>;

    CReplayExecutor(HeadlessHost &host, TraceSink trace, Source source = nullptr);
    ~CReplayExecutor();
    CReplayExecutor(const CReplayExecutor &) = delete;
    CReplayExecutor &operator=(const CReplayExecutor &) = delete;

    // Carries out one command (`start` first). Does nothing once Ended().
    void Execute(const ReplayCommand &cmd);
    // The program has ended (Quit, close, a failed start-up), or a shot
    // could not be written; ExitCode() says how the tool ends.
    bool Ended() const;
    // The program's exit code (255 after a failed start-up), or 1 when a shot
    // could not be written.
    int ExitCode() const;
    bool ShotFailed() const { return m_bShotFailed; }
    // The end of a script that left the program running: the window goes
    // quietly, so every object is released.
    void Finish();

    // The main window, while there is one.
    CQZLWnd *Window() const;

private:
    // Queues the command's events or sets its clock goal; true when the
    // program has events to take.
    bool Carry(const ReplayCommand &cmd);
    void Queue(EventKind kind, int id = 0, int x = 0, int y = 0, int state = 0);
    // The headless host's idle handler: the default virtual clock in the main
    // flow; under a held box, the next commands of the source.
    bool Idle(std::optional<std::uint64_t> deadlineMs);

    HeadlessHost &m_host;
    TraceSink m_trace;
    Source m_source;
    std::optional<std::uint64_t> m_waitEnd; // the clock's goal in a `wait`
    bool m_bStartFailed = false;
    bool m_bShotFailed = false;
};

// A command as its script line ("menu 104 hold", "wait 55").
std::string FormatCommand(const ReplayCommand &cmd);
