// Windows: class registration, creation, the own device context, timers,
// painting, destruction and the event-table dispatch.
#include "platform/framework/wnd.h"

#include <deque>

#include "platform/framework/cmenu.h"
#include "platform/framework/procstate.h"
#include "platform/framework/runtime.h"
#include "platform/framework/winapp.h"

namespace {

// One registered class, holding the generated name and the four parameters that
// AfxRegisterWndClass compares to find an identical registration.
struct WndClass {
    std::string name;
    UINT style;
    const void *hCursor;
    const void *hbrBackground;
    HICON hIcon;
};

// Registered classes; a deque keeps the names' storage in place.
std::deque<WndClass> &Classes() {
    // The list is function-local so that it exists before the registration below runs during
    // static initialisation.
    static std::deque<WndClass> classes;
    return classes;
}

// The guard of tests puts back the classes registered before it.
const bool g_bClassesRegistered =
    RegisterProcessState([] { return [n = Classes().size()] { Classes().resize(n); }; });

// This is an exact, case-sensitive search; an unregistered name gives null, which makes CreateEx
// fail.
const WndClass *FindClass(const std::string &name) {
    for (const WndClass &wc : Classes())
        if (wc.name == name)
            return &wc;
    return nullptr;
}

// Values not listed here, among them SW_SHOWNORMAL and SW_SHOW, map to Normal.
ShowState ToShowState(int nCmdShow) {
    switch (nCmdShow) {
    case SW_HIDE:
        return ShowState::Hidden;
    case SW_SHOWMINIMIZED:
        return ShowState::Minimized;
    case SW_SHOWMAXIMIZED:
        return ShowState::Maximized;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        return ShowState::NormalNoActivate;
    case SW_SHOWMINNOACTIVE:
        return ShowState::MinimizedNoActivate;
    default:
        return ShowState::Normal;
    }
}

// The no-activate and hide states return false, so ShowWindow sends no Activate event for them.
bool Activates(int nCmdShow) {
    return nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_SHOWMINIMIZED ||
           nCmdShow == SW_SHOWMAXIMIZED || nCmdShow == SW_SHOW;
}

} // namespace

const char *AfxRegisterWndClass(UINT nClassStyle, const void *hCursor, const void *hbrBackground,
                                HICON hIcon) {
    // Identical parameters return the existing name, so repeated calls do not grow the list.
    for (const WndClass &wc : Classes())
        if (wc.style == nClassStyle && wc.hCursor == hCursor && wc.hbrBackground == hbrBackground &&
            wc.hIcon == hIcon)
            return wc.name.c_str();
    // Names are numbered by position in the list: the first class is QzlWnd:0, the next QzlWnd:1.
    Classes().push_back(WndClass{"QzlWnd:" + std::to_string(Classes().size()), nClassStyle, hCursor,
                                 hbrBackground, hIcon});
    return Classes().back().name.c_str();
}

// ---------------------------------------------------------------------------
// CWnd

CWnd::CWnd()
    : m_pDC(std::make_unique<CDC>(&m_dcState)), m_pTempDC(std::make_unique<CDC>(&m_tempState)) {}

