/*
 * Runs a grid of view panes inside a QSplitter that sits in an MDI subwindow. Panes and shared
 * scroll bars are found in the child map by numeric ids worked out from row and column, so
 * deleting a row or column renumbers what lies behind it. Minimum, ideal and current sizes are
 * kept per row and column, sized for the maximum grid when the window is created. Mouse and
 * keyboard input becomes a hit code that starts tracking under a mouse capture, while the Qt
 * splitter moves its own handles. Scrolling one pane is repeated in the panes that share its row
 * or column.
 */
#include "Source/Mac/MacMFC/Controls/SplitterWnd.h"

#include "Source/Mac/MacMFC/Controls/NVQtSplitter.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CScrollView.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/WinApi/Input.h"
#include "Source/Mac/MacMFC/WinApi/NotImplemented.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLayout>
#include <QMdiSubWindow>
#include <QPointer>

#include <algorithm>

namespace nv {

namespace {

// Upper bound for the top pane's share of the height, so that ReopenTopView leaves the lower pane
// at least a twentieth.
constexpr float kMaxTopShare = 0.95f;
// The window style bit of a splitter that splits and joins on its own.
constexpr unsigned kDynamicSplit = 0x01;
// A shared bar's id is its base plus the index of its column (horizontal bars) or row (vertical
// bars). DeleteRow, DeleteColumn and ScrollPanesAlong all rely on this numbering.
constexpr int kFirstHScrollId = 0xEA00;
constexpr int kFirstVScrollId = 0xEA10;
// Hit codes.
constexpr int kHitVSplitterBox = 1;
constexpr int kHitHSplitterBox = 2;
constexpr int kHitBothSplitterBox = 3;
// The bar after row i is 101 + i and the bar after column i is 201 + i; the ranges are told apart
// by comparing with the start of the next one.
constexpr int kHitFirstRowBar = 101;
constexpr int kHitFirstColBar = 201;
// A crossing is 301 + row * 15 + col and is taken apart with / 15 and % 15. Row bar 1 with column
// bar 2 gives 318: 17 / 15 is 1 and 17 % 15 is 2.
constexpr int kHitFirstIntersection = 301;
constexpr int kSmCxVScroll = 2;
constexpr int kSmCyHScroll = 3;
constexpr unsigned kSizeMinimized = 1;
constexpr unsigned kVkReturn = 13;
constexpr unsigned kVkEscape = 27;
constexpr unsigned kVkLeft = 37;
constexpr unsigned kVkUp = 38;
constexpr unsigned kVkRight = 39;
constexpr unsigned kVkDown = 40;
// Bit in the wheel message's flags that selects the horizontal bars instead of the vertical ones.
constexpr unsigned kWheelHorizontal = 0x8000;

// The position of a split bar that a drag or click finds: the sum of the sizes before it and their gaps.
int BarIndexAt(const std::vector<CSplitterWnd::CRowColInfo>& info, int nCount, int nStart, int nGap, int v) {
    int pos = nStart;
    // Stops one short of the count because no bar follows the last row or column. With sizes 100,
    // 80, 60, start 2 and gap 5, bar 0 covers 102 to 106 and bar 1 covers 187 to 191, so 104 gives
    // 0 and 107 gives -1.
    for (int i = 0; i + 1 < nCount && i < static_cast<int>(info.size()); ++i) {
        // A negative size counts as zero, so it can't pull the later bars backwards.
        pos += std::max(info[static_cast<std::size_t>(i)].nCurSize, 0);
        if (v >= pos && v < pos + nGap)
            return i;
        pos += nGap;
    }
    return -1;
}

} // namespace

CSplitterWnd::CSplitterWnd() = default;

// The splitterMoved connection goes first because its lambda holds this object, and the Qt
// splitter may outlive it.
CSplitterWnd::~CSplitterWnd() {
    QObject::disconnect(m_barMoved);
    // The box calls back into this window.
    delete m_pSplitBox;
    // A capture still held by this splitter goes with it.
    if (CWnd::GetCapture() == this)
        CWnd::ReleaseCapture();
}

// Builds what Create and CreateStatic share. The parent has to be an MDI subwindow that already
// has an inner widget; otherwise it returns false before anything is made. The caller must have
// set the maximum row and column counts, since the size records are allocated from them here.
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
    // The splitter is also the connection's context, so Qt drops the connection when the splitter
    // dies first; the stored handle covers the case where this object dies first.
    m_barMoved = QObject::connect(pSplitter, &QSplitter::splitterMoved, pSplitter,
                                  [this](int, int index) { OnSplitBarMoved(index); });
    // Kept because IsDynamic consults it in addition to the window's current style.
    m_dwCreateStyle = dwStyle;
    // One record for each possible column, not for each present one, so that SplitColumn finds the
    // record of the new column already there. A negative maximum gives an empty list.
    m_pColInfo.assign(static_cast<std::size_t>(std::max(m_nMaxCols, 0)), CRowColInfo{sizeMin.cx, sizeMin.cx, -1});
    m_pRowInfo.assign(static_cast<std::size_t>(std::max(m_nMaxRows, 0)), CRowColInfo{sizeMin.cy, sizeMin.cy, -1});
    SetScrollStyle(dwStyle);
    return true;
}

