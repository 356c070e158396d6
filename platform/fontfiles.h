// Where font files come from: the lookup of a family name to a face file.
// On Linux fontconfig answers (font_fontconfig.cpp); the browser build's
// face renderer serves its one font file (web/mkfaces.cpp), and FreeType
// renders it the same way on both (font_freetype.cpp).
#pragma once

#include <optional>
#include <string>
#include <vector>

// A face file and the family it belongs to.
struct FontFile {
    std::string file;
    int index = 0; // face index within the file
    std::string family;
};

// False when no font files can be looked up at all.
bool FontFilesAvailable();

// The scalable face file that serves `family` at a weight (100..900) and
// slant. When `strict`, only the family itself or a replacement the
// configuration binds firmly to it counts; otherwise the best match of any
// family does. Nothing when there is no such face.
std::optional<FontFile> MatchFontFile(const std::string &family, bool strict, int nWeight,
                                      bool bItalic);

// Every outline face file known, sorted by file name and index.
std::vector<FontFile> AllFontFiles();
