#include "Source/Operations/GuitarChordAtoms.h"

#include "Source/Operations/AtomPath.h"
#include "Source/Score/Measure.h"

namespace nv {

// --- COpGuitarChordChunkIns ---

COpGuitarChordChunkIns::COpGuitarChordChunkIns(CMeasure* measure, unsigned id, int position)
    : m_nPosition(position), m_nNextId(0) {
    SetMeasure(measure, m_IDs, m_Pointers);
    SetID(plChunk, id);
    SetDepth(0);
}

COpGuitarChordChunkIns::COpGuitarChordChunkIns(const unsigned* ids, int position, unsigned nextId)
    : CScoreAtomOperation(ids, 0), m_nPosition(position), m_nNextId(nextId) {}

bool COpGuitarChordChunkIns::Execute() {
    if (!atompath::Names(*this, {plPart, plMeasure, plChunk}) || !ResolvePath())
        return false;
    // A second symbol under one id would make every later lookup by that id ambiguous.
    if (GetMeasure()->FindChunkByID(GetID(plChunk)))
        return false;
    CGuitarChordChunk* chord = DoIt(GetMeasure(), GetID(plChunk), m_nPosition);
    if (!chord)
        return false;
    GetMeasure()->MoveChunkBefore(chord, m_nNextId);
    return true;
}

COperation* COpGuitarChordChunkIns::CreateInverted() {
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
    SetMeasure(chord->GetParentMeasure(), m_IDs, m_Pointers);
    SetChunk(plChunk, chord);
    SetDepth(1);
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
    if (!atompath::Names(*this, {plPart, plMeasure, plChunk}) || !ResolvePath())
        return false;
    auto* chord = GetChunkAs<CGuitarChordChunk>(plChunk);
    if (!chord)
        return false;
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
    if (CMeasure* measure = chord->GetParentMeasure())
        chord->RemoveSelfFromMeasure(measure, true, nullptr);
    else
        delete chord;
}

} // namespace nv
