// Fonts on Linux and in the browser: the face file for a name comes from
// the platform's font lookup (fontfiles.h), and FreeType renders its Latin-1
// glyphs at a cell height and average width as the one-bit shapes that
// FontFace draws. Rendered faces are remembered in the user's cache folder,
// so a later run with the same font files draws without rendering again.
#include "platform/fonts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include "platform/fontfiles.h"
#include "platform/posix/usercache.h"

namespace {

// Generic family names: whatever the font lookup picks for them is right.
constexpr const char *kGenericFamilies[] = {"serif", "sans-serif", "sans", "monospace"};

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

// A prepared face: file, face index, cell height and average width.
using FontKey = std::tuple<std::string, int, int, int>;

// The remembered faces, a binary file in the cache folder (all numbers
// little-endian):
//   "QZFACES1", the payload's size (u64) and its FNV-1a digest (u64);
//   payload: this program's file size (u64) and modification time (i64),
//   FreeType's version (3 x i32), the number of faces (u32), then per face
//   its file, index, cell height and width, the file's state when it was
//   rendered (exists u8, mtime i64, size u64), the family, ascent, descent,
//   average width, horizontal scale (f64 bits), 256 glyphs (advance,
//   first run, run count) and the runs (count u32, then dy, x0, x1 as i16).
// A face counts only while this program, FreeType and the font file are the
// ones that rendered it; the digest catches a damaged file, which is then set
// aside as a whole.
constexpr char kFacesMagic[8] = {'Q', 'Z', 'F', 'A', 'C', 'E', 'S', '1'};
constexpr const char *kFacesName = "faces";
constexpr std::size_t kFacesMaxBytes = 32u << 20;
constexpr std::uint32_t kMaxRememberedFaces = 32;
constexpr std::uint32_t kMaxStringBytes = 4096;
constexpr int kMaxMetric = 8192; // pixels; far beyond any real cell or advance

std::uint64_t Digest(const char *data, std::size_t n) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ static_cast<unsigned char>(data[i])) * 1099511628211ull;
    return h;
}

