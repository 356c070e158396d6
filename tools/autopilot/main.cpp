// quarzel-autopilot: plays long games on the headless host and writes the
// replay script of everything it did to standard output, for soak and
// memory-check runs of quarzel-replay. A summary goes to standard error.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/framework/runtime.h"
#include "platform/headless/host.h"
#include "platform/host.h"
#include "tools/autopilot/pilot.h"

namespace {

// Printed to standard error whenever Parse rejects the command line, and main then exits with 2;
// the defaults it lists are those PilotOptions starts with.
const char USAGE[] = "usage: quarzel-autopilot [options] > SCRIPT\n"
                     "  --ticks N        ball ticks to play while a game runs (default 200000)\n"
                     "  --start T        epoch seconds of the script's start (seeds the game)\n"
                     "  --seed S         the autopilot's own choices (default 1)\n"
                     "  --game MIN-MAX   ball ticks before a game is let go (default 3000-30000)\n"
                     "  --sparse         no state line after every timer tick\n"
                     "  --no-quit        end the script without choosing Quit\n"
                     "  --interludes N   a pause, language switch or info box every N ticks on\n"
                     "                   average (default 3000; 0: none)\n";

// Accepts only a whole decimal number: an empty word (end == text), trailing characters such as
// "12x", and overflow (errno set by strtoull) all fail, and a leading '-' is refused because
// strtoull would otherwise take "-1" and wrap it to the largest value.
bool Number(const char *text, std::uint64_t &value) {
    char *end = nullptr;
    // Must be cleared first, since strtoull sets errno only on failure.
    errno = 0;
    unsigned long long v = std::strtoull(text, &end, 10);
    if (errno || end == text || *end || text[0] == '-')
        return false;
    value = v;
    return true;
}

// Options are taken left to right, a repeated one overwriting the earlier value; an unknown word,
// a missing value or one out of range fails the whole parse.
bool Parse(int argc, char **argv, PilotOptions &o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::uint64_t v = 0;
        // Moves i onto the value only when one exists; thanks to short-circuiting it runs only
        // once the option's name has matched.
        auto next = [&](std::uint64_t &out) { return i + 1 < argc && Number(argv[++i], out); };
        if (arg == "--ticks" && next(v)) {
            o.nTicks = v;
        } else if (arg == "--start" && next(v) && v <= 4294967295ULL) {
            o.nStart = static_cast<std::uint32_t>(v);
        } else if (arg == "--seed" && next(v) && v <= 4294967295ULL) {
            o.nSeed = static_cast<std::uint32_t>(v);
        } else if (arg == "--game" && i + 1 < argc) {
            std::string range = argv[++i];
            auto dash = range.find('-');
            std::uint64_t lo = 0, hi = 0;
            if (dash == std::string::npos || !Number(range.substr(0, dash).c_str(), lo) ||
                !Number(range.substr(dash + 1).c_str(), hi) || lo > hi || hi > 4294967295ULL)
                return false;
            o.nGameMin = lo;
            o.nGameMax = hi;
        } else if (arg == "--sparse") {
            o.bStateEveryTick = false;
        } else if (arg == "--no-quit") {
            o.bQuit = false;
        } else if (arg == "--interludes" && next(v) && v <= 4294967295ULL) {
            o.nInterludes = static_cast<std::uint32_t>(v);
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    PilotOptions options;
    if (!Parse(argc, argv, options)) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    // The game reads and writes its settings file in the current directory:
    // the autopilot plays in a folder of its own, so it starts in English
    // and leaves nothing behind.
    namespace fs = std::filesystem;
    // mkdtemp fills in the trailing X's in place, so afterwards tmpl holds the folder actually
    // made.
    std::string tmpl = (fs::temp_directory_path() / "quarzel-autopilot-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        std::perror("quarzel-autopilot: cannot make a working folder");
        return 1;
    }
    // Remembered so the working folder can be left before it is removed.
    const fs::path home = fs::current_path();
    fs::current_path(tmpl);

    std::ios::sync_with_stdio(false);
    HeadlessHost host;
    // The host stays installed for the pilot's whole run and is taken away only after the script
    // has been flushed.
    SetHost(&host);
    CPilot pilot(host, options, std::cout);
    const bool ok = pilot.Run();
    std::cout.flush();
    SetHost(nullptr);

    // The error_code overload keeps a failed removal from throwing or changing the exit code.
    fs::current_path(home);
    std::error_code ec;
    fs::remove_all(tmpl, ec);

    // The summary is written whether or not Run succeeded.
    const PilotSummary &s = pilot.Summary();
    std::fprintf(stderr,
                 "quarzel-autopilot: %llu ball ticks, %d games (%d over), %d balls lost "
                 "(%d before the planned end), %d language switches, %llu script lines\n",
                 static_cast<unsigned long long>(s.nBallTicks), s.nGames, s.nGamesOver,
                 s.nBallsLost, s.nBallsLostEarly, s.nLanguageSwitches,
                 static_cast<unsigned long long>(s.nScriptLines));
    // Run returns false when the program ended by itself; with --no-quit that is a failure, while
    // with Quit allowed only a broken standard output gives 1.
    if (!ok && !options.bQuit)
        return 1;
    // std::cout turns false once any write of the script failed.
    return std::cout ? 0 : 1;
}
