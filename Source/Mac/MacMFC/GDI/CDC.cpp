/*
 * Carries out GDI-style drawing calls on a QPainter. Selecting a pen, brush or font stores a
 * pointer, and the drawing calls hand it to the painter when they need it, generally shifting
 * coordinates by the viewport origin. The clip exists twice, as the region m_rgnClip and as one
 * save level on the painter marked by m_bPainterSaved, and that level has to be popped before the
 * clip changes or the painter ends. The painter is either attached from outside or an in-memory
 * one over a pixel buffer. Contexts register in a static list, through which a painter pointer
 * leads back to its context.
 */
#include "Source/Mac/MacMFC/GDI/CDC.h"

#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "Source/Mac/MacMFC/GDI/CBrush.h"
#include "Source/Mac/MacMFC/GDI/CFont.h"
#include "Source/Mac/MacMFC/GDI/CPen.h"
#include "Source/Mac/MacMFC/GDI/NVQtInMemoryPainter.h"
#include "Source/Mac/MacMFC/WinApi/NotImplemented.h"

#include <QBrush>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace nv {

IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)

std::list<CDC*>* CDC::sm_contextsList = nullptr;

namespace {

// The pen every text call draws with: a hairline of the text colour.
QPen TextPen(COLORREF crText) {
    return QPen(QBrush(ToQColor(crText)), 0.9, Qt::SolidLine);
}

// The outline rectangle of the pixel-centre rule for a normalised rectangle with the origin added.
QRectF OutlineRect(int l, int t, int r, int b, const CPoint& origin) {
    // Corners may come in either order. Right and bottom are exclusive: 10 to 20 gives a start of
    // 10.5 and a width of 9, so a one-pixel pen touches pixels 10 to 19.
    const int L = std::min(l, r) + origin.x;
    const int T = std::min(t, b) + origin.y;
    const int R = std::max(l, r) + origin.x;
    const int B = std::max(t, b) + origin.y;
    return QRectF(L + 0.5, T + 0.5, R - L - 1, B - T - 1);
}

// The integer position of a pixel-centre coordinate, truncated toward zero.
int CentreToPixel(int v, int origin) {
    return static_cast<int>(static_cast<double>(v) + origin + 0.5);
}

} // namespace

// ---- Construction and handles

CDC::CDC() {
    // The first context makes the list and the destructor of the last one deletes it, so no list
    // is left once the contexts are gone.
    if (!sm_contextsList)
        sm_contextsList = new std::list<CDC*>;
    sm_contextsList->push_back(this);
    // The default font is shared. Whichever context first finds it without a handle creates it;
    // later ones just point at it, so m_pFont is set from the start and is null only after a
    // caller selects null.
    if (!g_DefaultFont.GetSafeHandle())
        g_DefaultFont.CreateFont(10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Geneva");
    m_pFont = &g_DefaultFont;
}

// The delegated constructor runs first, so the context is already registered and has its font when
// the painter arrives. From here on the context owns the painter: the destructor deletes it unless
// it was detached or released before.
CDC::CDC(CWnd* pWnd, void* pPainter, QPaintEvent* pEvent) : CDC() {
    m_pPainter = static_cast<QPainter*>(pPainter);
    SetAttribDC(pPainter);
    m_pPaintEvent = pEvent;
    m_pWnd = pWnd;
    // A fill with no brush of the window's own must show nothing.
    Mac_SetupTransparency();
    // With a window, this records the client rectangle as the clip box without clipping the
    // painter, so GetClipBox has an answer straight away.
    if (m_pWnd)
        SelectClipRgn(nullptr);
}

CDC::~CDC() {
    // The order matters: the painter must end while the pixels it draws into still exist. Those
    // may belong to a recycled bitmap, deleted next, or to the offscreen buffer, freed last.
    DeleteDC();
    Mac_DeleteRecycledBitmaps();
    if (sm_contextsList) {
        const auto found = std::find(sm_contextsList->begin(), sm_contextsList->end(), this);
        if (found != sm_contextsList->end())
            sm_contextsList->erase(found);
        if (sm_contextsList->empty()) {
            delete sm_contextsList;
            sm_contextsList = nullptr;
        }
    }
    delete[] m_pOffscreenBits;
}

CDC* CDC::FromHandle(void* hDC) {
    if (!sm_contextsList || !hDC)
        return nullptr;
    // A linear search in order of construction: when two contexts hold the same painter, the one
    // made first is found.
    for (CDC* pDC : *sm_contextsList) {
        if (pDC->m_pPainter == hDC)
            return pDC;
    }
    return nullptr;
}

bool CDC::Attach(void* hDC) {
    if (!hDC)
        return false;
    // The painter held before is neither ended nor deleted here, so a caller that owns one gets
    // rid of it first, as Mac_CreateOffscreenDC does with DeleteDC.
    m_pPainter = static_cast<QPainter*>(hDC);
    SetAttribDC(hDC);
    return true;
}

void* CDC::Detach() {
    // Ownership passes to the caller, for the in-memory painter too, which is why m_pMemoryPainter
    // forgets it. The painter is not ended and can go on drawing.
    void* hDC = m_pPainter;
    if (m_pPainter == m_pMemoryPainter)
        m_pMemoryPainter = nullptr;
    ReleaseAttribDC();
    m_pPainter = nullptr;
    m_bPainterSaved = false;
    return hDC;
}

bool CDC::DeleteDC() {
    if (!m_pPainter)
        return false;
    QPainter* pPainter = m_pPainter;
    // The clip's save level goes before the painter ends.
    if (m_bPainterSaved && pPainter->isActive())
        pPainter->restore();
    // The members are cleared before the painter is ended and deleted, so from here on the context
    // no longer refers to it.
    ReleaseAttribDC();
    m_pPainter = nullptr;
    m_bPainterSaved = false;
    if (pPainter->isActive())
        pPainter->end();
    // QPainter's destructor is not virtual, so the in-memory painter is deleted through the
    // pointer kept for it. Any other painter was taken over from a caller and is deleted as a
    // plain QPainter.
    if (pPainter == m_pMemoryPainter) {
        delete m_pMemoryPainter;
        m_pMemoryPainter = nullptr;
    } else {
        delete pPainter;
    }
    return true;
}

void CDC::SetOutputDC(void* hDC) {
    // Unlike Attach, this accepts null and leaves the attribute context as it is.
    m_pPainter = static_cast<QPainter*>(hDC);
}

void CDC::ReleaseOutputDC() {
    // Lets go of the painter without ending or deleting it, so that the destructor will not touch
    // a painter that belongs to someone else.
    m_pPainter = nullptr;
}

void* CDC::GetSafeHdc() const {
    return m_pPainter;
}

int CDC::GetDpiY() const {
    const QPaintDevice* pDevice = m_pPainter ? m_pPainter->device() : nullptr;
    // Without a device the answer is 72, one pixel to a point, so font sizes can still be worked
    // out. GetDeviceCaps answers 0 in the same case.
    return pDevice ? pDevice->logicalDpiY() : 72;
}

int CDC::GetDeviceCaps(int nIndex) const {
    const QPaintDevice* pDevice = m_pPainter ? m_pPainter->device() : nullptr;
    if (!pDevice)
        return 0;
    if (nIndex == LOGPIXELSX)
        return pDevice->logicalDpiX();
    if (nIndex == LOGPIXELSY)
        return pDevice->logicalDpiY();
    return 0;
}

void CDC::Mac_SetupTransparency() {
    if (!m_pPainter)
        return;
    // The colour is kept and its alpha set to 0, so Mac_MakeOpaque can bring the same colour back
    // by changing the alpha alone.
    QColor color = m_pPainter->brush().color();
    color.setAlpha(0);
    m_pPainter->setBrush(QBrush(color, Qt::SolidPattern));
}

void CDC::Mac_MakeOpaque() {
    if (!m_pPainter)
        return;
    QColor color = m_pPainter->brush().color();
    color.setAlpha(255);
    m_pPainter->setBrush(QBrush(color, Qt::SolidPattern));
}

void CDC::Mac_CreateOffscreenDC(int nWidth, int nHeight) {
    // The old painter goes before its buffer, since it still draws into it. A bad size or a failed
    // allocation then leaves the context empty, with no painter and a size of 0 x 0.
    DeleteDC();
    delete[] m_pOffscreenBits;
    m_pOffscreenBits = nullptr;
    m_nOffscreenWidth = m_nOffscreenHeight = 0;
    // The bound keeps the byte length of a row, four times the width, within an int.
    if (nWidth <= 0 || nHeight <= 0 || nWidth > std::numeric_limits<int>::max() / 4)
        return;
    // Multiplied as size_t so that the product is not computed in int. 100 x 50 pixels need 20000
    // bytes, and the trailing parentheses of the allocation zero them, which is fully transparent.
    const size_t size = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight) * 4;
    m_pOffscreenBits = new (std::nothrow) unsigned char[size]();
    if (!m_pOffscreenBits)
        return;
    m_nOffscreenWidth = nWidth;
    m_nOffscreenHeight = nHeight;
    m_pMemoryPainter = new NVQtInMemoryPainter(m_pOffscreenBits, nWidth, nHeight);
    Attach(m_pMemoryPainter);
}

