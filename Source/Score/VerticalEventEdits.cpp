// What a vertical event does for the editing commands that reach it through its measure: deletion of the event,
// of its selected or incomplete chunks and of its stems' articulation marks, the mass pitch and notehead
// changes, and the undoable edits of its lyric lines.
#include "Source/Score/VerticalEvent.h"

#include "Source/Operations/LyricAtoms.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/SpanWalk.h"
#include "Source/Score/StemChunk.h"
#include "Source/UI/Strings/StringIds.h"

namespace nv {

namespace {

CStemChunk* TaggedStem(CDurationChunk* chunk) {
    return chunk && chunk->GetTag() == CStemChunk::kTag ? static_cast<CStemChunk*>(chunk) : nullptr;
}

} // namespace

bool CVerticalEventChunk::Remove(CScoreOperator* op, CStaffRect*) {
    const bool recording = CScoreOperator::IsRecording(op);
    if (op)
        op->BeginOperation(IDS_DELETE_VERTICAL_EVENT);
    // A move to the event's own place, first: undone last, once the event has its stems back, it sets the times of
    // the bar's events again, so that the event brought back does not start at the bar's beginning.
    if (recording && GetParentMeasure())
        op->ExecuteAtom(new COpMeasureChunkMove(this, GetLogicalPos()));
    // Slot by slot, reading the slot afresh: a removal may move or take other chunks of the event.
    for (int slot = 0; slot < kNumSlots; ++slot)
        if (CDurationChunk* chunk = GetStem(slot))
            chunk->Remove(op, nullptr);
    if (recording) {
        // Recorded as they are, so that undoing the deletion gives the new event its grace kind and lyrics.
        op->ExecuteAtom(new COpVeGrace(this, GRACE_NONE));
        for (int line = 0; line < GetNumLyricLines(); ++line)
            SetLyricLine(op, line, GetLyric(line));
        // Shown first, so that undo restores the symbol visible and then its own hidden state.
        op->BeginOperation(IDS_CHANGE_CHUNK_VISIBILITY);
        op->ExecuteAtom(new COpHideChunk(this, false));
        op->FinishOperation();
        // Deletes this event: nothing of it may be touched afterwards.
        op->ExecuteAtom(new COpMeasureChunkDel(this));
    } else {
        COpMeasureChunkDel::DoIt(this);
    }
    if (op)
        op->FinishOperation();
    return true;
}

void CVerticalEventChunk::DeleteSelected(CScoreOperator* op) {
    for (int slot = 0; slot < kNumSlots; ++slot) {
        CDurationChunk* chunk = GetStem(slot);
        if (chunk && chunk->IsSelected())
            chunk->Remove(op, nullptr);
    }
    if (!HasStems())
        Remove(op, nullptr);
}

void CVerticalEventChunk::RemoveIncompleteSymbols(CScoreOperator* op) {
    for (int slot = 0; slot < kNumSlots; ++slot) {
        CDurationChunk* chunk = GetStem(slot);
        if (chunk && !chunk->HasContents())
            chunk->Remove(op, nullptr);
    }
}

void CVerticalEventChunk::DeleteSelectedArticulations(CScoreOperator* op) {
    for (int slot = 0; slot < kNumSlots; ++slot) {
        CStemChunk* stem = TaggedStem(GetStem(slot));
        if (stem && stem->IsSelected()) {
            stem->SetArticulation(op, CStemArticulation());
            spanwalk::RemoveSlursOf(op, stem);
        }
    }
}

void CVerticalEventChunk::MassSetNoteheads(CScoreOperator* op, const CNoteChunk* like, NoteHeadType head) {
    for (int slot = 0; slot < kNumSlots; ++slot)
        if (CStemChunk* stem = TaggedStem(GetStem(slot)))
            stem->MassSetNoteheads(op, like, head);
}

void CVerticalEventChunk::SetNoteheadsInSelected(CScoreOperator* op, NoteHeadType head) {
    for (int slot = 0; slot < kNumSlots; ++slot) {
        CStemChunk* stem = TaggedStem(GetStem(slot));
        if (stem && stem->IsSelected())
            stem->MassSetNoteheads(op, nullptr, head);
    }
}

void CVerticalEventChunk::MassPitchChange(CScoreOperator* op, int steps, int staffDelta) {
    for (int slot = 0; slot < kNumSlots; ++slot) {
        CDurationChunk* chunk = GetStem(slot);
        if (!chunk || !chunk->IsSelected())
            continue;
        if (CStemChunk* stem = TaggedStem(chunk))
            stem->MassPitchChange(op, steps, staffDelta);
        else if (chunk->GetTag() == CRestChunk::kTag)
            static_cast<CRestChunk*>(chunk)->MassPitchChange(op, steps, staffDelta);
        // A tablature stem's frets follow its strings, not staff steps: nothing moves.
    }
}

void CVerticalEventChunk::SetLyricLine(CScoreOperator* op, int line, const CLyricSyllabe& syllable) {
    if (!CScoreOperator::IsRecording(op)) {
        SetLyricLineDirect(syllable, line);
        return;
    }
    op->BeginOperation(IDS_SET_LYRIC);
    op->ExecuteAtom(new COpVeLyric(this, line, syllable));
    op->FinishOperation();
}

void CVerticalEventChunk::SetLyricLine(CScoreOperator* op, int line, const CString& text, char separator) {
    SetLyricLine(op, line, CLyricSyllabe(text, separator, line));
}

void CVerticalEventChunk::InsertLyricLine(CScoreOperator* op, int line) {
    if (line < 0)
        return;
    for (int target = GetNumLyricLines(); target > line; --target)
        SetLyricLine(op, target, GetLyric(target - 1));
    SetLyricLine(op, line, CLyricSyllabe());
}

void CVerticalEventChunk::RemoveLyricLine(CScoreOperator* op, int line) {
    if (line < 0 || line >= GetNumLyricLines())
        return;
    // Each line takes the one below it, the last line first (an emptied last line is trimmed at once).
    CLyricSyllabe moving;
    for (int target = GetNumLyricLines() - 1; target >= line; --target) {
        const CLyricSyllabe old = GetLyric(target);
        SetLyricLine(op, target, moving);
        moving = old;
    }
}

} // namespace nv
