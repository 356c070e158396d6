// Termination signals as close requests: the flag and the descriptor the host
// waits on, and the deadline that ends a program which does not end in time.
// Each case runs in a child process, as the handlers are the process's own.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "platform/sdl/signals.h"

namespace {

// Runs `child` in a forked process and returns its wait status, and how
// long it ran in `ms`.
template <class F> int RunChild(F child, long *ms) {
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0)
        _exit(child());
    int status = 0;
    waitpid(pid, &status, 0);
    *ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
            .count());
    return status;
}

constexpr int SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

TEST(TerminationSignals, ArriveAsARequestThatWakesTheWaitAndIsTakenOnce) {
    for (int sig : SIGNALS) {
        SCOPED_TRACE(strsignal(sig));
        long ms = 0;
        int status = RunChild(
            [sig] {
                CatchTerminationSignals(5000);
                if (TakeTerminationRequest())
                    return 10; // nothing arrived yet
                pollfd p{TerminationFd(), POLLIN, 0};
                if (poll(&p, 1, 0) != 0)
                    return 11;
                kill(getpid(), sig);
                if (poll(&p, 1, 1000) != 1)
                    return 12; // the wait was not woken
                if (!TakeTerminationRequest())
                    return 13;
                if (TakeTerminationRequest() || poll(&p, 1, 0) != 0)
                    return 14; // taken twice
                return 0;
            },
            &ms);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

// A program that ends in order within the grace period keeps its own exit
// code; one that does not is ended by the signal once the period is over.
TEST(TerminationSignals, AProgramStuckAfterTheRequestEndsByTheSignalAfterTheGrace) {
    for (int sig : SIGNALS) {
        SCOPED_TRACE(strsignal(sig));
        long ms = 0;
        int status = RunChild(
            [sig] {
                CatchTerminationSignals(300);
                kill(getpid(), sig);
                TakeTerminationRequest();
                for (;;)
                    pause(); // stuck: no further signal ends this wait
                return 0;
            },
            &ms);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_GE(ms, 300);
        EXPECT_LT(ms, 1000);

        status = RunChild(
            [sig] {
                CatchTerminationSignals(300);
                kill(getpid(), sig);
                return TakeTerminationRequest() ? 0 : 1;
            },
            &ms);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

} // namespace
