/*
 * Draws a score-structure tree as columns of boxes and turns mouse points back into columns and
 * rows of the same grid. GetCellRect places a box from its cell's row and link count; Locate
 * reverses just the grid part of that, so a hit may still be a row without a box. Both shift by
 * the top of m_rectView, which is the scroll position in pixels. OnDraw takes its fills from a
 * brush stack, whose pushes and pops must pair up so that the device context gets its own brush
 * and background colour back.
 */
#include "Source/UI/Dialogs/ScrStrucCtrl.h"

#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/CPen.h"
#include "Source/Mac/MacMFC/GDI/GdiTypes.h"
#include "Source/UI/ScrStrucTree.h"

namespace nv {

// ---- CBrushStack

CBrushStack::CBrushStack(CDC* dc) : m_pDC(dc) {}

CBrushStack::~CBrushStack() {
    while (m_nDepth > 0)
        Pop();
}

int CBrushStack::Push(COLORREF colour) {
    // A full stack keeps its entries as they are.
    if (m_nDepth >= kMaxDepth || !m_pDC)
        return 0;
    // The depth before the push is the slot: the first push fills slot 0 and returns 1. The brush
    // is held in the stack because it must outlive its selection into the device context.
    CBrush& brush = m_aBrushes[m_nDepth];
    brush.CreateSolidBrush(colour);
    m_apOldBrushes[m_nDepth] = m_pDC->SelectObject(&brush);
    m_aOldBackgrounds[m_nDepth] = m_pDC->SetBkColor(colour);
    return ++m_nDepth;
}

int CBrushStack::Pop() {
    if (!m_pDC || m_nDepth < 1 || m_nDepth > kMaxDepth) {
        m_nDepth = 0;
        return 0;
    }
    --m_nDepth;
    m_pDC->SetBkColor(m_aOldBackgrounds[m_nDepth]);
    // The replaced brush goes back before this one is deleted, as a GDI object must not be deleted
    // while it is selected.
    m_pDC->SelectObject(m_apOldBrushes[m_nDepth]);
    m_aBrushes[m_nDepth].DeleteObject();
    return m_nDepth;
}

// ---- CScrStrucCtrl

CScrStrucCtrl::CScrStrucCtrl() {
    m_font.CreateFont(12, 0, 0, 0, 300, 0, 0, 0, 1, 2, 1, 2, 0, "Arial");
}

CScrStrucCtrl::~CScrStrucCtrl() {
    m_font.DeleteObject();
}

int CScrStrucCtrl::Locate(CPoint& cell, CPoint point) {
    const int pitch = m_sizeCell.cx;
    cell = CPoint(-1, -1);
    if (!m_pTree || pitch <= 0 || point.x <= 0)
        return 0;
    // With a pitch of 250, x = 300 is column 1, whose boxes end at 460. A view scrolled by 19
    // turns y = 50 into 69, which is row 3 at a row height of 19.
    const int column = point.x / pitch;
    const int y = point.y + m_rectView.top;
    // The last pixels of every column are the gap in which the link lines run.
    if (point.x >= pitch * (column + 1) - kColumnGap || column < 0 || column >= m_pTree->m_sizeMatrix.cx || y < 0)
        return 0;
    cell = CPoint(column, y / m_sizeCell.cy);
    return 1;
}

int CScrStrucCtrl::GetCellRect(CRect& rect, const CPoint& cell) {
    if (!m_pTree || cell.x < 0 || cell.x > 3 || !m_pTree->m_arCol[cell.x].IsValidIndex(cell.y))
        return 0;
    const CScrStrucElem& elem = m_pTree->m_arCol[cell.x][cell.y];
    const int left = cell.x * m_sizeCell.cx;
    const int top = elem.m_nRow * m_sizeCell.cy;
    // A box is one row high per link: row 3 with two links spans 57 to 95, before the deflation
    // and the shift for scrolling.
    rect.SetRect(left, top, left + m_sizeCell.cx - kColumnGap,
                 top + m_sizeCell.cy * static_cast<int>(elem.m_lstLinks.size()));
    rect.DeflateRect(1, 1);
    rect.OffsetRect(0, -m_rectView.top);
    return 1;
}

bool CScrStrucCtrl::OnEraseBkgnd(CDC*) {
    // The paint frame's own white background shows through.
    return true;
}

void CScrStrucCtrl::OnDraw(CDC* pDC) {
    if (pDC)
        OnDraw(*pDC);
}

void CScrStrucCtrl::OnDraw(CDC& dc) {
    if (!m_pTree)
        return;
    CFont* oldFont = dc.SelectObject(&m_font);
    CBrushStack brushes(&dc);
    brushes.Push(kFill);
    const int columns = std::min(static_cast<int>(m_pTree->m_sizeMatrix.cx), CScrStrucTree::kColumns);
    const int viewHeight = m_rectView.Height();
    for (int c = 0; c < columns; ++c) {
        for (int i = 0; i < m_pTree->m_arCol[c].GetSize(); ++i) {
            CRect box;
            if (!GetCellRect(box, CPoint(c, i)))
                continue;
            const CScrStrucElem& elem = m_pTree->m_arCol[c][i];
            const bool selected = elem.IsSel();
            // Boxes outside the view are skipped, but the link lines further down are drawn all
            // the same, as a line may cross the view while its box lies outside it.
            if (box.bottom > 0 && box.top < viewHeight) {
                if (selected) {
                    brushes.Push(kSelectedFill);
                    CRect frame = box;
                    frame.InflateRect(1, 1);
                    // FillSolidRect changes the background colour, so the one set by the push is
                    // put back afterwards.
                    const COLORREF background = dc.GetBkColor();
                    dc.FillSolidRect(&frame, kSelectedFrame);
                    dc.SetBkColor(background);
                }
                dc.Rectangle(&box);
                dc.IntersectClipRect(box.left, box.top, box.right - 2, box.bottom);
                const COLORREF oldText = dc.SetTextColor(elem.m_crColor);
                for (size_t k = 0; k < elem.m_lstNames.size(); ++k)
                    dc.TextOut(box.left + 2, box.top + static_cast<int>(k) * m_sizeCell.cy + 1, elem.m_lstNames[k]);
                dc.SetTextColor(oldText);
                dc.SelectClipRgn(nullptr);
                if (selected)
                    brushes.Pop();
            }
            CPoint parent;
            CRect parentBox;
            if (m_pTree->FindParent(parent, CPoint(c, i)) && GetCellRect(parentBox, parent)) {
                const int y = (box.top + box.bottom) / 2;
                const int parentY = (parentBox.top + parentBox.bottom) / 2;
                if (selected) {
                    CPen thick(PS_SOLID, 2, kSelectedFrame);
                    CPen* oldPen = dc.SelectObject(&thick);
                    dc.MoveTo(box.left, y);
                    dc.LineTo(parentBox.right, parentY);
                    dc.SelectObject(oldPen);
                }
                dc.MoveTo(box.left, y);
                dc.LineTo(parentBox.right - 1, parentY);
            }
        }
    }
    while (brushes.Pop() > 0) {
    }
    dc.SelectObject(oldFont);
}

} // namespace nv
