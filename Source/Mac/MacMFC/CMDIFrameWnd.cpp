/*
 * Hosts document frames in the sub-windows of a Qt MDI area and keeps commands, titles and window
 * arrangement in step with the active one. A child starts in LoadFrame, which hands title and
 * style to Create; Create builds the sub-window, stores it as the frame's widget and then runs
 * OnCreate. The active child is not stored: it is found again at each call by matching the area's
 * active sub-window against the widgets in the global frame list. Commands try that child before
 * the frame, and title changes in a child are passed up to the frame. Teardown runs through
 * MDIDestroy, which detaches the widget before PostNcDestroy.
 */
#include "Source/Mac/MacMFC/CMDIFrameWnd.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/Controls/NVQtMdiArea.h"
#include "Source/Mac/MacMFC/Document/CDocTemplate.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/Document/CMultiDocTemplate.h"
#include "Source/Mac/MacMFC/Menu.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"

#include <QHBoxLayout>
#include <QMdiSubWindow>

#include <vector>

namespace nv {

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

namespace {

// The longest title a child frame shows, in bytes.
constexpr int kMaxTitle = 515;

// The share of the MDI area's width and height a document window asks for.
constexpr double kAreaShare = 0.8;

// The arrangement number each window command keeps in the settings.
int ArrangementOf(unsigned nID) {
    // These numbers are written to the settings, so changing one would make a stored choice check
    // a different command. ID_WINDOW_NEW is not an arrangement and gives -1, like any unknown id.
    switch (nID) {
    case CMDIFrameWnd::ID_WINDOW_ARRANGE:
        return 2;
    case CMDIFrameWnd::ID_WINDOW_CASCADE:
        return 3;
    case CMDIFrameWnd::ID_WINDOW_TILE_HORZ:
        return 1;
    case CMDIFrameWnd::ID_WINDOW_TILE_VERT:
        return 0;
    default:
        return -1;
    }
}

// Null both without a main window and when the main window is of another class, so callers test
// the result.
CMDIFrameWnd* MainMDIFrame() {
    return dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
}

} // namespace

// ---- CMDIFrameWnd

bool CMDIFrameWnd::LoadFrame(unsigned nIDResource, unsigned dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext) {
    const bool bResult = CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
    // Done after the base class call and whatever its result, which is returned unchanged.
    SetMenuBarFromNib(static_cast<int>(nIDResource));
    return bResult;
}

bool CMDIFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // Fills the name in only where none is set, so a class name chosen earlier is kept.
    if (!cs.lpszClass)
        cs.lpszClass = "AfxMDIFrame70s";
    return true;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(bool* pbMaximized) const {
    const NVQtMdiArea* pArea = GetMDIArea();
    QMdiSubWindow* pSubWindow = pArea ? pArea->activeSubWindow() : nullptr;
    // The cast also gives null for a frame in the list that is not a document child.
    CMDIChildWnd* pChild = pSubWindow ? dynamic_cast<CMDIChildWnd*>(GetChildBy(pSubWindow)) : nullptr;
    // A child is found only through a sub-window, so pSubWindow is not null once pChild has passed
    // the test.
    if (pbMaximized)
        *pbMaximized = pChild && pSubWindow->isMaximized();
    return pChild;
}

// Walks the list of all frames. The null test comes first because a frame without a widget would
// otherwise match a null sub-window.
CFrameWnd* CMDIFrameWnd::GetChildBy(const QMdiSubWindow* pSubWindow) const {
    if (!pSubWindow)
        return nullptr;
    for (CFrameWnd* pFrame = sm_pFirstFrameWnd; pFrame; pFrame = pFrame->m_pNextFrameWnd) {
        if (pFrame->GetSafeHwnd() == pSubWindow)
            return pFrame;
    }
    return nullptr;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
    CMDIChildWnd* pChild = MDIGetActive();
    return pChild ? static_cast<CFrameWnd*>(pChild) : this;
}

bool CMDIFrameWnd::OnCmdMsg(unsigned nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // Lives until the method returns, so this frame is the routing one during the child's lookup
    // as well as its own.
    CPushRoutingFrame push(this);
    if (CMDIChildWnd* pChild = MDIGetActive(); pChild && pChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return true;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

bool CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CMDIChildWnd* pChild = MDIGetActive();
        pChild && AfxCallWndProc(pChild, pChild->GetSafeHwnd(), WM_COMMAND, wParam, lParam))
        return true;
    if (CFrameWnd::OnCommand(wParam, lParam))
        return true;
    const unsigned nID = static_cast<unsigned>(wParam & 0xFFFF);
    // Ids from 0xF000 to 0xFFFF that reach this point with a zero lParam go to the default
    // procedure and count as handled. ID_WINDOW_NEW, 57648 or 0xE130, masks to 0xE000 and so is
    // reported as not handled.
    if (lParam == 0 && (nID & 0xF000u) == 0xF000u) {
        DefWindowProc(WM_COMMAND, wParam, lParam);
        return true;
    }
    return false;
}

void CMDIFrameWnd::OnUpdateFrameTitle(bool bAddToTitle) {
    bool bMaximized = false;
    CMDIChildWnd* pChild = MDIGetActive(&bMaximized);
    if (!bAddToTitle || !pChild) {
        UpdateFrameTitleForDocument(nullptr);
        return;
    }
    if (!bMaximized) {
        // The frame's own active document has precedence; the child's is the fallback, and the
        // child's title serves when neither has one.
        CDocument* pDocument = GetActiveDocument();
        if (!pDocument)
            pDocument = pChild->GetActiveDocument();
        if (pDocument) {
            UpdateFrameTitleForDocument(pDocument->GetTitle());
            return;
        }
        const CString strChild = pChild->GetTitle();
        // An empty title is passed as null, the same request for the plain frame title as above.
        UpdateFrameTitleForDocument(strChild.IsEmpty() ? nullptr : strChild.GetString());
        return;
    }
    // A maximised child has no title bar of its own: its title, as the sub-window shows it, stands in brackets.
    // The title is composed here in full, never left to the area, which remembers an older title of this window
    // and puts that in front.
    QWidget* pSubWindow = pChild->GetSafeHwnd();
    const QString childTitle = pSubWindow ? pSubWindow->windowTitle() : QString();
    // Without this test an untitled child would show as a bare pair of brackets.
    if (childTitle.isEmpty()) {
        UpdateFrameTitleForDocument(nullptr);
        return;
    }
    // Kept in a named variable because constData points into it during the next call. A sub-window
    // titled "Song:2" gives "[Song:2]".
    const QByteArray bracketed = QStringLiteral("[%1]").arg(childTitle).toUtf8();
    UpdateFrameTitleForDocument(bracketed.constData());
}

void CMDIFrameWnd::OnSize(unsigned nType, int cx, int cy) {
    // Calls CWnd's handler directly, passing over the one in CFrameWnd. Size type 1 leaves the
    // layout as it was.
    CWnd::OnSize(nType, cx, cy);
    if (nType != 1)
        RecalcLayout(true);
}

void CMDIFrameWnd::OnIdleUpdateCmdUI() {
    // The flag is set by DelayUpdateFrameMenu and cleared here, so several menu changes between
    // two idle passes cost one redraw.
    if (m_nIdleFlags & idleMenu) {
        DrawMenuBar();
        m_nIdleFlags &= ~idleMenu;
    }
    CFrameWnd::OnIdleUpdateCmdUI();
}

void CMDIFrameWnd::DelayUpdateFrameMenu(void* hMenuAlt) {
    OnUpdateFrameMenu(hMenuAlt);
    m_nIdleFlags |= idleMenu;
}

bool CMDIFrameWnd::OnMDIWindowCmd(unsigned nID) {
    const int nArrangement = ArrangementOf(nID);
    // Foreign ids leave before anything changes; further down they would switch the tabbed view
    // off.
    if (nArrangement < 0)
        return false;
    NVQtMdiArea* pArea = GetMDIArea();
    if (!pArea)
        return false;
    // The tabbed view ends for good: its setting goes too, or the next refresh of the command states would bring
    // the tabs back over the arranged windows.
    pArea->SetTabbedView(false);
    switch (nID) {
    case ID_WINDOW_ARRANGE:
        pArea->TileSmartSubWindows();
        break;
    case ID_WINDOW_CASCADE:
        pArea->CascadeSubWindows();
        break;
    case ID_WINDOW_TILE_HORZ:
        pArea->TileHSubWindows();
        break;
    // Only ID_WINDOW_TILE_VERT can arrive here, since ArrangementOf has already turned away every
    // id it does not know.
    default:
        pArea->TileVSubWindows();
        break;
    }
    // Without a settings owner the windows are still arranged and the command counts as handled;
    // only the choice is not kept.
    if (IPropertiesOwner* pOwner = CGProperties::getInstance())
        pOwner->SetHiddenPropertyValue_int(kSettingArrangement, nArrangement);
    return true;
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) {
    if (!pCmdUI)
        return;
    const int nArrangement = ArrangementOf(pCmdUI->m_nID);
    IPropertiesOwner* pOwner = CGProperties::getInstance();
    // With 3 stored and the tabbed view off, only ID_WINDOW_CASCADE is checked. ID_WINDOW_NEW
    // shares this handler, but its -1 keeps it unchecked, so it is just enabled or disabled.
    const bool bChecked = nArrangement >= 0 && pOwner &&
                          pOwner->GetHiddenPropertyValue_int(kSettingArrangement) == nArrangement &&
                          !pOwner->GetHiddenPropertyValue_bool(kSettingTabbed);
    pCmdUI->SetCheck(bChecked ? 1 : 0);
    pCmdUI->Enable(MDIGetActive() != nullptr);
}

void CMDIFrameWnd::OnWindowNew() {
    CMDIChildWnd* pChild = MDIGetActive();
    CDocument* pDocument = pChild ? pChild->GetActiveDocument() : nullptr;
    CDocTemplate* pTemplate = pDocument ? pDocument->GetDocTemplate() : nullptr;
    // A missing child, document or template each ends up as a null template, so this one test
    // covers all three.
    if (!pTemplate) {
        AfxMessageBox(61705u);
        return;
    }
    if (CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDocument, pChild))
        pTemplate->InitialUpdateFrame(pFrame, pDocument, true);
}

