// The replay script: one command per line, parsed and checked as a whole
// before anything runs, so a malformed line stops the tool with its number.
// Under a held box only wait, state, shot, mouse and dismiss may come, and the
// box must be dismissed before the script ends.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

struct ReplayCommand {
    enum class Kind {
        Start,
        Mouse,
        Menu,
        Select,
        Activate,
        Wait,
        Paint,
        Close,
        State,
        Shot,
        Dismiss
    };
    Kind kind;
    std::int64_t value = 0; // T, X, ID, A or MS
    std::string file{};     // shot
    int line = 0;           // line number in the script, from 1
    bool bHold = false;     // menu 104 hold: the box stays open until dismiss
};

struct ScriptError {
    int line;
    std::string message;
};

// The commands, or the first malformed line.
struct ParsedScript {
    std::vector<ReplayCommand> commands;
    std::optional<ScriptError> error;
};

ParsedScript ParseScript(std::istream &in);
