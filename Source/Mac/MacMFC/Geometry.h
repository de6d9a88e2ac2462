// Integer geometry of the framework: points, sizes and rectangles over the plain Win32 structures, with
// conversions to the Qt value types at the widget and painter boundary.
//
// A CRect is half-open: it covers x from left up to but not including right, and y from top up to but not
// including bottom. Qt's QRect keeps an inclusive right and bottom, so the conversions add or subtract one.
// The default constructors leave the fields undefined, as the plain structures do. Arithmetic wraps like
// 32-bit machine arithmetic; nothing is checked for overflow.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace nv {

struct tagPOINT {
    int x;
    int y;
};

struct tagSIZE {
    int cx;
    int cy;
};

struct tagRECT {
    int left;
    int top;
    int right;
    int bottom;
};

using POINT = tagPOINT;
using SIZE = tagSIZE;
using RECT = tagRECT;

class CRect;
class CSize;

class CPoint : public tagPOINT {
public:
    CPoint() {}
    CPoint(int initX, int initY) : tagPOINT{initX, initY} {}
    CPoint(const tagPOINT& pt) : tagPOINT(pt) {}
    CPoint(const tagSIZE& size) : tagPOINT{size.cx, size.cy} {}
    // Packed form: the low 16 bits are x and bits 16 to 31 are y, each signed; higher bits are ignored.
    explicit CPoint(long long packed);
    CPoint(const QPoint& pt) : tagPOINT{pt.x(), pt.y()} {}

    operator QPoint() const { return QPoint(x, y); }

    void Offset(int dx, int dy);
    void Offset(const tagPOINT& pt) { Offset(pt.x, pt.y); }
    void Offset(const tagSIZE& size) { Offset(size.cx, size.cy); }
    void SetPoint(int X, int Y) {
        x = X;
        y = Y;
    }

    bool operator==(const tagPOINT& pt) const { return x == pt.x && y == pt.y; }
    bool operator!=(const tagPOINT& pt) const { return !(*this == pt); }

    void operator+=(const tagSIZE& size) { Offset(size); }
    void operator-=(const tagSIZE& size);
    void operator+=(const tagPOINT& pt) { Offset(pt); }
    void operator-=(const tagPOINT& pt);

    CPoint operator+(const tagSIZE& size) const;
    CPoint operator-(const tagSIZE& size) const;
    CPoint operator-() const;
    CPoint operator+(const tagPOINT& pt) const;
    CSize operator-(const tagPOINT& pt) const;
    // The rectangle moved by this point (by its negative for -).
    CRect operator+(const tagRECT* rect) const;
    CRect operator-(const tagRECT* rect) const;
};

class CSize : public tagSIZE {
public:
    CSize() {}
    CSize(int initCX, int initCY) : tagSIZE{initCX, initCY} {}
    CSize(const tagSIZE& size) : tagSIZE(size) {}
    CSize(const tagPOINT& pt) : tagSIZE{pt.x, pt.y} {}
    // Packed form: the low 16 bits are cx and bits 16 to 31 are cy, each signed.
    explicit CSize(unsigned int packed);
    CSize(const QSize& size) : tagSIZE{size.width(), size.height()} {}

    operator QSize() const { return QSize(cx, cy); }

    void SetSize(int CX, int CY) {
        cx = CX;
        cy = CY;
    }

    bool operator==(const tagSIZE& size) const { return cx == size.cx && cy == size.cy; }
    bool operator!=(const tagSIZE& size) const { return !(*this == size); }

    void operator+=(const tagSIZE& size);
    void operator-=(const tagSIZE& size);
    CSize operator+(const tagSIZE& size) const;
    CSize operator-(const tagSIZE& size) const;
    CSize operator-() const;
    // (cx + x, cy + y) and (cx - x, cy - y).
    CPoint operator+(const tagPOINT& pt) const;
    CPoint operator-(const tagPOINT& pt) const;
    // The rectangle moved by this size (by its negative for -).
    CRect operator+(const tagRECT* rect) const;
    CRect operator-(const tagRECT* rect) const;
};

