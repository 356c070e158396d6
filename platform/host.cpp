// The process-wide host pointer.
#include "platform/host.h"

#include <cstdio>
#include <cstdlib>

namespace {
// Null until SetHost installs a host; SetHost(nullptr) removes it again, so CurrentHost aborts and
// HasHost returns false.
Host *g_host = nullptr;
}

Host &CurrentHost() {
    if (!g_host) {
        std::fprintf(stderr, "quarzel: no host installed\n");
        std::abort();
    }
    return *g_host;
}

void SetHost(Host *host) {
    g_host = host;
}
bool HasHost() {
    return g_host != nullptr;
}
