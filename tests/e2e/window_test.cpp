// End-to-end tests of the real program: the game runs in its SDL window on a
// private X server, is driven with xdotool like a player would, and is
// checked by the pixels of its window.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "game_process.h"
#include "menu_model.h"
#include "platform/fonts.h"
#include "platform/framework/cmenu.h"
#include "platform/framework/gdi.h"
#include "platform/sdl/layout.h"
#include "platform/sdl/menubar.h"
#include "xsession.h"

namespace {

constexpr std::uint32_t BLACK = 0x000000;
constexpr std::uint32_t WHITE = 0xFFFFFF;
constexpr std::uint32_t BAR_GREY = 0xC0C0C0;
constexpr std::uint32_t PADDLE_CYAN = 0x00FFFF;
constexpr int FIELD_LEFT = 32;   // right edge of the left wall, client x
constexpr int FIELD_RIGHT = 418; // left edge of the right wall
constexpr int PADDLE_ROW = 380 + 8;
constexpr std::uint32_t PANEL_BLUE = 0x4000FF; // the panel's labels and numbers
constexpr int PANEL_LEFT = 450;
constexpr int PANEL_WIDTH = CLIENT_WIDTH - PANEL_LEFT; // as much of it as the window shows
constexpr int LABEL_ROWS[] = {80, 146, 212};           // y of the three labels, 22 high

// Brick rows seen in the play field's top part, the one cut by the top edge
// included: runs of non-black pixels at least 3 high in two neighbouring
// columns (a brick's dark shadow pixels alternate, so one of the two is
// always lit); rows are one black line apart.
int CountBrickRows(const Image &field, int x) {
    int rows = 0, run = 0;
    for (int y = 0; y < 200; ++y) {
        bool lit = field.At(x, y) != BLACK || field.At(x + 1, y) != BLACK;
        if (lit) {
            ++run;
        } else {
            if (run >= 3)
                ++rows;
            run = 0;
        }
    }
    return rows;
}

// Left edge of the paddle on its row, -1 when it is not shown.
int PaddleLeft(GameProcess &g) {
    Image row = g.Client(0, PADDLE_ROW, 450, 1);
    for (int x = 0; x < row.width; ++x)
        if (row.At(x, 0) == PADDLE_CYAN)
            return x;
    return -1;
}

// The big texts' colour (the title and "Game Over").
bool IsYellow(std::uint32_t p) {
    return (p >> 16) > 150 && ((p >> 8) & 0xFF) > 150 && (p & 0xFF) < 60;
}

bool HasYellow(const Image &img) {
    return std::any_of(img.pixels.begin(), img.pixels.end(), IsYellow);
}

bool HasColour(const Image &img, std::uint32_t colour) {
    for (std::uint32_t p : img.pixels)
        if (p == colour)
            return true;
    return false;
}

// A 22-pixel row of the visible status panel as the game draws it: white,
// with `text` at (455, y) in the panel's font and colour.
Image PanelRow(int y, const char *text) {
    Surface s(600, 450);
    s.Fill(CRect(PANEL_LEFT, 0, 600, 450), RGB(255, 255, 255));
    DCState state;
    state.pTarget = &s;
    CDC dc(&state);
    CFont font;
    font.CreateFont(22, 14, 0, 0, 400, 0, 0, 0, 0, 0, 0, 2, 0, "TmsRmn");
    dc.SelectObject(&font);
    dc.SetTextColor(RGB(64, 0, 255));
    dc.TextOut(455, y, text, static_cast<int>(std::strlen(text)));
    Image img;
    img.width = PANEL_WIDTH;
    img.height = 22;
    for (int j = 0; j < img.height; ++j)
        for (int i = 0; i < img.width; ++i) {
            COLORREF c = s.GetPixel(PANEL_LEFT + i, y + j);
            img.pixels.push_back(static_cast<std::uint32_t>(GetRValue(c)) << 16 |
                                 GetGValue(c) << 8 | GetBValue(c));
        }
    return img;
}

// The game on a private X server, and what a player does with it.
template <class Base> class GameWindow : public XServerSuite<Base> {
protected:
    using XServerSuite<Base>::s_x;
    using XServerSuite<Base>::WaitUntil;

    // Starts the game (or another program on its window) and waits for its
    // first picture.
    std::unique_ptr<GameProcess> Start(const std::map<std::string, std::string> &env = {},
                                       const std::string &exe = QZ_QUARZEL_EXE) {
        auto g = std::make_unique<GameProcess>(*s_x);
        g->UseProgram(exe);
        EXPECT_TRUE(g->Launch(env)) << "cannot start " << exe;
        EXPECT_TRUE(g->WaitForWindow()) << "no window; stderr: " << g->Stderr();
        // Park the pointer over the status panel, away from the menus.
        g->MoveToClient(520, 300);
        return g;
    }

    // A drop-down item is shown when its left margin is menu grey.
    static bool ItemShown(GameProcess &g, MenuModel &m, int bar, int level, int index,
                          int parent = -1) {
        CPoint p = m.ItemMargin(bar, level, index, parent);
        return g.Shot().At(p.x, p.y) == BAR_GREY;
    }

    // Clicks bar item `bar` and waits for its drop-down.
    void OpenMenu(GameProcess &g, MenuModel &m, int bar) {
        CPoint p = m.BarItem(bar);
        g.ClickAt(p.x, p.y);
        ASSERT_TRUE(WaitUntil([&] { return ItemShown(g, m, bar, 0, 0); })) << "menu did not open";
    }

    // Chooses Start new game from the Game menu with two clicks and waits
    // for the paddle.
    void NewGameByMenu(GameProcess &g, MenuModel &m) {
        OpenMenu(g, m, 0);
        CPoint item = m.PopupItem(0, 0, 0);
        g.ClickAt(item.x, item.y);
        g.MoveToClient(225, 300);
        ASSERT_TRUE(WaitUntil([&] { return PaddleLeft(g) != -1 && !ItemShown(g, m, 0, 0, 0); }))
            << "no new game";
    }

    // Chooses a language from Options, Language: item 0 English, 1 German.
    void ChooseLanguage(GameProcess &g, MenuModel &m, int item) {
        OpenMenu(g, m, 1);
        CPoint language = m.PopupItem(1, 0, 0);
        g.MoveTo(language.x, language.y);
        ASSERT_TRUE(WaitUntil([&] { return ItemShown(g, m, 1, 1, item, 0); }))
            << "the Language sub-popup did not open";
        CPoint choice = m.PopupItem(1, 1, item, 0);
        g.ClickAt(choice.x, choice.y);
        g.MoveToClient(225, 300);
    }

    // Chooses Continue from the Game menu.
    void ContinueByMenu(GameProcess &g, MenuModel &m) {
        OpenMenu(g, m, 0);
        CPoint item = m.PopupItem(0, 0, 1);
        g.ClickAt(item.x, item.y);
        g.MoveToClient(225, 300);
    }

    // True when the play field changes within `ms` (returns as soon as it
    // does).
    bool FieldMoves(GameProcess &g, int ms = 2000) {
        Image before = g.Field();
        for (int t = 0; t < ms; t += 50) {
            Pause(50);
            if (!(g.Field() == before))
                return true;
        }
        return false;
    }

    // Loses the game in progress: with the paddle at the left wall the three
    // balls are soon lost; the game is over when the yellow text shows and
    // the field stands still.
    void LoseTheGame(GameProcess &g) {
        g.MoveToClient(5, 300);
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        bool over = false;
        while (!over && std::chrono::steady_clock::now() < end)
            over = HasYellow(g.Client(190, 225, 250, 65)) && !FieldMoves(g, 400);
        ASSERT_TRUE(over) << "no game over";
    }

    // Writes the window's picture into QUARZEL_E2E_SHOTS, when set (the
    // README's screenshots are made this way).
    void KeepShot(GameProcess &g, const std::string &name) {
        Image shot = g.Shot();
        if (const char *dir = std::getenv("QUARZEL_E2E_SHOTS"))
            shot.SavePng(std::string(dir) + "/" + name);
    }
};

class WindowTest : public GameWindow<::testing::Test> {
protected:
    // F11 or Alt+Enter: the window covers the 1280 x 1024 screen and shows
    // the picture twice over, centred on black; the same key brings the
    // window back, whole and where it was.
    void ExpectFullScreenAndBack(GameProcess &g, const Image &windowed, const char *keys) {
        SCOPED_TRACE(keys);
        int x0 = 0, y0 = 0, w0 = 0, h0 = 0;
        ASSERT_TRUE(s_x->Geometry(g.Win(), &x0, &y0, &w0, &h0));
        g.Key(keys);
        int x = 0, y = 0, w = 0, h = 0;
        for (int t = 0; t < 50 && w != 1280; ++t) {
            Pause(50);
            s_x->Geometry(g.Win(), &x, &y, &w, &h);
        }
        ASSERT_EQ(w, 1280);
        ASSERT_EQ(h, 1024);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        Pause(300);
        const int ox = (1280 - 2 * LOGICAL_WIDTH) / 2, oy = (1024 - 2 * LOGICAL_HEIGHT) / 2;
        Image screen = s_x->Shot(0, 0, 1280, 1024);
        EXPECT_EQ(screen.At(ox - 1, 500), BLACK);
        EXPECT_EQ(screen.At(600, oy - 1), BLACK);
        Image halved;
        halved.width = LOGICAL_WIDTH;
        halved.height = LOGICAL_HEIGHT;
        bool blocks = true;
        for (int j = 0; j < LOGICAL_HEIGHT; ++j)
            for (int i = 0; i < LOGICAL_WIDTH; ++i) {
                std::uint32_t p = screen.At(ox + 2 * i, oy + 2 * j);
                blocks = blocks && screen.At(ox + 2 * i + 1, oy + 2 * j + 1) == p;
                halved.pixels.push_back(p);
            }
        EXPECT_TRUE(blocks) << "not 2 x 2 blocks";
        EXPECT_EQ(halved, windowed) << "the scaled picture differs from the window's";
        g.Key(keys);
        for (int t = 0; t < 50 && w != w0; ++t) {
            Pause(50);
            s_x->Geometry(g.Win(), &x, &y, &w, &h);
        }
        EXPECT_EQ(w, w0);
        EXPECT_EQ(h, h0);
        EXPECT_EQ(x, x0);
        EXPECT_EQ(y, y0);
        Pause(200);
        EXPECT_EQ(g.Shot(), windowed) << "the window did not come back whole";
    }
};

TEST_F(WindowTest, StartsWithTitleBoardBelowEnglishMenuAtItsPlace) {
    auto g = Start();
    Window w = g->Win();
    int x, y, width, height;
    ASSERT_TRUE(s_x->Geometry(w, &x, &y, &width, &height));
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 15);
    EXPECT_EQ(width, LOGICAL_WIDTH);
    EXPECT_EQ(height, LOGICAL_HEIGHT);
    EXPECT_EQ(s_x->ClassName(w), "quarzel");
    long iconW = 0, iconH = 0;
    EXPECT_TRUE(s_x->IconSize(w, &iconW, &iconH)) << "no window icon";
    EXPECT_EQ(iconW, 32);
    EXPECT_EQ(iconH, 32);