// Makes a splitter that starts with two stacked panes of the context's view class, the upper one
// closed. Without a context there is no view class, so the first CreateView fails and so does
// Create.
bool CSplitterWnd::Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
                          unsigned dwStyle, unsigned nID) {
    m_nMaxRows = nMaxRows;
    m_nMaxCols = nMaxCols;
    m_nRows = 2;
    m_nCols = 1;
    if (!CreateCommon(pParentWnd, sizeMin, dwStyle, nID))
        return false;
    m_pDynamicViewClass = pContext ? pContext->m_pNewViewClass : nullptr;
    // The class is remembered for the panes that SplitColumn makes later. If either pane fails,
    // the panes already made are destroyed before the window itself.
    if (!CreateView(0, 0, m_pDynamicViewClass, sizeMin, pContext) ||
        !CreateView(1, 0, m_pDynamicViewClass, sizeMin, pContext)) {
        MacDestroy();
        DestroyWindow();
        return false;
    }
    // The upper pane exists from the start but gets no height; SplitRow later gives it a share
    // instead of making a view.
    CloseTopView();
    if (!m_pColInfo.empty())
        m_pColInfo[0].nIdealSize = sizeMin.cx;
    if (!m_pRowInfo.empty())
        m_pRowInfo[0].nIdealSize = sizeMin.cy;
    return true;
}

// Makes the window without panes; the caller fills the cells with CreateView. The maximum equals
// the current count, so the tests for room to split fail: no split box is offered and SplitColumn
// refuses.
bool CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, unsigned dwStyle, unsigned nID) {
    m_nMaxRows = m_nRows = nRows;
    m_nMaxCols = m_nCols = nCols;
    return CreateCommon(pParentWnd, CSize(0, 0), dwStyle, nID);
}

void CSplitterWnd::SetScrollStyle(unsigned dwStyle) {
    m_bHasVScroll = (dwStyle & kVScrollStyle) != 0;
    m_bHasHScroll = (dwStyle & kHScrollStyle) != 0;
}

// Creates the view for one cell and puts its widget in the Qt splitter. The requested size becomes
// the ideal size of the whole row and column, so the last pane created in a row or column decides
// it.
bool CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
    if (col >= 0 && col < static_cast<int>(m_pColInfo.size()))
        m_pColInfo[static_cast<std::size_t>(col)].nIdealSize = sizeInit.cx;
    if (row >= 0 && row < static_cast<int>(m_pRowInfo.size()))
        m_pRowInfo[static_cast<std::size_t>(row)].nIdealSize = sizeInit.cy;
    CCreateContext contextT;
    // Has to be read before pContext is pointed at the local context. A caller without a context
    // gets the active pane's document and the initial update from here; a caller with one sends
    // the update itself.
    const bool bSendInitialUpdate = pContext == nullptr;
    if (!pContext) {
        if (auto* pOldView = dynamic_cast<CView*>(GetActivePane()))
            contextT.m_pCurrentDoc = pOldView->GetDocument();
        pContext = &contextT;
    }
    CObject* pObject = pViewClass ? pViewClass->CreateObject() : nullptr;
    // The runtime class may make any CObject. One that is not a CView is deleted here, as nobody
    // else owns it yet; a null class or failed creation ends the same way.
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
    // A widget that already has the splitter as its parent is not added again, since adding it
    // would move it to the end of the splitter.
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

// Looks the cell up by id, so after a renumbering the same cell can give another window. Null for
// a cell without a pane.
CWnd* CSplitterWnd::GetPane(int row, int col) const {
    const auto found = m_childMap.find(IdFromRowCol(row, col));
    return found == m_childMap.end() ? nullptr : found->second;
}

// Nothing to lay out: QSplitter has already resized its widgets when it signals the move.
void CSplitterWnd::OnSplitBarMoved(int) {}

// Takes a pane out of the child map and deletes its window object at once, its widget later. The
// pointer passed in is dangling on return.
void CSplitterWnd::DestroyPane(CWnd* pPane) {
    // OnDestroy or the window object's destructor may take the widget along; the QPointer then
    // turns null and the later steps are skipped.
    const QPointer<QWidget> pWidget = pPane->GetSafeHwnd();
    pPane->OnDestroy();
    // Must come before the delete, or GetPane could hand out a dead window.
    MacRemoveChild(pPane);
    // The widget is deleted from the event loop, and before the scroll bars that the window object lets go of
    // when it goes: deleting the widget takes the bars with it, whereas a bar deleted first would leave the
    // scroll area pointing at it.
    if (pWidget)
        pWidget->deleteLater();
    delete pPane;
    // Until then it is out of the splitter, so that nothing lays it out or shows it again.
    if (pWidget) {
        // Hidden first because a widget without a parent counts as a top-level window.
        pWidget->hide();
        pWidget->setParent(nullptr);
    }
}

// Destroys the panes of the current grid. Cells are looked up one at a time, since each
// DestroyPane changes the child map.
void CSplitterWnd::MacDestroy() {
    delete m_pSplitBox;
    for (int col = 0; col < m_nCols; ++col) {
        for (int row = 0; row < m_nRows; ++row) {
            if (CWnd* pPane = GetPane(row, col))
                DestroyPane(pPane);
        }
    }
}

// Moves the activation on before the pane dies, so that the frame is not left with a deleted
// active view when another pane can take over. If both lookups give null, ActivateNext finds no
// active pane and does nothing.
void CSplitterWnd::DeleteView(int row, int col) {
    if (GetActivePane() == GetPane(row, col))
        ActivateNext(false);
    if (CWnd* pPane = GetPane(row, col))
        DestroyPane(pPane);
}

// Gives the upper pane cyBefore pixels of the height; no view is made and the row count stays as
// it is.
bool CSplitterWnd::SplitRow(int cyBefore) {
    ReopenTopView(cyBefore);
    UpdateSplitBox();
    return true;
}

