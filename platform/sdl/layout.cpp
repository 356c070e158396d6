// The window's geometry: scale factors and coordinate mapping.
#include "platform/sdl/layout.h"

#include <algorithm>

// Whole-number division rounds down, so the scale never overshoots; for a usable area of 1920 x
// 1080, byWidth is 3840 / 1800 = 2 and byHeight is 2160 / 1350 = 1, giving 1.
int WindowScale(int usableWidth, int usableHeight) {
    // s * 600 <= 2/3 * width, s * 450 <= 2/3 * height, in whole numbers.
    int byWidth = (2 * usableWidth) / (3 * OUTER_WIDTH);
    int byHeight = (2 * usableHeight) / (3 * OUTER_HEIGHT);
    return std::max(1, std::min(byWidth, byHeight));
}

int FullscreenScale(int displayWidth, int displayHeight) {
    // The picture is 594 x 426 logical pixels; a 1920 x 1080 display gives 3 by width and 2 by
    // height, so 2.
    int byWidth = displayWidth / LOGICAL_WIDTH;
    int byHeight = displayHeight / LOGICAL_HEIGHT;
    return std::max(1, std::min(byWidth, byHeight));
}

Placement Placement::Centred(int scale, int targetWidth, int targetHeight) {
    // With scale 2 on 1920 x 1080, the 1188 x 852 picture sits at (366, 114); a picture larger
    // than the target is pinned at 0 rather than given a negative offset.
    return Placement{scale, std::max(0, (targetWidth - LOGICAL_WIDTH * scale) / 2),
                     std::max(0, (targetHeight - LOGICAL_HEIGHT * scale) / 2)};
}

std::optional<CPoint> Placement::ToLogical(int wx, int wy) const {
    int dx = wx - offsetX;
    int dy = wy - offsetY;
    // Tested before dividing, because division truncates towards zero: -1 / 2 would otherwise map
    // a pixel left of the picture onto column 0.
    if (dx < 0 || dy < 0)
        return std::nullopt;
    CPoint p{dx / scale, dy / scale};
    if (p.x >= LOGICAL_WIDTH || p.y >= LOGICAL_HEIGHT)
        return std::nullopt;
    return p;
}

CRect Placement::ToWindow(const CRect &r) const {
    return CRect(offsetX + r.left * scale, offsetY + r.top * scale, offsetX + r.right * scale,
                 offsetY + r.bottom * scale);
}

CRect Placement::ToLogical(const CRect &w) const {
    // Floor of the top-left corner, ceiling of the bottom-right one.
    auto down = [this](int v, int offset) {
        int d = v - offset;
        // With d = -3 and scale 2, down gives -2 and up gives -1, the floor and ceiling of -1.5,
        // so partly covered logical pixels are kept.
        return d >= 0 ? d / scale : -((-d + scale - 1) / scale);
    };
    auto up = [this](int v, int offset) {
        int d = v - offset;
        return d >= 0 ? (d + scale - 1) / scale : -(-d / scale);
    };
    CRect r(down(w.left, offsetX), down(w.top, offsetY), up(w.right, offsetX),
            up(w.bottom, offsetY));
    return r.Intersect(CRect(0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT));
}

CRect LogicalToClient(const CRect &r) {
    // (10, 15, 50, 30) clips to (10, 20, 50, 30) and becomes (10, 0, 50, 10) in client terms.
    CRect c = r.Intersect(CRect(0, MENU_BAR_HEIGHT, CLIENT_WIDTH, MENU_BAR_HEIGHT + CLIENT_HEIGHT));
    if (c.IsEmpty())
        return CRect();
    return CRect(c.left, c.top - MENU_BAR_HEIGHT, c.right, c.bottom - MENU_BAR_HEIGHT);
}

std::optional<CPoint> LogicalToClient(CPoint p) {
    if (p.x < 0 || p.x >= CLIENT_WIDTH)
        return std::nullopt;
    if (p.y < MENU_BAR_HEIGHT || p.y >= MENU_BAR_HEIGHT + CLIENT_HEIGHT)
        return std::nullopt;
    return CPoint{p.x, p.y - MENU_BAR_HEIGHT};
}