    MenuModel english("qzlmenu_eng");
    EXPECT_EQ(g->Shot().Crop(0, 0, LOGICAL_WIDTH, MENU_BAR_HEIGHT), english.Bar())
        << "the bar should show Game, Options, Info";
    // Black board with the yellow title, white panel, no paddle yet.
    Image client = g->Client(0, 0, CLIENT_WIDTH, CLIENT_HEIGHT);
    EXPECT_EQ(client.At(100, 50), BLACK);
    EXPECT_EQ(client.At(500, 20), WHITE);
    EXPECT_TRUE(HasYellow(client.Crop(100, 150, 250, 100))) << "title missing";
    EXPECT_EQ(PaddleLeft(*g), -1);
    KeepShot(*g, "window-start.png");

    // No settings file at first: English, and an empty file is left.
    EXPECT_EQ(g->ReadFile("quarzel.ini"), "");
    EXPECT_EQ(g->Stderr(), "");
}

TEST_F(WindowTest, NewGameFromMenuShowsPaddleBallAndFiveRows) {
    auto g = Start();
    MenuModel m("qzlmenu_eng");
    NewGameByMenu(*g, m);
    Image field = g->Client(0, 0, 450, CLIENT_HEIGHT);
    // Four rows show at once; the fifth of the first block lies just above
    // the top edge and comes into view with the wall's second step.
    EXPECT_EQ(CountBrickRows(field, 100), 4);
    EXPECT_NE(PaddleLeft(*g), -1);
    EXPECT_TRUE(HasColour(field.Crop(FIELD_LEFT, 60, FIELD_RIGHT - FIELD_LEFT, 340), 0xC0C0C0))
        << "no ball in the field";
    EXPECT_TRUE(FieldMoves(*g, 2000));
    Pause(600);
    KeepShot(*g, "window-game.png");
    int rows = 0;
    for (int t = 0; t < 90 && rows < 5; ++t) {
        Pause(100);
        rows = CountBrickRows(g->Client(0, 0, 450, CLIENT_HEIGHT), 100);
    }
    EXPECT_EQ(rows, 5);
}

