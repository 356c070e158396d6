// End-to-end tests of the Windows program (build-win32/quarzel.exe) under
// Wine on a private X server: Wine's virtual desktop stands in for the
// Windows desktop, xdotool is the player, and the checks read the screen's
// pixels. Built with the Linux tests; needs `make windows` first.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <pwd.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "xsession.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The window's outer rectangle on the desktop, as the game creates it.
constexpr int WINDOW_LEFT = 20, WINDOW_TOP = 15, WINDOW_RIGHT = 620;
constexpr std::uint32_t BLACK = 0x000000, WHITE = 0xFFFFFF;
constexpr std::uint32_t BIG_TEXT = 0xDCDC00, SMALL_TEXT = 0x4000FF, PADDLE = 0x00FFFF;

// A Unix path as Wine's drive Z: shows it.
std::string WindowsPath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return "Z:" + path;
}

struct CPointXY {
    int x = 0, y = 0;
};

// The picture's size at 96 dpi: the client area of the game's window.
constexpr int PICTURE_WIDTH = 594, PICTURE_HEIGHT = 406;

int Count(const Image &img, std::uint32_t colour) {
    int n = 0;
    for (std::uint32_t p : img.pixels)
        n += p == colour;
    return n;
}

class WineGame : public XServerSuite<> {
protected:
    void SetUp() override {
        if (!fs::exists(QZ_WIN32_EXE))
            GTEST_SKIP() << QZ_WIN32_EXE << " is not built: run make windows";
        XServerSuite::SetUp();
        if (HasFatalFailure())
            return;
        m_folder = fs::temp_directory_path() /
                   ("qz-wine-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        for (const char *wav : {"beam.wav", "boing2.wav", "dead.wav", "ding.wav"})
            fs::copy_file(fs::path(QZ_SOUNDS_DIR) / wav, m_folder / wav);
    }

    // Ends the prefix's Wine server and whatever still runs in it; a server
    // that has already gone is no failure.
    void EndWineServer() {
        const std::string command = "WINEPREFIX=" + m_prefix + " wineserver -k";
        [[maybe_unused]] const int status = std::system(command.c_str());
    }

    void TearDown() override {
        // The screen as the failure left it, before the program ends.
        if (HasFailure())
            Shot(0, 0, 800, 600).SavePng(m_folder.string() + ".png");
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            // A program started through `start` is a process of its own:
            // ending the prefix's server ends whatever still runs in it.
            EndWineServer();
        }
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }

