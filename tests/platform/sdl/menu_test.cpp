// The host's menu bar: layout and hit-testing, the menu-selection events of
// every opening, move and closing, and commands chosen by mouse or keyboard.
#include <gtest/gtest.h>

#include <vector>

#include "platform/fonts.h"
#include "platform/menu.h"
#include "platform/sdl/draw.h"
#include "platform/sdl/menubar.h"

namespace {

// A command entry: third field false and no children, where Separator sets it true and Popup
// carries a child list with id 0.
MenuItem Item(const char *text, int id) {
    return MenuItem{text, id, false, {}};
}
MenuItem Separator() {
    return MenuItem{"", 0, true, {}};
}
MenuItem Popup(const char *text, std::vector<MenuItem> items) {
    return MenuItem{text, 0, false, std::move(items)};
}

// Three bar items, with Game's separator at index 2 and a nested Language popup under Options so
// tests can reach a second level; the ids 101 to 107 are what Command events carry, e.g.
// ItemRect(0, 1) is "Continue game..." and sends 103.
MenuBar EnglishBar() {
    MenuBar bar;
    bar.items = {
        Popup("Game", {Item("Start new game", 101), Item("Continue game...", 103), Separator(),
                       Item("Quit Quarzel", 102)}),
        Popup("Options", {Popup("Language", {Item("English", 106), Item("Deutsch", 107)})}),
        Popup("Info", {Item("Info...", 104)}),
    };
    return bar;
}

// Integer midpoint, rounded toward zero, so the point lies inside any rectangle at least one pixel
// wide and high.
CPoint Centre(const CRect &r) {
    return CPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class MenuTest : public ::testing::Test {
protected:
    // The tracker gets no font, a sink that records every event, and a measure of 8 pixels per
    // character, so widths are predictable: "Game" gives 4 * 8 + 16 = 48 in BarItemRects.
    MenuTest()
        : menu(
              nullptr, [this](const Event &ev) { events.push_back(ev); },
              [](const std::string &s) { return 8 * static_cast<int>(s.size()); }) {
        menu.SetMenu(&bar);
    }
    // A bool adds 0 or 1, so this counts MenuSelect events only.
    int Selects() {
        int n = 0;
        for (const Event &e : events)
            n += e.kind == EventKind::MenuSelect;
        return n;
    }
    // Command ids in the order they were sent, so tests can compare whole sequences.
    std::vector<int> Commands() {
        std::vector<int> ids;
        for (const Event &e : events)
            if (e.kind == EventKind::Command)
                ids.push_back(e.id);
        return ids;
    }

    // Members are built in declaration order: bar and events must exist before menu, whose
    // constructor takes &bar and a lambda that appends to events.
    MenuBar bar = EnglishBar();
    std::vector<Event> events;
    MenuTracker menu;
};

} // namespace

TEST_F(MenuTest, BarItemsLieSideBySideInTheBar) {
    const auto &r = menu.BarItemRects();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].left, 0);
    EXPECT_EQ(r[0].right, r[1].left);
    EXPECT_EQ(r[1].right, r[2].left);
    EXPECT_EQ(r[0].Width(), 4 * 8 + 16);
    for (const CRect &x : r)
        EXPECT_EQ(x.Height(), MENU_BAR_HEIGHT);
}

TEST_F(MenuTest, ClickOpensPopupAndChoosingSendsCloseThenCommand) {
    EXPECT_TRUE(menu.OnMouseDown(Centre(menu.BarItemRects()[0])));
    EXPECT_TRUE(menu.OnMouseUp(Centre(menu.BarItemRects()[0])));
    ASSERT_EQ(menu.OpenLevels(), 1);
    EXPECT_EQ(menu.PopupRect(0).top, MENU_BAR_HEIGHT);
    EXPECT_GE(Selects(), 1) << "opening must send menu-selection";
    // Opening by click lights no item; -1 means no selection in the popup.
    EXPECT_EQ(menu.Selection(0), -1);

    int before = Selects();
    CPoint second = Centre(menu.ItemRect(0, 1));
    menu.OnMouseMove(second);
    EXPECT_EQ(menu.Selection(0), 1);
    EXPECT_EQ(Selects(), before + 1);
    menu.OnMouseMove(CPoint{second.x + 1, second.y});
    EXPECT_EQ(Selects(), before + 1) << "no event while the same item stays lit";

    menu.OnMouseDown(second);
    menu.OnMouseUp(second);
    EXPECT_FALSE(menu.IsActive());
    ASSERT_EQ(events.back().kind, EventKind::Command);
    EXPECT_EQ(events.back().id, 103);
    // The closing MenuSelect is sent just before the Command, so it is second to last.
    EXPECT_EQ(events[events.size() - 2].kind, EventKind::MenuSelect) << "closing comes first";
}

