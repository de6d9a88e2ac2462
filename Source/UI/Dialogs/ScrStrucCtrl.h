// The picture of the Score Structure dialog: a score-structure tree drawn as up to four columns of boxes
// (documents, score parts, parts, voices), each box joined by a line to its parent in the column to its left, and
// the conversion of mouse positions into tree rows. The control only reads the tree; the dialog edits it and asks
// for a repaint.
#pragma once

#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/GDI/CBrush.h"
#include "Source/Mac/MacMFC/GDI/CFont.h"
#include "Source/Mac/MacMFC/Geometry.h"

namespace nv {

class CDC;
class CScrStrucTree;

// A stack of up to four fill colours selected into one device context.
class CBrushStack {
public:
    static constexpr int kMaxDepth = 4;

    explicit CBrushStack(CDC* dc);
    // Pops every remaining entry.
    ~CBrushStack();
    CBrushStack(const CBrushStack&) = delete;
    CBrushStack& operator=(const CBrushStack&) = delete;

    // Selects a solid brush of the colour and makes it the background colour; the new depth, or 0 (nothing
    // created) on a full stack.
    int Push(COLORREF colour);
    // Restores what the last push replaced; the new depth, 0 when nothing was pushed.
    int Pop();
    int GetDepth() const { return m_nDepth; }

private:
    int m_nDepth = 0;
    CDC* m_pDC = nullptr;
    CBrush m_aBrushes[kMaxDepth];
    CBrush* m_apOldBrushes[kMaxDepth] = {};
    COLORREF m_aOldBackgrounds[kMaxDepth] = {};
};

class CScrStrucCtrl : public CStatic {
public:
    static constexpr int kRowHeight = 19;
    // The part of every column in which the link lines run.
    static constexpr int kColumnGap = 40;
    static constexpr COLORREF kFill = 0xF0FFF0;
    static constexpr COLORREF kSelectedFill = 0xFFF0F0;
    static constexpr COLORREF kSelectedFrame = 0xFF0000;

    CScrStrucCtrl();
    ~CScrStrucCtrl() override;

    // 1 and the matrix point (column, row) under a client point; 0 and (-1, -1) outside every box column.
    int Locate(CPoint& cell, CPoint point);
    // 1 and the box of an array point (column, index); 0 without one.
    int GetCellRect(CRect& rect, const CPoint& cell);

    bool OnEraseBkgnd(CDC* pDC) override;
    void OnDraw(CDC* pDC) override;
    void OnDraw(CDC& dc);

    CScrStrucTree* m_pTree = nullptr; // not owned
    CSize m_sizeCell{0, kRowHeight};
    // Empty until the dialog sizes the control: Locate and GetCellRect read it from the first mouse move on.
    CRect m_rectView{0, 0, 0, 0};
    CFont m_font;
};

} // namespace nv
