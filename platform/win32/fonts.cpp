// Fonts on Windows: the system's own font engine. GDI's CreateFont finds the
// face (the legacy "TmsRmn" asked for as Times New Roman; Wine finds its
// metric-compatible Liberation Serif for that name) at the requested cell
// height and average character width, and renders each Latin-1 glyph once
// into a one-bit picture, which becomes the glyph shapes FontFace draws.
#include "platform/fonts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>

namespace {

std::string Lower(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The face to ask GDI for, and the kind of family it is. Generic names have
// no face of that name on Windows: each stands for a common face of its kind.
// Giving the kind as well lets the font mapper pick a face of that kind where
// the face itself is missing (Wine maps Times New Roman to Liberation Serif
// only then).
struct FaceRequest {
    std::string face;
    BYTE pitchAndFamily;
};

FaceRequest RequestFor(const std::string &family) {
    struct Known {
        const char *name;
        const char *face;
        BYTE pitchAndFamily;
    };
    static const Known known[] = {
        {"serif", "Times New Roman", FF_ROMAN | VARIABLE_PITCH},
        {"times new roman", "Times New Roman", FF_ROMAN | VARIABLE_PITCH},
        {"sans-serif", "Arial", FF_SWISS | VARIABLE_PITCH},
        {"sans", "Arial", FF_SWISS | VARIABLE_PITCH},
        {"arial", "Arial", FF_SWISS | VARIABLE_PITCH},
        {"monospace", "Courier New", FF_MODERN | FIXED_PITCH},
    };
    std::string l = Lower(family);
    for (const Known &k : known)
        if (l == k.name)
            return {k.face, k.pitchAndFamily};
    // Unknown and empty names fall back to the serif face, as on Linux.
    return {family, FF_ROMAN | DEFAULT_PITCH};
}

HFONT MakeFont(const std::string &family, int nHeight, int nWidth, int nWeight, bool bItalic) {
    FaceRequest request = RequestFor(family);
    // Outline faces only: the sizes must be exactly the ones asked for.
    return ::CreateFontA(nHeight, nWidth, 0, 0, nWeight, bItalic ? TRUE : FALSE, FALSE, FALSE,
                         ANSI_CHARSET, OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                         request.pitchAndFamily, request.face.c_str());
}

// The file of the face selected into hdc, through the calls GDI has for it
// since Windows 8 (and Wine); empty where they are missing.
std::string FontFileOf(HDC hdc) {
    struct RealizationInfo {
        DWORD size, flags, cacheNum, instanceId, unknown;
        WORD faceIndex, simulations;
    };
    struct FileInfo {
        FILETIME writeTime;
        LARGE_INTEGER size;
        WCHAR path[MAX_PATH];
    };
    using GetRealization = BOOL(WINAPI *)(HDC, RealizationInfo *);
    using GetFileInfo = BOOL(WINAPI *)(DWORD, DWORD, FileInfo *, SIZE_T, SIZE_T *);
    HMODULE gdi = ::GetModuleHandleA("gdi32.dll");
    auto getRealization = reinterpret_cast<GetRealization>(
        reinterpret_cast<void *>(::GetProcAddress(gdi, "GetFontRealizationInfo")));
    auto getFileInfo = reinterpret_cast<GetFileInfo>(
        reinterpret_cast<void *>(::GetProcAddress(gdi, "GetFontFileInfo")));
    if (!getRealization || !getFileInfo)
        return {};
    RealizationInfo ri{};
    ri.size = sizeof(ri);
    FileInfo fi{};
    SIZE_T needed = 0;
    if (!getRealization(hdc, &ri) || !getFileInfo(ri.instanceId, 0, &fi, sizeof(fi), &needed))
        return {};
    std::string path;
    for (const WCHAR *p = fi.path; *p && p < fi.path + MAX_PATH; ++p)
        path.push_back(*p < 128 ? static_cast<char>(*p) : '?');
    return path;
}

// A memory context with a one-bit picture selected, as wide and high as
// asked; each row is padded to whole 32-bit words, top row first.
struct GlyphCanvas {
    HDC hDC = nullptr;
    HBITMAP hBitmap = nullptr;
    HGDIOBJ hOldBitmap = nullptr;
    std::uint8_t *pBits = nullptr;
    int width = 0, height = 0, stride = 0;

    GlyphCanvas(int w, int h) : width(w), height(h), stride(((w + 31) / 32) * 4) {
        hDC = ::CreateCompatibleDC(nullptr);
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colours[2];
        } info{};
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = w;
        info.header.biHeight = -h;
        info.header.biPlanes = 1;
        info.header.biBitCount = 1;
        info.header.biCompression = BI_RGB;
        info.colours[1] = RGBQUAD{255, 255, 255, 0};
        void *bits = nullptr;
        if (hDC)
            hBitmap = ::CreateDIBSection(hDC, reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS,
                                         &bits, nullptr, 0);
        if (hBitmap) {
            pBits = static_cast<std::uint8_t *>(bits);
            hOldBitmap = ::SelectObject(hDC, hBitmap);
        }
    }
    ~GlyphCanvas() {
        if (hOldBitmap)
            ::SelectObject(hDC, hOldBitmap);
        if (hBitmap)
            ::DeleteObject(hBitmap);
        if (hDC)
            ::DeleteDC(hDC);
    }
    bool Ok() const { return pBits != nullptr; }
    void Clear() {
        ::GdiFlush();
        std::fill(pBits, pBits + static_cast<std::size_t>(stride) * height, std::uint8_t{0});
    }
    bool On(int x, int y) const {
        return (pBits[static_cast<std::size_t>(y) * stride + (x >> 3)] >> (7 - (x & 7))) & 1;
    }
};

} // namespace

