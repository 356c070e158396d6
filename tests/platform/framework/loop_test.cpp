// The message loop: start-up, input before paint before ticks, the quit
// code, a host that runs out of events, and the background pump of a modal
// box: activation around it, ticks beneath it, nested boxes.
#include <string>
#include <vector>

#include "log_wnd.h"
#include "platform/framework/loop.h"
#include "platform/framework/runtime.h"
#include "test_app.h"

namespace {

using Log = std::vector<std::string>;

// Builds a mouse move at a fixed y of 300, which is why the log reads "mouse x,300".
Event Mouse(int x) {
    Event ev;
    ev.kind = EventKind::MouseMove;
    ev.x = x;
    ev.y = 300;
    return ev;
}

} // namespace

// InitInstance returns FALSE, so RunApplication returns 255 after one call. The loop never starts,
// so the injected mouse move is still queued.
TEST_F(WindowTest, failed_start_up_ends_without_a_loop_and_reports_failure) {
    int nCalls = 0;
    g_testApp.m_init = [&] {
        ++nCalls;
        return FALSE;
    };
    Host().Inject(Mouse(5));
    EXPECT_EQ(RunApplication(Host()), 255);
    EXPECT_EQ(nCalls, 1);
    EXPECT_TRUE(Host().HasQueuedEvents()) << "no event was taken";
}

// CreateDefault is never called, so the main window has no platform window. Start-up counts as
// failed: the object is deleted and m_pMainWnd is cleared.
TEST_F(WindowTest, start_up_without_a_created_window_fails_and_frees_the_object) {
    bool bDeleted = false;
    g_testApp.m_init = [&] {
        // The object exists, but its platform window was never made.
        g_testApp.m_pMainWnd = new CLogWnd(&m_log, &bDeleted);
        return TRUE;
    };
    EXPECT_EQ(RunApplication(Host()), 255);
    EXPECT_TRUE(bDeleted);
    EXPECT_EQ(g_testApp.m_pMainWnd, nullptr);
}

// The Maximized start-up state reaches InitInstance as SW_SHOWMAXIMIZED. Showing activates the
// window ("activate 1"). The queued input is handled before the pending paint, and the paint
// before the first tick. Ticks fire at 100, 200 and 300 ms. The third posts quit code 7, which
// RunApplication returns, and the clock stops at 300.
TEST_F(WindowTest, loop_takes_input_then_paints_then_ticks_until_quit) {
    CLogWnd *pWnd = nullptr;
    int nTicks = 0;
    g_testApp.m_init = [&] {
        pWnd = new CLogWnd(&m_log);
        pWnd->CreateDefault();
        g_testApp.m_pMainWnd = pWnd;
        EXPECT_EQ(g_testApp.m_nCmdShow, SW_SHOWMAXIMIZED);
        pWnd->ShowWindow(g_testApp.m_nCmdShow);
        pWnd->Invalidate();
        pWnd->SetTimer(1, 100);
        // The hook appends to the log line OnTimer has just pushed, so each tick reads "timer 1 at
        // <ms>".
        pWnd->m_onTimer = [&](UINT_PTR) {
            m_log.back() += " at " + std::to_string(Host().NowMs());
            if (++nTicks == 3)
                PostQuitMessage(7);
        };
        return TRUE;
    };
    Host().Inject(Mouse(1));
    Host().Inject(Mouse(2));
    Host().SetStartupShowState(ShowState::Maximized);

    EXPECT_EQ(RunApplication(Host()), 7);
    EXPECT_EQ(m_log, (Log{"activate 1", "mouse 1,300", "mouse 2,300", "paint", "timer 1 at 100",
                          "timer 1 at 200", "timer 1 at 300"}));
    EXPECT_EQ(Host().NowMs(), 300u);
}

// No events, no timer and no quit: a dry host ends the loop with code 0. It destroys the window as
// a close would, and the frame object deletes itself.
TEST_F(WindowTest, loop_ends_as_a_close_would_when_the_host_has_nothing_more) {
    bool bDeleted = false;
    g_testApp.m_init = [&] {
        auto *pWnd = new CLogWnd(&m_log, &bDeleted);
        pWnd->CreateDefault();
        g_testApp.m_pMainWnd = pWnd;
        return TRUE;
    };
    EXPECT_EQ(RunApplication(Host()), 0);
    EXPECT_EQ(m_log, Log{"destroy"});
    EXPECT_TRUE(bDeleted);
}

