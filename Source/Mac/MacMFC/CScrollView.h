// Views with a scrollable surface. A scroll view makes its own Qt widget (a scroll area inside its frame's MDI
// sub-window), keeps its sizes in pixels, drives the frame's two scroll bars, and turns scroll-bar actions and
// wheel events into scroll positions; each paint is shifted by the scroll position through the DC's viewport
// origin. A form view is a scroll view made from a dialog template id.
#pragma once

#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/GDI/GdiTypes.h"

namespace nv {

// The window styles that give a window its horizontal and vertical scroll bar.
constexpr unsigned kHScrollStyle = 0x100000;
constexpr unsigned kVScrollStyle = 0x200000;

class CBrush;

// Map modes and scroll-bar codes.
constexpr int MM_ANISOTROPIC = 8;
constexpr unsigned SB_LINEUP = 0;
constexpr unsigned SB_LINEDOWN = 1;
constexpr unsigned SB_PAGEUP = 2;
constexpr unsigned SB_PAGEDOWN = 3;
constexpr unsigned SB_THUMBPOSITION = 4;
constexpr unsigned SB_THUMBTRACK = 5;
constexpr unsigned SB_TOP = 6;
constexpr unsigned SB_BOTTOM = 7;

class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    static const CSize sizeDefault;

    CScrollView() = default;
    ~CScrollView() override;

    // One logical unit is one pixel. Negative heights become positive; a page of 0 is a tenth of the total, a
    // line of 0 a tenth of the page.
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);
    void SetScaleToFitSize(SIZE sizeTotal);
    void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
    CSize GetTotalSize() const { return m_totalLog; }
    CPoint GetScrollPosition() const;
    CPoint GetDeviceScrollPosition() const;
    void ScrollToPosition(POINT pt);
    void ScrollToDevicePosition(POINT ptDev);
    void CenterOnPoint(CPoint ptCenter);
    void FillOutsideRect(CDC* pDC, CBrush* pBrush);
    void ResizeParentToFit(bool bShrinkOnly = true);
    // Lays the bars out for the client size: which are needed, their ranges and pages, and positions inside
    // the new ranges.
    void UpdateBars();
    bool GetTrueClientSize(CSize& size, CSize& sizeSb);
    void GetScrollBarSizes(CSize& sizeSb);
    void CheckScrollBars(bool& bHasHorzBar, bool& bHasVertBar) const;

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    // The low byte of nScrollCode is the horizontal action, the high byte the vertical one (0xFF: none).
    bool OnScroll(unsigned nScrollCode, unsigned nPos, bool bDoScroll = true) override;
    bool OnScrollBy(CSize sizeScroll, bool bDoScroll = true) override;
    virtual CSize GetWheelScrollDistance(CSize sizeDistance, bool bHorz, bool bVert);
    virtual bool HandleMButtonDown(unsigned long long, long long) { return false; }

    // Makes the scroll area in the frame's sub-window and the frame's scroll bars.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(unsigned nType, int cx, int cy) override;
    void OnHScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) override;
    // One step per wheel event; not with Shift or Ctrl held, nor in a splitter.
    bool OnMouseWheel(unsigned nFlags, short zDelta, CPoint pt) override;
    bool DoMouseWheel(unsigned nFlags, short zDelta, CPoint pt);
    void Update() override;
    void CalcWindowRect(RECT*, unsigned = 0) override {}

    bool m_bCenter = false;

protected:
    void GetScrollBarState(CSize sizeClient, CSize& needSb, CSize& sizeRange, CPoint& ptMove, bool bInsideClient);

    CWnd* m_pAnchorWindow = nullptr;
    int m_nMapMode = 0;
    CSize m_totalLog{0, 0};
    CSize m_totalDev{0, 0};
    CSize m_pageDev{0, 0};
    CSize m_lineDev{0, 0};
    bool m_bInsideUpdate = false;
};

class CFormView : public CScrollView {
    DECLARE_DYNAMIC(CFormView)
public:
    explicit CFormView(unsigned nIDTemplate) : m_nIDHelp(nIDTemplate & 0xFFFFu) {}
    explicit CFormView(const char*) {}

    bool Create(const char* lpszClassName, const char* lpszWindowName, unsigned dwStyle, const RECT& rect,
                CWnd* pParentWnd, unsigned nID, CCreateContext* pContext) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnInitialUpdate() override;
    void OnActivateView(bool bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnActivateFrame(unsigned nState, CFrameWnd* pFrameWnd) override;
    // Remembers the focused child of the view's widget.
    bool SaveFocusControl();
    void OnDraw(CDC*) override {}
    void OnSetFocus(CWnd*) override {}

    unsigned m_nIDHelp = 0;

protected:
    CCreateContext* m_pCreateContext = nullptr;
    QWidget* m_hWndFocus = nullptr;
};

} // namespace nv