TEST_F(WindowTest, OpeningTheMenuPausesTheGameUntilContinue) {
    auto g = Start();
    MenuModel m("qzlmenu_eng");
    NewGameByMenu(*g, m);
    ASSERT_TRUE(FieldMoves(*g)) << "the game does not run";

    // The drop-down is drawn below the bar, grey over the black field.
    OpenMenu(*g, m, 0);
    CPoint hover = m.PopupItem(0, 0, 1), margin = m.ItemMargin(0, 0, 1);
    g->MoveTo(hover.x, hover.y);
    ASSERT_TRUE(WaitUntil([&] { return g->Shot().At(margin.x, margin.y) == 0x000080; }))
        << "the item under the mouse is not lit";
    KeepShot(*g, "window-menu.png");
    Image before = g->Field();
    Pause(700);
    EXPECT_EQ(g->Field(), before) << "the game went on while the menu was open";

    // Closed without a choice, the game stays paused.
    g->Key("Escape");
    g->Key("Escape");
    ASSERT_TRUE(WaitUntil([&] { return !ItemShown(*g, m, 0, 0, 0); }));
    // The paddle follows the mouse, paused or not: it goes to the right wall
    // first, and only then is the field watched for the game going on.
    g->MoveToClient(520, 300);
    ASSERT_TRUE(WaitUntil([&] { return PaddleLeft(*g) > 300; })) << "the paddle did not follow";
    EXPECT_FALSE(FieldMoves(*g, 700));

    // Continue resumes it.
    OpenMenu(*g, m, 0);
    CPoint cont = m.PopupItem(0, 0, 1);
    g->ClickAt(cont.x, cont.y);
    g->MoveToClient(520, 300);
    EXPECT_TRUE(FieldMoves(*g, 2000));
}

