// Fonts on Linux and in the browser: the face file for a name comes from
// the platform's font lookup (fontfiles.h), and FreeType renders its Latin-1
// glyphs at a cell height and average width as the one-bit shapes that
// FontFace draws.
#include "platform/font.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include "platform/fontfiles.h"

namespace {

// Generic family names: whatever the font lookup picks for them is right.
constexpr const char *kGenericFamilies[] = {"serif", "sans-serif", "sans", "monospace"};

// English letter frequencies per thousand for 'a'..'z'; the space weighs
// 166. The average character width of a face is the weighted average of
// these advances, the way desktop fonts have long defined it.
constexpr int kLetterWeights[26] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3,  6, 35, 20,
                                    56, 56, 17, 4,  49,  56, 71, 31, 10, 18, 3, 18, 2};
constexpr int kSpaceWeight = 166;

std::string Lower(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool IsGeneric(const std::string &family) {
    std::string l = Lower(family);
    for (const char *g : kGenericFamilies)
        if (l == g)
            return true;
    return false;
}

// A face file that was found.
using Resolved = FontFile;

} // namespace

// The process-wide font state: the FreeType library, open faces by file,
// prepared FontFaces by file and size, and the answers the lookup gave. One
// lock guards it all; faces are made once and only read afterwards.
class FontRegistry {
public:
    static FontRegistry &Get() {
        // Never destroyed: fonts may still be released by static objects
        // during exit.
        static FontRegistry *registry = new FontRegistry;
        return *registry;
    }

    std::shared_ptr<const FontFace> Create(const char *faceName, int nHeight, int nWidth,
                                           int nWeight, bool bItalic);

private:
    FontRegistry() {
        m_bFreeType = FT_Init_FreeType(&m_library) == 0;
        m_bFontFiles = FontFilesAvailable();
    }

    std::optional<Resolved> Resolve(const char *faceName, int nWeight, bool bItalic);
    std::optional<Resolved> Match(const std::string &family, bool strict, int nWeight,
                                  bool bItalic);
    std::optional<Resolved> AnyFace();
    FT_Face Open(const Resolved &r);
    std::shared_ptr<const FontFace> Build(FT_Face face, const Resolved &r, int nHeight, int nWidth);
    void ReportNoFont();

    std::mutex m_mutex;
    FT_Library m_library = nullptr;
    bool m_bFreeType = false;
    bool m_bFontFiles = false;
    bool m_bReported = false;
    std::map<std::tuple<std::string, int, bool>, std::optional<Resolved>> m_resolved;
    std::map<std::pair<std::string, int>, FT_Face> m_faces;
    std::map<std::tuple<std::string, int, int, int>, std::shared_ptr<const FontFace>> m_fonts;
};

std::shared_ptr<const FontFace> FontRegistry::Create(const char *faceName, int nHeight, int nWidth,
                                                     int nWeight, bool bItalic) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::optional<Resolved> r = Resolve(faceName, nWeight, bItalic);
    if (!r) {
        ReportNoFont();
        return nullptr;
    }
    if (nWidth < 0)
        nWidth = -nWidth;
    auto key = std::make_tuple(r->file, r->index, nHeight, nWidth);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end())
        return it->second;
    FT_Face face = Open(*r);
    std::shared_ptr<const FontFace> font = face ? Build(face, *r, nHeight, nWidth) : nullptr;
    if (!font) {
        ReportNoFont();
        return nullptr;
    }
    m_fonts.emplace(key, font);
    return font;
}

void FontRegistry::ReportNoFont() {
    if (m_bReported)
        return;
    m_bReported = true;
    std::fputs("quarzel: no usable font found; texts will not be drawn\n", stderr);
}

// The face for a name: the name itself (after the legacy substitutions) or
// one of its metric-compatible aliases; else the serif face; else the first
// outline face installed. Remembered per name, weight and slant.
std::optional<Resolved> FontRegistry::Resolve(const char *faceName, int nWeight, bool bItalic) {
    std::string family = FontFamilyFor(faceName);
    auto key = std::make_tuple(Lower(family), nWeight, bItalic);
    auto it = m_resolved.find(key);
    if (it != m_resolved.end())
        return it->second;

    std::optional<Resolved> r;
    if (m_bFreeType && m_bFontFiles) {
        if (!family.empty())
            r = Match(family, !IsGeneric(family), nWeight, bItalic);
        if (!r)
            r = Match("serif", false, nWeight, bItalic);
        if (!r)
            r = AnyFace();
    }
    m_resolved.emplace(key, r);
    return r;
}

// Looks `family` up and keeps the answer only if FreeType can use its file.
std::optional<Resolved> FontRegistry::Match(const std::string &family, bool strict, int nWeight,
                                            bool bItalic) {
    std::optional<Resolved> r = MatchFontFile(family, strict, nWeight, bItalic);
    if (r && !Open(*r))
        r.reset();
    return r;
}

// The last resort: of all outline faces installed, the first by file name
// that FreeType can use.
std::optional<Resolved> FontRegistry::AnyFace() {
    for (const Resolved &r : AllFontFiles())
        if (Open(r))
            return r;
    return std::nullopt;
}

