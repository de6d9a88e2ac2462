// The hit rectangle of a symbol on one staff row of a laid-out line: a plain pool record (CRectManager).
#pragma once

#include "Source/Score/Pagging/RowRect.h"

#include <algorithm>
#include <climits>
#include <list>

namespace nv {

// A coordinate worked out in 64 bits, cut to the range of int.
inline int Saturate(long long value) {
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

class CChunk;
class CClefChunk;
class CEditShapePoint;
class CENFStaff;
class CScoreDC;

class CStaffRect : public CRowRect<CStaffRect> {
public:
    // Flags that the creators of rectangles set after Set.
    enum : unsigned {
        kLineStartBarline = 0x04, // a barline that opens a line of music
        kLineEndBarline = 0x08,   // a barline that closes a line
        kLyric = 0x10,            // kept in the row's lyric list
        kBarline = 0x20,          // kept in the row's barline list
        kRepeatStartCopy = 0x40,  // the second rectangle of a line-opening repeat barline
    };

    // Clears row, chunk and flags; the record now belongs to pool at index.
    void Initialize(CRectManager<CStaffRect>* pool, int index);
    // Stores the normalised rectangle of the two corners, the anchor and the chunk, and registers the record
    // with the chunk.
    void Set(CChunk* chunk, int x1, int y1, int x2, int y2, int anchorX);
    // Stores the chunk and registers the record with it (null only forgets the chunk).
    void SetChunk(CChunk* chunk);
    // Replaces the rectangle (normalised) and keeps chunk and anchor: a parent's rectangle grows over its parts.
    void SetBounds(const CRect& r) {
        m_rect.SetRect(std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                       std::max(r.top, r.bottom));
    }
    // Unregisters the record from its chunk and its row and marks it free; the index is not given back here.
    void Free();

    // The chunk draws itself for this rectangle, with the selected (0x01), highlighted (0x02) and hidden (0x10)
    // bits added from the chunk; nothing without a chunk or when the clip rectangle (device units) can't show it.
    void Draw(CScoreDC* dc, unsigned flags, CRect* clip, bool print);
    // A vertical event draws its lyrics for this rectangle with the lyric rectangles before and after it on the
    // row (null at its ends); answers what the event answers, 0 for any other chunk.
    int DrawLyric(CScoreDC* dc, CStaffRect* previous, CStaffRect* next);
    void Highlight();
    void Unhighlight();
    // The chunk draws every one of its rectangles (those on activeStaff marked active); nothing without a chunk.
    void DrawAll(CScoreDC* dc, void* activeStaff, unsigned flags, bool print);
    // The chunk's voice, -1 without a chunk.
    int GetVoice() const;
    bool IsOperationRealizable(unsigned modeBits, int command, int extra);
    // Whether r overlaps the rectangle, edges included.
    bool ClippingRects(const CRect& r) const;
    bool IsInUpperPart(int y) const { return y > (m_rect.top + m_rect.bottom) / 2; }
    // The chunk creates its edit handles into indexes (none on an ossia row's barlines, none without a row).
    void CalculateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes);
    // The row's line distance (0 without a row).
    int GetLineDistance() const;

    unsigned GetFlags() const { return m_nFlags; }
    void SetFlags(unsigned flags) { m_nFlags = flags; }
    // The clef in force where a key signature is drawn: it gives the accidentals' positions.
    CClefChunk* GetClef() const { return m_pClef; }
    void SetClef(CClefChunk* clef) { m_pClef = clef; }
    // For a tie's piece: the widths of the tie's pieces before and after it on the same row; -1 until the piece
    // works them out on first use after layout.
    int GetLengthBeforeInRow() const { return m_nLengthBefore; }
    int GetLengthAfterInRow() const { return m_nLengthAfter; }
    void SetLengthsInRow(int before, int after) {
        m_nLengthBefore = before;
        m_nLengthAfter = after;
    }

private:
    unsigned m_nFlags = 0;
    CClefChunk* m_pClef = nullptr; // not owned
    int m_nLengthBefore = -1;
    int m_nLengthAfter = -1;
};

} // namespace nv
