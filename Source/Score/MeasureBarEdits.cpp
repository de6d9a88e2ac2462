// The measure operations that the bar edits build on: the undoable removal of a whole measure, the repeat mark
// that replaces the content, the bar's multi-bar rest, scaling and the staff step of a pitch.
#include "Source/Score/Measure.h"

#include "Source/Operations/MeasureAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Operations/StructureAtoms.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/System.h"
#include "Source/UI/Strings/StringIds.h"

namespace nv {

void CMeasure::Remove(CScoreOperator* op) {
    const bool recording = CScoreOperator::IsRecording(op);
    CMeasure* next = GetNextMeasure();

    // A key that starts here goes with the measure; the measures after it keep it through a copy that starts in
    // the next measure.
    if (m_pKeySignature && m_pKeySignature->IsFirst(this)) {
        const int count = m_pKeySignature->GetCount();
        const unsigned char kind = m_pKeySignature->GetKind();
        const bool showChange = m_pKeySignature->GetShowChange();
        m_pKeySignature->Remove(op, nullptr);
        if (recording && next && !(next->GetKeySignature() && next->GetKeySignature()->IsFirst(next))) {
            if (op->ExecuteAtom(new COpKeySignatureIns(next, op->GetNewID())))
                if (CKeySignatureChunk* copy = next->GetKeySignature())
                    copy->Set(op, count, kind, showChange);
        }
    }

    // A clef change inside this measure carries on into the next one: it gets a clef of its own at its start.
    if (op && next && m_pBeginingClef != m_pEndingClef && m_pEndingClef && next->GetBeginingClef() == m_pEndingClef) {
        const ClefType type = m_pEndingClef->GetClefType();
        if (op->ExecuteAtom(new COpClefIns(next, 0, op->GetNewID())))
            if (CClefChunk* clef = next->GetBeginingClef())
                clef->SetClefType(op, type);
    }

    if (recording)
        op->ExecuteAtom(new COpMeasureRecogRect(this, m_RecogRect));
    RemoveChunksAndHide(op, true);
    if (recording) {
        SetFavouriteDistances(op, m_nDistanceAbove, m_nDistanceBelow, m_nLineDistance);
        SetFavouriteMeasureParam(op, mpPedalPosition, GetFavouriteMeasureParam(mpPedalPosition));
        SetFavouriteMeasureParam(op, mpLineOffset, GetFavouriteMeasureParam(mpLineOffset));
        SetFavouriteMeasureParam(op, mpLineCount, GetFavouriteMeasureParam(mpLineCount));
        // The hidden lines too: a measure re-created by undo starts from the defaults, and the file keeps them.
        SetFavouriteMeasureParam(op, mpHiddenLines, GetFavouriteMeasureParam(mpHiddenLines));
        op->ExecuteAtom(new COpMeasureDel(this));
    } else {
        COpMeasureDel::DoIt(this);
    }
}

void CMeasure::MakeRepeatLast(CScoreOperator* op) {
    if (!op)
        return;
    op->BeginOperation(IDS_INSERT_REPEAT_LAST_MEASURE);
    RemoveChunksAndHide(op, false);
    Show(op, true);
    op->ExecuteAtom(new COpMeasureMakeRepeatLast(this, true));
    op->FinishOperation();
}

void CMeasure::RemoveMultiMeasureRest(CScoreOperator* op) {
    if (m_pSystem && m_pSystem->GetMultiRest() != 0)
        m_pSystem->SetMultiRest(op, 0);
}

void CMeasure::Scale(CScoreOperator* op, int percent) {
    SetFavouriteMeasureParam(op, mpDistanceAbove, m_nDistanceAbove * percent / 100);
    SetFavouriteMeasureParam(op, mpDistanceBelow, m_nDistanceBelow * percent / 100);
    SetFavouriteMeasureParam(op, mpLineDistance, m_nLineDistance * percent / 100);
}

int CMeasure::GetFieldForPitch(int pitch) const {
    return (pitch & 0xFFFF) - (m_nLineOffset & 0xFFFF);
}

} // namespace nv
