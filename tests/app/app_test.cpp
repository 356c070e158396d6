// The application shell driven through theApp, its main window and the
// headless host, each test in a fresh folder (the settings file lives in the
// current directory).
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "app/cqzlapp.h"
#include "app/cqzlwnd.h"
#include "game/cgameprobe.h"
#include "platform/files.h"
#include "platform/framework/cmenu.h"
#include "platform/framework/loop.h"
#include "platform/framework/procstate.h"
#include "platform/framework/runtime.h"
#include "platform/headless/host.h"
#include "settings/language.h"

// Allocations with std::nothrow fail while this is set, as they would with
// the memory exhausted.
static bool g_bFailNothrowNew = false;

// Replaces the global nothrow new for the whole test binary. Otherwise it forwards to the throwing
// new and turns any exception into nullptr, as the nothrow form requires.
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    if (g_bFailNothrowNew)
        return nullptr;
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

namespace {

namespace fs = std::filesystem;

// A missing file reads as an empty string, since the failed stream yields no characters.
std::string ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates any existing file.
void WriteFile(const fs::path &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

Event Command(int id) {
    Event ev;
    ev.kind = EventKind::Command;
    ev.id = id;
    return ev;
}

class AppTest : public ::testing::Test {
protected:
    // Each test gets its own folder, named by process id and test name so concurrent runs do not
    // meet, and leftovers from an earlier run are removed first. The program looks for quarzel.ini
    // in the current directory, hence the change of directory.
    void SetUp() override {
        m_old = fs::current_path();
        m_dir = fs::temp_directory_path() /
                ("quarzel-app-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        fs::current_path(m_dir);
        m_guard = std::make_unique<CProcessStateGuard>();
        m_host = std::make_unique<HeadlessHost>(1000);
        SetHost(m_host.get());
    }
    void TearDown() override {
        // The window is destroyed while the host is still installed, and only then is the host
        // removed. The folder is left before it is deleted.
        if (CWnd *pWnd = theApp.m_pMainWnd)
            pWnd->DestroyWindow();
        SetHost(nullptr);
        m_guard.reset();
        fs::current_path(m_old);
        fs::remove_all(m_dir);
    }

    // Starts the program as launching it does.
    CQZLWnd &Start(int nCmdShow = SW_SHOWNORMAL) {
        // EXPECT is used rather than ASSERT, since gtest's ASSERT macros only compile in functions
        // returning void.
        EXPECT_TRUE(InitApplication(nCmdShow));
        auto *pWnd = dynamic_cast<CQZLWnd *>(theApp.m_pMainWnd);
        EXPECT_NE(pWnd, nullptr);
        return *pWnd;
    }

    // A command chosen from the menu: the selection first, then the command.
    void Choose(int id) {
        // The selection is sent first, as a real menu sends it; a command sent alone would skip
        // whatever the window does on selection.
        Event select;
        select.kind = EventKind::MenuSelect;
        DispatchToMainWindow(select);
        DispatchToMainWindow(Command(id));
    }

    std::string FirstPopup() {
        const MenuBar *pBar = m_host->Menu();
        // "(none)" stands for a missing or empty menu bar, so a failed comparison still prints
        // something readable.
        return pBar && !pBar->items.empty() ? pBar->items[0].text : std::string("(none)");
    }

    fs::path m_old, m_dir;
    std::unique_ptr<CProcessStateGuard> m_guard;
    std::unique_ptr<HeadlessHost> m_host;
};

} // namespace

TEST_F(AppTest, start_up_creates_shows_and_paints_the_window_as_asked) {
    CQZLWnd &wnd = Start();
    const WindowSpec &window = m_host->Window();
    EXPECT_EQ(window.title, "QUARZEL");
    EXPECT_TRUE(window.caption && window.systemMenu && window.minimizeBox && window.maximizeBox);
    EXPECT_FALSE(window.resizable);
    // The window is 600 by 450, placed at 20, 15.
    EXPECT_EQ(window.rect, CRect(20, 15, 620, 465));
    ASSERT_NE(window.icon, nullptr);
    EXPECT_EQ(window.icon->Width(), 32);
    EXPECT_TRUE(m_host->IsShown());
    EXPECT_EQ(m_host->GetShowState(), ShowState::Normal);
    EXPECT_FALSE(wnd.IsPaintPending()) << "the first paint is done before the loop";

    // The white panel and the black play field were drawn.
    const Surface &s = m_host->WindowSurface();
    EXPECT_EQ(s.GetPixel(599, 0), RGB(255, 255, 255));
    EXPECT_EQ(s.GetPixel(100, 400), RGB(0, 0, 0));
    EXPECT_EQ(FirstPopup(), "Game") << "no settings file: English";
    // Start-up writes the settings file even when none existed before.
    EXPECT_TRUE(fs::exists("quarzel.ini"));
    // No timers run until a game starts.
    EXPECT_TRUE(wnd.GetTimers().All().empty());
}

TEST_F(AppTest, start_up_takes_the_show_state_it_was_started_with) {
    const std::pair<int, ShowState> cases[] = {{SW_SHOWMINIMIZED, ShowState::Minimized},
                                               {SW_SHOWMAXIMIZED, ShowState::Maximized}};
    // The window is destroyed on each pass, so the next Start creates a fresh one.
    for (const auto &[nCmdShow, state] : cases) {
        Start(nCmdShow);
        EXPECT_EQ(m_host->GetShowState(), state);
        theApp.m_pMainWnd->DestroyWindow();
    }
}

TEST_F(AppTest, the_stored_language_picks_the_menu) {
    struct Case {
        const char *ini;
        int language;
        const char *popup;
    };
    // Only Language=0 picks German; an empty value, or no Language entry at all, leaves English.
    const Case cases[] = {
        {"Language=0\n", LANG_GERMAN, "Spiel"},
        {"Language=1\n", LANG_ENGLISH, "Game"},
        {"Language=\n", LANG_ENGLISH, "Game"},
        {"Other=1\n", LANG_ENGLISH, "Game"},
    };
    for (const Case &c : cases) {
        WriteFile("quarzel.ini", c.ini);
        Start();
        EXPECT_EQ(LanguageIndex, c.language) << c.ini;
        EXPECT_EQ(FirstPopup(), c.popup) << c.ini;
        theApp.m_pMainWnd->DestroyWindow();
    }
}

TEST_F(AppTest, language_switch_replaces_the_menu_at_once_and_stores_the_choice) {
    // The unknown entry A=1 comes first and must stay first, so a rewrite keeps other entries and
    // their order.
    WriteFile("quarzel.ini", "A=1\nLanguage=1\n");
    Start();
    Choose(ID_LANG_GERMAN);
    EXPECT_EQ(LanguageIndex, LANG_GERMAN);
    EXPECT_EQ(FirstPopup(), "Spiel");
    // Text lines end as the platform's do (CR LF on Windows).
    const std::string eol = files::LineEnd();
    EXPECT_EQ(ReadFile("quarzel.ini"), "A=1" + eol + "Language=0" + eol);
    Choose(ID_LANG_ENGLISH);
    EXPECT_EQ(FirstPopup(), "Game");
    EXPECT_EQ(ReadFile("quarzel.ini"), "A=1" + eol + "Language=1" + eol);
}

TEST_F(AppTest, choosing_the_active_language_does_not_even_create_the_file) {
    Start();
    // The file is removed after start-up, so any write would have to recreate it.
    fs::remove("quarzel.ini");
    Choose(ID_LANG_ENGLISH);
    EXPECT_FALSE(fs::exists("quarzel.ini"));
    EXPECT_EQ(FirstPopup(), "Game");
}

TEST_F(AppTest, info_box_is_owned_plain_and_the_same_in_both_languages) {
    Start();
    Choose(ID_INFO);
    // Info is shown once in each language, so the comparison shows the text does not depend on the
    // language.
    Choose(ID_LANG_GERMAN);
    Choose(ID_INFO);
    const auto &boxes = m_host->Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto &box : boxes) {
        EXPECT_EQ(box.caption, "Info");
        EXPECT_EQ(box.icon, BoxIcon::Plain);
        EXPECT_TRUE(box.owned);
        EXPECT_EQ(box.text.rfind("      Quarzel v1.3\n\n", 0), 0u) << box.text;
    }
    EXPECT_EQ(boxes[0].text, boxes[1].text);
}

TEST_F(AppTest, a_box_pauses_the_game_and_has_the_window_repainted_when_it_closes) {
    CQZLWnd &wnd = Start();
    Choose(ID_GAME_NEW);
    Choose(ID_GAME_CONTINUE);
    ASSERT_TRUE(wnd.GetGame().IsRunning());
    ASSERT_FALSE(wnd.IsPaintPending());
    // An error box from inside the game, with no menu that paused it first.
    EXPECT_EQ(MessageBox(nullptr, "text", "caption", MB_OK | MB_ICONEXCLAMATION), IDOK);
    EXPECT_FALSE(wnd.GetGame().IsRunning()) << "losing the activation paused the game";
    EXPECT_TRUE(wnd.IsPaintPending()) << "regaining it asks for a full repaint";
}

TEST_F(AppTest, quit_and_close_end_the_loop_with_exit_code_0) {
    Event close;
    close.kind = EventKind::Close;
    // Each event is queued before the loop runs, and the loop's return value is the exit code.
    for (const Event &ev : {Command(ID_GAME_QUIT), close}) {
        m_host->Inject(ev);
        EXPECT_EQ(RunApplication(*m_host), 0);
        EXPECT_EQ(theApp.m_pMainWnd, nullptr) << "the window deleted itself";
        EXPECT_FALSE(m_host->HasWindow());
        EXPECT_FALSE(m_host->HasQueuedEvents());
    }
}

TEST_F(AppTest, the_step_that_loses_the_last_ball_is_the_last_of_its_tick) {
    CQZLWnd &wnd = Start();
    Choose(ID_GAME_NEW);
    CGameProbe probe(wnd.GetGame());
    // With one ball left, losing it ends the game.
    probe.Balls() = 1;
    // The second sub-step of the first step takes the ball to y = 451.
    probe.Ball().SetRealY(450.0);
    probe.Ball().SetRealX(112.0);

    Event tick;
    tick.kind = EventKind::Timer;
    tick.id = CQZLWnd::TIMER_BALL;
    DispatchToMainWindow(tick);

    EXPECT_EQ(probe.Started(), 0);
    EXPECT_TRUE(wnd.GetTimers().All().empty()) << "both timers are killed";
    // More steps would have moved the hidden ball on.
    EXPECT_EQ(probe.Ball().GetRealY(), 451.0);
    EXPECT_EQ(probe.Ball().GetRealX(), 113.0);
}

TEST_F(AppTest, a_failed_menu_allocation_stops_with_an_assertion_naming_its_place) {
    struct Case {
        int command;
        const char *message;
    };
    const Case cases[] = {
        {ID_LANG_GERMAN, "Assertion failed: poMenu=new CMenu, file cqzlwnd, line 194"},
        {ID_LANG_ENGLISH, "Assertion failed: poMenu=new CMenu, file cqzlwnd, line 170"},
    };
    // The threadsafe style runs the death statement in a fresh run of the test binary, so setting
    // g_bFailNothrowNew there affects only that child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case &c : cases) {
        // The other language is stored first, since choosing the active one does nothing and would
        // never reach the allocation.
        WriteFile("quarzel.ini", c.command == ID_LANG_GERMAN ? "Language=1\n" : "Language=0\n");
        Start();
        EXPECT_DEATH(
            {
                g_bFailNothrowNew = true;
                DispatchToMainWindow(Command(c.command));
            },
            c.message);
        // The parent process still has its window, so it is destroyed before the next pass.
        theApp.m_pMainWnd->DestroyWindow();
    }
}