// The shared alive flag is cleared first, so any WindowProc further up the stack sees the object
// is gone and skips the default handling and the restore of its state.
CWnd::~CWnd() {
    *m_pAlive = false;
    // A window deleted without being destroyed first (a plain CWnd on the
    // stack) takes its host window and menu with it, without events.
    if (m_bCreated && HasHost()) {
        CurrentHost().SetMenuBar(nullptr);
        CurrentHost().CloseWindow();
    }
    m_bCreated = false;
    FreeMenu();
    // This keeps the application's main-window pointer from naming a deleted window.
    if (AfxGetApp() && AfxGetApp()->m_pMainWnd == this)
        AfxGetApp()->m_pMainWnd = nullptr;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT &cs) {
    if (cs.lpszClass.empty())
        cs.lpszClass = AfxRegisterWndClass(0);
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, const char *lpszClassName, const char *lpszWindowName,
                    DWORD dwStyle, const CRect &rect, CWnd *pParentWnd, const char *lpszMenuName) {
    // A window object is created at most once, and again only after DestroyWindow has cleared
    // m_bCreated.
    if (m_bCreated)
        return FALSE;
    CREATESTRUCT cs;
    cs.lpszClass = lpszClassName ? lpszClassName : "";
    cs.lpszName = lpszWindowName ? lpszWindowName : "";
    cs.style = dwStyle;
    cs.dwExStyle = dwExStyle;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.Width();
    cs.cy = rect.Height();
    cs.pParent = pParentWnd;
    cs.lpszMenuName = lpszMenuName ? lpszMenuName : "";
    // A derived class may rewrite cs here; everything below reads cs, not the arguments.
    if (!PreCreateWindow(cs))
        return FALSE;

    const WndClass *wc = FindClass(cs.lpszClass);
    if (!wc)
        return FALSE;

    Host &host = CurrentHost();
    WindowSpec window;
    window.title = cs.lpszName;
    // The host gets left, top, right and bottom: x 10, y 20, cx 300 and cy 200 give (10, 20, 310,
    // 220).
    window.rect = CRect(cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy);
    // WS_CAPTION has two bits and both must be set, so a style with only one of them gets no
    // caption.
    window.caption = (cs.style & WS_CAPTION) == WS_CAPTION;
    window.systemMenu = (cs.style & WS_SYSMENU) != 0;
    window.minimizeBox = (cs.style & WS_MINIMIZEBOX) != 0;
    window.maximizeBox = (cs.style & WS_MAXIMIZEBOX) != 0;
    window.resizable = (cs.style & WS_THICKFRAME) != 0;
    window.icon = wc->hIcon ? &wc->hIcon->image : nullptr;
    // On failure nothing has been changed yet, and m_bCreated stays false.
    if (!host.OpenWindow(window))
        return FALSE;

    m_bCreated = true;
    // CS_OWNDC decides which state GetDC returns for the whole life of this window.
    m_bOwnDC = (wc->style & CS_OWNDC) != 0;
    m_dcState = DCState{};
    m_dcState.pTarget = &host.WindowSurface();
    // The menu is loaded after m_bCreated is set, so SetMenu also hands it to the host's menu bar;
    // a resource that fails to load is deleted and the window has no menu.
    if (!cs.lpszMenuName.empty()) {
        auto *pMenu = new CMenu;
        if (pMenu->LoadMenu(cs.lpszMenuName.c_str()))
            SetMenu(pMenu);
        else
            delete pMenu;
    }
    return TRUE;
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    if (!m_bCreated)
        return FALSE;
    const bool bWasVisible = m_bVisible;
    CurrentHost().SetShowState(ToShowState(nCmdShow));
    // The return value is the visibility before the call.
    m_bVisible = nCmdShow != SW_HIDE;
    // Showing a hidden window with one of these states also activates it.
    if (!bWasVisible && Activates(nCmdShow)) {
        Event ev;
        ev.kind = EventKind::Activate;
        ev.state = WA_ACTIVE;
        WindowProc(ev);
    }
    return bWasVisible ? TRUE : FALSE;
}

void CWnd::UpdateWindow() {
    // Paints only when something invalidated the window; the paint handler or DefWindowProc clears
    // the flag.
    if (m_bCreated && m_bPaintPending)
        WindowProc(Event{EventKind::Paint});
}

void CWnd::Invalidate(BOOL) {
    // Only a flag is set here; the paint itself happens when a Paint event is dispatched, for
    // example by UpdateWindow.
    if (m_bCreated)
        m_bPaintPending = true;
}

