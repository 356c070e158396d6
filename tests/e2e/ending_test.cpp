// End-to-end tests of how the real program ends when the desktop ends it: its
// window destroyed by another client, or a termination signal at any moment.
// Each runs under a window manager (openbox) and on a bare X server, and is
// repeated, since what goes wrong here is a race that shows in some runs only.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game_process.h"
#include "menu_model.h"
#include "xsession.h"

namespace {

// A settings file as the game keeps it, with an entry it does not know.
const std::string SETTINGS = "Sound=on\nLanguage=1\nName=Quarzel\n";

// Whole: the entries of SETTINGS, the language entry 0 or 1, once.
bool SettingsWhole(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return !text.empty() && text.back() == '\n' &&
           (lines == std::vector<std::string>{"Language=0", "Name=Quarzel", "Sound=on"} ||
            lines == std::vector<std::string>{"Language=1", "Name=Quarzel", "Sound=on"});
}

enum class Moment { Idle, InAGame, InAMenu, UnderABox, WhileTheWindowIsDestroyed, MidSwitches };

const char *Name(Moment m) {
    switch (m) {
    case Moment::Idle:
        return "idle";
    case Moment::InAGame:
        return "in a game";
    case Moment::InAMenu:
        return "in a menu";
    case Moment::UnderABox:
        return "under a box";
    case Moment::WhileTheWindowIsDestroyed:
        return "while the window is destroyed";
    case Moment::MidSwitches:
        return "amid language switches";
    }
    return "";
}

// The parameter: true under openbox, false on the bare server.
class EndingTest : public XServerSuite<::testing::TestWithParam<bool>> {
protected:
    void SetUp() override {
        XServerSuite::SetUp();
        if (HasFatalFailure())
            return;
        if (GetParam()) {
            ASSERT_TRUE(s_x->StartWindowManager()) << s_x->Error();
        }
        std::random_device rd;
        m_seed = rd();
        m_random.seed(m_seed);
    }
    void TearDown() override { s_x->StopWindowManager(); }

    // Starts the game on a settings file as SETTINGS, and waits for its
    // first picture.
    std::unique_ptr<GameProcess> Start() {
        auto g = std::make_unique<GameProcess>(*s_x);
        g->AddFile("quarzel.ini", SETTINGS);
        EXPECT_TRUE(g->Launch()) << "cannot start " << QZ_QUARZEL_EXE;
        EXPECT_TRUE(g->WaitForWindow()) << "no window; stderr: " << g->Stderr();
        g->MoveToClient(520, 300);
        return g;
    }

    int RandomMs(int below) { return std::uniform_int_distribution<int>(0, below - 1)(m_random); }

    // F10 highlights Game, Down opens it on Start new game, Enter chooses.
    void StartAGame(GameProcess &g) {
        Image field = g.Field();
        g.Keys({"F10", "Down", "Return"});
        ASSERT_TRUE(WaitUntil([&] { return !(g.Field() == field); })) << "no game started";
    }

    // Brings the game to `moment`, checking it got there.
    void BringTo(GameProcess &g, Moment moment) {
        MenuModel m("qzlmenu_eng");
        switch (moment) {
        case Moment::InAGame:
            StartAGame(g);
            break;
        case Moment::InAMenu: {
            g.Keys({"F10", "Down"});
            CPoint p = m.ItemMargin(0, 0, 0);
            ASSERT_TRUE(WaitUntil([&] { return g.Shot().At(p.x, p.y) == 0x000080; }))
                << "the Game menu did not open";
            break;
        }
        case Moment::UnderABox: {
            // Info, About: the box's navy caption bar lies over the window.
            g.Keys({"F10", "Right", "Right", "Down", "Return"});
            ASSERT_TRUE(WaitUntil([&] {
                Image mid = g.Shot().Crop(100, 100, 400, 250);
                return std::count(mid.pixels.begin(), mid.pixels.end(), 0x000080u) > 100;
            })) << "no box";
            break;
        }
        default:
            break;
        }
    }

