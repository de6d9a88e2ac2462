/*
 * Keeps the bars docked around a frame window and wraps the tool-bar, status-bar and tool-tip
 * controls. A bar joins its parent frame when its window is created and leaves it on destruction.
 * A dock bar holds its bars in one flat list where empty entries end the rows, and a docked bar
 * points back to it. DelayShow only notes a show or hide, which the next idle update carries out.
 * Notifications and commands from a bar's controls are offered to the bar first and then to its
 * owner. The control wrappers pack their arguments into a message, send it and unpack the answer.
 */
#include "Source/Mac/MacMFC/ControlBars.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/DockState.h"
#include "Source/Mac/MacMFC/WinApi/Messages.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace nv {

namespace {

// Tool-tip control messages.
constexpr unsigned TTM_ACTIVATE = 1025;
constexpr unsigned TTM_ADDTOOL = 1028;
constexpr unsigned TTM_NEWTOOLRECT = 1030;
constexpr unsigned TTM_GETTOOLINFO = 1032;
constexpr unsigned TTM_HITTEST = 1034;
constexpr unsigned TTM_GETTEXT = 1035;
constexpr unsigned TTM_UPDATETIPTEXT = 1036;
constexpr unsigned TTM_SETTIPBKCOLOR = 1043;
constexpr unsigned TTM_SETTIPTEXTCOLOR = 1044;
constexpr unsigned TTM_GETDELAYTIME = 1045;
constexpr unsigned TTM_GETTIPBKCOLOR = 1046;
constexpr unsigned TTM_GETTIPTEXTCOLOR = 1047;
constexpr unsigned TTM_SETMAXTIPWIDTH = 1048;
constexpr unsigned TTM_GETMAXTIPWIDTH = 1049;
constexpr unsigned TTM_SETMARGIN = 1050;
constexpr unsigned TTM_GETMARGIN = 1051;
constexpr unsigned TTM_POP = 1052;
constexpr unsigned TTM_UPDATE = 1053;
// The longest tip text a tool-tip control hands out.
constexpr int kMaxTipText = 256;
// The size of the tool description in the older layout that hit tests answer with.
constexpr unsigned kToolInfoSize = 56;
// Tool-tip text requests of the two character widths.
constexpr unsigned TTN_NEEDTEXTA = static_cast<unsigned>(-520);
constexpr unsigned TTN_NEEDTEXTW = static_cast<unsigned>(-530);
// The fly-by timers of a bar.
constexpr unsigned kTimerWait = 8;
constexpr unsigned kTimerCheck = 9;
// Status-bar and tool-bar control messages.
constexpr unsigned SB_GETTEXT = 1026;
constexpr unsigned SB_GETTEXTLENGTH = 1027;
constexpr unsigned SB_GETBORDERS = 1031;
constexpr unsigned SB_GETTIPTEXT = 1042;
constexpr unsigned TB_ADDBITMAP = 1043;
constexpr unsigned TB_SAVERESTORE = 1050;
constexpr unsigned TB_BUTTONSTRUCTSIZE = 1054;
constexpr unsigned TB_GETSTRING = 1116;
// The size of a tool-bar button record.
constexpr unsigned kToolBarButtonSize = 32;
// The resource type of bitmaps.
const char* const kResourceTypeBitmap = reinterpret_cast<const char*>(2);
// The status bar keeps a gap above its panes.
constexpr int kStatusBarGap = 2;
// Re-frames a window without moving, sizing, activating it or changing its place among its siblings.
constexpr unsigned kSwpFrameChanged = 0x33;

// The tip-text record of a tool-tip text request.
struct TOOLTIPTEXT {
    // This layout is laid over the sender's record through a cast of lParam, so the order and
    // types of the fields must match it.
    NMHDR hdr;
    const char* lpszText;
    char szText[80];
    void* hinst;
    unsigned uFlags;
    LPARAM lParam;
};

// Passed by address with TB_ADDBITMAP. AddBitmap keeps it on its stack, so it is valid only while
// the message is being sent.
struct TBADDBITMAP {
    void* hInst = nullptr;
    std::uintptr_t nID = 0;
};

// One record serves both directions of TB_SAVERESTORE: SaveState sends it with wParam 1,
// RestoreState with 0. It only borrows its pointers.
struct TBSAVEPARAMS {
    CMacPreferences* pPreferences;
    const char* lpszSubKey;
    const char* lpszValueName;
};

// Packs two numbers into the halves of one WPARAM, cutting each to 16 bits. MakeWParam(2, 256)
// gives 0x01000002.
WPARAM MakeWParam(int nLow, int nHigh) {
    return (static_cast<WPARAM>(static_cast<unsigned>(nHigh) & 0xFFFFu) << 16) |
           (static_cast<unsigned>(nLow) & 0xFFFFu);
}

// A tip-text request whose record still has no text after the owner had it.
bool IsUnansweredTipRequest(LPARAM lParam) {
    const auto* pTTT = reinterpret_cast<const TOOLTIPTEXT*>(static_cast<std::uintptr_t>(lParam));
    if (!pTTT || (pTTT->hdr.code != TTN_NEEDTEXTA && pTTT->hdr.code != TTN_NEEDTEXTW))
        return false;
    // The text fields are read only after the notification code has been checked, because other
    // notifications carry other records behind the same header. Both places an owner may answer
    // in, the pointer and the built-in buffer, have to be empty.
    return (!pTTT->lpszText || pTTT->lpszText[0] == '\0') && pTTT->szText[0] == '\0';
}

} // namespace

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CDockBar, CControlBar)
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CStatusBarCtrl, CWnd)

// ---- CControlBar

CControlBar::CControlBar() = default;

CControlBar::~CControlBar() {
    m_pInPlaceOwner = nullptr;
    // Undoes the AddControlBar of OnCreate, so that the frame does not keep a pointer to a
    // destroyed bar.
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
    m_pDockContext.reset();
}

void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom) {
    m_cxLeftBorder = cxLeft;
    m_cyTopBorder = cyTop;
    m_cxRightBorder = cxRight;
    m_cyBottomBorder = cyBottom;
}

