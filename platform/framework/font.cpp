// CFont and CDC::TextOut: text drawn with the faces of platform/fonts.h.
#include <memory>

#include "platform/fonts.h"
#include "platform/framework/gdi.h"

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