// Brings the split box at the top of the first pane's scroll bar into line with the grid. It is
// wanted only in a dynamic splitter with vertical scrolling, room for another row and a scroll
// area in cell 0,0. Call it after anything that changes one of these, as SplitRow and DeleteRow
// do.
void CSplitterWnd::UpdateSplitBox() {
    CWnd* pFirst = GetPane(0, 0);
    auto* pArea = pFirst ? qobject_cast<QAbstractScrollArea*>(pFirst->GetSafeHwnd()) : nullptr;
    const bool bWanted = IsDynamic() && m_bHasVScroll && m_nRows >= 1 && m_nRows < m_nMaxRows && pArea && Splitter();
    if (!bWanted) {
        if (m_pSplitBox) {
            // The box may be telling of its own drop right now: it goes once that is over.
            m_pSplitBox->hide();
            m_pSplitBox->deleteLater();
            m_pSplitBox = nullptr;
        }
        // -1 means that no policy is saved. Otherwise the pane gets back the scroll bar policy it
        // had before the box was added.
        if (pArea && m_nPaneBarPolicy >= 0)
            pArea->setVerticalScrollBarPolicy(static_cast<Qt::ScrollBarPolicy>(m_nPaneBarPolicy));
        m_nPaneBarPolicy = -1;
        return;
    }
    // The box is already in the present first pane. After a renumbering cell 0,0 may hold another
    // widget, and then a new box is made for that one.
    if (m_pSplitBox && m_pSplitBox->parentWidget() && pArea->isAncestorOf(m_pSplitBox))
        return;
    // A drop splits at its height, as a dragged split box does; a double click at half the height.
    m_pSplitBox = new NVQtSplitBox(Splitter(), [this](int y) {
        // A drop too near either end is ignored, as one of the panes would fall below the minimum.
        // With a minimum of 30 and a height of 200, drops from 30 to 170 split.
        const int least = m_pRowInfo.empty() ? 0 : m_pRowInfo[0].nMinSize;
        const int height = ClientHeight();
        if (y < least || y > height - least)
            return;
        SplitRow(y);
    });
    pArea->addScrollBarWidget(m_pSplitBox, Qt::AlignTop);
    // Saved only once; a second pass would otherwise record the forced policy as the pane's own.
    if (m_nPaneBarPolicy < 0)
        m_nPaneBarPolicy = pArea->verticalScrollBarPolicy();
    // Scroll bar widgets show only together with their bar, so the bar has to stay even when the
    // content fits.
    pArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pSplitBox->show();
}

// Size left for the new part when the first takes nBeforeSize, or -1 if either would be below its
// minimum. A current size of 200 split at 80 with a 7 pixel bar leaves 113. It reads the record
// after pInfoBefore too, so that one must exist.
int _AfxCanSplitRowCol(const CSplitterWnd::CRowColInfo* pInfoBefore, int nBeforeSize, int nSizeSplitter) {
    if (!pInfoBefore || nBeforeSize < pInfoBefore[0].nMinSize)
        return -1;
    const int nNewSize = pInfoBefore[0].nCurSize - nBeforeSize - nSizeSplitter;
    return nNewSize < pInfoBefore[1].nMinSize ? -1 : nNewSize;
}

void _AfxDeferClientPos(AFX_SIZEPARENTPARAMS* lpLayout, CWnd* pWnd, int x, int y, int cx, int cy, bool) {
    QWidget* hWnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    if (!hWnd)
        return;
    const CRect rect(x, y, x + cx, y + cy);
    const QRect geometry = hWnd->geometry();
    // CRect's right and bottom lie one past the last pixel whereas QRect::right() is the last
    // pixel itself, so the edges are built from width and height. Otherwise unchanged windows
    // would seem to have moved.
    const CRect rectOld(geometry.left(), geometry.top(), geometry.left() + geometry.width(),
                        geometry.top() + geometry.height());
    if (rect != rectOld)
        AfxRepositionWindow(lpLayout, hWnd, &rect);
}

// Cuts the last column in two at cxBefore, a client coordinate, and fills the new column with
// views of the remembered class. On failure the column count and the panes are put back.
bool CSplitterWnd::SplitColumn(int cxBefore) {
    const int colNew = m_nCols;
    // The last test also guards the lookup of the new column's record in _AfxCanSplitRowCol.
    if (colNew <= 0 || colNew >= m_nMaxCols || colNew >= static_cast<int>(m_pColInfo.size()))
        return false;
    cxBefore -= m_cxBorder;
    const int cxNew = _AfxCanSplitRowCol(&m_pColInfo[static_cast<std::size_t>(colNew - 1)], cxBefore, m_cxSplitter);
    if (cxNew < 0)
        return false;
    // A refused bar ends the split here, while the grid is still unchanged.
    if (m_bHasHScroll && !CreateScrollBarCtrl(kHScrollStyle, static_cast<unsigned>(kFirstHScrollId + colNew)))
        return false;
    ++m_nCols;
    for (int row = 0; row < m_nRows; ++row) {
        const int cy =
            row < static_cast<int>(m_pRowInfo.size()) ? m_pRowInfo[static_cast<std::size_t>(row)].nCurSize : 0;
        if (!CreateView(row, colNew, m_pDynamicViewClass, CSize(cxNew, cy), nullptr)) {
            // Only the rows above the failed one have a pane in the new column. The count drops
            // after they are gone, because DeleteView may walk the grid to find the next active
            // pane.
            for (int made = 0; made < row; ++made)
                DeleteView(made, colNew);
            --m_nCols;
            return false;
        }
    }
    m_pColInfo[static_cast<std::size_t>(colNew - 1)].nIdealSize = cxBefore;
    m_pColInfo[static_cast<std::size_t>(colNew)].nIdealSize = cxNew;
    RecalcLayout();
    return true;
}

// The bit may come from the creation style or from the window's present style; either is enough.
bool CSplitterWnd::IsDynamic() const {
    return ((m_dwCreateStyle | GetStyle()) & kDynamicSplit) != 0;
}