bool CDC::Mac_CreateBitmapDC(CBitmap* pBitmap) {
    // Bitmaps loaded by id have no pixel buffer and are refused.
    if (!pBitmap || !pBitmap->GetBits())
        return false;
    m_bBitmapDC = true;
    const CSize size = pBitmap->GetSize();
    // A painter of ours from an earlier call goes first; one the caller attached stays the caller's.
    if (m_pMemoryPainter && m_pPainter == m_pMemoryPainter)
        DeleteDC();
    // The painter borrows the bitmap's buffer, so the bitmap must outlive the painter. Drawing
    // changes the buffer and not the pixmap; CBitmap::Mac_UpdateBitmap carries the result over.
    m_pMemoryPainter = new NVQtInMemoryPainter(pBitmap->GetBits(), size.cx, size.cy);
    Attach(m_pMemoryPainter);
    return true;
}

void CDC::Mac_RecycleBitmap(CBitmap* pBitmap) {
    // The context takes ownership and deletes the bitmap in Mac_DeleteRecycledBitmaps, at the
    // latest in its destructor. Each bitmap may be handed over once, as a second entry would be
    // deleted again.
    if (pBitmap)
        m_recycledBitmaps.push_back(pBitmap);
}

void CDC::Mac_DeleteRecycledBitmaps() {
    for (CBitmap* pBitmap : m_recycledBitmaps) {
        pBitmap->DeleteObject();
        delete pBitmap;
    }
    m_recycledBitmaps.clear();
}

// ---- State

CPen* CDC::SelectObject(CPen* pPen) {
    // Stores the pointer and returns the one before, so callers can put it back. The pen stays the
    // caller's and must live as long as it is selected. With null selected, LineTo uses whatever
    // pen the painter has, while Rectangle falls back to a black one.
    return std::exchange(m_pPen, pPen);
}

CBrush* CDC::SelectObject(CBrush* pBrush) {
    return std::exchange(m_pBrush, pBrush);
}

CFont* CDC::SelectObject(CFont* pFont) {
    return std::exchange(m_pFont, pFont);
}

CBitmap* CDC::SelectObject(CBitmap*) {
    return nullptr;
}

int CDC::SelectObject(CRgn*) {
    return 0;
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
    if (!pObject)
        return nullptr;
    // The context is looked up by its painter, so without a painter nothing is selected and null
    // comes back.
    return ::nv::SelectObject(m_pPainter, pObject);
}

