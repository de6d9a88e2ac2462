#include "Source/Operations/VoiceAtoms.h"

#include "Source/Operations/AtomPath.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <initializer_list>

namespace nv {

// --- COpDurationChunkVoice ---

COpDurationChunkVoice::COpDurationChunkVoice(CDurationChunk* chunk, int voice)
    : TSetAtom(chunk, chunk->GetVoice(), voice) {}

bool COpDurationChunkVoice::DoIt(CDurationChunk* chunk, int voice) {
    CVerticalEventChunk* event = chunk ? chunk->GetVerticalEvent() : nullptr;
    if (!event || !IsSlot(voice))
        return false;
    const int slot = event->FindStem(chunk);
    if (slot < 0)
        return false;
    return event->ChangeStemVoice(chunk, voice, slot);
}

// --- COpDurationChunkPermanentVoice ---

COpDurationChunkPermanentVoice::COpDurationChunkPermanentVoice(CDurationChunk* chunk, int voice)
    : TSetAtom(chunk, chunk->GetPermanentVoice(), voice) {}

bool COpDurationChunkPermanentVoice::DoIt(CDurationChunk* chunk, int voice) {
    if (!chunk || (voice != -1 && !IsSlot(voice)))
        return false;
    chunk->SetPermanentVoice(voice);
    return true;
}

// --- COpVeReorderVoices ---

COpVeReorderVoices::COpVeReorderVoices(CVerticalEventChunk* event, const int* permutation) {
    std::copy(permutation, permutation + 4, m_Permutation);
    atompath::SetEventPath(*this, event, m_IDs, m_Pointers);
    SetDepth(1);
}

COpVeReorderVoices::COpVeReorderVoices(const unsigned* ids, const int* permutation) : CScoreAtomOperation(ids, 1) {
    std::copy(permutation, permutation + 4, m_Permutation);
}

bool COpVeReorderVoices::Execute() {
    if (!atompath::Names(*this, {plPart, plMeasure, plChunk}) || !ResolvePath())
        return false;
    auto* event = GetChunkAs<CVerticalEventChunk>(plChunk);
    return event && DoIt(event, m_Permutation);
}

COperation* COpVeReorderVoices::CreateInverted() {
    // The inverse of something that is no permutation is left as it is: neither ever executes.
    int inverse[4] = {m_Permutation[0], m_Permutation[1], m_Permutation[2], m_Permutation[3]};
    if (IsPermutation(m_Permutation))
        for (int i = 0; i < 4; ++i)
            inverse[m_Permutation[i]] = i;
    return MakeInverse<COpVeReorderVoices>(m_IDs, inverse);
}

bool COpVeReorderVoices::IsPermutation(const int* permutation) {
    bool seen[4] = {};
    for (int k = 0; k < 4; ++k) {
        if (!IsSlot(permutation[k]) || seen[permutation[k]])
            return false;
        seen[permutation[k]] = true;
    }
    return true;
}

bool COpVeReorderVoices::DoIt(CVerticalEventChunk* event, const int* permutation) {
    if (!event || !IsPermutation(permutation))
        return false;
    event->ReorderVoices(permutation);
    return true;
}

// --- COpDurationChunkChangeVe ---

COpDurationChunkChangeVe::COpDurationChunkChangeVe(CDurationChunk* chunk, CVerticalEventChunk* destination, int voice)
    : m_nNewVoice(voice), m_nOldVoice(chunk->GetVoice()) {
    atompath::SetEventPath(*this, chunk->GetVerticalEvent(), m_IDs, m_Pointers);
    SetChunk(plSubChunk, chunk);
    SetDepth(2);
    atompath::SetEventPath(*this, destination, m_DestinationIDs, m_DestinationPointers);
}

COpDurationChunkChangeVe::COpDurationChunkChangeVe(const unsigned* ids, const unsigned* destinationIds, int newVoice,
                                                   int oldVoice)
    : CScoreAtomOperation(ids, 2), m_nNewVoice(newVoice), m_nOldVoice(oldVoice) {
    atompath::CopyPath(destinationIds, m_DestinationIDs);
    // The destination names an event only.
    m_DestinationIDs[plSubChunk] = 0;
    m_DestinationIDs[plSubSubChunk] = 0;
}

bool COpDurationChunkChangeVe::Execute() {
    if (!atompath::Names(*this, {plPart, plMeasure, plChunk, plSubChunk}) || !ResolvePath())
        return false;
    // The destination is found anew every time: its pointers are never kept from one execution to the next.
    if (m_DestinationIDs[plPart] == 0 || m_DestinationIDs[plMeasure] == 0 || m_DestinationIDs[plChunk] == 0 ||
        !FindPointers(GetScore(), m_DestinationIDs, m_DestinationPointers))
        return false;
    auto* chunk = GetChunkAs<CDurationChunk>(plSubChunk);
    auto* source = GetChunkAs<CVerticalEventChunk>(plChunk);
    auto* destination = dynamic_cast<CVerticalEventChunk*>(static_cast<CScoreObject*>(m_DestinationPointers[plChunk]));
    if (!chunk || !source || !destination || destination == source)
        return false;
    const int oldVoice = chunk->GetVoice();
    chunk->RemoveSelf(false);
    chunk->SetVoice(m_nNewVoice);
    if (chunk->InsertSelfToVE(destination)) {
        // The alterations in force at each event follow from the notes before it: a chord that changed events
        // (into one an undo has just re-created, say) changes them in both measures.
        CMeasure* to = destination->GetParentMeasure();
        CMeasure* from = source->GetParentMeasure();
        if (to)
            to->SetupClefAndSignaturesinVEs();
        if (from && from != to)
            from->SetupClefAndSignaturesinVEs();
        return true;
    }
    // Refused: the chunk goes back where it was rather than belonging to nothing.
    chunk->SetVoice(oldVoice);
    chunk->InsertSelfToVE(source);
    return false;
}

COperation* COpDurationChunkChangeVe::CreateInverted() {
    unsigned ids[kLevels];
    atompath::CopyPath(m_DestinationIDs, ids);
    ids[plSubChunk] = m_IDs[plSubChunk];
    return MakeInverse<COpDurationChunkChangeVe>(ids, m_IDs, m_nOldVoice, m_nNewVoice);
}

} // namespace nv