// Gives a pane or scroll bar a new id and files it again under that id, so that GetDlgCtrlID and
// the child map keep agreeing. IsChildPane reads the first, GetPane the second.
void CSplitterWnd::RenumberPane(CWnd* pPane, int nID) {
    if (!pPane)
        return;
    pPane->SetDlgCtrlID(nID);
    MacRemoveChild(pPane);
    MacSetChild(nID, pPane);
}

// Removes a row with its panes and shared bar, then moves the rows below it up by one id. Out of
// range indexes are ignored, which OnLButtonDblClk and TrackRowSize may rely on.
void CSplitterWnd::DeleteRow(int rowDelete) {
    if (rowDelete < 0 || rowDelete >= m_nRows)
        return;
    int rowActive = -1;
    int colActive = -1;
    // The activation leaves the row as a whole; left to DeleteView, it could step to the next pane
    // of the same dying row. Of two rows, deleting 0 activates 1 and deleting 1 activates 0.
    if (GetActivePane(&rowActive, &colActive) && rowActive == rowDelete)
        SetActivePane(rowDelete + 1 < m_nRows ? rowDelete + 1 : 0, colActive);
    for (int col = 0; col < m_nCols; ++col)
        DeleteView(rowDelete, col);
    // The bar is held by pointer from here on, because the loop below gives its id to the next
    // row's bar.
    const auto bar = m_childMap.find(kFirstVScrollId + rowDelete);
    CWnd* pBar = bar == m_childMap.end() ? nullptr : bar->second;
    // Runs upwards so that each target row has already been vacated. Deleting row 0 of three turns
    // row 1 into 0 and then row 2 into 1.
    for (int row = rowDelete + 1; row < m_nRows; ++row) {
        for (int col = 0; col < m_nCols; ++col)
            RenumberPane(GetPane(row, col), IdFromRowCol(row - 1, col));
        if (const auto next = m_childMap.find(kFirstVScrollId + row); next != m_childMap.end())
            RenumberPane(next->second, kFirstVScrollId + row - 1);
    }
    // Lowered only now, as the loops above need the old count to reach the last row.
    --m_nRows;
    if (pBar) {
        MacRemoveChild(pBar);
        pBar->DestroyWindow();
    }
    RecalcLayout();
    UpdateSplitBox();
}

// The same steps as DeleteRow turned sideways, with the horizontal bars: activate elsewhere,
// delete the panes, renumber the columns to the right, then drop the count and the bar.
void CSplitterWnd::DeleteColumn(int colDelete) {
    if (colDelete < 0 || colDelete >= m_nCols)
        return;
    int rowActive = -1;
    int colActive = -1;
    if (GetActivePane(&rowActive, &colActive) && colActive == colDelete)
        SetActivePane(rowActive, colDelete + 1 < m_nCols ? colDelete + 1 : 0);
    for (int row = 0; row < m_nRows; ++row)
        DeleteView(row, colDelete);
    const auto bar = m_childMap.find(kFirstHScrollId + colDelete);
    CWnd* pBar = bar == m_childMap.end() ? nullptr : bar->second;
    for (int col = colDelete + 1; col < m_nCols; ++col) {
        for (int row = 0; row < m_nRows; ++row)
            RenumberPane(GetPane(row, col), IdFromRowCol(row, col - 1));
        if (const auto next = m_childMap.find(kFirstHScrollId + col); next != m_childMap.end())
            RenumberPane(next->second, kFirstHScrollId + col - 1);
    }
    --m_nCols;
    if (pBar) {
        MacRemoveChild(pBar);
        pBar->DestroyWindow();
    }
    RecalcLayout();
}

// Asks the frame for its active view and falls back to the focus window only if there is none.
// Whatever is found must be a pane of this splitter; if not, the result is null and both indexes,
// where asked for, are -1.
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

// A given window takes precedence over row and column. Views are activated through the frame,
// because that is where GetActivePane looks first; other panes merely get the focus.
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

// Steps through the grid row by row and wraps at the ends. In a 2 by 2 grid, forward from 0,1
// leads to 1,0 and from 1,1 to 0,0; backward from 0,0 leads to 1,1. Returns false only when no
// pane is active; an empty target cell leaves the activation where it was.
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

// Scrolls the given view and repeats the movement in the panes that share its bars. The high byte
// of the code is the vertical part and goes to the panes of the same row; the low byte is the
// horizontal part and goes to those of the same column.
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
            // The bar is shared, so it goes back to the old position for each further pane and
            // then forward again. If the first view took it from 40 to 50, the next one also
            // starts at 40, and the bar ends at 50.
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

// Like DoScroll, with distances. A scroll by 10,20 passes 0,20 to the other panes of the row and
// 10,0 to those of the column.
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

