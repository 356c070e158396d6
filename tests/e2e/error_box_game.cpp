// The game's window with one change, for the end-to-end tests: its Info
// command puts up the sprite code's error box (no owner window, exclamation
// icon) instead of the info box, so a test can show what the window takes
// while such a box is open. Everything else is the game as the player has it.
#include "app/cqzlwnd.h"
#include "platform/framework/loop.h"
#include "platform/framework/runtime.h"
#include "platform/framework/winapp.h"
#include "platform/sdl/host.h"
#include "settings/language.h"

namespace {

class CErrorBoxWnd : public CQZLWnd {
public:
    using CQZLWnd::CQZLWnd;

protected:
    void OnInfo() override {
        ::MessageBox(nullptr, g_szCSpriteText3[LanguageIndex], g_szCSpriteCaption3[LanguageIndex],
                     MB_OK | MB_ICONEXCLAMATION);
    }
};

class CErrorBoxApp : public CWinApp {
public:
    BOOL InitInstance() override {
        m_pMainWnd = new CErrorBoxWnd(LoadIcon("QZLIcon"));
        m_pMainWnd->ShowWindow(m_nCmdShow);
        m_pMainWnd->UpdateWindow();
        return TRUE;
    }
};

CErrorBoxApp theApp;

} // namespace

int main() {
    SdlHost host;
    return RunApplication(host);
}
