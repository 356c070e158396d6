// libFuzzer target for the replay script reader. Aborts when a script is accepted that
// breaks the script's rules (one start, first; arguments in range; line numbers rising and
// inside the text) or when a rejected script keeps commands or names no line.
#include "tools/replay/script.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// Writes the reason and the line to stderr, then aborts, so that libFuzzer records the input as a
// crash; a line of 0 is passed when the fault belongs to no single command.
void Fail(const char *pszWhat, int nLine) {
    std::fprintf(stderr, "script reader: %s (line %d)\n", pszWhat, nLine);
    std::abort();
}

bool InRange(const ReplayCommand &cmd) {
    using Kind = ReplayCommand::Kind;
    switch (cmd.kind) {
    case Kind::Start:
        // Start takes 0 through 4294967295, the whole unsigned 32-bit range; the LL suffix keeps
        // the bound from overflowing int.
        return cmd.value >= 0 && cmd.value <= 4294967295LL;
    case Kind::Mouse:
        return cmd.value >= 0 && cmd.value <= 599;
    case Kind::Menu:
        // Only six menu values pass: 101 through 107, leaving out 105.
        return cmd.value >= 101 && cmd.value <= 107 && cmd.value != 105;
    case Kind::Activate:
        return cmd.value == 0 || cmd.value == 1;
    case Kind::Wait:
        return cmd.value >= 0 && cmd.value <= 86400000;
    case Kind::Shot:
        return !cmd.file.empty() && cmd.file.find_first_of(" \t\r\n") == std::string::npos;
    // Any kind not listed above must carry a value of 0.
    default:
        return cmd.value == 0;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pData, std::size_t nSize) {
    const std::string sText(reinterpret_cast<const char *>(pData), nSize);
    std::istringstream in(sText);
    const ParsedScript script = ParseScript(in);
    // Counts the line ends, plus one for a last line with no line end; empty text counts as one
    // line. For example, "a\nb" gives 1 + 1 = 2 and "a\n" gives 1 + 0 = 1.
    const int nLines = static_cast<int>(std::count(sText.begin(), sText.end(), '\n')) +
                       (sText.empty() || sText.back() != '\n' ? 1 : 0);
    if (script.error) {
        if (!script.commands.empty())
            Fail("a rejected script keeps commands", script.error->line);
        if (script.error->line < 1 || script.error->line > nLines)
            Fail("the error names a line outside the text", script.error->line);
        if (script.error->message.empty())
            Fail("the error has no message", script.error->line);
        return 0;
    }
    if (script.commands.empty() || script.commands[0].kind != ReplayCommand::Kind::Start)
        Fail("an accepted script does not begin with start", 0);
    // Starting at 0 makes the first command's line at least 1; the strict comparison below also
    // rejects two commands on one line.
    int nPrevious = 0;
    for (std::size_t i = 0; i < script.commands.size(); ++i) {
        const ReplayCommand &cmd = script.commands[i];
        if (i > 0 && cmd.kind == ReplayCommand::Kind::Start)
            Fail("a second start", cmd.line);
        if (cmd.line <= nPrevious || cmd.line > nLines)
            Fail("line numbers out of order or outside the text", cmd.line);
        if (!InRange(cmd))
            Fail("an argument out of range", cmd.line);
        nPrevious = cmd.line;
    }
    return 0;
}
