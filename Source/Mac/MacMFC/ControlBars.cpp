#include "Source/Mac/MacMFC/ControlBars.h"

#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/DockState.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace nv {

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
    EnableToolTips((dwStyle & CBRS_TOOLTIPS) != 0);
    if (m_dwStyle != dwStyle) {
        const unsigned dwOldStyle = m_dwStyle;
        m_dwStyle = dwStyle;
        OnBarStyleChange(dwOldStyle, dwStyle);
    }
}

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
    if (CWnd* pParent = GetParent(); pParent && pParent->IsFrameWnd()) {
        m_pDockSite = static_cast<CFrameWnd*>(pParent);
        m_pDockSite->AddControlBar(this);
    }
    return 0;
}

CSize CControlBar::CalcFixedLayout(bool bStretch, bool bHorz) {
    if (bStretch)
        return bHorz ? CSize(32767, 0) : CSize(0, 32767);
    return CSize(0, 0);
}

CSize CControlBar::CalcDynamicLayout(int, unsigned nMode) {
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

void CControlBar::DoPaint(CDC* pDC) {
    CRect rect;
    GetClientRect(&rect);
    DrawBorders(pDC, rect);
    DrawGripper(pDC, rect);
}

unsigned CControlBar::DelayShow(bool bShow) {
    m_nStateFlags &= ~(delayHide | delayShow);
    const bool bVisible = IsWidgetShown();
    if (bShow && !bVisible)
        m_nStateFlags |= delayShow;
    else if (!bShow && bVisible)
        m_nStateFlags |= delayHide;
    return GetStyle();
}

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
    return pWidget && !pWidget->isHidden();
}

LRESULT CControlBar::OnHelpHitTest(WPARAM, LPARAM lParam) {
    const CPoint point(static_cast<short>(lParam & 0xFFFF), static_cast<short>((lParam >> 16) & 0xFFFF));
    const long long nHit = OnToolHitTest(point, nullptr);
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
    m_nStateFlags &= ~(delayHide | delayShow);
    if (IsVisible() && (!m_pDockBar || m_pDockBar->IsVisible())) {
        CWnd* pOwner = GetOwner();
        CFrameWnd* pTarget = pOwner && pOwner->IsFrameWnd() ? static_cast<CFrameWnd*>(pOwner) : GetParentFrame();
        if (pTarget)
            OnUpdateCmdUI(pTarget, wParam != 0);
    }
    return 0;
}

bool CControlBar::IsFloating() const {
    if (IsDockBar())
        return static_cast<const CDockBar*>(this)->m_bFloating;
    return m_pDockBar && m_pDockBar->m_bFloating;
}

CFrameWnd* CControlBar::GetDockingFrame() const {
    if (CFrameWnd* pFrame = GetParentFrame())
        return pFrame;
    return m_pDockSite;
}

void CControlBar::EnableDocking(unsigned dwDockStyle) {
    m_dwDockStyle = dwDockStyle;
    if (!m_pDockContext)
        m_pDockContext = std::make_unique<CDockContext>(this);
}

void CControlBar::OnLButtonDown(unsigned, CPoint) {
    SetHandlerResult(false);
}

void CControlBar::OnLButtonDblClk(unsigned nFlags, CPoint point) {
    if (m_pDockBar && !IsFloating() && m_pDockContext && OnToolHitTest(point, nullptr) == -1) {
        m_pDockContext->ToggleDocking();
        return;
    }
    CWnd::OnLButtonDblClk(nFlags, point);
}

void CControlBar::PostNcDestroy() {
    if (m_bAutoDelete)
        delete this;
}

void CControlBar::GetBarInfo(CControlBarInfo* pInfo) {
    pInfo->m_nBarID = static_cast<unsigned>(GetDlgCtrlID());
    pInfo->m_pBar = this;
    pInfo->m_bVisible = IsVisible();
    pInfo->m_nMRUWidth = static_cast<unsigned>(m_nMRUWidth);
    if (const QWidget* pWidget = GetSafeHwnd())
        pInfo->m_pointPos = CPoint(pWidget->x(), pWidget->y());
    pInfo->m_bDocking = m_pDockContext != nullptr;
    if (m_pDockContext) {
        pInfo->m_uMRUDockID = m_pDockContext->m_uMRUDockID;
        pInfo->m_rectMRUDockPos = m_pDockContext->m_rectMRUDockPos;
        pInfo->m_dwMRUFloatStyle = m_pDockContext->m_dwMRUFloatStyle;
        pInfo->m_ptMRUFloatPos = m_pDockContext->m_ptMRUFloatPos;
    }
}

void CControlBar::SetBarInfo(CControlBarInfo* pInfo, CFrameWnd*) {
    m_nMRUWidth = static_cast<int>(pInfo->m_nMRUWidth);
    CalcDynamicLayout(0, 0x46);
    if (pInfo->m_bDocking && m_pDockContext) {
        m_pDockContext->m_uMRUDockID = pInfo->m_uMRUDockID;
        m_pDockContext->m_rectMRUDockPos = pInfo->m_rectMRUDockPos;
        m_pDockContext->m_dwMRUFloatStyle = pInfo->m_dwMRUFloatStyle;
        m_pDockContext->m_ptMRUFloatPos = pInfo->m_ptMRUFloatPos;
    }
    if (QWidget* pWidget = GetSafeHwnd()) {
        if (pInfo->m_pointPos.x != -1 || pInfo->m_pointPos.y != -1)
            pWidget->move(pInfo->m_pointPos.x, pInfo->m_pointPos.y);
        pWidget->setVisible(pInfo->m_bVisible);
    }
}

