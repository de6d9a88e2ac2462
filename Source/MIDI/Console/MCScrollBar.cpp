/*
 * Draws and drives a scroll bar of its own, while an inner CScrollBar, made hidden by Create or
 * handed to AttachToScroll, keeps the range, position and page. Pos2Coord and Coord2Pos convert
 * between its positions and the thumb's pixels along the track. A press on the thumb starts a drag
 * that reports each new position; a press beside it sends line steps, repeated by CMCRepetition
 * while held. Notify passes both to the parent, which must set the position itself after a line
 * step or the end of a drag.
 */
#include "Source/MIDI/Console/MCScrollBar.h"

#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "Source/Mac/MacMFC/GDI/CBrush.h"
#include "Source/Mac/MacMFC/GDI/ColorRef.h"
#include "Source/Mac/MacMFC/WinApi/Input.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace nv {

namespace {

constexpr unsigned kHScrollMessage = 0x0114;
constexpr unsigned kVScrollMessage = 0x0115;
constexpr unsigned kSifTrackPos = 0x10;
constexpr unsigned kSifPage = 0x02;
constexpr unsigned kSifLineStep = 0x20;

// The bar's own window: paints through the bar and hands it its mouse, size and timer events.
class CMCScrollBarWindow : public QWidget {
public:
    CMCScrollBarWindow(CMCScrollBar* pBar, QWidget* pParent) : QWidget(pParent), m_pBar(pBar) {
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override { m_pBar->OnPaint(); }

private:
    CMCScrollBar* m_pBar;
};

} // namespace

CMCScrollBar::CMCScrollBar() : CMCRepetition(this) {}

CMCScrollBar::CMCScrollBar(unsigned style, RECT rect, CWnd* pParent, unsigned nID) : CMCScrollBar() {
    Create(style, rect, pParent, nID);
}

CMCScrollBar::~CMCScrollBar() {
    StopRepetition();
    // Only an inner bar made by Create is deleted; one given to AttachToScroll stays with its
    // owner.
    if (m_bOwnScrollBar && m_pScrollBar) {
        delete m_pScrollBar->GetSafeHwnd();
        delete m_pScrollBar;
    }
    m_pScrollBar = nullptr;
    if (QWidget* pWidget = Detach())
        delete pWidget;
}

void CMCScrollBar::Init() {
    m_pScrollBar = nullptr;
    m_bOwnScrollBar = 0;
    m_bHorizontal = 1;
    m_rcClient.SetRectEmpty();
    m_rcTrack.SetRectEmpty();
    m_rcThumbSize.SetRectEmpty();
    m_rcThumb.SetRectEmpty();
    m_nGrabOffset = m_nLastTrackPos = m_bDragging = 0;
    m_pBackBrush = nullptr;
    m_crBack = 0;
    m_sizeBack = CSize(0, 0);
    m_pBmpBack = m_pBmpThumb = m_pBmpBackMask = m_pBmpThumbMask = m_pBmpBackDisabled = m_pBmpThumbDisabled = nullptr;
}

bool CMCScrollBar::Create(unsigned style, RECT rect, CWnd* pParent, unsigned nID) {
    QWidget* pParentWidget = pParent ? pParent->GetSafeHwnd() : nullptr;
    if (!pParentWidget)
        return false;
    auto* pWindow = new CMCScrollBarWindow(this, pParentWidget);
    pWindow->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    Attach(pWindow);
    m_pParentWnd = pParent;
    SetControlID(pWindow, static_cast<int>(nID), 0);
    RegisterForQtEvents({QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseMove, QEvent::Resize},
                        pWindow);
    if (style & WS_VISIBLE)
        pWindow->show();

    if (m_bOwnScrollBar && m_pScrollBar) {
        delete m_pScrollBar->GetSafeHwnd();
        delete m_pScrollBar;
    }
    m_pScrollBar = new CScrollBar();
    m_pScrollBar->Create(style, rect, pParent, 2 * nID);
    // The inner bar only stores values here, so it stays hidden; its doubled id tells it from the
    // visible window in the same parent.
    m_pScrollBar->ShowWindow(SW_HIDE);
    m_bOwnScrollBar = 1;

    m_bHorizontal = (style & SBS_VERT) ? 0 : 1;
    SetThumbCross(rect.right - rect.left, rect.bottom - rect.top);
    return true;
}

bool CMCScrollBar::AttachToScroll(CScrollBar* pBar) {
    if (!pBar)
        return false;
    // Owners tell the scroll messages of an attached bar by the doubled id.
    pBar->SetDlgCtrlID(2 * pBar->GetDlgCtrlID());
    m_pScrollBar = pBar;
    m_bOwnScrollBar = 0;
    m_bHorizontal = (pBar->GetStyle() & SBS_VERT) ? 0 : 1;
    CRect rc;
    pBar->GetClientRect(&rc);
    SetThumbCross(rc.Width(), rc.Height());
    return true;
}

// ---- values

int CMCScrollBar::SetScrollPos(int pos, bool bRedraw) {
    if (!m_pScrollBar)
        return 0;
    const int result = m_pScrollBar->SetScrollPos(pos, bRedraw);
    // Runs after the inner bar has taken the position, since Pos2Coord reads it back from there.
    PlaceThumb(Pos2Coord());
    return result;
}

int CMCScrollBar::GetScrollPos() const {
    return m_pScrollBar ? m_pScrollBar->GetScrollPos() : 0;
}

void CMCScrollBar::SetScrollRange(int nMin, int nMax, bool bRedraw) {
    if (m_pScrollBar)
        m_pScrollBar->SetScrollRange(nMin, nMax, bRedraw);
}

void CMCScrollBar::GetScrollRange(int* pMin, int* pMax) const {
    if (m_pScrollBar)
        m_pScrollBar->GetScrollRange(pMin, pMax);
}

bool CMCScrollBar::SetScrollInfo(SCROLLINFO* pInfo, bool bRedraw) {
    return m_pScrollBar && m_pScrollBar->SetScrollInfo(pInfo, bRedraw);
}

bool CMCScrollBar::GetScrollInfo(SCROLLINFO* pInfo, unsigned nMask) {
    if (!m_pScrollBar || !m_pScrollBar->GetScrollInfo(pInfo, nMask))
        return false;
    // The inner bar knows nothing of a drag on this window, so the track position comes from the
    // last one reported. Between the grab and the first report it is nMin - 1.
    if (nMask & kSifTrackPos)
        pInfo->nTrackPos = m_nLastTrackPos;
    return true;
}

int CMCScrollBar::GetScrollLimit() {
    return m_pScrollBar ? m_pScrollBar->GetScrollLimit() : 0;
}

bool CMCScrollBar::EnableScrollBar(unsigned nArrows) {
    return m_pScrollBar && m_pScrollBar->EnableScrollBar(nArrows);
}

bool CMCScrollBar::SetScrollPageSize(unsigned page) {
    SCROLLINFO info{};
    info.cbSize = sizeof(SCROLLINFO);
    info.fMask = kSifPage;
    info.nPage = page;
    return SetScrollInfo(&info, true);
}

bool CMCScrollBar::SetScrollStepSize(unsigned step) {
    SCROLLINFO info{};
    info.cbSize = sizeof(SCROLLINFO);
    info.fMask = kSifLineStep;
    info.nLineStep = static_cast<int>(step);
    return SetScrollInfo(&info, true);
}

bool CMCScrollBar::SetBitmaps(unsigned a, unsigned b, unsigned c, unsigned d, unsigned e) {
    if (m_pScrollBar)
        m_pScrollBar->SetBitmaps(a, b, c, d, e);
    return true;
}

bool CMCScrollBar::SetBitmaps(unsigned a, unsigned b, CRect, unsigned, unsigned, unsigned, unsigned) {
    if (m_pScrollBar)
        m_pScrollBar->SetHorizontalBitmaps(a, b, 0, 0);
    return true;
}

void CMCScrollBar::ShowScrollBar(bool bShow) {
    ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

// ---- geometry

int CMCScrollBar::ThumbLength() const {
    return m_bHorizontal ? m_rcThumbSize.Width() : m_rcThumbSize.Height();
}

int CMCScrollBar::Lo() const {
    return m_bHorizontal ? m_rcTrack.left : m_rcTrack.top;
}

int CMCScrollBar::Hi() const {
    // The furthest place for the thumb's leading edge: a track from 0 to 100 with a thumb of 20
    // gives 80. It falls below Lo when the thumb is longer than the track.
    return (m_bHorizontal ? m_rcTrack.right : m_rcTrack.bottom) - ThumbLength();
}

void CMCScrollBar::PlaceThumb(int leading) {
    if (m_bHorizontal) {
        m_rcThumb.left = leading;
        m_rcThumb.right = leading + ThumbLength();
    } else {
        m_rcThumb.top = leading;
        m_rcThumb.bottom = leading + ThumbLength();
    }
}

bool CMCScrollBar::ScrollTarget(unsigned code, int pos, int current, int page, int lo, int hi, int* pTarget) {
    int next = current;
    // The codes follow the Win32 SB_ values: 0 and 1 for lines, 2 and 3 for pages, 4 and 5 for the
    // thumb, 6 and 7 for the ends. Others, such as 8 (SB_ENDSCROLL), return false and leave the
    // target untouched.
    switch (code) {
    case 0:
        next = current - 1;
        break;
    case 1:
        next = current + 1;
        break;
    case 2:
        next = current - page;
        break;
    case 3:
        next = current + page;
        break;
    case 4:
    case 5:
        next = pos;
        break;
    case 6:
        next = lo;
        break;
    case 7:
        next = hi;
        break;
    default:
        return false;
    }
    // A page up from 5 with a page of 10 and lo 0 gives -5, which is clamped to 0. If hi is below
    // lo, the result is lo.
    if (pTarget)
        *pTarget = std::max(lo, std::min(next, hi));
    return true;
}

int CMCScrollBar::Pos2Coord() const {
    int nMin = 0, nMax = 0;
    GetScrollRange(&nMin, &nMax);
    const int pos = GetScrollPos();
    const int lo = Lo(), hi = Hi();
    int c = 0;
    // Adding 0.5 before truncating rounds to the nearest pixel. With lo 0, hi 80 and a range of 0
    // to 127, position 64 gives 40.31 + 0.5, so 40.
    if (nMax - nMin > 0)
        c = lo + static_cast<int>(std::trunc(static_cast<double>(hi - lo) * (pos - nMin) / (nMax - nMin) + 0.5));
    else
        c = (hi - lo) / 2;
    // The order of the clamp matters when the thumb is longer than the track: hi is then below lo,
    // and the result is lo.
    return std::max(lo, std::min(c, hi));
}

int CMCScrollBar::Coord2Pos(int c) const {
    int nMin = 0, nMax = 0;
    GetScrollRange(&nMin, &nMax);
    const int lo = Lo(), hi = Hi();
    // A thumb that fills the track (or more) leaves no span to map onto: the position is the start of the range.
    if (nMax - nMin <= 0 || hi <= lo)
        return nMin;
    // The inverse of Pos2Coord: with lo 0, hi 80 and a range of 0 to 127, pixel 40 gives 63.5 +
    // 0.5, so position 64 again.
    const int p = nMin + static_cast<int>(std::trunc(static_cast<double>(nMax - nMin) * (c - lo) / (hi - lo) + 0.5));
    return std::max(nMin, std::min(p, nMax));
}

void CMCScrollBar::SetCurrThumbFromMouse(CPoint pt) {
    // Subtracting the grab offset keeps the same spot of the thumb under the pointer. A 20-pixel
    // thumb at 30 grabbed at 35 has offset 5; moving the pointer to 90 gives 85, held back to 80
    // on a track that ends at 100.
    int leading = (m_bHorizontal ? pt.x : pt.y) - m_nGrabOffset;
    const int trailingEdge = m_bHorizontal ? m_rcTrack.right : m_rcTrack.bottom;
    if (leading < Lo())
        leading = Lo();
    else if (leading + ThumbLength() > trailingEdge)
        leading = trailingEdge - ThumbLength();
    PlaceThumb(leading);
}

// ---- notifications

void CMCScrollBar::Notify(unsigned code, int pos) {
    // Told to the parent window directly: the framework's SendMessage delivers nothing.
    CWnd* pParent = GetParent();
    if (!pParent)
        return;
    // The parent is given the inner bar, not this window, so the id it reads from the argument is
    // the doubled one.
    if (m_bHorizontal)
        pParent->OnHScroll(code, static_cast<unsigned>(pos), m_pScrollBar);
    else
        pParent->OnVScroll(code, static_cast<unsigned>(pos), m_pScrollBar);
}

void CMCScrollBar::DoMessage(int code, int pos) {
    Notify(static_cast<unsigned>(code), pos);
}

// ---- events

void CMCScrollBar::OnSize(unsigned nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // The track ends move by the change in size, so the margins stay: a client of 100 with a track
    // end of 95 becomes 120 and 115. This needs the old m_rcClient, which is therefore replaced
    // only afterwards.
    m_rcTrack.right += cx - m_rcClient.right;
    m_rcTrack.bottom += cy - m_rcClient.bottom;
    m_rcClient = CRect(0, 0, cx, cy);
    SetThumbCross(cx, cy);
}

void CMCScrollBar::SetThumbCross(int width, int height) {
    // The thumb spans the whole window across the bar.
    if (m_bHorizontal) {
        m_rcThumb.top = 0;
        m_rcThumb.bottom = height;
    } else {
        m_rcThumb.left = 0;
        m_rcThumb.right = width;
    }
}

void CMCScrollBar::OnLButtonDown(unsigned nFlags, CPoint point) {
    if (m_rcThumb.PtInRect(point)) {
        int nMin = 0, nMax = 0;
        GetScrollRange(&nMin, &nMax);
        // No drag can report this, so the first move always does.
        m_nLastTrackPos = nMin - 1;
        m_bDragging = 1;
        m_nGrabOffset = m_bHorizontal ? point.x - m_rcThumb.left : point.y - m_rcThumb.top;
        // The drag holds its own capture and starts no repetition, so the CMCRepetition handlers
        // leave it alone.
        SetCapture();
        return;
    }
    CMCRepetition::OnLButtonDown(nFlags, point);
    const bool before = m_bHorizontal ? point.x < m_rcThumb.left : point.y < m_rcThumb.top;
    m_bBeforeThumb = before ? 1 : 0;
    // The first step goes out at once and the timer adds the rest. The position sent is the
    // present one; the parent works out the new one.
    Notify(before ? kLineUp : kLineDown, GetScrollPos());
}

void CMCScrollBar::RepFunction() {
    CPoint pt;
    ::nv::GetCursorPos(&pt);
    ScreenToClient(&pt);
    const int coord = m_bHorizontal ? pt.x : pt.y;
    // The direction was fixed at the press. As the parent moves the thumb, the steps stop once it
    // reaches the pointer instead of swinging back, though the timer runs on until the release.
    if (m_bBeforeThumb) {
        if (coord < (m_bHorizontal ? m_rcThumb.left : m_rcThumb.top))
            Notify(kLineUp, GetScrollPos());
    } else if (coord > (m_bHorizontal ? m_rcThumb.right : m_rcThumb.bottom)) {
        Notify(kLineDown, GetScrollPos());
    }
}

void CMCScrollBar::OnMouseMove(unsigned nFlags, CPoint point) {
    CMCRepetition::OnMouseMove(nFlags, point);
    if (!(nFlags & MK_LBUTTON) || !m_bDragging)
        return;
    const CRect before = m_rcThumb;
    SetCurrThumbFromMouse(point);
    const int p = Coord2Pos(Leading(m_rcThumb));
    if (before != m_rcThumb)
        Invalidate(true);
    if (p != m_nLastTrackPos) {
        // Set before Notify, so a parent that asks GetScrollInfo for the track position in its
        // handler gets the new one, while GetScrollPos still gives the old.
        m_nLastTrackPos = p;
        Notify(kThumbTrack, p);
        SetScrollPos(p, true);
    }
}

void CMCScrollBar::OnLButtonUp(unsigned nFlags, CPoint point) {
    // Ends a line-step repeat. During a drag none is active, so the capture is kept until the
    // release below.
    CMCRepetition::OnLButtonUp(nFlags, point);
    if (!m_bDragging)
        return;
    m_bDragging = 0;
    ReleaseCapture();
    SetCurrThumbFromMouse(point);
    // The parent sets the position in answer.
    Notify(kThumbPosition, Coord2Pos(Leading(m_rcThumb)));
}

void CMCScrollBar::OnTimer(std::uintptr_t nIDEvent) {
    CMCRepetition::OnTimer(static_cast<unsigned>(nIDEvent));
    CWnd::OnTimer(nIDEvent);
}

void CMCScrollBar::OnActivate(unsigned nState, CWnd* pWndOther, bool bMinimized) {
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    CMCRepetition::OnActivate(nState, pWndOther, bMinimized);
}

void CMCScrollBar::OnEnable(bool bEnable) {
    // Unlike EndRepetition, this releases the capture even when no repeat runs, as during a thumb
    // drag.
    StopRepetition();
    CWnd::OnEnable(bEnable);
}

void CMCScrollBar::OnDraw(CDC*) {}

QImage CMCScrollBar::RenderImage() const {
    const QWidget* pWidget = GetSafeHwnd();
    const QSize client = pWidget ? pWidget->size() : QSize(m_rcClient.Width(), m_rcClient.Height());
    // A QPainter cannot work on an empty image, hence at least 1 by 1 pixel. The new pixels are
    // undefined until the background fill below.
    QImage target(client.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter painter(&target);
    const bool bDisabled = pWidget && !pWidget->isEnabled();
    const CBitmap* pBack = bDisabled && m_pBmpBackDisabled ? m_pBmpBackDisabled : m_pBmpBack;
    const CBitmap* pThumb = bDisabled && m_pBmpThumbDisabled ? m_pBmpThumbDisabled : m_pBmpThumb;

    const QRect clientRect(QPoint(0, 0), client);
    if (m_pBackBrush)
        painter.fillRect(clientRect, m_pBackBrush->GetQBrush());
    else
        painter.fillRect(clientRect, ToQColor(m_crBack));

    // A mask is ANDed in first and the image ORed over it; without a mask the image is copied.
    const auto draw = [&painter](const CBitmap* pMask, const CBitmap* pImage, const QRect& to, const QSize& from) {
        const auto blit = [&](const CBitmap* pBitmap, QPainter::CompositionMode mode) {
            const QPixmap* pPixmap = pBitmap ? pBitmap->GetPixmap() : nullptr;
            if (!pPixmap || pPixmap->isNull())
                return;
            painter.setCompositionMode(mode);
            const QRect source(QPoint(0, 0), from.isEmpty() ? pPixmap->size() : from);
            painter.drawPixmap(to, *pPixmap, source);
        };
        const bool bMask = pMask && pMask->IsValid();
        // With a mask each pixel becomes (old AND mask) OR image: old 0xCC with mask 0x00 and
        // image 0x40 gives 0x40, while mask 0xFF and image 0x00 keep 0xCC.
        if (bMask)
            blit(pMask, QPainter::RasterOp_SourceAndDestination);
        blit(pImage, bMask ? QPainter::RasterOp_SourceOrDestination : QPainter::CompositionMode_SourceOver);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    };
    draw(m_pBmpBackMask, pBack, clientRect, QSize(m_sizeBack.cx, m_sizeBack.cy));
    if (pThumb) {
        const QRect thumb(m_rcThumb.left, m_rcThumb.top, m_rcThumb.Width(), m_rcThumb.Height());
        draw(m_pBmpThumbMask, pThumb, thumb, QSize(m_rcThumbSize.Width(), m_rcThumbSize.Height()));
    }
    return target;
}

void CMCScrollBar::OnPaint() {
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget)
        return;
    // Drawn off screen first, so the window never shows a half-drawn bar.
    const QImage image = RenderImage();
    // Qt allows painting on a widget only during its paintEvent, which is where CMCScrollBarWindow
    // calls this method.
    QPainter painter(pWidget);
    painter.drawImage(0, 0, image);
}

int CLScroll::GetTrackingPos() {
    SCROLLINFO info{};
    info.cbSize = 32;
    // The mask includes the 0x10 bit on which CMCScrollBar::GetScrollInfo fills in nTrackPos. The
    // structure starts zeroed, so a call that fills nothing gives 0.
    info.fMask = 0x37;
    GetScrollInfo(&info, 0x37);
    return info.nTrackPos;
}

} // namespace nv