    // Starts the program in its folder and waits for its first picture:
    // the idle board with its yellow title. With `startOptions`, or for
    // another file (a shortcut), Windows' `start` starts it, waiting for its
    // end and passing its exit code on; with options it returns at once.
    // Without `waitForBoard` it returns at once.
    void Launch(const std::vector<std::string> &startOptions = {},
                const std::string &program = QZ_WIN32_EXE, bool waitForBoard = true) {
        std::vector<std::string> args = {QZ_WINE_RUN, m_prefix};
        if (!startOptions.empty() || program != QZ_WIN32_EXE) {
            args.insert(args.end(), {"start", "/wait"});
            args.insert(args.end(), startOptions.begin(), startOptions.end());
            args.push_back("/unix"); // the program's name follows as a Unix path
        }
        args.push_back(program);
        m_pid = ::fork();
        if (m_pid == 0) {
            fs::current_path(m_folder);
            ::setenv("DISPLAY", s_x->Display().c_str(), 1);
            if (!m_desktop.empty())
                ::setenv("QZ_WINE_DESKTOP", m_desktop.c_str(), 1);
            std::vector<char *> argv;
            for (std::string &a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ASSERT_GT(m_pid, 0);
        if (!startOptions.empty() || !waitForBoard)
            return;
        auto until = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < until) {
            if (s_x->FindWindow("QUARZEL") && FindClient() &&
                Count(Client(135, 175, 310, 70), BIG_TEXT) > 200)
                return;
            std::this_thread::sleep_for(200ms);
        }
        FAIL() << "no window with the start-up board within 60 s";
    }

    // The client area's origin on the screen: the first black row of the play
    // field under the caption and the menu bar; the panel starts 450 pixels
    // right of it, left of its white where the right wall's clear column is.
    bool FindClient() {
        Image column = Shot(300, WINDOW_TOP, 1, 120);
        int top = -1;
        for (int y = 0; y < column.height && top < 0; ++y)
            if (column.At(0, y) == BLACK)
                top = WINDOW_TOP + y;
        if (top < 0)
            return false;
        Image row = Shot(WINDOW_LEFT, top + 5, WINDOW_RIGHT - WINDOW_LEFT - 40, 1);
        int x = row.width - 1;
        while (x >= 0 && row.At(x, 0) == WHITE)
            --x;
        if (x < 0 || x == row.width - 1)
            return false;
        m_x0 = WINDOW_LEFT + x + 1 - 450;
        m_y0 = top;
        return m_x0 > WINDOW_LEFT && m_x0 < WINDOW_LEFT + 12;
    }

    Image Shot(int x, int y, int w, int h) { return s_x->Shot(x, y, w, h); }
    Image Client(int x, int y, int w, int h) { return Shot(m_x0 + x, m_y0 + y, w, h); }
    // The play field as far as it shows.
    Image Field() { return Client(32, 0, 386, 395); }

    void Xdotool(const std::string &args) {
        std::string command = "DISPLAY=" + s_x->Display() + " xdotool " + args + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // Client coordinates; a menu bar item at y = -10 (the bar is above the client area).
    void MoveTo(int cx, int cy) {
        Xdotool("mousemove " + std::to_string(m_x0 + cx) + " " + std::to_string(m_y0 + cy));
    }
    void ClickAt(int cx, int cy) {
        MoveTo(cx, cy);
        std::this_thread::sleep_for(150ms);
        Xdotool("click 1");
        std::this_thread::sleep_for(400ms);
    }

    // The menu bar's picture.
    Image MenuBar() { return Client(0, -18, 200, 16); }

    std::optional<int> WaitForExit(std::chrono::milliseconds timeout) {
        auto until = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 256;
            }
            std::this_thread::sleep_for(100ms);
        }
        return std::nullopt;
    }

