#include "Source/Mac/MacMFC/Controls/SplitterWnd.h"

#include "Source/Mac/MacMFC/Controls/NVQtSplitter.h"

#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CScrollView.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/WinApi/NotImplemented.h"

#include <QApplication>
#include <QLayout>
#include <QMdiSubWindow>

#include <algorithm>

namespace nv {

namespace {

constexpr float kMaxTopShare = 0.95f;
constexpr unsigned kHScrollStyle = 0x100000;
constexpr unsigned kVScrollStyle = 0x200000;

} // namespace

CSplitterWnd::CSplitterWnd() = default;

CSplitterWnd::~CSplitterWnd() {
    // A capture still held by this splitter goes with it.
    if (CWnd::GetCapture() == this)
        CWnd::ReleaseCapture();
}

bool CSplitterWnd::CreateCommon(CWnd* pParentWnd, SIZE sizeMin, unsigned dwStyle, unsigned nID) {
    auto* pSubWindow = pParentWnd ? qobject_cast<QMdiSubWindow*>(pParentWnd->GetSafeHwnd()) : nullptr;
    if (!pSubWindow || !pSubWindow->widget())
        return false;
    auto* pSplitter = new NVQtSplitter(Qt::Vertical, pSubWindow->widget());
    if (QLayout* pLayout = pSubWindow->widget()->layout())
        pLayout->addWidget(pSplitter);
    m_hWnd = pSplitter;
    m_hWndControl = pSplitter;
    m_hWndOwner = pSubWindow;
    RememberPtrToProperty();
    pParentWnd->MacSetChild(static_cast<int>(nID), this);
    pSplitter->show();
    m_pColInfo.assign(static_cast<std::size_t>(std::max(m_nMaxCols, 0)), CRowColInfo{sizeMin.cx, sizeMin.cx, -1});
    m_pRowInfo.assign(static_cast<std::size_t>(std::max(m_nMaxRows, 0)), CRowColInfo{sizeMin.cy, sizeMin.cy, -1});
    SetScrollStyle(dwStyle);
    return true;
}

bool CSplitterWnd::Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
                          unsigned dwStyle, unsigned nID) {
    m_nMaxRows = nMaxRows;
    m_nMaxCols = nMaxCols;
    m_nRows = 2;
    m_nCols = 1;
    if (!CreateCommon(pParentWnd, sizeMin, dwStyle, nID))
        return false;
    m_pDynamicViewClass = pContext ? pContext->m_pNewViewClass : nullptr;
    if (!CreateView(0, 0, m_pDynamicViewClass, sizeMin, pContext) ||
        !CreateView(1, 0, m_pDynamicViewClass, sizeMin, pContext)) {
        MacDestroy();
        DestroyWindow();
        return false;
    }
    CloseTopView();
    if (!m_pColInfo.empty())
        m_pColInfo[0].nIdealSize = sizeMin.cx;
    if (!m_pRowInfo.empty())
        m_pRowInfo[0].nIdealSize = sizeMin.cy;
    return true;
}

bool CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, unsigned dwStyle, unsigned nID) {
    m_nMaxRows = m_nRows = nRows;
    m_nMaxCols = m_nCols = nCols;
    return CreateCommon(pParentWnd, CSize(0, 0), dwStyle, nID);
}

void CSplitterWnd::SetScrollStyle(unsigned dwStyle) {
    m_bHasVScroll = (dwStyle & kVScrollStyle) != 0;
    m_bHasHScroll = (dwStyle & kHScrollStyle) != 0;
}

bool CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
    if (col >= 0 && col < static_cast<int>(m_pColInfo.size()))
        m_pColInfo[static_cast<std::size_t>(col)].nIdealSize = sizeInit.cx;
    if (row >= 0 && row < static_cast<int>(m_pRowInfo.size()))
        m_pRowInfo[static_cast<std::size_t>(row)].nIdealSize = sizeInit.cy;
    CCreateContext contextT;
    const bool bSendInitialUpdate = pContext == nullptr;
    if (!pContext) {
        if (auto* pOldView = dynamic_cast<CView*>(GetActivePane()))
            contextT.m_pCurrentDoc = pOldView->GetDocument();
        pContext = &contextT;
    }
    CObject* pObject = pViewClass ? pViewClass->CreateObject() : nullptr;
    auto* pView = dynamic_cast<CView*>(pObject);
    if (!pView) {
        delete pObject;
        return false;
    }
    if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, sizeInit.cx, sizeInit.cy), this,
                       static_cast<unsigned>(IdFromRowCol(row, col)), pContext)) {
        delete pView;
        return false;
    }
    if (QWidget* pWidget = pView->GetSafeHwnd()) {
        // The pane lives in the Qt splitter.
        if (NVQtSplitter* pSplitter = Splitter(); pSplitter && pWidget->parentWidget() != pSplitter)
            pSplitter->addWidget(pWidget);
        pWidget->show();
    }
    NotImplementedWarn("HIView API", "Source/Mac/MacMFC/Controls/SplitterWnd", 400);
    if (bSendInitialUpdate)
        pView->OnInitialUpdate();
    return true;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
    const auto found = m_childMap.find(IdFromRowCol(row, col));
    return found == m_childMap.end() ? nullptr : found->second;
}

