#include "Source/Operations/MeasureChunkAtoms.h"

#include "Source/MIDI/MidiMeasure.h"
#include "Source/Operations/AtomPath.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/BreathChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/ExpressionChunk.h"
#include "Source/Score/JumpChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/LongPedalChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/PedalChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/TextChunk.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/Score/VisitingVe.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <list>
#include <vector>

namespace nv {

namespace {

using atompath::CopyPath;

// The symbols whose order the clefs, alterations and times in force follow: the clefs and the events (visiting
// ones too). Where another symbol stands among them changes none of those.
bool SetsUpTheMeasure(const CMeasureChunk* chunk) {
    const unsigned tag = chunk->GetTag();
    return tag == CClefChunk::kTag || tag == CVerticalEventChunk::kTag || tag == CVisitingVe::kTag;
}

// Those symbols, in the order the measure holds them.
std::vector<const CMeasureChunk*> OrderThatSetsUpTheMeasure(const CMeasure& measure) {
    std::vector<const CMeasureChunk*> order;
    order.reserve(measure.GetChunks().size());
    std::copy_if(measure.GetChunks().begin(), measure.GetChunks().end(), std::back_inserter(order), SetsUpTheMeasure);
    return order;
}

// The MIDI event symbols, by tag; meta events and system messages take their kind from the sub-kind.
CMeasureChunk* CreateMidiChunk(unsigned tag, unsigned id, int subType) {
    switch (tag) {
    case CChanPressureChunk::kTag:
        return new CChanPressureChunk(id);
    case CKeyPressureChunk::kTag:
        return new CKeyPressureChunk(id);
    case CControlEvChunk::kTag:
        return new CControlEvChunk(id);
    case CPitchBendChunk::kTag:
        return new CPitchBendChunk(id);
    case CProgramChangeChunk::kTag:
        return new CProgramChangeChunk(id);
    case CMetaEvChunk::kTag:
        return new CMetaEvChunk(id, static_cast<unsigned>(subType));
    case CSysExEvChunk::kTag:
        return new CSysExEvChunk(id, static_cast<unsigned>(subType));
    default:
        return nullptr;
    }
}

// The measure symbols that the creation atom makes, by tag. Each gets its class's default properties; the
// atoms that follow in the step (or the inverses that follow during undo) set the rest.
CMeasureChunk* CreateMeasureChunk(unsigned tag, unsigned id, int subType) {
    if (tag == CVerticalEventChunk::kTag)
        return new CVerticalEventChunk(id);
    if (tag == CTextChunk::kTag)
        return new CTextChunk(id);
    if (tag == CRehearsalChunk::kTag)
        return new CRehearsalChunk(id);
    if (tag == CTempoMarkChunk::kTag)
        return new CTempoMarkChunk(id);
    if (tag == CTempoRubatoChunk::kTag)
        return new CTempoRubatoChunk(id);
    if (tag == CLongPedalStepChunk::kTag)
        return new CLongPedalStepChunk(id);
    return CreateMidiChunk(tag, id, subType);
}

// The simple symbols that the simple creation atom makes, by tag.
CSimpleMeasureChunk* CreateSimpleMeasureChunk(unsigned tag, unsigned id, int symbolType) {
    if (tag == CBreathChunk::kTag)
        return new CBreathChunk(id);
    if (tag == CDynaSymbolChunk::kTag)
        return new CDynaSymbolChunk(id, symbolType);
    if (tag == CExpressionChunk::kTag)
        return new CExpressionChunk(id);
    if (tag == CTempoSymbolChunk::kTag)
        return new CTempoSymbolChunk(id, symbolType);
    if (tag == CPedalChunk::kTag)
        return new CPedalChunk(id, symbolType);
    return nullptr;
}

// A dynamic mark that comes or goes changes the dynamics in force along its row.
void RecalculateDynamicsAfter(unsigned tag, CStaff* staff) {
    if (tag == CDynaSymbolChunk::kTag && staff)
        staff->RecalculateDynamicsInfo();
}

// What both creation atoms do when executed: the symbol made in the measure their path names, then placed before
// the symbol it stood before. False when the measure is gone or nothing was made.
template <class TMake> bool InsertIntoPathMeasure(CScoreAtomOperation& atom, unsigned nextId, TMake make) {
    CMeasure* measure = atompath::CNewSymbolInMeasure::Find(atom);
    CMeasureChunk* chunk = measure ? make(measure) : nullptr;
    if (!chunk)
        return false;
    measure->MoveChunkBefore(chunk, nextId);
    return true;
}

// A path resolves without any lookup below its first level whose id is 0, leaving the pointers of the deeper
// levels as they were: an atom uses a level only when its path names it.
} // namespace

// --- COpMeasureChunkIns ---

COpMeasureChunkIns::COpMeasureChunkIns(CMeasure* measure, unsigned tag, int position, unsigned id, int subType)
    : CMeasureSymbolAtom(tag, subType, position) {
    atompath::CNewSymbolInMeasure::Fill(*this, measure, id, m_IDs, m_Pointers);
}

COpMeasureChunkIns::COpMeasureChunkIns(const unsigned* ids, int position, unsigned tag, int subType, unsigned nextId)
    : CMeasureSymbolAtom(ids, 0, tag, subType, position, nextId) {}

bool COpMeasureChunkIns::Execute() {
    return InsertIntoPathMeasure(*this, m_nNextId, [this](CMeasure* measure) {
        return DoIt(m_nTag, GetID(plChunk), measure, m_nPosition, m_nSubType);
    });
}

COperation* COpMeasureChunkIns::CreateInverted() {
    return MakeInverse<COpMeasureChunkDel>(m_IDs, m_nPosition, m_nTag, m_nSubType);
}

CMeasureChunk* InsertMeasureChunk(CScoreOperator* op, CMeasure* measure, unsigned tag, int position, unsigned id,
                                  int subType) {
    if (!measure)
        return nullptr;
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpMeasureChunkIns(measure, tag, position, id, subType));
    else
        COpMeasureChunkIns::DoIt(tag, id, measure, position, subType);
    return measure->FindChunkByID(id);
}