void CControlBar::SetBarStyle(unsigned dwStyle) {
    // Runs on every call, even when the style is unchanged. The new style is stored before
    // OnBarStyleChange is called, so an override that asks for the bar's style already gets the
    // new one and finds the former one in its first argument.
    EnableToolTips((dwStyle & CBRS_TOOLTIPS) != 0);
    if (m_dwStyle != dwStyle) {
        const unsigned dwOldStyle = m_dwStyle;
        m_dwStyle = dwStyle;
        OnBarStyleChange(dwOldStyle, dwStyle);
    }
}

// Builds the zeroed block aside and moves it in only on success, so a failed allocation leaves the
// former data and count untouched. 4 elements of 24 bytes give 96 zero bytes; a count of zero or
// less drops the block and sets the count to 0.
bool CControlBar::AllocElements(int nElements, int cbElement) {
    std::vector<unsigned char> data;
    if (nElements > 0 && cbElement > 0) {
        try {
            data.assign(static_cast<std::size_t>(nElements) * static_cast<std::size_t>(cbElement), 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    m_pData = std::move(data);
    m_nCount = nElements > 0 ? nElements : 0;
    return true;
}

bool CControlBar::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CWnd::PreCreateWindow(cs))
        return false;
    cs.style |= 0x04000000u; // WS_CLIPSIBLINGS
    if (!(m_dwStyle & CBRS_NOALIGN)) {
        // Only exact matches of the whole 0xFF00 part are rewritten, so a bar that asked for some
        // other combination of borders keeps it. The cases replace the border bits and leave the
        // alignment bits alone.
        switch (m_dwStyle & 0xFF00u) {
        case 0x1400:
        case 0x4100:
            m_dwStyle = (m_dwStyle & ~CBRS_BORDER_ANY) | 0xA80u;
            break;
        case 0x2800:
            m_dwStyle = (m_dwStyle & ~CBRS_BORDER_ANY) | 0x280u;
            break;
        case 0x8200:
            m_dwStyle = (m_dwStyle & ~CBRS_BORDER_ANY) | 0x880u;
            break;
        default:
            break;
        }
    }
    return true;
}

int CControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (m_dwStyle & CBRS_TOOLTIPS)
        EnableToolTips(true);
    // The cast rests on IsFrameWnd(). A bar with any other parent gets no dock site here and is
    // not entered in a frame's list.
    if (CWnd* pParent = GetParent(); pParent && pParent->IsFrameWnd()) {
        m_pDockSite = static_cast<CFrameWnd*>(pParent);
        m_pDockSite->AddControlBar(this);
    }
    return 0;
}

CSize CControlBar::CalcFixedLayout(bool bStretch, bool bHorz) {
    // 32767 stands for as long as possible in the stretched direction. The other direction is 0
    // because a plain bar has no content of its own; derived bars supply a real thickness.
    if (bStretch)
        return bHorz ? CSize(32767, 0) : CSize(0, 32767);
    return CSize(0, 0);
}

