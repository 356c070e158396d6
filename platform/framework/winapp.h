// CWinApp, the one application object, and the quit request that ends the
// message loop (platform/framework/loop.h runs both).
#pragma once

#include "platform/framework/icon.h"
#include "platform/types.h"

class CWnd;

// Show states, as the program may be started with and as windows are shown.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4; // normal, without taking the activation
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWMINNOACTIVE = 7; // minimised, without taking the activation
constexpr int SW_SHOWNA = 8;          // as it is, without taking the activation

class CWinApp {
public:
    // A null name gives the default name "quarzel".
    explicit CWinApp(const char *lpszAppName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp &) = delete;
    CWinApp &operator=(const CWinApp &) = delete;

    // Creates and shows the main window. FALSE ends the program at once.
    virtual BOOL InitInstance();
    // Asks for an event queue of nMsgLimit events. The hosts queue without a
    // fixed limit, so the request changes nothing; it is kept so the start-up
    // reads as it is meant.
    BOOL SetMessageQueue(int nMsgLimit);
    // Loads an icon resource by name (case ignored); null when there is none.
    HICON LoadIcon(const char *lpszResourceName) const;

    const char *m_pszAppName;
    CWnd *m_pMainWnd = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
};

// The application object (there is exactly one).
CWinApp *AfxGetApp();

// Asks the message loop to end with nExitCode once the current event is done.
void PostQuitMessage(int nExitCode);

// True once the quit request has been posted; its code.
bool QuitRequested();
int QuitCode();
// Forgets the quit request (a new run of the program starts without one).
void ClearQuitRequest();