CMeasureChunk* COpMeasureChunkIns::DoIt(unsigned tag, unsigned id, CMeasure* measure, int position, int subType) {
    if (!measure)
        return nullptr;
    CMeasureChunk* chunk = CreateMeasureChunk(tag, id, subType);
    if (!chunk)
        return nullptr;
    chunk->SetLogicalPos(position);
    chunk->InsertSelfToMeasure(measure);
    return chunk;
}

// --- COpMeasureChunkDel ---

COpMeasureChunkDel::COpMeasureChunkDel(CMeasureChunk* chunk)
    : CMeasureSymbolAtom(chunk->GetTag(), chunk->GetChunkSubType(), chunk->GetLogicalPos()) {
    atompath::CSymbolInMeasure<CMeasureChunk>::Fill(*this, chunk, m_IDs, m_Pointers);
}

COpMeasureChunkDel::COpMeasureChunkDel(const unsigned* ids, int position, unsigned tag, int subType)
    : CMeasureSymbolAtom(ids, 1, tag, subType, position, 0) {}

bool COpMeasureChunkDel::Execute() {
    auto* chunk = FindAndNoteFollower<CMeasureChunk>();
    if (!chunk)
        return false;
    DoIt(chunk);
    return true;
}

COperation* COpMeasureChunkDel::CreateInverted() {
    return MakeInverse<COpMeasureChunkIns>(m_IDs, m_nPosition, m_nTag, m_nSubType, m_nNextId);
}

void COpMeasureChunkDel::DoIt(CMeasureChunk* chunk) {
    if (!chunk)
        return;
    if (CMeasure* measure = chunk->GetParentMeasure())
        chunk->RemoveSelfFromMeasure(measure, true, nullptr);
    else
        delete chunk;
}

// --- COpMeasureChunkMove ---