CGdiObject* SelectObject(void* hDC, CGdiObject* pObject) {
    if (!pObject)
        return nullptr;
    CDC* pDC = CDC::FromHandle(hDC);
    if (!pDC)
        return nullptr;
    // The runtime class picks the typed overload. A null result can mean that nothing was selected
    // before, that the context is unknown, or that the object is a bitmap or region, for which no
    // earlier object is reported.
    if (pObject->IsKindOf(RUNTIME_CLASS(CBrush)))
        return pDC->SelectObject(static_cast<CBrush*>(pObject));
    if (pObject->IsKindOf(RUNTIME_CLASS(CPen)))
        return pDC->SelectObject(static_cast<CPen*>(pObject));
    if (pObject->IsKindOf(RUNTIME_CLASS(CFont)))
        return pDC->SelectObject(static_cast<CFont*>(pObject));
    if (pObject->IsKindOf(RUNTIME_CLASS(CBitmap)))
        return pDC->SelectObject(static_cast<CBitmap*>(pObject));
    if (pObject->IsKindOf(RUNTIME_CLASS(CRgn)))
        pDC->SelectObject(static_cast<CRgn*>(pObject));
    return nullptr;
}

CPoint CDC::SetViewportOrg(int x, int y) {
    const CPoint previous = m_ptViewportOrg;
    // The origin is added when a call is made, not kept in the painter's transform, so a change
    // affects later calls alone.
    m_ptViewportOrg = CPoint(x, y);
    return previous;
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight) {
    const CPoint previous = m_ptViewportOrg;
    m_ptViewportOrg.x += nWidth;
    m_ptViewportOrg.y += nHeight;
    return previous;
}

COLORREF CDC::SetTextColor(COLORREF crColor) {
    return std::exchange(m_crTextColor, crColor);
}

COLORREF CDC::SetBkColor(COLORREF crColor) {
    return std::exchange(m_crBkColor, crColor);
}

int CDC::SetBkMode(int nBkMode) {
    return std::exchange(m_nBkMode, nBkMode);
}

unsigned CDC::SetTextAlign(unsigned nFlags) {
    return std::exchange(m_nTextAlign, nFlags);
}

int CDC::SetROP2(int nDrawMode) {
    if (nDrawMode == R2_NOT) {
        // The mode is set on the painter itself and not remembered here. It lasts until it is
        // changed or until a restore drops it, and a change of clip can be such a restore.
        if (m_pPainter)
            m_pPainter->setCompositionMode(QPainter::RasterOp_NotSource);
    } else {
        NotImplementedWarn("SetROP2::Mode", "Source/Mac/MacMFC/GDI/DC", 621);
    }
    return 0;
}

// ---- Drawing

CPoint CDC::MoveTo(int x, int y) {
    const CPoint previous = m_ptCurrent;
    // Stored with the origin already added, so moving the origin between MoveTo and LineTo does
    // not move the start of the line. The returned position likewise includes the origin of its
    // time.
    m_ptCurrent = CPoint(x + m_ptViewportOrg.x, y + m_ptViewportOrg.y);
    return previous;
}

bool CDC::LineTo(int x, int y) {
    const CPoint to(x + m_ptViewportOrg.x, y + m_ptViewportOrg.y);
    if (m_pPainter) {
        if (m_pPen)
            m_pPainter->setPen(m_pPen->GetQPen());
        // Half a pixel is added to aim at pixel centres. The current position moves on even
        // without a painter.
        m_pPainter->drawLine(QPointF(m_ptCurrent.x + 0.5, m_ptCurrent.y + 0.5), QPointF(to.x + 0.5, to.y + 0.5));
    }
    m_ptCurrent = to;
    return true;
}

bool CDC::Rectangle(int x1, int y1, int x2, int y2) {
    if (!m_pPainter)
        return true;
    if (m_pBrush)
        m_pPainter->setBrush(m_pBrush->GetQBrush());
    // Stands in when no pen is selected: black with width 0.
    const CPen blackPen(PS_SOLID, 0, 0);
    const CPen* pPen = m_pPen ? m_pPen : &blackPen;
    m_pPainter->setPen(pPen->GetQPen());
    const int L = std::min(x1, x2) + m_ptViewportOrg.x;
    const int T = std::min(y1, y2) + m_ptViewportOrg.y;
    const int R = std::max(x1, x2) + m_ptViewportOrg.x;
    const int B = std::max(y1, y2) + m_ptViewportOrg.y;
    // Fill and outline are drawn separately. For 0, 0, 10, 10 the fill covers pixels 0 to 8 and
    // the outline pixels 0 and 9 on each axis. A rectangle one pixel wide or high has no fill.
    if (R - L > 1 && B - T > 1)
        m_pPainter->fillRect(QRect(L, T, R - L - 1, B - T - 1), m_pPainter->brush());
    if (pPen->GetStyle() != PS_NULL) {
        // The brush is taken off so that drawRect does not fill a second time, which would show
        // with a translucent brush. It is put back because later calls without a selected brush
        // use the painter's.
        const QBrush brush = m_pPainter->brush();
        m_pPainter->setBrush(Qt::NoBrush);
        m_pPainter->drawRect(OutlineRect(x1, y1, x2, y2, m_ptViewportOrg));
        m_pPainter->setBrush(brush);
    }
    return true;
}

bool CDC::Ellipse(int x1, int y1, int x2, int y2) {
    if (!m_pPainter)
        return true;
    if (m_pBrush)
        m_pPainter->setBrush(m_pBrush->GetQBrush());
    if (m_pPen)
        m_pPainter->setPen(m_pPen->GetQPen());
    // Without a selected pen or brush the painter's current ones apply, and one call both fills
    // and outlines.
    m_pPainter->drawEllipse(OutlineRect(x1, y1, x2, y2, m_ptViewportOrg));
    return true;
}

