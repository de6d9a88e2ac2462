/*
 * Implements the frame window on top of a Qt widget: creation, views, titles, control bars,
 * command routing, closing and idle work. LoadFrame leads through Create and OnCreate to
 * CreateView, and InitialUpdateFrame then activates and shows the result. Commands go to the
 * active view, the frame and the application in that order. The Delay methods only set bits in
 * m_nIdleFlags, which OnIdleUpdateCmdUI acts on later. Frames sit in one static linked list and
 * delete themselves at the end of DestroyWindow, so a caller must not touch a frame after closing
 * it.
 */
#include "Source/Mac/MacMFC/CFrameWnd.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/AfxState.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Mac/MacMFC/ControlBars.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/DockState.h"
#include "Source/Mac/MacMFC/Document/CDocTemplate.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/Menu.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/WinApi/Input.h"

#include <QAction>
#include <QCoreApplication>
#include <QToolBar>

#include <vector>

namespace nv {

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

CFrameWnd* CFrameWnd::sm_pFirstFrameWnd = nullptr;
// Left, top, right and bottom: Create turns this into a 400 by 400 window at (400, 400).
const CRect CFrameWnd::rectDefault(400, 400, 800, 800);

namespace {

// Win32 show commands on the widget: 0 hides, 2, 6 and 7 minimise, 3 maximises, 1 and 9 show normally (and
// restore), the others show the widget as it is.
void ShowWidget(QWidget* pWidget, int nCmdShow) {
    switch (nCmdShow) {
    case 0:
        pWidget->hide();
        break;
    case 2:
    case 6:
    case 7:
        pWidget->showMinimized();
        break;
    case 3:
        pWidget->showMaximized();
        break;
    case 1:
    case 9:
        pWidget->showNormal();
        break;
    default:
        pWidget->show();
        break;
    }
}

// Commands that show a window without bringing it forward.
bool RaisesWindow(int nCmdShow) {
    // Every command except 0, 4, 6, 7 and 8 raises the window. That includes -1, with which
    // ActivateFrame asks for raising alone.
    return nCmdShow != 0 && nCmdShow != 4 && nCmdShow != 6 && nCmdShow != 7 && nCmdShow != 8;
}

// One set of hooks serves all frames. Being a local static, it is built on first use, so it is
// ready however early SetStatusBarHooks is called. Callers test each hook before using it.
CFrameWnd::StatusBarHooks& StatusBarHooksRef() {
    static CFrameWnd::StatusBarHooks hooks;
    return hooks;
}

} // namespace

CFrameWnd::CFrameWnd() {
    AddFrameWnd();
}

CFrameWnd::~CFrameWnd() {
    RemoveFrameWnd();
    // Bars outliving the frame no longer point at it.
    for (CControlBar* pBar : m_listControlBars) {
        // A bar in the list may be docked at another frame; that link is left alone.
        if (pBar->m_pDockSite == this)
            pBar->m_pDockSite = nullptr;
    }
    // The bars themselves are not deleted here; DestroyDockBars does that.
    m_listControlBars.clear();
    // Deleting the bar also takes it out of the main window's status bar.
    if (m_pStatusBar && StatusBarHooksRef().destroy)
        StatusBarHooksRef().destroy(m_pStatusBar);
    m_pStatusBar = nullptr;
    delete m_pVScroll;
    delete m_pHScroll;
}

// Appends at the tail, so the list keeps the order of construction. Walking by the address of each
// link lets an empty list take the same path as a filled one.
void CFrameWnd::AddFrameWnd() {
    CFrameWnd** ppLink = &sm_pFirstFrameWnd;
    while (*ppLink)
        ppLink = &(*ppLink)->m_pNextFrameWnd;
    *ppLink = this;
    m_pNextFrameWnd = nullptr;
}

// Redirects whichever link points at this frame: with A, B, C, removing B makes A's link point at
// C, and removing A changes the head. A frame that is not listed changes nothing in the list.
void CFrameWnd::RemoveFrameWnd() {
    for (CFrameWnd** ppLink = &sm_pFirstFrameWnd; *ppLink; ppLink = &(*ppLink)->m_pNextFrameWnd) {
        if (*ppLink == this) {
            *ppLink = m_pNextFrameWnd;
            break;
        }
    }
    m_pNextFrameWnd = nullptr;
}

bool CFrameWnd::LoadFrame(unsigned nIDResource, unsigned dwDefaultStyle, CWnd*, CCreateContext* pContext) {
    // The resource id is kept because OnActivate chooses the menu bar by it and OnCommandHelp the
    // help topic.
    m_nIDHelp = nIDResource;
    CString strFullString;
    if (strFullString.LoadString(nIDResource))
        AfxExtractSubString(m_strTitle, strFullString, 0, '\n');
    m_dwFrameStyle = dwDefaultStyle;

    CREATESTRUCT cs{};
    cs.style = dwDefaultStyle;
    PreCreateWindow(cs);
    // Create assigns its name argument to m_strTitle. Passing a separate copy keeps the source
    // text apart from the string being overwritten.
    const CString strTitle = m_strTitle;
    return Create(nullptr, strTitle, dwDefaultStyle, rectDefault, nullptr, nullptr, 0, pContext);
}

bool CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass)
        cs.lpszClass = "AfxFrameOrView70s";
    if (cs.style & FWS_ADDTOTITLE)
        cs.style |= FWS_PREFIXTITLE;
    cs.dwExStyle |= 0x200;
    return true;
}

