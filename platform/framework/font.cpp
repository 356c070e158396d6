// Text output shared by every platform: the legacy face names, the default
// face, drawing a FontFace's glyph shapes onto a surface, CFont and
// CDC::TextOut. The platform's font engine makes the shapes (FreeType in
// font_freetype.cpp, GDI in win32/font_gdi.cpp).
#include "platform/fonts.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "platform/framework/gdi.h"

namespace {

// Legacy face names that no installed family carries, and the family that
// stands in for each. Every platform knows the stand-ins or their
// metric-compatible replacements, but not the legacy names themselves.
struct Substitution {
    const char *legacy;
    const char *family;
};
constexpr Substitution kSubstitutions[] = {
    {"TmsRmn", "Times New Roman"},
    {"Tms Rmn", "Times New Roman"},
    {"Helv", "Arial"},
};

bool SameName(const std::string &a, const char *b) {
    std::size_t n = std::char_traits<char>::length(b);
    if (a.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

std::string FontFamilyFor(const char *faceName) {
    std::string name = faceName ? faceName : "";
    for (const Substitution &s : kSubstitutions)
        if (SameName(name, s.legacy))
            return s.family;
    return name;
}

std::shared_ptr<const FontFace> FontFace::Default() {
    static const std::shared_ptr<const FontFace> face =
        Create("serif", FONT_DEFAULT_CELL_HEIGHT, 0, 400, false);
    return face;
}

int FontFace::TextExtent(const char *s, int n) const {
    if (!s)
        return 0;
    int extent = 0;
    for (int i = 0; i < n; ++i)
        extent += m_glyphs[static_cast<unsigned char>(s[i])].advance;
    return extent;
}

int FontFace::Draw(Surface &surface, int x, int y, const char *s, int n, COLORREF fg, COLORREF bk,
                   bool opaque) const {
    if (!s || n <= 0)
        return 0;
    int extent = TextExtent(s, n);
    // Positions far off the surface are worked in 64 bits and clamped, so
    // no sum can overflow.
    auto clampX = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
    };
    std::int64_t top = y, bottom = static_cast<std::int64_t>(y) + CellHeight();
    if (opaque)
        surface.Fill(CRect(clampX(x), clampX(top), clampX(static_cast<std::int64_t>(x) + extent),
                           clampX(bottom)),
                     bk);

    // Glyph pixels stay inside the cell rows and on the surface.
    int clipTop = static_cast<int>(std::max<std::int64_t>(top, 0));
    int clipBottom = static_cast<int>(std::min<std::int64_t>(bottom, surface.Height()));
    if (clipTop >= clipBottom)
        return extent;
    const std::int64_t width = surface.Width();
    const std::int64_t baseline = static_cast<std::int64_t>(y) + m_nAscent;
    std::int64_t pen = x;
    std::int64_t minX = width, maxX = 0;
    for (int i = 0; i < n; ++i) {
        const Glyph &g = m_glyphs[static_cast<unsigned char>(s[i])];
        const Span *span = m_spans.data() + g.firstSpan;
        for (std::uint32_t k = 0; k < g.spanCount; ++k, ++span) {
            std::int64_t py = baseline + span->dy;
            if (py < clipTop || py >= clipBottom)
                continue;
            std::int64_t x0 = std::max<std::int64_t>(pen + span->x0, 0);
            std::int64_t x1 = std::min<std::int64_t>(pen + span->x1, width);
            if (x0 >= x1)
                continue;
            COLORREF *row = surface.Row(static_cast<int>(py));
            std::fill(row + x0, row + x1, fg);
            minX = std::min(minX, x0);
            maxX = std::max(maxX, x1);
        }
        pen += g.advance;
    }
    if (minX < maxX)
        surface.MarkDamaged(
            CRect(static_cast<int>(minX), clipTop, static_cast<int>(maxX), clipBottom));
    return extent;
}

CFont::CFont() = default;

CFont::~CFont() = default;

// A width of 0 leaves the width to the platform. It picks an average
// character width of a third of the cell height: a little narrower than a
// serif face's own proportions (about 0.36 of the cell), and the same
// whichever face serves the name, so a text's run does not depend on the
// installed fonts. The game's big texts, 65 pixels high, then end inside the
// 450-pixel play field ("Game Over" at x 190 runs to x 444). An em height
// (negative) keeps the face's own proportions.
static int PlatformWidth(int nHeight) {
    return nHeight > 0 ? (nHeight + 1) / 3 : 0;
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int, int, int nWeight, BYTE bItalic, BYTE, BYTE,
                       BYTE, BYTE, BYTE, BYTE, BYTE, const char *lpszFacename) {
    if (nWidth == 0)
        nWidth = PlatformWidth(nHeight);
    m_face = FontFace::Create(lpszFacename, nHeight, nWidth, nWeight, bItalic != 0);
    return m_face ? TRUE : FALSE;
}

BOOL CFont::DeleteObject() {
    bool had = m_face != nullptr;
    m_face.reset();
    return had ? TRUE : FALSE;
}

BOOL CDC::TextOut(int x, int y, const char *lpszString, int nCount) {
    if (!m_pState || !lpszString || nCount < 0)
        return FALSE;
    std::shared_ptr<const FontFace> fallback;
    const FontFace *face = m_pState->pFont ? m_pState->pFont->GetFace() : nullptr;
    if (!face) {
        fallback = FontFace::Default();
        face = fallback.get();
    }
    Surface *target = m_pState->pTarget;
    if (!face || !target)
        return FALSE;
    face->Draw(*target, x, y, lpszString, nCount, m_pState->textColour, m_pState->bkColour,
               m_pState->bkMode == OPAQUE);
    return TRUE;
}