class ByteWriter {
public:
    void Bytes(const void *p, std::size_t n) { m_out.append(static_cast<const char *>(p), n); }
    void U64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i)
            m_out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            m_out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    void U16(std::uint16_t v) {
        m_out.push_back(static_cast<char>(v & 0xFF));
        m_out.push_back(static_cast<char>(v >> 8));
    }
    void U8(std::uint8_t v) { m_out.push_back(static_cast<char>(v)); }
    void I64(std::int64_t v) { U64(static_cast<std::uint64_t>(v)); }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void F64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U64(bits);
    }
    void Str(const std::string &s) {
        U32(static_cast<std::uint32_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    std::string &Out() { return m_out; }

private:
    std::string m_out;
};

// Reads what ByteWriter wrote; past the end, every read fails and Ok() is
// false from then on.
class ByteReader {
public:
    ByteReader(const char *data, std::size_t size) : m_p(data), m_end(data + size) {}
    bool Ok() const { return m_bOk; }
    bool AtEnd() const { return m_p == m_end; }
    std::size_t Remaining() const { return static_cast<std::size_t>(m_end - m_p); }
    std::uint64_t U64() { return Unsigned(8); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Unsigned(4)); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Unsigned(2)); }
    std::uint8_t U8() { return static_cast<std::uint8_t>(Unsigned(1)); }
    std::int64_t I64() { return static_cast<std::int64_t>(U64()); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    double F64() {
        std::uint64_t bits = U64();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::string Str() {
        std::uint32_t n = U32();
        if (n > kMaxStringBytes || !Take(n))
            return Fail(), std::string();
        return std::string(m_p - n, n);
    }
    void Fail() { m_bOk = false; }

private:
    bool Take(std::size_t n) {
        if (!m_bOk || static_cast<std::size_t>(m_end - m_p) < n) {
            m_bOk = false;
            return false;
        }
        m_p += n;
        return true;
    }
    std::uint64_t Unsigned(int n) {
        if (!Take(static_cast<std::size_t>(n)))
            return 0;
        std::uint64_t v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(m_p[i - n]);
        return v;
    }

    const char *m_p;
    const char *m_end;
    bool m_bOk = true;
};

void WriteStamp(ByteWriter &w, const FileStamp &s) {
    w.U8(s.exists ? 1 : 0);
    w.I64(s.mtimeNs);
    w.U64(s.size);
}

FileStamp ReadStamp(ByteReader &r) {
    FileStamp s;
    std::uint8_t exists = r.U8();
    if (exists > 1)
        r.Fail();
    s.exists = exists == 1;
    s.mtimeNs = r.I64();
    s.size = r.U64();
    return s;
}

bool InRange(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

} // namespace

// The engine's state: the FreeType library, open faces by file, the answers
// the lookup gave and the faces remembered from earlier runs. FontFace::Create
// calls it under its registry's lock, so it needs none of its own.
class FontEngine::Impl {
public:
    static Impl &Get() {
        // Never destroyed: fonts may still be released by static objects
        // during exit.
        static Impl *engine = new Impl;
        return *engine;
    }

    std::shared_ptr<const FontFace> Render(const FontRequest &request);

private:
    Impl() {
        m_bFreeType = FT_Init_FreeType(&m_library) == 0;
        m_bFontFiles = FontFilesAvailable();
    }

    std::optional<Resolved> Resolve(const std::string &family, int nWeight, bool bItalic);
    std::optional<Resolved> Match(const std::string &family, bool strict, int nWeight,
                                  bool bItalic);
    std::optional<Resolved> AnyFace();
    FT_Face Open(const Resolved &r);
    std::shared_ptr<const FontFace> Build(FT_Face face, const Resolved &r, int nHeight, int nWidth);

    // Faces rendered in earlier runs (see kFacesMagic).
    struct RememberedFace {
        FileStamp stamp; // the font file's state when it was rendered
        std::shared_ptr<const FontFace> font;
        bool used = false; // by this run
    };
    void LoadRemembered();
    bool ParseRemembered(const std::string &data);
    void SaveRemembered();
    std::shared_ptr<const FontFace> Remembered(const FontKey &key);
    bool RenderedBefore(const Resolved &r);
    const FileStamp &StampOfFont(const std::string &file);
    static void WriteFace(ByteWriter &w, const FontFace &font);
    static std::shared_ptr<FontFace> ReadFace(ByteReader &r);

    FT_Library m_library = nullptr;
    bool m_bFreeType = false;
    bool m_bFontFiles = false;
    std::map<std::tuple<std::string, int, bool>, std::optional<Resolved>> m_resolved;
    std::map<std::pair<std::string, int>, FT_Face> m_faces;

    bool m_bMemoryLoaded = false;
    std::optional<std::string> m_memoryPath; // none: faces are not remembered
    std::string m_memoryHeader;              // program and FreeType of this run
    std::map<FontKey, RememberedFace> m_remembered;
    std::map<std::string, FileStamp> m_fontStamps; // font files' states, looked at once
};

std::shared_ptr<const FontFace> FontEngine::Impl::Render(const FontRequest &request) {
    std::optional<Resolved> r = Resolve(request.family, request.weight, request.italic);
    if (!r)
        return nullptr;
    FontKey key = std::make_tuple(r->file, r->index, request.height, request.width);
    std::shared_ptr<const FontFace> font = Remembered(key);
    if (font)
        return font;
    FT_Face face = Open(*r);
    font = face ? Build(face, *r, request.height, request.width) : nullptr;
    if (font && m_memoryPath) {
        m_remembered[key] = RememberedFace{StampOfFont(r->file), font, true};
        SaveRemembered();
    }
    return font;
}

const FileStamp &FontEngine::Impl::StampOfFont(const std::string &file) {
    auto it = m_fontStamps.find(file);
    if (it == m_fontStamps.end())
        it = m_fontStamps.emplace(file, StampOf(file)).first;
    return it->second;
}

// Reads the remembered faces once. They are used only by this program with
// this FreeType: a rebuilt program or another FreeType may draw differently.
void FontEngine::Impl::LoadRemembered() {
    if (m_bMemoryLoaded)
        return;
    m_bMemoryLoaded = true;
    FileStamp program = StampOf("/proc/self/exe");
    if (!m_bFreeType || !program.exists)
        return;
    m_memoryPath = UserCacheFile(kFacesName);
    if (!m_memoryPath)
        return;
    FT_Int major = 0, minor = 0, patch = 0;
    FT_Library_Version(m_library, &major, &minor, &patch);
    ByteWriter header;
    header.U64(program.size);
    header.I64(program.mtimeNs);
    header.I32(major);
    header.I32(minor);
    header.I32(patch);
    m_memoryHeader = header.Out();
    std::optional<std::string> data = ReadWholeFile(*m_memoryPath, kFacesMaxBytes);
    if (data && !ParseRemembered(*data))
        m_remembered.clear();
}

bool FontEngine::Impl::ParseRemembered(const std::string &data) {
    ByteReader outer(data.data(), data.size());
    char magic[sizeof kFacesMagic];
    for (char &c : magic)
        c = static_cast<char>(outer.U8());
    std::uint64_t size = outer.U64();
    std::uint64_t digest = outer.U64();
    std::size_t start = sizeof kFacesMagic + 16;
    if (!outer.Ok() || std::memcmp(magic, kFacesMagic, sizeof magic) != 0 ||
        size != data.size() - start || Digest(data.data() + start, size) != digest)
        return false;
    const char *payload = data.data() + start;
    if (size < m_memoryHeader.size() ||
        std::memcmp(payload, m_memoryHeader.data(), m_memoryHeader.size()) != 0)
        return false; // another program or FreeType rendered these
    ByteReader r(payload + m_memoryHeader.size(), size - m_memoryHeader.size());
    std::uint32_t count = r.U32();
    if (count > kMaxRememberedFaces)
        return false;
    for (std::uint32_t i = 0; i < count && r.Ok(); ++i) {
        std::string file = r.Str();
        int index = r.I32(), height = r.I32(), width = r.I32();
        FileStamp stamp = ReadStamp(r);
        std::shared_ptr<FontFace> font = ReadFace(r);
        if (!font)
            return false;
        font->m_strFile = file;
        m_remembered[std::make_tuple(file, index, height, width)] = RememberedFace{stamp, font};
    }
    return r.Ok() && r.AtEnd();
}

void FontEngine::Impl::WriteFace(ByteWriter &w, const FontFace &font) {
    w.Str(font.m_strFamily);
    w.I32(font.m_nAscent);
    w.I32(font.m_nDescent);
    w.I32(font.m_nAvgWidth);
    w.F64(font.m_dScaleX);
    for (const FontFace::Glyph &g : font.m_glyphs) {
        w.I32(g.advance);
        w.U32(g.firstSpan);
        w.U32(g.spanCount);
    }
    w.U32(static_cast<std::uint32_t>(font.m_spans.size()));
    for (const FontFace::Span &s : font.m_spans) {
        w.U16(static_cast<std::uint16_t>(s.dy));
        w.U16(static_cast<std::uint16_t>(s.x0));
        w.U16(static_cast<std::uint16_t>(s.x1));
    }
}

// A face as WriteFace wrote it, with every number checked against what
// rendering can give; null otherwise.
std::shared_ptr<FontFace> FontEngine::Impl::ReadFace(ByteReader &r) {
    std::shared_ptr<FontFace> font(new FontFace);
    font->m_strFamily = r.Str();
    font->m_nAscent = r.I32();
    font->m_nDescent = r.I32();
    font->m_nAvgWidth = r.I32();
    font->m_dScaleX = r.F64();
    if (!InRange(font->m_nAscent, 0, kMaxMetric) || !InRange(font->m_nDescent, 0, kMaxMetric) ||
        !InRange(font->m_nAvgWidth, 0, kMaxMetric) || !std::isfinite(font->m_dScaleX) ||
        font->m_dScaleX <= 0)
        return nullptr;
    for (FontFace::Glyph &g : font->m_glyphs) {
        g.advance = r.I32();
        g.firstSpan = r.U32();
        g.spanCount = r.U32();
        if (!InRange(g.advance, -kMaxMetric, kMaxMetric))
            return nullptr;
    }
    std::uint32_t spans = r.U32();
    if (!r.Ok() || spans > r.Remaining() / 6)
        return nullptr;
    for (const FontFace::Glyph &g : font->m_glyphs)
        if (g.firstSpan > spans || g.spanCount > spans - g.firstSpan)
            return nullptr;
    font->m_spans.resize(spans);
    for (FontFace::Span &s : font->m_spans) {
        s.dy = static_cast<std::int16_t>(r.U16());
        s.x0 = static_cast<std::int16_t>(r.U16());
        s.x1 = static_cast<std::int16_t>(r.U16());
    }
    return r.Ok() ? font : nullptr;
}

// Writes every remembered face, this run's first, through a replacing write.
void FontEngine::Impl::SaveRemembered() {
    std::vector<const std::pair<const FontKey, RememberedFace> *> faces;
    for (const auto &entry : m_remembered)
        if (entry.second.used)
            faces.push_back(&entry);
    for (const auto &entry : m_remembered)
        if (!entry.second.used)
            faces.push_back(&entry);
    if (faces.size() > kMaxRememberedFaces)
        faces.resize(kMaxRememberedFaces);
    ByteWriter payload;
    payload.Bytes(m_memoryHeader.data(), m_memoryHeader.size());
    payload.U32(static_cast<std::uint32_t>(faces.size()));
    for (const auto *entry : faces) {
        const auto &[file, index, height, width] = entry->first;
        payload.Str(file);
        payload.I32(index);
        payload.I32(height);
        payload.I32(width);
        WriteStamp(payload, entry->second.stamp);
        WriteFace(payload, *entry->second.font);
    }
    ByteWriter out;
    out.Bytes(kFacesMagic, sizeof kFacesMagic);
    out.U64(payload.Out().size());
    out.U64(Digest(payload.Out().data(), payload.Out().size()));
    out.Bytes(payload.Out().data(), payload.Out().size());
    ReplaceFile(*m_memoryPath, out.Out());
}

// The face rendered in an earlier run, if its font file is still as it was.
std::shared_ptr<const FontFace> FontEngine::Impl::Remembered(const FontKey &key) {
    LoadRemembered();
    auto it = m_remembered.find(key);
    if (it == m_remembered.end())
        return nullptr;
    if (!(it->second.stamp == StampOfFont(std::get<0>(key)))) {
        m_remembered.erase(it);
        return nullptr;
    }
    it->second.used = true;
    return it->second.font;
}

// Whether a face of this file was rendered before and the file is unchanged:
// then FreeType can use it without being asked again.
bool FontEngine::Impl::RenderedBefore(const Resolved &r) {
    LoadRemembered();
    for (const auto &[key, face] : m_remembered)
        if (std::get<0>(key) == r.file && std::get<1>(key) == r.index &&
            face.stamp == StampOfFont(r.file))
            return true;
    return false;
}

// The face for a name: the name itself (after the legacy substitutions) or
// one of its metric-compatible aliases; else the serif face; else the first
// outline face installed. Remembered per name, weight and slant.
std::optional<Resolved> FontEngine::Impl::Resolve(const std::string &family, int nWeight,
                                                  bool bItalic) {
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
std::optional<Resolved> FontEngine::Impl::Match(const std::string &family, bool strict, int nWeight,
                                                bool bItalic) {
    std::optional<Resolved> r = MatchFontFile(family, strict, nWeight, bItalic);
    if (r && !RenderedBefore(*r) && !Open(*r))
        r.reset();
    return r;
}

// The last resort: of all outline faces installed, the first by file name
// that FreeType can use.
std::optional<Resolved> FontEngine::Impl::AnyFace() {
    for (const Resolved &r : AllFontFiles())
        if (Open(r))
            return r;
    return std::nullopt;
}

// Opens a face file once; null unless it is a scalable face with a character
// map.
FT_Face FontEngine::Impl::Open(const Resolved &r) {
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
        int weight = i < 26 ? FONT_LETTER_WEIGHTS[i] : FONT_SPACE_WEIGHT;
        if (FT_Load_Char(face, code, FT_LOAD_TARGET_MONO) != 0)
            continue;
        double advance = linear ? face->glyph->linearHoriAdvance / 65536.0 * 64.0
                                : static_cast<double>(face->glyph->advance.x);
        sum += weight * advance;
    }
    return sum / 1000.0;
}

} // namespace

std::shared_ptr<const FontFace> FontEngine::Impl::Build(FT_Face face, const Resolved &r,
                                                        int nHeight, int nWidth) {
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

std::shared_ptr<const FontFace> FontEngine::Render(const FontRequest &request) {
    return Impl::Get().Render(request);
}