// Gives the rectangle of a hit code and, as a side effect, sets m_rectLimit to the range its
// tracker may move in. A code without a bar gives an empty rectangle and the whole inside as
// limit.
void CSplitterWnd::GetHitRect(int ht, CRect& rectHit) {
    CRect inside;
    GetClientRect(&inside);
    inside.InflateRect(-m_cxBorder, -m_cyBorder);
    m_rectLimit = inside;
    rectHit.SetRectEmpty();
    if (ht == kHitVSplitterBox) {
        rectHit = CRect(inside.left, inside.top, inside.right, inside.top + m_cySplitter);
        // The limit applies to the tracker's top edge, so it ends one bar thickness early to keep
        // the whole bar in view.
        m_rectLimit.bottom -= m_cySplitter;
    } else if (ht == kHitHSplitterBox) {
        rectHit = CRect(inside.left, inside.top, inside.left + m_cxSplitter, inside.bottom);
        m_rectLimit.right -= m_cxSplitter;
    } else if (ht >= kHitFirstRowBar && ht < kHitFirstColBar) {
        const int row = ht - kHitFirstRowBar;
        if (row + 1 >= m_nRows || row >= static_cast<int>(m_pRowInfo.size()))
            return;
        // With a top of 2, row sizes 100 and 80 and a gap of 5, the bar after row 1 has its limit
        // start at 107 and its rectangle run from 187 to 192.
        int y = inside.top;
        for (int i = 0; i < row; ++i)
            y += std::max(m_pRowInfo[static_cast<std::size_t>(i)].nCurSize, 0) + m_cySplitterGap;
        // The bar may not pass the top of the row above it.
        m_rectLimit.top = std::max(static_cast<int>(m_rectLimit.top), y);
        y += std::max(m_pRowInfo[static_cast<std::size_t>(row)].nCurSize, 0);
        rectHit = CRect(inside.left, y, inside.right, y + m_cySplitterGap);
        m_rectLimit.bottom -= m_cySplitterGap;
    } else if (ht >= kHitFirstColBar && ht < kHitFirstIntersection) {
        const int col = ht - kHitFirstColBar;
        if (col + 1 >= m_nCols || col >= static_cast<int>(m_pColInfo.size()))
            return;
        int x = inside.left;
        for (int i = 0; i < col; ++i)
            x += std::max(m_pColInfo[static_cast<std::size_t>(i)].nCurSize, 0) + m_cxSplitterGap;
        m_rectLimit.left = std::max(static_cast<int>(m_rectLimit.left), x);
        x += std::max(m_pColInfo[static_cast<std::size_t>(col)].nCurSize, 0);
        rectHit = CRect(x, inside.top, x + m_cxSplitterGap, inside.bottom);
        m_rectLimit.right -= m_cxSplitterGap;
    }
}

// Begins a drag for a hit code; 0 means that nothing was hit and is ignored. Sets up one tracker,
// or two at a crossing, then takes the capture, on which OnMouseMove depends for as long as the
// drag lasts.
void CSplitterWnd::StartTracking(int ht) {
    if (ht == 0)
        return;
    m_bTracking2 = false;
    if (ht == kHitBothSplitterBox || ht >= kHitFirstIntersection) {
        // Both trackers move: the row tracker up and down, the column tracker sideways, each within its own
        // limit; the limit kept is the room both share.
        const int rowHit =
            ht == kHitBothSplitterBox ? kHitVSplitterBox : kHitFirstRowBar + (ht - kHitFirstIntersection) / 15;
        const int colHit =
            ht == kHitBothSplitterBox ? kHitHSplitterBox : kHitFirstColBar + (ht - kHitFirstIntersection) % 15;
        GetHitRect(rowHit, m_rectTracker);
        // Copied because the next GetHitRect overwrites m_rectLimit. The combined limit takes top
        // and bottom from the row bar, left and right from the column bar.
        const CRect rectRowLimit = m_rectLimit;
        GetHitRect(colHit, m_rectTracker2);
        m_rectLimit = CRect(m_rectLimit.left, rectRowLimit.top, m_rectLimit.right, rectRowLimit.bottom);
        m_bTracking2 = true;
        if (ht == kHitBothSplitterBox) {
            CRect inside;
            GetInsideRect(inside);
            // The box rectangles lie at the top and left edges, so both trackers are moved to the
            // middle of the area to start from there.
            m_rectTracker.OffsetRect(0, inside.Height() / 2);
            m_rectTracker2.OffsetRect(inside.Width() / 2, 0);
        }
    } else {
        GetHitRect(ht, m_rectTracker);
    }
    if (auto* pView = dynamic_cast<CView*>(GetActivePane()))
        pView->OnActivateFrame(0, GetParentFrame());
    SetCapture();
    SetFocus();
    m_bTracking = true;
    m_htTrack = ht;
}

// Takes no notice of whether the drag was accepted or cancelled. Calling it without a drag does
// nothing.
void CSplitterWnd::StopTracking(bool) {
    // The Qt splitter does the dragging; what matters here is that a capture taken by StartTracking ends.
    if (!m_bTracking)
        return;
    m_bTracking = false;
    m_bTracking2 = false;
    m_htTrack = 0;
    // Another window may have taken the capture meanwhile, and that one must not be released.
    if (CWnd::GetCapture() == this)
        CWnd::ReleaseCapture();
}

// Turns a client point into a hit code, 0 for none. Split boxes win over bars, and they exist only
// while the grid may still grow in that direction.
int CSplitterWnd::HitTest(CPoint pt) const {
    CRect inside;
    GetClientRect(&inside);
    inside.InflateRect(-m_cxBorder, -m_cyBorder);
    if (!inside.PtInRect(pt))
        return 0;
    // The split boxes sit above the vertical bar and left of the horizontal one.
    if (m_bHasVScroll && m_nRows < m_nMaxRows) {
        const CRect box(inside.right - GetSystemMetrics(kSmCxVScroll), inside.top, inside.right,
                        inside.top + m_cySplitter);
        if (box.PtInRect(pt))
            return kHitVSplitterBox;
    }
    if (m_bHasHScroll && m_nCols < m_nMaxCols) {
        const CRect box(inside.left, inside.bottom - GetSystemMetrics(kSmCyHScroll), inside.left + m_cxSplitter,
                        inside.bottom);
        if (box.PtInRect(pt))
            return kHitHSplitterBox;
    }
    const int col = BarIndexAt(m_pColInfo, m_nCols, inside.left, m_cxSplitterGap, pt.x);
    const int row = BarIndexAt(m_pRowInfo, m_nRows, inside.top, m_cySplitterGap, pt.y);
    // Tested before the single bars, since at a crossing both indexes are found and either test
    // below would hide it.
    if (col >= 0 && row >= 0)
        return kHitFirstIntersection + row * 15 + col;
    if (col >= 0)
        return kHitFirstColBar + col;
    if (row >= 0)
        return kHitFirstRowBar + row;
    return 0;
}

