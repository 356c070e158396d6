// The settings file's entries as a test reads them on its own, without the
// game's reader: runs of bytes between white space, up to the first NUL byte.
// Fault tests and the settings fuzz target check the game's rewrites with it.
#pragma once

#include <string>
#include <vector>

namespace settings_test {

inline bool IsEntrySeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline std::vector<std::string> Entries(const std::string &sBytes) {
    std::vector<std::string> entries;
    std::string sRun;
    for (char c : sBytes) {
        if (c == '\0')
            break;
        if (IsEntrySeparator(c)) {
            if (!sRun.empty())
                entries.push_back(sRun);
            sRun.clear();
        } else {
            sRun.push_back(c);
        }
    }
    if (!sRun.empty())
        entries.push_back(sRun);
    return entries;
}

} // namespace settings_test