TEST_F(MenuTest, SeparatorIsNeitherLitNorChosen) {
    menu.OnMouseDown(Centre(menu.BarItemRects()[0]));
    // Index 2 of Game is the separator.
    CPoint sep = Centre(menu.ItemRect(0, 2));
    menu.OnMouseMove(sep);
    EXPECT_EQ(menu.Selection(0), -1);
    menu.OnMouseUp(sep);
    EXPECT_TRUE(menu.IsActive());
    EXPECT_TRUE(Commands().empty());
}

TEST_F(MenuTest, ClickElsewhereClosesAndIsSwallowed) {
    menu.OnMouseDown(Centre(menu.BarItemRects()[0]));
    int before = Selects();
    // True means the click was used to close the menu and must not reach the client area.
    EXPECT_TRUE(menu.OnMouseDown(CPoint{300, 300}));
    EXPECT_FALSE(menu.IsActive());
    EXPECT_EQ(Selects(), before + 1) << "closing must send menu-selection";
    // Closed, the client area's input is not the menu's.
    EXPECT_FALSE(menu.OnMouseMove(CPoint{300, 300}));
    EXPECT_FALSE(menu.OnMouseDown(CPoint{300, 300}));
}

TEST_F(MenuTest, SecondClickOnOpenBarItemClosesIt) {
    CPoint game = Centre(menu.BarItemRects()[0]);
    menu.OnMouseDown(game);
    menu.OnMouseUp(game);
    menu.OnMouseDown(game);
    EXPECT_FALSE(menu.IsActive());
}

TEST_F(MenuTest, MovingAlongTheBarSwitchesPopups) {
    menu.OnMouseDown(Centre(menu.BarItemRects()[0]));
    menu.OnMouseMove(Centre(menu.BarItemRects()[2]));
    EXPECT_EQ(menu.BarSelection(), 2);
    ASSERT_EQ(menu.OpenLevels(), 1);
    EXPECT_EQ(menu.PopupRect(0).left, menu.BarItemRects()[2].left);
}

TEST_F(MenuTest, HoveringLanguageOpensSubPopupAndItsItemIsChosen) {
    // Options is bar item 1; its item 0 is Language, whose hover opens level 1.
    menu.OnMouseDown(Centre(menu.BarItemRects()[1]));
    menu.OnMouseMove(Centre(menu.ItemRect(0, 0)));
    ASSERT_EQ(menu.OpenLevels(), 2);
    // The sub-popup may overlap its parent by at most the border width.
    EXPECT_GE(menu.PopupRect(1).left, menu.PopupRect(0).right - MenuTracker::POPUP_BORDER);
    CPoint deutsch = Centre(menu.ItemRect(1, 1));
    menu.OnMouseMove(deutsch);
    EXPECT_EQ(menu.Selection(1), 1);
    menu.OnMouseUp(deutsch);
    // Exactly one command: nothing was chosen on the way through Language.
    EXPECT_EQ(Commands(), std::vector<int>{107});
}

TEST_F(MenuTest, KeyboardWalksTheMenu) {
    struct Case {
        std::vector<MenuKey> keys;
        std::vector<int> commands;
        bool activeAfter;
    } cases[] = {
        {{MenuKey::F10, MenuKey::Down, MenuKey::Enter}, {101}, false},
        {{MenuKey::Alt, MenuKey::Enter, MenuKey::Down, MenuKey::Enter}, {103}, false},
        // Down from Continue skips the separator to Quit; Up wraps to the last.
        {{MenuKey::F10, MenuKey::Down, MenuKey::Down, MenuKey::Down, MenuKey::Enter}, {102}, false},
        {{MenuKey::F10, MenuKey::Up, MenuKey::Enter}, {102}, false},
        {{MenuKey::F10, MenuKey::Right, MenuKey::Down, MenuKey::Right, MenuKey::Down,
          MenuKey::Enter},
         {107},
         false},
        {{MenuKey::F10, MenuKey::Left, MenuKey::Enter, MenuKey::Enter}, {104}, false},
        // Escape closes one level at a time; Alt again leaves the menu.
        {{MenuKey::F10, MenuKey::Down, MenuKey::Escape}, {}, true},
        {{MenuKey::F10, MenuKey::Down, MenuKey::Escape, MenuKey::Escape}, {}, false},
        {{MenuKey::Alt, MenuKey::Alt}, {}, false},
    };
    for (const Case &c : cases) {
        // Events are cleared again after Cancel so that anything Cancel itself sends is not
        // counted for the next case.
        events.clear();
        menu.Cancel();
        events.clear();
        for (MenuKey k : c.keys)
            menu.OnKey(k);
        EXPECT_EQ(Commands(), c.commands) << "case with " << c.keys.size() << " keys";
        EXPECT_EQ(menu.IsActive(), c.activeAfter) << "case with " << c.keys.size() << " keys";
        // Every case, even one that sends no command, must report some menu selection.
        EXPECT_GE(Selects(), 1);
    }
}

