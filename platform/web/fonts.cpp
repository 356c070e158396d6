// Fonts in the browser: the faces packed with the page (packed_faces.h).
// Every face name is served by the one family packed, as the Linux build
// serves the game's names with the same file; a size that was not packed
// draws no text and is reported on standard error.
#include <cstdio>
#include <memory>

#include "platform/fonts.h"
#include "platform/web/packed_faces.h"

// Unpacks the face packed at the request's size; the registry keeps it.
std::shared_ptr<const FontFace> FontEngine::Render(const FontRequest &request) {
    for (int i = 0; i < kPackedFaceCount; ++i) {
        const PackedFace &p = kPackedFaces[i];
        if (p.height != request.height || p.width != request.width)
            continue;
        std::shared_ptr<FontFace> font(new FontFace);
        font->m_strFamily = p.family;
        font->m_strFile = p.file;
        font->m_nAscent = p.ascent;
        font->m_nDescent = p.descent;
        font->m_nAvgWidth = p.avgWidth;
        font->m_dScaleX = p.scaleX;
        font->m_spans.resize(p.spanTotal);
        for (std::uint32_t k = 0; k < p.spanTotal; ++k)
            font->m_spans[k] = {p.spans[k].dy, p.spans[k].x0, p.spans[k].x1};
        for (int c = 0; c < 256; ++c) {
            font->m_glyphs[c].advance = p.advance[c];
            font->m_glyphs[c].firstSpan = p.firstSpan[c];
            font->m_glyphs[c].spanCount = p.spanCount[c];
        }
        return font;
    }
    std::fprintf(stderr, "quarzel: no face packed at %d x %d pixels\n", request.height,
                 request.width);
    return nullptr;
}
