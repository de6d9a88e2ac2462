// Drawing a vertical event's lyrics on its page row: each syllable centred at the event, hyphens half-way to the
// next syllable, extender lines under melismas; and the handle of the row's lyric base line.
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Staff.h"
#include "Source/Score/VerticalEvent.h"

namespace nv {

namespace {

// The handle that drags the row's lyric base line.
constexpr int kLyricHandleMoveType = 1;
constexpr int kLyricHandlePoint = 8;

// The vertical event a lyric rectangle stands for; null for any other rectangle.
const CVerticalEventChunk* LyricEventOfRect(const CStaffRect* rect) {
    const CChunk* chunk = rect ? rect->GetChunk() : nullptr;
    return chunk && chunk->GetTag() == CVerticalEventChunk::kTag ? static_cast<const CVerticalEventChunk*>(chunk)
                                                                 : nullptr;
}

// The drawn width of the row: its measures side by side.
int LyricRowWidth(const CENFStaff& row) {
    int width = 0;
    for (const CMeasure* measure : row.GetMeasures())
        if (measure)
            width += measure->GetCurrentWidth();
    return width;
}

} // namespace

void CVerticalEventChunk::CreateLyricEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes,
                                                     CStaffRect* rect) {
    const CENFStaff* row = rect ? rect->GetStaff() : nullptr;
    if (!pool || !row || !row->HasLyric())
        return;
    const int index = pool->Take();
    pool->GetAt(index)->Set(0, row->GetLyricBasePos(), static_cast<ESMoveType>(kLyricHandleMoveType), this,
                            kLyricHandlePoint);
    indexes.push_back(index);
}

int CVerticalEventChunk::DrawLyric(CScoreDC* dc, CStaffRect* own, CStaffRect* previous, CStaffRect* next) {
    const CENFStaff* row = own ? own->GetStaff() : nullptr;
    const CMeasure* measure = GetParentMeasure();
    if (!dc || !row || !measure)
        return 0;
    const CVerticalEventChunk* prevEvent = LyricEventOfRect(previous);
    const CVerticalEventChunk* nextEvent = LyricEventOfRect(next);
    const int base = row->GetLyricBasePos();
    const int lineCount = measure->GetNumLyricLines();
    const int ownX = own->GetAnchorX();
    int drawn = 0;
    for (int i = 0; i < GetNumLyricLines(); ++i) {
        const CLyricSyllabe syllable = GetLyric(i);
        // An empty syllable draws nothing, not even the extender of an earlier one.
        if (syllable.IsEmpty())
            continue;
        const CString& text = syllable.GetText();
        const int ownWidth = GetLyricWidth(i);
        // The syllables' edges around this one: the next one's left edge, or half of what is left of the row
        // after the last one; the previous one's right edge, or half the way from the row's start.
        const int rightLimit =
            nextEvent ? next->GetAnchorX() - nextEvent->GetLyricWidth(i) / 2 : ownX + (LyricRowWidth(*row) - ownX) / 2;
        int leftLimit = prevEvent ? previous->GetAnchorX() + prevEvent->GetLyricWidth(i) / 2 : ownX / 2;
        if (text != "_") {
            dc->DrawLyricSyllabe(ownX, base, i, lineCount, text);
            // A "-" of the next event stands where this hyphen would, and a "-" syllable is its own hyphen.
            const bool hyphenTaken = nextEvent && (nextEvent->GetLyric(i).GetText() == "-" || text == "-");
            if (syllable.GetSeparator() == '-' && !hyphenTaken)
                dc->DrawLyricSyllabe((rightLimit + ownWidth / 2 + ownX) / 2, base, i, lineCount, CString("-"));
        } else {
            // A continued melisma runs from the syllable it continues, when that one stands on this row too.
            const CVerticalEventChunk* from = nullptr;
            const CStaff* staff = measure->GetStaff();
            for (const CVerticalEventChunk* e = staff ? staff->GetPrevVE(this) : nullptr; e; e = staff->GetPrevVE(e)) {
                if (!e->GetParentMeasure())
                    break;
                if (!e->GetLyric(i).IsEmpty()) {
                    from = e;
                    break;
                }
            }
            const int index = from ? row->FindStaffRectForLyricVE(from) : -1;
            const CStaffRect* fromRect = index >= 0 && row->GetRectPool() ? row->GetRectPool()->GetAt(index) : nullptr;
            if (fromRect)
                leftLimit = fromRect->GetAnchorX() + from->GetLyricWidth(i) / 2;
            dc->DrawLyricUnderline(leftLimit, ownX, base, i, lineCount, CString("_"), false);
        }
        // The row's last syllable carries its melisma on to the middle of what is left of the row.
        if (!nextEvent && syllable.GetSeparator() == '_')
            dc->DrawLyricUnderline(ownX + ownWidth / 2, rightLimit, base, i, lineCount, CString("_"), false);
        ++drawn;
    }
    return drawn;
}

} // namespace nv
