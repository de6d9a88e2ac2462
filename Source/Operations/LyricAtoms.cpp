/*
 * Undoable changes to one vertical event: the syllable on a lyric line, or the grace kind.
 * Building an atom from a live event records its path and the value it holds now, so this must
 * come before the change. Execute finds the event again from the ids and writes the new value, and
 * CreateInverted builds the same atom with the two values exchanged.
 */
#include "Source/Operations/LyricAtoms.h"

#include "Source/Operations/AtomPath.h"
#include "Source/Score/Measure.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>

namespace nv {

namespace {

using atompath::CopyPath;
using atompath::SetEventPath;

// The event the path names, or null when it fails.
CVerticalEventChunk* ResolveEvent(CScoreAtomOperation& atom) {
    // Resolving stops at the first level whose id is 0 and leaves the deeper pointers as they
    // were, so without this check a pointer from an earlier run could be taken for the event.
    const unsigned levels[] = {CScoreAtomOperation::plPart, CScoreAtomOperation::plMeasure,
                               CScoreAtomOperation::plChunk};
    for (unsigned level : levels)
        if (atom.GetID(static_cast<int>(level)) == 0)
            return nullptr;
    if (!atom.ResolvePath())
        return nullptr;
    return atom.GetChunkAs<CVerticalEventChunk>(CScoreAtomOperation::plChunk);
}

} // namespace

// --- COpVeLyric ---

COpVeLyric::COpVeLyric(CVerticalEventChunk* event, int line, const CLyricSyllabe& syllable)
    : m_NewSyllable(syllable), m_OldSyllable(event ? event->GetLyric(line) : CLyricSyllabe()), m_nLine(line) {
    SetEventPath(*this, event, m_IDs, m_Pointers);
    SetDepth(1);
}

COpVeLyric::COpVeLyric(const unsigned* ids, int line, const CLyricSyllabe& newSyllable,
                       const CLyricSyllabe& oldSyllable)
    : CScoreAtomOperation(ids, 1), m_NewSyllable(newSyllable), m_OldSyllable(oldSyllable), m_nLine(line) {}

bool COpVeLyric::Execute() {
    CVerticalEventChunk* event = ResolveEvent(*this);
    if (!event)
        return false;
    event->SetLyricLineDirect(m_NewSyllable, m_nLine);
    return true;
}

COperation* COpVeLyric::CreateInverted() {
    // The constructor takes the new syllable first: after "la" became "lo", the inverse gets "la"
    // as new and "lo" as old.
    return MakeInverse<COpVeLyric>(m_IDs, m_nLine, m_OldSyllable, m_NewSyllable);
}

// --- COpVeGrace ---

COpVeGrace::COpVeGrace(CVerticalEventChunk* event, GraceType type)
    : m_eNewType(type), m_eOldType(event ? event->GetGraceType() : GRACE_NONE) {
    SetEventPath(*this, event, m_IDs, m_Pointers);
    SetDepth(1);
}

COpVeGrace::COpVeGrace(const unsigned* ids, GraceType newType, GraceType oldType)
    : CScoreAtomOperation(ids, 1), m_eNewType(newType), m_eOldType(oldType) {}

bool COpVeGrace::Execute() {
    CVerticalEventChunk* event = ResolveEvent(*this);
    if (!event)
        return false;
    event->SetGraceTypeDirect(m_eNewType);
    return true;
}

COperation* COpVeGrace::CreateInverted() {
    return MakeInverse<COpVeGrace>(m_IDs, m_eOldType, m_eNewType);
}

} // namespace nv