COpMeasureChunkMove::COpMeasureChunkMove(CMeasureChunk* chunk, int position)
    : m_nOldPosition(chunk->GetLogicalPos()), m_nNewPosition(position), m_nNextId(0) {
    atompath::CSymbolInMeasure<CMeasureChunk>::Fill(*this, chunk, m_IDs, m_Pointers);
    SetKind(okMeasureChunkMove);
}

COpMeasureChunkMove::COpMeasureChunkMove(const unsigned* ids, int oldPosition, int newPosition, unsigned nextId)
    : CScoreAtomOperation(ids, 1), m_nOldPosition(oldPosition), m_nNewPosition(newPosition), m_nNextId(nextId) {
    SetKind(okMeasureChunkMove);
}

bool COpMeasureChunkMove::Execute() {
    auto* chunk = atompath::CSymbolInMeasure<CMeasureChunk>::Find(*this);
    if (!chunk)
        return false;
    if (const CMeasure* measure = chunk->GetParentMeasure())
        m_nOldNextId = measure->GetFollowerID(chunk);
    DoIt(chunk, m_nNewPosition, m_nNextId);
    // Redone, the symbol takes the place it took now among symbols of its position, also when this move was joined
    // with another that passed through a position elsewhere in the list.
    if (const CMeasure* measure = chunk->GetParentMeasure())
        m_nNextId = measure->GetFollowerID(chunk);
    return true;
}

COperation* COpMeasureChunkMove::CreateInverted() {
    return MakeInverse<COpMeasureChunkMove>(m_IDs, m_nNewPosition, m_nOldPosition, m_nOldNextId);
}

bool COpMeasureChunkMove::IsJoinableWith(COperation* other) {
    auto* move = dynamic_cast<COpMeasureChunkMove*>(other);
    return move && move->GetKind() == GetKind() && IsTheSameKind(move) && move->m_nOldPosition == m_nNewPosition;
}

bool COpMeasureChunkMove::JoinWith(COperation* other) {
    if (!IsJoinableWith(other))
        return false;
    m_nNewPosition = static_cast<COpMeasureChunkMove*>(other)->m_nNewPosition;
    m_nNextId = static_cast<COpMeasureChunkMove*>(other)->m_nNextId;
    delete other;
    return true;
}

void COpMeasureChunkMove::DoIt(CMeasureChunk* chunk, int position, unsigned nextId) {
    if (!chunk)
        return;
    chunk->SetLogicalPos(position);
    if (CMeasure* measure = chunk->GetParentMeasure()) {
        // A symbol that changed places changes the clefs and alterations in force at the events after it, and a
        // vertical event the times of the events around it; in a batch of moves, a move that left the clefs and
        // events in their order leaves both as the last move set them up.
        bool reordered = true;
        if (!measure->IsSetUpForBatchedMoves()) {
            measure->SortChunks();
            measure->MoveChunkBefore(chunk, nextId);
        } else if (nextId == 0) {
            // The sort tells what it passed: no walk of the whole list before and after.
            reordered = measure->SortChunks(SetsUpTheMeasure);
        } else {
            const std::vector<const CMeasureChunk*> order = OrderThatSetsUpTheMeasure(*measure);
            measure->SortChunks();
            measure->MoveChunkBefore(chunk, nextId);
            reordered = OrderThatSetsUpTheMeasure(*measure) != order;
        }
        if (reordered) {
            measure->SetupClefAndSignaturesinVEs();
            measure->SetupTimePositions(false);
            measure->NoteSetUpForBatchedMoves();
        }
        // The MIDI rendering of the measure plays at those times.
        if (CMidiMeasure* midi = measure->GetCorrespondingMidiMeasure()) {
            midi->MarkForRecalculation(true);
            midi->RecalculateAll(true);
        }
    }
}

// --- COpMeasureChunkChangeMeasure ---

COpMeasureChunkChangeMeasure::COpMeasureChunkChangeMeasure(CMeasureChunk* chunk, CMeasure* destination) : m_nNextId(0) {
    atompath::CSymbolInMeasure<CMeasureChunk>::Fill(*this, chunk, m_IDs, m_Pointers);
    SetMeasure(destination, m_DestinationIDs, m_DestinationPointers);
}

