// Dragging the ends of spanning symbols on a laid-out line: the anchors move, into neighbouring measures of the
// line when the pointer leaves theirs, and the pieces follow.
#include "Source/Operations/LongChunkAtoms.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/StaffRect.h"

namespace nv {

namespace {

// A measure spans logical positions 0 to 32768 whatever its width on screen; 32768 itself still
// counts as inside, so Move crosses over only above it.
constexpr int kFull = 32768;

// Handle point numbers of a piece: bit 4 (the two ends) sets the height, bit 2 the right end, bit 1 the left.
constexpr int kLeftHandle = 5;
constexpr int kRightHandle = 6;
constexpr int kPieceHandleMoveType = 3;

// The atom through the operator, or made at once when the operator does not record.
template <class Atom, class... Args> void RunAtom(CScoreOperator* op, Args... args) {
    // A recorded atom lives on the heap and is handed to the operator; an unrecorded one runs on
    // the stack and is gone on return.
    if (CScoreOperator::IsRecording(op)) {
        op->ExecuteAtom(new Atom(args...));
        return;
    }
    Atom atom(args...);
    atom.Execute();
}

void ChangeAnchorMeasure(CLongChunkEnd* anchor, CMeasure* destination, CScoreOperator* op) {
    RunAtom<COpMeasureChunkChangeMeasure>(op, static_cast<CMeasureChunk*>(anchor), destination);
    // Without this the dragged end would sit in a measure that isn't shown.
    if (!destination->IsVisible())
        destination->Show(op, true);
}

} // namespace

// Takes a position relative to the anchor's present measure, which may lie outside it, and crosses
// at most one measure border per call, however far out pos is. Crossing needs a neighbour within
// the row; otherwise pos goes on as given.
void CLongChunkEnd::Move(CENFStaff* row, int pos, CScoreOperator* op) {
    CMeasure* measure = GetParentMeasure();
    if (!measure || !row)
        return;
    const int index = row->FindMeasure(measure);
    if (pos < 0 && index > 0) {
        if (CMeasure* previous = measure->GetPrevMeasure()) {
            nv::ChangeAnchorMeasure(this, previous, op);
            measure = previous;
            // Rounds up to whole measures: -100 becomes 32668, and -40000 adds two widths and
            // becomes 25536.
            pos += ((-pos + kFull - 1) / kFull) * kFull; // into 0..32767
            if (pos >= kFull)
                pos -= kFull;
        } else {
            pos = 0;
        }
    } else if (pos > kFull && index >= 0 && index + 1 < row->GetNumOfMeasures()) {
        if (CMeasure* next = measure->GetNextMeasure()) {
            nv::ChangeAnchorMeasure(this, next, op);
            measure = next;
            // Subtracting 1 first keeps an exact right edge on the right: 40000 becomes 7232, but
            // 65536 becomes 32768 and not 0.
            pos -= ((pos - 1) / kFull) * kFull; // into 1..32768
        } else {
            pos = kFull;
        }
    }
    if (CLongChunkData* data = GetData()) {
        CLongChunkEnd* left = data->GetLeftEnd();
        CLongChunkEnd* right = data->GetRightEnd();
        // Ends sharing a measure may not pass each other: with the right end at 1000, a left end
        // dragged to 1200 stops at 999. The comparison uses the measure the anchor has just
        // entered.
        if (this == left && right && right->GetParentMeasure() == measure && pos > right->GetLogicalPos())
            pos = right->GetLogicalPos() - 1;
        if (this == right && left && left->GetParentMeasure() == measure && pos < left->GetLogicalPos())
            pos = left->GetLogicalPos() + 1;
    }
    MoveTo(op, pos);
    if (CLongChunkData* data = GetData())
        data->ValidateEnsPositions(op);
}

void CLongChunkEnd::MoveToScreenPos(int x, CENFStaff* row, CScoreOperator* op) {
    CMeasure* measure = GetParentMeasure();
    int local = 0;
    if (!measure || !row || !row->GetLocalPosInMeasure(measure, x + row->GetRect().left, local))
        return;
    const int inside = measure->GetCurrentInsideWidth();
    // A measure squeezed to no inside width has no positions to map the pointer to.
    if (inside <= 0)
        return;
    // With a begin zone of 40 and an inside width of 200, local 140 gives 16384, while local 20
    // gives -3276, which Move takes into the previous measure. Dividing as double keeps the
    // fraction.
    const int pos = static_cast<int>(static_cast<double>(local - measure->GetCurrentBeginZoneWidth()) / inside * kFull);
    Move(row, pos, op);
    if (CLongChunkData* data = GetData()) {
        // The anchor may now be in another measure, so the pieces are rebuilt before they are
        // recalculated.
        data->CheckMeasures();
        data->RecalculateSelf();
    }
}

void CLongChunk::CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes, CStaffRect* rect) {
    if (!pool || !rect)
        return;
    const int lineDistance = rect->GetLineDistance();
    auto add = [&](int x, int number, int offset) {
        TakeLineHandle(*pool, indexes, x, GetBasePitchEx(), static_cast<ESMoveType>(kPieceHandleMoveType), this, number,
                       offset);
    };
    // Inner pieces get no handles; a line with a single piece gets both.
    if (IsFirst())
        add(rect->GetRect().left, kLeftHandle, GetBegOffset(lineDistance));
    if (IsLast())
        add(rect->GetRect().right, kRightHandle, GetEndOffset(lineDistance));
}

bool CLongChunk::RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) {
    CLongChunkData* data = GetLongChunkData();
    if (!handle || !data)
        return false;
    const int number = handle->GetPointNumber();
    if (number & 4) {
        RunAtom<COpLongChunkBasePitchEx>(op, data, y);
    }
    // The right bit is tested first. The offset stored with the handle is taken off again, so the
    // anchor and not the handle lands under the pointer.
    CLongChunkEnd* anchor = (number & 2) ? data->GetRightEnd() : (number & 1) ? data->GetLeftEnd() : nullptr;
    if (anchor)
        anchor->MoveToScreenPos(x - handle->GetOffset(), handle->GetStaff(), op);
    return true;
}

} // namespace nv