TEST_F(WindowTest, KeyboardOpensMenuAndChoosesItems) {
    auto g = Start();
    MenuModel m("qzlmenu_eng");
    // F10 highlights Game; Down opens it on its first item; Enter chooses.
    g->Key("F10");
    g->Key("Down");
    ASSERT_TRUE(WaitUntil([&] {
        CPoint p = m.ItemMargin(0, 0, 0);
        return g->Shot().At(p.x, p.y) == 0x000080;
    })) << "Down did not open the menu on its first item";
    g->Key("Return");
    EXPECT_TRUE(WaitUntil([&] { return PaddleLeft(*g) != -1; })) << "Start new game not chosen";
    EXPECT_TRUE(FieldMoves(*g, 2000));
    // Alt alone, then Escape: nothing chosen, the game paused.
    g->Key("alt");
    ASSERT_TRUE(WaitUntil([&] { return g->Shot().At(m.BarItem(0).x, 3) == 0x000080; }))
        << "Alt did not highlight the bar";
    g->Key("Escape");
    EXPECT_FALSE(FieldMoves(*g, 600));
}

TEST_F(WindowTest, PaddleFollowsTheMouseBetweenTheWalls) {
    auto g = Start();
    MenuModel m("qzlmenu_eng");
    NewGameByMenu(*g, m);
    // Moves the mouse and waits for the paddle to show `expected` (or, with
    // none given, to settle anywhere).
    auto paddleAt = [&](int cx, int expected) {
        g->MoveToClient(cx, 300);
        WaitUntil([&] { return PaddleLeft(*g) == expected; }, 2000);
        return PaddleLeft(*g);
    };
    g->MoveToClient(200, 300);
    ASSERT_TRUE(WaitUntil([&] { return PaddleLeft(*g) > 150 && PaddleLeft(*g) < 250; }));
    int at200 = PaddleLeft(*g);
    EXPECT_EQ(paddleAt(250, at200 + 50), at200 + 50);
    // The paddle's left edge stops at the left wall (x 32), its right edge at
    // the right wall (x 418, the paddle being 40 wide).
    int left = at200 + FIELD_LEFT - 200, right = at200 + (FIELD_RIGHT - 40) - 200;
    EXPECT_EQ(paddleAt(5, left), left) << "not stopped at the left wall";
    EXPECT_EQ(paddleAt(440, right), right) << "not stopped at the right wall";

    // Over the menu bar and outside the window the mouse is not seen.
    int at = paddleAt(300, at200 + 100);
    g->MoveTo(100, 5);
    g->MoveTo(700, 200);
    g->MoveTo(200, 600);
    Pause(300);
    EXPECT_EQ(PaddleLeft(*g), at);
}

TEST_F(WindowTest, FocusOnAnotherWindowPausesTheGame) {
    auto g = Start();
    MenuModel m("qzlmenu_eng");
    NewGameByMenu(*g, m);
    g->MoveToClient(520, 300);
    ASSERT_TRUE(FieldMoves(*g));
    Window other = s_x->OpenOtherWindow();
    Pause(300);
    EXPECT_FALSE(FieldMoves(*g, 700)) << "the game went on without the focus";
    // Coming back does not resume it.
    s_x->Focus(g->Win());
    Pause(300);
    EXPECT_FALSE(FieldMoves(*g, 500));
    s_x->CloseOtherWindow(other);
}

TEST_F(WindowTest, LanguageSwitchShowsGermanBarAndStoresIt) {
    auto g = Start();
    MenuModel english("qzlmenu_eng");
    OpenMenu(*g, english, 1);
    CPoint language = english.PopupItem(1, 0, 0);
    g->MoveTo(language.x, language.y);
    ASSERT_TRUE(WaitUntil([&] { return ItemShown(*g, english, 1, 1, 1, 0); }))
        << "the Language sub-popup did not open";
    CPoint deutsch = english.PopupItem(1, 1, 1, 0);
    g->ClickAt(deutsch.x, deutsch.y);
    g->MoveToClient(520, 300);

    MenuModel german("qzlmenu_ger");
    Image germanBar = german.Bar();
    EXPECT_TRUE(WaitUntil([&] {
        return g->Shot().Crop(0, 0, LOGICAL_WIDTH, MENU_BAR_HEIGHT) == germanBar;
    })) << "the bar should show Spiel, Optionen, Info";
    EXPECT_TRUE(WaitUntil([&] { return g->ReadFile("quarzel.ini") == "Language=0\n"; }))
        << g->ReadFile("quarzel.ini");
    // A repaint brings the German labels onto the panel.
    Window other = s_x->OpenOtherWindow();
    s_x->CloseOtherWindow(other);
    s_x->Focus(g->Win());
    Pause(300);
    KeepShot(*g, "window-german.png");
}