COpMeasureChunkChangeMeasure::COpMeasureChunkChangeMeasure(const unsigned* ids, const unsigned* destinationIds,
                                                           unsigned nextId)
    : CScoreAtomOperation(ids, 1), m_nNextId(nextId) {
    CopyPath(destinationIds, m_DestinationIDs);
    // The destination names a measure only.
    std::fill(m_DestinationIDs + plChunk, m_DestinationIDs + kLevels, 0u);
}

bool COpMeasureChunkChangeMeasure::Execute() {
    auto* chunk = atompath::CSymbolInMeasure<CMeasureChunk>::Find(*this);
    if (!chunk || m_DestinationIDs[plMeasure] == 0)
        return false;
    std::fill(m_DestinationPointers, m_DestinationPointers + kLevels, nullptr);
    if (!FindPointers(GetScore(), m_DestinationIDs, m_DestinationPointers))
        return false;
    auto* destination = static_cast<CMeasure*>(m_DestinationPointers[plMeasure]);
    if (!destination)
        return false;
    // Kept, not deleted: the symbol only changes hands.
    m_nOldNextId = 0;
    if (CMeasure* current = chunk->GetParentMeasure()) {
        m_nOldNextId = current->GetFollowerID(chunk);
        chunk->RemoveSelfFromMeasure(current, false, nullptr);
    }
    chunk->InsertSelfToMeasure(destination);
    destination->MoveChunkBefore(chunk, m_nNextId);
    return true;
}

COperation* COpMeasureChunkChangeMeasure::CreateInverted() {
    unsigned there[kLevels];
    unsigned back[kLevels];
    CopyPath(m_DestinationIDs, there);
    there[plChunk] = m_IDs[plChunk];
    CopyPath(m_IDs, back);
    return MakeInverse<COpMeasureChunkChangeMeasure>(there, back, m_nOldNextId);
}

// --- COpMeasureChunkSimplePosPitch ---

COpMeasureChunkSimplePosPitch::COpMeasureChunkSimplePosPitch(CMeasureSimplePosChunk* chunk, int basePitch)
    : TSetAtom(chunk, chunk->GetBasePitchEx(), basePitch, okPitch) {}

void COpMeasureChunkSimplePosPitch::DoIt(CMeasureSimplePosChunk* chunk, int basePitch) {
    chunk->SetBasePitchExDirect(basePitch);
}

// --- COpMeasureChunkSetUncommonName ---

COpMeasureChunkSetUncommonName::COpMeasureChunkSetUncommonName(CMeasureChunk* chunk, CString const& name)
    : TSetAtom(chunk, chunk->GetUncommonName(), name) {}

void COpMeasureChunkSetUncommonName::DoIt(CMeasureChunk* chunk, CString const& name) {
    chunk->SetUncommonNameDirect(name);
}

// --- COpSimpleMeasureChunkIns ---

COpSimpleMeasureChunkIns::COpSimpleMeasureChunkIns(CMeasure* measure, unsigned tag, int symbolType, unsigned id,
                                                   int position)
    : CMeasureSymbolAtom(tag, symbolType, position) {
    atompath::CNewSymbolInMeasure::Fill(*this, measure, id, m_IDs, m_Pointers);
}

COpSimpleMeasureChunkIns::COpSimpleMeasureChunkIns(const unsigned* ids, unsigned tag, int symbolType, int position,
                                                   unsigned nextId)
    : CMeasureSymbolAtom(ids, 0, tag, symbolType, position, nextId) {}

bool COpSimpleMeasureChunkIns::Execute() {
    return InsertIntoPathMeasure(*this, m_nNextId, [this](CMeasure* measure) {
        return DoIt(measure, m_nTag, m_nSubType, GetID(plChunk), m_nPosition);
    });
}

COperation* COpSimpleMeasureChunkIns::CreateInverted() {
    return MakeInverse<COpSimpleMeasureChunkDel>(m_IDs, m_nTag, m_nSubType, m_nPosition);
}

