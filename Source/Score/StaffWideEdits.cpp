// CStaff: edits over the whole row: clefs and key signatures made uniform or cleaned up, commands that each
// measure carries out in slot order, the row's tuplet texts, and beaming the selected stems.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <vector>

namespace nv {

namespace {

// Beaming and unbeaming accept both tags. FlipStems and SplitVoices test for CStemChunk::kTag
// alone.
bool IsBeamableStemTag(unsigned tag) {
    return tag == CStemChunk::kTag || tag == MakeTag("tstm");
}

} // namespace

// Returns null when every measure is hidden or the row is empty. The two unify methods then fall
// back to a treble clef and to a signature without accidentals.
CMeasure* CStaff::GetFirstShownMeasure() const {
    for (CMeasure* measure : MeasuresInSlots())
        if (measure->IsVisible())
            return measure;
    return nullptr;
}

// --- clefs ---

void CStaff::RemoveAllClefs(CScoreOperator* op) {
    for (CMeasure* measure : MeasuresInSlots())
        measure->RemoveAll(op, CClefChunk::kTag, false);
}

void CStaff::RemoveAllBegClefs(CScoreOperator* op) {
    for (CMeasure* measure : MeasuresInSlots())
        measure->RemoveAll(op, CClefChunk::kTag, true);
}

void CStaff::UnifyClefSigns_BasedOnFirstMeasure(CScoreOperator* op, bool all) {
    // The type is copied out before the removals, because the clef it comes from may be among
    // those removed.
    const CMeasure* shown = GetFirstShownMeasure();
    const CClefChunk* clef = shown ? shown->GetBeginingClef() : nullptr;
    const ClefType type = clef ? clef->GetClefType() : ctTreble;
    {
        // The clefs in force are chained once, after the last removal, instead of once after each of them;
        // nothing reads them until the new clef goes in.
        const CDeferredRowSetup once(true);
        for (CMeasure* measure : MeasuresInSlots())
            measure->RemoveAll(op, CClefChunk::kTag, all);
    }
    // The new clef goes into slot 0 even if the model came from a later measure, as happens when
    // the row starts with hidden measures.
    CMeasure* first = GetMeasureRef(0);
    if (!first || !op)
        return;
    if (CClefChunk* inserted = CClefChunk::InsertClef(op, first, 0, op->GetNewID()))
        inserted->SetClefType(op, type);
}

// --- key signatures ---

void CStaff::RemoveDuplicateSignatures(CScoreOperator* op) {
    // Holds the last signature that was kept, not the last one met. In a run of 1 sharp, 1 sharp,
    // 2 sharps, 1 sharp, the second is removed, while the fourth stays because it is compared with
    // the 2 sharps.
    CKeySignatureChunk* last = nullptr;
    for (CMeasure* measure : MeasuresInSlots()) {
        CKeySignatureChunk* key = measure->GetKeySignature();
        // One signature can govern several measures, so the same pointer may come back. Without
        // this test it would be compared with itself and removed as its own duplicate.
        if (!key || key == last)
            continue;
        if (last && last->GetKind() == key->GetKind() && last->GetCount() == key->GetCount())
            key->Remove(op, nullptr);
        else
            last = key;
    }
    // Runs once after the walk, when the row holds only the signatures that remain.
    CheckKeySignatures();
}

void CStaff::RemoveAllKeySignatures(CScoreOperator* op) {
    // A key signature governs a run of measures: each goes once, from the measure it starts in.
    for (CMeasure* measure : MeasuresInSlots())
        if (CKeySignatureChunk* key = measure->GetKeySignature(); key && key->IsFirst(measure))
            key->Remove(op, nullptr);
}

void CStaff::UnifyKeySignatures_BasedOnFirstMeasure(CScoreOperator* op) {
    const CMeasure* shown = GetFirstShownMeasure();
    const CKeySignatureChunk* model = shown ? shown->GetKeySignature() : nullptr;
    // Count and kind are copied before RemoveAllKeySignatures, which can take the model away. A
    // row without a model gets a count of 0 with the sharps kind.
    const int count = model ? model->GetCount() : 0;
    const unsigned char kind = model ? model->GetKind() : CKeySignatureChunk::kSharps;
    RemoveAllKeySignatures(op);
    CMeasure* first = GetMeasureRef(0);
    if (!first || !op)
        return;
    // The last argument is the one SetupClefKeyInFirstHiddenMeasure fills from GetShowChange; here
    // it is on whatever the model had.
    if (CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(op, op->GetNewID(), first))
        key->Set(op, count, kind, true);
}

// When the row starts with a hidden measure that lacks a clef or key signature, this brings one
// forward from the measures after it. Clef and key are handled separately, each only if slot 0 has
// none. Nothing happens if the first measure is visible.
void CStaff::SetupClefKeyInFirstHiddenMeasure(CScoreOperator* op) {
    CMeasure* first = GetMeasureRef(0);
    if (!first || first->IsVisible() || !op)
        return;
    op->BeginOperation(0);
    if (!first->GetBeginingClef()) {
        // The search runs up to and including the first visible measure. With slots 0 and 1 hidden
        // and 2 visible, it looks at 1 and 2 and never at 3. An empty slot also ends it.
        for (int m = 1; m < GetNumOfMeasures(); ++m) {
            CMeasure* measure = GetMeasureRef(m);
            if (!measure)
                break;
            if (CClefChunk* clef = measure->GetBeginingClef()) {
                // GetBeginingClef may hand back a clef that belongs to another measure or does not
                // stand at logical position 0. Such a clef stays where it is, and the search ends
                // at it all the same.
                if (clef->GetParentMeasure() == measure && clef->GetLogicalPos() == 0)
                    clef->ChangeMeasure(op, first);
                break;
            }
            if (measure->IsVisible())
                break;
        }
    }
    if (!first->GetKeySignature()) {
        for (int m = 1; m < GetNumOfMeasures(); ++m) {
            CMeasure* measure = GetMeasureRef(m);
            if (!measure)
                break;
            CKeySignatureChunk* key = measure->GetKeySignature();
            // IsFirst limits this to signatures that start in the measure, so one merely
            // continuing from an earlier measure is not taken.
            if (key && key->IsFirst(measure)) {
                // Unlike the clef, the key signature is rebuilt in the first measure instead of
                // moved. Its values are read while it still exists, and it is removed only after
                // the new one is set.
                const int count = key->GetCount();
                const unsigned char kind = key->GetKind();
                const bool cancel = key->GetShowChange();
                if (CKeySignatureChunk* moved = CKeySignatureChunk::InsertKeySignature(op, op->GetNewID(), first))
                    moved->Set(op, count, kind, cancel);
                key->Remove(op, nullptr);
            }
            if (measure->IsVisible())
                break;
        }
    }
    // Clefs and signatures are worked out again after both moves and before the operation is
    // closed.
    RecalculateClefInfo();
    CheckKeySignatures();
    op->FinishOperation();
}

// --- whole-row recalculation ---

void CStaff::SetupTimePositions() {
    for (CMeasure* measure : MeasuresInSlots())
        measure->SetupTimePositions(false);
}

void CStaff::RecalculateAllVEs() {
    for (CMeasure* measure : MeasuresInSlots())
        measure->RecalculateAllVEs();
}

int CStaff::GetMinPitchexForChunks(unsigned tag, bool selectedOnly) const {
    // Starts at the largest int so that any smaller pitch replaces it. A row without measures
    // returns this value, and callers have to tell it from a real position.
    int lowest = 0x7FFFFFFF;
    for (const CMeasure* measure : MeasuresInSlots())
        lowest = std::min(lowest, measure->GetMinPitchexForChunks(tag, selectedOnly));
    return lowest;
}

// The counterpart of GetMinPitchexForChunks: the same tag and selection filter, with one value
// handed to every measure.
void CStaff::SetPitchexForChunks(CScoreOperator* op, unsigned tag, bool selectedOnly, int pitchEx) {
    for (CMeasure* measure : MeasuresInSlots())
        measure->SetPitchexForChunks(op, tag, selectedOnly, pitchEx);
}

// --- commands every measure carries out ---

bool CStaff::NormalizeVelocity(CScoreOperator* op, double factor) {
    // The measure's call stands before the || on purpose. Written the other way round, the first
    // measure reporting a change would make the operator skip the call for those after it.
    // ClearVelocity keeps the same order.
    bool changed = false;
    for (CMeasure* measure : MeasuresInSlots())
        changed = measure->NormalizeVelocity(op, factor) || changed;
    return changed;
}

bool CStaff::ClearVelocity(CScoreOperator* op) {
    bool changed = false;
    for (CMeasure* measure : MeasuresInSlots())
        changed = measure->ClearVelocity(op) || changed;
    return changed;
}

void CStaff::ChangeAllStemsProperty(CScoreOperator* op, StemParamType param, int value, bool stems, bool rests) {
    for (CMeasure* measure : MeasuresInSlots())
        measure->ChangeAllStemsProperty(op, param, value, stems, rests);
}

void CStaff::MassSetNoteheads(CScoreOperator* op, const CNoteChunk* like, NoteHeadType head) {
    for (CMeasure* measure : MeasuresInSlots())
        measure->MassSetNoteheads(op, like, head);
}

void CStaff::SetNoteheadsInSelected(CScoreOperator* op, NoteHeadType head) {
    for (CMeasure* measure : MeasuresInSlots())
        measure->SetNoteheadsInSelected(op, head);
}

void CStaff::MassPitchChange(CScoreOperator* op, int steps, int staffDelta) {
    for (CMeasure* measure : MeasuresInSlots())
        measure->MassPitchChange(op, steps, staffDelta);
}

void CStaff::SwapStems(CScoreOperator* op) {
    for (CMeasure* measure : MeasuresInSlots())
        measure->SwapStems(op);
}

void CStaff::HalfBeamDirection(CScoreOperator* op) {
    for (CMeasure* measure : MeasuresInSlots())
        measure->HalfBeamDirection(op);
}

void CStaff::DeleteSelectedArticulations(CScoreOperator* op) {
    for (CMeasure* measure : MeasuresInSlots())
        measure->DeleteSelectedArticulations(op);
}

void CStaff::InsertArticulationToSelectedStems(CScoreOperator* op, ArticulationType type, bool above) {
    for (CMeasure* measure : MeasuresInSlots())
        measure->InsertArticulationToSelectedStems(op, type, above);
}

// Voices are reordered once, through the first measure, after every measure has been split.
// VerticalAlignment_join and FlipStems end the same way.
void CStaff::VerticalAlignment_split(CScoreOperator* op) {
    for (CMeasure* measure : MeasuresInSlots())
        measure->VerticalAlignment_split(op);
    if (CMeasure* first = GetMeasureRef(0))
        first->ReorderVoices(op, false, false);
}

void CStaff::VerticalAlignment_join(CScoreOperator* op) {
    for (CMeasure* measure : MeasuresInSlots())
        measure->VerticalAlignment_join(op);
    if (CMeasure* first = GetMeasureRef(0))
        first->ReorderVoices(op, false, false);
}

// An empty row contains no voice, and the search stops at the first measure that has it.
bool CStaff::ContainsVoice(int voice) const {
    const std::vector<CMeasure*> measures = MeasuresInSlots();
    return std::any_of(measures.begin(), measures.end(),
                       [voice](const CMeasure* measure) { return measure->ContainsVoice(voice); });
}

void CStaff::RemoveVoice(CScoreOperator* op, CMeasure* from, CMeasure* to, int voice) {
    // A null from means the first slot and a null to means the last, both included: in a row of 8,
    // from slot 2 with a null to covers 2 to 7. A measure that is not in the row gives a negative
    // index, and an empty row gives last = -1; both leave without a change, as does a reversed
    // range.
    const int first = from ? FindMeasure(from) : 0;
    const int last = to ? FindMeasure(to) : GetNumOfMeasures() - 1;
    if (first < 0 || last < 0 || first > last)
        return;
    for (int m = first; m <= last; ++m)
        if (CMeasure* measure = GetMeasureRef(m))
            measure->RemoveVoice(op, voice);
}

// --- the row's spanning symbols ---

void CStaff::ChangeAllTupletsText(CScoreOperator* op, int actual, int normal, const CString& text) {
    // The loop walks a copy, so a change to m_LongChunks made while texts are being set cannot
    // invalidate the iteration.
    const std::vector<CLongChunkData*> symbols(m_LongChunks.begin(), m_LongChunks.end());
    for (CLongChunkData* data : symbols) {
        // A copied pointer may have left the row in the meantime. HoldsLongChunk therefore has to
        // be asked before GetTag touches the object.
        if (!HoldsLongChunk(data) || data->GetTag() != CTupletChunkData::kTag)
            continue;
        auto* tuplet = static_cast<CTupletChunkData*>(data);
        // Both numbers must match exactly: a call for 3 and 2 leaves a tuplet of 6 and 4 alone.
        // The ratio is passed on unchanged, so only the text differs.
        if (tuplet->GetActual() == actual && tuplet->GetNormal() == normal)
            tuplet->SetData(op, actual, normal, text);
    }
}

// --- beaming the selection ---

void CStaff::BeamNotes(CScoreOperator* op, int voice, bool grace) {
    CBeamChunkData* beam = CBeamChunkData::CreateBeam(op, this);
    if (!beam)
        return;
    for (CDurationChunk* chunk = GetNextStem(nullptr); chunk; chunk = GetNextStem(chunk)) {
        // A stem joins if it is selected, has a beamable tag, lies in the given voice and has a
        // duration value not below ENF_DURATION_EIGHTH.
        if (!chunk->IsSelected() || !IsBeamableStemTag(chunk->GetTag()) || chunk->GetDuration() < ENF_DURATION_EIGHTH ||
            chunk->GetVoice() != voice)
            continue;
        // Keeps grace stems and normal stems apart: with grace set only grace stems pass, and
        // without it only normal ones.
        if ((chunk->GetGraceType() != GRACE_NONE) != grace)
            continue;
        beam->Associate(op, chunk);
    }
    // Needs the complete set of stems, so it follows the walk.
    beam->GetPitchesFromStems(op);
}

// Takes each selected stem off its beam and returns whether they all shared one. Stems on beams A,
// A give true; A, A, B or A plus an unbeamed stem give false. With nothing selected the result is
// true.
bool CStaff::UnBeamNotes(CScoreOperator* op) {
    bool allOneBeam = true;
    // Used only for comparing addresses and never dereferenced, so it does not matter whether the
    // beam outlives the loss of its stems.
    const CBeamChunkData* common = nullptr;
    bool first = true;
    for (CDurationChunk* chunk = GetNextStem(nullptr); chunk; chunk = GetNextStem(chunk)) {
        if (!chunk->IsSelected() || !IsBeamableStemTag(chunk->GetTag()))
            continue;
        CBeamChunkData* beam = chunk->GetBeam();
        if (!beam) {
            allOneBeam = false;
            continue;
        }
        if (first)
            common = beam;
        else if (beam != common)
            allOneBeam = false;
        first = false;
        // Runs for every beamed stem, even after the result has already turned false.
        beam->Deassociate(op, chunk);
    }
    return allOneBeam;
}

bool CStaff::FlipStems(CScoreOperator* op) {
    bool flipped = false;
    for (CDurationChunk* chunk = GetNextStem(nullptr); chunk; chunk = GetNextStem(chunk))
        if (chunk->IsSelected() && chunk->GetTag() == CStemChunk::kTag) {
            // The walk goes on from this same chunk, so it has to keep its place in the row while
            // it is flipped.
            chunk->Flip(op, false);
            flipped = true;
        }
    // Reordering waits until the walk is over and is left out when no stem was flipped.
    if (flipped)
        if (CMeasure* measure = GetMeasureRef(0))
            measure->ReorderVoices(op, false, false);
    return flipped;
}

// The tag test makes the cast to CStemChunk valid. The next stem is looked up from the chunk after
// its SplitVoice has run, so the chunk must still be in the row by then.
void CStaff::SplitVoices(CScoreOperator* op) {
    for (CDurationChunk* chunk = GetNextStem(nullptr); chunk; chunk = GetNextStem(chunk))
        if (chunk->IsSelected() && chunk->GetTag() == CStemChunk::kTag)
            static_cast<CStemChunk*>(chunk)->SplitVoice(op);
}

} // namespace nv
