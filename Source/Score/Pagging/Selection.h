// The things selected in a score view: hit rectangles of symbols, the symbols themselves and whole measures,
// with the rubber band that produced them (CSelectionRect). The lists keep the order of insertion and own none
// of their elements.
#pragma once

#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Score/Pagging/PointEx.h"

#include <list>

namespace nv {

class CChunk;
class CMeasure;
class CScoreContext;
class CStaffRect;
class CSystemManager;

// The rubber band: a begin point and a moving end point.
class CSelectionRect {
public:
    CSelectionRect() = default;
    virtual ~CSelectionRect() = default;

    // Begin, end and previous end all become the point (the trailing value is not copied).
    void SetSelBegin(const CPointEx& point);
    // The old end becomes the previous end.
    void SetSelEnd(const CPointEx& point);
    CPointEx GetSelBegin() const { return m_Begin; }
    CPointEx GetSelEnd() const { return m_End; }
    CPointEx GetSelPrevEnd() const { return m_PrevEnd; }
    // The new rectangle (begin to end) and the old one (begin to previous end, null at the first draw) in view
    // pixels, both owned by the caller; clipOut is the client rectangle moved by the scroll since the last draw.
    void GetDrawRects(CRect*& oldRect, CRect*& newRect, CRect clientRect, CRect& clipOut, CPoint scrollPosition);
    // More than 40 pixels in either direction.
    bool IsBigEnoughToZoom() const;
    void SetInvertion() { m_bInverted = m_End.m_pt.y < m_Begin.m_pt.y; }
    // The next draw shows the band without wiping an old one (the view was repainted under it).
    void SetFirstDraw() { m_nFirstDraw = 1; }
    bool IsInverted() const { return m_bInverted; }

private:
    CPointEx m_Begin;
    CPointEx m_End;
    CPointEx m_PrevEnd;
    CPoint m_ScrollPos{0, 0};
    CPoint m_PrevScrollPos{0, 0};
    int m_nFirstDraw = 1;
    bool m_bInverted = false;
};

class CSelection {
public:
    enum Origin { soCommand = 0, soLeftDrag = 1, soRightDrag = 2 };

    CSelection() = default;

    int GetOrigin() const { return m_nOrigin; }
    void SetOrigin(int origin) { m_nOrigin = origin; }

    // Append; duplicates are not checked.
    void AddStaffRect(CStaffRect* rect) { m_lstStaffRects.push_back(rect); }
    void AddChunk(CChunk* chunk) { m_lstChunks.push_back(chunk); }
    void AddMeasure(CMeasure* measure) { m_lstMeasures.push_back(measure); }
    // Nothing: a fresh selection is filled, so a rectangle outside the band has nothing to leave.
    void RemoveStaffRect(CStaffRect*) {}
    // Only the rectangle list, or only the chunk list.
    void Clear() { m_lstStaffRects.clear(); }
    void ClearChunks() { m_lstChunks.clear(); }
    bool IsEmpty() const { return m_lstStaffRects.empty() && m_lstChunks.empty() && m_lstMeasures.empty(); }
    bool IsInSelection(const CStaffRect* rect) const;
    bool IsInSelection(const CMeasure* measure) const;
    // Null for an empty chunk list.
    CChunk* GetFirstChunk() const { return m_lstChunks.empty() ? nullptr : m_lstChunks.front(); }
    CChunk* GetLastChunk() const { return m_lstChunks.empty() ? nullptr : m_lstChunks.back(); }

    // Stores the band (not owned) and copies its begin and end pixels into the bitmap rectangle.
    void SetSelectionRect(CSelectionRect* rect);
    CSelectionRect* GetSelectionRect() const { return m_pSelectionRect; }
    const CRect& GetBitmapRect() const { return m_rcBitmap; }
    void SetBitmapRect(const CRect& rect) { m_rcBitmap = rect; }

    const std::list<CStaffRect*>& GetStaffRects() const { return m_lstStaffRects; }
    const std::list<CChunk*>& GetChunkList() const { return m_lstChunks; }
    const std::list<CMeasure*>& GetMeasures() const { return m_lstMeasures; }

    // Rebuilds the chunk list from the rectangles whose chunks take the palette's operation (mode word already
    // masked by the caller's palette).
    void GetChunks(unsigned modeBits, int command);
    // Rebuilds the measure list from the chunks (a stem counts for its event's measure); keeps the old list
    // when no chunk gives a measure.
    void GetMeasuresFromChunks();
    // Every chunk is selected and every measure marked.
    void Select();
    void Unselect(unsigned modeBits, int command);
    // Every rectangle's symbol and then every measure is highlighted (on) or back to normal; the view then
    // repaints them.
    void Highlight(CScoreContext* context, bool on);

    // The measures become the full block of rows and bars they span; the smallest bar position, -1 for none.
    int SelectMeasuresRange(CSystemManager* manager);
    // -1: the measure of the smallest row, ties by the smallest bar; otherwise the first on that row.
    CMeasure* FindFirstSelectedMeasureOnStaff(int staffPosition) const;
    int FindFirstSelectedMeasureIdx() const;
    int FindLastSelectedMeasureIdx() const;
    int FindFirstSelectedMeasureNumber() const;
    int FindLastSelectedMeasureNumber() const;
    // The rectangles and measures that other lacks, in this order; the caller owns the result.
    CSelection* Substract(const CSelection* other) const;
    // The voice all chunks share, -1 when they differ, -2 without chunks.
    int GetVoiceForSelection() const;

private:
    int m_nOrigin = soCommand;
    std::list<CStaffRect*> m_lstStaffRects;
    std::list<CChunk*> m_lstChunks;
    std::list<CMeasure*> m_lstMeasures;
    CSelectionRect* m_pSelectionRect = nullptr; // not owned
    CRect m_rcBitmap{0, 0, 0, 0};
};

} // namespace nv