bool CFrameWnd::Create(const char* lpszClassName, const char* lpszWindowName, unsigned dwStyle, const RECT& rect, CWnd*,
                       const char*, unsigned dwExStyle, CCreateContext* pContext) {
    // The widget has to exist already; this method positions it and does not make one.
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget)
        return false;
    pWidget->move(rect.left, rect.top);
    pWidget->resize(rect.right - rect.left, rect.bottom - rect.top);
    if (lpszWindowName)
        m_strTitle = lpszWindowName;
    AfxSetWindowText(pWidget, m_strTitle);

    CREATESTRUCT cs = CreateStructOf(lpszClassName, lpszWindowName, dwStyle, rect, pContext);
    cs.dwExStyle = dwExStyle;
    // A frame whose view could not be made is reported as failed rather than shown empty.
    return OnCreate(&cs) != -1;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // The creation parameters are cast without a check, so anything stored there must be a
    // CCreateContext or null.
    return OnCreateHelper(lpCreateStruct,
                          lpCreateStruct ? static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams) : nullptr);
}

// The base class comes first, then the view, then the texts and the layout. The layout needs
// m_pFirstView, which CreateView sets. A result of -1 makes Create report failure.
int CFrameWnd::OnCreateHelper(LPCREATESTRUCT lpCreateStruct, CCreateContext* pContext) {
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!OnCreateClient(pContext))
        return -1;
    // Two kinds of status bar can exist, a CStatusBar among the control bars and one made through
    // the hooks. Each that is present gets the initial text.
    if (CStatusBar* pBar = dynamic_cast<CStatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR)); pBar && pBar->GetPaneCount())
        pBar->SetPaneText(0, CString(QCoreApplication::translate("QObject", "Ready")));
    if (m_pStatusBar && StatusBarHooksRef().setPaneText)
        StatusBarHooksRef().setPaneText(m_pStatusBar, 0, CString(QCoreApplication::translate("QObject", "Ready")));
    RecalcLayout(true);
    return 0;
}

// A missing context or view class counts as success: the frame simply starts without a view.
bool CFrameWnd::OnCreateClient(CCreateContext* pContext) {
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return true;
}

// Builds the view from its runtime class and returns null on failure, deleting whatever had been
// made up to then.
CWnd* CFrameWnd::CreateView(CCreateContext* pContext, unsigned nID) {
    if (!pContext || !pContext->m_pNewViewClass)
        return nullptr;
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    if (!pObject)
        return nullptr;
    // The class comes from the context and may be of another kind, so it is checked before the
    // static cast below.
    if (!pObject->IsKindOf(RUNTIME_CLASS(CView))) {
        delete pObject;
        return nullptr;
    }
    auto* pView = static_cast<CView*>(pObject);
    // Child, visible, border; the view's own size comes from the frame's layout.
    if (!pView->Create(nullptr, nullptr, 0x50800000u, CRect(0, 0, 0, 0), this, nID, pContext)) {
        delete pView;
        return nullptr;
    }
    m_pFirstView = pView;
    // Moves extended style bit 0x200 from the view to the frame, so that it is not set on both.
    if (pView->GetExStyle() & 0x200u) {
        pView->ModifyStyleEx(0x200u, 0);
        ModifyStyleEx(0, 0x200u, 32);
    }
    return pView;
}

CDocument* CFrameWnd::GetActiveDocument() {
    CView* pView = GetActiveView();
    return pView ? pView->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetActiveFrame() {
    return this;
}

void CFrameWnd::SetActiveView(CView* pViewNew, bool bNotify) {
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld)
        return;
    // Cleared before the callback, so that a non-null value afterwards can only come from a nested
    // SetActiveView call.
    m_pViewActive = nullptr;
    if (pViewOld) {
        pViewOld->OnActivateView(false, pViewNew, pViewOld);
        // The old view made another view active meanwhile: that one stands.
        if (m_pViewActive)
            return;
    }
    m_pViewActive = pViewNew;
    // bNotify holds back the new view's notice only; the old view has been told in either case.
    if (pViewNew && bNotify)
        pViewNew->OnActivateView(true, pViewNew, pViewOld);
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget)
        return;
    // With -1 the state of the widget decides: hidden becomes 1, minimised becomes 9. A window
    // already on screen keeps -1 and is raised without a show command.
    if (nCmdShow == -1) {
        if (pWidget->isHidden())
            nCmdShow = 1;
        else if (pWidget->isMinimized())
            nCmdShow = 9;
    }
    BringToTop(nCmdShow);
    if (nCmdShow != -1) {
        ShowWidget(pWidget, nCmdShow);
        BringToTop(nCmdShow);
    }
}

