// Dragging a barline on a laid-out line: the bars on its sides, or the whole line, change their widths.
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/System.h"

namespace nv {

// True means that one of the barline's rectangles is flagged as a line start. The line argument is
// written just in that case, and receives null when that rectangle has no staff.
bool CBarlineChunk::IsFirstInENFSystem(CENFSystem** line) const {
    const CRectManager<CStaffRect>* pool = GetRectPool();
    for (int index : GetRectIndexes()) {
        const CStaffRect* rect = pool ? pool->GetAt(index) : nullptr;
        if (rect && (rect->GetFlags() & CStaffRect::kLineStartBarline)) {
            if (line)
                *line = rect->GetStaff() ? rect->GetStaff()->GetLine() : nullptr;
            return true;
        }
    }
    return false;
}

bool CBarlineChunk::RealizeMoveTo(CEditShapePoint* handle, int x, int, CScoreOperator* op) {
    CENFStaff* row = handle ? handle->GetStaff() : nullptr;
    CStaffRect* rect = row ? GetRectForStaff(row) : nullptr;
    if (!rect)
        return false;
    int offset = x - rect->GetAnchorX();
    if (CENFSystem* line = row->GetLine())
        line->StorePositionsFromNext(op);
    CSystem* before = m_pSystemBefore;
    CSystem* after = m_pSystemAfter;
    // Example for an inside handle with widths 100 and 40: a move of 60 is cut to 39 and gives 139
    // and 1, and a move of -120 is cut to -99 and gives 1 and 139. With a bar on one side alone
    // there is no limit here.
    if (before && after) {
        // Both bars keep a width of at least 1.
        if (before->GetCurrentWidth() + offset <= 0)
            offset = 1 - before->GetCurrentWidth();
        if (after->GetCurrentWidth() <= offset)
            offset = after->GetCurrentWidth() - 1;
    }
    const int kind = handle->GetPointNumber();
    if (kind == kHandleLineEnd) {
        if (CENFSystem* line = row->GetLine())
            line->ChangeWidths(op, offset);
    }
    // An inside handle adds to one bar what it takes from the other, so the sum of the two widths
    // stays the same.
    if (kind == kHandleInside && before)
        before->Resize(op, before->GetCurrentWidth() + offset);
    if ((kind == kHandleWidenAfter || kind == kHandleInside) && after)
        after->Resize(op, after->GetCurrentWidth() - offset);
    return true;
}

} // namespace nv