// Applies a bar position y, in the splitter's client coordinates, to the row above the bar.
// Converted to the pane's own coordinates it is the row's new height. In a dynamic splitter a row
// squeezed below its minimum is deleted.
void CSplitterWnd::TrackRowSize(int y, int row) {
    if (row < 0 || row >= m_nRows || row >= static_cast<int>(m_pRowInfo.size()))
        return;
    CPoint pt(0, y);
    if (CWnd* pPane = GetPane(row, 0)) {
        ClientToScreen(&pt);
        pPane->ScreenToClient(&pt);
    }
    CRowColInfo& info = m_pRowInfo[static_cast<std::size_t>(row)];
    info.nIdealSize = pt.y;
    const bool bDynamic = IsDynamic();
    if (pt.y < info.nMinSize) {
        info.nIdealSize = 0;
        if (bDynamic)
            DeleteRow(row);
    } else if (row + 1 < m_nRows && row + 1 < static_cast<int>(m_pRowInfo.size())) {
        const CRowColInfo& next = m_pRowInfo[static_cast<std::size_t>(row + 1)];
        // Checks what is left for the next row. With heights 100 and 80 and a next minimum of 30,
        // y = 150 leaves exactly 30 and keeps it, whereas y = 160 deletes it.
        if (info.nCurSize + next.nCurSize < pt.y + next.nMinSize && bDynamic)
            DeleteRow(row + 1);
    }
}

// TrackRowSize turned sideways: x becomes the width of the column, and a column left with less
// than its minimum is deleted if the splitter is dynamic.
void CSplitterWnd::TrackColumnSize(int x, int col) {
    if (col < 0 || col >= m_nCols || col >= static_cast<int>(m_pColInfo.size()))
        return;
    CPoint pt(x, 0);
    if (CWnd* pPane = GetPane(0, col)) {
        ClientToScreen(&pt);
        pPane->ScreenToClient(&pt);
    }
    CRowColInfo& info = m_pColInfo[static_cast<std::size_t>(col)];
    info.nIdealSize = pt.x;
    const bool bDynamic = IsDynamic();
    if (pt.x < info.nMinSize) {
        info.nIdealSize = 0;
        if (bDynamic)
            DeleteColumn(col);
    } else if (col + 1 < m_nCols && col + 1 < static_cast<int>(m_pColInfo.size())) {
        const CRowColInfo& next = m_pColInfo[static_cast<std::size_t>(col + 1)];
        if (info.nCurSize + next.nCurSize < pt.x + next.nMinSize && bDynamic)
            DeleteColumn(col + 1);
    }
}

// Starts a drag without the mouse. Existing bars come first, the crossing if there are both kinds;
// otherwise it takes the split boxes of the directions that may still grow. False for a single
// cell that can't be split.
bool CSplitterWnd::DoKeyboardSplit() {
    int ht = 0;
    if (m_nRows > 1)
        ht = m_nCols == 1 ? kHitFirstRowBar : kHitFirstIntersection;
    else if (m_nCols > 1)
        ht = kHitFirstColBar;
    else if (m_nMaxCols > 1 && m_nMaxRows > 1)
        ht = kHitBothSplitterBox;
    else if (m_nMaxCols > 1)
        ht = kHitHSplitterBox;
    else if (m_nMaxRows > 1)
        ht = kHitVSplitterBox;
    else
        return false;
    StartTracking(ht);
    return true;
}

// ---- Window events

void CSplitterWnd::ScrollPanesAlong(bool bHorz, unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) {
    if (!pScrollBar)
        return;
    // The bar's id tells which column or row it serves: horizontal bar 0xEA01 serves column 1, and
    // the panes of that column scroll in turn from row 0 down.
    const int index = pScrollBar->GetDlgCtrlID() - (bHorz ? kFirstHScrollId : kFirstVScrollId);
    const int nCount = bHorz ? m_nRows : m_nCols;
    const int nOldPos = pScrollBar->GetScrollPos();
    for (int i = 0; i < nCount; ++i) {
        CWnd* pPane = bHorz ? GetPane(i, index) : GetPane(index, i);
        if (!pPane)
            break;
        // Each pane scrolls from where the bar stood, not from where the previous pane left it.
        if (i > 0)
            pScrollBar->SetScrollPos(nOldPos, false);
        if (bHorz)
            pPane->OnHScroll(nSBCode, nPos, pScrollBar);
        else
            pPane->OnVScroll(nSBCode, nPos, pScrollBar);
    }
}

void CSplitterWnd::OnHScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) {
    ScrollPanesAlong(true, nSBCode, nPos, pScrollBar);
}

void CSplitterWnd::OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) {
    ScrollPanesAlong(false, nSBCode, nPos, pScrollBar);
}