CSize CControlBar::CalcDynamicLayout(int, unsigned nMode) {
    // The length is ignored and the mode bits only choose the arguments, so a bar that overrides
    // just CalcFixedLayout answers both kinds of layout request alike.
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

void CControlBar::DoPaint(CDC* pDC) {
    CRect rect;
    GetClientRect(&rect);
    DrawBorders(pDC, rect);
    DrawGripper(pDC, rect);
}

// Notes a request only where it differs from the widget's present state; OnIdleUpdateCmdUI carries
// it out. Clearing both flags first makes the last request win: a visible bar told to hide and
// then to show ends with neither flag, and its widget is never touched.
unsigned CControlBar::DelayShow(bool bShow) {
    m_nStateFlags &= ~(delayHide | delayShow);
    const bool bVisible = IsWidgetShown();
    if (bShow && !bVisible)
        m_nStateFlags |= delayShow;
    else if (!bShow && bVisible)
        m_nStateFlags |= delayHide;
    return GetStyle();
}

// A pending request counts as already done, so counts and layouts made before the next idle update
// see the state the bar is about to have.
bool CControlBar::IsVisible() const {
    if (m_nStateFlags & delayHide)
        return false;
    if (m_nStateFlags & delayShow)
        return true;
    return IsWidgetShown();
}

bool CControlBar::IsWidgetShown() const {
    // The widget's own show state stands for the window's visible style.
    const QWidget* pWidget = GetSafeHwnd();
    // isVisible() would also be false while a parent is hidden, and the bars of a hidden frame
    // would then look switched off.
    return pWidget && !pWidget->isHidden();
}

LRESULT CControlBar::OnHelpHitTest(WPARAM, LPARAM lParam) {
    // The casts to short keep the sign of each half: 0xFFFB becomes -5, a point left of or above
    // the bar.
    const CPoint point(static_cast<short>(lParam & 0xFFFF), static_cast<short>((lParam >> 16) & 0xFFFF));
    const long long nHit = OnToolHitTest(point, nullptr);
    // The offset tells the two answers apart. Tool 100 gives 0x10064, while a miss on a bar with
    // id 100 gives 0x50064. A miss on a bar without an id gives 0.
    if (nHit != -1)
        return 0x10000 + nHit;
    const int nID = GetDlgCtrlID();
    return nID != 0 ? 0x50000 + nID : 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
    if (QWidget* pWidget = GetSafeHwnd()) {
        if (m_nStateFlags & delayHide)
            pWidget->hide();
        else if (m_nStateFlags & delayShow)
            pWidget->show();
    }
    // Cleared only after the widget has been shown or hidden, so the IsVisible() below reads the
    // widget's real state and a request is carried out once.
    m_nStateFlags &= ~(delayHide | delayShow);
    // Commands are not updated for a bar that can't be seen, whether it is hidden itself or sits
    // on a hidden dock bar. An owner that is a frame is the target; otherwise the parent frame
    // takes its place, and without either nothing is updated.
    if (IsVisible() && (!m_pDockBar || m_pDockBar->IsVisible())) {
        CWnd* pOwner = GetOwner();
        CFrameWnd* pTarget = pOwner && pOwner->IsFrameWnd() ? static_cast<CFrameWnd*>(pOwner) : GetParentFrame();
        if (pTarget)
            OnUpdateCmdUI(pTarget, wParam != 0);
    }
    return 0;
}

bool CControlBar::IsFloating() const {
    // A dock bar answers for itself. Any other bar floats when the dock bar holding it was made as
    // a floating one, so a bar that isn't docked anywhere does not count as floating.
    if (IsDockBar())
        return static_cast<const CDockBar*>(this)->m_bFloating;
    return m_pDockBar && m_pDockBar->m_bFloating;
}

// Prefers the frame the bar sits in now, which for a floating bar can differ from the one it docks
// to, and falls back to the dock site when there is no parent frame.
CFrameWnd* CControlBar::GetDockingFrame() const {
    if (CFrameWnd* pFrame = GetParentFrame())
        return pFrame;
    return m_pDockSite;
}

void CControlBar::EnableDocking(unsigned dwDockStyle) {
    m_dwDockStyle = dwDockStyle;
    // The context is made once and kept, so the last docking place and floating position stored in
    // it survive a second call that only changes the allowed sides.
    if (!m_pDockContext)
        m_pDockContext = std::make_unique<CDockContext>(this);
    m_pDockContext->m_dwDockStyle = dwDockStyle;
    // The bar's commands go to the window it sits in unless an owner was named.
    if (!m_hWndExplicitOwner && m_hWnd)
        m_hWndExplicitOwner = m_hWnd->parentWidget();
}

void CControlBar::OnLButtonDown(unsigned, CPoint) {
    SetHandlerResult(false);
}

void CControlBar::OnLButtonDblClk(unsigned nFlags, CPoint point) {
    // -1 means that no tool lies under the point. Without this test, two quick clicks on a button
    // would dock or float the bar.
    if (m_pDockBar && m_pDockContext && OnToolHitTest(point, nullptr) == -1) {
        m_pDockContext->ToggleDocking();
        return;
    }
    CWnd::OnLButtonDblClk(nFlags, point);
}

void CControlBar::PostNcDestroy() {
    // A bar with this flag has to be created with new, and nothing may use it after this call. The
    // CDockBar constructor sets the flag.
    if (m_bAutoDelete)
        delete this;
}

void CControlBar::ResetTimer(unsigned nEvent, unsigned nTime) {
    // Both timers are stopped first, so at most one of the two is running, whichever nEvent names.
    KillTimer(kTimerWait);
    KillTimer(kTimerCheck);
    SetTimer(nEvent, nTime, nullptr);
}

LRESULT CControlBar::WindowProc(unsigned nMsg, WPARAM wParam, LPARAM lParam) {
    // Item messages, notifications and commands of the bar's controls go to the owner.
    if (!IsItemMessage(nMsg) && nMsg != WM_NOTIFY && nMsg != WM_COMMAND)
        return CWnd::WindowProc(nMsg, wParam, lParam);
    LRESULT lResult = 0;
    // The bar's own handlers come first. What they leave goes to the in-place owner if it is a
    // command and there is such an owner, and otherwise to the owner. With no owner the result is
    // 0.
    if (OnWndMsg(nMsg, wParam, lParam, &lResult))
        return lResult;
    if (nMsg == WM_COMMAND && m_pInPlaceOwner)
        return m_pInPlaceOwner->SendMessage(nMsg, wParam, lParam);
    CWnd* pOwner = GetOwner();
    lResult = pOwner ? pOwner->SendMessage(nMsg, wParam, lParam) : 0;
    // A tip text that the owner did not supply is the bar's own to find.
    if (nMsg == WM_NOTIFY && IsUnansweredTipRequest(lParam))
        lResult = CWnd::WindowProc(nMsg, wParam, lParam);
    return lResult;
}

int CControlBar::OnMouseActivate(CWnd* pDesktopWnd, unsigned nHitTest, unsigned nMsg) {
    // A click on a floating bar activates the top-level window above it. MA_NOACTIVATE then lets
    // the click through without activating the window that was clicked.
    if (IsFloating()) {
        if (CWnd* pTop = GetTopLevelParent())
            pTop->SetActiveWindow();
        return MA_NOACTIVATE;
    }
    return CWnd::OnMouseActivate(pDesktopWnd, nHitTest, nMsg);
}

bool CControlBar::DestroyWindow() {
    // The floating frame is the bar's own only when it is not the frame the bar docks to: destroying the main
    // window with a floating tool box would take the whole application down.
    if (IsFloating()) {
        CFrameWnd* pFrame = GetDockingFrame();
        if (pFrame && pFrame != m_pDockSite)
            return pFrame->DestroyWindow();
    }
    return CWnd::DestroyWindow();
}

void CControlBar::GetBarInfo(CControlBarInfo* pInfo) {
    pInfo->m_nBarID = static_cast<unsigned>(GetDlgCtrlID());
    pInfo->m_pBar = this;
    pInfo->m_bVisible = IsVisible();
    pInfo->m_nMRUWidth = static_cast<unsigned>(m_nMRUWidth);
    if (const QWidget* pWidget = GetSafeHwnd())
        pInfo->m_pointPos = CPoint(pWidget->x(), pWidget->y());
    // Records whether the four fields below were filled in. SetBarInfo reads them back only under
    // this flag, and only if the bar has a docking context by then.
    pInfo->m_bDocking = m_pDockContext != nullptr;
    if (m_pDockContext) {
        pInfo->m_uMRUDockID = m_pDockContext->m_uMRUDockID;
        pInfo->m_rectMRUDockPos = m_pDockContext->m_rectMRUDockPos;
        pInfo->m_dwMRUFloatStyle = m_pDockContext->m_dwMRUFloatStyle;
        pInfo->m_ptMRUFloatPos = m_pDockContext->m_ptMRUFloatPos;
    }
}

void CControlBar::SetBarInfo(CControlBarInfo* pInfo, CFrameWnd*) {
    // Stored before the layout call, so that an override working from this width sees the restored
    // value.
    m_nMRUWidth = static_cast<int>(pInfo->m_nMRUWidth);
    CalcDynamicLayout(0, 0x46);
    if (pInfo->m_bDocking && m_pDockContext) {
        m_pDockContext->m_uMRUDockID = pInfo->m_uMRUDockID;
        m_pDockContext->m_rectMRUDockPos = pInfo->m_rectMRUDockPos;
        m_pDockContext->m_dwMRUFloatStyle = pInfo->m_dwMRUFloatStyle;
        m_pDockContext->m_ptMRUFloatPos = pInfo->m_ptMRUFloatPos;
    }
    if (QWidget* pWidget = GetSafeHwnd()) {
        // The pair (-1, -1) means that no position is known, and the widget stays where it is. A
        // single -1, as in (-1, 40), is a real position and is applied.
        if (pInfo->m_pointPos.x != -1 || pInfo->m_pointPos.y != -1)
            pWidget->move(pInfo->m_pointPos.x, pInfo->m_pointPos.y);
        pWidget->setVisible(pInfo->m_bVisible);
    }
}

// ---- CDockBar

CDockBar::CDockBar(bool bFloating) : m_bFloating(bFloating) {
    // An entry is a bar, a placeholder carrying the id of an absent bar, or, with neither, the end
    // of a row. The list starts with one row end because DockControlBar inserts in front of the
    // last entry and so needs one to be there.
    m_arrBars.push_back(Entry{});
    m_bAutoDelete = true;
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
}

CDockBar::~CDockBar() {
    // Bars that still point here lose their back pointer, or they would go on asking a destroyed
    // dock bar whether it is visible or floating. A bar that has since moved to another dock bar
    // keeps its pointer.
    for (const Entry& entry : m_arrBars) {
        if (entry.pBar && entry.pBar->m_pDockBar == this)
            entry.pBar->m_pDockBar = nullptr;
    }
}

// Null comes back for a position out of range but also for row ends and placeholders, so a loop
// over the positions can't take null as the end of the list.
CControlBar* CDockBar::GetDockedControlBar(int nPos) const {
    if (nPos < 0 || nPos >= static_cast<int>(m_arrBars.size()))
        return nullptr;
    return m_arrBars[static_cast<std::size_t>(nPos)].pBar;
}

int CDockBar::GetDockedCount() const {
    return static_cast<int>(std::count_if(m_arrBars.begin(), m_arrBars.end(), [](const Entry& e) { return e.pBar; }));
}

// Goes by IsVisible(), so a bar with a pending hide is already left out and one with a pending
// show is already counted.
int CDockBar::GetDockedVisibleCount() const {
    return static_cast<int>(std::count_if(m_arrBars.begin(), m_arrBars.end(),
                                          [](const Entry& e) { return e.pBar && e.pBar->IsVisible(); }));
}

// Looks for the entry holding this bar, skipping position nPosExclude; -1 skips none. Placeholders
// are not matched by id here, so a bar that only left a placeholder is not found.
int CDockBar::FindBar(CControlBar* pBar, int nPosExclude) const {
    for (int i = 0; i < static_cast<int>(m_arrBars.size()); ++i) {
        if (i != nPosExclude && m_arrBars[static_cast<std::size_t>(i)].pBar == pBar)
            return i;
    }
    return -1;
}

void CDockBar::RemoveEmptyRowAt(int nPos) {
    // Two row ends in a row leave an empty row: one of them goes.
    if (nPos > 0 && nPos < static_cast<int>(m_arrBars.size())) {
        const Entry& before = m_arrBars[static_cast<std::size_t>(nPos - 1)];
        const Entry& here = m_arrBars[static_cast<std::size_t>(nPos)];
        // Removing B from [A, end, B, end, end] leaves [A, end, end, end]. Called with position 2,
        // this finds row ends at 1 and 2 and erases one, which gives [A, end, end]. A placeholder
        // on either side keeps the row, since its bar may come back.
        if (!before.pBar && !before.nPlaceholder && !here.pBar && !here.nPlaceholder)
            m_arrBars.erase(m_arrBars.begin() + nPos);
    }
}

void CDockBar::RemovePlaceHolder(CControlBar* pBar) {
    const unsigned nID = static_cast<unsigned>(pBar->GetDlgCtrlID());
    for (int i = 0; i < static_cast<int>(m_arrBars.size()); ++i) {
        // Row ends carry placeholder 0. Without the test of nID, a bar with id 0 would match one
        // and have it erased.
        if (!m_arrBars[static_cast<std::size_t>(i)].pBar && nID != 0 &&
            m_arrBars[static_cast<std::size_t>(i)].nPlaceholder == nID) {
            m_arrBars.erase(m_arrBars.begin() + i);
            RemoveEmptyRowAt(i);
            return;
        }
    }
}

void CDockBar::DockControlBar(CControlBar* pBar, const RECT* lpRect) {
    if (!pBar)
        return;
    // Docking a bar again where it already has an entry, with no rectangle given, keeps its row
    // and requests no new layout.
    if (pBar->m_pDockBar == this && FindBar(pBar) != -1 && !lpRect)
        return;
    // The dock bar takes over the alignment of the bar being docked. The bar's own style is then
    // rebuilt from it, and its floating bit follows the kind of this dock bar rather than the
    // bar's former state.
    m_dwStyle = (m_dwStyle & ~CBRS_ALIGN_ANY) | (pBar->GetBarStyle() & CBRS_ALIGN_ANY);
    unsigned dwBarStyle = (pBar->GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | (m_dwStyle & CBRS_ALIGN_ANY);
    if (m_bFloating)
        dwBarStyle |= CBRS_FLOATING;
    pBar->SetBarStyle(dwBarStyle);
    // The bar gives up its former entry before it gets a new one, or two entries would name the
    // same bar. The 0 also drops a placeholder for it in the list it leaves.
    if (pBar->m_pDockBar && pBar->m_pDockBar != this)
        pBar->m_pDockBar->RemoveControlBar(pBar, -1, 0);
    else if (pBar->m_pDockBar == this)
        RemoveControlBar(pBar, -1, 0);
    if (lpRect) {
        // Placed by rectangle: the bar gets no entry of its own.
        if (QWidget* pWidget = pBar->GetSafeHwnd())
            pWidget->setGeometry(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top);
    } else {
        // The bar goes in front of the last row end and another row end is added behind. [end]
        // becomes [A, end, end] and then [A, end, B, end, end], so bars docked this way don't
        // share a row.
        m_arrBars.insert(m_arrBars.end() - 1, Entry{pBar, 0});
        m_arrBars.push_back(Entry{});
        if (QWidget* pWidget = pBar->GetSafeHwnd())
            pWidget->move(0, 0);
    }
    // Has to come after the removal above, which resets this pointer to null.
    pBar->m_pDockBar = this;
    RemovePlaceHolder(pBar);
    if (CFrameWnd* pFrame = pBar->GetDockingFrame())
        pFrame->DelayRecalcLayout();
}

bool CDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, int nAddPlaceHolder) {
    const int nPos = FindBar(pBar, nPosExclude);
    if (nPos < 0)
        return false;
    // With 1 the bar's entry turns into a placeholder under its id, which keeps the place for its
    // return. With 0 the entry goes, and so does an older placeholder. With -1 the entry goes but
    // an older placeholder stays.
    if (nAddPlaceHolder == 1) {
        RemovePlaceHolder(pBar);
        // Dropping the older placeholder may have shifted the entries, so the position is looked
        // up again. In [placeholder, end, bar, end] the bar moves from 2 to 1.
        const int nNow = FindBar(pBar, nPosExclude);
        m_arrBars[static_cast<std::size_t>(nNow)] = Entry{nullptr, static_cast<unsigned>(pBar->GetDlgCtrlID())};
    } else {
        m_arrBars.erase(m_arrBars.begin() + nPos);
        RemoveEmptyRowAt(nPos);
        if (nAddPlaceHolder != -1)
            RemovePlaceHolder(pBar);
    }
    if (pBar->m_pDockBar == this)
        pBar->m_pDockBar = nullptr;
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->DelayRecalcLayout();
    return false;
}

// Walks the list of entries and skips row ends and placeholders. A bar for which no docking frame
// is found is left as it is.
void CDockBar::ShowAll(bool bShow) {
    for (const Entry& entry : m_arrBars) {
        if (entry.pBar) {
            if (CFrameWnd* pFrame = entry.pBar->GetDockingFrame())
                pFrame->ShowControlBar(entry.pBar, bShow, true);
        }
    }
}

void CDockBar::GetBarInfo(CControlBarInfo* pInfo) {
    pInfo->m_bDockBar = true;
    pInfo->m_bFloating = m_bFloating;
    if (m_bFloating) {
        if (const QWidget* pWidget = GetSafeHwnd())
            pInfo->m_pointPos = CPoint(pWidget->x(), pWidget->y());
    }
    pInfo->m_bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    // One number per entry keeps both the order and the rows. Bar 5, a row end and a placeholder
    // for bar 7 are stored as 5, 0 and 0x10007; the added 0x10000 tells the placeholder from a
    // docked bar.
    for (const Entry& entry : m_arrBars) {
        if (entry.pBar)
            pInfo->m_arrBarID.push_back(static_cast<unsigned>(entry.pBar->GetDlgCtrlID()));
        else if (entry.nPlaceholder)
            pInfo->m_arrBarID.push_back(entry.nPlaceholder + 0x10000u);
        else
            pInfo->m_arrBarID.push_back(0);
    }
}

LRESULT CDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam) {
    auto* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(static_cast<std::uintptr_t>(lParam));
    if (!lpLayout)
        return 0;
    // The two members hand the layout's rectangle, and whether this is only a query, to code that
    // runs inside the base call. A null hDWP means that sizes are asked for and no window is to be
    // moved. The former values are put back, so a nested layout does not disturb the outer one.
    const bool bLayoutQuery = m_bLayoutQuery;
    const CRect rectLayout = m_rectLayout;
    m_bLayoutQuery = lpLayout->hDWP == nullptr;
    m_rectLayout = lpLayout->rect;
    const LRESULT lResult = CControlBar::OnSizeParent(wParam, lParam);
    m_bLayoutQuery = bLayoutQuery;
    m_rectLayout = rectLayout;
    return lResult;
}