TEST_F(WindowTest, InfoBoxIsModalAndClosesWithEnter) {
    auto g = Start();
    MenuModel m("qzlmenu_eng");
    Image board = g->Client(0, 0, CLIENT_WIDTH, CLIENT_HEIGHT);
    OpenMenu(*g, m, 2);
    CPoint item = m.PopupItem(2, 0, 0);
    g->ClickAt(item.x, item.y);
    // The box's navy caption bar lies over the middle of the window.
    auto boxShown = [&] { return HasColour(g->Shot().Crop(100, 100, 400, 250), 0x000080); };
    ASSERT_TRUE(WaitUntil(boxShown)) << "no info box";
    g->MoveToClient(520, 300);
    Pause(100);
    KeepShot(*g, "window-info.png");
    // While it is open the menu does not open.
    CPoint info = m.BarItem(2);
    g->ClickAt(info.x, info.y);
    Pause(300);
    EXPECT_FALSE(ItemShown(*g, m, 2, 0, 0));
    EXPECT_TRUE(boxShown());
    g->Key("Return");
    g->MoveToClient(520, 300);
    EXPECT_TRUE(WaitUntil([&] { return g->Client(0, 0, CLIENT_WIDTH, CLIENT_HEIGHT) == board; }))
        << "the box left marks on the game's picture";
    ASSERT_TRUE(g->Running());
}

TEST_F(WindowTest, CloseBoxEndsWithExitCodeZero) {
    auto g = Start();
    s_x->RequestClose(g->Win());
    auto code = g->WaitForExit(5000);
    ASSERT_TRUE(code.has_value()) << "still running after the close box";
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(g->Stderr(), "");
}

