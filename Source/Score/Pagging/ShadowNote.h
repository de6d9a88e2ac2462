// The grey note that follows the pointer while a note-entry tool is active: a plain notehead with the ledger
// lines it needs, on the staff row under the pointer at the pitch under the pointer. The editing context owns it
// and fills its positions; it draws through the context's score drawing context.
//
// Positions come in pairs: the pointer in drawing coordinates (view pixels less the ruler bands; its y gives the
// pitch) and the layout position (its x, in layout units along the page, gives where the head stands). The
// previous pair is where the note was last drawn, the current pair where it goes next.
//
// The device context has no exclusive-or mode, so a preview is never wiped by drawing it twice. Outside a paint
// the note draws nothing: erasing and drawing both mark the area the note covers (before, and after the move) for
// repainting, and the paint that follows draws the note again at its current place (the view's overlay pass).
// The skip counts let the context say that the last image is already gone (the view repainted): a skip count
// above 0 is used up instead of drawing.
#pragma once

#include "Source/Mac/MacMFC/Geometry.h"

namespace nv {

class CDC;
class CENFStaff;
class CScoreDC;

class CShadowNote {
public:
    // Pitch selector of numbers computed for the current staff.
    static constexpr int kCurrentStaffBits = 0x80000;
    // How far beyond the outer lines a preview still shows, in staff steps (none on a tablature row).
    static constexpr int kMarginSteps = 11;
    static constexpr unsigned kColour = 0x808080;

    explicit CShadowNote(CScoreDC* painter) : m_pPainter(painter) {}

    // Erase skip count 1, draw skip count 0, not visible.
    void Init();

    // Painting brackets around Draw and Erase; the two drawing forms are the same operation (the context uses
    // the second to bring the preview back after a highlight).
    void EraseAndDraw(CDC* dc, int staffLeft, CENFStaff* row, bool tablature);
    void DrawOnCurrPos(CDC* dc, int staffLeft, CENFStaff* row, bool tablature);
    void EraseFromLastPos(CDC* dc, int staffLeft, CENFStaff* row, bool tablature);

    // The note at the current (Draw) or previous (Erase) pair; Draw keeps the pitch it computed. Nothing while
    // not visible, or while the skip count is above 0 (the count goes down instead).
    void Draw(int staffLeft, CENFStaff* row, bool tablature);
    void Erase(int staffLeft, CENFStaff* row, bool tablature);

    void SetVisible(bool visible) { m_bVisible = visible; }
    bool IsVisible() const { return m_bVisible; }
    void SetEraseSkip(int count) { m_nEraseSkip = count; }
    int GetEraseSkip() const { return m_nEraseSkip; }
    void SetDrawSkip(int count) { m_nDrawSkip = count; }
    int GetDrawSkip() const { return m_nDrawSkip; }
    void SetCurrent(CPoint pointer, CPoint position) {
        m_ptCurPointer = pointer;
        m_ptCurPos = position;
    }
    // The current pair becomes the previous one (after it was drawn).
    void KeepCurrentAsPrevious() {
        m_ptPrevPointer = m_ptCurPointer;
        m_ptPrevPos = m_ptCurPos;
    }
    CPoint GetCurrentPointer() const { return m_ptCurPointer; }
    CPoint GetPreviousPointer() const { return m_ptPrevPointer; }
    int GetPitch() const { return m_nPitch; }
    // How often the note was painted for real (in a paint) since it was made; tests read it.
    int GetPaintCount() const { return m_nPaintCount; }

private:
    // The note for one pair; pitch receives the pitch under the pointer. False when nothing was drawn.
    bool Paint(CPoint pointer, CPoint position, int& skip, int staffLeft, CENFStaff* row, bool tablature, int& pitch);
    // Draws the head and its ledger lines in the painter's current paint.
    void PaintHead(CPoint position, int pitch, int staffLeft, CENFStaff* row, bool tablature);
    // Outside a paint: the view area the note covers at this pointer is marked for repainting.
    void MarkArea(CPoint pointer, int pitch) const;

    int m_nPitch = 0;
    CPoint m_ptPrevPointer{0, 0};
    CPoint m_ptPrevPos{0, 0};
    CPoint m_ptCurPointer{0, 0};
    CPoint m_ptCurPos{0, 0};
    CScoreDC* m_pPainter;
    int m_nEraseSkip = 1;
    int m_nDrawSkip = 0;
    bool m_bVisible = false;
    int m_nPaintCount = 0;
};

} // namespace nv
