// FontFace, the same on every port: the legacy face names, one registry of
// the faces the port's font engine rendered (fonts.cpp in each port), and
// drawing a face's glyph shapes onto a surface.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/fonts.h"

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

std::string Lower(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

std::string FontFamilyFor(const char *faceName) {
    std::string name = faceName ? faceName : "";
    for (const Substitution &s : kSubstitutions)
        if (SameName(name, s.legacy))
            return s.family;
    return name;
}

// The faces made so far, by request; one lock guards them. Faces are made
// once by the port's font engine and only read afterwards. A request the
// engine cannot serve is asked again next time (the engine remembers its own
// lookups), and reported once.
class FontRegistry {
public:
    static FontRegistry &Get() {
        // Never destroyed: fonts may still be released by static objects
        // during exit.
        static FontRegistry *registry = new FontRegistry;
        return *registry;
    }

    std::shared_ptr<const FontFace> Create(const FontRequest &request) {
        auto key = std::make_tuple(Lower(request.family), request.height, request.width,
                                   request.weight, request.italic);
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_fonts.find(key);
        if (it != m_fonts.end())
            return it->second;
        std::shared_ptr<const FontFace> font = FontEngine::Render(request);
        if (!font) {
            if (!m_bReported)
                std::fputs("quarzel: no usable font found; texts will not be drawn\n", stderr);
            m_bReported = true;
            return nullptr;
        }
        m_fonts.emplace(key, font);
        return font;
    }

private:
    FontRegistry() = default;

    std::mutex m_mutex;
    bool m_bReported = false;
    std::map<std::tuple<std::string, int, int, int, bool>, std::shared_ptr<const FontFace>> m_fonts;
};

std::shared_ptr<const FontFace> FontFace::Create(const char *faceName, int nHeight, int nWidth,
                                                 int nWeight, bool bItalic) {
    FontRequest request;
    request.family = FontFamilyFor(faceName);
    request.height = nHeight == 0 ? FONT_DEFAULT_CELL_HEIGHT : nHeight;
    request.width = nWidth < 0 ? -nWidth : nWidth;
    request.weight = nWeight;
    request.italic = bItalic;
    return FontRegistry::Get().Create(request);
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
