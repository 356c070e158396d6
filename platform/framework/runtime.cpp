// The host pointer, the random generator, clock, sound and exit services.
#include "platform/framework/runtime.h"

#include <cstdio>
#include <cstdlib>

#include "platform/framework/procstate.h"
#include "platform/host.h"

namespace {
// g_bHostEnded lets EndHost end each installed host at most once; SetHost clears it.
Host *g_host = nullptr;
bool g_bHostEnded = false;
std::uint32_t g_randState = 1;
const bool g_bRandRegistered =
    RegisterProcessState([] { return [state = g_randState] { g_randState = state; }; });
} // namespace

// This aborts instead of handing out a reference when no host is installed.
Host &CurrentHost() {
    if (!g_host) {
        std::fprintf(stderr, "quarzel: no host installed\n");
        std::abort();
    }
    return *g_host;
}

void SetHost(Host *host) {
    g_host = host;
    g_bHostEnded = false;
}

bool HasHost() {
    return g_host != nullptr;
}

void EndHost(int code) {
    if (g_host && !g_bHostEnded) {
        g_bHostEnded = true;
        g_host->End(code);
    }
}

// This is a linear congruential step modulo 2^32 through unsigned wrap-around, returning bits 16
// to 30 (0 to 32767). From state 1: 1*1103515245+12345 is 1103527590, and shifting right by 16
// gives 16838.
int Rand() {
    g_randState = g_randState * 1103515245u + 12345u;
    return static_cast<int>((g_randState >> 16) & 0x7FFF);
}

void SRand(unsigned seed) {
    g_randState = seed;
}
std::uint32_t GetRandState() {
    return g_randState;
}
void SetRandState(std::uint32_t state) {
    g_randState = state;
}

std::int64_t Time() {
    return CurrentHost().EpochSeconds();
}

BOOL sndPlaySound(const char *lpszSound, UINT) {
    if (!lpszSound)
        return FALSE;
    CurrentHost().StartSound(lpszSound);
    return TRUE;
}

// The host is ended with the code before output is flushed, and std::exit does not return.
void ExitProcess(int code) {
    EndHost(code);
    std::fflush(nullptr);
    std::exit(code);
}