TEST_F(WindowTest, SoundsPlayThroughAudioWithoutErrors) {
    // The disk driver writes what the device plays into a file: once the ball
    // has hit something, there is sound in it.
    auto g = Start({{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", "out.raw"}});
    MenuModel m("qzlmenu_eng");
    NewGameByMenu(*g, m);
    bool heard = false;
    for (int t = 0; t < 100 && !heard; ++t) {
        Pause(100);
        std::string raw = g->ReadFile("out.raw");
        for (char c : raw)
            if (c != 0) {
                heard = true;
                break;
            }
    }
    EXPECT_TRUE(heard) << "no sound reached the audio device";
    s_x->RequestClose(g->Win());
    EXPECT_EQ(g->WaitForExit(5000).value_or(-1), 0);
}

TEST_F(WindowTest, SoundsWithDummyDriverGiveNoErrors) {
    auto g = Start({{"SDL_AUDIODRIVER", "dummy"}});
    MenuModel m("qzlmenu_eng");
    NewGameByMenu(*g, m);
    Pause(3000);
    EXPECT_TRUE(g->Running());
    s_x->RequestClose(g->Win());
    EXPECT_EQ(g->WaitForExit(5000).value_or(-1), 0);
    EXPECT_EQ(g->Stderr(), "");
}

TEST_F(WindowTest, RunsSilentlyWithoutAnyAudio) {
    auto g = Start({{"SDL_AUDIODRIVER", "none"}});
    MenuModel m("qzlmenu_eng");
    NewGameByMenu(*g, m);
    EXPECT_TRUE(FieldMoves(*g));
    Pause(3000);
    ASSERT_TRUE(g->Running());
    s_x->RequestClose(g->Win());
    EXPECT_EQ(g->WaitForExit(5000).value_or(-1), 0);
    std::string err = g->Stderr();
    EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// Under a window manager, F11 and Alt+Enter show the game at the largest
// whole scale that fits the screen, letterboxed on black, and bring the
// window back.
TEST_F(WindowTest, FullScreenKeysScaleTheGameByWholeFactors) {
    ASSERT_TRUE(s_x->StartWindowManager()) << s_x->Error();
    auto g = Start();
    Image windowed = g->Shot();
    long frame[4];
    if (const char *dir = std::getenv("QUARZEL_E2E_SHOTS");
        dir && s_x->FrameExtents(g->Win(), frame))
        s_x->Shot(g->WindowX() - frame[0], g->WindowY() - frame[2],
                  LOGICAL_WIDTH + frame[0] + frame[1], LOGICAL_HEIGHT + frame[2] + frame[3])
            .SavePng(std::string(dir) + "/window-framed.png");
    for (const char *keys : {"F11", "alt+Return"})
        ExpectFullScreenAndBack(*g, windowed, keys);
}

// With no window manager (a bare X server, a kiosk) nobody would put the
// window into full screen: it covers the screen by itself and comes back.
TEST_F(WindowTest, FullScreenWithoutWindowManagerCoversTheScreenAndComesBack) {
    s_x->StopWindowManager(); // one an earlier case of this run may have started
    auto g = Start();
    Image windowed = g->Shot();
    for (const char *keys : {"F11", "alt+Return"})
        ExpectFullScreenAndBack(*g, windowed, keys);
    // A game runs on in full screen, and the window still comes back whole.
    MenuModel m("qzlmenu_eng");
    NewGameByMenu(*g, m);
    g->Key("F11");
    Pause(500);
    g->Key("F11");
    int x, y, w, h;
    ASSERT_TRUE(WaitUntil(
        [&] { return s_x->Geometry(g->Win(), &x, &y, &w, &h) && w == LOGICAL_WIDTH && x == 20; }));
    EXPECT_EQ(h, LOGICAL_HEIGHT);
    EXPECT_EQ(y, 15);
    EXPECT_EQ(g->Shot().Crop(0, 0, LOGICAL_WIDTH, MENU_BAR_HEIGHT), m.Bar());
    EXPECT_EQ(PanelRow(80, "Score:"), g->Client(PANEL_LEFT, 80, PANEL_WIDTH, 22));
}

// On the desktop the game was designed for, the click that activates a
// window also counts: the first click on the menu bar opens the menu. A
// click into the play field only activates the window.
TEST_F(WindowTest, FirstClickOnTheMenuBarOfAnInactiveWindowOpensTheMenu) {
    ASSERT_TRUE(s_x->StartWindowManager()) << s_x->Error();
    auto g = Start();
    MenuModel m("qzlmenu_eng");
    Window other = s_x->OpenOtherWindow();
    s_x->Activate(other);
    ASSERT_TRUE(WaitUntil([&] { return s_x->Focused() == other; }));
    CPoint game = m.BarItem(0);
    g->ClickAt(game.x, game.y);
    EXPECT_TRUE(WaitUntil([&] { return ItemShown(*g, m, 0, 0, 0); }, 2000))
        << "the first click only activated the window";
    EXPECT_TRUE(WaitUntil([&] { return s_x->Focused() == g->Win(); }));
    g->ClickAt(game.x, game.y); // closes the menu again
    ASSERT_TRUE(WaitUntil([&] { return !ItemShown(*g, m, 0, 0, 0); }));

    s_x->Activate(other);
    ASSERT_TRUE(WaitUntil([&] { return s_x->Focused() == other; }));
    Image before = g->Shot();
    g->ClickAt(200, MENU_BAR_HEIGHT + 200);
    EXPECT_TRUE(WaitUntil([&] { return s_x->Focused() == g->Win(); }))
        << "the click did not activate the window";
    Pause(300);
    EXPECT_EQ(g->Shot(), before) << "a click into the play field did more than activate";
    s_x->CloseOtherWindow(other);
}

// "Game Over" stands inside the play field: a new game, which repaints only
// the play field, finds nothing of it in the panel.
TEST_F(WindowTest, GameOverLeavesNothingInThePanelForTheNextGame) {
    auto g = Start();
    MenuModel m("qzlmenu_eng");
    NewGameByMenu(*g, m);
    Image fresh = g->Client(PANEL_LEFT, 0, PANEL_WIDTH, CLIENT_HEIGHT);
    LoseTheGame(*g);
    if (HasFatalFailure())
        return;

    NewGameByMenu(*g, m);
    Image panel = g->Client(PANEL_LEFT, 0, PANEL_WIDTH, CLIENT_HEIGHT);
    int stray = 0;
    for (std::uint32_t p : panel.pixels)
        stray += p != WHITE && p != PANEL_BLUE;
    EXPECT_EQ(stray, 0) << "pixels of neither the panel nor its texts";
    for (int y : LABEL_ROWS)
        EXPECT_EQ(panel.Crop(0, y, PANEL_WIDTH, 22), fresh.Crop(0, y, PANEL_WIDTH, 22))
            << "label at y " << y;
}

// Labels change language only when the panel is next drawn; after German,
// Continue, English and such a redraw the label reads "Score:" alone, with
// nothing of "Spielstand:" beside it.
TEST_F(WindowTest, ScoreLabelAfterGermanAndEnglishReadsScoreAlone) {
    auto g = Start();
    MenuModel english("qzlmenu_eng"), german("qzlmenu_ger");
    NewGameByMenu(*g, english);
    auto label = [&] { return g->Client(PANEL_LEFT, 80, PANEL_WIDTH, 22); };
    ASSERT_EQ(label(), PanelRow(80, "Score:"));

    ChooseLanguage(*g, english, 1);
    ContinueByMenu(*g, german);
    ASSERT_TRUE(WaitUntil([&] { return label() == PanelRow(80, "Spielstand:"); }, 8000))
        << "the game did not draw the German label";

    ChooseLanguage(*g, german, 0);
    ContinueByMenu(*g, english);
    EXPECT_TRUE(WaitUntil([&] { return label() == PanelRow(80, "Score:"); }, 8000))
        << "the label does not read \"Score:\" alone";
    EXPECT_EQ(g->Client(PANEL_LEFT, 212, PANEL_WIDTH, 22), PanelRow(212, "Balls:"));
}

// Another client destroying the window (xdotool windowclose) ends the
// program as the close box does, idle or in a game.
TEST_F(WindowTest, WindowDestroyedByAnotherClientEndsWithExitCodeZero) {
    for (bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "in a game" : "idle");
        auto g = Start();
        if (playing) {
            MenuModel m("qzlmenu_eng");
            NewGameByMenu(*g, m);
        }
        s_x->Xdotool({"windowclose", std::to_string(g->Win())});
        auto code = g->WaitForExit(5000);
        ASSERT_TRUE(code.has_value()) << "still running without its window";
        EXPECT_EQ(*code, 0);
        EXPECT_EQ(g->Stderr(), "");
    }
}

// The X server going away in the middle of a game ends the game with one line
// and a failure code: no hang, no stream of errors, no crash, and the settings
// file as it was. The game runs on a server of its own, which the test stops.
TEST_F(WindowTest, LosingTheXServerMidGameEndsWithOneLineAndTheSettingsKept) {
    XSession own;
    ASSERT_TRUE(own.Start()) << own.Error();
    GameProcess g(own);
    ASSERT_TRUE(g.Launch());
    ASSERT_TRUE(g.WaitForWindow()) << "no window; stderr: " << g.Stderr();
    g.MoveToClient(520, 300);
    // The game read its settings at start; these bytes must outlive the server.
    const std::string settings = "Sound=on\nLanguage=1\nName=Quarzel\n";
    {
        std::ofstream out(std::filesystem::path(g.Folder()) / "quarzel.ini", std::ios::binary);
        out << settings;
    }
    MenuModel m("qzlmenu_eng");
    NewGameByMenu(g, m);
    ASSERT_TRUE(FieldMoves(g, 2000)) << "the game is not running";

    own.Stop();
    std::optional<int> code = g.WaitForExit(5000);
    ASSERT_TRUE(code.has_value()) << "still running after the server went away";
    EXPECT_NE(*code, 0);
    EXPECT_LT(*code, 128) << "ended by a signal";
    const std::string err = g.Stderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("quarzel: the connection to the X display"), std::string::npos) << err;
    EXPECT_EQ(g.ReadFile("quarzel.ini"), settings);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(g.Folder()) / "quarzel.in~"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(g.Folder()) / "core"));
}

