// Process-wide state that the program keeps by design (the language, the
// random generator, the quit request and open boxes of the message loop, the
// registered window classes), and one scoped guard that saves all of it and
// puts it back, so each test starts from and leaves the same process.
#pragma once

#include <functional>
#include <vector>

// Adds a piece of process-wide state: `save` takes a snapshot and returns
// what puts it back. Called once per piece, during static initialisation of
// the file that owns it; returns true so it can initialise a static.
bool RegisterProcessState(std::function<std::function<void()>()> save);

// Saves every registered piece of state when made, restores it when gone.
class CProcessStateGuard {
public:
    CProcessStateGuard();
    ~CProcessStateGuard();
    CProcessStateGuard(const CProcessStateGuard &) = delete;
    CProcessStateGuard &operator=(const CProcessStateGuard &) = delete;

private:
    std::vector<std::function<void()>> m_restore;
};