// A shown main window whose timer ticks are logged with the clock.
CLogWnd *ShownWindow(Log *pLog, HeadlessHost &host) {
    // The log is cleared after showing and updating, so the activation and first paint those
    // produce are not counted. Ticks then log the host clock.
    auto *pWnd = new CLogWnd(pLog);
    pWnd->CreateDefault();
    g_testApp.m_pMainWnd = pWnd;
    pWnd->ShowWindow(SW_SHOWNORMAL);
    pWnd->UpdateWindow();
    pLog->clear();
    pWnd->m_onTimer = [pLog, &host](UINT_PTR) {
        pLog->back() += " at " + std::to_string(host.NowMs());
    };
    return pWnd;
}

// An unheld box returns IDOK at once. It deactivates the window while open and reactivates it
// after, and leaves no box open.
TEST_F(WindowTest, a_box_takes_the_activation_and_gives_it_back) {
    CLogWnd *pWnd = ShownWindow(&m_log, Host());
    EXPECT_EQ(pWnd->MessageBox("text", "caption"), IDOK);
    EXPECT_EQ(m_log, (Log{"activate 0", "activate 1"}));
    EXPECT_EQ(OpenMessageBoxCount(), 0);
}

TEST_F(WindowTest, beneath_a_held_box_the_loop_ticks_and_paints_but_takes_no_input) {
    CLogWnd *pWnd = ShownWindow(&m_log, Host());
    pWnd->SetTimer(1, 100);
    // The user's doings while the box is open: the script of this host.
    int nIdle = 0;
    // The idle handler runs each time a loop would wait, and gets the next timer deadline.
    Host().SetIdleHandler([&](std::optional<std::uint64_t> deadline) {
        const int n = nIdle++;
        switch (n) {
        // The mouse move and close injected here are dropped beneath the box. The queue ends empty
        // and the window still exists.
        case 0: // the box is up; moves and a close reach the disabled window
            EXPECT_EQ(OpenMessageBoxCount(), 1);
            Host().Inject(Mouse(40));
            Host().Inject(Event{EventKind::Close});
            return true;
        case 1: // the box's loop now waits for the next tick
        case 2:
            // Idle calls 1 and 2 see deadlines of 100 and 200 ms. Jumping the clock to each
            // delivers one tick. The invalidate before the second jump shows up as a paint ahead
            // of that tick.
            EXPECT_EQ(deadline, std::optional<std::uint64_t>(100u * n));
            if (n == 2)
                pWnd->Invalidate();
            Host().SetNowMs(*deadline);
            return true;
        default:
            return Host().DismissBox();
        }
    });
    Host().HoldNextBox();
    pWnd->MessageBox("text", "caption");
    EXPECT_EQ(m_log,
              (Log{"activate 0", "timer 1 at 100", "paint", "timer 1 at 200", "activate 1"}));
    EXPECT_FALSE(Host().HasQueuedEvents());
    EXPECT_TRUE(pWnd->IsWindow()) << "the close was not seen";
}

TEST_F(WindowTest, nested_boxes_close_innermost_first_and_activate_only_around_the_outer) {
    CLogWnd *pWnd = ShownWindow(&m_log, Host());
    pWnd->SetTimer(1, 100);
    int nTicks = 0;
    // Replacing the hook means ticks log a bare "timer 1". The first tick opens an unowned
    // exclamation box, held on top of the outer one.
    pWnd->m_onTimer = [&](UINT_PTR) {
        // An error box from inside a tick, on top of the held box.
        if (++nTicks == 1) {
            Host().HoldNextBox();
            ::MessageBox(nullptr, "inner", "error", MB_ICONEXCLAMATION);
            m_log.push_back("inner returned");
        }
    };
    int nIdle = 0;
    Host().SetIdleHandler([&](std::optional<std::uint64_t> deadline) {
        ++nIdle;
        // The first wait belongs to the outer box. Advancing the clock delivers the tick that
        // opens the inner box.
        if (nIdle == 1) { // the outer box waits: its loop delivers the tick
            Host().SetNowMs(*deadline);
            return true;
        }
        // With two boxes open the inner one is dismissed first. Its call returns ("inner
        // returned") before the outer one is dismissed. No activation is logged between them.
        if (nIdle == 2) { // the inner box is up: OK on it first
            EXPECT_EQ(OpenMessageBoxCount(), 2);
            return Host().DismissBox();
        }
        return Host().DismissBox();
    });
    Host().HoldNextBox();
    pWnd->MessageBox("outer", "Info");
    EXPECT_EQ(m_log, (Log{"activate 0", "timer 1", "inner returned", "activate 1"}));
    ASSERT_EQ(Host().Boxes().size(), 2u);
    EXPECT_EQ(Host().Boxes()[1].icon, BoxIcon::Exclamation);
    EXPECT_FALSE(Host().Boxes()[1].owned);
}

