// Joining stems to beams by hand: a stem connects to the beam of its neighbour in the voice (or to a new beam),
// and beams are broken at a stem or joined into one. Every change goes through the operator's atoms, inside
// the caller's operation.
#include "Source/Operations/LongChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/StemChunk.h"

#include <algorithm>
#include <vector>

namespace nv {

namespace {

// The beam of a neighbour that a stem may join: a beamed stem (not a rest or tablature stem) whose grace state
// is the stem's.
CBeamChunkData* JoinableBeamOf(const CDurationChunk* neighbour, const CStemChunk& stem) {
    if (!neighbour || neighbour->GetTag() != CStemChunk::kTag)
        return nullptr;
    const bool graceA = neighbour->GetGraceType() != GRACE_NONE;
    const bool graceB = stem.GetGraceType() != GRACE_NONE;
    return graceA == graceB ? neighbour->GetBeam() : nullptr;
}

bool HoldsStem(const CBeamChunkData& beam, const CDurationChunk* stem) {
    const std::vector<CDurationChunk*>& stems = beam.GetStems();
    return std::find(stems.begin(), stems.end(), stem) != stems.end();
}

// Moves one stem from a beam to another through atoms.
void MoveStemBetweenBeams(CScoreOperator* op, CBeamChunkData* from, CBeamChunkData* to, CDurationChunk* stem) {
    RecordOrApply<COpLongChunkDeassociate>(op, from, stem);
    RecordOrApply<COpLongChunkAssociate>(op, to, stem);
}

} // namespace

// ---- Beams

void CBeamChunkData::ChangeStemVoices(CScoreOperator* op, int voice) {
    const std::vector<CDurationChunk*> stems = m_Stems;
    for (CDurationChunk* stem : stems)
        stem->ChangeVoice(op, voice);
}

void CBeamChunkData::ChangeStemPermanentVoices(CScoreOperator* op, int voice) {
    const std::vector<CDurationChunk*> stems = m_Stems;
    for (CDurationChunk* stem : stems)
        stem->SetPermanentVoice(op, voice);
}

void CBeamChunkData::BreakBeamAfterStem(CScoreOperator* op, CDurationChunk* stem) {
    // A stem that is not in the beam would never become its last one.
    if (!HoldsStem(*this, stem) || stem == GetLastStem())
        return;
    CMeasure* measure = stem->GetParentMeasure();
    CBeamChunkData* rest = CreateBeam(op, measure ? measure->GetStaff() : nullptr);
    if (!rest)
        return;
    while (!m_Stems.empty() && GetLastStem() != stem) {
        const size_t before = m_Stems.size();
        MoveStemBetweenBeams(op, this, rest, GetLastStem());
        if (m_Stems.size() == before)
            break; // the atom found nothing to move: stop rather than spin
    }
    rest->GetPitchesFromStems(op);
    GetPitchesFromStems(op);
}

void CBeamChunkData::BreakBeamBeforeStem(CScoreOperator* op, CDurationChunk* stem) {
    if (!HoldsStem(*this, stem) || stem == GetFirstStem())
        return;
    CMeasure* measure = stem->GetParentMeasure();
    CBeamChunkData* rest = CreateBeam(op, measure ? measure->GetStaff() : nullptr);
    if (!rest)
        return;
    while (!m_Stems.empty() && GetFirstStem() != stem) {
        const size_t before = m_Stems.size();
        MoveStemBetweenBeams(op, this, rest, GetFirstStem());
        if (m_Stems.size() == before)
            break;
    }
    rest->GetPitchesFromStems(op);
    GetPitchesFromStems(op);
}

void CBeamChunkData::JoinBeamWith(CScoreOperator* op, CBeamChunkData* other) {
    if (!other || other == this)
        return;
    const std::vector<CDurationChunk*> stems = other->GetStems();
    for (CDurationChunk* stem : stems)
        MoveStemBetweenBeams(op, other, this, stem);
    other->Remove(op, nullptr);
}

// ---- Stems

void CStemChunk::JoinBeam(CScoreOperator* op, CBeamChunkData* beam) {
    // Joining again would record a change whose undoing takes the stem out.
    if (GetBeam() == beam)
        return;
    // Leaving a former beam is recorded too: the joining atom alone would take the stem out of it silently,
    // and undoing would not put it back.
    if (CBeamChunkData* former = GetBeam(); former && former != beam)
        RecordOrApply<COpLongChunkDeassociate>(op, former, this);
    beam->Associate(op, this);
}

CBeamChunkData* CStemChunk::BeamForConnection(CScoreOperator* op, CBeamChunkData* neighbours) {
    if (neighbours)
        return neighbours;
    CMeasure* measure = GetParentMeasure();
    return CBeamChunkData::CreateBeam(op, measure ? measure->GetStaff() : nullptr);
}

void CStemChunk::ConnectWithNextBeam(CScoreOperator* op) {
    CMeasure* measure = GetParentMeasure();
    if (!measure)
        return;
    CBeamChunkData* beam = BeamForConnection(op, JoinableBeamOf(measure->FindNextStemInVoice(this, GetVoice()), *this));
    if (!beam)
        return;
    JoinBeam(op, beam);
    // The stem starts the beam: whatever stood before it goes its own way.
    beam->BreakBeamBeforeStem(op, this);
    beam->GetPitchesFromStems(op);
}

void CStemChunk::ConnectWithPrevBeam(CScoreOperator* op) {
    CMeasure* measure = GetParentMeasure();
    if (!measure)
        return;
    CBeamChunkData* beam = BeamForConnection(op, JoinableBeamOf(measure->FindPrevStemInVoice(this, GetVoice()), *this));
    if (!beam)
        return;
    JoinBeam(op, beam);
    // The stem ends the beam.
    beam->BreakBeamAfterStem(op, this);
    beam->GetPitchesFromStems(op);
}

void CStemChunk::ConnectWithBothBeams(CScoreOperator* op) {
    CMeasure* measure = GetParentMeasure();
    if (!measure)
        return;
    CBeamChunkData* next = JoinableBeamOf(measure->FindNextStemInVoice(this, GetVoice()), *this);
    CBeamChunkData* prev = JoinableBeamOf(measure->FindPrevStemInVoice(this, GetVoice()), *this);
    CBeamChunkData* beam = prev;
    if (prev) {
        // The two neighbours' beams become one through this stem.
        if (next && next != prev)
            prev->JoinBeamWith(op, next);
    } else {
        beam = BeamForConnection(op, next);
    }
    if (!beam)
        return;
    JoinBeam(op, beam);
    beam->GetPitchesFromStems(op);
}

} // namespace nv
