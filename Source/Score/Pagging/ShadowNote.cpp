/*
 * Shows a note head that follows the pointer over a staff row. The three public drawing calls open
 * and close the painter around Erase and Draw, which both go through Paint, one with the previous
 * position and the other with the current one. Paint works out the pitch, then either draws the
 * head, when the device context belongs to a widget's paint event, or just invalidates the area so
 * that the window repaints it.
 */
#include "Source/Score/Pagging/ShadowNote.h"

#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/GdiTypes.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ScoreDC.h"

#include <algorithm>

namespace nv {

namespace {

// Staff step numbers without their selector bits.
constexpr int kShadowStepMask = 0xFFFF;
// Line position given to the ledger lines when no measure stands under the note.
constexpr int kShadowNoMeasureLine = 32768;

bool IsShadowPaintDC(const CDC* dc) {
    return dc && dc->NVQt_IsWidgetDC();
}

} // namespace

void CShadowNote::Init() {
    // Nothing has been drawn yet, so the first erase pass is skipped while the first draw pass is
    // not. Passes made while the note is hidden do not use up the skip.
    m_nEraseSkip = 1;
    m_nDrawSkip = 0;
    m_bVisible = false;
}

void CShadowNote::EraseAndDraw(CDC* dc, int staffLeft, CENFStaff* row, bool tablature) {
    if (!m_pPainter)
        return;
    m_pPainter->BeginPainting(dc, false, false);
    Erase(staffLeft, row, tablature);
    Draw(staffLeft, row, tablature);
    m_pPainter->EndPainting();
}

void CShadowNote::DrawOnCurrPos(CDC* dc, int staffLeft, CENFStaff* row, bool tablature) {
    if (!m_pPainter)
        return;
    m_pPainter->BeginPainting(dc, false, false);
    Draw(staffLeft, row, tablature);
    m_pPainter->EndPainting();
}

void CShadowNote::EraseFromLastPos(CDC* dc, int staffLeft, CENFStaff* row, bool tablature) {
    if (!m_pPainter)
        return;
    m_pPainter->BeginPainting(dc, false, false);
    Erase(staffLeft, row, tablature);
    m_pPainter->EndPainting();
}

void CShadowNote::Draw(int staffLeft, CENFStaff* row, bool tablature) {
    // Starting from the stored pitch keeps it unchanged when Paint leaves before working out a new
    // one, as it does without a row.
    int pitch = m_nPitch;
    Paint(m_ptCurPointer, m_ptCurPos, m_nDrawSkip, staffLeft, row, tablature, pitch);
    if (m_bVisible)
        m_nPitch = pitch;
}

void CShadowNote::Erase(int staffLeft, CENFStaff* row, bool tablature) {
    // The pitch of the old position is thrown away, so m_nPitch keeps describing the current one.
    int pitch = 0;
    Paint(m_ptPrevPointer, m_ptPrevPos, m_nEraseSkip, staffLeft, row, tablature, pitch);
}

bool CShadowNote::Paint(CPoint pointer, CPoint position, int& skip, int staffLeft, CENFStaff* row, bool tablature,
                        int& pitch) {
    if (!m_bVisible || !m_pPainter || !row)
        return false;
    m_pPainter->SetCurrentStaff(row);
    m_pPainter->SetupDrawingPositionForStaff();
    // The pitch is set before the skip and range tests, so the caller gets it even when nothing is
    // drawn.
    pitch = tablature ? m_pPainter->GetTabulaturePitchNumber(pointer.y)
                      : m_pPainter->GetStaffPitchNumber(pointer.y, false, kCurrentStaffBits);
    if (skip > 0) {
        --skip;
        return false;
    }
    const int margin = tablature ? 0 : kMarginSteps;
    // The pitch carries the current-staff bits, so the line positions need them too before the two
    // can be compared. Tablature allows no steps beyond its outer lines.
    const int lowest = (row->GetLowestLinePos() | kCurrentStaffBits) - margin;
    const int highest = (row->GetHighestLinePos() | kCurrentStaffBits) + margin;
    if (pitch < lowest || pitch > highest)
        return false;
    if (IsShadowPaintDC(m_pPainter->GetDC())) {
        PaintHead(position, pitch, staffLeft, row, tablature);
        ++m_nPaintCount;
    } else {
        MarkArea(pointer, pitch);
    }
    return true;
}

void CShadowNote::PaintHead(CPoint position, int pitch, int staffLeft, CENFStaff* row, bool tablature) {
    m_pPainter->SetBrush(kColour);
    m_pPainter->SetPen(kColour, 0, PS_SOLID);
    const int x = position.x - staffLeft;
    if (!tablature) {
        CMeasure* measure = nullptr;
        int local = 0;
        int bottom = kShadowNoMeasureLine;
        int top = kShadowNoMeasureLine;
        // The lookup takes the view position, while drawing uses x, measured from the left of the
        // staff.
        if (row->FindMeasureForScreenX(position.x, measure, local, true) && measure) {
            bottom = measure->GetFavouriteMeasureParam(CMeasure::mpLineOffset);
            // Lines lie two steps apart: five lines from bottom 0 give top 8, and a single line
            // gives top equal to bottom.
            top = bottom + 2 * measure->GetFavouriteMeasureParam(CMeasure::mpLineCount) - 2;
        }
        const int step = pitch & kShadowStepMask;
        m_pPainter->DrawLedgerLines(x, step, step, bottom, bottom, nhwNormal, bottom, top);
    }
    m_pPainter->DrawSimpleNotehead(x, pitch);
    m_pPainter->RestorePen(1);
    m_pPainter->RestoreBrush(1);
}

void CShadowNote::MarkArea(CPoint pointer, int pitch) const {
    CDC* dc = m_pPainter->GetDC();
    CWnd* wnd = dc ? dc->GetWindow() : nullptr;
    if (!wnd)
        return;
    // A head and its ledger lines: a few line distances across, from the note to the staff it belongs to.
    const int d = std::max(1, m_pPainter->GetScaledLineDistance());
    const CRect staff = m_pPainter->GetStaffRect();
    const int y = m_pPainter->GetScaledPosForPitch(pitch);
    const CPoint origin = dc->GetViewportOrg();
    // With d 10, pointer x 200, note y 50 and a staff from 100 to 140, the area runs from 170 to
    // 230 across and from 30 to 160 down.
    CRect area(pointer.x - 3 * d, std::min(y, staff.top) - 2 * d, pointer.x + 3 * d, std::max(y, staff.bottom) + 2 * d);
    // Moves the area from drawing coordinates to those of the window, which InvalidateRect
    // expects.
    area.OffsetRect(origin);
    wnd->InvalidateRect(&area, false);
}

} // namespace nv