TEST_F(MenuTest, ArrowKeysDoNothingWhileClosed) {
    EXPECT_FALSE(menu.OnKey(MenuKey::Down));
    EXPECT_FALSE(menu.OnKey(MenuKey::Enter));
    EXPECT_TRUE(events.empty());
}

TEST_F(MenuTest, ReplacingTheMenuClosesItAndRedrawsTheBar) {
    menu.OnMouseDown(Centre(menu.BarItemRects()[0]));
    // Drains the damage from opening, so what follows comes only from SetMenu.
    menu.TakeDamage();
    MenuBar other = EnglishBar();
    other.items[0].text = "Spiel";
    menu.SetMenu(&other);
    EXPECT_FALSE(menu.IsActive());
    auto damage = menu.TakeDamage();
    bool barDamaged = false, popupDamaged = false;
    for (const CRect &r : damage) {
        barDamaged = barDamaged || r == CRect(0, 0, LOGICAL_WIDTH, MENU_BAR_HEIGHT);
        // The drop-down hangs directly under the bar, so a rectangle starting at MENU_BAR_HEIGHT
        // covers its old place.
        popupDamaged = popupDamaged || r.top == MENU_BAR_HEIGHT;
    }
    EXPECT_TRUE(barDamaged);
    EXPECT_TRUE(popupDamaged) << "the closed drop-down's place must be redrawn";
    // "Spiel" has 5 characters: 5 * 8 + 16 = 56, so the bar was laid out anew.
    EXPECT_EQ(menu.BarItemRects()[0].Width(), 5 * 8 + 16);
    // Damage is handed out once; a second take is empty.
    EXPECT_TRUE(menu.TakeDamage().empty());
}

TEST_F(MenuTest, DropDownsStayOnThePicture) {
    MenuBar wide;
    wide.items = {Popup("A", {Item("a very long item text that is wider than the rest", 1)})};
    menu.SetMenu(&wide);
    menu.OnMouseDown(Centre(menu.BarItemRects()[0]));
    // The item is wider than the popup's natural place allows, so the popup is kept within 0 to
    // LOGICAL_WIDTH.
    EXPECT_LE(menu.PopupRect(0).right, LOGICAL_WIDTH);
    EXPECT_GE(menu.PopupRect(0).left, 0);
}

// Under a modal box the window's bar is disabled: greyed, and neither clicks
// nor keys open it; enabled again it opens as before.
TEST_F(MenuTest, DisabledBarIsGreyedAndOpensNeitherByMouseNorByKey) {
    // A real font makes the bar draw pixels, so greying can be checked by colour; no measure
    // function is given here.
    MenuTracker drawn(FontFace::Create("Liberation Sans", 16, 0, 400, false),
                      [this](const Event &ev) { events.push_back(ev); });
    drawn.SetMenu(&bar);
    // Counts pixels of one colour in the first overlay: TEXT pixels mark an enabled bar, SHADOW
    // pixels a greyed one.
    auto count = [&](COLORREF colour) {
        const Surface &s = drawn.Overlays().front()->pixels;
        int n = 0;
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x)
                n += s.GetPixel(x, y) == colour;
        return n;
    };
    ASSERT_GT(count(ui::TEXT), 0) << "no text drawn";
    EXPECT_EQ(count(ui::SHADOW), 0);

    drawn.OnMouseDown(Centre(drawn.BarItemRects()[0]));
    ASSERT_TRUE(drawn.IsActive());
    drawn.SetEnabled(false);
    EXPECT_FALSE(drawn.IsActive()) << "disabling closes the open menu";
    // Disabling leaves damage so the greyed bar is redrawn.
    EXPECT_FALSE(drawn.TakeDamage().empty());
    EXPECT_EQ(count(ui::TEXT), 0);
    EXPECT_GT(count(ui::SHADOW), 0) << "the bar is not greyed";

    events.clear();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(drawn.OnMouseDown(Centre(drawn.BarItemRects()[i])));
        EXPECT_FALSE(drawn.OnMouseUp(Centre(drawn.BarItemRects()[i])));
    }
    EXPECT_FALSE(drawn.OnKey(MenuKey::F10));
    EXPECT_FALSE(drawn.OnKey(MenuKey::Alt));
    EXPECT_FALSE(drawn.OnKey(MenuKey::Down));
    EXPECT_FALSE(drawn.IsActive());
    // No event at all: neither clicks nor keys reached the menu while disabled.
    EXPECT_TRUE(events.empty());

    drawn.SetEnabled(true);
    EXPECT_GT(count(ui::TEXT), 0);
    EXPECT_EQ(count(ui::SHADOW), 0);
    EXPECT_TRUE(drawn.OnMouseDown(Centre(drawn.BarItemRects()[0])));
    EXPECT_EQ(drawn.OpenLevels(), 1);
}