class CRect : public tagRECT {
public:
    CRect() {}
    CRect(int l, int t, int r, int b) : tagRECT{l, t, r, b} {}
    CRect(const tagRECT& src) : tagRECT(src) {}
    CRect(const tagRECT* src) : tagRECT(*src) {}
    CRect(const tagPOINT& pt, const tagSIZE& size);
    CRect(const tagPOINT& topLeft, const tagPOINT& bottomRight)
        : tagRECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}
    // Qt's right and bottom are inclusive: one is added to each.
    CRect(const QRect& rect);

    // The Qt rectangle from the top-left point and the size, so its inclusive right is right - 1.
    operator QRect() const;
    operator tagRECT*() { return this; }
    operator const tagRECT*() const { return this; }

    // The rectangle (x, y, x + w, y + h).
    static CRect Create(int x, int y, int w, int h);

    int Width() const;
    int Height() const;
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
    // The midpoint of each axis, truncated toward zero.
    CPoint CenterPoint() const;

    int IsRectEmpty() const { return left >= right || top >= bottom; }
    int IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    int PtInRect(const tagPOINT& pt) const { return pt.x >= left && pt.x < right && pt.y >= top && pt.y < bottom; }

    void SetRect(int l, int t, int r, int b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRect(const tagPOINT& topLeft, const tagPOINT& bottomRight) {
        SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void CopyRect(const tagRECT* src) { *static_cast<tagRECT*>(this) = *src; }
    int EqualRect(const tagRECT* rect) const {
        return left == rect->left && top == rect->top && right == rect->right && bottom == rect->bottom;
    }

    void InflateRect(int dx, int dy) { InflateRect(dx, dy, dx, dy); }
    void InflateRect(const tagSIZE& size) { InflateRect(size.cx, size.cy, size.cx, size.cy); }
    void InflateRect(const tagRECT* rect) { InflateRect(rect->left, rect->top, rect->right, rect->bottom); }
    void InflateRect(int l, int t, int r, int b);
    void DeflateRect(int dx, int dy) { DeflateRect(dx, dy, dx, dy); }
    void DeflateRect(const tagSIZE& size) { DeflateRect(size.cx, size.cy, size.cx, size.cy); }
    void DeflateRect(const tagRECT* rect) { DeflateRect(rect->left, rect->top, rect->right, rect->bottom); }
    void DeflateRect(int l, int t, int r, int b);

    void OffsetRect(int dx, int dy);
    void OffsetRect(const tagPOINT& pt) { OffsetRect(pt.x, pt.y); }
    void OffsetRect(const tagSIZE& size) { OffsetRect(size.cx, size.cy); }

    // Move so that left (top) becomes the value, keeping width and height.
    void MoveToX(int x);
    void MoveToY(int y);
    void MoveToXY(int x, int y) {
        MoveToX(x);
        MoveToY(y);
    }
    void MoveToXY(const tagPOINT& pt) { MoveToXY(pt.x, pt.y); }

    void SwapLeftRight() { SwapLeftRight(this); }
    static void SwapLeftRight(tagRECT* rect);
    void NormalizeRect();

    // Intersection by the overlap rules of each axis; (0, 0, 0, 0) and 0 when an axis has no overlap.
    int IntersectRect(const tagRECT* a, const tagRECT* b);
    // Bounding rectangle of the non-empty inputs; (0, 0, 0, 0) and 0 when both are empty.
    int UnionRect(const tagRECT* a, const tagRECT* b);
    // Smallest rectangle covering the part of a that b does not cover; 0 and unchanged when nothing is left.
    int SubtractRect(const tagRECT* a, const tagRECT* b);

    // A new rectangle whose fields are each passed through MulDiv(field, n, d).
    CRect MulDiv(int n, int d) const;

    CRect& operator=(const tagRECT& src) {
        CopyRect(&src);
        return *this;
    }
    bool operator==(const tagRECT& rect) const { return EqualRect(&rect) != 0; }
    bool operator!=(const tagRECT& rect) const { return EqualRect(&rect) == 0; }

    void operator+=(const tagPOINT& pt) { OffsetRect(pt); }
    void operator+=(const tagSIZE& size) { OffsetRect(size); }
    void operator+=(const tagRECT* rect) { InflateRect(rect); }
    void operator-=(const tagPOINT& pt);
    void operator-=(const tagSIZE& size);
    void operator-=(const tagRECT* rect) { DeflateRect(rect); }
    void operator&=(const tagRECT& rect) { IntersectRect(this, &rect); }
    void operator|=(const tagRECT& rect) { UnionRect(this, &rect); }

    CRect operator+(const tagPOINT& pt) const;
    CRect operator+(const tagSIZE& size) const;
    CRect operator+(const tagRECT* rect) const;
    CRect operator-(const tagPOINT& pt) const;
    CRect operator-(const tagSIZE& size) const;
    CRect operator-(const tagRECT* rect) const;
    CRect operator&(const tagRECT& rect) const;
    CRect operator|(const tagRECT& rect) const;
};

static_assert(sizeof(CPoint) == sizeof(tagPOINT) && sizeof(CSize) == sizeof(tagSIZE) &&
                  sizeof(CRect) == sizeof(tagRECT),
              "the geometry classes add no fields to their plain structures");

} // namespace nv
