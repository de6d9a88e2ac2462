// The console's scroll bar. Attached to a framework scroll bar over a slider of a form, it forwards the values and
// hands the slider its images; in a window of its own it moves its thumb with the mouse, steps on track presses
// with auto-repeat and tells its parent window of every action.
#pragma once

#include "Source/MIDI/Console/MCControls.h"

#include <memory>

class QImage;
class QWidget;

namespace nv {
class CBitmap;
class CBrush;
} // namespace nv

namespace nv {

class CMCScrollBar : public CWnd, public CMCRepetition {
public:
    static constexpr const char* lpszClassName = "MCScrollBar";
    // Scroll codes the bar reports.
    static constexpr unsigned kLineUp = 0;
    static constexpr unsigned kLineDown = 1;
    static constexpr unsigned kThumbPosition = 4;
    static constexpr unsigned kThumbTrack = 5;

    CMCScrollBar();
    CMCScrollBar(unsigned style, RECT rect, CWnd* pParent, unsigned nID);
    ~CMCScrollBar() override;
    static bool Register() { return true; }

    bool Create(unsigned style, RECT rect, CWnd* pParent, unsigned nID);
    bool AttachToScroll(CScrollBar* pBar);
    void Init();

    int SetScrollPos(int pos, bool bRedraw = true);
    int GetScrollPos() const;
    void SetScrollRange(int nMin, int nMax, bool bRedraw = true);
    void GetScrollRange(int* pMin, int* pMax) const;
    bool SetScrollInfo(SCROLLINFO* pInfo, bool bRedraw = true);
    bool GetScrollInfo(SCROLLINFO* pInfo, unsigned nMask);
    int GetScrollLimit();
    bool EnableScrollBar(unsigned nArrows);
    bool SetScrollPageSize(unsigned page);
    bool SetScrollStepSize(unsigned step);
    bool SetBitmaps(unsigned a, unsigned b, unsigned c, unsigned d, unsigned e);
    bool SetBitmaps(unsigned a, unsigned b, CRect, unsigned, unsigned, unsigned, unsigned);
    void ShowScrollBar(bool bShow);

    // Where a scroll code moves a value within [lo, hi]: a line is 1, a page as given, the thumb codes the
    // reported position, top and bottom the ends. False, leaving the target alone, for any other code.
    static bool ScrollTarget(unsigned code, int pos, int current, int page, int lo, int hi, int* pTarget);

    int Coord2Pos(int c) const;
    int Pos2Coord() const;
    void SetCurrThumbFromMouse(CPoint pt);
    void DoMessage(int code, int pos);

    void OnActivate(unsigned nState, CWnd* pWndOther, bool bMinimized) override;
    void OnEnable(bool bEnable) override;
    bool OnEraseBkgnd(CDC* /*pDC*/) override { return true; }
    void OnPaint() override;
    // The bar as painted: background colour or brush, background and thumb images over their masks, each
    // stretched to the client or thumb rectangle when its recorded size differs.
    QImage RenderImage() const;
    void OnSize(unsigned nType, int cx, int cy) override;
    void OnLButtonDown(unsigned nFlags, CPoint point) override;
    void OnLButtonUp(unsigned nFlags, CPoint point) override;
    void OnMouseMove(unsigned nFlags, CPoint point) override;
    void OnTimer(std::uintptr_t nIDEvent) override;
    void OnDraw(CDC* pDC) override;
    void RepFunction() override;

    // Geometry: the track and the thumb image's size are set by the owner of an own window.
    void SetTrack(const CRect& track) { m_rcTrack = track; }
    void SetThumbSize(const CRect& size) { m_rcThumbSize = size; }
    const CRect& GetThumb() const { return m_rcThumb; }
    bool IsHorizontal() const { return m_bHorizontal != 0; }
    bool IsDragging() const { return m_bDragging != 0; }
    CScrollBar* GetScrollBar() const { return m_pScrollBar; }

    CBrush* m_pBackBrush = nullptr;
    COLORREF m_crBack = 0;
    CSize m_sizeBack{0, 0};
    CBitmap* m_pBmpBack = nullptr;
    CBitmap* m_pBmpThumb = nullptr;
    CBitmap* m_pBmpBackMask = nullptr;
    CBitmap* m_pBmpThumbMask = nullptr;
    CBitmap* m_pBmpBackDisabled = nullptr;
    CBitmap* m_pBmpThumbDisabled = nullptr;

protected:
    int ThumbLength() const;
    int Lo() const;
    int Hi() const;
    int Leading(const CRect& r) const { return m_bHorizontal ? r.left : r.top; }
    void PlaceThumb(int leading);
    void SetThumbCross(int width, int height);
    void Notify(unsigned code, int pos);

    CScrollBar* m_pScrollBar = nullptr;
    int m_bOwnScrollBar = 0;
    int m_bBeforeThumb = 0;
    int m_bHorizontal = 1;
    CRect m_rcClient{0, 0, 0, 0};
    CRect m_rcTrack{0, 0, 0, 0};
    CRect m_rcThumbSize{0, 0, 0, 0};
    CRect m_rcThumb{0, 0, 0, 0};
    int m_nGrabOffset = 0;
    int m_nLastTrackPos = 0;
    int m_bDragging = 0;
};

class CLScroll : public CMCScrollBar {
public:
    int GetTrackingPos();
};

} // namespace nv
