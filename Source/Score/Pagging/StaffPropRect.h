// The handle of one staff of a line of music in the staff-properties mode: a plain pool record (CRectManager).
// The position is relative to the line's first row; the rectangle is where the handle was drawn last.
#pragma once

#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Score/Pagging/RectManager.h"

namespace nv {

class CENFStaff;
class CENFSystem;
class CStaff;

class CStaffPropRect {
public:
    // Clears staff, row and line; the record now belongs to pool at index.
    void Initialize(CRectManager<CStaffPropRect>* pool, int index) {
        m_pStaff = nullptr;
        m_pRow = nullptr;
        m_pLine = nullptr;
        m_pPool = pool;
        m_nIndex = index;
    }
    void Set(int x, int y, CStaff* staff, CENFSystem* line, CENFStaff* row) {
        m_nX = x;
        m_nY = y;
        m_pStaff = staff;
        m_pLine = line;
        m_pRow = row;
    }
    void Free() { m_pPool = nullptr; }

    bool IsInUse() const { return m_pPool != nullptr; }
    int GetIndex() const { return m_nIndex; }
    CStaff* GetStaff() const { return m_pStaff; }
    // Null while the staff is hidden in the line.
    CENFStaff* GetRow() const { return m_pRow; }
    CENFSystem* GetLine() const { return m_pLine; }
    int GetX() const { return m_nX; }
    int GetY() const { return m_nY; }
    const CRect& GetRect() const { return m_rect; }
    void SetRect(const CRect& rect) { m_rect = rect; }

private:
    CStaff* m_pStaff = nullptr;
    CENFStaff* m_pRow = nullptr;
    CENFSystem* m_pLine = nullptr;
    CRectManager<CStaffPropRect>* m_pPool = nullptr; // null while the record is free
    int m_nIndex = -1;
    int m_nX = 0;
    int m_nY = 0;
    CRect m_rect{0, 0, 0, 0};
};

} // namespace nv