void CFrameWnd::BringToTop(int nCmdShow) {
    if (QWidget* pWidget = GetSafeHwnd(); pWidget && RaisesWindow(nCmdShow))
        pWidget->raise();
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, bool bMakeVisible) {
    if (!GetActiveView()) {
        // The first view is the child in the first pane; looking it up never finds a view that is gone.
        auto it = m_childMap.find(static_cast<int>(AFX_IDW_PANE_FIRST));
        if (it != m_childMap.end() && it->second && it->second->IsView())
            SetActiveView(static_cast<CView*>(it->second), false);
    }

    if (bMakeVisible) {
        // Window messages do not reach the views' handlers, so their initial update is called directly.
        std::vector<CView*> views;
        // An initial update may add or remove children, which could invalidate the iterator, so
        // the views are collected before the first one runs.
        for (const auto& entry : m_childMap) {
            if (entry.second && entry.second->IsView())
                views.push_back(static_cast<CView*>(entry.second));
        }
        for (CView* pView : views)
            pView->OnInitialUpdate();
        ActivateFrame(-1);
    }

    if (pDoc)
        pDoc->UpdateFrameCounts();
    // The title comes last because it depends on the active view's document and on m_nWindow.
    OnUpdateFrameTitle(true);
}

void CFrameWnd::OnUpdateFrameTitle(bool bAddToTitle) {
    // Without FWS_ADDTOTITLE the window keeps the title that Create gave it.
    if (!(m_dwFrameStyle & FWS_ADDTOTITLE))
        return;
    CDocument* pDocument = GetActiveDocument();
    if (bAddToTitle && pDocument)
        UpdateFrameTitleForDocument(pDocument->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

// With title "App", document "Plan" and m_nWindow 2 the result is "Plan:2 - App" under
// FWS_PREFIXTITLE and "App - Plan:2" otherwise. A window number of 0 adds no suffix, and a null
// name gives the bare title.
void CFrameWnd::UpdateFrameTitleForDocument(const char* lpszDocName) {
    CString strText;
    if (!lpszDocName) {
        strText = m_strTitle;
    } else {
        CString strDoc = lpszDocName;
        if (m_nWindow > 0) {
            CString strNumber;
            strNumber.Format(":%d", m_nWindow);
            strDoc += strNumber;
        }
        if (m_dwFrameStyle & FWS_PREFIXTITLE)
            strText = strDoc + " - " + m_strTitle;
        else
            strText = m_strTitle + " - " + strDoc;
    }
    if (QWidget* pWidget = GetSafeHwnd())
        AfxSetWindowText(pWidget, strText);
}

NVQtMdiArea* CFrameWnd::GetMDIArea() {
    return nullptr;
}

const NVQtMdiArea* CFrameWnd::GetMDIArea() const {
    return nullptr;
}

// Returns a copy of the view list so that the caller can delete views without walking m_childMap
// at the same time. Both view pointers are cleared here, before they could dangle.
std::vector<CWnd*> CFrameWnd::TakeViews() {
    std::vector<CWnd*> views;
    for (const auto& entry : m_childMap) {
        if (entry.second && entry.second->IsView())
            views.push_back(entry.second);
    }
    m_pViewActive = nullptr;
    m_pFirstView = nullptr;
    return views;
}

// Views go before the frame's widget, since Qt deletes child widgets along with their parent.
// m_hWnd is cleared first, so it does not hold a dying widget. PostNcDestroy deletes the frame, so
// nothing after it may use a member.
bool CFrameWnd::DestroyWindow() {
    for (CWnd* pView : TakeViews())
        delete pView;

    if (QWidget* pWidget = GetSafeHwnd()) {
        RemovePtrFromProperty();
        m_hWnd = nullptr;
        delete pWidget;
    }
    PostNcDestroy();
    return true;
}

void CFrameWnd::PostNcDestroy() {
    // The frame must therefore have been created with new.
    delete this;
}

// ---- Routing

CPushRoutingFrame::CPushRoutingFrame(CFrameWnd* pNewFrame) {
    // Saves the previous frame and the previous guard before replacing them, so nested guards form
    // a stack on the thread state.
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    m_pOldRoutingFrame = pState->m_pRoutingFrame;
    m_pOldPushRoutingFrame = pState->m_pPushRoutingFrame;
    pState->m_pRoutingFrame = pNewFrame;
    pState->m_pPushRoutingFrame = this;
}

// Guards must be popped in the reverse order of their creation, or an older frame would be put
// back too early. A second Pop does nothing.
void CPushRoutingFrame::Pop() {
    if (m_bPopped)
        return;
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    pState->m_pRoutingFrame = m_pOldRoutingFrame;
    pState->m_pPushRoutingFrame = m_pOldPushRoutingFrame;
    m_bPopped = true;
}

// The same scheme for views, with its own pair of fields, so the two stacks do not disturb each
// other.
CPushRoutingView::CPushRoutingView(CView* pNewView) {
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    m_pOldRoutingView = pState->m_pRoutingView;
    m_pOldPushRoutingView = pState->m_pPushRoutingView;
    pState->m_pRoutingView = pNewView;
    pState->m_pPushRoutingView = this;
}

void CPushRoutingView::Pop() {
    if (m_bPopped)
        return;
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    pState->m_pRoutingView = m_pOldRoutingView;
    pState->m_pPushRoutingView = m_pOldPushRoutingView;
    m_bPopped = true;
}

// The first receiver to return true ends the search, so a view can take a command before the frame
// or the application sees it.
bool CFrameWnd::OnCmdMsg(unsigned nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    CPushRoutingFrame push(this);
    if (CView* pView = GetActiveView(); pView && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return true;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return true;
    if (CWinApp* pApp = AfxGetApp(); pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return true;
    return false;
}

void CFrameWnd::RegisterActions() {
    NVQtActionManager* pManager = NVQtActionManager::Get();
    // The toggle and the check mark both find the bar by this id, through GetControlBar.
    pManager->RegisterAction<CFrameWnd>(
        AFX_IDW_STATUS_BAR, [](CObject* pObject) { static_cast<CFrameWnd*>(pObject)->OnBarCheck(AFX_IDW_STATUS_BAR); },
        &CFrameWnd::OnUpdateControlBarMenu);
}

// ---- Closing

void CFrameWnd::OnClose() {
    // Closing the main window closes every document, the one being opened included; that waits for the open.
    if (AfxGetMainWnd() == this && COpenInProgress::DeferClose())
        return;
    // Called before the document is asked, so it runs even if the close is refused afterwards and
    // may run again at the next attempt.
    if (m_lpfnCloseProc)
        (*m_lpfnCloseProc)(this);

    CDocument* pDocument = GetActiveDocument();
    if (pDocument && !pDocument->CanCloseFrame(this))
        return;

    CWinApp* pApp = AfxGetApp();
    if (pApp && AfxGetMainWnd() == this) {
        // With an active document, CanCloseFrame above has already put the question.
        if (!pDocument && !pApp->SaveAllModified())
            return;
        // DestroyWindow must stay the last step, because it deletes this frame. The return keeps
        // the code below from touching it.
        pApp->HideApplication();
        pApp->CloseAllDocuments(false);
        Default();
        pApp->ExitInstance();
        DestroyWindow();
        return;
    }

    if (pDocument && pDocument->m_bAutoDelete) {
        // Closing the last frame of a document closes the document (and with it this frame).
        bool bOtherFrame = false;
        // One view outside this frame is enough to keep the document open; a view without a parent
        // frame counts as outside.
        POSITION pos = pDocument->GetFirstViewPosition();
        while (pos) {
            CView* pView = pDocument->GetNextView(pos);
            if (pView && pView->GetParentFrame() != this) {
                bOtherFrame = true;
                break;
            }
        }
        if (!bOtherFrame) {
            pDocument->OnCloseDocument();
            return;
        }
        // The document is told while this frame and its views still exist. After that only the
        // frame goes.
        pDocument->PreCloseFrame(this);
    }
    DestroyWindow();
}

// Only the main window asks about unsaved documents; other frames agree at once, so the question
// is not repeated for each of them.
bool CFrameWnd::OnQueryEndSession() {
    CWinApp* pApp = AfxGetApp();
    if (pApp && AfxGetMainWnd() == this)
        return pApp->SaveAllModified();
    return true;
}

void CFrameWnd::OnEndSession(bool bEnding) {
    CWinApp* pApp = AfxGetApp();
    if (bEnding && pApp && AfxGetMainWnd() == this) {
        // Closes the documents and leaves the application instance, but does not destroy the
        // frame, unlike OnClose.
        pApp->CloseAllDocuments(true);
        pApp->ExitInstance();
    }
}

// 61488 is 0xF030 and maximises, 61728 is 0xF120 and restores. False tells the caller that the
// command was not handled.
bool CFrameWnd::OnSysCommand(unsigned nID, LPARAM) {
    if (nID == 61488)
        return ShowWindow(SW_SHOWMAXIMIZED);
    if (nID == 61728)
        return ShowWindow(SW_RESTORE);
    return false;
}

// ---- Layout

void CFrameWnd::DelayRecalcLayout(bool bNotify) {
    // Repeated requests merge into the same bits; RecalcLayout clears them, whether it is called
    // directly or from the idle update.
    m_nIdleFlags |= idleLayout | (bNotify ? idleNotify : 0);
}

void CFrameWnd::PlaceScrollBarsAndView() {
    CRect rect;
    GetClientRect(&rect);
    constexpr int kBar = 15;
    // RecalcLayout calls this only when the widget exists. The test below relies on that, since a
    // null frame widget would match any window without a parent.
    QWidget* pFrameWidget = GetSafeHwnd();
    // Only bars and views that sit directly on the frame are placed; a scroll area that took the bars, or a
    // layout that holds the view, places them itself.
    auto placeable = [pFrameWidget](const CWnd* pWnd) {
        const QWidget* pWidget = pWnd ? pWnd->GetSafeHwnd() : nullptr;
        return pWidget && pWidget->parentWidget() == pFrameWidget && !pFrameWidget->layout();
    };
    // In a 300 by 200 client area with both bars, the vertical one gets (285, 0) at 15 by 185, the
    // horizontal one (0, 185) at 285 by 15, and the view 285 by 185. The corner stays free. In a
    // very small window the lengths stop at 0 instead of going negative.
    const int cx = rect.Width();
    const int cy = rect.Height();
    int cxView = cx;
    int cyView = cy;
    if (placeable(m_pVScroll)) {
        m_pVScroll->GetSafeHwnd()->setGeometry(cx - kBar, 0, kBar, std::max(cy - kBar, 0));
        cxView -= kBar;
    }
    if (placeable(m_pHScroll)) {
        m_pHScroll->GetSafeHwnd()->setGeometry(0, cy - kBar, std::max(cxView, 0), kBar);
        cyView -= kBar;
    }
    if (placeable(m_pFirstView))
        m_pFirstView->GetSafeHwnd()->setGeometry(0, 0, std::max(cxView, 0), std::max(cyView, 0));
}

void CFrameWnd::RecalcLayout(bool) {
    // Placing children can cause resize events that lead back here through OnSize; the nested call
    // is dropped.
    if (m_bInRecalcLayout)
        return;
    m_bInRecalcLayout = true;
    if (m_pFirstView && GetSafeHwnd())
        PlaceScrollBarsAndView();
    m_nIdleFlags &= ~(idleLayout | idleNotify);
    // The control bars are placed by the Qt layout of the frame.
    m_bInRecalcLayout = false;
}

void CFrameWnd::OnSize(unsigned nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // Type 1 is a minimised window, whose size says nothing useful about the layout.
    if (nType != 1)
        RecalcLayout(true);
}

void CFrameWnd::SetStatusBarHooks(const StatusBarHooks& hooks) {
    // Replaces the hooks for all frames. A create hook must be in place before MacCreateStatusBar
    // can return a new bar.
    StatusBarHooksRef() = hooks;
}

CStatusBarMac* CFrameWnd::MacCreateStatusBar(int nCount) {
    // A frame makes its bar once; later calls return the same one and ignore nCount. Without a
    // create hook the result is null.
    if (!m_pStatusBar && StatusBarHooksRef().create)
        m_pStatusBar = StatusBarHooksRef().create(this, nCount);
    return m_pStatusBar;
}

CScrollBar* CFrameWnd::MacCreateScroll(unsigned dwStyle) {
    constexpr unsigned kVScroll = 0x200000;
    constexpr unsigned kHScroll = 0x100000;
    // Exactly one direction is accepted; both bits together fail like any other value.
    if (dwStyle != kVScroll && dwStyle != kHScroll)
        return nullptr;
    // The reference stands for the member itself, so deleting and assigning below update the frame
    // directly. A second call for a direction replaces the bar, and pointers to the earlier one
    // become invalid.
    CScrollBar*& pSlot = dwStyle == kVScroll ? m_pVScroll : m_pHScroll;
    delete pSlot;
    pSlot = new CScrollBar;
    const unsigned dwBarStyle = WS_CHILD | WS_VISIBLE | (dwStyle == kVScroll ? 1u : 0u);
    // The 30 by 30 size is provisional; PlaceScrollBarsAndView sets the real geometry at the next
    // layout.
    if (!pSlot->Create(dwBarStyle, CRect(0, 0, 30, 30), this, 0)) {
        delete pSlot;
        pSlot = nullptr;
    }
    return pSlot;
}

// Entries must be unique, because DestroyDockBars copies the list and deletes from the copy; a bar
// listed twice would be deleted twice.
void CFrameWnd::AddControlBar(CControlBar* pBar) {
    if (pBar && std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar) == m_listControlBars.end())
        m_listControlBars.push_back(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
    m_listControlBars.remove(pBar);
}

CControlBar* CFrameWnd::GetControlBar(unsigned nID) {
    if (nID == 0)
        return nullptr;
    for (CControlBar* pBar : m_listControlBars) {
        // Only the low 16 bits count, so an id stored with its sign extended, such as 0xFFFFE801,
        // still matches 0xE801.
        if ((static_cast<unsigned>(pBar->GetDlgCtrlID()) & 0xFFFFu) == (nID & 0xFFFFu))
            return pBar;
    }
    return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, bool bShow, bool bDelay) {
    if (!pBar)
        return;
    CFrameWnd* pParentFrame = pBar->GetDockingFrame();
    if (QWidget* pWidget = pBar->GetSafeHwnd()) {
        const CSize size = pBar->CalcFixedLayout(false, (pBar->GetBarStyle() & CBRS_ORIENT_HORZ) != 0);
        if (size.cx > 0 && size.cy > 0)
            pWidget->resize(size.cx, size.cy);
    }
    // The wanted state is recorded in both modes. The delayed one stops there and asks for a
    // layout; the immediate one applies it below.
    pBar->DelayShow(bShow);
    if (bDelay) {
        if (pParentFrame)
            pParentFrame->DelayRecalcLayout();
    } else {
        if (QWidget* pWidget = pBar->GetSafeHwnd())
            pWidget->setVisible(bShow);
        // The change has just been applied, so the pending marks are removed lest it be carried
        // out again.
        pBar->m_nStateFlags &= ~(CControlBar::delayHide | CControlBar::delayShow);
        // Hiding a floating bar frees no room in the docked layout.
        if (pParentFrame && (bShow || !pBar->IsFloating()))
            pParentFrame->RecalcLayout();
    }
    if (pBar->IsFloating() && pParentFrame) {
        // A floating frame follows its contents. With two bars in it, hiding one leaves a count of
        // 1 with bShow false, so the frame is only laid out again; hiding the second gives 0 and
        // hides the frame. Showing the first one gives 1 and shows it.
        const int nVisible = pBar->m_pDockBar ? pBar->m_pDockBar->GetDockedVisibleCount() : (bShow ? 1 : 0);
        if (nVisible == 1 && bShow) {
            if (bDelay) {
                pParentFrame->m_nShowDelay = SW_SHOWNA;
                pParentFrame->RecalcLayout();
            } else {
                pParentFrame->ShowWindow(SW_SHOWNA);
            }
        } else if (nVisible == 0) {
            if (bDelay)
                pParentFrame->m_nShowDelay = SW_HIDE;
            else
                pParentFrame->ShowWindow(SW_HIDE);
        } else if (!bDelay) {
            pParentFrame->RecalcLayout();
        }
    }
}

void CFrameWnd::ShowControlBar(QToolBar* pBar, bool bShow, bool) {
    // Qt lays out its own toolbars, so the delay argument has no effect here.
    if (pBar)
        pBar->setVisible(bShow);
}

bool CFrameWnd::OnBarCheck(unsigned nID) {
    CControlBar* pBar = GetControlBar(nID);
    if (!pBar)
        return false;
    ShowControlBar(pBar, !pBar->IsVisible(), false);
    return true;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
    if (!pCmdUI)
        return;
    if (CControlBar* pBar = GetControlBar(pCmdUI->m_nID)) {
        pCmdUI->SetCheck(pBar->IsVisible() ? 1 : 0);
        return;
    }
    // No bar with this id belongs to the frame, so the update may go on to another handler.
    pCmdUI->m_bContinueRouting = true;
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI) {
    if (!pCmdUI)
        return;
    // Indexed by the command id minus 0xE701: id 0xE702 has offset 1 and uses key code 144. An
    // entry of 0 has no key, and its update is passed on.
    static constexpr int kKeys[] = {20, 144, 20, 0, 0, 20};
    const unsigned nOffset = pCmdUI->m_nID - 0xE701u;
    if (pCmdUI->m_nID < 0xE701u || nOffset > 5 || kKeys[nOffset] == 0) {
        pCmdUI->m_bContinueRouting = true;
        return;
    }
    // The low bit of GetKeyState is the toggle state, not whether the key is held down.
    pCmdUI->Enable((GetKeyState(kKeys[nOffset]) & 1) != 0);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, unsigned nDockBarID, const RECT*) {
    // Qt's layout places the bar; only the side is kept.
    if (pBar && nDockBarID != 0)
        pBar->SetBarStyle((pBar->GetBarStyle() & ~CBRS_ALIGN_ANY) | (nDockBarID & CBRS_ALIGN_ANY));
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, unsigned dwStyle) {
    if (!pBar)
        return;
    // No separate frame is made: the bar's own widget is moved, in its parent's coordinates.
    if (QWidget* pWidget = pBar->GetSafeHwnd()) {
        const CSize size = pBar->CalcDynamicLayout(-1, (dwStyle & CBRS_ORIENT_HORZ) ? LM_HORZ : 0);
        pWidget->move(point.x, point.y);
        // A dimension of 32767 or more stands for an open length and would be useless as a widget
        // size.
        if (size.cx > 0 && size.cy > 0 && size.cx < 32767 && size.cy < 32767)
            pWidget->resize(size.cx, size.cy);
    }
}

void CFrameWnd::DestroyDockBars() {
    // The bars are sorted into separate lists first, because RemoveControlBar changes the list
    // being walked.
    std::vector<CControlBar*> dockBars;
    std::vector<CControlBar*> others;
    for (CControlBar* pBar : m_listControlBars)
        (pBar->IsDockBar() ? dockBars : others).push_back(pBar);
    for (CControlBar* pBar : dockBars) {
        RemoveControlBar(pBar);
        // Cleared before destruction, so the bar no longer refers to this frame while it is torn
        // down.
        pBar->m_pDockSite = nullptr;
        pBar->DestroyWindow();
        if (pBar->m_bAutoDelete)
            delete pBar;
    }
    for (CControlBar* pBar : others) {
        RemoveControlBar(pBar);
        pBar->m_pDockSite = nullptr;
        // Deleted whatever m_bAutoDelete says, so these bars must be heap objects with no other
        // owner.
        delete pBar;
    }
}

// ---- Docking state

void CFrameWnd::GetDockState(CDockState& state) const {
    // Earlier contents are discarded; the records then follow the order of the bar list.
    state.Clear();
    for (CControlBar* pBar : m_listControlBars) {
        auto pInfo = std::make_unique<CControlBarInfo>();
        pBar->GetBarInfo(pInfo.get());
        state.m_arrBarInfo.push_back(std::move(pInfo));
    }
}

void CFrameWnd::SetDockState(const CDockState& state) {
    if (!state.m_arrBarInfo.empty()) {
        for (const auto& pInfo : state.m_arrBarInfo) {
            // Stored records identify ordinary bars by id, so the pointer is looked up in this
            // frame. An id without a bar gives null, and the later passes skip it. The state is
            // const, but the records it points to are written.
            if (!pInfo->m_bDockBar)
                pInfo->m_pBar = GetControlBar(pInfo->m_nBarID);
            if (pInfo->m_pBar) {
                pInfo->m_pBar->m_nMRUWidth = static_cast<int>(pInfo->m_nMRUWidth);
                if (QWidget* pWidget = pInfo->m_pBar->GetSafeHwnd())
                    pWidget->setVisible(pInfo->m_bVisible);
            }
        }
        // A separate pass, so that every record has had its bar looked up before the first one is
        // applied.
        for (const auto& pInfo : state.m_arrBarInfo) {
            if (pInfo->m_pBar)
                pInfo->m_pBar->SetBarInfo(pInfo.get(), this);
        }
        for (const auto& pInfo : state.m_arrBarInfo) {
            auto* pDockBar = dynamic_cast<CDockBar*>(pInfo->m_pBar);
            // Floating frames are shown last, and only if a visible bar was restored into them, so
            // no empty frame appears.
            if (pInfo->m_bDockBar && pInfo->m_bFloating && pDockBar && pDockBar->GetDockedVisibleCount() > 0) {
                if (CFrameWnd* pFloating = pDockBar->GetParentFrame()) {
                    pFloating->RecalcLayout(true);
                    pFloating->ShowWindow(SW_SHOWNA);
                }
            }
        }
    }
    DelayRecalcLayout();
}

void CFrameWnd::SaveBarState(const char* lpszProfileName) const {
    CDockState state;
    GetDockState(state);
    state.SaveState(lpszProfileName);
}

void CFrameWnd::LoadBarState(const char* lpszProfileName) {
    CDockState state;
    state.LoadState(lpszProfileName);
    // Bars are matched by id, so they must have been added to the frame before this call.
    SetDockState(state);
}

void CFrameWnd::NotifyFloatingWindows(unsigned dwFlags) {
    constexpr unsigned kNotifyActivate = 4;
    constexpr unsigned kNotifyDeactivate = 8;
    if ((dwFlags & (kNotifyActivate | kNotifyDeactivate)) == 0)
        return;
    CFrameWnd* pTop = GetTopLevelFrame();
    if (!pTop)
        return;
    // Deactivation wins when both flags are given: 4 | 8 makes this false.
    const bool bActivate = (dwFlags & kNotifyDeactivate) == 0;
    pTop->OnNcActivate(bActivate && pTop->IsWindowEnabled() && pTop != this);
}

// ---- Idle processing, menus and messages

void CFrameWnd::OnIdleUpdateCmdUI() {
    // Each kind of work is done once per idle update, however many requests came in since the last
    // one.
    if (m_nIdleFlags & idleMenu) {
        m_nIdleFlags &= ~idleMenu;
        OnUpdateFrameMenu(m_hMenuAlt);
    }
    if (m_nIdleFlags & idleTitle)
        OnUpdateFrameTitle(true);
    if (m_nIdleFlags & idleLayout) {
        RecalcLayout((m_nIdleFlags & idleNotify) != 0);
        UpdateWindow();
    }
    if (m_nIDTracking != m_nIDLastMessage)
        SetMessageText(m_nIDTracking);
    m_nIdleFlags = 0;
}

void CFrameWnd::DelayUpdateFrameMenu(void* hMenuAlt) {
    // When several requests arrive before the next idle update, the last menu handle is the one
    // used.
    m_hMenuAlt = hMenuAlt;
    m_nIdleFlags |= idleMenu;
}

void CFrameWnd::OnInitMenuPopup(CMenu* pMenu, unsigned, bool bSysMenu) {
    if (bSysMenu || !pMenu)
        return;
    CCmdUI state;
    state.m_pMenu = pMenu;
    state.m_nIndexMax = static_cast<unsigned>(pMenu->GetMenuItemCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        const int nID = pMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (nID <= 0)
            continue; // separators and sub-menus
        state.m_nID = static_cast<unsigned>(nID);
        state.m_pSubMenu = nullptr;
        state.m_pAction = pMenu->GetActionByPosition(state.m_nIndex);
        // Ids from 0xF000 up are left out of automatic enabling, whatever m_bAutoMenuEnable says.
        state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000u);
        // Items added or removed by the update are skipped over.
        const unsigned nCount = static_cast<unsigned>(pMenu->GetMenuItemCount());
        // If an update at index 3 leaves 8 of 10 items, the index goes back by 2 to 1 and then
        // moves past items that still carry the id just handled. The new count becomes the loop
        // limit.
        if (nCount < state.m_nIndexMax) {
            state.m_nIndex -= (state.m_nIndexMax - nCount);
            while (state.m_nIndex < nCount && pMenu->GetMenuItemID(static_cast<int>(state.m_nIndex)) == nID)
                ++state.m_nIndex;
        }
        state.m_nIndexMax = nCount;
    }
}

void CFrameWnd::OnMenuSelect(unsigned nItemID, unsigned nFlags, void* hSysMenu) {
    constexpr unsigned kPopup = 0x10;
    // An id of 0 stands for no prompt, as for a closed menu, a separator or a sub-menu. System
    // commands are spaced 16 apart and map to consecutive ids: 0xF030 gives 0xEF00 + 3. That range
    // is tested before the catch-all above 65279.
    unsigned nIDTracking = 0;
    if (nFlags == 0xFFFF && !hSysMenu)
        nIDTracking = 0;
    else if (nItemID == 0 || (nFlags & (kPopup | MF_SEPARATOR)))
        nIDTracking = 0;
    else if (nItemID >= 0xF000 && nItemID < 0xF1F0)
        nIDTracking = 0xEF00 + (nItemID - 0xF000) / 16;
    else if (nItemID > 65279)
        nIDTracking = 61215;
    else
        nIDTracking = nItemID;
    // A changed prompt is shown at the next idle update (the message that would post it delivers nothing).
    m_nIDTracking = nIDTracking;
}

CWnd* CFrameWnd::GetMessageBar() {
    return GetDescendantWindow(static_cast<int>(AFX_IDW_STATUS_BAR), true);
}

void CFrameWnd::OnEnterIdle(unsigned, CWnd*) {
    // The same comparison as in the idle update, for times when a menu or dialog runs its own
    // loop.
    if (m_nIDTracking != m_nIDLastMessage)
        SetMessageText(m_nIDTracking);
}

// Text in lParam takes precedence over the string id in wParam; with both 0 the message is
// cleared. Returns the id shown before. Both ids end up equal, which is what stops the idle checks
// from asking again.
LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
    const unsigned nIDLast = m_nIDLastMessage;
    m_nIDLastMessage = static_cast<unsigned>(wParam);
    if (CWnd* pMessageBar = GetMessageBar()) {
        CString strMessage;
        if (lParam) {
            strMessage = reinterpret_cast<const char*>(lParam);
        } else if (wParam) {
            unsigned nID = static_cast<unsigned>(wParam);
            // A frame with a close procedure shows string 61445 in place of 61190.
            if (nID == 61190 && m_lpfnCloseProc)
                nID = 61445;
            GetMessageString(nID, strMessage);
        }
        if (auto* pStatus = dynamic_cast<CStatusBar*>(pMessageBar); pStatus && pStatus->GetPaneCount())
            pStatus->SetPaneText(0, strMessage);
        else
            pMessageBar->SetWindowText(strMessage);
        // The bar may sit in a different frame, whose ids must match too, or its own idle check
        // would overwrite the text.
        if (CFrameWnd* pFrame = pMessageBar->GetParentFrame()) {
            pFrame->m_nIDLastMessage = static_cast<unsigned>(wParam);
            pFrame->m_nIDTracking = static_cast<unsigned>(wParam);
        }
    }
    m_nIDTracking = static_cast<unsigned>(wParam);
    return static_cast<LRESULT>(nIDLast);
}

void CFrameWnd::SetMessageText(const char* lpszText) {
    // The text goes in lParam and takes precedence, so 0xE001 is merely recorded as the last id.
    SendMessage(0x0362, 0xE001, reinterpret_cast<LPARAM>(lpszText));
}

void CFrameWnd::SetMessageText(unsigned nID) {
    SendMessage(0x0362, nID, 0);
}

void CFrameWnd::OnSetFocus(CWnd*) {
    if (m_pViewActive)
        m_pViewActive->SetFocus();
    else if (QWidget* pWidget = GetSafeHwnd())
        pWidget->setFocus();
}

void CFrameWnd::OnActivate(unsigned nState, CWnd* pWndOther, bool bMinimized) {
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    if (nState == 1 || nState == 2) {
        // The menu bar follows the active window, chosen by the resource id from LoadFrame.
        SetMenuBarFromNib(static_cast<int>(m_nIDHelp));
        if (m_pStatusBar && StatusBarHooksRef().show)
            StatusBarHooksRef().show(m_pStatusBar);
    }
    CView* pActiveView = GetActiveView();
    if (!pActiveView) {
        // In this class the active frame is the frame itself, so the second lookup helps only
        // where a derived class returns another one.
        CFrameWnd* pActiveFrame = GetActiveFrame();
        pActiveView = pActiveFrame ? pActiveFrame->GetActiveView() : nullptr;
    }
    if (!pActiveView)
        return;
    // The view is passed as both the old and the new one: the window's activation changes, not the
    // choice of view. A minimised window skips this notice but not OnActivateFrame below.
    if (nState == 0 && !bMinimized)
        pActiveView->OnActivateView(false, pActiveView, pActiveView);
    else if (nState != 0 && !bMinimized)
        pActiveView->OnActivateView(true, pActiveView, pActiveView);
    pActiveView->OnActivateFrame(nState, this);
}

bool CFrameWnd::OnEraseBkgnd(CDC* pDC) {
    // The active view paints the area itself; reporting it as erased avoids painting the
    // background twice.
    if (m_pViewActive)
        return true;
    return CWnd::OnEraseBkgnd(pDC);
}

bool CFrameWnd::OnCommandHelp(WPARAM, LPARAM lParam) {
    if (lParam == 0) {
        // While a menu item is tracked, its id 0x8003 gives 0x18003; otherwise a frame id of 128
        // gives 0x20080.
        lParam = IsTracking() ? 0x10000 + m_nIDTracking : 0x20000 + m_nIDHelp;
    }
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelpInternal(static_cast<std::uintptr_t>(lParam), 1);
    return true;
}

// Tells whether the first frame lies below the second. Qt keeps siblings in stacking order with
// the topmost last, so the lower index is further back. Frames without widgets or a common parent
// cannot be compared and give false, as does a frame compared with itself.
bool CFrameWnd::ZOrderSorter(CFrameWnd* pFirst, CFrameWnd* pSecond) {
    QWidget* pA = pFirst ? pFirst->GetSafeHwnd() : nullptr;
    QWidget* pB = pSecond ? pSecond->GetSafeHwnd() : nullptr;
    if (!pA || !pB || !pA->isWindow() || !pB->isWindow() || !pA->parentWidget() ||
        pA->parentWidget() != pB->parentWidget())
        return false;
    const QObjectList& children = pA->parentWidget()->children();
    return children.indexOf(pA) < children.indexOf(pB);
}

void* CFrameWnd::GetDefaultAccelerator() {
    // A document's own table goes before the frame's.
    if (CDocument* pDoc = GetActiveDocument()) {
        if (void* hAccel = pDoc->GetDefaultAccelerator())
            return hAccel;
    }
    return m_hAccelTable;
}

} // namespace nv