void CSplitterWnd::MacDestroy() {
    for (int col = 0; col < m_nCols; ++col) {
        for (int row = 0; row < m_nRows; ++row) {
            if (CWnd* pPane = GetPane(row, col)) {
                pPane->OnDestroy();
                MacRemoveChild(pPane);
                delete pPane;
            }
        }
    }
}

void CSplitterWnd::DeleteView(int row, int col) {
    if (GetActivePane() == GetPane(row, col))
        ActivateNext(false);
    if (CWnd* pPane = GetPane(row, col)) {
        pPane->OnDestroy();
        MacRemoveChild(pPane);
        delete pPane;
    }
}

bool CSplitterWnd::SplitRow(int cyBefore) {
    ReopenTopView(cyBefore);
    return true;
}

CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) {
    CWnd* pView = nullptr;
    if (CFrameWnd* pFrame = GetParentFrame())
        pView = pFrame->GetActiveView();
    if (!pView)
        pView = CWnd::GetFocus();
    if (pView && !IsChildPane(pView, pRow, pCol))
        pView = nullptr;
    if (!pView) {
        if (pRow)
            *pRow = -1;
        if (pCol)
            *pCol = -1;
    }
    return pView;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd) {
    CWnd* pPane = pWnd ? pWnd : GetPane(row, col);
    if (!pPane)
        return;
    CFrameWnd* pFrame = GetParentFrame();
    if (auto* pView = dynamic_cast<CView*>(pPane); pView && pFrame)
        pFrame->SetActiveView(pView, true);
    else
        pPane->SetFocus();
}

bool CSplitterWnd::CanActivateNext(bool) {
    return GetActivePane() != nullptr && (m_nRows > 1 || m_nCols > 1);
}

bool CSplitterWnd::ActivateNext(bool bPrev) {
    int row = -1;
    int col = -1;
    if (!GetActivePane(&row, &col))
        return false;
    if (bPrev) {
        if (--col < 0) {
            col = m_nCols - 1;
            if (--row < 0)
                row = m_nRows - 1;
        }
    } else {
        if (++col >= m_nCols) {
            col = 0;
            if (++row >= m_nRows)
                row = 0;
        }
    }
    SetActivePane(row, col);
    return true;
}

bool CSplitterWnd::DoScroll(CView* pViewFrom, unsigned nScrollCode, bool bDoScroll) {
    int rowFrom = -1;
    int colFrom = -1;
    if (!IsChildPane(pViewFrom, &rowFrom, &colFrom))
        return false;
    CScrollBar* pVert = pViewFrom->GetScrollBarCtrl(SB_VERT);
    CScrollBar* pHorz = pViewFrom->GetScrollBarCtrl(SB_HORZ);
    const int nOldVert = pVert ? pVert->GetScrollPos() : 0;
    const int nOldHorz = pHorz ? pHorz->GetScrollPos() : 0;
    bool bResult = pViewFrom->OnScroll(nScrollCode, 0, bDoScroll);
    if (pVert) {
        for (int col = 0; col < m_nCols; ++col) {
            auto* pView = dynamic_cast<CView*>(GetPane(rowFrom, col));
            if (col == colFrom || !pView)
                continue;
            const int nNew = pVert->GetScrollPos();
            pVert->SetScrollPos(nOldVert, false);
            bResult |= pView->OnScroll((nScrollCode & 0xFF00u) | 0xFFu, 0, bDoScroll);
            pVert->SetScrollPos(nNew, false);
        }
    }
    if (pHorz) {
        for (int row = 0; row < m_nRows; ++row) {
            auto* pView = dynamic_cast<CView*>(GetPane(row, colFrom));
            if (row == rowFrom || !pView)
                continue;
            const int nNew = pHorz->GetScrollPos();
            pHorz->SetScrollPos(nOldHorz, false);
            bResult |= pView->OnScroll((nScrollCode & 0x00FFu) | 0xFF00u, 0, bDoScroll);
            pHorz->SetScrollPos(nNew, false);
        }
    }
    return bResult;
}

