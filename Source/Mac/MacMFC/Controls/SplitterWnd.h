// The framework's splitter window: a grid of pane views whose panes a Qt splitter lays out. Panes are found by
// their control ids; a dynamic splitter splits its height between two panes, the top one of which can be closed
// and reopened.
#pragma once

#include "Source/Mac/MacMFC/CWnd.h"

#include <QMetaObject>
#include <QPointer>

#include <vector>

namespace nv {

class CDC;
class CView;
struct AFX_SIZEPARENTPARAMS;
class NVQtSplitter;
struct CCreateContext;

class CSplitterWnd : public CWnd {
public:
    struct CRowColInfo {
        int nMinSize;
        int nIdealSize;
        int nCurSize;
    };

    static constexpr int kFirstPaneId = 0xE900;
    static constexpr int kLastPaneId = 0xE9FF;

    CSplitterWnd();
    ~CSplitterWnd() override;

    // A dynamic splitter of two rows of views of the context's view class; the top one starts closed.
    virtual bool Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
                        unsigned dwStyle = 0x50000000 | 0x200000 | 0x100000 | 0x1, unsigned nID = 0xE900);
    using CWnd::Create;
    // A splitter of rows x cols panes that the caller fills with CreateView.
    virtual bool CreateStatic(CWnd* pParentWnd, int nRows, int nCols, unsigned dwStyle = 0x50000000,
                              unsigned nID = 0xE900);
    // Makes the pane view at (row, col); without a context the new view shows the active pane's document.
    virtual bool CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);
    virtual void SetScrollStyle(unsigned dwStyle);
    virtual void RecalcLayout() {}
    virtual void DeleteView(int row, int col);
    virtual bool SplitRow(int cyBefore);
    // Adds a column of views of the dynamic view class right of the last one, which keeps cxBefore (less the
    // border); false when either column would be below its minimum, when a shared scroll bar is wanted (none can
    // be made) or when a view cannot be made.
    virtual bool SplitColumn(int cxBefore);
    // Deletes the panes of the row (column); the panes after it move up (left) one place, ids and all.
    virtual void DeleteRow(int rowDelete);
    virtual void DeleteColumn(int colDelete);
    // Destroys every pane.
    void MacDestroy();
    // A dynamic splitter with room for another row shows its split box above the first pane's vertical scroll
    // bar (which then stays shown, for the box to sit on); without that room the box goes and the bar's own
    // policy comes back. Splitting and joining rows call it.
    void UpdateSplitBox();
    // The split box while it shows, else null.
    QWidget* GetSplitBox() const { return m_pSplitBox; }
    // The user moved the Qt splitter's bar before pane index; nothing here. A splitter that joins its panes when
    // one is dragged below its least size overrides it.
    virtual void OnSplitBarMoved(int index);
    CWnd* GetPane(int row, int col) const;

    // The active pane (the frame's active view, or the focused window) when it is a pane of this splitter.
    virtual CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr);
    virtual void SetActivePane(int row, int col, CWnd* pWnd = nullptr);
    virtual bool CanActivateNext(bool bPrev = false);
    // The previous or next pane in reading order, wrapping around.
    virtual bool ActivateNext(bool bPrev = false);
    // Scrolls the view and, in step, the other panes of its row (vertically) and column (horizontally).
    virtual bool DoScroll(CView* pViewFrom, unsigned nScrollCode, bool bDoScroll = true);
    virtual bool DoScrollBy(CView* pViewFrom, CSize sizeScroll, bool bDoScroll = true);

    // Starts dragging a split bar: the splitter holds the mouse until StopTracking, which always lets it go.
    virtual void StartTracking(int ht);
    virtual void StopTracking(bool bAccept);
    bool IsTracking() const { return m_bTracking; }
    // The hit code under a client point: 0 nothing, 1 and 2 the vertical and horizontal split boxes, 101 + row
    // and 201 + col the bar after that row or column, 301 + row * 15 + col their intersection.
    virtual int HitTest(CPoint pt) const;
    // A dragged bar at y (x) in pane (row, 0) ((0, col)) coordinates becomes the row's (column's) ideal size;
    // in a dynamic splitter a row (column) dragged below its minimum, or squeezing the next one, is deleted.
    virtual void TrackRowSize(int y, int row);
    virtual void TrackColumnSize(int x, int col);
    // Starts tracking the split the grid allows and puts the mouse on it; false when nothing can be split.
    virtual bool DoKeyboardSplit();

    // The control id of the pane at (row, col).
    int IdFromRowCol(int row, int col) const { return kFirstPaneId + row * 16 + col; }
    // True, with its row and column, when pWnd is a child of this splitter with a pane id; otherwise false with
    // -1 and -1. Null row and column pointers are skipped.
    bool IsChildPane(CWnd* pWnd, int* pRow, int* pCol);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    // Current and minimum size of a row or column. An index outside the grid answers 0 and 0.
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    // Ideal and minimum size of a row or column. An index outside the grid changes nothing.
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void SetColumnInfo(int col, int cxIdeal, int cxMin);

    unsigned GetScrollStyle() const;
    // No shared scroll bars exist: false.
    virtual bool CreateScrollBarCtrl(unsigned dwStyle, unsigned nID);

    // The top pane gets no height.
    virtual void CloseTopView();
    // The top pane gets nHeight of the client height, at most 95 % of it. A splitter with no height yet keeps
    // its split, as there is nothing to divide.
    virtual void ReopenTopView(int nHeight);
    // The client height times the current split ratio.
    int GetTopViewHeight() const;

    // ---- Drawing and tracking. The Qt splitter draws the boxes and bars and drags them; the classic tracker
    // bookkeeping stays: where a tracked box or bar is and where it may go.
    enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };
    virtual void OnDrawSplitter(CDC*, ESplitType, const CRect&) {}
    virtual void OnInvertTracker(const CRect&) {}
    virtual void DrawAllSplitBars(CDC*, int, int) {}
    virtual void SetSplitCursor(int) {}
    virtual void GetInsideRect(CRect&) const {}
    // The rectangle of the split box or bar of a hit code, in client coordinates (empty for no such box or
    // bar); the limit rectangle becomes the room in which its tracker may move.
    virtual void GetHitRect(int ht, CRect& rectHit);
    // Asks for the split boxes that can still split, then for the bars.
    void OnPaint() override;
    virtual void OnSysCommand(unsigned, LPARAM) {}
    // The window whose sizing corner is the splitter's own bottom-right corner, or null.
    CWnd* GetSizingParent();
    const CRect& GetTrackerRect() const { return m_rectTracker; }
    const CRect& GetSecondTrackerRect() const { return m_rectTracker2; }
    const CRect& GetLimitRect() const { return m_rectLimit; }
    bool IsTrackingBoth() const { return m_bTracking2; }

    // Scroll-bar actions go to every pane of the bar's column (row), each from the bar's old position.
    void OnHScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) override;
    // The wheel scrolls every scroll-view pane whose bar is on, in step.
    bool OnMouseWheel(unsigned nFlags, short zDelta, CPoint pt) override;
    void OnSize(unsigned nType, int cx, int cy) override;
    LRESULT OnDisplayChange(WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDown(unsigned nFlags, CPoint point) override;
    void OnLButtonUp(unsigned nFlags, CPoint point) override;
    void OnLButtonDblClk(unsigned nFlags, CPoint point) override;
    void OnCancelMode() override;
    void OnMouseMove(unsigned nFlags, CPoint point) override;
    void OnKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags) override;
    bool OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message) override;
    // Commands and notifications the splitter does not handle are its frame's; they count as handled.
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    // Destroys a pane: its window object now, its widget (with the scroll bars the widget holds) from the event
    // loop, after whatever is still queued for it; the pane leaves the child map.
    void DestroyPane(CWnd* pPane);
    // Gives a pane a new id, in its widget and in this window's child map.
    void RenumberPane(CWnd* pPane, int nID);
    // Splits and joins on its own (the dynamic-split style bit).
    bool IsDynamic() const;
    // Sends a scroll action to the panes along one bar (a column's for horizontal, a row's for vertical).
    void ScrollPanesAlong(bool bHorz, unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar);

    bool CreateCommon(CWnd* pParentWnd, SIZE sizeMin, unsigned dwStyle, unsigned nID);
    // Moves a tracker by (dx, dy), inverting it out of its old place and into its new one.
    void MoveTracker(CRect& rectTracker, int dx, int dy);
    NVQtSplitter* Splitter() const;
    int ClientHeight() const;

    int m_nMaxRows = 0;
    int m_nMaxCols = 0;
    int m_cxSplitter = 7;
    int m_cySplitter = 7;
    int m_cxBorderShare = 0;
    int m_cyBorderShare = 0;
    int m_cxSplitterGap = 7;
    int m_cySplitterGap = 7;
    int m_cxBorder = 2;
    int m_cyBorder = 2;
    int m_nRows = 0;
    int m_nCols = 0;
    bool m_bHasHScroll = false;
    bool m_bHasVScroll = false;
    std::vector<CRowColInfo> m_pColInfo;
    std::vector<CRowColInfo> m_pRowInfo;
    CRuntimeClass* m_pDynamicViewClass = nullptr;
    bool m_bTracking = false;
    // An intersection or the both-ways box drags a second tracker across the first.
    bool m_bTracking2 = false;
    int m_htTrack = 0;
    CRect m_rectLimit{0, 0, 0, 0};
    CRect m_rectTracker{0, 0, 0, 0};
    CRect m_rectTracker2{0, 0, 0, 0};
    // The style the splitter was created with: a window's style read back from its widget has no room for the
    // dynamic-split bit, so it is kept here.
    unsigned m_dwCreateStyle = 0;
    // The Qt splitter's bar moves reach OnSplitBarMoved while this window exists.
    QMetaObject::Connection m_barMoved;
    // The split box belongs to the pane whose scroll bar it sits on and goes with it.
    QPointer<QWidget> m_pSplitBox;
    // The first pane's vertical scroll-bar policy from before the box made the bar stay.
    int m_nPaneBarPolicy = -1;
};

// What is left after splitting an entry of current size before at `before` with a bar of nSplitter: -1 when
// before is below the entry's minimum or the rest below the next entry's minimum.
int _AfxCanSplitRowCol(const CSplitterWnd::CRowColInfo* pInfoBefore, int nBeforeSize, int nSizeSplitter);
// Moves the window to (x, y) with the size (cx, cy), in its parent's coordinates, through the layout, when it is
// not there already.
void _AfxDeferClientPos(AFX_SIZEPARENTPARAMS* lpLayout, CWnd* pWnd, int x, int y, int cx, int cy, bool bScrollBar);
// The classic per-row layout pass: the Qt splitter lays the panes out, so it does nothing.
inline void _AfxLayoutRowCol(CSplitterWnd::CRowColInfo*, int, int, int) {}

} // namespace nv