bool CDC::Polygon(const POINT* lpPoints, int nCount) {
    if (!m_pPainter || !lpPoints || nCount <= 0)
        return true;
    if (m_pPen)
        m_pPainter->setPen(m_pPen->GetQPen());
    if (m_pBrush)
        m_pPainter->setBrush(m_pBrush->GetQBrush());
    QPolygonF polygon;
    polygon.reserve(nCount);
    for (int i = 0; i < nCount; ++i)
        polygon << QPointF(lpPoints[i].x + m_ptViewportOrg.x + 0.5, lpPoints[i].y + m_ptViewportOrg.y + 0.5);
    // Qt closes the outline from the last point to the first. With the odd-even rule, areas that
    // the outline encloses twice stay empty.
    m_pPainter->drawPolygon(polygon, Qt::OddEvenFill);
    return true;
}

bool CDC::PolyBezier(const POINT* lpPoints, int nCount) {
    // One segment needs four points; fewer would be read past the caller's array.
    if (!lpPoints || nCount < 4)
        return false;
    if (!m_pPainter)
        return true;
    if (m_pPen)
        m_pPainter->setPen(m_pPen->GetQPen());
    const auto control = [this](const POINT& p) {
        return QPointF(static_cast<int>(p.x + 0.5 + m_ptViewportOrg.x),
                       static_cast<int>(p.y + 0.5 + m_ptViewportOrg.y));
    };
    QPainterPath path(QPointF(lpPoints[0].x + m_ptViewportOrg.x + 0.5, lpPoints[0].y + m_ptViewportOrg.y + 0.5));
    path.cubicTo(control(lpPoints[1]), control(lpPoints[2]), control(lpPoints[3]));
    // Drawing a path also fills it, even an open curve, so the brush is removed. The save level
    // brings it back afterwards.
    m_pPainter->save();
    m_pPainter->setBrush(Qt::NoBrush);
    m_pPainter->drawPath(path);
    m_pPainter->restore();
    return true;
}

void CDC::FrameRect(const RECT* lpRect, CBrush* pBrush) {
    if (!m_pPainter || !lpRect || !pBrush)
        return;
    m_pPainter->save();
    // The brush becomes the paint of a one-pixel pen, so the frame takes its colour. The save
    // level keeps that pen from reaching later calls.
    m_pPainter->setPen(QPen(pBrush->GetQBrush(), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    m_pPainter->setBrush(Qt::NoBrush);
    m_pPainter->drawRect(OutlineRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, m_ptViewportOrg));
    m_pPainter->restore();
}

void CDC::FillRect(const RECT* lpRect, CBrush* pBrush) {
    if (!m_pPainter || !lpRect)
        return;
    // The brush stays on the painter after the call. Without one the painter's present brush
    // fills, which paints nothing after Mac_SetupTransparency.
    if (pBrush)
        m_pPainter->setBrush(pBrush->GetQBrush());
    const int w = lpRect->right - lpRect->left;
    const int h = lpRect->bottom - lpRect->top;
    // An empty or reversed rectangle paints nothing, unlike in FillSolidRect, which accepts
    // negative sizes.
    if (w <= 0 || h <= 0)
        return;
    m_pPainter->fillRect(
        QRect(CentreToPixel(lpRect->left, m_ptViewportOrg.x), CentreToPixel(lpRect->top, m_ptViewportOrg.y), w, h),
        m_pPainter->brush());
}

void CDC::FillSolidRect(const RECT* lpRect, COLORREF crColor) {
    if (!lpRect)
        return;
    FillSolidRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, crColor);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF crColor) {
    if (!m_pPainter)
        return;
    const QBrush brush(ToQColor(crColor), Qt::SolidPattern);
    // Left on the painter on purpose of nothing drawn here, since the fill below names its brush
    // itself; later calls without a selected brush will use this colour.
    m_pPainter->setBrush(brush);
    // The pixel-centre coordinate x + 0.5 names pixel x, so the fill covers the whole pixels [x, x + cx) (a negative
    // size reaches back from x). Handing Qt the rectangle at x + 0.5 lets its aliased rasterizer round the first row
    // and column away, which left a background fill short of the top-left corner.
    const int left = x + m_ptViewportOrg.x;
    const int top = y + m_ptViewportOrg.y;
    // With left 10 and cx -1 the fill starts at 9 and is 1 wide, so it covers pixel 9. Draw3dRect
    // relies on this for its right and bottom edges.
    const int l = std::min(left, left + cx);
    const int t = std::min(top, top + cy);
    if (cx != 0 && cy != 0)
        m_pPainter->fillRect(QRect(l, t, std::abs(cx), std::abs(cy)), brush);
}

bool CDC::PatBlt(int x, int y, int nWidth, int nHeight, unsigned) {
    if (!m_pPainter)
        return true;
    if (m_pBrush)
        m_pPainter->setBrush(m_pBrush->GetQBrush());
    // How the fill combines with the pixels below is decided by the painter's composition mode.
    if (nWidth > 0 && nHeight > 0)
        m_pPainter->fillRect(
            QRect(CentreToPixel(x, m_ptViewportOrg.x), CentreToPixel(y, m_ptViewportOrg.y), nWidth, nHeight),
            m_pPainter->brush());
    return true;
}