// The window is created but never shown, so a box opened over it logs no activation.
TEST_F(WindowTest, a_box_without_a_shown_window_sends_no_activation) {
    auto *pWnd = new CLogWnd(&m_log);
    ASSERT_TRUE(pWnd->CreateDefault());
    g_testApp.m_pMainWnd = pWnd;
    EXPECT_EQ(::MessageBox(nullptr, "before the window is shown", "error", MB_OK), IDOK);
    EXPECT_TRUE(m_log.empty());
}

// The first wait advances to the 10 ms tick, which opens a held box. The second wait returns
// false: the host has nothing more. The box returns with a reactivation, then the main loop ends
// with 0 and destroys the window.
TEST_F(WindowTest, a_box_whose_host_runs_dry_returns_and_the_loop_then_ends) {
    // No dismissal will ever come: the box returns rather than hang.
    g_testApp.m_init = [&] {
        CLogWnd *pWnd = ShownWindow(&m_log, Host());
        pWnd->m_onTimer = [this, pWnd](UINT_PTR) {
            Host().HoldNextBox();
            pWnd->MessageBox("text", "caption");
            m_log.push_back("box returned");
        };
        pWnd->SetTimer(1, 10);
        return TRUE;
    };
    int nWaits = 0;
    Host().SetIdleHandler([&](std::optional<std::uint64_t> deadline) {
        if (++nWaits == 1) {
            Host().SetNowMs(*deadline);
            return true;
        }
        return false;
    });
    EXPECT_EQ(RunApplication(Host()), 0);
    EXPECT_EQ(m_log, (Log{"timer 1", "activate 0", "activate 1", "box returned", "destroy"}));
}

TEST_F(WindowTest, a_repaint_from_the_system_runs_the_paint_handler_even_beneath_a_box) {
    CLogWnd *pWnd = ShownWindow(&m_log, Host());
    // A system repaint of part of the window runs OnPaint when the events up to now are run. The
    // same event injected beneath a held box paints too.
    Event repaint;
    repaint.kind = EventKind::Repaint;
    repaint.area = CRect(10, 10, 50, 40);
    Host().Inject(repaint);
    RunEventsUntil(Host().NowMs());
    EXPECT_EQ(m_log, Log{"paint"});

    m_log.clear();
    int nIdle = 0;
    Host().SetIdleHandler([&](std::optional<std::uint64_t>) {
        if (nIdle++ == 0) {
            Host().Inject(repaint);
            return true;
        }
        return Host().DismissBox();
    });
    Host().HoldNextBox();
    pWnd->MessageBox("text", "caption");
    EXPECT_EQ(m_log, (Log{"activate 0", "paint", "activate 1"}));
}

// The idle handler records IsEnabled on each wait: on the outer box's wait, on the inner box's
// wait, after the inner box returns, and on the outer's last wait. That gives four entries, all
// false. The window is enabled again once both boxes are gone.
TEST_F(WindowTest, the_window_is_disabled_while_any_box_is_open) {
    CLogWnd *pWnd = ShownWindow(&m_log, Host());
    std::vector<bool> enabled;
    int nIdle = 0;
    Host().SetIdleHandler([&](std::optional<std::uint64_t>) {
        enabled.push_back(Host().IsEnabled());
        if (nIdle++ == 0) { // a second box on the first, from beneath it
            Host().HoldNextBox();
            ::MessageBox(nullptr, "inner", "error", MB_ICONEXCLAMATION);
            enabled.push_back(Host().IsEnabled());
            return true;
        }
        return Host().DismissBox();
    });
    Host().HoldNextBox();
    pWnd->MessageBox("outer", "caption");
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(Host().IsEnabled()) << "enabled again once the last box closed";
}

// A host that counts its start and end, and may refuse to start.
class CountingHost : public HeadlessHost {
public:
    // Start reports whatever the test chose. End records each exit code and still passes it on to
    // HeadlessHost::End.
    explicit CountingHost(bool bStarts) : m_bStarts(bStarts) {}
    bool Start() override {
        ++m_nStarts;
        return m_bStarts;
    }
    void End(int code) override {
        m_ends.push_back(code);
        HeadlessHost::End(code);
    }
    bool m_bStarts;
    int m_nStarts = 0;
    std::vector<int> m_ends;
};

