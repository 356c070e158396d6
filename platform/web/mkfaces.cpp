// Renders the faces the page draws with and writes them as the C++ tables of
// packed_faces.h. It runs at build time under Node (compiled by emscripten,
// with the real file system) on the FreeType font code of the Linux build,
// from the font file the Linux build finds for the game's names, so the
// page's text is the Linux build's by construction.
//
//   mkfaces OUTPUT.cpp FONT-FILE FAMILY HEIGHTxWIDTH...
//
// Each glyph is drawn by FontFace::Draw onto a blank surface and read back
// as row runs: the page draws exactly the pixels the Linux build draws.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/fontfiles.h"
#include "platform/fonts.h"
#include "platform/web/packed_faces.h"

namespace {

std::string g_file, g_family;

} // namespace

// The one font file serves every name, as it does in the page.
bool FontFilesAvailable() {
    return true;
}

std::optional<FontFile> MatchFontFile(const std::string &, bool, int, bool) {
    return FontFile{g_file, 0, g_family};
}

std::vector<FontFile> AllFontFiles() {
    return {FontFile{g_file, 0, g_family}};
}

namespace {

// Whether a span's coordinate can be packed.
bool FitsSpan(int v) {
    return v >= INT8_MIN && v <= INT8_MAX;
}

// The runs of glyph c: drawn with its pen on the baseline of a cell at the
// top of a surface wide enough for any glyph of the face.
std::vector<PackedSpan> GlyphRuns(const FontFace &face, unsigned char c) {
    const int margin = 4 * (face.CellHeight() + 8);
    Surface surface(2 * margin, face.CellHeight());
    char ch = static_cast<char>(c);
    face.Draw(surface, margin, 0, &ch, 1, 0xFFFFFF, 0, false);
    std::vector<PackedSpan> runs;
    for (int y = 0; y < surface.Height(); ++y) {
        const COLORREF *row = surface.Row(y);
        for (int x = 0; x < surface.Width();) {
            if (!row[x]) {
                ++x;
                continue;
            }
            int start = x;
            while (x < surface.Width() && row[x])
                ++x;
            if (start == 0 || x == surface.Width()) {
                std::fprintf(stderr, "mkfaces: glyph %d reaches the surface's edge\n", c);
                std::exit(1);
            }
            const int dy = y - face.Ascent(), x0 = start - margin, x1 = x - margin;
            if (!FitsSpan(dy) || !FitsSpan(x0) || !FitsSpan(x1)) {
                std::fprintf(stderr, "mkfaces: glyph %d is too large to pack\n", c);
                std::exit(1);
            }
            runs.push_back({static_cast<std::int8_t>(dy), static_cast<std::int8_t>(x0),
                            static_cast<std::int8_t>(x1)});
        }
    }
    return runs;
}

// Orders glyphs by their runs, so that glyphs drawn alike are found.
struct RunsLess {
    bool operator()(const std::vector<PackedSpan> &a, const std::vector<PackedSpan> &b) const {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(), [](const PackedSpan &x, const PackedSpan &y) {
                return std::tie(x.dy, x.x0, x.x1) < std::tie(y.dy, y.x0, y.x1);
            });
    }
};

void WriteFace(std::FILE *out, int index, int height, int width, const FontFace &face) {
    std::vector<PackedSpan> spans;
    std::vector<std::uint32_t> first;
    std::vector<std::uint16_t> count;
    // A glyph drawn exactly as an earlier one (the box of every character
    // the font lacks) shares its spans.
    std::map<std::vector<PackedSpan>, std::uint32_t, RunsLess> drawn;
    for (int c = 0; c < 256; ++c) {
        std::vector<PackedSpan> runs = GlyphRuns(face, static_cast<unsigned char>(c));
        if (runs.size() > UINT16_MAX) {
            std::fprintf(stderr, "mkfaces: glyph %d has too many runs to pack\n", c);
            std::exit(1);
        }
        auto [it, isNew] = drawn.emplace(runs, static_cast<std::uint32_t>(spans.size()));
        if (isNew)
            spans.insert(spans.end(), runs.begin(), runs.end());
        first.push_back(it->second);
        count.push_back(static_cast<std::uint16_t>(runs.size()));
    }

    std::fprintf(out, "const PackedSpan kSpans%d[] = {", index);
    for (std::size_t k = 0; k < spans.size(); ++k)
        std::fprintf(out, "%s{%d,%d,%d},", k % 8 ? "" : "\n    ", spans[k].dy, spans[k].x0,
                     spans[k].x1);
    std::fprintf(out, "\n    {0,0,0}};\n\n");
    std::fprintf(out,
                 "const PackedFace kFace%d = {\n    %d, %d, \"%s\", \"%s\", %d, %d, %d, %a,\n    {",
                 index, height, width, face.Family().c_str(), face.File().c_str(), face.Ascent(),
                 face.Descent(), face.AverageCharWidth(), face.HorizontalScale());
    for (int c = 0; c < 256; ++c)
        std::fprintf(out, "%s%d,", c % 16 ? "" : "\n     ",
                     face.CharAdvance(static_cast<unsigned char>(c)));
    std::fprintf(out, "},\n    {");
    for (int c = 0; c < 256; ++c)
        std::fprintf(out, "%s%u,", c % 16 ? "" : "\n     ", first[static_cast<std::size_t>(c)]);
    std::fprintf(out, "},\n    {");
    for (int c = 0; c < 256; ++c)
        std::fprintf(out, "%s%u,", c % 16 ? "" : "\n     ", count[static_cast<std::size_t>(c)]);
    std::fprintf(out, "},\n    %zu, kSpans%d};\n\n", spans.size(), index);
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 5) {
        std::fputs("usage: mkfaces OUTPUT.cpp FONT-FILE FAMILY HEIGHTxWIDTH...\n", stderr);
        return 2;
    }
    // Nothing of this run goes to a cache folder.
    unsetenv("XDG_CACHE_HOME");
    unsetenv("HOME");
    g_file = argv[2];
    g_family = argv[3];
    std::string text = "// Generated by mkfaces from " + g_file +
                       "; do not edit.\n"
                       "#include \"platform/web/packed_faces.h\"\n\nnamespace {\n\n";
    std::FILE *out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fputs(text.c_str(), out);
    int count = 0;
    for (int i = 4; i < argc; ++i, ++count) {
        int height = 0, width = 0;
        if (std::sscanf(argv[i], "%dx%d", &height, &width) != 2 || height <= 0 || width < 0) {
            std::fprintf(stderr, "mkfaces: %s is no HEIGHTxWIDTH\n", argv[i]);
            return 2;
        }
        std::shared_ptr<const FontFace> face =
            FontFace::Create(g_family.c_str(), height, width, 400, false);
        if (!face) {
            std::fprintf(stderr, "mkfaces: FreeType cannot render %s\n", g_file.c_str());
            return 1;
        }
        WriteFace(out, count, height, width, *face);
    }
    std::fputs("} // namespace\n\nconst PackedFace kPackedFaces[] = {", out);
    for (int i = 0; i < count; ++i)
        std::fprintf(out, "kFace%d, ", i);
    std::fprintf(out, "};\nconst int kPackedFaceCount = %d;\n", count);
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