// Under a box the window takes no input, and shows it: an error box without
// an owner greys the menu bar, a click on the bar or F10 opens no menu, and
// the close box does nothing, neither then nor once the box is gone. After
// OK the bar is as before and opens again.
TEST_F(WindowTest, ErrorBoxDisablesTheWindowBeneathIt) {
    auto g = Start({}, QZ_ERROR_BOX_GAME_EXE);
    MenuModel m("qzlmenu_eng"), greyed("qzlmenu_eng");
    greyed.tracker->SetEnabled(false);
    auto bar = [&] { return g->Shot().Crop(0, 0, LOGICAL_WIDTH, MENU_BAR_HEIGHT); };
    ASSERT_EQ(bar(), m.Bar());
    ASSERT_NE(greyed.Bar(), m.Bar());

    // Info, About puts up the error box in this program.
    OpenMenu(*g, m, 2);
    CPoint item = m.PopupItem(2, 0, 0);
    g->ClickAt(item.x, item.y);
    g->MoveToClient(520, 300);
    auto boxShown = [&] { return HasColour(g->Shot().Crop(100, 100, 400, 250), 0x000080); };
    ASSERT_TRUE(WaitUntil(boxShown)) << "no error box";
    EXPECT_TRUE(WaitUntil([&] { return bar() == greyed.Bar(); }))
        << "the menu bar beneath the box is not greyed";
    for (int i = 0; i < 3; ++i) {
        CPoint p = m.BarItem(i);
        g->ClickAt(p.x, p.y);
        g->MoveToClient(520, 300);
        Pause(300);
        EXPECT_FALSE(ItemShown(*g, m, i, 0, 0)) << "bar item " << i << " opened under the box";
    }
    g->Key("F10");
    g->Key("Down");
    Pause(300);
    EXPECT_FALSE(ItemShown(*g, m, 0, 0, 0)) << "F10 opened the menu under the box";
    s_x->RequestClose(g->Win());
    Pause(500);
    EXPECT_TRUE(g->Running()) << "the close box ended the program under the box";
    EXPECT_TRUE(boxShown());

    g->Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return !boxShown(); })) << "OK did not close the box";
    EXPECT_TRUE(WaitUntil([&] { return bar() == m.Bar(); })) << "the bar is not back as it was";
    Pause(500);
    EXPECT_TRUE(g->Running()) << "the close box pressed under the box ended it afterwards";
    OpenMenu(*g, m, 0);
    s_x->RequestClose(g->Win());
    EXPECT_EQ(g->WaitForExit(5000).value_or(-1), 0);
    EXPECT_EQ(g->Stderr(), "");
}

// Paints the system asks for. Another program's window (one that takes
// neither the focus nor a window manager's notice, as a dragged box or a
// menu of another program) covers the whole window and goes away; the
// window then draws what it uncovered with its own paint, as a full repaint
// draws it: after game over the title, not "Game Over"; after a language
// switch the panel's labels in the new language. Under openbox (parameter
// true) and on a bare server, on which nothing keeps a covered window's
// pixels.
class RepaintTest : public GameWindow<::testing::TestWithParam<bool>> {
protected:
    void SetUp() override {
        GameWindow::SetUp();
        if (HasFatalFailure())
            return;
        if (GetParam()) {
            ASSERT_TRUE(s_x->StartWindowManager()) << s_x->Error();
        }
    }
    void TearDown() override { s_x->StopWindowManager(); }

