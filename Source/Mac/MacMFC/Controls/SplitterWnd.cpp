#include "Source/Mac/MacMFC/Controls/SplitterWnd.h"

#include "Source/Mac/MacMFC/Controls/NVQtSplitter.h"

#include <algorithm>

namespace nv {

namespace {

constexpr float kMaxTopShare = 0.95f;
constexpr unsigned kHScrollStyle = 0x100000;
constexpr unsigned kVScrollStyle = 0x200000;

} // namespace

CSplitterWnd::CSplitterWnd() = default;

CSplitterWnd::~CSplitterWnd() = default;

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