// Opens a face file once; null unless it is a scalable face with a character
// map.
FT_Face FontRegistry::Open(const Resolved &r) {
    auto key = std::make_pair(r.file, r.index);
    auto it = m_faces.find(key);
    if (it != m_faces.end())
        return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(m_library, r.file.c_str(), r.index, &face) != 0)
        face = nullptr;
    if (face && (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 ||
                 (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 && face->num_charmaps == 0))) {
        FT_Done_Face(face);
        face = nullptr;
    }
    m_faces.emplace(key, face);
    return face;
}

namespace {

// The weighted average advance of 'a'..'z' and the space at the face's
// current size, in 26.6 pixels: the hinted advances, or the exact scaled
// ones when `linear`.
double AverageAdvance(FT_Face face, bool linear) {
    double sum = 0;
    for (int i = 0; i <= 26; ++i) {
        FT_ULong code = i < 26 ? 'a' + i : ' ';
        int weight = i < 26 ? kLetterWeights[i] : kSpaceWeight;
        if (FT_Load_Char(face, code, FT_LOAD_TARGET_MONO) != 0)
            continue;
        double advance = linear ? face->glyph->linearHoriAdvance / 65536.0 * 64.0
                                : static_cast<double>(face->glyph->advance.x);
        sum += weight * advance;
    }
    return sum / 1000.0;
}

} // namespace

std::shared_ptr<const FontFace> FontRegistry::Build(FT_Face face, const Resolved &r, int nHeight,
                                                    int nWidth) {
    // The cell spans the face's Windows ascent and descent; faces without
    // those use their horizontal header's.
    double ascender = face->ascender, descender = -face->descender;
    auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        ascender = os2->usWinAscent;
        descender = os2->usWinDescent;
    }
    if (ascender + descender <= 0) {
        ascender = face->units_per_EM * 0.8;
        descender = face->units_per_EM * 0.2;
    }
    double unitsPerEm = face->units_per_EM;

    int cell = nHeight;
    double em;
    if (nHeight < 0) {
        em = -static_cast<double>(nHeight);
        cell = static_cast<int>(std::lround(em * (ascender + descender) / unitsPerEm));
    } else {
        if (cell == 0)
            cell = FONT_DEFAULT_CELL_HEIGHT;
        em = cell * unitsPerEm / (ascender + descender);
    }
    FT_F26Dot6 ySize = std::max<FT_F26Dot6>(64, std::lround(em * 64));
    if (FT_Set_Char_Size(face, ySize, ySize, 72, 72) != 0)
        return nullptr;

    // Stretch horizontally so that the weighted average width comes out at
    // nWidth; the exact advances give the ratio, the hinted ones the result.
    double scaleX = 1.0;
    if (nWidth > 0) {
        double natural = AverageAdvance(face, true) / 64.0;
        if (natural > 0)
            scaleX = nWidth / natural;
    }
    FT_F26Dot6 xSize = std::max<FT_F26Dot6>(64, std::lround(em * scaleX * 64));
    if (FT_Set_Char_Size(face, xSize, ySize, 72, 72) != 0)
        return nullptr;

    std::shared_ptr<FontFace> font(new FontFace);
    font->m_strFamily = r.family;
    font->m_strFile = r.file;
    font->m_dScaleX = static_cast<double>(xSize) / static_cast<double>(ySize);
    font->m_nAvgWidth = static_cast<int>(std::lround(AverageAdvance(face, false) / 64.0));

    // Split the cell where the scaled ascent ends, with the scale FreeType
    // really uses (it may round the size to whole pixels).
    FT_Long ascent26 = FT_MulFix(static_cast<FT_Long>(ascender), face->size->metrics.y_scale);
    font->m_nAscent = std::clamp(static_cast<int>((ascent26 + 32) >> 6), 0, cell);
    font->m_nDescent = cell - font->m_nAscent;

    // Render every Latin-1 code point once, as one-bit shapes stored as
    // row runs.
    for (int c = 0; c < 256; ++c) {
        FontFace::Glyph &g = font->m_glyphs[c];
        g.firstSpan = static_cast<std::uint32_t>(font->m_spans.size());
        FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
            continue;
        FT_GlyphSlot slot = face->glyph;
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        const FT_Bitmap &bm = slot->bitmap;
        for (unsigned row = 0; row < bm.rows; ++row) {
            const unsigned char *bits = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
            auto on = [&](unsigned col) {
                if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                    return (bits[col >> 3] >> (7 - (col & 7))) & 1;
                if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
                    return bits[col] >= 128 ? 1 : 0;
                return 0;
            };
            unsigned col = 0;
            while (col < bm.width) {
                if (!on(col)) {
                    ++col;
                    continue;
                }
                unsigned start = col;
                while (col < bm.width && on(col))
                    ++col;
                font->m_spans.push_back(
                    {static_cast<std::int16_t>(static_cast<int>(row) - slot->bitmap_top),
                     static_cast<std::int16_t>(slot->bitmap_left + static_cast<int>(start)),
                     static_cast<std::int16_t>(slot->bitmap_left + static_cast<int>(col))});
            }
        }
        g.spanCount = static_cast<std::uint32_t>(font->m_spans.size()) - g.firstSpan;
    }
    return font;
}

std::shared_ptr<const FontFace> FontFace::Create(const char *faceName, int nHeight, int nWidth,
                                                 int nWeight, bool bItalic) {
    return FontRegistry::Get().Create(faceName, nHeight, nWidth, nWeight, bItalic);
}
