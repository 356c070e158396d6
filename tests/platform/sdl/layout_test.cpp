// Window geometry: whole-number scales for displays of every size and the
// mapping of window pixels back to client coordinates.
#include <gtest/gtest.h>

#include "platform/sdl/layout.h"

TEST(WindowGeometry, VisibleClientAreaIsThatOfAFramedWindow) {
    EXPECT_EQ(CLIENT_WIDTH, 594);
    EXPECT_EQ(CLIENT_HEIGHT, 406);
    EXPECT_EQ(LOGICAL_HEIGHT, MENU_BAR_HEIGHT + 406);
}

TEST(WindowGeometry, WindowScaleKeepsWithinTwoThirdsOfTheDisplay) {
    struct Case {
        int w, h, scale;
    } cases[] = {
        {800, 600, 1},   {1280, 1024, 1}, {1920, 1050, 1}, {2560, 1400, 2},
        {3840, 2120, 3}, {5120, 2840, 4}, {320, 200, 1},   {2700, 2025, 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WindowScale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

TEST(WindowGeometry, FullscreenScaleIsLargestThatFits) {
    struct Case {
        int w, h, scale;
    } cases[] = {
        {640, 480, 1}, {1280, 1024, 2}, {1920, 1080, 2}, {3840, 2160, 5}, {500, 300, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FullscreenScale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

TEST(WindowGeometry, LetterboxCentresThePicture) {
    Placement p = Placement::Centred(2, 1920, 1080);
    EXPECT_EQ(p.offsetX, (1920 - 2 * LOGICAL_WIDTH) / 2);
    EXPECT_EQ(p.offsetY, (1080 - 2 * LOGICAL_HEIGHT) / 2);
    // A target smaller than the picture is never given a negative offset.
    Placement small = Placement::Centred(1, 100, 100);
    EXPECT_EQ(small.offsetX, 0);
    EXPECT_EQ(small.offsetY, 0);
}

TEST(WindowGeometry, WindowPixelsMapBackToClientCoordinates) {
    Placement p{3, 10, 20};
    struct Case {
        int wx, wy;
        bool inClient;
        int cx, cy;
    } cases[] = {
        {10, 20 + 3 * MENU_BAR_HEIGHT, true, 0, 0}, // first client pixel
        {12, 22 + 3 * MENU_BAR_HEIGHT, true, 0, 0}, // same block of 3 x 3
        {13, 20 + 3 * MENU_BAR_HEIGHT, true, 1, 0}, // next pixel
        {10 + 3 * 593 + 2, 20 + 3 * (LOGICAL_HEIGHT - 1) + 2, true, 593, 405}, // last one
        {10 + 3 * 594, 20 + 3 * 30, false, 0, 0},        // right of the picture
        {9, 20 + 3 * 30, false, 0, 0},                   // in the letterbox
        {50, 20 + 3 * MENU_BAR_HEIGHT - 1, false, 0, 0}, // on the menu bar
        {50, 20 + 3 * LOGICAL_HEIGHT, false, 0, 0},      // below the picture
    };
    for (const Case &c : cases) {
        std::optional<CPoint> client;
        if (auto lp = p.ToLogical(c.wx, c.wy))
            client = LogicalToClient(*lp);
        ASSERT_EQ(client.has_value(), c.inClient) << c.wx << "," << c.wy;
        if (client) {
            EXPECT_EQ(*client, (CPoint{c.cx, c.cy})) << c.wx << "," << c.wy;
        }
    }
}

// An exposed part of the window, in window pixels, becomes the client
// rectangle whose picture it shows: rounded outwards at every scale, the
// letterbox and the menu bar cut off.
TEST(WindowGeometry, ExposedWindowRectangleMapsOutwardsToTheClientArea) {
    struct Case {
        Placement placement;
        CRect window, client;
    } cases[] = {
        {Placement::Windowed(1), CRect(10, 30, 110, 80), CRect(10, 10, 110, 60)},
        {Placement::Windowed(1), CRect(0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT),
         CRect(0, 0, CLIENT_WIDTH, CLIENT_HEIGHT)},
        {Placement::Windowed(1), CRect(0, 0, 300, MENU_BAR_HEIGHT), CRect()},
        {Placement::Windowed(2), CRect(21, 41, 23, 43), CRect(10, 0, 12, 2)},
        {Placement::Windowed(2), CRect(20, 40, 22, 42), CRect(10, 0, 11, 1)},
        {Placement{2, 46, 87}, CRect(0, 0, 46, 1024), CRect()}, // the letterbox only
        {Placement{2, 46, 87}, CRect(0, 0, 1280, 1024), CRect(0, 0, CLIENT_WIDTH, CLIENT_HEIGHT)},
        {Placement{2, 46, 87}, CRect(45, 126, 48, 129), CRect(0, 0, 1, 1)},
        {Placement::Windowed(1), CRect(590, 420, 700, 500), CRect(590, 400, 594, 406)},
    };
    for (const Case &c : cases) {
        CRect got = LogicalToClient(c.placement.ToLogical(c.window));
        EXPECT_EQ(got, c.client) << c.window.left << "," << c.window.top << " scale "
                                 << c.placement.scale;
    }
}
