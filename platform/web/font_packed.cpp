// Font files in the browser: the page carries one font file, Liberation
// Serif, packed into its file system at build time (the same file the Linux
// build finds through fontconfig, so text comes out pixel for pixel the
// same). It serves its own family, the names it is metric-compatible with,
// and every non-strict request.
#include <cctype>
#include <cstdio>

#include "platform/fontfiles.h"

namespace {

constexpr const char *kFile = "/fonts/LiberationSerif-Regular.ttf";
constexpr const char *kFamily = "Liberation Serif";
// The families Liberation Serif stands in for.
constexpr const char *kServes[] = {"liberation serif", "times new roman", "times", "serif"};

std::string Lower(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool Packed() {
    std::FILE *f = std::fopen(kFile, "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

} // namespace

bool FontFilesAvailable() {
    static const bool available = Packed();
    return available;
}

std::optional<FontFile> MatchFontFile(const std::string &family, bool strict, int, bool) {
    if (!FontFilesAvailable())
        return std::nullopt;
    bool served = false;
    for (const char *name : kServes)
        if (Lower(family) == name)
            served = true;
    if (strict && !served)
        return std::nullopt;
    return FontFile{kFile, 0, kFamily};
}

std::vector<FontFile> AllFontFiles() {
    if (!FontFilesAvailable())
        return {};
    return {FontFile{kFile, 0, kFamily}};
}