bool CSplitterWnd::DoScrollBy(CView* pViewFrom, CSize sizeScroll, bool bDoScroll) {
    int rowFrom = -1;
    int colFrom = -1;
    if (!IsChildPane(pViewFrom, &rowFrom, &colFrom))
        return false;
    bool bResult = pViewFrom->OnScrollBy(sizeScroll, bDoScroll);
    for (int col = 0; col < m_nCols; ++col) {
        if (auto* pView = dynamic_cast<CView*>(GetPane(rowFrom, col)); pView && col != colFrom)
            bResult |= pView->OnScrollBy(CSize(0, sizeScroll.cy), bDoScroll);
    }
    for (int row = 0; row < m_nRows; ++row) {
        if (auto* pView = dynamic_cast<CView*>(GetPane(row, colFrom)); pView && row != rowFrom)
            bResult |= pView->OnScrollBy(CSize(sizeScroll.cx, 0), bDoScroll);
    }
    return bResult;
}

void CSplitterWnd::StartTracking(int ht) {
    if (ht == 0)
        return;
    if (auto* pView = dynamic_cast<CView*>(GetActivePane()))
        pView->OnActivateFrame(0, GetParentFrame());
    SetCapture();
    SetFocus();
    m_bTracking = true;
    m_htTrack = ht;
}

void CSplitterWnd::StopTracking(bool) {
    // The Qt splitter does the dragging; what matters here is that a capture taken by StartTracking ends.
    if (!m_bTracking)
        return;
    m_bTracking = false;
    m_htTrack = 0;
    if (CWnd::GetCapture() == this)
        CWnd::ReleaseCapture();
}

bool CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) {
    bool bPane = false;
    int nId = 0;
    if (pWnd && pWnd->GetSafeHwnd() && GetSafeHwnd() && pWnd->GetSafeHwnd()->parentWidget() == GetSafeHwnd()) {
        nId = pWnd->GetDlgCtrlID();
        bPane = nId >= kFirstPaneId && nId <= kLastPaneId;
    }
    if (pRow)
        *pRow = bPane ? (nId - kFirstPaneId) >> 4 : -1;
    if (pCol)
        *pCol = bPane ? (nId & 0x0F) : -1;
    return bPane;
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
    const bool bIn = row >= 0 && row < static_cast<int>(m_pRowInfo.size());
    cyCur = bIn ? m_pRowInfo[row].nCurSize : 0;
    cyMin = bIn ? m_pRowInfo[row].nMinSize : 0;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
    const bool bIn = col >= 0 && col < static_cast<int>(m_pColInfo.size());
    cxCur = bIn ? m_pColInfo[col].nCurSize : 0;
    cxMin = bIn ? m_pColInfo[col].nMinSize : 0;
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
    if (row < 0 || row >= static_cast<int>(m_pRowInfo.size()))
        return;
    m_pRowInfo[row].nIdealSize = cyIdeal;
    m_pRowInfo[row].nMinSize = cyMin;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
    if (col < 0 || col >= static_cast<int>(m_pColInfo.size()))
        return;
    m_pColInfo[col].nIdealSize = cxIdeal;
    m_pColInfo[col].nMinSize = cxMin;
}

unsigned CSplitterWnd::GetScrollStyle() const {
    return (m_bHasVScroll ? kVScrollStyle : 0u) | (m_bHasHScroll ? kHScrollStyle : 0u);
}

bool CSplitterWnd::CreateScrollBarCtrl(unsigned, unsigned) {
    return false;
}

NVQtSplitter* CSplitterWnd::Splitter() const {
    return dynamic_cast<NVQtSplitter*>(GetSafeHwnd());
}

int CSplitterWnd::ClientHeight() const {
    RECT rect{};
    GetClientRect(&rect);
    return rect.bottom - rect.top;
}

void CSplitterWnd::CloseTopView() {
    if (NVQtSplitter* pSplitter = Splitter())
        pSplitter->SetSplitRatio(0.0f);
}

void CSplitterWnd::ReopenTopView(int nHeight) {
    NVQtSplitter* pSplitter = Splitter();
    const int nClient = ClientHeight();
    if (!pSplitter || nClient <= 0)
        return;
    const float ratio = std::min(static_cast<float>(nHeight) / static_cast<float>(nClient), kMaxTopShare);
    pSplitter->SetSplitRatio(ratio);
}

int CSplitterWnd::GetTopViewHeight() const {
    const NVQtSplitter* pSplitter = Splitter();
    if (!pSplitter)
        return 0;
    return static_cast<int>(static_cast<float>(ClientHeight()) * pSplitter->GetSplitRatio());
}

} // namespace nv
