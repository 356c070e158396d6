// The picture's scale and place in the client area.
#include "platform/win32/picture.h"

#include <algorithm>

// Rounds dpi/96 to the nearest whole number, halves up, and never goes below 1: 144 gives
// (288+96)/192 = 2, 120 gives 336/192 = 1.
int DpiScale(int dpi) {
    return std::max(1, (2 * dpi + 96) / 192);
}

// Steps down from the asked scale until the scaled picture plus the frame fits the work area; it
// stops at 1 even when that does not fit.
int FittingScale(int scale, int baseWidth, int baseHeight, int frameWidth, int frameHeight,
                 int workWidth, int workHeight) {
    int s = std::max(1, scale);
    while (s > 1 &&
           (s * baseWidth + frameWidth > workWidth || s * baseHeight + frameHeight > workHeight))
        --s;
    return s;
}

Picture Picture::Fit(int baseWidth, int baseHeight, int clientWidth, int clientHeight) {
    Picture p;
    p.baseWidth = baseWidth;
    p.baseHeight = baseHeight;
    // With a zero base size the scale is left as it is. Example: base 320x200 in a 1000x700 client
    // gives scale 3, offsets 20 and 50.
    if (baseWidth > 0 && baseHeight > 0)
        p.scale = std::max(1, std::min(clientWidth / baseWidth, clientHeight / baseHeight));
    // Offsets centre the picture and clamp to 0 when it is wider or taller than the client.
    p.offsetX = std::max(0, (clientWidth - baseWidth * p.scale) / 2);
    p.offsetY = std::max(0, (clientHeight - baseHeight * p.scale) / 2);
    return p;
}

CRect Picture::InClient() const {
    return CRect(offsetX, offsetY, offsetX + baseWidth * scale, offsetY + baseHeight * scale);
}

std::optional<CPoint> Picture::ToGame(int cx, int cy) const {
    // Points outside the picture, including the black margin, map to nothing.
    if (!InClient().Contains(cx, cy))
        return std::nullopt;
    return CPoint{(cx - offsetX) / scale, (cy - offsetY) / scale};
}

CRect Picture::ToClient(const CRect &game) const {
    // Game parts outside the base rectangle are clipped away before scaling.
    CRect r = game.Intersect(CRect(0, 0, baseWidth, baseHeight));
    if (r.IsEmpty())
        return CRect();
    return CRect(offsetX + r.left * scale, offsetY + r.top * scale, offsetX + r.right * scale,
                 offsetY + r.bottom * scale);
}

CRect Picture::ToGame(const CRect &client) const {
    CRect c = client.Intersect(InClient());
    if (c.IsEmpty())
        return CRect();
    // Inside the picture every difference is non-negative: floor the
    // top-left corner, ceil the bottom-right one.
    return CRect((c.left - offsetX) / scale, (c.top - offsetY) / scale,
                 (c.right - offsetX + scale - 1) / scale, (c.bottom - offsetY + scale - 1) / scale);
}