void CDockBar::OnNcCalcSize(bool, NCCALCSIZE_PARAMS* lpncsp) {
    if (!lpncsp)
        return;
    // Starting from a rectangle of zeros, CalcInsideRect leaves one signed offset per side. All
    // four are therefore added to the proposed client rectangle, the right and bottom ones too.
    CRect rect(0, 0, 0, 0);
    CalcInsideRect(rect, (GetBarStyle() & CBRS_ORIENT_HORZ) != 0);
    RECT& rectClient = lpncsp->rgrc[0];
    rectClient.left += rect.left;
    rectClient.top += rect.top;
    rectClient.right += rect.right;
    rectClient.bottom += rect.bottom;
}

void CDockBar::OnWindowPosChanging(WINDOWPOS* lpWndPos) {
    // The borders are drawn inside the bar: the base must not see them while the position changes.
    const unsigned dwStyle = GetBarStyle();
    m_dwStyle = dwStyle & ~CBRS_BORDER_ANY;
    CControlBar::OnWindowPosChanging(lpWndPos);
    m_dwStyle = dwStyle;
}

// ---- CDialogBar

CDialogBar::~CDialogBar() {
    // The window goes while the object is still a CDialogBar: virtual calls made on the way reach
    // this class's handlers, but no longer those of a class derived from it.
    DestroyWindow();
}

