// A rectangle (or a line) that the user drags with the mouse over an image view: which edge, corner or the whole
// box a point grabs, following the mouse, and drawing the box, a filled block or the line.
//
// Drag modes: 0 none, 1 the whole box, 2 left, 3 right, 4 top, 5 bottom edge, 6 top-left, 7 bottom-right (also a
// new box), 8 top-right, 9 bottom-left corner, 10 the end of a line, 11 a segment from the last point.
#pragma once

#include "Source/Mac/MacMFC/GDI/ColorRef.h"
#include "Source/Mac/MacMFC/Geometry.h"

namespace nv {

class CDC;
class CWnd;

class CImgSelection {
public:
    CImgSelection() = default;
    explicit CImgSelection(const RECT* pRect);

    // The running mode during a drag; otherwise the mode a drag started at the point would have.
    int DetermineMode(CPoint pt) const;
    // Starts a drag and captures the mouse for the window; the mode in force.
    int Begin(CPoint pt, CWnd* pWnd, int nMode, unsigned nData);
    void Update(CPoint pt);
    // Ends the drag; with normalising, an empty rectangle collapses to its top-left point and gives false.
    bool End(bool bNormalize);
    void DrawLine(CDC* pDC, int nWidth, COLORREF color, int nDrawMode) const;
    void DrawBox(CDC* pDC, const RECT* pClip, bool bDeviceOrigin) const;
    void DrawThickBox(CDC*, const RECT*) const {}
    void DrawBlock(CDC* pDC, COLORREF color, bool bInvert, const RECT* pClip) const;

    CRect m_rect{0, 0, 0, 0};
    CPoint m_ptLast{0, 0};
    int m_nMode = 0;
    unsigned m_nData = 0;
};

} // namespace nv
