// The random generator, clock, message box, sound and exit services.
#include "platform/framework/runtime.h"

#include <cstdio>
#include <cstdlib>

#include "platform/framework/procstate.h"
#include "platform/framework/winapp.h"
#include "platform/host.h"

namespace {
std::uint32_t g_randState = 1;
const bool g_bRandRegistered =
    RegisterProcessState([] { return [state = g_randState] { g_randState = state; }; });
} // namespace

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

int MessageBox(CWnd *pOwner, const char *lpszText, const char *lpszCaption, UINT nType) {
    MessageBoxSpec box;
    box.text = lpszText ? lpszText : "";
    box.caption = lpszCaption ? lpszCaption : "";
    box.icon = (nType & MB_ICONMASK) == MB_ICONEXCLAMATION ? BoxIcon::Exclamation : BoxIcon::Plain;
    box.owned = pOwner != nullptr;
    return RunMessageBox(box);
}

BOOL sndPlaySound(const char *lpszSound, UINT) {
    if (!lpszSound)
        return FALSE;
    CurrentHost().PlaySound(lpszSound);
    return TRUE;
}

void ExitProcess(int code) {
    if (HasHost())
        CurrentHost().BeforeExit(code);
    std::fflush(nullptr);
    std::exit(code);
}

void FatalError(const char *lpszCaption, const char *lpszText) {
    MessageBox(nullptr, lpszText, lpszCaption, MB_OK | MB_ICONEXCLAMATION);
    ExitProcess(255);
}