// Builds a face with GDI: measured at its own proportions, stretched to the
// asked width, each glyph drawn once and read back as spans.
class FontEngine::Impl {
public:
    static std::shared_ptr<const FontFace> Build(const std::string &family, int nHeight, int nWidth,
                                                 int nWeight, bool bItalic);
};

namespace {

// A font's metrics and the advances of the 256 Latin-1 characters.
struct Measured {
    TEXTMETRICW tm{};
    int advances[256] = {};
    std::string face, file;

    double WeightedAverage() const {
        double sum = 0;
        for (int i = 0; i < 26; ++i)
            sum += FONT_LETTER_WEIGHTS[i] * advances['a' + i];
        return (sum + FONT_SPACE_WEIGHT * advances[' ']) / 1000.0;
    }
};

bool Measure(HDC hdc, HFONT hFont, Measured &m) {
    HGDIOBJ hOld = ::SelectObject(hdc, hFont);
    bool ok = ::GetTextMetricsW(hdc, &m.tm) && m.tm.tmHeight > 0 &&
              ::GetCharWidth32W(hdc, 0, 255, m.advances);
    char face[LF_FACESIZE] = {};
    ::GetTextFaceA(hdc, LF_FACESIZE, face);
    m.face = face;
    m.file = FontFileOf(hdc);
    ::SelectObject(hdc, hOld);
    return ok;
}

} // namespace

