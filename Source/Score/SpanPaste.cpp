// Spanning symbols of the clipboard's copy pasting themselves onto a target row: each is created anew and joins
// the pasted copies of what it spans, which the paste map knows by the ids of the originals.
#include "Source/Operations/LongChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TabulatureStemChunk.h"
#include "Source/Score/TieChunk.h"
#include "Source/UI/ClipboardData.h"

#include <vector>

namespace nv {

namespace {

// A spanning symbol of the tag created on staff under a new id from the operator; null when it is not there.
CLongChunkData* CreateSpan(CStaff* staff, CScoreOperator* op, unsigned tag) {
    const unsigned id = op->GetNewID();
    op->ExecuteAtom(new COpLongChunkCreate(staff, tag, id, lcsNone));
    return staff->FindLongChunkByID(id);
}

// The staff pitch of the first note of a plain stem, without the relation bits other than the staff's own.
bool FirstNotePitch(const CDurationChunk* chunk, int& pitch) {
    if (!chunk || chunk->GetTag() != CStemChunk::kTag)
        return false;
    const auto* stem = static_cast<const CStemChunk*>(chunk);
    if (stem->GetNotes().empty())
        return false;
    pitch = stem->GetNotes().front()->GetPitch() & 0xD0FFFF;
    return true;
}

} // namespace

void CBeamChunkData::PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int, int) {
    if (!staff || !op || !map)
        return;
    CLongChunkData* created = CreateSpan(staff, op, kTag);
    if (!created || created->GetTag() != kTag)
        return;
    auto* beam = static_cast<CBeamChunkData*>(created);
    const std::vector<CDurationChunk*> stems(m_Stems);
    for (CDurationChunk* stem : stems)
        if (CScoreObject* pasted = map->find(stem->GetID()))
            op->ExecuteAtom(new COpLongChunkAssociate(beam, pasted));

    // The ends keep their distance to the first note, wherever the copy of that note now stands.
    int sourcePitch = 0;
    int copyPitch = 0;
    const CDurationChunk* sourceFirst = stems.empty() ? nullptr : stems.front();
    const CDurationChunk* copyFirst = beam->GetFirstStem();
    if (FirstNotePitch(sourceFirst, sourcePitch) && FirstNotePitch(copyFirst, copyPitch)) {
        const int shift = (copyPitch - sourcePitch) * 256;
        op->ExecuteAtom(new COpBeamPitchEx(beam, true, m_nLeftPitchEx + shift));
        op->ExecuteAtom(new COpBeamPitchEx(beam, false, m_nRightPitchEx + shift));
    } else if (sourceFirst && sourceFirst->GetTag() == CTabulatureStemChunk::kTag && copyFirst &&
               copyFirst->GetTag() == CStemChunk::kTag) {
        beam->GetPitchesFromStems(op);
    }
}

void CTieChunkData::PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int, int) {
    if (!staff || !op || !map || staff->IsTabulature())
        return;
    CLongChunkData* tie = CreateSpan(staff, op, kTag);
    if (!tie)
        return;
    for (CNoteChunk* note : {m_pStartNote, m_pEndNote})
        if (CScoreObject* pasted = note ? map->find(note->GetID()) : nullptr)
            op->ExecuteAtom(new COpLongChunkAssociate(tie, pasted));
}

} // namespace nv
