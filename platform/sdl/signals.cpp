// Termination signals as close requests, with a deadline (see signals.h). The
// handler only stores the signal and writes one byte into each of two pipes
// (both async-signal-safe): one wakes the host's wait, the other a watchdog
// thread that waits out the grace period and then, if the process still
// runs, ends it by the signal's default action.
#include "platform/sdl/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

namespace {

constexpr int SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<int> g_nPending{0};  // the signal not yet taken by the host, or 0
std::atomic<int> g_nFirst{0};    // the first signal that arrived, or 0
int g_wakeFds[2] = {-1, -1};     // read by the host's wait
int g_watchdogFds[2] = {-1, -1}; // read by the watchdog
int g_nGraceMs = 700;

// One byte into a pipe; a full pipe already wakes its reader, so a failed
// write loses nothing.
void Poke(int fd) {
    char byte = 1;
    ssize_t n = write(fd, &byte, 1);
    (void)n;
}

void OnSignal(int sig) {
    int saved = errno;
    int none = 0;
    g_nFirst.compare_exchange_strong(none, sig);
    g_nPending.store(sig);
    Poke(g_wakeFds[1]);
    Poke(g_watchdogFds[1]);
    errno = saved;
}

bool MakePipe(int fds[2]) {
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        fds[0] = fds[1] = -1;
        return false;
    }
    return true;
}

// Waits for the first signal, then for the grace period. Returning from
// main ends the process and this thread with it, so reaching the end of the
// wait means the program did not end in time.
void Watchdog() {
    pollfd p{g_watchdogFds[0], POLLIN, 0};
    while (g_nFirst.load() == 0)
        ::poll(&p, 1, -1);
    ::poll(nullptr, 0, g_nGraceMs);
    int sig = g_nFirst.load();
    signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(sig);
    _exit(128 + sig); // the default action of all three ends the process: not reached
}

} // namespace

void CatchTerminationSignals(int graceMs) {
    static bool installed = false;
    if (installed)
        return;
    if (!MakePipe(g_wakeFds) || !MakePipe(g_watchdogFds))
        return; // without pipes the signals keep their default action: they still end it
    installed = true;
    g_nGraceMs = graceMs;
    // The watchdog waits with every signal blocked, so that none of the three
    // is handled on its thread while it sleeps.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    std::thread(Watchdog).detach();
    pthread_sigmask(SIG_SETMASK, &old, nullptr);

    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : SIGNALS)
        sigaction(sig, &sa, nullptr);
}

bool TakeTerminationRequest() {
    // Drained before the flag is taken: a signal in between leaves its
    // byte, which at worst wakes the next wait for nothing.
    char buf[64];
    if (g_wakeFds[0] >= 0)
        while (read(g_wakeFds[0], buf, sizeof buf) > 0)
            continue;
    return g_nPending.exchange(0) != 0;
}

int TerminationFd() {
    return g_wakeFds[0];
}
