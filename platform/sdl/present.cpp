// Composition of game surface and overlays into the window's pixels, with
// nearest-neighbour scaling by a whole factor.
#include "platform/sdl/present.h"

#include <algorithm>
#include <cstring>

namespace {

// COLORREF already holds 0x00BBGGRR, so Xbgr only drops the top byte, while Xrgb swaps red and
// blue: 0x00112233 becomes 0x00332211.
inline std::uint32_t Convert(COLORREF c, PixelTarget::Order order) {
    if (order == PixelTarget::Order::Xbgr)
        return c & 0x00FFFFFF;
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

} // namespace

// The game rectangle is clipped to the client area first, so parts outside it never reach the
// window, then moved down past the menu bar.
CRect Compositor::GameToLogical(const CRect &g) {
    CRect visible = g.Intersect(CRect(0, 0, CLIENT_WIDTH, CLIENT_HEIGHT));
    if (visible.IsEmpty())
        return CRect();
    return CRect(visible.left, visible.top + MENU_BAR_HEIGHT, visible.right,
                 visible.bottom + MENU_BAR_HEIGHT);
}

CRect Compositor::Compose(const Surface &game, const std::vector<const Overlay *> &overlays,
                          const CRect &rcIn, const Placement &pl, const PixelTarget &target) {
    CRect rc = rcIn.Intersect(CRect(0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT));
    // Keep the scaled rectangle inside the target as well.
    CRect inTarget = pl.ToWindow(rc).Intersect(CRect(0, 0, target.width, target.height));
    // Nothing is written when the clipped rectangle misses the logical picture or the target, or
    // when the target has no pixel buffer.
    if (rc.IsEmpty() || inTarget.IsEmpty() || !target.pixels)
        return CRect();

    const int s = pl.scale;
    std::vector<std::uint32_t> row(static_cast<size_t>(rc.Width()));
    for (int ly = rc.top; ly < rc.bottom; ++ly) {
        // Game pixels first (the menu bar's band has none), then overlays
        // in order, so the last one covering a pixel wins.
        std::fill(row.begin(), row.end(), 0u);
        // Logical rows above the menu bar's height have no game row, so they stay black unless an
        // overlay covers them.
        int gy = ly - MENU_BAR_HEIGHT;
        if (gy >= 0 && gy < CLIENT_HEIGHT && gy < game.Height()) {
            const COLORREF *src = game.Row(gy);
            // The game surface may be smaller than the client area; columns beyond either limit
            // stay black.
            int right = std::min({rc.right, CLIENT_WIDTH, game.Width()});
            for (int x = rc.left; x < right; ++x)
                row[x - rc.left] = Convert(src[x], target.order);
        }
        for (const Overlay *ov : overlays) {
            if (ly < ov->rc.top || ly >= ov->rc.bottom)
                continue;
            int x0 = std::max(rc.left, ov->rc.left);
            int x1 = std::min(rc.right, ov->rc.right);
            if (x0 >= x1)
                continue;
            // Overlay pixels are indexed relative to the overlay's own top-left corner.
            const COLORREF *src = ov->pixels.Row(ly - ov->rc.top);
            for (int x = x0; x < x1; ++x)
                row[x - rc.left] = Convert(src[x - ov->rc.left], target.order);
        }

        // Scale: each logical pixel becomes an s x s block.
        int wy0 = pl.offsetY + ly * s;
        // Later rows lie lower still, so once one starts below the target, the rest are skipped.
        if (wy0 >= target.height)
            break;
        auto *first =
            reinterpret_cast<std::uint32_t *>(reinterpret_cast<std::uint8_t *>(target.pixels) +
                                              static_cast<size_t>(wy0) * target.pitch);
        int wx0 = pl.offsetX + rc.left * s;
        int wcount = rc.Width() * s;
        // These are counts of scaled pixels cut off at each side: with wx0 = -2 and s = 2, the
        // first logical pixel is dropped entirely.
        int clipLeft = std::max(0, -wx0);
        int clipRight = std::max(0, wx0 + wcount - target.width);
        if (s == 1) {
            for (int i = clipLeft; i < wcount - clipRight; ++i)
                first[wx0 + i] = row[i];
        } else {
            for (int i = clipLeft; i < wcount - clipRight; ++i)
                first[wx0 + i] = row[i / s];
        }
        // The remaining s-1 window rows of the block are copies of the first, limited to the same
        // clipped span.
        for (int k = 1; k < s; ++k) {
            int wy = wy0 + k;
            if (wy >= target.height)
                break;
            auto *line =
                reinterpret_cast<std::uint32_t *>(reinterpret_cast<std::uint8_t *>(target.pixels) +
                                                  static_cast<size_t>(wy) * target.pitch);
            std::memcpy(line + wx0 + clipLeft, first + wx0 + clipLeft,
                        static_cast<size_t>(wcount - clipLeft - clipRight) * 4);
        }
    }
    // This is the clipped window rectangle computed before drawing, even when the loop stops
    // early.
    return inTarget;
}

void Compositor::Clear(const PixelTarget &t) {
    if (!t.pixels)
        return;
    for (int y = 0; y < t.height; ++y) {
        // The pitch can exceed width*4, so each row is found by pitch and only its visible pixels
        // are cleared.
        auto *line = reinterpret_cast<std::uint8_t *>(t.pixels) + static_cast<size_t>(y) * t.pitch;
        std::memset(line, 0, static_cast<size_t>(t.width) * 4);
    }
}
