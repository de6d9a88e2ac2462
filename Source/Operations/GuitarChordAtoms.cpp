/*
 * Inserts guitar chord symbols into a measure and deletes them, each atom serving as the other's
 * inverse. Both find their target from the id path when they run, so a chord that undo creates
 * anew under its old id is found again by a later redo. The deletion learns the chord's neighbour
 * only while executing, so its inverse has to be made after that.
 */
#include "Source/Operations/GuitarChordAtoms.h"

#include "Source/Operations/AtomPath.h"
#include "Source/Score/Measure.h"

namespace nv {

// --- COpGuitarChordChunkIns ---

COpGuitarChordChunkIns::COpGuitarChordChunkIns(CMeasure* measure, unsigned id, int position)
    : m_nPosition(position), m_nNextId(0) {
    atompath::CNewSymbolInMeasure::Fill(*this, measure, id, m_IDs, m_Pointers);
}

COpGuitarChordChunkIns::COpGuitarChordChunkIns(const unsigned* ids, int position, unsigned nextId)
    : CScoreAtomOperation(ids, 0), m_nPosition(position), m_nNextId(nextId) {}

bool COpGuitarChordChunkIns::Execute() {
    CMeasure* measure = atompath::CNewSymbolInMeasure::Find(*this);
    CGuitarChordChunk* chord = measure ? DoIt(measure, GetID(plChunk), m_nPosition) : nullptr;
    if (!chord)
        return false;
    // A first insertion passes 0 here; only one made by undoing a deletion can name a follower.
    measure->MoveChunkBefore(chord, m_nNextId);
    return true;
}

COperation* COpGuitarChordChunkIns::CreateInverted() {
    // The follower's id is not handed over, because the deletion reads it afresh when it runs.
    return MakeInverse<COpGuitarChordChunkDel>(m_IDs, m_nPosition);
}

CGuitarChordChunk* COpGuitarChordChunkIns::DoIt(CMeasure* measure, unsigned id, int position) {
    if (!measure)
        return nullptr;
    auto* chord = new CGuitarChordChunk(id);
    chord->SetLogicalPos(position);
    chord->InsertSelfToMeasure(measure);
    return chord;
}

// --- COpGuitarChordChunkDel ---

COpGuitarChordChunkDel::COpGuitarChordChunkDel(CGuitarChordChunk* chord) : m_nPosition(chord->GetLogicalPos()) {
    atompath::CSymbolInMeasure<CGuitarChordChunk>::Fill(*this, chord, m_IDs, m_Pointers);
}

COpGuitarChordChunkDel::COpGuitarChordChunkDel(CMeasure* measure, unsigned id, int position) : m_nPosition(position) {
    SetMeasure(measure, m_IDs, m_Pointers);
    SetID(plChunk, id);
    // Only the measure is known live: the chord is looked up by its id.
    m_bResolved = false;
    SetDepth(1);
}

COpGuitarChordChunkDel::COpGuitarChordChunkDel(const unsigned* ids, int position)
    : CScoreAtomOperation(ids, 1), m_nPosition(position) {}

bool COpGuitarChordChunkDel::Execute() {
    auto* chord = atompath::CSymbolInMeasure<CGuitarChordChunk>::Find(*this);
    if (!chord)
        return false;
    // This has to come before DoIt, which takes the chord out of the list and frees it.
    if (const CMeasure* measure = chord->GetParentMeasure())
        m_nNextId = measure->GetFollowerID(chord);
    DoIt(chord);
    return true;
}

COperation* COpGuitarChordChunkDel::CreateInverted() {
    return MakeInverse<COpGuitarChordChunkIns>(m_IDs, m_nPosition, m_nNextId);
}

void COpGuitarChordChunkDel::DoIt(CGuitarChordChunk* chord) {
    if (!chord)
        return;
    // A chord in no measure has no list to leave, so it is deleted directly; either way the
    // caller's pointer is dead afterwards.
    if (CMeasure* measure = chord->GetParentMeasure())
        chord->RemoveSelfFromMeasure(measure, true, nullptr);
    else
        delete chord;
}

} // namespace nv