CRect CMDIFrameWnd::GetMaximizeRect() const {
    const NVQtMdiArea* pArea = GetMDIArea();
    if (!pArea)
        return CRect(0, 0, 0, 0);
    // In the viewport's own coordinates, hence the origin at 0, 0.
    return CRect(0, 0, pArea->viewport()->width(), pArea->viewport()->height());
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) {
    if (pWnd)
        pWnd->ShowWindow(SW_SHOWMAXIMIZED);
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd) {
    if (pWnd)
        pWnd->ShowWindow(SW_SHOWNORMAL);
}

void CMDIFrameWnd::RegisterActions() {
    NVQtActionManager* pManager = NVQtActionManager::Get();
    pManager->RegisterAction<CMDIFrameWnd>(
        ID_WINDOW_NEW, [](CObject* pObject) { static_cast<CMDIFrameWnd*>(pObject)->OnWindowNew(); },
        &CMDIFrameWnd::OnUpdateMDIWindowCmd);
    // The id is captured by value, as each callback runs after the loop variable is gone. The
    // casts are unchecked and rely on the manager passing a CMDIFrameWnd.
    for (unsigned nID : {ID_WINDOW_ARRANGE, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_TILE_VERT}) {
        pManager->RegisterAction<CMDIFrameWnd>(
            nID, [nID](CObject* pObject) { static_cast<CMDIFrameWnd*>(pObject)->OnMDIWindowCmd(nID); },
            &CMDIFrameWnd::OnUpdateMDIWindowCmd);
    }
}

