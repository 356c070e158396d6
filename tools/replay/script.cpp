// Parsing and checking of replay scripts.
#include "tools/replay/script.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

#include "app/cqzlwnd.h"

namespace {

// Splits at spaces, tabs and carriage returns, so scripts with CR LF line ends parse too; runs of
// separators make no empty words, e.g. "menu  104\r" gives "menu" and "104".
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r'))
            ++i;
        std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r')
            ++i;
        if (i > start)
            words.push_back(s.substr(start, i - start));
    }
    return words;
}

// A decimal integer in [lo, hi], nothing else.
std::optional<std::int64_t> Integer(std::string_view word, std::int64_t lo, std::int64_t hi) {
    std::int64_t value = 0;
    // from_chars refuses leading whitespace and '+', and fails on values beyond 64 bits; the end
    // check rejects words such as "55ms".
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    if (value < lo || value > hi)
        return std::nullopt;
    return value;
}

} // namespace

// Reads the whole stream line by line; the first error stops parsing and is reported with its line
// number.
ParsedScript ParseScript(std::istream &in) {
    using Kind = ReplayCommand::Kind;
    struct Syntax {
        std::string_view name;
        Kind kind;
        const char *argument; // null: none
        std::int64_t lo, hi;
    };
    // The lo..hi pair bounds the argument; for menu it only frames the ids, and the exact list is
    // checked below.
    static const Syntax table[] = {
        {"start", Kind::Start, "a start time T in seconds since the epoch (0..4294967295)", 0,
         4294967295LL},
        {"mouse", Kind::Mouse, "a client x (0..599)", 0, 599},
        {"menu", Kind::Menu, "a command id (101, 102, 103, 104, 106 or 107)", ID_GAME_NEW,
         ID_LANG_GERMAN},
        {"select", Kind::Select, nullptr, 0, 0},
        {"activate", Kind::Activate, "an activation state (0 or 1)", 0, 1},
        {"wait", Kind::Wait, "milliseconds (0..86400000)", 0, 86400000},
        {"paint", Kind::Paint, nullptr, 0, 0},
        {"close", Kind::Close, nullptr, 0, 0},
        {"state", Kind::State, nullptr, 0, 0},
        {"shot", Kind::Shot, nullptr, 0, 0},
        {"dismiss", Kind::Dismiss, nullptr, 0, 0},
    };

    ParsedScript result;
    // Clears the commands, so a caller gets either a complete script or an error, never part of
    // one.
    auto fail = [&](int line, std::string message) {
        result.commands.clear();
        result.error = ScriptError{line, std::move(message)};
        return result;
    };

    std::string text;
    int lineNo = 0;
    // Zero means no box is held; line numbers start at 1, so zero never names a line.
    int heldSince = 0; // the line of `menu 104 hold` while its box is open
    while (std::getline(in, text)) {
        ++lineNo;
        std::string_view line = text;
        // A '#' starts a comment anywhere on the line: "wait 55 # pause" leaves "wait 55".
        if (auto hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        auto words = Words(line);
        if (words.empty())
            continue;

        const Syntax *syntax = nullptr;
        for (const Syntax &s : table)
            if (s.name == words[0])
                syntax = &s;
        if (!syntax)
            return fail(lineNo, "unknown command '" + std::string(words[0]) + "'");

        ReplayCommand cmd{syntax->kind, 0, {}, lineNo};
        // The file name is a single word, so it cannot contain spaces or tabs.
        if (syntax->kind == Kind::Shot) {
            if (words.size() != 2)
                return fail(lineNo, "shot takes one file name");
            cmd.file = std::string(words[1]);
        } else if (syntax->kind == Kind::Menu && words.size() == 3 && words[2] == "hold") {
            if (words[1] != std::to_string(ID_INFO))
                return fail(lineNo, "only the info box can be held: menu " +
                                        std::to_string(ID_INFO) + " hold");
            cmd.value = ID_INFO;
            cmd.bHold = true;
        } else if (syntax->argument) {
            if (words.size() != 2)
                return fail(lineNo, std::string(words[0]) + " takes " + syntax->argument);
            auto value = Integer(words[1], syntax->lo, syntax->hi);
            bool ok = value.has_value();
            if (ok && syntax->kind == Kind::Menu) {
                static const int ids[] = {ID_GAME_NEW, ID_GAME_QUIT,    ID_GAME_CONTINUE,
                                          ID_INFO,     ID_LANG_ENGLISH, ID_LANG_GERMAN};
                ok = std::find(std::begin(ids), std::end(ids), *value) != std::end(ids);
            }
            if (!ok)
                return fail(lineNo, std::string(words[0]) + " takes " + syntax->argument +
                                        ", not '" + std::string(words[1]) + "'");
            cmd.value = *value;
        } else if (words.size() != 1) {
            return fail(lineNo, std::string(words[0]) + " takes no argument");
        }

        // While a box is held only commands its loop can carry are allowed, and dismiss is valid
        // only then.
        if (heldSince) {
            const bool allowed = cmd.kind == Kind::Wait || cmd.kind == Kind::State ||
                                 cmd.kind == Kind::Shot || cmd.kind == Kind::Mouse ||
                                 cmd.kind == Kind::Dismiss;
            if (!allowed)
                return fail(lineNo, std::string(words[0]) + " while the info box of line " +
                                        std::to_string(heldSince) +
                                        " is open (only wait, state, shot, mouse or dismiss)");
        } else if (cmd.kind == Kind::Dismiss) {
            return fail(lineNo, "dismiss without an open box");
        }
        if (cmd.bHold)
            heldSince = lineNo;
        if (cmd.kind == Kind::Dismiss)
            heldSince = 0;

        // Blank and comment lines before start are fine, since they add no command.
        const bool first = result.commands.empty();
        if (first && cmd.kind != Kind::Start)
            return fail(lineNo, "the script must begin with start");
        if (!first && cmd.kind == Kind::Start)
            return fail(lineNo, "start comes only once");
        result.commands.push_back(std::move(cmd));
    }
    if (result.commands.empty())
        return fail(lineNo == 0 ? 1 : lineNo, "the script has no start");
    // Points back to the line that held the box.
    if (heldSince)
        return fail(heldSince, "the info box held here is never dismissed");
    return result;
}
