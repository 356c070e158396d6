// Fonts in the browser: the faces packed with the page (packed_faces.h).
// Every face name is served by the one family packed, as the Linux build
// serves the game's names with the same file; a size that was not packed
// draws no text and is reported once on standard error.
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/fonts.h"
#include "platform/web/packed_faces.h"

// Builds FontFaces from the packed tables, each once.
class FontRegistry {
public:
    static std::shared_ptr<const FontFace> Create(int nHeight, int nWidth) {
        static std::mutex mutex;
        static std::vector<std::shared_ptr<const FontFace>> built(kPackedFaceCount);
        std::lock_guard<std::mutex> lock(mutex);
        if (nHeight == 0)
            nHeight = FONT_DEFAULT_CELL_HEIGHT;
        if (nWidth < 0)
            nWidth = -nWidth;
        for (int i = 0; i < kPackedFaceCount; ++i) {
            const PackedFace &p = kPackedFaces[i];
            if (p.height != nHeight || p.width != nWidth)
                continue;
            if (!built[i])
                built[i] = Unpack(p);
            return built[i];
        }
        static bool reported = false;
        if (!reported)
            std::fprintf(stderr,
                         "quarzel: no face packed at %d x %d pixels; its texts are not drawn\n",
                         nHeight, nWidth);
        reported = true;
        return nullptr;
    }

private:
    static std::shared_ptr<const FontFace> Unpack(const PackedFace &p) {
        std::shared_ptr<FontFace> font(new FontFace);
        font->m_strFamily = p.family;
        font->m_strFile = p.file;
        font->m_nAscent = p.ascent;
        font->m_nDescent = p.descent;
        font->m_nAvgWidth = p.avgWidth;
        font->m_dScaleX = p.scaleX;
        std::uint32_t spans = p.firstSpan[256];
        font->m_spans.resize(spans);
        for (std::uint32_t k = 0; k < spans; ++k)
            font->m_spans[k] = {p.spans[k].dy, p.spans[k].x0, p.spans[k].x1};
        for (int c = 0; c < 256; ++c) {
            font->m_glyphs[c].advance = p.advance[c];
            font->m_glyphs[c].firstSpan = p.firstSpan[c];
            font->m_glyphs[c].spanCount = p.firstSpan[c + 1] - p.firstSpan[c];
        }
        return font;
    }
};

std::shared_ptr<const FontFace> FontFace::Create(const char *, int nHeight, int nWidth, int, bool) {
    return FontRegistry::Create(nHeight, nWidth);
}