void CDC::DrawBitmap(const CRect& rcDest, const CBitmap& bitmap, const CRect& rcSrc) {
    const QPixmap* pPixmap = bitmap.GetPixmap();
    if (!m_pPainter || !pPixmap)
        return;
    // The viewport origin is not added here, unlike in most calls of this class, so the
    // destination is in the painter's own coordinates.
    const QRectF dest(rcDest.left, rcDest.top, rcDest.right - rcDest.left, rcDest.bottom - rcDest.top);
    // A null source rectangle means the whole pixmap. When source and destination differ in size,
    // Qt scales the image.
    const QRectF source = rcSrc.IsRectNull()
                              ? QRectF(pPixmap->rect())
                              : QRectF(rcSrc.left, rcSrc.top, rcSrc.right - rcSrc.left, rcSrc.bottom - rcSrc.top);
    // A one-bit bitmap's set bits take the pen's colour. Drawn whole at its own size it is painted straight from
    // its bits; any other form converts it to 32-bit pixels first, which for a zoomed page is what the one-bit
    // form was made to save.
    if (pPixmap->depth() == 1) {
        m_pPainter->save();
        m_pPainter->setPen(Qt::black);
        if (dest.size() == QSizeF(pPixmap->size()) && source == QRectF(pPixmap->rect()))
            m_pPainter->drawPixmap(dest.topLeft(), *pPixmap);
        else
            m_pPainter->drawPixmap(dest, *pPixmap, source);
        m_pPainter->restore();
        return;
    }
    m_pPainter->drawPixmap(dest, *pPixmap, source);
}

void CDC::Mac_DragRect(CRect* pRect) {
    if (!m_pPainter || !pRect)
        return;
    // The edge is about 90 percent opaque (229 of 255) and the fill below 20 percent (51 of 255).
    // The pen and the empty brush stay on the painter afterwards.
    QColor edge(127, 127, 255, 229);
    m_pPainter->setPen(QPen(QBrush(edge), 2));
    m_pPainter->setBrush(Qt::NoBrush);
    const double x = pRect->left + m_ptViewportOrg.x + 0.5;
    const double y = pRect->top + m_ptViewportOrg.y + 0.5;
    const int w = pRect->right - pRect->left;
    const int h = pRect->bottom - pRect->top;
    m_pPainter->fillRect(QRectF(x, y, w, h), QColor(127, 127, 255, 51));
    m_pPainter->drawRect(QRectF(x, y, w - 1, h - 1));
}

namespace {
constexpr unsigned kPatInvert = 0x5A0049;

// The band between the rectangle and the rectangle shrunk by the thickness on each side.
void MakeBand(CRgn& band, const RECT& rect, SIZE size) {
    CRect inner(rect);
    // A negative inflation shrinks: 0 to 100 with thickness 3 becomes 3 to 97. The intersection
    // then keeps the inner rectangle inside the outer one even for a negative thickness, so the
    // exclusive-or below is simply outer minus inner.
    inner.InflateRect(-size.cx, -size.cy);
    inner.IntersectRect(&inner, &rect);
    CRgn innerRgn;
    innerRgn.CreateRectRgnIndirect(&inner);
    band.CreateRectRgnIndirect(&rect);
    band.CombineRgn(&band, &innerRgn, RGN_XOR);
}
} // namespace

void CDC::DrawDragRect(const RECT* lpRect, SIZE size, const RECT* lpRectLast, SIZE sizeLast, CBrush* pBrush,
                       CBrush* pBrushLast) {
    if (!lpRect || !pBrush)
        return;
    // A band is painted by making it the clip and filling its bounding box, so the clip gives the
    // fill its shape.
    CRgn band;
    MakeBand(band, *lpRect, size);
    CRgn update;
    bool bUpdate = false;
    if (lpRectLast) {
        CRgn lastBand;
        MakeBand(lastBand, *lpRectLast, sizeLast);
        // A missing last brush counts as the same brush and leads to the combined update below.
        if (!pBrushLast)
            pBrushLast = pBrush;
        if (pBrushLast->GetSafeHandle() == pBrush->GetSafeHandle()) {
            // One brush: inverting the exclusive-or of both bands erases the old and draws the new at once.
            update.CreateRectRgn(0, 0, 0, 0);
            update.CombineRgn(&lastBand, &band, RGN_XOR);
            bUpdate = true;
        } else {
            // With different brushes the two bands cannot share a fill, so the last one is painted
            // first, with its own brush.
            CRect box;
            SelectClipRgn(&lastBand);
            GetClipBox(&box);
            CBrush* pOld = SelectObject(pBrushLast);
            PatBlt(box.left, box.top, box.Width(), box.Height(), kPatInvert);
            SelectObject(pOld);
        }
    }
    CRect box;
    SelectClipRgn(bUpdate ? &update : &band);
    GetClipBox(&box);
    CBrush* pOld = SelectObject(pBrush);
    PatBlt(box.left, box.top, box.Width(), box.Height(), kPatInvert);
    SelectObject(pOld);
    // Ends with no clip at all: a clip the caller had selected before is not brought back and must
    // be selected again.
    SelectClipRgn(nullptr);
}

