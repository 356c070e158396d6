// The host's message box: its layout, the exclamation icon when asked for, and
// what dismisses it.
#include <gtest/gtest.h>

#include "platform/sdl/msgbox.h"

namespace {
CPoint Centre(const CRect &r) {
    return CPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
// Edges count as inside, so a rectangle equal to outer passes.
bool Inside(const CRect &outer, const CRect &inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}
} // namespace

TEST(MessageBoxView, IconOnlyWhenAskedFor) {
    EXPECT_TRUE(MessageBoxView(nullptr, nullptr, "x", "c", BoxIcon::Exclamation).HasIcon());
    EXPECT_FALSE(MessageBoxView(nullptr, nullptr, "x", "c", BoxIcon::Plain).HasIcon());
}

TEST(MessageBoxView, TextLinesAndButtonLieInsideTheCentredBox) {
    // Leading spaces, a blank line, a CRLF ending and a tab give four lines: the \r is dropped and
    // the tab becomes four spaces.
    MessageBoxView box(nullptr, nullptr, "      Quarzel v1.3\n\nline\r\n\tend", "Info",
                       BoxIcon::Plain);
    ASSERT_EQ(box.Lines().size(), 4u);
    EXPECT_EQ(box.Lines()[2], "line");
    EXPECT_EQ(box.Lines()[3], "    end");
    CRect r = box.Rect();
    EXPECT_TRUE(Inside(CRect(0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT), r));
    // Centred within one pixel, since odd widths cannot split evenly.
    EXPECT_NEAR(r.left, LOGICAL_WIDTH - r.right, 1);
    EXPECT_TRUE(Inside(r, box.ButtonRect()));
    // The overlay bitmap has the box's width.
    EXPECT_EQ(box.GetOverlay().pixels.Width(), r.Width());
}

TEST(MessageBoxView, KeysDismiss) {
    for (auto key :
         {MessageBoxView::Key::Enter, MessageBoxView::Key::Escape, MessageBoxView::Key::Space}) {
        MessageBoxView box(nullptr, nullptr, "t", "c", BoxIcon::Exclamation);
        box.OnKey(key);
        EXPECT_TRUE(box.Done());
    }
}

TEST(MessageBoxView, ClickDismissesOnlyWhenReleasedOnTheButton) {
    MessageBoxView box(nullptr, nullptr, "t", "c", BoxIcon::Plain);
    CPoint ok = Centre(box.ButtonRect());
    // A press inside the box but off the button is not taken and does not dismiss.
    EXPECT_FALSE(box.OnMouseDown(CPoint{box.Rect().left + 2, box.Rect().top + 2}));
    EXPECT_FALSE(box.Done());
    // Pressed on the button, released beside it: not chosen.
    EXPECT_TRUE(box.OnMouseDown(ok));
    // After a press on the button, moves are taken even far outside it.
    EXPECT_TRUE(box.OnMouseMove(CPoint{0, 0}));
    box.OnMouseUp(CPoint{0, 0});
    EXPECT_FALSE(box.Done());
    box.OnMouseDown(ok);
    box.OnMouseUp(ok);
    EXPECT_TRUE(box.Done());
}