CSize CDialogBar::CalcFixedLayout(bool bStretch, bool bHorz) {
    // Only the stretched direction grows; the other keeps the default size. With a default of 200
    // x 40, a horizontal stretch gives 32767 x 40 and a vertical one 200 x 32767.
    if (bStretch)
        return bHorz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
    return m_sizeDefault;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, bool bDisableIfNoHndler) {
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

// ---- CStatusBar

CStatusBar::CStatusBar() {
    m_cxLeftBorder = 0;
    m_cxRightBorder = 0;
    m_cyTopBorder = 2;
    m_cyBottomBorder = 0;
}

CStatusBar::~CStatusBar() = default;

bool CStatusBar::AllocPanes(int nElements) {
    // Replaces all panes, so earlier ids, styles and texts are gone. A negative count gives no
    // panes, and m_nCount is taken from the list so that the two agree.
    m_panes.assign(static_cast<std::size_t>(std::max(nElements, 0)), Pane{});
    m_nCount = static_cast<int>(m_panes.size());
    return true;
}

bool CStatusBar::PreCreateWindow(CREATESTRUCT& cs) {
    // Has to run before the base. 0x8200 becomes 0x8000 here, which matches no case in the base's
    // switch, so the base does not give the bar new border bits.
    if ((m_dwStyle & 0xFF00u) == 0x8200u)
        m_dwStyle &= ~0x0F80u;
    return CControlBar::PreCreateWindow(cs);
}

int CStatusBar::CommandToIndex(unsigned nIDFind) const {
    // The first match wins. The window-text handlers below look up id 0 this way, so with several
    // such panes they use the one furthest to the front.
    for (int i = 0; i < static_cast<int>(m_panes.size()); ++i) {
        if (m_panes[static_cast<std::size_t>(i)].nID == nIDFind)
            return i;
    }
    return -1;
}

unsigned CStatusBar::GetItemID(int nIndex) const {
    return InRange(nIndex) ? m_panes[static_cast<std::size_t>(nIndex)].nID : 0;
}

unsigned CStatusBar::GetPaneStyle(int nIndex) const {
    return InRange(nIndex) ? m_panes[static_cast<std::size_t>(nIndex)].nStyle : 0;
}

void CStatusBar::GetPaneInfo(int nIndex, unsigned& nID, unsigned& nStyle, int& cxWidth) const {
    // An index out of range gives the values of a default pane, so the three outputs are written
    // in either case.
    const Pane pane = InRange(nIndex) ? m_panes[static_cast<std::size_t>(nIndex)] : Pane{};
    nID = pane.nID;
    nStyle = pane.nStyle;
    cxWidth = pane.cxText;
}

void CStatusBar::GetPaneText(int nIndex, CString& rString) const {
    rString = GetPaneText(nIndex);
}

CString CStatusBar::GetPaneText(int nIndex) const {
    return InRange(nIndex) ? m_panes[static_cast<std::size_t>(nIndex)].strText : CString();
}

bool CStatusBar::SetPaneText(int nIndex, const char* lpszNewText, bool bUpdate) {
    if (!InRange(nIndex))
        return false;
    Pane& pane = m_panes[static_cast<std::size_t>(nIndex)];
    // The copy is made before the pane's text is written, because SetPaneStyle and SetPaneInfo
    // pass in the pane's own text.
    const CString strNew = lpszNewText ? lpszNewText : "";
    // Bit 0x01 marks a pane whose text still has to be shown. While it is set, even an unchanged
    // text goes on to the code below. The style setters rely on this: they set the bit and then
    // pass the same text with bUpdate true.
    if (!(pane.nFlags & 0x01u) && pane.strText == strNew)
        return true;
    pane.strText = strNew;
    if (bUpdate)
        pane.nFlags &= ~0x01u; // nothing to draw into: the text counts as shown
    else
        pane.nFlags |= 0x01u;
    return true;
}

void CStatusBar::SetPaneStyle(int nIndex, unsigned nStyle) {
    if (!InRange(nIndex))
        return;
    Pane& pane = m_panes[static_cast<std::size_t>(nIndex)];
    if (pane.nStyle != nStyle) {
        pane.nStyle = nStyle;
        pane.nFlags |= 0x01u;
        SetPaneText(nIndex, pane.strText, true);
    }
}

void CStatusBar::SetPaneInfo(int nIndex, unsigned nID, unsigned nStyle, int cxWidth) {
    if (!InRange(nIndex))
        return;
    Pane& pane = m_panes[static_cast<std::size_t>(nIndex)];
    pane.nID = nID;
    // The exclusive or leaves the style bits that differ. A change of SBPS_STRETCH alone does not
    // refresh the text; the new style is still stored below.
    if ((pane.nStyle ^ nStyle) & ~SBPS_STRETCH) {
        pane.nStyle = nStyle;
        pane.nFlags |= 0x01u;
        SetPaneText(nIndex, pane.strText, true);
    }
    pane.nStyle = nStyle;
    pane.cxText = cxWidth;
}

// The window text of a status bar is the text of its first pane with id 0. Without such a pane the
// answer is -1, and no pane changes.
LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam) {
    const int nIndex = CommandToIndex(0);
    if (nIndex < 0)
        return -1;
    return SetPaneText(nIndex, reinterpret_cast<const char*>(lParam)) ? 0 : -1;
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam) {
    const std::size_t nMaxLen = static_cast<std::size_t>(wParam);
    auto* lpszDest = reinterpret_cast<char*>(lParam);
    if (nMaxLen == 0 || !lpszDest)
        return 0;
    const int nIndex = CommandToIndex(0);
    const CString strText = nIndex >= 0 ? m_panes[static_cast<std::size_t>(nIndex)].strText : CString();
    // nMaxLen includes the zero, so "Ready" read into 4 bytes is cut to "Rea". The result counts
    // the zero as well, here 4, whereas OnGetTextLength leaves it out and gives 5.
    const std::size_t nLen = std::min(static_cast<std::size_t>(strText.GetLength()), nMaxLen - 1);
    std::memcpy(lpszDest, strText.GetString(), nLen);
    lpszDest[nLen] = '\0';
    return static_cast<LRESULT>(nLen + 1);
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM) {
    const int nIndex = CommandToIndex(0);
    return nIndex >= 0 ? m_panes[static_cast<std::size_t>(nIndex)].strText.GetLength() : 0;
}