// ---- CMDIChildWnd

bool CMDIChildWnd::LoadFrame(unsigned nIDResource, unsigned dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    if (pContext) {
        // Only a CMultiDocTemplate carries a shared menu and accelerators; with other templates
        // the handles stay as they are.
        if (auto* pTemplate = dynamic_cast<CMultiDocTemplate*>(pContext->m_pNewDocTemplate))
            SetHandles(pTemplate->m_hMenuShared, pTemplate->m_hAccelTable);
    }
    CString strFullString;
    // The title is the part before the first line break: "A\nB" gives "A". If the string cannot be
    // loaded, m_strTitle keeps its value.
    if (strFullString.LoadString(nIDResource))
        AfxExtractSubString(m_strTitle, strFullString, 0, '\n');
    m_dwFrameStyle = dwDefaultStyle | WS_CHILD;
    GetIconWndClass(m_dwFrameStyle, nIDResource);
    // Null for a parent of another class; Create then falls back to the main window.
    auto* pMDIFrame = dynamic_cast<CMDIFrameWnd*>(pParentWnd);
    // A copy, because Create assigns its name argument to m_strTitle and must not read from the
    // string it is overwriting.
    const CString strTitle = m_strTitle;
    return Create(nullptr, strTitle, m_dwFrameStyle, rectDefault, pMDIFrame, pContext);
}

void CMDIChildWnd::SetHandles(void* hMenu, void* hAccel) {
    m_hMenuShared = hMenu;
    m_hAccelTable = hAccel;
}

// Works on a local structure, so changes made by PreCreateWindow are dropped here. Create calls
// PreCreateWindow again, so an override runs twice for a frame loaded through LoadFrame and must
// bear that.
const char* CMDIChildWnd::GetIconWndClass(unsigned dwDefaultStyle, unsigned) {
    CREATESTRUCT cs{};
    cs.style = dwDefaultStyle;
    PreCreateWindow(cs);
    return nullptr;
}