    // Covers the window and uncovers it; its picture once it has drawn
    // itself again and stands still. The focus stays where it was, so no
    // activation redraws the window instead.
    Image CoverAndUncover(GameProcess &g) {
        Window focused = s_x->Focused();
        Window cover = s_x->OpenCover(g.WindowX(), g.WindowY(), LOGICAL_WIDTH, LOGICAL_HEIGHT);
        Pause(200);
        s_x->CloseOtherWindow(cover);
        Image last = g.Shot();
        WaitUntil([&] {
            Image now = g.Shot();
            bool settled = now == last && now.At(1, 1) == BAR_GREY;
            last = now;
            return settled;
        });
        EXPECT_EQ(s_x->Focused(), focused) << "the cover moved the focus";
        return last;
    }

    // The window's picture as a full repaint draws it: another window takes
    // the focus and the game gets it back, which repaints the whole window.
    Image FullyRepainted(GameProcess &g) {
        Window other = s_x->OpenOtherWindow();
        Pause(300);
        s_x->CloseOtherWindow(other);
        s_x->Focus(g.Win());
        Pause(500);
        return g.Shot();
    }
};

TEST_P(RepaintTest, UncoveredAfterGameOverTheBoardShowsTheTitle) {
    auto g = Start();
    // The title's yellow pixels on the start-up board, below any brick row.
    const Image titleArea = g->Client(FIELD_LEFT, 150, FIELD_RIGHT - FIELD_LEFT, 150);
    MenuModel m("qzlmenu_eng");
    NewGameByMenu(*g, m);
    LoseTheGame(*g);
    if (HasFatalFailure())
        return;
    g->MoveToClient(520, 300);
    Pause(300);
    const Image over = g->Shot();
    KeepShot(*g, "window-gameover.png");

    Image uncovered = CoverAndUncover(*g);
    KeepShot(*g, "window-uncovered-after-gameover.png");
    EXPECT_NE(uncovered, over) << "the uncovered window still shows \"Game Over\"";
    const Image title = g->Client(FIELD_LEFT, 150, FIELD_RIGHT - FIELD_LEFT, 150);
    int missing = 0, stray = 0;
    for (size_t i = 0; i < title.pixels.size(); ++i) {
        bool was = IsYellow(titleArea.pixels[i]), is = IsYellow(title.pixels[i]);
        missing += was && !is;
        stray += is && !was;
    }
    EXPECT_EQ(missing, 0) << "title pixels missing";
    EXPECT_EQ(stray, 0) << "yellow pixels that are not the title's (\"Game Over\")";
    EXPECT_EQ(uncovered, FullyRepainted(*g)) << "not what the window's own paint draws";
}

TEST_P(RepaintTest, UncoveredAfterALanguageSwitchThePanelShowsTheNewLabels) {
    auto g = Start();
    MenuModel english("qzlmenu_eng"), german("qzlmenu_ger");
    ChooseLanguage(*g, english, 1);
    ASSERT_TRUE(WaitUntil([&] {
        return g->Shot().Crop(0, 0, LOGICAL_WIDTH, MENU_BAR_HEIGHT) == german.Bar();
    })) << "the bar should show Spiel, Optionen, Info";
    // The panel keeps its labels until it is drawn again.
    Pause(300);
    ASSERT_EQ(g->Client(PANEL_LEFT, 80, PANEL_WIDTH, 22), PanelRow(80, "Score:"));

    Image uncovered = CoverAndUncover(*g);
    EXPECT_EQ(g->Client(PANEL_LEFT, 80, PANEL_WIDTH, 22), PanelRow(80, "Spielstand:"));
    EXPECT_EQ(g->Client(PANEL_LEFT, 212, PANEL_WIDTH, 22), PanelRow(212, "B\xE4lle:"));
    EXPECT_EQ(uncovered.Crop(0, 0, LOGICAL_WIDTH, MENU_BAR_HEIGHT), german.Bar());
    EXPECT_EQ(uncovered, FullyRepainted(*g)) << "not what the window's own paint draws";
}

INSTANTIATE_TEST_SUITE_P(Desktops, RepaintTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "UnderOpenbox" : "WithoutWindowManager";
                         });

// Without any display the program says so instead of running invisibly.
TEST(NoDisplay, ExitsWithClearMessage) {
    char tmpl[] = "/tmp/quarzel-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl;
    std::string cmd = "cd " + dir + " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                      QZ_QUARZEL_EXE + " 2> err.txt";
    int status = std::system(cmd.c_str());
    EXPECT_NE(status, 0);
    std::string err;
    {
        FILE *f = std::fopen((dir + "/err.txt").c_str(), "r");
        ASSERT_NE(f, nullptr);
        char buf[512];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            err.append(buf, n);
        std::fclose(f);
    }
    EXPECT_NE(err.find("graphical display"), std::string::npos) << err;
    std::filesystem::remove_all(dir);
}

} // namespace