LRESULT CStatusBar::OnSetMinHeight(WPARAM wParam, LPARAM) {
    // The control handles the message first, with its original parameters. The height is then also
    // kept here, and the control's answer is passed on.
    const LRESULT lResult = Default();
    m_nMinHeight = static_cast<int>(wParam);
    return lResult;
}

// ---- Tool tips and common controls

unsigned CStatusBar::OnNcHitTest(CPoint) {
    // Only the bottom right corner, where a window is resized, keeps its own answer. Everything
    // else counts as client area, so the mouse messages there arrive as client messages.
    return static_cast<unsigned>(Default()) == HTBOTTOMRIGHT ? HTBOTTOMRIGHT : HTCLIENT;
}

void CStatusBar::OnNcCalcSize(bool, NCCALCSIZE_PARAMS* lpncsp) {
    if (!lpncsp)
        return;
    CRect rect(0, 0, 0, 0);
    CalcInsideRect(rect, true);
    RECT& rectClient = lpncsp->rgrc[0];
    rectClient.left += rect.left;
    // Taking the gap off the top offset puts the client area's upper edge 2 higher than
    // CalcInsideRect asks for, so the gap lies inside the area the bar paints.
    rectClient.top += rect.top - kStatusBarGap;
    rectClient.right += rect.right;
    rectClient.bottom += rect.bottom;
}