bool CMDIChildWnd::Create(const char* lpszClassName, const char* lpszWindowName, unsigned dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
    CWnd* pParent = pParentWnd ? static_cast<CWnd*>(pParentWnd) : AfxGetMainWnd();
    if (!pParent)
        return false;
    if (pParent->IsFrameWnd())
        static_cast<CFrameWnd*>(pParent)->RecalcLayout(true);

    CREATESTRUCT cs = CreateStructOf(lpszClassName, lpszWindowName, dwStyle, rect, pContext);
    cs.hwndParent = pParent->GetSafeHwnd();
    if (!PreCreateWindow(cs)) {
        // Ends a refused creation with the call that also finishes MDIDestroy; no widget has been
        // made yet.
        PostNcDestroy();
        return false;
    }

    // The document window: a content widget without margins in a sub-window that goes when it is closed. The
    // content asks for most of the area, so that a new or cascaded window shows a page or a track list, not the
    // few hundred pixels its views would ask for.
    auto* pContent = new NVQtMdiWidget(NVQtMdiWidget::Ratio{kAreaShare, kAreaShare});
    auto* pLayout = new QHBoxLayout(pContent);
    pLayout->setContentsMargins(0, 0, 0, 0);
    auto* pSubWindow = new QMdiSubWindow;
    // The sub-window becomes the content's parent, so content and layout are deleted along with
    // it.
    pSubWindow->setWidget(pContent);
    pSubWindow->setAttribute(Qt::WA_DeleteOnClose);
    // Maximising or restoring the window changes what the main window's title says of it.
    QObject::connect(pSubWindow, &QMdiSubWindow::windowStateChanged, pSubWindow, [] {
        // The main frame is looked up when the signal arrives, so no frame pointer is kept that
        // could outlive its frame. The connection itself ends with the sub-window, its context
        // object.
        if (CMDIFrameWnd* pMDIFrame = MainMDIFrame(); pMDIFrame && pMDIFrame->GetSafeHwnd())
            pMDIFrame->OnUpdateFrameTitle(true);
    });
    // Set before OnCreate runs, so that handlers called from there already find the widget through
    // GetSafeHwnd.
    m_hWnd = pSubWindow;
    m_hWndOwner = pSubWindow;
    m_bCreated = true;
    RememberPtrToProperty();

    if (lpszWindowName)
        m_strTitle = lpszWindowName;
    AfxSetWindowText(pSubWindow, m_strTitle);
    // OnCreate sees a hidden, unmaximised window. m_dwFrameStyle keeps its own maximise bit, which
    // ActivateFrame reads when the frame is first shown.
    cs.style &= ~(WS_VISIBLE | WS_MAXIMIZE);
    if (OnCreate(&cs) == -1)
        return false;
    // Where PreCreateWindow put the frame: a frame class may place itself.
    pSubWindow->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
    return true;
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // Undone by UnregisterFromQtEvents in MDIDestroy.
    RegisterForQtEvents({19});
    return OnCreateHelper(lpCreateStruct,
                          lpCreateStruct ? static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams) : nullptr);
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
    QWidget* pWidget = GetSafeHwnd();
    const bool bVisibleBefore = pWidget && pWidget->isVisible();
    // With -1 the caller leaves the choice open: a maximised active child makes this one maximised
    // too, otherwise the frame style decides. If neither says anything, -1 goes on to the base
    // class. Any other value is passed through untouched.
    if (nCmdShow == -1) {
        bool bMaximized = false;
        CMDIFrameWnd* pMDIFrame = GetMDIFrame();
        if (pMDIFrame)
            pMDIFrame->MDIGetActive(&bMaximized);
        if (bMaximized || (m_dwFrameStyle & WS_MAXIMIZE))
            nCmdShow = SW_SHOWMAXIMIZED;
        else if (m_dwFrameStyle & WS_MINIMIZE)
            nCmdShow = SW_SHOWMINIMIZED;
    }
    CFrameWnd::ActivateFrame(nCmdShow);
    const bool bVisibleAfter = pWidget && pWidget->isVisible();
    // Activation is reported only when visibility really changed.
    if (bVisibleBefore == bVisibleAfter)
        return;
    CMDIFrameWnd* pMDIFrame = GetMDIFrame();
    if (!bVisibleAfter && pMDIFrame && pMDIFrame->MDIGetActive() == this) {
        // Hidden while active: it stays the active child, only told it is inactive.
        OnMDIActivate(false, nullptr, this);
        // Must follow OnMDIActivate, which clears the flag. When the frame is shown again, the
        // flag makes the branch below report it as active.
        m_bPseudoInactive = true;
    } else if (bVisibleAfter && m_bPseudoInactive) {
        OnMDIActivate(true, this, nullptr);
    }
}

