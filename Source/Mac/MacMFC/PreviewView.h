// The print-preview view: pages of the job laid out on the screen, one or two at a time, at three zoom levels.
// The application never opens a preview (its command shows a message), so nothing creates this view; it keeps the
// page arithmetic, paging and zooming of a preview so that a frame can host one. The view draws nothing itself.
//
// Zoom states: out (whole pages, one or two side by side, paged with the vertical bar), middle and in (one page,
// scrolled as a scroll view). Page records hold each shown page's screen rectangle, its unscaled size and its two
// scale ratios (numerator in cx, denominator in cy); a ratio of 0 means "compute again".
#pragma once

#include "Source/Mac/MacMFC/CScrollView.h"
#include "Source/Mac/MacMFC/Printing.h"

#include <array>

namespace nv {

class CCmdUI;

class CPreviewView : public CScrollView {
    DECLARE_DYNAMIC(CPreviewView)
public:
    enum ZoomState : unsigned { ZOOM_OUT = 0, ZOOM_MIDDLE = 1, ZOOM_IN = 2 };
    struct PAGE_INFO {
        CRect rectScreen{0, 0, 0, 0};
        CSize sizeUnscaled{0, 0};
        CSize sizeScaleRatio{0, 0};
        CSize sizeZoomOutRatio{0, 0};
    };
    // The command ids of the preview's tool bar.
    static constexpr unsigned kIdClose = 0xE300;
    static constexpr unsigned kIdNumPage = 0xE301;
    static constexpr unsigned kIdNext = 0xE302;
    static constexpr unsigned kIdPrev = 0xE303;
    static constexpr unsigned kIdPrint = 0xE304;
    static constexpr unsigned kIdZoomIn = 0xE305;
    static constexpr unsigned kIdZoomOut = 0xE306;
    // Room around a page on the screen.
    static constexpr int kMargin = 8;

    // Zoomed out, one page shown, on page 1 of an owned job whose range is 1 to 0xFFFF.
    CPreviewView();
    // Gives back the preview DC's painter, deletes the job and the preview state, restores the arrow cursor.
    ~CPreviewView() override;

    // Takes ownership of the state (deleted with the view); null keeps none.
    void SetPreviewState(CPrintPreviewState* pState);
    CPrintInfo* GetPrintInfo() const { return m_pPreviewInfo; }
    CView* GetPrintView() const { return m_pPrintView; }
    unsigned GetZoomState() const { return m_nZoomState; }
    unsigned GetCurrentPage() const { return m_nCurrentPage; }
    unsigned GetPagesShown() const { return m_nPages; }
    int GetSecondPageOffset() const { return m_nSecondPageOffset; }
    // Record nPage (0 or 1); the records are kept between zooms.
    PAGE_INFO& GetPageInfo(unsigned nPage) { return m_pageInfo[nPage < kPageRecords ? nPage : 0]; }

    // The ratio that fits the actual size into the screen size: (screen.cx, actual.cx) when the width limits,
    // else (screen.cy, actual.cy). An empty actual size gives 1:1.
    virtual CSize CalcScaleRatio(CSize screenSize, CSize actualSize);
    virtual void PositionPage(unsigned) {}
    virtual void OnDisplayPageNumber(unsigned, unsigned) {}
    virtual void OnPreviewClose() {}
    // Switches between one and two pages shown and remembers the choice in the application.
    virtual void OnNumPageChange();
    virtual void OnNextPage();
    virtual void OnPrevPage();
    virtual void OnPreviewPrint() {}
    virtual void OnZoomIn();
    virtual void OnZoomOut();
    virtual void OnUpdateNumPageChange(CCmdUI* pCmdUI);
    virtual void OnUpdateNextPage(CCmdUI* pCmdUI);
    virtual void OnUpdatePrevPage(CCmdUI* pCmdUI);
    virtual void OnUpdateZoomIn(CCmdUI* pCmdUI);
    virtual void OnUpdateZoomOut(CCmdUI* pCmdUI);

    void SetPrintView(CView*) {}
    void OnDraw(CDC*) override {}

    // Changes the zoom state and zooms on point (in page units of page nPage) when the state changes.
    void SetZoomState(unsigned nNewState, unsigned nPage, CPoint point);
    // Limits the page to the job's range and makes it current; clears the scale ratios when asked.
    void SetCurrentPage(unsigned nPage, bool bClearRatios);
    // The shown page under point (client coordinates); point becomes relative to that page's top-left.
    bool FindPageRect(CPoint& point, unsigned& nPage);
    // The room one page has on the screen for the present client size and pages shown.
    CSize CalcPageDisplaySize();
    // Scales record nPage for the zoom state and places it.
    void SetScaledSize(unsigned nPage);

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(unsigned nType, int cx, int cy) override;
    void OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) override;
    void OnHScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) override;
    // Cycles the zoom state out, middle, in, out around the clicked point of a page.
    void OnLButtonDown(unsigned nFlags, CPoint point) override;
    // The page fills its own background.
    bool OnEraseBkgnd(CDC*) override { return false; }
    // The zoom cursor over a page that can still be zoomed in, else the arrow.
    bool OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message) override;

    DECLARE_MESSAGE_MAP()

protected:
    static constexpr unsigned kPageRecords = 2;

    void DoZoom(unsigned nPage, CPoint point);
    unsigned MinPage() const;
    unsigned MaxPage() const;
    // Moves the current page by nDelta pages, limited to the job's range.
    void MovePage(long long nDelta);
    void ClearScaleRatios();

    CPreviewDC m_dcPreview;
    CView* m_pPrintView = nullptr;
    CPrintPreviewState* m_pPreviewState = nullptr;
    std::array<PAGE_INFO, kPageRecords> m_pageInfo{};
    void* m_hMagnifyCursor = nullptr;
    CPrintInfo* m_pPreviewInfo = nullptr;
    unsigned m_nZoomState = ZOOM_OUT;
    unsigned m_nPages = 1;
    // The pages shown when zoomed out, kept while zoomed in (which shows one).
    unsigned m_nZoomOutPages = 1;
    unsigned m_nCurrentPage = 1;
    unsigned m_nMaxPages = kPageRecords;
    int m_nSecondPageOffset = 0;
};

} // namespace nv