BOOL CWnd::DestroyWindow() {
    if (!m_bCreated)
        return FALSE;
    // The Destroy event is dispatched while m_bCreated is still true, since WindowProc drops
    // events otherwise, so handlers can still reach the timers and the menu.
    WindowProc(Event{EventKind::Destroy});
    // The timers and the menu end with the window.
    m_timers.KillAll();
    Host &host = CurrentHost();
    host.SetMenuBar(nullptr);
    FreeMenu();
    host.CloseWindow();
    m_bCreated = false;
    m_bVisible = false;
    m_bPaintPending = false;
    m_dcState.pTarget = nullptr;
    if (AfxGetApp() && AfxGetApp()->m_pMainWnd == this)
        AfxGetApp()->m_pMainWnd = nullptr;
    // This must be the last step: CFrameWnd deletes this object here, so no member may be touched
    // after it.
    PostNcDestroy();
    return TRUE;
}

void CWnd::PostNcDestroy() {}

DCState *CWnd::GetDCState() {
    if (m_bOwnDC)
        return &m_dcState;
    // A shared context comes fresh each time: default colours, no font.
    m_tempState = DCState{};
    m_tempState.pTarget = m_dcState.pTarget;
    return &m_tempState;
}

CDC *CWnd::GetDC() {
    // Each CDC was bound to its state at construction, so choosing the state chooses the object; a
    // shared context's state has just been reset.
    return GetDCState() == &m_dcState ? m_pDC.get() : m_pTempDC.get();
}

int CWnd::ReleaseDC(CDC *pDC) {
    // Nothing is released; only a non-null pointer reports success.
    return pDC ? 1 : 0;
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void *) {
    // The id is narrowed to int for the queue, the first tick comes nElapse ms after the host's
    // current time, and 0 ms becomes 1.
    m_timers.Set(static_cast<int>(nIDEvent), nElapse, CurrentHost().NowMs());
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    const int id = static_cast<int>(nIDEvent);
    if (!m_timers.IsSet(id))
        return FALSE;
    m_timers.Kill(id);
    return TRUE;
}

BOOL CWnd::SetMenu(CMenu *pMenu) {
    // Setting the current menu again only redraws it; going on would delete the menu still in use.
    if (pMenu == m_pMenu) {
        DrawMenuBar();
        return TRUE;
    }
    CMenu *pOld = m_pMenu;
    m_pMenu = pMenu;
    if (pMenu) {
        // A menu shown by another window moves here.
        if (pMenu->m_pHolder && pMenu->m_pHolder != this)
            pMenu->m_pHolder->MenuLeft(pMenu);
        pMenu->m_pHolder = this;
    }
    // A window not yet created only keeps the pointer.
    if (m_bCreated)
        CurrentHost().SetMenuBar(pMenu ? &pMenu->m_bar : nullptr);
    // The old menu is deleted only after the host has been given the new bar.
    if (pOld) {
        pOld->m_pHolder = nullptr;
        delete pOld;
    }
    return TRUE;
}

void CWnd::DrawMenuBar() {
    if (m_bCreated)
        CurrentHost().SetMenuBar(m_pMenu ? &m_pMenu->m_bar : nullptr);
}

void CWnd::MenuChanged(CMenu *pMenu) {
    // The call is ignored for a menu this window does not show.
    if (pMenu == m_pMenu)
        DrawMenuBar();
}

void CWnd::MenuLeft(CMenu *pMenu) {
    if (pMenu == m_pMenu)
        DetachMenu();
}

void CWnd::DetachMenu() {
    m_pMenu = nullptr;
    // HasHost covers the case where the host has already been removed, as in the destructor.
    if (m_bCreated && HasHost())
        CurrentHost().SetMenuBar(nullptr);
}

void CWnd::FreeMenu() {
    if (!m_pMenu)
        return;
    CMenu *pMenu = m_pMenu;
    // The window and the menu stop referring to each other before the menu is freed.
    m_pMenu = nullptr;
    pMenu->m_pHolder = nullptr;
    delete pMenu;
}

