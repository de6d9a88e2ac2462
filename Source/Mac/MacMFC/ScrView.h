// The base of the scrolling views of the score and the MIDI editors. The view lives in a Qt scroll area, keeps a
// logical document size and maps it onto scroll-bar ranges that stay inside 16 bits: a logical range above
// 32760 units is divided by the smallest divisor that brings it under that bound, and bar positions are
// multiplied back by it. Two bands at the top and left of the client area (the margins) stay fixed while the
// rest scrolls; OnPrepareDC moves the drawing origin by the scroll position and the margins.
//
// Scroll codes are the Win32 ones, one byte per direction in OnScroll (low byte horizontal, high byte vertical):
// 0 line up, 1 line down, 2 page up, 3 page down, 4 thumb position, 5 thumb track, 6 top, 7 bottom; any other
// value (0xFF) leaves that direction alone.
#pragma once

#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/Geometry.h"

#include <memory>

namespace nv {

class CScrollBar;
class NVQtScrollArea;

class CScrView : public CView {
    DECLARE_DYNCREATE(CScrView)
    DECLARE_MESSAGE_MAP()
public:
    // Control ids of the view's own bars (used when the view sits in a splitter).
    static constexpr unsigned kHorzBarId = 59904;
    static constexpr unsigned kVertBarId = 59920;
    // The largest bar range kept undivided.
    static constexpr int kMaxBarRange = 32760;

    CScrView();
    ~CScrView() override;

    // Builds the scroll area in the parent (a splitter pane gets its own bars, a frame's view the frame's).
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;

    // In a splitter, or when the frame has no such bar: the view's own bar; else the parent frame's.
    CScrollBar* GetScrollBarCtrl(int nBar) const override;
    bool CreateScrollBarCtrl(int nBar);
    // The client area is the scroll area's viewport, where the pointer events arrive.
    void GetClientRect(RECT* lpRect) const override;

    // Stores the logical total and line sizes, derives the range and the divisors from the client size less the
    // margins, updates the bars and keeps the logical scroll position where the new range allows.
    void SetScrollSizes(SIZE sizeTotal, SIZE sizeLine);
    void UpdateBars();
    CPoint GetScrollPosition() const;
    void SetScrollPosition(CPoint pt);

    virtual void OnHScroll2(unsigned nSBCode, int nPos);
    virtual void OnVScroll2(unsigned nSBCode, int nPos);
    virtual int GetScrollPos2(int nBar) const;
    virtual int GetScrollLimit2(int nBar) const;
    virtual void GetScrollRange2(int nBar, int* lpMinPos, int* lpMaxPos) const;
    // Command-wheel zoom; the zooming views give them a meaning.
    virtual void ZoomIn() {}
    virtual void ZoomOut() {}

    void OnHScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) override;
    bool OnScroll(unsigned nScrollCode, unsigned nPos, bool bDoScroll = true) override;
    bool OnScrollBy(CSize sizeScroll, bool bDoScroll = true) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnSize(unsigned nType, int cx, int cy) override;
    bool OnMouseWheel(unsigned nFlags, short zDelta, CPoint pt) override;
    void OnMouseMove(unsigned nFlags, CPoint point) override;
    void OnDraw(CDC*) override {}
    void* SetCursor(void* hCursor) override;
    void Update() override;
    // The part of the viewport (client coordinates) is painted again.
    void Update(const CRect& rect) override;
    void SetVisibleScrollBar(int nBar, bool bVisible);

    // ---- Geometry read by the derived views and the tests

    CSize GetTotalSize() const { return m_sizeTotal; }
    CSize GetVisibleSize() const { return m_sizeVisible; }
    CSize GetLineSize() const { return m_sizeLine; }
    CSize GetScrollRangeSize() const { return m_sizeRange; }
    int GetBarMax(int nBar) const { return nBar ? m_nBarMaxV : m_nBarMaxH; }
    int GetDivisor(int nBar) const { return nBar ? m_nDivisorV : m_nDivisorH; }
    int GetLeftMargin() const { return m_nLeftMargin; }
    int GetTopMargin() const { return m_nTopMargin; }
    void SetMargins(int left, int top) {
        m_nLeftMargin = left;
        m_nTopMargin = top;
    }
    CPoint GetLastMousePoint() const { return m_ptLastMouse; }
    NVQtScrollArea* GetScrollArea() const;

protected:
    CSize m_sizeRange{0, 0};
    CSize m_sizeTotal{0, 0};
    CSize m_sizeVisible{0, 0};
    CSize m_sizeLine{0, 0};
    int m_nBarMaxH = 0;
    int m_nBarMaxV = 0;
    CPoint m_ptLastMouse{0, 0};
    int m_nTopMargin = 0;
    int m_nLeftMargin = 0;
    int m_nDivisorH = 1;
    int m_nDivisorV = 1;
    std::unique_ptr<CScrollBar> m_pHorzBar;
    std::unique_ptr<CScrollBar> m_pVertBar;
};

} // namespace nv
