// The picture's scale and place in the Windows window's client area: the
// DPI's whole multiple, the largest that fits a maximised or full-screen
// client area, centred, and client pixels back to game pixels.
#include <gtest/gtest.h>

#include "platform/win32/picture.h"

namespace {

constexpr int W = 594, H = 406; // the client area at 96 dpi under Wine

TEST(Picture, dpi_gives_the_nearest_whole_multiple_and_never_less_than_one) {
    const struct {
        int dpi, scale;
    } cases[] = {{0, 1},   {72, 1},  {96, 1},  {120, 1}, {143, 1}, {144, 2},
                 {168, 2}, {192, 2}, {239, 2}, {240, 3}, {288, 3}, {384, 4}};
    for (const auto &c : cases)
        EXPECT_EQ(DpiScale(c.dpi), c.scale) << c.dpi << " dpi";
}

TEST(Picture, a_window_too_large_for_the_work_area_takes_a_smaller_multiple) {
    const struct {
        int scale, workWidth, workHeight, expected;
    } cases[] = {
        {2, 1280, 1024, 2}, // 1200 x 882 with the frame fits
        {2, 1199, 1024, 1}, // one pixel too narrow
        {3, 1280, 1024, 2}, {3, 3840, 2160, 3}, {2, 640, 480, 1}, {0, 640, 480, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FittingScale(c.scale, W, H, 12, 70, c.workWidth, c.workHeight), c.expected)
            << c.scale << "x in " << c.workWidth << " x " << c.workHeight;
}

TEST(Picture, fits_the_largest_whole_multiple_centred_in_the_client_area) {
    const struct {
        int clientWidth, clientHeight, scale, offsetX, offsetY;
    } cases[] = {
        {W, H, 1, 0, 0},                 // the normal window at 96 dpi: as before
        {2 * W, 2 * H, 2, 0, 0},         // the normal window at 192 dpi
        {800, 562, 1, 103, 78},          // maximised on 800 x 600
        {1280, 944, 2, 46, 66},          // maximised on 1280 x 1024
        {2 * W - 1, 2 * H, 1, 296, 203}, // one pixel short of twice
        {500, 300, 1, 0, 0},             // smaller than the picture: top-left, clipped
    };
    for (const auto &c : cases) {
        Picture p = Picture::Fit(W, H, c.clientWidth, c.clientHeight);
        EXPECT_EQ(p.scale, c.scale) << c.clientWidth << " x " << c.clientHeight;
        EXPECT_EQ(p.offsetX, c.offsetX) << c.clientWidth << " x " << c.clientHeight;
        EXPECT_EQ(p.offsetY, c.offsetY) << c.clientWidth << " x " << c.clientHeight;
    }
}

TEST(Picture, client_pixels_map_to_game_pixels_and_the_black_beside_it_to_none) {
    Picture p = Picture::Fit(W, H, 1280, 944); // 2x at (46, 66)
    EXPECT_EQ(p.ToGame(46, 66), (std::optional<CPoint>(CPoint{0, 0})));
    EXPECT_EQ(p.ToGame(47, 67), (std::optional<CPoint>(CPoint{0, 0})));
    EXPECT_EQ(p.ToGame(46 + 401, 66 + 601), (std::optional<CPoint>(CPoint{200, 300})));
    EXPECT_EQ(p.ToGame(46 + 2 * W - 1, 66 + 2 * H - 1),
              (std::optional<CPoint>(CPoint{W - 1, H - 1})));
    EXPECT_FALSE(p.ToGame(45, 100).has_value());
    EXPECT_FALSE(p.ToGame(46 + 2 * W, 100).has_value());
    EXPECT_FALSE(p.ToGame(100, 65).has_value());
    EXPECT_FALSE(p.ToGame(100, 66 + 2 * H).has_value());
}

TEST(Picture, a_client_rectangle_maps_to_the_game_pixels_covering_it) {
    Picture p = Picture::Fit(W, H, 1280, 944);
    const struct {
        CRect client, game;
    } cases[] = {
        {CRect(47, 67, 49, 69), CRect(0, 0, 2, 2)},  // rounded outwards
        {CRect(0, 0, 1280, 944), CRect(0, 0, W, H)}, // the whole picture
        {CRect(0, 0, 46, 944), CRect()},             // the black band only
        {CRect(46 + 20, 66 + 10, 46 + 40, 66 + 30), CRect(10, 5, 20, 15)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(p.ToGame(c.client), c.game);
    // Game rectangles back to client pixels, clipped to the picture.
    EXPECT_EQ(p.ToClient(CRect(10, 5, 20, 15)), CRect(66, 76, 86, 96));
    EXPECT_EQ(p.ToClient(CRect(590, 400, 600, 450)),
              CRect(46 + 2 * 590, 66 + 800, 46 + 2 * W, 66 + 2 * H));
    EXPECT_EQ(p.ToClient(CRect(W, 0, 600, 10)), CRect());
}

} // namespace
