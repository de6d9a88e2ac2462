/*
 * Moves a rest to another pitch and back, and merges successive moves of it so that one undo
 * covers them all.
 */
#include "Source/Operations/RestAtoms.h"

#include "Source/Score/Measure.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>

namespace nv {

// rest must not be null, since it is read at once; its vertical event may be.
COpRestBasePitch::COpRestBasePitch(CRestChunk* rest, int pitch)
    : m_nOldPitch(rest->GetBasePitch()), m_nNewPitch(pitch) {
    CVerticalEventChunk* event = rest->GetVerticalEvent();
    SetMeasure(event ? event->GetParentMeasure() : nullptr, m_IDs, m_Pointers);
    SetChunk(plChunk, event);
    SetChunk(plSubChunk, rest);
    SetDepth(2);
    SetKind(okPitch);
}

COpRestBasePitch::COpRestBasePitch(const unsigned* ids, int oldPitch, int newPitch)
    : m_nOldPitch(oldPitch), m_nNewPitch(newPitch) {
    std::copy(ids, ids + kLevels, m_IDs);
    SetDepth(2);
    SetKind(okPitch);
}

bool COpRestBasePitch::Execute() {
    // A level left at 0 would stop the walk above it.
    for (int level : {plPart, plMeasure, plChunk, plSubChunk})
        if (GetID(level) == 0)
            return false;
    if (!ResolvePath())
        return false;
    auto* rest = GetChunkAs<CRestChunk>(plSubChunk);
    if (!rest)
        return false;
    rest->SetBasePitchDirect(m_nNewPitch);
    return true;
}

COperation* COpRestBasePitch::CreateInverted() {
    // This constructor takes the old pitch first: undoing a move from 4 to 7 passes 7, then 4.
    return MakeInverse<COpRestBasePitch>(m_IDs, m_nNewPitch, m_nOldPitch);
}

bool COpRestBasePitch::IsJoinableWith(COperation* other) {
    auto* move = dynamic_cast<COpRestBasePitch*>(other);
    return move && IsTheSameKind(move) && move->m_nOldPitch == m_nNewPitch;
}

bool COpRestBasePitch::JoinWith(COperation* other) {
    if (!IsJoinableWith(other))
        return false;
    // Moves from 4 to 7 and from 7 to 9 become one from 4 to 9, as the old pitch stays. On success
    // other is deleted and must not be used again; on failure it is left alone.
    m_nNewPitch = static_cast<COpRestBasePitch*>(other)->m_nNewPitch;
    delete other;
    return true;
}

} // namespace nv