void CMDIChildWnd::OnMDIActivate(bool bActivate, CWnd* pActivateWnd, CWnd*) {
    m_bPseudoInactive = false;
    CView* pActiveView = GetActiveView();
    if (!bActivate && pActiveView)
        pActiveView->OnActivateView(false, pActiveView, pActiveView);
    // False only when the child is deactivated and no other takes over, which leaves the frame
    // with its plain title.
    OnUpdateFrameTitle(bActivate || pActivateWnd != nullptr);
    // The view is activated only while the main window is the active window.
    if (bActivate && pActiveView && AfxGetMainWnd() == CWnd::GetActiveWindow())
        pActiveView->OnActivateView(true, pActiveView, pActiveView);
    OnUpdateFrameMenu(nullptr);
    DrawMenuBar();
}

void CMDIChildWnd::OnUpdateFrameTitle(bool bAddToTitle) {
    if (CMDIFrameWnd* pMDIFrame = GetMDIFrame(); pMDIFrame && pMDIFrame != static_cast<CFrameWnd*>(this))
        pMDIFrame->OnUpdateFrameTitle(bAddToTitle);
    if (!bAddToTitle)
        return;
    CDocument* pDocument = GetActiveDocument();
    CString strText = pDocument ? pDocument->GetTitle() : m_strTitle;
    if (strText.GetLength() > kMaxTitle)
        strText = strText.Left(kMaxTitle);
    if (m_nWindow > 0) {
        CString strNumber;
        strNumber.Format(":%d", m_nWindow);
        // A number that does not fit is left out whole, never cut: a 513-byte title takes ":2" and
        // reaches 515, a 514-byte one stays without it.
        if (strText.GetLength() + strNumber.GetLength() <= kMaxTitle)
            strText += strNumber;
    }
    if (QWidget* pWidget = GetSafeHwnd())
        AfxSetWindowText(pWidget, strText);
}

void CMDIChildWnd::OnSize(unsigned nType, int cx, int cy) {
    CFrameWnd::OnSize(nType, cx, cy);
    if (CMDIFrameWnd* pMDIFrame = GetMDIFrame())
        pMDIFrame->OnUpdateFrameTitle(true);
}

int CMDIChildWnd::OnMouseActivate(CWnd* pDesktopWnd, unsigned nHitTest, unsigned message) {
    const int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (nResult != 3 && nResult != 4) {
        if (CMDIFrameWnd* pMDIFrame = GetMDIFrame())
            pMDIFrame->MDIGetActive();
    }
    return nResult;
}

bool CMDIChildWnd::DestroyWindow() {
    // Without a widget there is nothing to destroy, so a repeated call returns false.
    if (!GetSafeHwnd())
        return false;
    MDIDestroy();
    // Uses the free function, not a member, because MDIDestroy has already run PostNcDestroy on
    // this object. The refresh comes last so that the title no longer counts the destroyed child.
    if (CMDIFrameWnd* pMDIFrame = MainMDIFrame(); pMDIFrame && pMDIFrame->GetSafeHwnd())
        pMDIFrame->OnUpdateFrameTitle(true);
    return true;
}

void CMDIChildWnd::MDIDestroy() {
    // The loop owns the views it takes: each gets OnDestroy while still whole and is then deleted,
    // all before the frame's own OnDestroy.
    for (CWnd* pView : TakeViews()) {
        pView->OnDestroy();
        delete pView;
    }
    OnDestroy();
    if (QWidget* pWidget = GetSafeHwnd()) {
        // The links between widget and frame are cut before the handles are cleared. After that
        // GetChildBy can no longer match this frame, although the widget still exists.
        RemovePtrFromProperty();
        UnregisterFromQtEvents(pWidget);
        m_hWnd = nullptr;
        m_hWndOwner = nullptr;
        pWidget->hide();
        // Deletion waits for the event loop, since this may run inside one of the widget's own
        // events; hiding it makes it vanish at once.
        pWidget->deleteLater();
    }
    PostNcDestroy();
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    return MainMDIFrame();
}

CWnd* CMDIChildWnd::GetMessageBar() {
    CMDIFrameWnd* pMDIFrame = GetMDIFrame();
    return pMDIFrame ? pMDIFrame->GetMessageBar() : nullptr;
}

} // namespace nv