    std::string ReadSettings() {
        std::ifstream in(m_folder / "quarzel.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Game > Start new game, by mouse, and the paddle to client x.
    void StartGame() {
        ClickAt(17, -10);
        ClickAt(36, 11);
        MoveTo(200, 300);
        std::this_thread::sleep_for(600ms);
    }

    // Runs a Windows program in the prefix to its end on the test's display,
    // in the test's folder; its exit code, and its standard output in `out`.
    // The output goes through a file: a program it starts (the game) keeps
    // its standard output open after it ends.
    int Wine(const std::vector<std::string> &args, std::string *out = nullptr) {
        const fs::path output = m_folder / "wine-output.txt";
        std::string command = "cd '" + m_folder.string() + "' && DISPLAY=" + s_x->Display() + " " +
                              m_environment + QZ_WINE_RUN + " " + m_prefix;
        for (const std::string &a : args)
            command += " '" + a + "'";
        command += " >'" + output.string() + "'";
        int status = std::system(command.c_str());
        if (out) {
            std::ifstream in(output, std::ios::binary);
            out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        std::error_code ec;
        fs::remove(output, ec);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Two pictures of the play field some ticks apart are the same.
    bool FieldStands() {
        Image a = Field();
        std::this_thread::sleep_for(500ms);
        return Field() == a;
    }

    // The same without the paddle's rows, which follow the mouse also in a
    // paused game: the ball and the wall stand still.
    bool PlayStands() {
        Image a = Client(32, 0, 386, 360);
        std::this_thread::sleep_for(800ms);
        return Client(32, 0, 386, 360) == a;
    }

    // The game's window as another program sees it: its client area's size
    // and top-left corner on the screen, and its DPI.
    struct ClientArea {
        int width = 0, height = 0, x = 0, y = 0, dpi = 0;
        Image Shot() const { return s_x->Shot(x, y, width, height); }
    };
    std::optional<ClientArea> Probe() {
        std::string out;
        if (Wine({QZ_WIN32_PROBE, "client", "QUARZEL"}, &out) != 0)
            return std::nullopt;
        ClientArea c;
        if (std::sscanf(out.c_str(), "%d %d %d %d %d", &c.width, &c.height, &c.x, &c.y, &c.dpi) !=
            5)
            return std::nullopt;
        return c;
    }
    // Where the picture at `scale` stands centred in client area `c`.
    static CPointXY Centred(const ClientArea &c, int scale) {
        return CPointXY{std::max(0, (c.width - PICTURE_WIDTH * scale) / 2),
                        std::max(0, (c.height - PICTURE_HEIGHT * scale) / 2)};
    }
    // Waits until the window's client area is as `want` says (if given) and
    // shows the start-up title in the picture at `scale`, centred.
    std::optional<ClientArea> WaitForTitle(int scale,
                                           std::function<bool(const ClientArea &)> want = {}) {
        auto until = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(300ms);
            auto c = Probe();
            if (!c || (want && !want(*c)))
                continue;
            CPointXY at = Centred(*c, scale);
            Image title = s_x->Shot(c->x + at.x + 135 * scale, c->y + at.y + 175 * scale,
                                    310 * scale, 70 * scale);
            if (Count(title, BIG_TEXT) > 200 * scale * scale)
                return c;
        }
        return std::nullopt;
    }
    // Pixels of client area `c` beside the centred picture at `scale` that
    // are not black.
    int LitBesidePicture(const ClientArea &c, int scale) {
        CPointXY at = Centred(c, scale);
        const int pw = PICTURE_WIDTH * scale, ph = PICTURE_HEIGHT * scale;
        Image all = c.Shot();
        int lit = 0;
        for (int y = 0; y < all.height; ++y)
            for (int x = 0; x < all.width; ++x)
                if ((x < at.x || x >= at.x + pw || y < at.y || y >= at.y + ph) &&
                    all.At(x, y) != BLACK)
                    ++lit;
        return lit;
    }
    // Saves a picture for the documentation when QZ_WINE_SHOTS names a folder.
    static void Keep(const Image &img, const std::string &name) {
        if (const char *dir = std::getenv("QZ_WINE_SHOTS"))
            img.SavePng((fs::path(dir) / name).string());
    }
    // The session ended from outside, in a game or under the info box.
    void EndSessionAndCheck(bool underBox);
    // The settings file's folder for a test of the program's end.
    void WriteSettings(const std::string &bytes) {
        std::ofstream(m_folder / "quarzel.ini", std::ios::binary) << bytes;
    }

    // The Wine prefix, the desktop size it is made with (wine-run's default
    // when empty) and what goes before wine-run in a shell command.
    std::string m_prefix = QZ_WINE_PREFIX;
    std::string m_desktop;
    std::string m_environment;
    fs::path m_folder;
    pid_t m_pid = -1;
    int m_x0 = 0, m_y0 = 0;
};

TEST_F(WineGame, opens_with_title_menu_bar_and_board_and_its_close_box_ends_it_with_0) {
    Launch();
    EXPECT_TRUE(s_x->FindWindow("QUARZEL").has_value());
    // The panel: white with the three blue-violet labels and numbers.
    Image panel = Client(455, 80, 135, 176);
    EXPECT_GT(Count(panel, SMALL_TEXT), 300);
    EXPECT_GT(Count(panel, WHITE), 135 * 176 / 2);
    // The menu bar above the client area carries dark text.
    Image bar = MenuBar();
    EXPECT_GT(bar.width * bar.height - Count(bar, bar.At(1, 1)), 40) << "menu bar without text";
    EXPECT_EQ(Count(Client(0, 0, 450, 1), BLACK) + Count(Client(0, 0, 32, 1), WHITE) > 300, true);
    // The close box, in the caption's right corner.
    Xdotool("mousemove " + std::to_string(WINDOW_RIGHT - 14) + " " +
            std::to_string(WINDOW_TOP + 12) + " click 1");
    EXPECT_EQ(WaitForExit(20s), std::optional<int>(0));
}

TEST_F(WineGame, new_game_by_mouse_steers_the_paddle_and_menus_pause_until_continue) {
    Launch();
    StartGame();
    // Bricks at the top of the field, the paddle where the mouse is.
    EXPECT_GT(Field().width * 60 - Count(Client(32, 0, 386, 60), BLACK), 2000) << "no bricks";
    MoveTo(100, 300);
    std::this_thread::sleep_for(400ms);
    EXPECT_GT(Count(Client(60, 375, 100, 30), PADDLE), 100) << "paddle not at the mouse";
    MoveTo(300, 300);
    std::this_thread::sleep_for(400ms);
    EXPECT_GT(Count(Client(260, 375, 100, 30), PADDLE), 100) << "paddle did not follow";
    EXPECT_FALSE(FieldStands()) << "the game does not run";

    // Opening the menu pauses; closing it leaves the game paused.
    ClickAt(17, -10);
    EXPECT_TRUE(FieldStands()) << "the game goes on under the open menu";
    Xdotool("key Escape");
    Xdotool("key Escape");
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(FieldStands()) << "closing the menu resumed the game";
    // Game > Continue game... resumes.
    ClickAt(17, -10);
    ClickAt(36, 29);
    MoveTo(300, 300);
    EXPECT_FALSE(FieldStands()) << "Continue did not resume";

    // The system menu pauses too.
    Xdotool("key alt+space");
    std::this_thread::sleep_for(400ms);
    EXPECT_TRUE(FieldStands()) << "the game goes on under the system menu";
    Xdotool("key Escape");
}

TEST_F(WineGame, minimising_a_running_game_pauses_it_until_continue) {
    Launch();
    StartGame();
    ASSERT_FALSE(PlayStands()) << "the game does not run";
    // The minimise box, left of the maximise and close boxes. Wine's virtual
    // desktop has no other window to activate: the minimised window stays
    // the active one, which must not keep the game going.
    Xdotool("mousemove " + std::to_string(WINDOW_RIGHT - 49) + " " +
            std::to_string(WINDOW_TOP + 12) + " click 1");
    // Long enough for a running game to lose all its balls.
    std::this_thread::sleep_for(8s);
    EXPECT_EQ(Count(Client(32, 0, 386, 395), BLACK), 0) << "the window is not minimised";
    // The minimised window lies at the desktop's bottom left; its restore box.
    Xdotool("mousemove 112 588 click 1");
    // Back where it was: its white panel.
    auto until = std::chrono::steady_clock::now() + 10s;
    while (Count(Client(455, 80, 135, 176), WHITE) < 135 * 176 / 2 &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(200ms);
    ASSERT_GT(Count(Client(455, 80, 135, 176), WHITE), 135 * 176 / 2) << "not restored";
    EXPECT_TRUE(PlayStands()) << "the game goes on after restoring";
    EXPECT_GT(Field().width * 60 - Count(Client(32, 0, 386, 60), BLACK), 2000) << "no bricks";
    // Game > Continue game... resumes the same game: it was not lost.
    ClickAt(17, -10);
    ClickAt(36, 29);
    EXPECT_FALSE(PlayStands()) << "Continue did not resume: the game was lost while minimised";
}

// The installer, silent, as a software distribution or a careful player runs
// it; the uninstaller too, with and without keeping the settings file.
TEST_F(WineGame, installer_installs_for_the_user_and_the_uninstaller_removes_it) {
    if (!fs::exists(QZ_WIN32_SETUP))
        GTEST_SKIP() << QZ_WIN32_SETUP << " is not built: run make windows";
    // Wine names the prefix's user after the Unix user.
    const fs::path home =
        fs::path(QZ_WINE_PREFIX) / "drive_c/users" / ::getpwuid(::getuid())->pw_name;
    const fs::path folder = home / "AppData/Local/Programs/Quarzel";
    const fs::path shortcut =
        home / "AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quarzel.lnk";
    const std::string key =
        "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quarzel";
    const std::string uninstaller = "C:\\users\\" + home.filename().string() +
                                    "\\AppData\\Local\\Programs\\Quarzel\\uninstall.exe";
    auto files = [&] {
        std::set<std::string> names;
        std::error_code ec;
        for (const auto &entry : fs::directory_iterator(folder, ec))
            names.insert(entry.path().filename().string());
        return names;
    };
    auto uninstall = [&](const std::vector<std::string> &options) {
        std::vector<std::string> args = {uninstaller, "/S"};
        args.insert(args.end(), options.begin(), options.end());
        EXPECT_EQ(Wine(args), 0);
        // The uninstaller runs on from a copy of itself in the temporary
        // folder, so that it can remove its own file: wait for its work.
        auto until = std::chrono::steady_clock::now() + 30s;
        while ((fs::exists(shortcut) || fs::exists(folder / "uninstall.exe")) &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(200ms);
        std::this_thread::sleep_for(500ms);
    };
    // A left-over from an earlier run.
    if (fs::exists(folder / "uninstall.exe"))
        uninstall({});
    fs::remove_all(folder);

    ASSERT_EQ(Wine({QZ_WIN32_SETUP, "/S"}), 0);
    const std::set<std::string> installed = {"README.txt",   "beam.wav", "boing2.wav",
                                             "dead.wav",     "ding.wav", "quarzel.exe",
                                             "uninstall.exe"};
    EXPECT_EQ(files(), installed);
    EXPECT_TRUE(fs::exists(shortcut)) << "no Start-menu shortcut";
    std::string entry;
    EXPECT_EQ(Wine({"reg", "query", key}, &entry), 0) << "no entry in the user's apps";
    for (const std::string &want : {std::string("DisplayName    REG_SZ    Quarzel"),
                                    std::string("DisplayVersion    REG_SZ    1.3"),
                                    std::string("Publisher    REG_SZ    The Quarzel developers"),
                                    "UninstallString    REG_SZ    \"" + uninstaller + "\""})
        EXPECT_NE(entry.find(want), std::string::npos) << want << " not in\n" << entry;

    // Started from the shortcut, the game runs in its folder: its settings
    // file is written there, not in the folder the shell was in.
    Launch({}, shortcut.string());
    if (HasFatalFailure())
        return;
    ClickAt(66, -10);
    Xdotool("key Down Right Down Return");
    std::this_thread::sleep_for(800ms);
    Xdotool("key alt+F4");
    EXPECT_EQ(WaitForExit(20s), std::optional<int>(0));
    std::ifstream in(folder / "quarzel.ini", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "Language=0\r\n");
    EXPECT_FALSE(fs::exists(m_folder / "quarzel.ini"));

    // Asked to, the uninstaller keeps the settings file and its folder only.
    uninstall({"/KEEPSETTINGS"});
    EXPECT_EQ(files(), std::set<std::string>{"quarzel.ini"});
    EXPECT_FALSE(fs::exists(shortcut));
    EXPECT_NE(Wine({"reg", "query", key}), 0) << "the entry in the user's apps is left";

    // Otherwise nothing is left, a temporary settings file neither.
    ASSERT_EQ(Wine({QZ_WIN32_SETUP, "/S"}), 0);
    std::ofstream(folder / "quarzel.in~") << "Language=1";
    uninstall({});
    EXPECT_FALSE(fs::exists(folder)) << "left: " << files().size() << " files";
    EXPECT_FALSE(fs::exists(shortcut));
    EXPECT_NE(Wine({"reg", "query", key}), 0);
}

TEST_F(WineGame, deutsch_switches_the_menu_bar_and_stores_language_0_with_crlf) {
    Launch();
    Image english = MenuBar();
    // Options > Language > Deutsch: the sub-popup by keyboard from its popup.
    ClickAt(66, -10);
    Xdotool("key Down Right Down Return");
    std::this_thread::sleep_for(800ms);
    EXPECT_NE(MenuBar(), english) << "the menu bar did not change";
    EXPECT_EQ(ReadSettings(), "Language=0\r\n");
}

TEST_F(WineGame, the_info_box_opens_over_the_window_and_ok_closes_it) {
    Launch();
    ClickAt(107, -10);
    ClickAt(116, 11);
    auto until = std::chrono::steady_clock::now() + 10s;
    while (!s_x->FindWindow("Info") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(s_x->FindWindow("Info").has_value()) << "no info box";
    Xdotool("key Return");
    until = std::chrono::steady_clock::now() + 10s;
    while (s_x->FindWindow("Info") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(s_x->FindWindow("Info").has_value()) << "OK did not close the box";
    // The board under it is whole again.
    EXPECT_GT(Count(Client(135, 175, 310, 70), BIG_TEXT), 200);
}

// Maximised, the picture stands at the largest whole multiple that fits,
// centred on black; F11 and Alt+Enter show it full screen and back.
TEST_F(WineGame,
       maximised_the_picture_stands_centred_on_black_and_f11_or_alt_enter_toggle_full_screen) {
    // The shell's show state reaches the window through STARTUPINFO.
    Launch({"/max"});
    // Maximised on the 800 x 600 desktop the client area is wider and
    // higher than the picture, which fits it once.
    auto maximised = WaitForTitle(1, [](const ClientArea &c) { return c.width > 700; });
    ASSERT_TRUE(maximised) << "no maximised window with its title centred";
    EXPECT_EQ(maximised->x, 0);
    EXPECT_GT(Centred(*maximised, 1).x, 50);
    EXPECT_GT(Centred(*maximised, 1).y, 20);
    EXPECT_EQ(LitBesidePicture(*maximised, 1), 0) << "not black beside the picture";
    Keep(s_x->Shot(0, 0, 800, 600), "wine-maximised.png");

    for (const char *key : {"F11", "alt+Return"}) {
        SCOPED_TRACE(key);
        Xdotool(std::string("key ") + key);
        // Full screen: no caption, the client area under the menu bar down
        // to the screen's bottom.
        auto full = WaitForTitle(1, [](const ClientArea &c) {
            return c.x == 0 && c.width == 800 && c.y > 0 && c.y < 40 && c.y + c.height == 600;
        });
        ASSERT_TRUE(full) << "not full screen";
        EXPECT_EQ(LitBesidePicture(*full, 1), 0) << "not black beside the picture";
        // Back, maximised as it was.
        Xdotool(std::string("key ") + key);
        auto back = WaitForTitle(
            1, [&](const ClientArea &c) { return c.y == maximised->y && c.x == maximised->x; });
        ASSERT_TRUE(back) << "not back from full screen";
        EXPECT_EQ(back->width, maximised->width);
        EXPECT_EQ(back->height, maximised->height);
    }
    Xdotool("key alt+F4");
    EXPECT_EQ(WaitForExit(20s), std::optional<int>(0));
}

// On a display of 192 dpi (Wine's LogPixels, in a prefix of its own) the
// window shows the same picture twice as large, every pixel a 2 x 2 block,
// where a 96-dpi window would stand on such a display.
TEST_F(WineGame, at_192_dpi_the_window_shows_the_picture_in_crisp_2x2_blocks) {
    // The picture at 96 dpi, for comparison.
    Launch();
    if (HasFatalFailure())
        return;
    auto normal = Probe();
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->dpi, 96);
    EXPECT_EQ(normal->width, PICTURE_WIDTH);
    EXPECT_EQ(normal->height, PICTURE_HEIGHT);
    const Image once = normal->Shot();
    Xdotool("key alt+F4");
    ASSERT_EQ(WaitForExit(20s), std::optional<int>(0));
    EndWineServer();

    m_prefix = QZ_WINE_PREFIX_192DPI;
    m_desktop = "1280x1024";
    m_environment = "QZ_WINE_DESKTOP=" + m_desktop + " ";
    ASSERT_EQ(Wine({"reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t",
                    "REG_DWORD", "/d", "192", "/f"}),
              0);
    // Wine takes the DPI when its server starts.
    EndWineServer();
    Launch({}, QZ_WIN32_EXE, false);
    auto twice = WaitForTitle(2);
    ASSERT_TRUE(twice) << "no window with the title at twice the size";
    EXPECT_EQ(twice->dpi, 192);
    EXPECT_EQ(twice->width, 2 * PICTURE_WIDTH);
    EXPECT_EQ(twice->height, 2 * PICTURE_HEIGHT);
    // The outer corner at (40, 30), twice (20, 15): the client area a frame
    // and a caption further.
    EXPECT_GT(twice->x, 40);
    EXPECT_LT(twice->x, 40 + 20);
    EXPECT_GT(twice->y, 30);
    EXPECT_LT(twice->y, 30 + 120);
    const Image big = twice->Shot();
    Keep(s_x->Shot(0, 0, twice->x + twice->width + 40, twice->y + twice->height + 40),
         "wine-192dpi.png");
    int broken = 0;
    Image halved;
    halved.width = big.width / 2;
    halved.height = big.height / 2;
    for (int y = 0; y + 1 < big.height; y += 2)
        for (int x = 0; x + 1 < big.width; x += 2) {
            const std::uint32_t p = big.At(x, y);
            broken += big.At(x + 1, y) != p || big.At(x, y + 1) != p || big.At(x + 1, y + 1) != p;
            halved.pixels.push_back(p);
        }
    EXPECT_EQ(broken, 0) << "blocks that are not one colour";
    EXPECT_TRUE(halved == once) << "not the 96-dpi picture, doubled";

    // The mouse in game pixels: Game > Start new game by keyboard, then the
    // paddle follows the mouse at twice its client coordinates.
    Xdotool("key F10 Down Return");
    for (int x : {100, 300}) {
        Xdotool("mousemove " + std::to_string(twice->x + 2 * x) + " " +
                std::to_string(twice->y + 2 * 300));
        EXPECT_TRUE(WaitUntil(
            [&] {
                return Count(Shot(twice->x + 2 * (x - 40), twice->y + 2 * 375, 2 * 100, 2 * 30),
                             PADDLE) > 4 * 100;
            },
            5000))
            << "no paddle at game x " << x;
    }
    Xdotool("key alt+F4");
    EXPECT_EQ(WaitForExit(20s), std::optional<int>(0));
}

// WM_QUIT posted from outside ends the program with its code; the settings
// file stays as it was.
TEST_F(WineGame, a_quit_message_from_outside_ends_it_with_its_code) {
    WriteSettings("Language=0\r\n");
    Launch();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(Wine({QZ_WIN32_PROBE, "post", "QUARZEL", "0x0012", "7"}), 0); // WM_QUIT
    EXPECT_EQ(WaitForExit(20s), std::optional<int>(7));
    EXPECT_EQ(ReadSettings(), "Language=0\r\n");
}

// Logging off ends the program as its close box does: exit 0, the settings
// file as it was; under the info box too. The desktop asks first
// (WM_QUERYENDSESSION, which the game allows and which changes nothing),
// then tells (WM_ENDSESSION), after which it would end the program anyway:
// the messages come from another program here, so the program must end by
// itself.
void WineGame::EndSessionAndCheck(bool underBox) {
    WriteSettings("Sound=on\r\nLanguage=1\r\n");
    Launch();
    if (HasFatalFailure())
        return;
    if (underBox) {
        ClickAt(107, -10);
        ClickAt(116, 11);
        ASSERT_TRUE(WaitUntil([&] { return s_x->FindWindow("Info").has_value(); }, 10000))
            << "no info box";
    } else {
        StartGame();
    }
    std::string answer;
    ASSERT_EQ(Wine({QZ_WIN32_PROBE, "send", "QUARZEL", "0x0011", "0"}, &answer), 0);
    EXPECT_EQ(std::atoi(answer.c_str()), 1) << "the end of the session refused";
    EXPECT_EQ(WaitForExit(1s), std::nullopt) << "ended when only asked";
    ASSERT_EQ(Wine({QZ_WIN32_PROBE, "post", "QUARZEL", "0x0016", "1"}), 0);
    EXPECT_EQ(WaitForExit(20s), std::optional<int>(0));
    EXPECT_EQ(ReadSettings(), "Sound=on\r\nLanguage=1\r\n");
}

TEST_F(WineGame, the_end_of_the_session_ends_a_game_as_its_close_box_does) {
    EndSessionAndCheck(false);
}

TEST_F(WineGame, the_end_of_the_session_under_the_info_box_ends_it_as_its_close_box_does) {
    EndSessionAndCheck(true);
}

// A window over the board and away again: the system asks for the
// uncovered part, and the window's own paint draws it anew. After game over
// the title is back; after a language switch the panel shows the new labels.
TEST_F(WineGame, uncovered_the_board_shows_the_title_after_game_over_and_the_new_labels) {
    // The panel in German, to compare with.
    WriteSettings("Language=0\r\n");
    Launch();
    if (HasFatalFailure())
        return;
    const Image german = Client(455, 80, 135, 176);
    Xdotool("key alt+F4");
    ASSERT_EQ(WaitForExit(20s), std::optional<int>(0));

    WriteSettings("Language=1\r\n");
    Launch();
    if (HasFatalFailure())
        return;
    const Image english = Client(455, 80, 135, 176);
    ASSERT_NE(english, german);
    // The middle of the field: the title, where "Game Over" will stand too.
    auto middle = [&] { return Client(40, 160, 370, 150); };
    const Image title = middle();
    auto cover = [&] {
        ASSERT_EQ(Wine({QZ_WIN32_PROBE, "cover", std::to_string(m_x0 - 10),
                        std::to_string(m_y0 - 10), "620", "430", "800"}),
                  0);
        Pause(500);
    };

    // A game left to itself loses its three balls.
    StartGame();
    MoveTo(300, 440); // the paddle at the right, the mouse below the window
    ASSERT_TRUE(WaitUntil([&] { return Count(Client(190, 255, 250, 35), BIG_TEXT) > 100; }, 90000))
        << "no game over";
    Pause(500);
    ASSERT_NE(middle(), title) << "the title shows already";
    cover();
    EXPECT_EQ(middle(), title) << "uncovered, the board does not show its title";
    Keep(Shot(0, 0, 800, 600), "wine-uncovered-after-game-over.png");

    // Options > Language > Deutsch.
    ClickAt(66, -10);
    Xdotool("key Down Right Down Return");
    Pause(800);
    cover();
    EXPECT_EQ(Client(455, 80, 135, 176), german) << "uncovered, the panel has not the new labels";
    Xdotool("key alt+F4");
    EXPECT_EQ(WaitForExit(20s), std::optional<int>(0));
}

// Started "without activation" (a shortcut set to run minimised, or a
// program that starts it so), the window shows without taking the
// activation or the keyboard from the window that has it; shown normally,
// it takes them.
TEST_F(WineGame, the_no_activation_show_states_leave_the_window_inactive) {
    const struct {
        int show;
        const char *expected; // foreground, minimised, active, focus
    } cases[] = {
        {1, "1 0 1 1"}, // SW_SHOWNORMAL
        {4, "0 0 0 0"}, // SW_SHOWNOACTIVATE
        {8, "0 0 0 0"}, // SW_SHOWNA
        {7, "0 1 0 0"}, // SW_SHOWMINNOACTIVE
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("show state " + std::to_string(c.show));
        std::string out;
        EXPECT_EQ(
            Wine({QZ_WIN32_PROBE, "launch", std::to_string(c.show), WindowsPath(QZ_WIN32_EXE)},
                 &out),
            0);
        out.erase(out.find_last_not_of("\r\n") + 1);
        EXPECT_EQ(out, c.expected);
        // Closed from outside, it ends.
        Wine({QZ_WIN32_PROBE, "post", "QUARZEL", "0x0010", "0"}); // WM_CLOSE
        EXPECT_TRUE(WaitUntil([&] { return !Probe().has_value(); }, 20000)) << "it does not end";
    }
}

} // namespace
