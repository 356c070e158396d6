// quarzel-replay: runs the real application on the headless host, feeds it
// the events of a script and writes a trace line wherever the script asks.
//   quarzel-replay SCRIPT   (a file, or - for standard input)
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/cqzlapp.h"
#include "platform/framework/runtime.h"
#include "platform/framework/winapp.h"
#include "platform/headless/host.h"
#include "tools/replay/executor.h"
#include "tools/replay/script.h"

namespace {

// Writes the exit line once; returns the code.
int Exit(int code) {
    static bool s_bWritten = false;
    if (!s_bWritten) {
        std::printf("{\"exit\":%d}\n", code);
        std::fflush(stdout);
        s_bWritten = true;
    }
    return code;
}

// Plays the script; returns the tool's exit code.
int Play(HeadlessHost &host, const std::vector<ReplayCommand> &commands) {
    // A fatal error ends the process from inside the game: the exit line
    // still comes last.
    host.OnExit([](int code) { Exit(code); });
    std::size_t next = 0;
    // Under a held box the box's loop takes the commands that follow.
    CReplayExecutor exec(
        host, [](const std::string &line) { std::printf("%s\n", line.c_str()); },
        [&]() -> const ReplayCommand * {
            return next < commands.size() ? &commands[next++] : nullptr;
        });
    while (next < commands.size() && !exec.Ended())
        exec.Execute(commands[next++]);
    if (exec.ShotFailed())
        return 1;
    if (exec.Ended())
        return Exit(exec.ExitCode());
    // The end of the script: the program has not ended, so there is no exit
    // line; the window goes quietly so every object is released.
    exec.Finish();
    return 0;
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
    const int code = Play(host, script.commands);
    std::fflush(stdout);
    SetHost(nullptr);
    return code;
}