void CStatusBar::OnBarStyleChange(unsigned dwOldStyle, unsigned dwNewStyle) {
    // OnNcCalcSize has to run again only when the borders change; a new tool-tip bit, for example,
    // needs no new frame. The zeros are not used as position or size, since the flags exclude
    // moving and sizing.
    if (((dwOldStyle ^ dwNewStyle) & CBRS_BORDER_ANY) != 0)
        SetWindowPos(nullptr, 0, 0, 0, 0, kSwpFrameChanged);
}

void CStatusBar::OnWindowPosChanging(WINDOWPOS* lpWndPos) {
    // The base sees a style without border bits for the length of its call. The saved style
    // overwrites whatever is there afterwards, so a style change made during the call does not
    // last.
    const unsigned dwStyle = GetBarStyle();
    m_dwStyle = dwStyle & ~CBRS_BORDER_ANY;
    CControlBar::OnWindowPosChanging(lpWndPos);
    m_dwStyle = dwStyle;
}

// ---- Common-control wrappers

bool CToolBarCtrl::Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) {
    return CWnd::Create("ToolbarWindow32", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CToolBarCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The control needs the size of a button record before buttons are added, so this is sent as
    // soon as the window exists.
    SendMessage(TB_BUTTONSTRUCTSIZE, kToolBarButtonSize);
    return 0;
}

int CToolBarCtrl::AddBitmap(int nNumButtons, unsigned nBitmapID) {
    TBADDBITMAP tbab;
    // The id travels as a pointer value, the Win32 way of naming a resource by number. This lookup
    // only finds the module that holds the bitmap; the control is given the module and the id.
    tbab.hInst = AfxFindResourceHandle(reinterpret_cast<const char*>(static_cast<std::uintptr_t>(nBitmapID)),
                                       kResourceTypeBitmap);
    tbab.nID = nBitmapID;
    return static_cast<int>(
        SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(nNumButtons), reinterpret_cast<LPARAM>(&tbab)));
}

void CToolBarCtrl::SaveState(CMacPreferences* pPreferences, const char* lpszSubKey, const char* lpszValueName) {
    TBSAVEPARAMS params{pPreferences, lpszSubKey, lpszValueName};
    SendMessage(TB_SAVERESTORE, 1, reinterpret_cast<LPARAM>(&params));
}

void CToolBarCtrl::RestoreState(CMacPreferences* pPreferences, const char* lpszSubKey, const char* lpszValueName) {
    TBSAVEPARAMS params{pPreferences, lpszSubKey, lpszValueName};
    SendMessage(TB_SAVERESTORE, 0, reinterpret_cast<LPARAM>(&params));
}

int CToolBarCtrl::GetString(int nString, CString& str) {
    // Sent without a buffer, the message only asks for the length; the string's index is in the
    // upper half. The second call then gets a buffer with one character more for the zero.
    const auto nLength = static_cast<int>(SendMessage(TB_GETSTRING, MakeWParam(0, nString)));
    str.Empty();
    if (nLength <= 0)
        return 0;
    const int nCopied = GetString(nString, str.GetBuffer(nLength + 1), nLength + 1);
    // A copied count outside 1 to nLength, such as -1 for a failure, leaves an empty string
    // instead of a length that does not belong to the buffer.
    str.ReleaseBuffer(nCopied > 0 && nCopied <= nLength ? nCopied : 0);
    return str.GetLength();
}

int CToolBarCtrl::GetString(int nString, char* lpstrString, int cchMaxLen) {
    if (lpstrString && cchMaxLen > 0)
        lpstrString[0] = '\0';
    if (!lpstrString || cchMaxLen <= 0)
        return 0;
    // The buffer size travels in the low half and the index in the high half, so both have to fit
    // into 16 bits.
    return static_cast<int>(
        SendMessage(TB_GETSTRING, MakeWParam(cchMaxLen, nString), reinterpret_cast<LPARAM>(lpstrString)));
}

int CStatusBarCtrl::GetText(char* lpszText, int nPane, int* pType) {
    // Nothing fills the buffer: it holds an empty text rather than whatever was there.
    if (lpszText)
        lpszText[0] = '\0';
    // The answer holds two numbers: the length in the low 16 bits and the drawing type in the next
    // 16. 0x01000005 means 5 characters and type 0x0100.
    const auto dw = static_cast<unsigned long long>(
        SendMessage(SB_GETTEXT, static_cast<WPARAM>(nPane), reinterpret_cast<LPARAM>(lpszText)));
    if (pType)
        *pType = static_cast<int>((dw >> 16) & 0xFFFFu);
    return static_cast<int>(dw & 0xFFFFu);
}

CString CStatusBarCtrl::GetText(int nPane, int* pType) {
    // The length query already fills in pType, so the type is known even for an empty pane, for
    // which no text is fetched.
    const int nLength = GetTextLength(nPane, pType);
    CString str;
    if (nLength > 0) {
        GetText(str.GetBuffer(nLength + 1), nPane, pType);
        str.ReleaseBuffer();
    }
    return str;
}

int CStatusBarCtrl::GetTextLength(int nPane, int* pType) {
    const auto dw = static_cast<unsigned long long>(SendMessage(SB_GETTEXTLENGTH, static_cast<WPARAM>(nPane)));
    if (pType)
        *pType = static_cast<int>((dw >> 16) & 0xFFFFu);
    return static_cast<int>(dw & 0xFFFFu);
}

