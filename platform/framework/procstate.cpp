// The registry of process-wide state and its scoped guard.
#include "platform/framework/procstate.h"

namespace {
std::vector<std::function<std::function<void()>()>> &Pieces() {
    static std::vector<std::function<std::function<void()>()>> pieces;
    return pieces;
}
} // namespace

bool RegisterProcessState(std::function<std::function<void()>()> save) {
    Pieces().push_back(std::move(save));
    return true;
}

CProcessStateGuard::CProcessStateGuard() {
    for (const auto &save : Pieces())
        m_restore.push_back(save());
}

CProcessStateGuard::~CProcessStateGuard() {
    // Last saved, first restored.
    for (auto it = m_restore.rbegin(); it != m_restore.rend(); ++it)
        (*it)();
}
