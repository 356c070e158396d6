// Composition: the visible part of the game surface below the bar, overlays
// on top, whole-number scaling, and nothing written outside the damage.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host.h"
#include "platform/sdl/present.h"

namespace {

// Every target pixel starts as this value, so any pixel still holding it after Compose was never
// written.
constexpr std::uint32_t SENTINEL = 0x12345678;

// Owns a row-major buffer of width * height 32-bit pixels; View lends it out as a PixelTarget with
// a pitch of width * 4 bytes, so each row is exactly one pixel row with no padding.
struct Target {
    int width, height;
    std::vector<std::uint32_t> pixels;
    Target(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, SENTINEL) {}
    PixelTarget View(PixelTarget::Order order = PixelTarget::Order::Xrgb) {
        return PixelTarget{pixels.data(), width * 4, width, height, order};
    }
    // Widens y before the multiply so the index is computed in size_t.
    std::uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

} // namespace

// A game pixel at (5, 7) must land MENU_BAR_HEIGHT rows lower in the target at scale 1; with Xbgr
// the red and blue bytes trade places, so 0x112233 reads back as 0x332211.
TEST(Compositor, GamePixelsShowBelowTheBarInWindowOrder) {
    Surface game(GAME_WIDTH, GAME_HEIGHT, RGB(0, 0, 0));
    game.SetPixel(5, 7, RGB(0x11, 0x22, 0x33));
    Target t(LOGICAL_WIDTH, LOGICAL_HEIGHT);
    Compositor::Compose(game, {}, CRect(0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT),
                        Placement::Windowed(1), t.View());
    // Only the low 24 bits are compared, as the top byte of an X-ordered pixel is left unchecked.
    EXPECT_EQ(t.At(5, 7 + MENU_BAR_HEIGHT) & 0xFFFFFF, 0x112233u);
    Target bgr(LOGICAL_WIDTH, LOGICAL_HEIGHT);
    Compositor::Compose(game, {}, CRect(0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT),
                        Placement::Windowed(1), bgr.View(PixelTarget::Order::Xbgr));
    EXPECT_EQ(bgr.At(5, 7 + MENU_BAR_HEIGHT) & 0xFFFFFF, 0x332211u);
}

// The damage rectangle (10, 30)-(12, 31) at scale 2 doubles every edge to (20, 60)-(24, 62): 4 x 2
// target pixels, with no offset added.
TEST(Compositor, WritesOnlyTheDamagedRectangleScaled) {
    Surface game(GAME_WIDTH, GAME_HEIGHT, RGB(255, 0, 0));
    Target t(2 * LOGICAL_WIDTH, 2 * LOGICAL_HEIGHT);
    CRect written =
        Compositor::Compose(game, {}, CRect(10, 30, 12, 31), Placement::Windowed(2), t.View());
    EXPECT_EQ(written, CRect(20, 60, 24, 62));
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            bool inside = x >= 20 && x < 24 && y >= 60 && y < 62;
            // Every pixel is checked, and an ASSERT stops at the first stray one and prints its
            // coordinates.
            ASSERT_EQ(t.At(x, y) == SENTINEL, !inside) << x << "," << y;
            if (inside) {
                EXPECT_EQ(t.At(x, y) & 0xFFFFFF, 0xFF0000u);
            }
        }
}

// Overlays are passed lowest first: (10, 10) lies only in the green one, (60, 30) in both and
// takes the white topmost, and (200, 100) in neither shows the blue game.
TEST(Compositor, TopmostOverlayWinsAndGameRowsBeyondTheClientAreaStayHidden) {
    Surface game(GAME_WIDTH, GAME_HEIGHT, RGB(0, 0, 255));
    Overlay low{CRect(0, 0, 100, 50), Surface(100, 50, RGB(0, 255, 0))};
    Overlay high{CRect(50, 25, 150, 75), Surface(100, 50, RGB(255, 255, 255))};
    Target t(LOGICAL_WIDTH, LOGICAL_HEIGHT);
    Compositor::Compose(game, {&low, &high}, CRect(0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT),
                        Placement::Windowed(1), t.View());
    EXPECT_EQ(t.At(10, 10) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(t.At(60, 30) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(t.At(200, 100) & 0xFFFFFF, 0x0000FFu);
    // Game rectangles below row 406 or right of column 594 are not visible.
    EXPECT_TRUE(Compositor::GameToLogical(CRect(0, 406, 600, 450)).IsEmpty());
    // The game rectangle is clipped to the visible 594 x 406 area, giving (590, 400)-(594, 406),
    // and is then moved down by the bar.
    EXPECT_EQ(Compositor::GameToLogical(CRect(590, 400, 600, 450)),
              CRect(590, 400 + MENU_BAR_HEIGHT, 594, 406 + MENU_BAR_HEIGHT));
}

TEST(Compositor, LetterboxedPictureLandsAtItsOffset) {
    Surface game(GAME_WIDTH, GAME_HEIGHT, RGB(255, 255, 255));
    Target t(LOGICAL_WIDTH + 40, LOGICAL_HEIGHT + 20);
    // The target has 40 spare columns and 20 spare rows, and the picture is expected at (20, 10),
    // half of each surplus.
    Placement p = Placement::Centred(1, t.width, t.height);
    // Clear zeroes the whole target first, so the margins that Compose leaves alone read as 0 and
    // not as SENTINEL.
    Compositor::Clear(t.View());
    Compositor::Compose(game, {}, CRect(0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT), p, t.View());
    EXPECT_EQ(t.At(19, 50), 0u);
    EXPECT_EQ(t.At(20, 10 + MENU_BAR_HEIGHT) & 0xFFFFFF, 0xFFFFFFu);
    // The first column to the right of the picture is margin, still zero after Compose.
    EXPECT_EQ(t.At(20 + LOGICAL_WIDTH, 50), 0u);
}