// Passes the wheel to each scroll view whose bar is enabled, whichever pane the pointer is over.
bool CSplitterWnd::OnMouseWheel(unsigned nFlags, short zDelta, CPoint pt) {
    const bool bHorz = (nFlags & kWheelHorizontal) != 0;
    for (int row = 0; row < m_nRows; ++row) {
        for (int col = 0; col < m_nCols; ++col) {
            auto* pView = dynamic_cast<CScrollView*>(GetPane(row, col));
            CScrollBar* pBar = pView ? pView->GetScrollBarCtrl(bHorz ? SB_HORZ : SB_VERT) : nullptr;
            if (!pBar || !pBar->IsWindowEnabled())
                continue;
            const int nOldPos = pBar->GetScrollPos();
            pView->DoMouseWheel(nFlags, zDelta, pt);
            // The next pane sharing the bar has to start from the same position, so the bar is put
            // back except after the last one. With two columns and a bar at 40, the left pane
            // scrolls and the bar returns to 40; the right pane's result then stays.
            if (bHorz ? row < m_nRows - 1 : col < m_nCols - 1)
                pBar->SetScrollPos(nOldPos, false);
        }
    }
    return true;
}

// Minimised and empty sizes skip the layout, as there is no room to divide among the panes.
void CSplitterWnd::OnSize(unsigned nType, int cx, int cy) {
    if (nType != kSizeMinimized && cx > 0 && cy > 0)
        RecalcLayout();
    CWnd::OnSize(nType, cx, cy);
}

LRESULT CSplitterWnd::OnDisplayChange(WPARAM, LPARAM) {
    if (!IsIconic() && IsWindowVisible())
        RecalcLayout();
    return 0;
}

// A press during a drag doesn't start a second one, and a press beside the bars gives hit code 0,
// which starts nothing.
void CSplitterWnd::OnLButtonDown(unsigned, CPoint point) {
    if (!m_bTracking)
        StartTracking(HitTest(point));
    SetHandlerResult(false);
}

void CSplitterWnd::OnLButtonUp(unsigned, CPoint) {
    StopTracking(true);
    SetHandlerResult(false);
}

void CSplitterWnd::OnCancelMode() {
    StopTracking(false);
}

void CSplitterWnd::OnLButtonDblClk(unsigned, CPoint point) {
    const int ht = HitTest(point);
    // The first press of the double click may have begun a drag, which must end before rows or
    // columns are removed. The hit code is taken beforehand.
    StopTracking(false);
    if (!IsDynamic())
        return;
    // Read before anything is deleted, since both deletions at a crossing depend on the pane that
    // was active at the click. With row 0 active, bar 0 removes row 1; with row 1 active, it
    // removes row 0.
    int rowActive = -1;
    int colActive = -1;
    GetActivePane(&rowActive, &colActive);
    // The pane being worked in stays: the bar after it removes the next row or column instead.
    const auto away = [](int index, int active) { return index == active ? index + 1 : index; };
    if (ht == kHitVSplitterBox) {
        SplitRow(m_pRowInfo.empty() ? 0 : m_pRowInfo[0].nCurSize / 2);
    } else if (ht == kHitHSplitterBox) {
        SplitColumn(m_pColInfo.empty() ? 0 : m_pColInfo[0].nCurSize / 2);
    } else if (ht >= kHitFirstRowBar && ht < kHitFirstColBar) {
        DeleteRow(away(ht - kHitFirstRowBar, rowActive));
    } else if (ht >= kHitFirstColBar && ht < kHitFirstIntersection) {
        DeleteColumn(away(ht - kHitFirstColBar, colActive));
    } else if (ht >= kHitFirstIntersection) {
        const int row = (ht - kHitFirstIntersection) / 15;
        const int col = (ht - kHitFirstIntersection) % 15;
        DeleteRow(away(row, rowActive));
        DeleteColumn(away(col, colActive));
    }
}

void CSplitterWnd::OnMouseMove(unsigned, CPoint point) {
    // A capture lost to another window ends the drag; the Qt splitter moves its own handles.
    if (m_bTracking && CWnd::GetCapture() != this)
        StopTracking(false);
    if (!m_bTracking) {
        SetSplitCursor(HitTest(point));
        return;
    }
    // The pointer is held within the limit. The max keeps the upper bound from falling below the
    // lower one in a window smaller than the bar, because std::clamp requires ordered bounds.
    const CPoint pt(std::clamp(static_cast<int>(point.x), static_cast<int>(m_rectLimit.left),
                               std::max(static_cast<int>(m_rectLimit.left), static_cast<int>(m_rectLimit.right))),
                    std::clamp(static_cast<int>(point.y), static_cast<int>(m_rectLimit.top),
                               std::max(static_cast<int>(m_rectLimit.top), static_cast<int>(m_rectLimit.bottom))));
    const bool bRowTracker =
        m_htTrack == kHitVSplitterBox || (m_htTrack >= kHitFirstRowBar && m_htTrack < kHitFirstColBar);
    const bool bColTracker =
        m_htTrack == kHitHSplitterBox || (m_htTrack >= kHitFirstColBar && m_htTrack < kHitFirstIntersection);
    if (m_bTracking2 || bRowTracker)
        MoveTracker(m_rectTracker, 0, pt.y - m_rectTracker.top);
    // The column tracker is the second rectangle only when two are moving; a column bar dragged
    // alone uses the first.
    if (m_bTracking2)
        MoveTracker(m_rectTracker2, pt.x - m_rectTracker2.left, 0);
    else if (bColTracker)
        MoveTracker(m_rectTracker, pt.x - m_rectTracker.left, 0);
}

// OnInvertTracker gets the old place first and then the new one. A zero move calls neither.
void CSplitterWnd::MoveTracker(CRect& rectTracker, int dx, int dy) {
    if (dx == 0 && dy == 0)
        return;
    OnInvertTracker(rectTracker);
    rectTracker.OffsetRect(dx, dy);
    OnInvertTracker(rectTracker);
}