CSimpleMeasureChunk* COpSimpleMeasureChunkIns::DoIt(CMeasure* measure, unsigned tag, int symbolType, unsigned id,
                                                    int position) {
    if (!measure)
        return nullptr;
    CSimpleMeasureChunk* chunk = CreateSimpleMeasureChunk(tag, id, symbolType);
    if (!chunk)
        return nullptr;
    chunk->SetLogicalPos(position);
    chunk->InsertSelfToMeasure(measure);
    RecalculateDynamicsAfter(tag, measure->GetStaff());
    return chunk;
}

// --- COpSimpleMeasureChunkDel ---

COpSimpleMeasureChunkDel::COpSimpleMeasureChunkDel(CSimpleMeasureChunk* chunk)
    : CMeasureSymbolAtom(chunk->GetTag(), chunk->GetSubType(), chunk->GetLogicalPos()) {
    atompath::CSymbolInMeasure<CSimpleMeasureChunk>::Fill(*this, chunk, m_IDs, m_Pointers);
}

COpSimpleMeasureChunkDel::COpSimpleMeasureChunkDel(const unsigned* ids, unsigned tag, int symbolType, int position)
    : CMeasureSymbolAtom(ids, 1, tag, symbolType, position, 0) {}

bool COpSimpleMeasureChunkDel::Execute() {
    auto* chunk = FindAndNoteFollower<CSimpleMeasureChunk>();
    if (!chunk)
        return false;
    chunk->RemoveSelfFromMeasure(GetMeasure(), true, nullptr);
    RecalculateDynamicsAfter(m_nTag, GetMeasure()->GetStaff());
    return true;
}

COperation* COpSimpleMeasureChunkDel::CreateInverted() {
    return MakeInverse<COpSimpleMeasureChunkIns>(m_IDs, m_nTag, m_nSubType, m_nPosition, m_nNextId);
}

// --- COpHideChunk, COpHideDurationChunk ---

COpHideChunk::COpHideChunk(CMeasureChunk* chunk, bool hidden) : TSetAtom(chunk, chunk->IsHidden(), hidden) {}

void COpHideChunk::DoIt(CChunk* chunk, bool hidden) {
    chunk->SetHiddenDirect(hidden);
}

COpHideDurationChunk::COpHideDurationChunk(CDurationChunk* chunk, bool hidden)
    : TSetAtom(chunk, chunk->IsHidden(), hidden) {}

void COpHideDurationChunk::DoIt(CDurationChunk* chunk, bool hidden) {
    chunk->SetHiddenDirect(hidden);
}

// --- COpHideKeySignature, COpHideTimeSignature, COpHideJumpSymbol ---

COpHideKeySignature::COpHideKeySignature(CKeySignatureChunk* key, bool hidden)
    : TSetAtom(key, key->IsHidden(), hidden) {}

void COpHideKeySignature::DoIt(CKeySignatureChunk* key, bool hidden) {
    key->SetHiddenDirect(hidden);
}

COpHideTimeSignature::COpHideTimeSignature(CTimeSignatureChunk* signature, bool hidden)
    : TSetAtom(signature, signature->IsHidden(), hidden) {}

void COpHideTimeSignature::DoIt(CTimeSignatureChunk* signature, bool hidden) {
    signature->SetHiddenDirect(hidden);
}

COpHideJumpSymbol::COpHideJumpSymbol(CJumpChunk* jump, bool hidden) : TSetAtom(jump, jump->IsHidden(), hidden) {}

void COpHideJumpSymbol::DoIt(CJumpChunk* jump, bool hidden) {
    jump->SetHiddenDirect(hidden);
}

// --- COpHideMeasure ---

COpHideMeasure::COpHideMeasure(CMeasure* measure, bool hidden) : TSetAtom(measure, !measure->IsVisible(), hidden) {}

void COpHideMeasure::DoIt(CMeasure* measure, bool hidden) {
    if (measure)
        measure->SetVisibleDirect(!hidden);
}

} // namespace nv