// ---- CDockBar

CDockBar::CDockBar(bool bFloating) : m_bFloating(bFloating) {
    m_arrBars.push_back(Entry{});
    m_bAutoDelete = true;
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
}

CDockBar::~CDockBar() {
    for (const Entry& entry : m_arrBars) {
        if (entry.pBar && entry.pBar->m_pDockBar == this)
            entry.pBar->m_pDockBar = nullptr;
    }
}

CControlBar* CDockBar::GetDockedControlBar(int nPos) const {
    if (nPos < 0 || nPos >= static_cast<int>(m_arrBars.size()))
        return nullptr;
    return m_arrBars[static_cast<std::size_t>(nPos)].pBar;
}

int CDockBar::GetDockedCount() const {
    return static_cast<int>(std::count_if(m_arrBars.begin(), m_arrBars.end(), [](const Entry& e) { return e.pBar; }));
}

int CDockBar::GetDockedVisibleCount() const {
    return static_cast<int>(std::count_if(m_arrBars.begin(), m_arrBars.end(),
                                          [](const Entry& e) { return e.pBar && e.pBar->IsVisible(); }));
}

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
        if (!before.pBar && !before.nPlaceholder && !here.pBar && !here.nPlaceholder)
            m_arrBars.erase(m_arrBars.begin() + nPos);
    }
}

void CDockBar::RemovePlaceHolder(CControlBar* pBar) {
    const unsigned nID = static_cast<unsigned>(pBar->GetDlgCtrlID());
    for (int i = 0; i < static_cast<int>(m_arrBars.size()); ++i) {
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
    if (pBar->m_pDockBar == this && FindBar(pBar) != -1 && !lpRect)
        return;
    m_dwStyle = (m_dwStyle & ~CBRS_ALIGN_ANY) | (pBar->GetBarStyle() & CBRS_ALIGN_ANY);
    unsigned dwBarStyle = (pBar->GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | (m_dwStyle & CBRS_ALIGN_ANY);
    if (m_bFloating)
        dwBarStyle |= CBRS_FLOATING;
    pBar->SetBarStyle(dwBarStyle);
    if (pBar->m_pDockBar && pBar->m_pDockBar != this)
        pBar->m_pDockBar->RemoveControlBar(pBar, -1, 0);
    else if (pBar->m_pDockBar == this)
        RemoveControlBar(pBar, -1, 0);
    if (lpRect) {
        // Placed by rectangle: the bar gets no entry of its own.
        if (QWidget* pWidget = pBar->GetSafeHwnd())
            pWidget->setGeometry(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top);
    } else {
        m_arrBars.insert(m_arrBars.end() - 1, Entry{pBar, 0});
        m_arrBars.push_back(Entry{});
        if (QWidget* pWidget = pBar->GetSafeHwnd())
            pWidget->move(0, 0);
    }
    pBar->m_pDockBar = this;
    RemovePlaceHolder(pBar);
    if (CFrameWnd* pFrame = pBar->GetDockingFrame())
        pFrame->DelayRecalcLayout();
}

bool CDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, int nAddPlaceHolder) {
    const int nPos = FindBar(pBar, nPosExclude);
    if (nPos < 0)
        return false;
    if (nAddPlaceHolder == 1) {
        RemovePlaceHolder(pBar);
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
    for (const Entry& entry : m_arrBars) {
        if (entry.pBar)
            pInfo->m_arrBarID.push_back(static_cast<unsigned>(entry.pBar->GetDlgCtrlID()));
        else if (entry.nPlaceholder)
            pInfo->m_arrBarID.push_back(entry.nPlaceholder + 0x10000u);
        else
            pInfo->m_arrBarID.push_back(0);
    }
}

// ---- CDialogBar

CDialogBar::~CDialogBar() {
    DestroyWindow();
}

CSize CDialogBar::CalcFixedLayout(bool bStretch, bool bHorz) {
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
    m_panes.assign(static_cast<std::size_t>(std::max(nElements, 0)), Pane{});
    m_nCount = static_cast<int>(m_panes.size());
    return true;
}

bool CStatusBar::PreCreateWindow(CREATESTRUCT& cs) {
    if ((m_dwStyle & 0xFF00u) == 0x8200u)
        m_dwStyle &= ~0x0F80u;
    return CControlBar::PreCreateWindow(cs);
}

int CStatusBar::CommandToIndex(unsigned nIDFind) const {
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
    const CString strNew = lpszNewText ? lpszNewText : "";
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
    if ((pane.nStyle ^ nStyle) & ~SBPS_STRETCH) {
        pane.nStyle = nStyle;
        pane.nFlags |= 0x01u;
        SetPaneText(nIndex, pane.strText, true);
    }
    pane.nStyle = nStyle;
    pane.cxText = cxWidth;
}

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
    const LRESULT lResult = Default();
    m_nMinHeight = static_cast<int>(wParam);
    return lResult;
}

// ---- Tool tips and common controls

LRESULT CToolTipCtrl::OnAddTool(WPARAM, TOOLINFO* pInfo, TOOLINFO* pCopy) {
    if (!pInfo)
        return 0;
    TOOLINFO ti = *pInfo;
    if (ti.lpszText && ti.lpszText != LPSTR_TEXTCALLBACK && !ti.hinst) {
        const auto found = m_pool.insert(std::string(ti.lpszText)).first;
        ti.lpszText = found->c_str();
    }
    if (pCopy)
        *pCopy = ti;
    return DefWindowProc(1028, 0, reinterpret_cast<LPARAM>(&ti));
}

} // namespace nv
