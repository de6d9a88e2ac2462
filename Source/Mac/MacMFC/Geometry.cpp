#include "Source/Mac/MacMFC/Geometry.h"

#include "Source/Mac/MacMFC/WinApi/SystemServices.h"

#include <algorithm>
#include <utility>

namespace nv {

namespace {

// 32-bit arithmetic that wraps instead of overflowing, as the plain structures' users expect.
inline int Add(int a, int b) {
    return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}
inline int Sub(int a, int b) {
    return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b));
}
inline int Neg(int a) {
    return Sub(0, a);
}

int IsEmpty(const tagRECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

// One axis of an intersection: the ranges [a1, a2) and [b1, b2). When b1 lies inside a the result starts at
// b1, otherwise when a1 lies inside b it starts at a1; it ends at the smaller end.
bool IntersectAxis(int a1, int a2, int b1, int b2, int* r1, int* r2) {
    if (b1 >= a1 && b1 < a2) {
        *r1 = b1;
        *r2 = std::min(a2, b2);
        return true;
    }
    if (a1 >= b1 && a1 < b2) {
        *r1 = a1;
        *r2 = std::min(a2, b2);
        return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// CPoint

CPoint::CPoint(long long packed)
    : tagPOINT{static_cast<short>(packed & 0xFFFF), static_cast<short>((packed >> 16) & 0xFFFF)} {}

void CPoint::Offset(int dx, int dy) {
    x = Add(x, dx);
    y = Add(y, dy);
}

void CPoint::operator-=(const tagSIZE& size) {
    Offset(Neg(size.cx), Neg(size.cy));
}

void CPoint::operator-=(const tagPOINT& pt) {
    Offset(Neg(pt.x), Neg(pt.y));
}

CPoint CPoint::operator+(const tagSIZE& size) const {
    return CPoint(Add(x, size.cx), Add(y, size.cy));
}

CPoint CPoint::operator-(const tagSIZE& size) const {
    return CPoint(Sub(x, size.cx), Sub(y, size.cy));
}

CPoint CPoint::operator-() const {
    return CPoint(Neg(x), Neg(y));
}

CPoint CPoint::operator+(const tagPOINT& pt) const {
    return CPoint(Add(x, pt.x), Add(y, pt.y));
}

CSize CPoint::operator-(const tagPOINT& pt) const {
    return CSize(Sub(x, pt.x), Sub(y, pt.y));
}

CRect CPoint::operator+(const tagRECT* rect) const {
    CRect r(rect);
    r.OffsetRect(x, y);
    return r;
}

CRect CPoint::operator-(const tagRECT* rect) const {
    CRect r(rect);
    r.OffsetRect(Neg(x), Neg(y));
    return r;
}

// ---------------------------------------------------------------------------------------------------------------
// CSize

CSize::CSize(unsigned int packed)
    : tagSIZE{static_cast<short>(packed & 0xFFFF), static_cast<short>((packed >> 16) & 0xFFFF)} {}

void CSize::operator+=(const tagSIZE& size) {
    cx = Add(cx, size.cx);
    cy = Add(cy, size.cy);
}

void CSize::operator-=(const tagSIZE& size) {
    cx = Sub(cx, size.cx);
    cy = Sub(cy, size.cy);
}

CSize CSize::operator+(const tagSIZE& size) const {
    return CSize(Add(cx, size.cx), Add(cy, size.cy));
}

CSize CSize::operator-(const tagSIZE& size) const {
    return CSize(Sub(cx, size.cx), Sub(cy, size.cy));
}

CSize CSize::operator-() const {
    return CSize(Neg(cx), Neg(cy));
}

CPoint CSize::operator+(const tagPOINT& pt) const {
    return CPoint(Add(cx, pt.x), Add(cy, pt.y));
}

CPoint CSize::operator-(const tagPOINT& pt) const {
    return CPoint(Sub(cx, pt.x), Sub(cy, pt.y));
}

CRect CSize::operator+(const tagRECT* rect) const {
    CRect r(rect);
    r.OffsetRect(cx, cy);
    return r;
}

CRect CSize::operator-(const tagRECT* rect) const {
    CRect r(rect);
    r.OffsetRect(Neg(cx), Neg(cy));
    return r;
}

// ---------------------------------------------------------------------------------------------------------------
// CRect

CRect::CRect(const tagPOINT& pt, const tagSIZE& size) : tagRECT{pt.x, pt.y, Add(pt.x, size.cx), Add(pt.y, size.cy)} {}

CRect::CRect(const QRect& rect) : tagRECT{rect.left(), rect.top(), Add(rect.right(), 1), Add(rect.bottom(), 1)} {}

CRect::operator QRect() const {
    return QRect(QPoint(left, top), QSize(Width(), Height()));
}

CRect CRect::Create(int x, int y, int w, int h) {
    return CRect(x, y, Add(x, w), Add(y, h));
}

int CRect::Width() const {
    return Sub(right, left);
}

int CRect::Height() const {
    return Sub(bottom, top);
}

CPoint CRect::CenterPoint() const {
    // Summed in 64 bits so that the midpoint of any two 32-bit values is exact before truncation.
    return CPoint(static_cast<int>((static_cast<long long>(left) + right) / 2),
                  static_cast<int>((static_cast<long long>(top) + bottom) / 2));
}

void CRect::InflateRect(int l, int t, int r, int b) {
    left = Sub(left, l);
    top = Sub(top, t);
    right = Add(right, r);
    bottom = Add(bottom, b);
}

void CRect::DeflateRect(int l, int t, int r, int b) {
    left = Add(left, l);
    top = Add(top, t);
    right = Sub(right, r);
    bottom = Sub(bottom, b);
}

void CRect::OffsetRect(int dx, int dy) {
    left = Add(left, dx);
    top = Add(top, dy);
    right = Add(right, dx);
    bottom = Add(bottom, dy);
}

void CRect::MoveToX(int x) {
    right = Add(x, Width());
    left = x;
}

void CRect::MoveToY(int y) {
    bottom = Add(y, Height());
    top = y;
}

void CRect::SwapLeftRight(tagRECT* rect) {
    std::swap(rect->left, rect->right);
}

void CRect::NormalizeRect() {
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
}

int CRect::IntersectRect(const tagRECT* a, const tagRECT* b) {
    const tagRECT ra = *a; // this rectangle may be either input
    const tagRECT rb = *b;
    tagRECT result;
    if (IntersectAxis(ra.left, ra.right, rb.left, rb.right, &result.left, &result.right) &&
        IntersectAxis(ra.top, ra.bottom, rb.top, rb.bottom, &result.top, &result.bottom)) {
        CopyRect(&result);
        return 1;
    }
    SetRectEmpty();
    return 0;
}

int CRect::UnionRect(const tagRECT* a, const tagRECT* b) {
    const tagRECT ra = *a;
    const tagRECT rb = *b;
    const int emptyA = IsEmpty(ra);
    const int emptyB = IsEmpty(rb);
    if (emptyA && emptyB) {
        SetRectEmpty();
        return 0;
    }
    if (emptyA)
        CopyRect(&rb);
    else if (emptyB)
        CopyRect(&ra);
    else
        SetRect(std::min(ra.left, rb.left), std::min(ra.top, rb.top), std::max(ra.right, rb.right),
                std::max(ra.bottom, rb.bottom));
    return 1;
}

int CRect::SubtractRect(const tagRECT* a, const tagRECT* b) {
    const tagRECT ra = *a;
    const tagRECT rb = *b;
    if (IsEmpty(ra))
        return 0;
    // The part of a that b covers, as a region (empty when they do not overlap).
    const tagRECT cut{std::max(ra.left, rb.left), std::max(ra.top, rb.top), std::min(ra.right, rb.right),
                      std::min(ra.bottom, rb.bottom)};
    tagRECT rest = ra;
    if (!IsEmpty(cut)) {
        const bool fullWidth = cut.left <= ra.left && cut.right >= ra.right;
        const bool fullHeight = cut.top <= ra.top && cut.bottom >= ra.bottom;
        if (fullWidth && fullHeight)
            return 0;
        // Only a band across the whole width or height shrinks the covering rectangle, and only when it sits
        // at an edge; a band in the middle or a cut-out corner leaves pieces at both sides.
        if (fullWidth) {
            if (cut.top <= ra.top)
                rest.top = cut.bottom;
            else if (cut.bottom >= ra.bottom)
                rest.bottom = cut.top;
        } else if (fullHeight) {
            if (cut.left <= ra.left)
                rest.left = cut.right;
            else if (cut.right >= ra.right)
                rest.right = cut.left;
        }
    }
    CopyRect(&rest);
    return 1;
}

CRect CRect::MulDiv(int n, int d) const {
    return CRect(::nv::MulDiv(left, n, d), ::nv::MulDiv(top, n, d), ::nv::MulDiv(right, n, d),
                 ::nv::MulDiv(bottom, n, d));
}

void CRect::operator-=(const tagPOINT& pt) {
    OffsetRect(Neg(pt.x), Neg(pt.y));
}

void CRect::operator-=(const tagSIZE& size) {
    OffsetRect(Neg(size.cx), Neg(size.cy));
}

CRect CRect::operator+(const tagPOINT& pt) const {
    CRect r(*this);
    r.OffsetRect(pt);
    return r;
}

CRect CRect::operator+(const tagSIZE& size) const {
    CRect r(*this);
    r.OffsetRect(size);
    return r;
}

CRect CRect::operator+(const tagRECT* rect) const {
    CRect r(*this);
    r.InflateRect(rect);
    return r;
}

CRect CRect::operator-(const tagPOINT& pt) const {
    CRect r(*this);
    r -= pt;
    return r;
}

CRect CRect::operator-(const tagSIZE& size) const {
    CRect r(*this);
    r -= size;
    return r;
}

CRect CRect::operator-(const tagRECT* rect) const {
    CRect r(*this);
    r.DeflateRect(rect);
    return r;
}

CRect CRect::operator&(const tagRECT& rect) const {
    CRect r;
    r.IntersectRect(this, &rect);
    return r;
}

CRect CRect::operator|(const tagRECT& rect) const {
    CRect r;
    r.UnionRect(this, &rect);
    return r;
}

} // namespace nv