std::shared_ptr<const FontFace> FontEngine::Impl::Build(const std::string &family, int nHeight,
                                                        int nWidth, int nWeight, bool bItalic) {
    HDC hMeasure = ::CreateCompatibleDC(nullptr);
    if (!hMeasure)
        return nullptr;
    // The face at its own proportions. A cell height (positive) is what the
    // caller gets exactly: the font engine rounds ascent and descent apart
    // and may land a pixel off, which the next request corrects.
    int lfHeight = nHeight;
    Measured natural;
    HFONT hFont = nullptr;
    bool ok = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (hFont)
            ::DeleteObject(hFont);
        hFont = MakeFont(family, lfHeight, 0, nWeight, bItalic);
        ok = hFont && Measure(hMeasure, hFont, natural);
        if (!ok || nHeight < 0 || natural.tm.tmHeight == nHeight)
            break;
        lfHeight += nHeight - static_cast<int>(natural.tm.tmHeight);
    }
    // A width is the weighted average of the letters, as on every platform;
    // GDI's width is the face's own average character width, so the request
    // is scaled by how the two compare in this face.
    Measured final = natural;
    double scaleX = 1.0;
    if (ok && nWidth > 0) {
        double weighted = natural.WeightedAverage();
        if (weighted > 0 && natural.tm.tmAveCharWidth > 0) {
            // The engine rounds, so the first guess is corrected by what it
            // gave; the closest of a few tries is kept.
            double lfWidth = nWidth * natural.tm.tmAveCharWidth / weighted;
            double bestError = 1e9;
            for (int attempt = 0; attempt < 3; ++attempt) {
                int width = std::max(1, static_cast<int>(std::lround(lfWidth)));
                HFONT hWide = MakeFont(family, lfHeight, width, nWeight, bItalic);
                Measured wide;
                if (!hWide || !Measure(hMeasure, hWide, wide) || wide.WeightedAverage() <= 0) {
                    if (hWide)
                        ::DeleteObject(hWide);
                    break;
                }
                double got = wide.WeightedAverage();
                double error = std::abs(got - nWidth);
                if (error < bestError) {
                    bestError = error;
                    ::DeleteObject(hFont);
                    hFont = hWide;
                    final = wide;
                    scaleX = got / weighted;
                } else {
                    ::DeleteObject(hWide);
                }
                if (error < 0.5)
                    break;
                lfWidth = width * nWidth / got;
            }
        }
    }
    ::DeleteDC(hMeasure);
    if (!ok) {
        if (hFont)
            ::DeleteObject(hFont);
        return nullptr;
    }

    std::shared_ptr<FontFace> font(new FontFace);
    font->m_strFamily = final.face;
    font->m_strFile = final.file;
    font->m_nAscent = static_cast<int>(final.tm.tmAscent);
    font->m_nDescent = static_cast<int>(final.tm.tmHeight - final.tm.tmAscent);
    font->m_nAvgWidth = static_cast<int>(std::lround(final.WeightedAverage()));
    font->m_dScaleX = scaleX;
    const TEXTMETRICW &tm = final.tm;
    const int *advances = final.advances;

    // Each glyph is drawn with its pen one cell width in from the left, so
    // parts that reach left of the pen or past the advance are kept.
    const int cell = static_cast<int>(tm.tmHeight);
    const int margin = std::max<int>(cell, static_cast<int>(tm.tmMaxCharWidth));
    GlyphCanvas canvas(3 * margin + 8, cell);
    ok = canvas.Ok();
    if (ok) {
        HGDIOBJ hOld = ::SelectObject(canvas.hDC, hFont);
        ::SetTextColor(canvas.hDC, RGB(255, 255, 255));
        ::SetBkMode(canvas.hDC, TRANSPARENT);
        ::SetTextAlign(canvas.hDC, TA_TOP | TA_LEFT | TA_NOUPDATECP);
        for (int c = 0; c < 256; ++c) {
            FontFace::Glyph &g = font->m_glyphs[c];
            g.advance = advances[c];
            g.firstSpan = static_cast<std::uint32_t>(font->m_spans.size());
            canvas.Clear();
            // Latin-1 bytes are the first 256 Unicode code points.
            wchar_t wc = static_cast<wchar_t>(c);
            ::ExtTextOutW(canvas.hDC, margin, 0, 0, nullptr, &wc, 1, nullptr);
            ::GdiFlush();
            for (int row = 0; row < canvas.height; ++row) {
                int col = 0;
                while (col < canvas.width) {
                    if (!canvas.On(col, row)) {
                        ++col;
                        continue;
                    }
                    int start = col;
                    while (col < canvas.width && canvas.On(col, row))
                        ++col;
                    font->m_spans.push_back({static_cast<std::int16_t>(row - font->m_nAscent),
                                             static_cast<std::int16_t>(start - margin),
                                             static_cast<std::int16_t>(col - margin)});
                }
            }
            g.spanCount = static_cast<std::uint32_t>(font->m_spans.size()) - g.firstSpan;
        }
        ::SelectObject(canvas.hDC, hOld);
    }
    ::DeleteObject(hFont);
    return ok ? font : nullptr;
}

std::shared_ptr<const FontFace> FontEngine::Render(const FontRequest &request) {
    return Impl::Build(request.family, request.height, request.width,
                       request.weight > 0 ? request.weight : FW_NORMAL, request.italic);
}
