// Bitmaps, brushes and device contexts on surfaces. (Fonts and text output
// live in font.cpp.)
#include "platform/framework/gdi.h"

#include "platform/framework/image.h"
#include "platform/resources.h"

// The bitmap is emptied before the lookup, so any failure leaves it unnamed and not loaded rather
// than keeping the previous picture. On success the decoded image is moved into a new heap surface
// owned by m_surface.
BOOL CBitmap::LoadBitmap(const char *name) {
    m_surface.reset();
    m_name.clear();
    if (!name)
        return FALSE;
    const Resource *res = LookupResource(name, ResourceType::Bitmap);
    if (!res)
        return FALSE;
    auto image = DecodeBmp(res->data, res->size);
    if (!image)
        return FALSE;
    m_surface = std::make_unique<Surface>(std::move(*image));
    m_name = name;
    return TRUE;
}

// Pixels are always reported as 32-bit with 4 bytes per pixel and no row padding, so a
// 450-pixel-wide bitmap gives bmWidthBytes 1800. The result is the number of bytes filled in, or 0
// when there is no bitmap or no output.
int CBitmap::GetBitmap(BITMAP *pBitmap) const {
    if (!pBitmap || !m_surface)
        return 0;
    pBitmap->bmType = 0;
    pBitmap->bmWidth = m_surface->Width();
    pBitmap->bmHeight = m_surface->Height();
    pBitmap->bmWidthBytes = m_surface->Width() * 4;
    pBitmap->bmPlanes = 1;
    pBitmap->bmBitsPixel = 32;
    return static_cast<int>(sizeof(BITMAP));
}

// This returns FALSE when nothing is loaded, so a second call reports FALSE.
BOOL CBitmap::DeleteObject() {
    if (!m_surface)
        return FALSE;
    m_surface.reset();
    m_name.clear();
    return TRUE;
}

// A brush is only a colour, so creating it always succeeds and can be repeated to change the
// colour.
BOOL CBrush::CreateSolidBrush(COLORREF colour) {
    m_colour = colour;
    m_bCreated = true;
    return TRUE;
}

// This reports whether the brush had been created. The colour is kept, and FillRect still uses it.
BOOL CBrush::DeleteObject() {
    bool was = m_bCreated;
    m_bCreated = false;
    return was ? TRUE : FALSE;
}

CDC::~CDC() = default;

// The source context is ignored. Each call replaces the own state with fresh defaults (black text,
// white background, opaque, no target), so earlier selections are dropped. m_pState points into
// m_ownState, which stays in place until DeleteDC.
BOOL CDC::CreateCompatibleDC(CDC *) {
    m_ownState.emplace();
    m_pState = &*m_ownState;
    return TRUE;
}

// Only memory contexts can be deleted. A context built on the window's state returns FALSE and
// keeps it.
BOOL CDC::DeleteDC() {
    if (!m_ownState)
        return FALSE;
    m_ownState.reset();
    m_pState = nullptr;
    return TRUE;
}

// Selecting null, or a bitmap that is not loaded, leaves a memory context with no target. Later
// drawing then does nothing and returns FALSE or CLR_INVALID.
CBitmap *CDC::SelectObject(CBitmap *pBitmap) {
    if (!m_pState)
        return nullptr;
    CBitmap *old = m_pState->pBitmap;
    m_pState->pBitmap = pBitmap;
    // A memory context draws on its bitmap; the window's context never
    // selects one.
    if (m_ownState)
        m_pState->pTarget = pBitmap ? pBitmap->GetSurface() : nullptr;
    return old;
}

CFont *CDC::SelectObject(CFont *pFont) {
    if (!m_pState)
        return nullptr;
    CFont *old = m_pState->pFont;
    m_pState->pFont = pFont;
    return old;
}

COLORREF CDC::GetPixel(int x, int y) const {
    Surface *s = GetSurface();
    return s ? s->GetPixel(x, y) : CLR_INVALID;
}

// Both contexts need a target. Raster operations other than SRCCOPY and SRCINVERT draw nothing and
// return FALSE.
BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC *pSrcDC, int xSrc, int ySrc,
                 DWORD dwRop) {
    Surface *dst = GetSurface();
    Surface *src = pSrcDC ? pSrcDC->GetSurface() : nullptr;
    if (!dst || !src)
        return FALSE;
    if (dwRop == SRCCOPY)
        dst->Blit(x, y, nWidth, nHeight, *src, xSrc, ySrc, Surface::Op::Copy);
    else if (dwRop == SRCINVERT)
        dst->Blit(x, y, nWidth, nHeight, *src, xSrc, ySrc, Surface::Op::Xor);
    else
        return FALSE;
    return TRUE;
}

// The brush's colour is used whether or not it was created; a brush never created fills with 0.
void CDC::FillRect(const CRect *pRect, CBrush *pBrush) {
    Surface *dst = GetSurface();
    if (!dst || !pRect || !pBrush)
        return;
    dst->Fill(*pRect, pBrush->GetColour());
}

// Each setter returns the previous value, or CLR_INVALID without a state. The value stays on the
// state until it is set again or CreateCompatibleDC resets it.
COLORREF CDC::SetTextColor(COLORREF colour) {
    if (!m_pState)
        return CLR_INVALID;
    COLORREF old = m_pState->textColour;
    m_pState->textColour = colour;
    return old;
}

COLORREF CDC::GetTextColor() const {
    return m_pState ? m_pState->textColour : CLR_INVALID;
}

COLORREF CDC::SetBkColor(COLORREF colour) {
    if (!m_pState)
        return CLR_INVALID;
    COLORREF old = m_pState->bkColour;
    m_pState->bkColour = colour;
    return old;
}

COLORREF CDC::GetBkColor() const {
    return m_pState ? m_pState->bkColour : CLR_INVALID;
}

// The mode is stored unchecked. TextOut fills cells only when it equals OPAQUE.
int CDC::SetBkMode(int mode) {
    if (!m_pState)
        return 0;
    int old = m_pState->bkMode;
    m_pState->bkMode = mode;
    return old;
}

int CDC::GetBkMode() const {
    return m_pState ? m_pState->bkMode : 0;
}
