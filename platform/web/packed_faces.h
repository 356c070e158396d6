// The faces the page draws with, rendered at build time by FreeType (the
// Linux build's font code, see mkfaces.cpp) and compiled into the page as
// tables, so that the page carries neither FreeType nor a font file and its
// text is the Linux build's pixel for pixel.
#pragma once

#include <cstdint>

// A byte each: the faces' glyphs are less than 128 pixels from their pen
// (mkfaces checks it), and the spans are most of the page's program.
struct PackedSpan {
    std::int8_t dy, x0, x1; // pixels x0..x1-1 of row dy, relative to the pen on the baseline
};

struct PackedFace {
    int height, width; // the request it answers: cell height and average width
    const char *family;
    const char *file;
    int ascent, descent, avgWidth;
    double scaleX;
    std::int32_t advance[256];
    // Glyph c's runs are spans[firstSpan[c] .. firstSpan[c] + spanCount[c]); glyphs
    // drawn alike share them.
    std::uint32_t firstSpan[256];
    std::uint16_t spanCount[256];
    std::uint32_t spanTotal;
    const PackedSpan *spans;
};

// In the generated packed_faces.cpp.
extern const PackedFace kPackedFaces[];
extern const int kPackedFaceCount;