void CDC::Draw3dRect(const RECT* lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    if (!lpRect)
        return;
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
               clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    // For 0, 0, 10, 10 the top and left edges cover pixels 0 to 8, and the right and bottom edges
    // cover column 9 and row 9 in full. The top-right and bottom-left corners therefore take the
    // bottom-right colour.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

// ---- Text

const QPen& CDC::TextPen() {
    // The pen is rebuilt when the text colour has changed. The flag covers the first call, when
    // the stored colour does not yet describe a pen.
    if (!m_bTextPenMade || m_crTextPen != m_crTextColor) {
        // The qualified name is needed because the member function hides the free one.
        m_textPen = ::nv::TextPen(m_crTextColor);
        m_crTextPen = m_crTextColor;
        m_bTextPenMade = true;
    }
    return m_textPen;
}

void CDC::ApplyCurrentFont() {
    const QFont font = m_pFont->ToQFont(m_pPainter->device());
    // Equal fonts share their data: both checks are pointer comparisons in the common case.
    if (m_pPainter->font() == m_lastPainterFont && font == m_lastFontSource)
        return;
    m_pPainter->setFont(font);
    m_lastFontSource = font;
    // Read back from the painter because setFont may resolve the font against the device, so the
    // painter's copy can differ from the one passed in.
    m_lastPainterFont = m_pPainter->font();
}

bool CDC::TextOut(int x, int y, const char* lpszString, int nCount) {
    // Nothing to draw, and the scale below would divide by the count.
    if (!m_pPainter || !m_pFont || !lpszString || nCount <= 0)
        return true;
    const LOGFONTA& lf = m_pFont->GetLogFontRef();
    const bool bSymbol = m_pFont->IsSymbolFont();
    const bool bVertical = lf.lfOrientation == 900;
    // Two independent fields of the alignment flags: 6 is centre, 2 is right and 0 is left, while
    // the mask 0x18 picks top, bottom or baseline.
    const unsigned horizontal = m_nTextAlign & 6;
    const unsigned vertical = m_nTextAlign & 0x18;

    int xp = x + m_ptViewportOrg.x;
    int yp = y + m_ptViewportOrg.y;
    float s = 1.0f;
    float W = 0.0f;
    // Measuring is skipped for left-aligned text of natural width, which does not need it.
    if (lf.lfWidth != 0 || horizontal != 0)
        W = static_cast<float>(m_pFont->MeasureText(m_pPainter, lpszString, nCount));
    // The horizontal scale that gives the requested average width: with lfWidth 6, ten characters
    // measuring 80 average 8, so s is 0.75.
    if (lf.lfWidth != 0 && W > 0.0f)
        s = static_cast<float>(lf.lfWidth) / (W / static_cast<float>(nCount));

    float shift = 0.0f;
    if (horizontal == 6)
        shift = W * s * 0.5f;
    else if (horizontal == 2)
        shift = W * s;
    // Continuing that example, centred text shifts by 80 x 0.75 x 0.5 = 30. Vertical text runs
    // upwards, so its start moves down the page instead of left.
    if (shift != 0.0f) {
        if (bVertical)
            yp = static_cast<int>(static_cast<float>(yp) + shift);
        else
            xp = static_cast<int>(static_cast<float>(xp) - shift);
    }
    const float h = static_cast<float>(std::abs(static_cast<long long>(lf.lfHeight)));
    // Qt draws from the baseline, so the other alignments are converted to it. With height 16 and
    // s 1, bottom raises the baseline by 4, a quarter of the height standing in for the descent,
    // and top lowers it by 16. Baseline alignment needs no change.
    if (vertical == TA_BOTTOM) {
        const float drop = static_cast<float>(std::abs(static_cast<long long>(lf.lfHeight / 4))) * s;
        if (bVertical)
            xp = static_cast<int>(static_cast<float>(xp) - drop);
        else
            yp = static_cast<int>(static_cast<float>(yp) - drop);
    } else if (vertical == 0) {
        if (bVertical)
            xp = static_cast<int>(static_cast<float>(xp) + h * s);
        else
            yp = static_cast<int>(static_cast<float>(yp) + h * s);
    }

    QPainter* p = m_pPainter;
    // Symbol text is drawn without scaling or rotation. Its brush and font stay on the painter, so
    // a run of symbol calls does not set them again; the pen is put back.
    if (bSymbol) {
        const QBrush brush(ToQColor(m_crTextColor), Qt::SolidPattern);
        if (p->brush() != brush)
            p->setBrush(brush);
        ApplyCurrentFont();
        const QString text = m_pFont->ToDrawnText(lpszString, nCount);
        const QPen& pen = TextPen();
        if (p->pen() == pen) {
            p->drawText(xp, yp, text);
        } else {
            const QPen previousPen = p->pen();
            p->setPen(pen);
            p->drawText(xp, yp, text);
            p->setPen(previousPen);
        }
        return true;
    }
    // Orientation is in tenths of a degree. Apart from 0 and 900, no angle is drawn.
    if (lf.lfOrientation != 0 && !bVertical)
        return true;

    // Pen and font only for the text: put back afterwards, as a save level would, without the cost of one.
    const QPen previousPen = p->pen();
    const QFont previousFont = p->font();
    p->setPen(TextPen());
    p->setFont(m_pFont->ToQFont(p->device()));
    const QString text = QString::fromUtf8(lpszString, nCount);
    if (!bVertical && s == 1.0f) {
        p->drawText(xp, yp, text);
    } else {
        p->save();
        // Only x is scaled, so positions are divided by s to land where they should: 60 becomes
        // 80, and 80 x 0.75 is 60 again.
        p->scale(s, 1.0);
        if (bVertical) {
            // After the turn, the text's own x axis runs up the page. The translation puts its
            // origin at (xp, yp), the division by s undoing the scale applied outside the
            // rotation.
            p->rotate(-90);
            p->translate(-yp, xp / s);
            p->drawText(0, 0, text);
        } else {
            p->drawText(static_cast<int>(xp / s), yp, text);
        }
        p->restore();
    }
    p->setFont(previousFont);
    p->setPen(previousPen);
    return true;
}

int CDC::DrawText(const char* lpszString, int, RECT* lpRect, unsigned nFormat) {
    if (!lpszString || !m_pFont || !m_pPainter || !lpRect)
        return 0;
    CRect rect(*lpRect);
    rect.OffsetRect(m_ptViewportOrg.x, m_ptViewportOrg.y);
    // The count argument is not read; the text runs to its terminating null.
    std::string text(lpszString);
    int W = m_pFont->MeasureText(m_pPainter, text.c_str(), static_cast<int>(text.size()));
    // The dots' width is set aside first and as many letters as fit in the rest are kept. The
    // width is then measured again, because centring and right alignment below depend on it.
    if ((nFormat & DT_END_ELLIPSIS) && W > rect.Width()) {
        const int E = m_pFont->MeasureText(m_pPainter, "...", 3);
        const int k = m_pFont->CalculateNumLettersInWidth(m_pPainter, text.c_str(), static_cast<int>(text.size()),
                                                          rect.Width() - E);
        text = text.substr(0, static_cast<size_t>(k)) + "...";
        W = m_pFont->MeasureText(m_pPainter, text.c_str(), static_cast<int>(text.size()));
    }
    const bool bClip = (nFormat & DT_NOCLIP) == 0;
    CRgn clip;
    if (bClip) {
        clip.CreateRectRgnIndirect(&rect);
        // For this call the rectangle replaces the context's clip on the painter; it is not
        // intersected with it. m_rgnClip is untouched and is applied again at the end.
        MacApplyClipRgn(this, &clip);
    }
    const int h = std::abs(m_pFont->GetLogFontRef().lfHeight);
    int x = rect.left;
    if (nFormat & DT_CENTER)
        x = (rect.left + rect.right - W) / 2;
    else if (nFormat & DT_RIGHT)
        x = rect.right - W;
    // All three results are baselines. With top 0, bottom 40 and height 12, the default gives 9,
    // vertical centring 26 and bottom 34.
    int y = rect.top + 3 * h / 4;
    if (nFormat & DT_VCENTER)
        y = (rect.top + rect.bottom + h) / 2;
    else if (nFormat & DT_BOTTOM)
        y = rect.bottom - h / 2;
    m_pPainter->save();
    m_pPainter->setBrush(QBrush(ToQColor(m_crBkColor), Qt::SolidPattern));
    m_pPainter->setPen(TextPen());
    m_pFont->Apply(m_pPainter);
    m_pPainter->drawText(x, y, m_pFont->ToDrawnText(text.c_str(), static_cast<int>(text.size())));
    // This level must be popped before the clip is applied again, because MacApplyClipRgn pops one
    // level itself and would otherwise take this one.
    m_pPainter->restore();
    if (bClip)
        MacApplyClipRgn(this, &m_rgnClip);
    return 0;
}

bool CDC::ExtTextOut(int x, int /*y*/, unsigned nOptions, const RECT* lpRect, const CString& str, int*) {
    if (!m_pFont || !m_pPainter)
        return false;
    CRect rect = lpRect ? CRect(*lpRect) : CRect(0, 0, 0, 0);
    rect.OffsetRect(m_ptViewportOrg.x, m_ptViewportOrg.y);
    const bool bClip = (nOptions & ETO_CLIPPED) != 0;
    CRgn clip;
    if (bClip) {
        // Unlike in DrawText, the rectangle narrows a clip already in force. With no clip in force
        // it is used by itself.
        if (m_rgnClip.IsWholeArea()) {
            clip.CreateRectRgnIndirect(&rect);
        } else {
            clip.CopyRgn(&m_rgnClip);
            clip.MacIntersectWithRect(&rect);
        }
        MacApplyClipRgn(this, &clip);
    }
    // Brush and font are set before the save, so they outlast the call; the pen is set after it
    // and does not.
    m_pPainter->setBrush(QBrush(ToQColor(m_crTextColor), Qt::SolidPattern));
    m_pFont->Apply(m_pPainter);
    m_pPainter->save();
    m_pPainter->setPen(TextPen());
    // The baseline comes from the top of the rectangle plus the font height, not from y. Without a
    // rectangle the top is the viewport origin.
    m_pPainter->drawText(x + m_ptViewportOrg.x, rect.top + std::abs(m_pFont->GetLogFontRef().lfHeight),
                         m_pFont->ToDrawnText(str, str.GetLength()));
    m_pPainter->restore();
    if (bClip)
        MacApplyClipRgn(this, &m_rgnClip);
    return false;
}

CSize CDC::GetTextExtent(const char* lpszString, int nCount) const {
    if (!m_pFont)
        return CSize(0, 0);
    // The height is made positive here, whereas GetOutputTextExtent returns lfHeight with its
    // sign: for -12 this gives 12 and the other -12. The CString overload takes the signed way.
    return CSize(m_pFont->MeasureText(m_pPainter, lpszString, nCount), std::abs(m_pFont->GetLogFontRef().lfHeight));
}

CSize CDC::GetTextExtent(const CString& str) const {
    return GetOutputTextExtent(str, str.GetLength());
}

CSize CDC::GetOutputTextExtent(const char* lpszString, int nCount) const {
    if (!m_pFont)
        return CSize(0, 0);
    return CSize(m_pFont->MeasureText(m_pPainter, lpszString, nCount), m_pFont->GetLogFontRef().lfHeight);
}

bool CDC::GetTextMetrics(TEXTMETRIC* lpMetrics) const {
    if (!lpMetrics || !m_pFont)
        return false;
    const LOGFONTA& lf = m_pFont->GetLogFontRef();
    // A font that yields no name has no metrics to report, and the record is left as it was.
    if (CFont::GenerateFontName(lf.lfFaceName, lf.lfItalic != 0, lf.lfWeight > FW_NORMAL).IsEmpty())
        return false;
    QPaintDevice* pDevice = m_pPainter ? m_pPainter->device() : nullptr;
    const QFontMetrics metrics(m_pFont->ToQFont(pDevice), pDevice);
    lpMetrics->tmHeight = lf.lfHeight;
    lpMetrics->tmAscent = metrics.ascent();
    lpMetrics->tmDescent = metrics.descent();
    // The part of ascent plus descent beyond the font height, and never below 0: ascent 13 and
    // descent 4 against a height of 16 leave 1.
    lpMetrics->tmInternalLeading = std::max(0, metrics.ascent() + metrics.descent() - lf.lfHeight);
    lpMetrics->tmExternalLeading = metrics.leading();
    lpMetrics->tmAveCharWidth = metrics.averageCharWidth();
    lpMetrics->tmMaxCharWidth = metrics.maxWidth();
    lpMetrics->tmWeight = lf.lfWeight;
    lpMetrics->tmOverhang = 0;
    lpMetrics->tmItalic = lf.lfItalic;
    lpMetrics->tmUnderlined = lf.lfUnderline;
    lpMetrics->tmStruckOut = lf.lfStrikeOut;
    lpMetrics->tmPitchAndFamily = lf.lfPitchAndFamily;
    lpMetrics->tmCharSet = 0;
    return true;
}

bool CDC::GetCharABCWidths(unsigned nFirstChar, unsigned nLastChar, ABC* lpabc) const {
    if (!m_pFont)
        return false;
    // Without an array, success is possible for an empty range alone.
    if (!lpabc)
        return nLastChar < nFirstChar;
    // The caller's array must hold nLastChar - nFirstChar + 1 records. The whole advance goes into
    // abcB with 0 on both sides, so the sum of the three is still the character's width.
    for (unsigned c = nFirstChar; c <= nLastChar; ++c, ++lpabc) {
        const char byte = static_cast<char>(c & 0xFF);
        lpabc->abcA = 0;
        lpabc->abcB = static_cast<unsigned>(m_pFont->MeasureText(m_pPainter, &byte, 1));
        lpabc->abcC = 0;
        // For the largest unsigned value the increment would wrap to 0 and the loop would never
        // end.
        if (c == std::numeric_limits<unsigned>::max())
            break;
    }
    return true;
}

// ---- Clipping

void MacApplyClipRgn(CDC* pDC, CRgn* pRgn) {
    if (!pDC || !pDC->m_pPainter || !pRgn)
        return;
    QPainter* p = pDC->m_pPainter;
    // The clip has a save level of its own, at most one at a time. Popping it also drops pen,
    // brush and font changes made since, so drawing code sets those after the clip. Callers must
    // have closed their own save levels first.
    if (pDC->m_bPainterSaved) {
        p->restore();
        pDC->m_bPainterSaved = false;
    }
    // No clip is wanted, so no level is opened and the painter is back in its state from before
    // the clip.
    if (pRgn->IsWholeArea())
        return;
    p->save();
    pDC->m_bPainterSaved = true;
    p->setClipping(true);
    // A region without a rectangle list is described by its bounding rectangle alone; otherwise
    // the listed rectangles are united.
    if (pRgn->GetRects().empty()) {
        p->setClipRect(QRect(pRgn->GetBoundingRect()));
    } else {
        QRegion region;
        for (const CRect& r : pRgn->GetRects())
            region += QRect(r);
        p->setClipRegion(region);
    }
}

int CDC::SelectClipRgn(CRgn* pRgn) {
    if (pRgn) {
        m_rgnClip.CopyRgn(pRgn);
        // Cleared after the copy, so the region clips even if the one passed in was marked as the
        // whole area.
        m_rgnClip.SetWholeArea(false);
    } else {
        // The client rectangle is stored so that GetClipBox can report it, while the whole-area
        // mark keeps it from clipping the painter. Without a window the stored region keeps its
        // old extent.
        if (m_pWnd) {
            CRect client;
            m_pWnd->GetClientRect(&client);
            m_rgnClip.DeleteObject();
            m_rgnClip.CreateRectRgnIndirect(&client);
        }
        m_rgnClip.SetWholeArea(true);
    }
    MacApplyClipRgn(this, &m_rgnClip);
    return 1;
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) {
    const CRect rect(x1, y1, x2, y2);
    return IntersectClipRect(&rect);
}

int CDC::IntersectClipRect(const RECT* lpRect) {
    // The viewport origin is not added, so the rectangle is in the same coordinates as the stored
    // region. The painter's clip is then rebuilt from the result.
    m_rgnClip.MacIntersectWithRect(lpRect);
    MacApplyClipRgn(this, &m_rgnClip);
    return 1;
}

int CDC::OffsetClipRgn(int x, int y) {
    m_rgnClip.OffsetRgn(x, y);
    MacApplyClipRgn(this, &m_rgnClip);
    return 1;
}

int CDC::GetClipBox(RECT* lpRect) const {
    return m_rgnClip.GetRgnBox(lpRect);
}

CPaintDC::CPaintDC(CWnd* pWnd) {
    // No painter is attached yet, so drawing calls return early until one is.
    m_pWnd = pWnd;
}

// ---- Transparent bitmaps

void DrawTransparentBitmap(CDC* pDC, CBitmap* pBitmap, int x, int y, int nWidth, int nHeight, unsigned crTransparent,
                           int xSource, int ySource) {
    if (!pDC || !pDC->GetPainter() || !pBitmap || !pBitmap->GetPixmap() || nWidth <= 0 || nHeight <= 0)
        return;
    // Works on a copy of the requested part, leaving the bitmap as it is. The 32-bit format gives
    // each pixel an alpha to clear.
    QImage part =
        pBitmap->GetPixmap()->copy(xSource, ySource, nWidth, nHeight).toImage().convertToFormat(QImage::Format_ARGB32);
    // COLORREF has red in its low byte and QRgb has blue there, so the channels are taken apart
    // and reordered: 0x0000FF, pure red, becomes 0xFFFF0000.
    const QRgb key = qRgb(static_cast<int>(crTransparent & 0xFF), static_cast<int>((crTransparent >> 8) & 0xFF),
                          static_cast<int>((crTransparent >> 16) & 0xFF));
    for (int row = 0; row < part.height(); ++row) {
        auto* pLine = reinterpret_cast<QRgb*>(part.scanLine(row));
        for (int col = 0; col < part.width(); ++col) {
            // Alpha is masked out, so a pixel matches by colour alone. The match is exact, and a
            // shade one step away stays visible.
            if ((pLine[col] & 0x00FFFFFFu) == (key & 0x00FFFFFFu))
                pLine[col] = 0;
        }
    }
    const CPoint origin = pDC->GetViewportOrg();
    pDC->GetPainter()->drawImage(QPoint(x + origin.x, y + origin.y), part);
}

} // namespace nv