// Three cases: a host that fails to start gives EXIT_NO_HOST without calling InitInstance. A
// failed start-up gives EXIT_NO_APPLICATION. A normal run ends with 0 when the host runs dry. In
// every case Start and End run once, End gets the returned code, and the fixture's host is current
// again afterwards.
TEST_F(WindowTest, run_application_starts_and_ends_its_host_once_and_puts_the_old_one_back) {
    struct Case {
        bool bStarts;
        BOOL bInit;
        int nCode;
    };
    for (const Case &c : {Case{false, TRUE, EXIT_NO_HOST}, Case{true, FALSE, EXIT_NO_APPLICATION},
                          Case{true, TRUE, 0}}) {
        CountingHost host(c.bStarts);
        int nInits = 0;
        g_testApp.m_init = [&] {
            ++nInits;
            EXPECT_EQ(&CurrentHost(), &host);
            if (c.bInit) {
                auto *pWnd = new CLogWnd(&m_log);
                pWnd->CreateDefault();
                g_testApp.m_pMainWnd = pWnd;
            }
            return c.bInit;
        };
        EXPECT_EQ(RunApplication(host), c.nCode);
        EXPECT_EQ(host.m_nStarts, 1);
        EXPECT_EQ(nInits, c.bStarts ? 1 : 0) << "no application on a host that did not start";
        EXPECT_EQ(host.m_ends, std::vector<int>{c.nCode});
        EXPECT_EQ(&CurrentHost(), &Host());
    }
}

TEST_F(WindowTest, startup_show_states_reach_the_window_and_only_activating_ones_activate) {
    struct Case {
        ShowState startup;
        int nCmdShow;
        bool bActivated;
    };
    // Each start-up show state reaches InitInstance as the matching SW_ value. The host keeps that
    // state. Only the three activating states log a single "activate 1"; the NoActivate ones log
    // nothing.
    for (const Case &c : {Case{ShowState::Normal, SW_SHOWNORMAL, true},
                          Case{ShowState::Minimized, SW_SHOWMINIMIZED, true},
                          Case{ShowState::Maximized, SW_SHOWMAXIMIZED, true},
                          Case{ShowState::NormalNoActivate, SW_SHOWNOACTIVATE, false},
                          Case{ShowState::MinimizedNoActivate, SW_SHOWMINNOACTIVE, false}}) {
        m_log.clear();
        g_testApp.m_init = [&] {
            auto *pWnd = new CLogWnd(&m_log);
            pWnd->CreateDefault();
            g_testApp.m_pMainWnd = pWnd;
            EXPECT_EQ(g_testApp.m_nCmdShow, c.nCmdShow);
            pWnd->ShowWindow(g_testApp.m_nCmdShow);
            // Quitting during InitInstance ends the loop with 0 right after start-up. The main
            // window is destroyed after each case so the next case starts fresh.
            PostQuitMessage(0);
            return TRUE;
        };
        Host().SetStartupShowState(c.startup);
        EXPECT_EQ(RunApplication(Host()), 0);
        EXPECT_EQ(Host().GetShowState(), c.startup);
        EXPECT_EQ(m_log.size() == 1 && m_log[0] == "activate 1", c.bActivated);
        if (CWnd *pWnd = g_testApp.m_pMainWnd)
            pWnd->DestroyWindow();
    }
}

// A system quit with id 42 arrives while the box opened by the first tick is held. The box returns
// without a reactivation. RunApplication returns 42, and the window is enabled again.
TEST_F(WindowTest, a_quit_from_the_system_ends_the_loop_with_its_code_even_beneath_a_box) {
    Event quit;
    quit.kind = EventKind::Quit;
    quit.id = 42;
    g_testApp.m_init = [&] {
        CLogWnd *pWnd = ShownWindow(&m_log, Host());
        pWnd->SetTimer(1, 10);
        pWnd->m_onTimer = [this, pWnd](UINT_PTR) {
            Host().HoldNextBox();
            pWnd->MessageBox("text", "caption");
            m_log.push_back("box returned");
        };
        return TRUE;
    };
    Host().SetIdleHandler([&](std::optional<std::uint64_t> deadline) {
        if (OpenMessageBoxCount() == 1)
            Host().Inject(quit);
        else
            Host().SetNowMs(*deadline);
        return true;
    });
    EXPECT_EQ(RunApplication(Host()), 42);
    EXPECT_EQ(m_log, (Log{"timer 1", "activate 0", "box returned"}));
    EXPECT_TRUE(Host().IsEnabled());
}