void CSplitterWnd::OnPaint() {
    CPaintDC dc(this);
    CRect inside;
    GetInsideRect(inside);
    if (m_bHasVScroll && m_nRows < m_nMaxRows)
        OnDrawSplitter(&dc, splitBox, CRect(inside.right, inside.top, inside.right, inside.top + m_cySplitter));
    if (m_bHasHScroll && m_nCols < m_nMaxCols)
        OnDrawSplitter(&dc, splitBox, CRect(inside.left, inside.bottom, inside.left + m_cxSplitter, inside.bottom));
    DrawAllSplitBars(&dc, inside.right, inside.bottom);
}

// Finds the window whose size grip would lie in this splitter's lower right corner: itself if it
// has a sizing border, else its parent. Null unless that corner coincides with the splitter's own.
CWnd* CSplitterWnd::GetSizingParent() {
    CWnd* pWnd = (GetStyle() & WS_THICKFRAME) ? static_cast<CWnd*>(this) : GetParent();
    // Masks two bits and compares with one: the sizing border must be present and the window not
    // maximised.
    if (!pWnd || (pWnd->GetStyle() & (WS_THICKFRAME | WS_MAXIMIZE)) != WS_THICKFRAME)
        return nullptr;
    CRect rectClient;
    GetClientRect(&rectClient);
    CRect rectParent;
    pWnd->GetClientRect(&rectParent);
    CPoint corner(rectParent.right, rectParent.bottom);
    pWnd->ClientToScreen(&corner);
    ScreenToClient(&corner);
    return corner.x == rectClient.right && corner.y == rectClient.bottom ? pWnd : nullptr;
}

// Return and Escape end a drag. The arrows work only during one and move the mouse pointer, not
// the trackers, which are moved in OnMouseMove.
void CSplitterWnd::OnKeyDown(unsigned nChar, unsigned, unsigned) {
    if (nChar == kVkReturn) {
        StopTracking(true);
        return;
    }
    if (nChar == kVkEscape) {
        StopTracking(false);
        return;
    }
    if (nChar < kVkLeft || nChar > kVkDown) {
        Default();
        return;
    }
    if (!m_bTracking)
        return;
    // GetKeyState is negative while the key is down, so Ctrl gives single pixel steps and plain
    // arrows steps of 16.
    const int nStep = GetKeyState(VK_CONTROL) < 0 ? 1 : 16;
    // A row bar moves only up and down, a column bar only sideways.
    const bool bRowBar = m_htTrack >= kHitFirstRowBar && m_htTrack < kHitFirstColBar;
    const bool bColBar = m_htTrack >= kHitFirstColBar && m_htTrack < kHitFirstIntersection;
    CPoint pt;
    GetCursorPos(&pt);
    if (!bRowBar && (nChar == kVkLeft || nChar == kVkRight))
        pt.x += nChar == kVkLeft ? -nStep : nStep;
    if (!bColBar && (nChar == kVkUp || nChar == kVkDown))
        pt.y += nChar == kVkUp ? -nStep : nStep;
    SetCursorPos(pt.x, pt.y);
}

// Hit code 1 is the client area. There the cursor set by OnMouseMove has to stay, so the default
// handling, which could replace it, is skipped.
bool CSplitterWnd::OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message) {
    if (nHitTest == 1 && pWnd == this && !m_bTracking)
        return true;
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

bool CSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    CWnd::OnCommand(wParam, lParam);
    // Otherwise the frame's: sending it there delivers nothing here, so the command ends handled.
    return true;
}

// Reports the notification as handled in either case; if nobody dealt with it, the result is set
// to 0. pResult may be null.
bool CSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (CWnd::OnNotify(wParam, lParam, pResult))
        return true;
    if (pResult)
        *pResult = 0;
    return true;
}

// A pane is a window whose widget lies directly in the splitter and whose id is in the pane range,
// which leaves out the shared scroll bars. The indexes are written in either case where asked for,
// as -1 if it is no pane.
bool CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) {
    bool bPane = false;
    int nId = 0;
    if (pWnd && pWnd->GetSafeHwnd() && GetSafeHwnd() && pWnd->GetSafeHwnd()->parentWidget() == GetSafeHwnd()) {
        nId = pWnd->GetDlgCtrlID();
        bPane = nId >= kFirstPaneId && nId <= kLastPaneId;
    }
    if (pRow)
        *pRow = bPane ? (nId - kFirstPaneId) >> 4 : -1;
    // The low four bits of the id are the column and the bits above them the row: an offset of
    // 0x21 from the first pane id is row 2, column 1.
    if (pCol)
        *pCol = bPane ? (nId & 0x0F) : -1;
    return bPane;
}

// Rows without a record report 0 for both values, so the outputs are set even for a bad index.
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

// Only stores the values; no layout is run here, and the current size stays as it was.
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

// Null until the window is created or when its widget is of another type, so callers check the
// result.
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

// Sets the upper pane's share of the height from pixels. 100 of 400 gives 0.25, while 390 of 400
// would be 0.975 and is held at 0.95. A window without height is left alone, which also avoids
// dividing by zero.
void CSplitterWnd::ReopenTopView(int nHeight) {
    NVQtSplitter* pSplitter = Splitter();
    const int nClient = ClientHeight();
    if (!pSplitter || nClient <= 0)
        return;
    const float ratio = std::min(static_cast<float>(nHeight) / static_cast<float>(nClient), kMaxTopShare);
    pSplitter->SetSplitRatio(ratio);
}

// Works the height out from the splitter's present ratio, so it follows drags as well. Fractions
// are cut off: a height of 301 at a ratio of 0.5 gives 150.
int CSplitterWnd::GetTopViewHeight() const {
    const NVQtSplitter* pSplitter = Splitter();
    if (!pSplitter)
        return 0;
    return static_cast<int>(static_cast<float>(ClientHeight()) * pSplitter->GetSplitRatio());
}

} // namespace nv