CString CStatusBarCtrl::GetTipText(int nPane) {
    char szText[kMaxTipText] = {};
    SendMessage(SB_GETTIPTEXT, MakeWParam(nPane, kMaxTipText), reinterpret_cast<LPARAM>(szText));
    // The buffer size went along in the high half of wParam, and a zero in the last byte ends the
    // text even if the control filled all 256. Longer tips are cut to 255 characters.
    szText[kMaxTipText - 1] = '\0';
    return CString(szText);
}

bool CStatusBarCtrl::GetBorders(int& nHorz, int& nVert, int& nSpacing) {
    int borders[3] = {nHorz, nVert, nSpacing};
    // The control writes into the local array, and the caller's three numbers change only if it
    // answers. On failure they keep their values.
    if (SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders)) == 0)
        return false;
    nHorz = borders[0];
    nVert = borders[1];
    nSpacing = borders[2];
    return true;
}

// ---- CToolTipCtrl

LRESULT CToolTipCtrl::OnAddTool(WPARAM wParam, TOOLINFO* pInfo, TOOLINFO* pCopy) {
    if (!pInfo)
        return 0;
    TOOLINFO ti = *pInfo;
    // Only a real string is pooled. The callback marker is not an address of text, and with hinst
    // set the field names a resource. The pool lets the caller's buffer go away after the call,
    // and equal texts share one entry.
    if (ti.lpszText && ti.lpszText != LPSTR_TEXTCALLBACK && !ti.hinst) {
        const auto found = m_pool.insert(std::string(ti.lpszText)).first;
        ti.lpszText = found->c_str();
    }
    if (pCopy)
        *pCopy = ti;
    // Goes straight to the default handling, because sending TTM_ADDTOOL to this window would lead
    // back to this handler. The control receives the local copy with the pooled text, and the
    // caller's record stays unchanged.
    return DefWindowProc(TTM_ADDTOOL, wParam, reinterpret_cast<LPARAM>(&ti));
}

bool CToolTipCtrl::DestroyToolTipCtrl() {
    // The object has to have been made with new, and the caller's pointer is dead afterwards. The
    // window goes first, while the whole object still exists to handle its last messages.
    DestroyWindow();
    delete this;
    return true;
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, std::uintptr_t nIDTool) {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // Set after FillInToolInfo, which prepares the whole record. The control writes the tip
    // through this pointer into the string's own buffer, and ReleaseBuffer then finds the length
    // from the zero.
    ti.lpszText = str.GetBuffer(kMaxTipText);
    SendMessage(TTM_GETTEXT, 0, reinterpret_cast<LPARAM>(&ti));
    str.ReleaseBuffer();
}

bool CToolTipCtrl::HitTest(CWnd* pWnd, CPoint pt, TOOLINFO* lpToolInfo) {
    TTHITTESTINFO hti;
    hti.hwnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    hti.pt = pt;
    if (SendMessage(TTM_HITTEST, 0, reinterpret_cast<LPARAM>(&hti)) == 0)
        return false;
    if (lpToolInfo) {
        *lpToolInfo = hti.ti;
        // Written after the copy, which would otherwise overwrite it. Without a hit the caller's
        // record is not touched.
        lpToolInfo->cbSize = kToolInfoSize;
    }
    return true;
}

bool CToolTipCtrl::GetToolInfo(TOOLINFO& toolInfo, CWnd* pWnd, std::uintptr_t nIDTool) {
    FillInToolInfo(toolInfo, pWnd, nIDTool);
    return SendMessage(TTM_GETTOOLINFO, 0, reinterpret_cast<LPARAM>(&toolInfo)) != 0;
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, std::uintptr_t nIDTool, const RECT* lpRect) {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // A null rectangle is allowed and sends the one FillInToolInfo left in the record.
    if (lpRect)
        ti.rect = *lpRect;
    SendMessage(TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(const char* lpszText, CWnd* pWnd, std::uintptr_t nIDTool) {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = lpszText;
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(unsigned nIDText, CWnd* pWnd, std::uintptr_t nIDTool) {
    CString str;
    str.LoadString(nIDText);
    // The control gets the loaded text, not the id, and the string behind it lives only until this
    // call returns.
    UpdateTipText(str.GetString(), pWnd, nIDTool);
}

int CToolTipCtrl::GetDelayTime(unsigned dwDuration) {
    return static_cast<int>(SendMessage(TTM_GETDELAYTIME, dwDuration));
}

void CToolTipCtrl::GetMargin(RECT* lprc) {
    SendMessage(TTM_GETMARGIN, 0, reinterpret_cast<LPARAM>(lprc));
}

int CToolTipCtrl::GetMaxTipWidth() {
    return static_cast<int>(SendMessage(TTM_GETMAXTIPWIDTH));
}

COLORREF CToolTipCtrl::GetTipBkColor() {
    return static_cast<COLORREF>(SendMessage(TTM_GETTIPBKCOLOR));
}

COLORREF CToolTipCtrl::GetTipTextColor() {
    return static_cast<COLORREF>(SendMessage(TTM_GETTIPTEXTCOLOR));
}

void CToolTipCtrl::Pop() {
    SendMessage(TTM_POP);
}

void CToolTipCtrl::SetMargin(RECT* lprc) {
    SendMessage(TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(lprc));
}

int CToolTipCtrl::SetMaxTipWidth(int iWidth) {
    return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth));
}

void CToolTipCtrl::SetTipBkColor(COLORREF clr) {
    SendMessage(TTM_SETTIPBKCOLOR, clr);
}

void CToolTipCtrl::SetTipTextColor(COLORREF clr) {
    SendMessage(TTM_SETTIPTEXTCOLOR, clr);
}

void CToolTipCtrl::Update() {
    SendMessage(TTM_UPDATE);
}

LRESULT CToolTipCtrl::OnDisableModal(WPARAM, LPARAM) {
    // Switches the tips off whatever the parameters say; OnEnable(true) switches them on again.
    SendMessage(TTM_ACTIVATE, 0);
    return 0;
}

void CToolTipCtrl::OnEnable(bool bEnable) {
    SendMessage(TTM_ACTIVATE, bEnable ? 1 : 0);
}

} // namespace nv