    unsigned m_seed = 0;
    std::mt19937 m_random;
};

// Another client destroying the window (xdotool windowclose) ends the
// program as the close box does, every time, idle or in a game, at a random
// moment: exit code 0, nothing on standard error, the settings untouched.
TEST_P(EndingTest, WindowDestroyedFromOutsideEndsTheProgramEveryTime) {
    SCOPED_TRACE("seed " + std::to_string(m_seed));
    const int runs = GetParam() ? 20 : 10;
    for (int i = 0; i < runs; ++i) {
        SCOPED_TRACE("run " + std::to_string(i + 1));
        auto g = Start();
        if (i % 2 == 1)
            StartAGame(*g);
        Pause(RandomMs(300));
        s_x->Xdotool({"windowclose", std::to_string(g->Win())});
        auto code = g->WaitForExit(5000);
        ASSERT_TRUE(code.has_value()) << "still running 5 s after its window was destroyed";
        EXPECT_EQ(*code, 0);
        EXPECT_EQ(g->Stderr(), "");
        EXPECT_EQ(g->ReadFile("quarzel.ini"), SETTINGS);
    }
}

// SIGTERM, SIGINT and SIGHUP end the program within a second, in order (exit
// code 0), at any moment: with the settings file whole and no temporary
// file left beside it.
TEST_P(EndingTest, TerminationSignalsEndTheProgramWithinASecondAtAnyMoment) {
    SCOPED_TRACE("seed " + std::to_string(m_seed));
    const Moment moments[] = {Moment::Idle,
                              Moment::InAGame,
                              Moment::InAMenu,
                              Moment::UnderABox,
                              Moment::WhileTheWindowIsDestroyed,
                              Moment::MidSwitches};
    for (Moment moment : moments)
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(std::string(Name(moment)) + ", " + strsignal(sig));
            auto g = Start();
            BringTo(*g, moment);
            if (HasFatalFailure())
                return;
            std::chrono::steady_clock::time_point sent;
            if (moment == Moment::WhileTheWindowIsDestroyed) {
                s_x->Xdotool({"windowclose", std::to_string(g->Win())});
                Pause(RandomMs(20));
                sent = std::chrono::steady_clock::now();
                g->Signal(sig);
            } else if (moment == Moment::MidSwitches) {
                // Options, Language, Deutsch; then English. Each switch
                // rewrites the settings file; the signal comes amid them.
                const int at = 2 + RandomMs(6);
                for (int n = 0; n <= at; ++n) {
                    if (n % 2 == 0)
                        g->Keys({"F10", "Right", "Down", "Right", "Down", "Return"});
                    else
                        g->Keys({"F10", "Right", "Down", "Right", "Return"});
                    if (n == at) {
                        Pause(RandomMs(40));
                        sent = std::chrono::steady_clock::now();
                        g->Signal(sig);
                    }
                }
            } else {
                Pause(RandomMs(200));
                sent = std::chrono::steady_clock::now();
                g->Signal(sig);
            }
            auto code = g->WaitForExit(3000);
            long ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - sent)
                                            .count());
            ASSERT_TRUE(code.has_value()) << "still running 3 s after the signal";
            EXPECT_LT(ms, 1000);
            EXPECT_EQ(*code, 0);
            EXPECT_EQ(g->Stderr(), "");
            std::string settings = g->ReadFile("quarzel.ini");
            EXPECT_TRUE(SettingsWhole(settings)) << settings;
            if (moment != Moment::MidSwitches) {
                EXPECT_EQ(settings, SETTINGS);
            }
            EXPECT_FALSE(
                std::filesystem::exists(std::filesystem::path(g->Folder()) / "quarzel.in~"));
        }
}

INSTANTIATE_TEST_SUITE_P(Desktops, EndingTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "UnderOpenbox" : "WithoutWindowManager";
                         });

} // namespace