int CWnd::MessageBox(const char *lpszText, const char *lpszCaption, UINT nType) {
    return ::MessageBox(this, lpszText, lpszCaption, nType);
}

void CWnd::WindowProc(const Event &ev) {
    // Events reaching a window that is not created, including one already destroyed, are dropped.
    if (!m_bCreated)
        return;
    // The handler may destroy (and so delete) this window; the shared flag
    // tells whether there is still an object to restore the state of.
    std::shared_ptr<bool> alive = m_pAlive;
    // The previous event is saved so that a nested dispatch, such as ShowWindow sending Activate
    // from a handler, leaves Default with the right event on return.
    const Event *pPrevEvent = m_pCurrentEvent;
    m_pCurrentEvent = &ev;

    bool bHandled = false;
    // The walk goes through this class's table, then each base table, up to CWnd's empty table
    // whose base is null; the first matching row wins, so a derived row hides a base row.
    for (const MessageMap *map = GetMessageMap(); map && !bHandled;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (std::size_t i = 0; i < map->nCount; ++i) {
            const MessageEntry &entry = map->pEntries[i];
            // Commands match on kind and id, so an ON_COMMAND row for id 5 ignores a command with
            // id 6; other kinds match on kind alone.
            if (entry.kind == ev.kind && (ev.kind != EventKind::Command || entry.nID == ev.id)) {
                entry.pfnHandler(this, ev);
                bHandled = true;
                break;
            }
        }
    }
    // A handled event skips DefWindowProc; a handler that wants it calls Default.
    if (!bHandled && *alive)
        DefWindowProc(ev);

    if (*alive) {
        m_pCurrentEvent = pPrevEvent;
    }
}

const MessageMap *CWnd::GetThisMessageMap() {
    // CWnd's table has no rows and no base, which ends the walk in WindowProc.
    static const MessageMap s_map{nullptr, nullptr, 0};
    return &s_map;
}

const MessageMap *CWnd::GetMessageMap() const {
    return GetThisMessageMap();
}

void CWnd::Default() {
    // Outside dispatch there is no current event, and Default does nothing.
    if (m_pCurrentEvent)
        DefWindowProc(*m_pCurrentEvent);
}

void CWnd::DefWindowProc(const Event &ev) {
    switch (ev.kind) {
    case EventKind::Close:
        // This may delete a frame window; WindowProc checks the alive flag afterwards.
        DestroyWindow();
        break;
    case EventKind::Paint:
        // Nobody paints: the area counts as painted all the same.
        m_bPaintPending = false;
        break;
    default:
        break;
    }
}

void CWnd::OnPaint() {
    // Each default handler forwards the event being dispatched to DefWindowProc, so a derived
    // handler that calls its base gets the default handling.
    Default();
}
void CWnd::OnMenuSelect(UINT, UINT, HMENU) {
    Default();
}
void CWnd::OnActivate(UINT, CWnd *, BOOL) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnClose() {
    Default();
}
void CWnd::OnDestroy() {
    Default();
}

// ---------------------------------------------------------------------------
// CFrameWnd

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::Create(const char *lpszClassName, const char *lpszWindowName, DWORD dwStyle,
                       const CRect &rect, CWnd *pParentWnd, const char *lpszMenuName,
                       DWORD dwExStyle) {
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd,
                    lpszMenuName);
}

void CFrameWnd::PostNcDestroy() {
    // Frames must be allocated with new; after this the CWnd destructor finds m_bCreated false and
    // does not close the host window again.
    delete this;
}

// ---------------------------------------------------------------------------
// CPaintDC

CPaintDC::CPaintDC(CWnd *pWnd) : CDC(pWnd->GetDCState()), m_pWnd(pWnd) {
    // Beginning the paint validates the window.
    m_pWnd->m_bPaintPending = false;
}

CPaintDC::~CPaintDC() = default;
