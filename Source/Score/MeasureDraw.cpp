// The measure's share of the paint pass: its staff lines with their background, the multi-bar rest figure, the
// ledger lines of its chords, and the highlight of its symbols through a view's editing context.
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/PageDrawContext.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/Score/VisitingVe.h"

#include <climits>

namespace nv {

namespace {

// Document setting: measures whose rhythm does not add up are marked (on when the document does not say).
constexpr unsigned kSettingShowErrors = 8252;
// Bit 7 of the drawing flags: printing appearance, never selection or error colouring.
constexpr unsigned kDrawPlain = 0x80;

// The ledger lines of one stem on its own staff, between the measure's bottom and top lines.
void DrawStemLedgerLines(CScoreDC* dc, CStemChunk* stem, int bottomLine, int topLine) {
    CStaffRect* rect = stem ? stem->GetSingleStaffRect() : nullptr;
    if (!rect || stem->GetNumNotes() == 0)
        return;
    const int own = CStemChunk::ssOwn;
    if (!stem->HasNotesOnSide(own, true) && !stem->HasNotesOnSide(own, false))
        return;
    NoteHeadWidthType width = nhwNormal;
    if (stem->GetGraceType() != 0)
        width = nhwGrace;
    else if (stem->GetDuration() <= ENF_DURATION_WHOLE)
        width = nhwWide;
    dc->DrawLedgerLines(rect->GetAnchorX(), stem->GetSideLowest(own, true), stem->GetSideHighest(own, true),
                        stem->GetSideLowest(own, false), stem->GetSideHighest(own, false), width, bottomLine, topLine);
}

} // namespace

void CMeasure::Draw(CScoreDC* dc, unsigned flags, CENFStaff*, bool last) {
    if (!dc)
        return;
    IPropertiesOwner* doc = GetDocProperties();
    const bool showErrors = !doc || doc->GetPropertyValue_bool(kSettingShowErrors);
    bool highlighted = m_bSelected || IsMeasureHighlighted();
    bool error = m_bError && showErrors;
    if (flags & kDrawPlain)
        highlighted = error = false;
    dc->DrawStaffLines(m_nLineCount, m_nLineOffset, m_nHiddenLines, GetCurrentWidth(), m_bRepeatLast, highlighted,
                       error, last);
    const int rests = m_pSystem ? m_pSystem->GetMultiRest() : 0;
    if (rests != 0) {
        const int begin = GetCurrentBeginZoneWidth();
        dc->DrawMultiMeasureRest(begin + (GetCurrentWidth() - begin - GetCurrentEndingZoneWidth()) / 2, rests);
    }
}

void CMeasure::DrawLedgerLines(CScoreDC* dc) {
    if (!dc)
        return;
    // The lines run from the measure's bottom line (its line offset, a staff step) over its line count.
    const int bottomLine = m_nLineOffset;
    const int topLine = bottomLine + 2 * m_nLineCount - 2;
    for (const auto& chunk : m_Chunks) {
        // A visiting event draws its host's lines of the notes that stand on this staff.
        if (chunk->GetTag() == CVisitingVe::kTag)
            static_cast<CVisitingVe*>(chunk)->DrawLedgerLines(dc);
        if (chunk->GetTag() != CVerticalEventChunk::kTag)
            continue;
        auto* event = static_cast<CVerticalEventChunk*>(chunk);
        for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot) {
            CDurationChunk* duration = event->GetStem(slot);
            if (duration && duration->GetTag() == CStemChunk::kTag)
                DrawStemLedgerLines(dc, static_cast<CStemChunk*>(duration), bottomLine, topLine);
        }
    }
}

void CMeasure::HighlightStaffRects(CPageDrawContext* ctx, bool on) {
    if (!ctx)
        return;
    for (const auto& chunk : m_Chunks)
        if (CStaffRect* rect = chunk->GetSingleStaffRect())
            ctx->Hilight(rect, on, true);
}

} // namespace nv
