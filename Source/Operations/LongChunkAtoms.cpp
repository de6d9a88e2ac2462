#include "Source/Operations/LongChunkAtoms.h"

#include "Source/IO/ENFRecordTags.h"
#include "Source/Operations/AtomPath.h"
#include "Source/Score/AccelerandoChunk.h"
#include "Source/Score/All8Chunk.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/DynamicSpanChunk.h"
#include "Source/Score/GlissChunk.h"
#include "Source/Score/LongPedalChunk.h"
#include "Source/Score/LongTremoloChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/OssiaChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/SlurChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TieChunk.h"
#include "Source/Score/TrillChunk.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace nv {

namespace {

using atompath::CopyPath;
using atompath::ResolveSymbol;
using atompath::SetSymbolPath;

// Where the symbol stands in its staff's list; -1 without a staff.
int ListPosition(const CLongChunkData* data) {
    const CStaff* staff = data ? data->GetStaff() : nullptr;
    if (!staff)
        return -1;
    const std::list<CLongChunkData*>& list = staff->GetLongChunks();
    // Looked for from the end: symbols made last (a paste's, which its undo deletes) stand there, and a long
    // row's list is not walked from its start for each of them.
    const auto it = std::find(list.rbegin(), list.rend(), data);
    return it == list.rend() ? -1
                             : static_cast<int>(list.size()) - 1 - static_cast<int>(std::distance(list.rbegin(), it));
}

// The path of a stem: its measure's levels, its vertical event and the stem; for a note also the note. Answers
// the depth.
int SetMemberPath(CScoreAtomOperation& atom, CScoreObject* member, unsigned* ids, void** pointers) {
    // A pedal step is a symbol of its measure.
    if (auto* step = dynamic_cast<CLongPedalStepChunk*>(member)) {
        atom.SetMeasure(step->GetParentMeasure(), ids, pointers);
        atom.SetChunk(CScoreAtomOperation::plChunk, step);
        return 1;
    }
    if (auto* note = dynamic_cast<CNoteChunk*>(member)) {
        CStemChunk* stem = note->GetStem();
        CVerticalEventChunk* ve = stem ? stem->GetVerticalEvent() : nullptr;
        atom.SetMeasure(ve ? ve->GetParentMeasure() : nullptr, ids, pointers);
        atom.SetChunk(CScoreAtomOperation::plChunk, ve);
        atom.SetChunk(CScoreAtomOperation::plSubChunk, stem);
        atom.SetChunk(CScoreAtomOperation::plSubSubChunk, note);
        return 3;
    }
    auto* stem = dynamic_cast<CDurationChunk*>(member);
    CVerticalEventChunk* ve = stem ? stem->GetVerticalEvent() : nullptr;
    atom.SetMeasure(ve ? ve->GetParentMeasure() : nullptr, ids, pointers);
    atom.SetChunk(CScoreAtomOperation::plChunk, ve);
    atom.SetChunk(CScoreAtomOperation::plSubChunk, stem);
    return 2;
}

// The member that a symbol of the tag takes, from a resolved member path; null when the path names none.
CScoreObject* MemberFor(const CScoreAtomOperation& atom, unsigned dataTag) {
    if (dataTag == CBeamChunkData::kTag) {
        CScoreObject* stem = atom.GetDepth() >= 2 ? atom.GetChunk(CScoreAtomOperation::plSubChunk) : nullptr;
        return stem && (stem->GetTag() == CStemChunk::kTag || stem->GetTag() == kTabulatureStemTag) ? stem : nullptr;
    }
    if (dataTag == CLongPedalChunkData::kTag) {
        CScoreObject* step = atom.GetDepth() >= 1 ? atom.GetChunk(CScoreAtomOperation::plChunk) : nullptr;
        return step && step->GetTag() == CLongPedalStepChunk::kTag ? step : nullptr;
    }
    if (dataTag == CLongTremoloChunkData::kTag) {
        CScoreObject* stem = atom.GetDepth() >= 2 ? atom.GetChunk(CScoreAtomOperation::plSubChunk) : nullptr;
        return stem && stem->GetTag() == CStemChunk::kTag ? stem : nullptr;
    }
    if (dataTag == CTieChunkData::kTag || dataTag == CGlissChunkData::kTag) {
        CScoreObject* note = atom.GetDepth() >= 3 ? atom.GetChunk(CScoreAtomOperation::plSubSubChunk) : nullptr;
        return note && note->GetTag() == CNoteChunk::kTag ? note : nullptr;
    }
    return nullptr;
}

// Resolves a member atom's path and finds its symbol on the member's staff and the member the symbol takes.
bool ResolveMember(CScoreAtomOperation& atom, unsigned dataId, CLongChunkData*& data, CScoreObject*& member) {
    if (atom.GetID(CScoreAtomOperation::plStaff) == 0 || atom.GetID(CScoreAtomOperation::plMeasure) == 0 ||
        !atom.ResolvePath())
        return false;
    CStaff* staff = atom.GetStaff();
    data = staff ? staff->FindLongChunkByID(dataId) : nullptr;
    // A row edit can part a symbol from its members (notes moved to another row before the symbol follows them):
    // the symbol is then listed by another row of the part.
    if (CSystemManager* manager = staff && !data ? staff->GetSystemManager() : nullptr)
        for (int row = 0; !data && row < manager->GetNumOfStaffs(); ++row)
            if (CStaff* other = manager->GetStaffRef(row))
                data = other->FindLongChunkByID(dataId);
    member = data ? MemberFor(atom, data->GetTag()) : nullptr;
    return member != nullptr;
}

} // namespace

void atompath::SetSymbolPath(CScoreAtomOperation& atom, CLongChunkData* data, unsigned* ids, void** pointers) {
    atom.SetStaff(data->GetStaff(), ids, pointers);
    atom.SetID(CScoreAtomOperation::plChunk, data->GetID());
    atom.SetDepth(0);
}

CLongChunkData* atompath::ResolveSymbol(CScoreAtomOperation& atom) {
    if (atom.GetID(CScoreAtomOperation::plPart) == 0 || atom.GetID(CScoreAtomOperation::plStaff) == 0 ||
        !atom.ResolvePath())
        return nullptr;
    return atom.GetStaff()->FindLongChunkByID(atom.GetID(CScoreAtomOperation::plChunk));
}

// --- COpLongChunkCreate ---

COpLongChunkCreate::COpLongChunkCreate(CStaff* staff, unsigned tag, unsigned id, LongChunkSubType subType)
    : m_nTag(tag), m_eSubType(subType), m_pTraces(std::make_shared<CLongChunkPieceTraces>()) {
    SetStaff(staff, m_IDs, m_Pointers);
    SetID(plChunk, id);
    SetDepth(0);
}

COpLongChunkCreate::COpLongChunkCreate(const unsigned* ids, unsigned tag, LongChunkSubType subType, int position,
                                       std::shared_ptr<CLongChunkPieceTraces> traces)
    : CScoreAtomOperation(ids, 0), m_nTag(tag), m_eSubType(subType), m_nPosition(position),
      m_pTraces(traces ? std::move(traces) : std::make_shared<CLongChunkPieceTraces>()) {}

bool COpLongChunkCreate::Execute() {
    if (GetID(plPart) == 0 || GetID(plStaff) == 0 || GetID(plChunk) == 0 || !ResolvePath())
        return false;
    CStaff* staff = GetStaff();
    CLongChunkData* data = DoIt(staff, m_nTag, GetID(plChunk), m_eSubType);
    if (!data)
        return false;
    if (m_nPosition >= 0)
        staff->MoveLongChunkDirect(data, m_nPosition);
    // Made again (by undo or redo): its members, coming back one by one, rebuild the pieces it had.
    data->SetPieceTraces(*m_pTraces);
    return true;
}

COperation* COpLongChunkCreate::CreateInverted() {
    return MakeInverse<COpLongChunkDel>(m_IDs, m_nTag, m_eSubType, m_nPosition, m_pTraces);
}

CLongChunkData* COpLongChunkCreate::DoIt(CStaff* staff, unsigned tag, unsigned id, LongChunkSubType subType) {
    // A second symbol under one id would make every later lookup by that id ambiguous.
    if (!staff || staff->FindLongChunkByID(id))
        return nullptr;
    CLongChunkData* data = nullptr;
    if (tag == CBeamChunkData::kTag)
        data = new CBeamChunkData(id);
    else if (tag == CTieChunkData::kTag)
        data = new CTieChunkData(id);
    else if (tag == CTupletChunkData::kTag)
        data = new CTupletChunkData(id);
    else if (tag == CSlurChunkData::kTag)
        data = new CSlurChunkData(id);
    else if (tag == CTrillChunkData::kTag)
        data = new CTrillChunkData(id);
    else if (tag == CHairpinChunkData::kTag)
        data = new CHairpinChunkData(id, subType);
    else if (tag == CCrescendoChunkData::kTag)
        data = new CCrescendoChunkData(id, subType);
    else if (tag == CAll8ChunkData::kTag)
        data = new CAll8ChunkData(id, subType);
    else if (tag == CAccelerandoChunkData::kTag)
        data = new CAccelerandoChunkData(id, subType);
    else if (tag == CLongTremoloChunkData::kTag)
        data = new CLongTremoloChunkData(id);
    else if (tag == CLongPedalChunkData::kTag)
        data = new CLongPedalChunkData(id, subType);
    else if (tag == CGlissChunkData::kTag)
        data = new CGlissChunkData(id);
    else if (tag == COssiaChunkData::kTag)
        data = new COssiaChunkData(id);
    if (!data)
        return nullptr;
    data->InsertSelf(staff);
    return data;
}

// --- COpLongChunkDel ---

COpLongChunkDel::COpLongChunkDel(CLongChunkData* data)
    : m_nTag(data->GetTag()), m_eSubType(data->GetLongChunkSubType()), m_nPosition(ListPosition(data)),
      m_pTraces(std::make_shared<CLongChunkPieceTraces>()) {
    SetStaff(data->GetStaff(), m_IDs, m_Pointers);
    SetID(plChunk, data->GetID());
    SetDepth(0);
}

COpLongChunkDel::COpLongChunkDel(const unsigned* ids, unsigned tag, LongChunkSubType subType, int position,
                                 std::shared_ptr<CLongChunkPieceTraces> traces)
    : CScoreAtomOperation(ids, 0), m_nTag(tag), m_eSubType(subType), m_nPosition(position),
      m_pTraces(traces ? std::move(traces) : std::make_shared<CLongChunkPieceTraces>()) {}

bool COpLongChunkDel::Execute() {
    if (GetID(plPart) == 0 || GetID(plStaff) == 0 || !ResolvePath())
        return false;
    // Without the symbol there is nothing to delete: succeeding here would record a step whose undo creates an
    // empty symbol that never existed.
    CLongChunkData* data = GetStaff()->FindLongChunkByID(GetID(plChunk));
    if (!data)
        return false;
    // Kept for the inverse, which puts the symbol back at its place with its pieces' ids and places.
    m_nPosition = ListPosition(data);
    *m_pTraces = data->GetPieceTraces();
    DoIt(data);
    return true;
}

COperation* COpLongChunkDel::CreateInverted() {
    return MakeInverse<COpLongChunkCreate>(m_IDs, m_nTag, m_eSubType, m_nPosition, m_pTraces);
}

void COpLongChunkDel::DoIt(CLongChunkData* data) {
    if (data)
        data->Remove(static_cast<CScoreObjectList*>(nullptr));
}

// --- COpLongChunkAssociate, COpLongChunkDeassociate ---

namespace {

// The symbol, of class TSymbol, joins the member (join) or lets it go, when the member is a TMember; then, with
// followPieces, its pieces follow the members. A join answers whether held(symbol, member) says it took.
template <class TSymbol, class TMember, class THeld>
bool LinkAs(CLongChunkData* data, CScoreObject* member, bool join, bool followPieces, THeld held) {
    auto* taken = dynamic_cast<TMember*>(member);
    if (!taken)
        return false;
    auto* symbol = static_cast<TSymbol*>(data);
    if (join)
        symbol->AssociateDirect(taken);
    else
        symbol->DeassociateDirect(taken);
    if (followPieces)
        symbol->CheckMeasures();
    return !join || held(symbol, taken);
}

// Joins the member to the symbol (join) or lets it go, as the symbol's kind takes members; false for a kind or a
// member the kind does not take, and for a join that did not hold.
bool LinkMember(CLongChunkData* data, CScoreObject* member, bool join) {
    if (!data || !member)
        return false;
    switch (data->GetTag()) {
    case CLongPedalChunkData::kTag:
        return LinkAs<CLongPedalChunkData, CLongPedalStepChunk>(
            data, member, join, true, [](auto* line, auto* step) { return step->GetPedal() == line; });
    case CBeamChunkData::kTag: {
        // Only a chord's stem goes under a beam.
        const auto* stem = dynamic_cast<const CDurationChunk*>(member);
        if (join && stem && !stem->CanHoldNotes())
            return false;
        return LinkAs<CBeamChunkData, CDurationChunk>(data, member, join, false,
                                                      [](auto* beam, auto* held) { return held->GetBeam() == beam; });
    }
    case CLongTremoloChunkData::kTag:
        return LinkAs<CLongTremoloChunkData, CStemChunk>(
            data, member, join, false, [](auto* tremolo, auto* stem) { return stem->GetLongTremolo() == tremolo; });
    case CTieChunkData::kTag:
        // The pieces follow the notes, as the beam's follow its stems.
        return LinkAs<CTieChunkData, CNoteChunk>(data, member, join, true, [](auto* tie, auto* note) {
            return note->GetTie(0) == tie || note->GetTie(1) == tie;
        });
    case CGlissChunkData::kTag:
        return LinkAs<CGlissChunkData, CNoteChunk>(data, member, join, true, [](auto* gliss, auto* note) {
            return note->GetGlissando(true) == gliss || note->GetGlissando(false) == gliss;
        });
    default:
        return false;
    }
}

} // namespace

template <class TAtom, class TPartner>
TLongChunkMemberAtom<TAtom, TPartner>::TLongChunkMemberAtom(CLongChunkData* data, CScoreObject* member)
    : m_nDataID(data->GetID()) {
    SetDepth(SetMemberPath(*this, member, m_IDs, m_Pointers));
}

template <class TAtom, class TPartner>
TLongChunkMemberAtom<TAtom, TPartner>::TLongChunkMemberAtom(const unsigned* ids, int depth, unsigned dataId)
    : CScoreAtomOperation(ids, depth), m_nDataID(dataId) {}

template <class TAtom, class TPartner> bool TLongChunkMemberAtom<TAtom, TPartner>::Execute() {
    CLongChunkData* data = nullptr;
    CScoreObject* member = nullptr;
    return ResolveMember(*this, m_nDataID, data, member) && TAtom::DoIt(data, member);
}

template <class TAtom, class TPartner> COperation* TLongChunkMemberAtom<TAtom, TPartner>::CreateInverted() {
    return MakeInverse<TPartner>(m_IDs, GetDepth(), m_nDataID);
}

template class TLongChunkMemberAtom<COpLongChunkAssociate, COpLongChunkDeassociate>;
template class TLongChunkMemberAtom<COpLongChunkDeassociate, COpLongChunkAssociate>;

bool COpLongChunkAssociate::DoIt(CLongChunkData* data, CScoreObject* member) {
    return LinkMember(data, member, true);
}

bool COpLongChunkDeassociate::DoIt(CLongChunkData* data, CScoreObject* member) {
    return LinkMember(data, member, false);
}

// --- COpBeamPitchEx ---

COpBeamPitchEx::COpBeamPitchEx(CBeamChunkData* beam, bool left, int pitchEx)
    : TSetAtom(beam, left ? beam->GetLeftPitchEx() : beam->GetRightPitchEx(), pitchEx, okDragPoint), m_bLeft(left) {}

COpBeamPitchEx::COpBeamPitchEx(const unsigned* ids, bool left, int oldPitchEx, int newPitchEx)
    : TSetAtom(ids, oldPitchEx, newPitchEx, okDragPoint), m_bLeft(left) {}

COperation* COpBeamPitchEx::InvertedAtom() const {
    return MakeInverse<COpBeamPitchEx>(m_IDs, m_bLeft, m_NewValue, m_OldValue);
}

void COpBeamPitchEx::DoIt(CBeamChunkData* beam, bool left, int pitchEx) {
    if (!beam)
        return;
    if (left)
        beam->SetLeftPitchExDirect(pitchEx);
    else
        beam->SetRightPitchExDirect(pitchEx);
}

// --- the settings every spanning symbol has ---

COpHideLongChunk::COpHideLongChunk(CLongChunkData* data, bool hidden) : TSetAtom(data, data->IsHidden(), hidden) {}

void COpHideLongChunk::DoIt(CLongChunkData* data, bool hidden) {
    data->SetHiddenDirect(hidden);
}

COpLongChunkBasePitchEx::COpLongChunkBasePitchEx(CLongChunkData* data, int pitchEx)
    : TSetAtom(data, data->GetBasePitchEx(), pitchEx, okPitch) {}

void COpLongChunkBasePitchEx::DoIt(CLongChunkData* data, int pitchEx) {
    data->SetBasePitchExDirect(pitchEx);
}

COpLongChunkProperty::COpLongChunkProperty(CLongChunkData* data, LongChunkProperty property, int value)
    : TSetAtom(data, data->GetProperty(property), value, okLongChunkProperty), m_eProperty(property) {}

COperation* COpLongChunkProperty::InvertedAtom() const {
    return MakeInverse<COpLongChunkProperty>(m_IDs, m_eProperty, m_NewValue, m_OldValue);
}

void COpLongChunkProperty::DoIt(CLongChunkData* data, LongChunkProperty property, int value) {
    data->SetPropertyDirect(property, value);
}

COpLongChunkUncommonName::COpLongChunkUncommonName(CLongChunkData* data, const CString& name)
    : TSetAtom(data, data->GetUncommonName(), name) {}

void COpLongChunkUncommonName::DoIt(CLongChunkData* data, const CString& name) {
    data->SetUncommonNameDirect(name);
}

// --- COpLongChunkVoice ---

namespace {

// Puts a symbol's right anchor at a logical position, keeping its measure in position order.
void PlaceRightEnd(CLongChunkData* data, int position) {
    CLongChunkEnd* right = data->GetRightEnd();
    if (!right || position == COpLongChunkVoice::kUnknownPos || right->GetLogicalPos() == position)
        return;
    right->SetLogicalPos(position);
    if (CMeasure* measure = right->GetParentMeasure())
        measure->SortChunks();
}

// Where a symbol's right anchor stands in its measure's list; -1 when it has none.
int RightEndIndex(const CLongChunkData* data) {
    const CLongChunkEnd* right = data->GetRightEnd();
    const CMeasure* measure = right ? right->GetParentMeasure() : nullptr;
    if (!measure)
        return -1;
    int index = 0;
    for (const CMeasureChunk* chunk : measure->GetChunks()) {
        if (chunk == right)
            return index;
        ++index;
    }
    return -1;
}

} // namespace

COpLongChunkVoice::COpLongChunkVoice(CLongChunkData* data, int voice)
    : m_nOldVoice(data->GetVoice()), m_nNewVoice(voice),
      m_nOldRightPos(data->GetRightEnd() ? data->GetRightEnd()->GetLogicalPos() : kUnknownPos),
      m_nOldRightIndex(RightEndIndex(data)) {
    SetSymbolPath(*this, data, m_IDs, m_Pointers);
}

COpLongChunkVoice::COpLongChunkVoice(const unsigned* ids, int oldVoice, int newVoice, int oldRightPos, int newRightPos,
                                     int oldRightIndex, int newRightIndex)
    : CScoreAtomOperation(ids, 0), m_nOldVoice(oldVoice), m_nNewVoice(newVoice), m_nOldRightPos(oldRightPos),
      m_nNewRightPos(newRightPos), m_nOldRightIndex(oldRightIndex), m_nNewRightIndex(newRightIndex) {}

bool COpLongChunkVoice::Execute() {
    CLongChunkData* data = ResolveSymbol(*this);
    if (!data)
        return false;
    data->SetVoiceDirect(m_nNewVoice);
    // The members are looked for over the span the symbol had in that state, and the anchor ends there again.
    PlaceRightEnd(data, m_nNewRightPos);
    data->ReassociateMembers();
    if (m_nNewRightPos == kUnknownPos)
        m_nNewRightPos = data->GetRightEnd() ? data->GetRightEnd()->GetLogicalPos() : kUnknownPos;
    else
        PlaceRightEnd(data, m_nNewRightPos);
    if (m_nNewRightIndex < 0)
        m_nNewRightIndex = RightEndIndex(data);
    else if (CMeasure* measure = data->GetRightEnd() ? data->GetRightEnd()->GetParentMeasure() : nullptr)
        measure->MoveChunkToIndex(data->GetRightEnd(), m_nNewRightIndex);
    return true;
}

COperation* COpLongChunkVoice::CreateInverted() {
    return MakeInverse<COpLongChunkVoice>(m_IDs, m_nNewVoice, m_nOldVoice, m_nNewRightPos, m_nOldRightPos,
                                          m_nNewRightIndex, m_nOldRightIndex);
}

// --- COpLongChunkEndCreate ---

COpLongChunkEndCreate::COpLongChunkEndCreate(CLongChunkData* data, CMeasure* measure, unsigned tag, unsigned id,
                                             int position)
    : m_nTag(tag), m_nPosition(position) {
    atompath::CNewSymbolInMeasure::Fill(*this, measure, id, m_IDs, m_Pointers);
    SetID(plSubChunk, data->GetID());
}

COpLongChunkEndCreate::COpLongChunkEndCreate(const unsigned* ids, unsigned tag, int position)
    : CScoreAtomOperation(ids, 0), m_nTag(tag), m_nPosition(position) {}

bool COpLongChunkEndCreate::Execute() {
    CMeasure* measure = atompath::CNewSymbolInMeasure::Find(*this);
    if (!measure)
        return false;
    // A symbol may have its anchors on another staff of its part.
    CLongChunkData* data = measure->GetStaff() ? measure->GetStaff()->FindLongChunkByID(GetID(plSubChunk)) : nullptr;
    if (!data && GetPart()->GetSystemManager())
        data = GetPart()->GetSystemManager()->FindLongChunkByID(GetID(plSubChunk));
    return DoIt(data, measure, m_nTag, GetID(plChunk), m_nPosition) != nullptr;
}

COperation* COpLongChunkEndCreate::CreateInverted() {
    return MakeInverse<COpLongChunkEndDel>(m_IDs, m_nTag, m_nPosition);
}

CLongChunkEnd* COpLongChunkEndCreate::DoIt(CLongChunkData* data, CMeasure* measure, unsigned tag, unsigned id,
                                           int position) {
    if (!data || !measure)
        return nullptr;
    auto* end = new CLongChunkEnd(id, tag);
    end->SetLogicalPos(position);
    // The symbol decides by the tag which end the anchor is; an anchor it does not take is not left behind.
    data->SetEnd(end);
    if (end->GetData() != data) {
        delete end;
        return nullptr;
    }
    end->InsertSelfToMeasure(measure);
    return end;
}

// --- COpLongChunkEndDel ---

COpLongChunkEndDel::COpLongChunkEndDel(CLongChunkEnd* end) : m_nTag(end->GetTag()), m_nPosition(end->GetLogicalPos()) {
    atompath::CSymbolInMeasure<CLongChunkEnd>::Fill(*this, end, m_IDs, m_Pointers);
    SetID(plSubChunk, end->GetData() ? end->GetData()->GetID() : 0);
}

COpLongChunkEndDel::COpLongChunkEndDel(const unsigned* ids, unsigned tag, int position)
    : CScoreAtomOperation(ids, 1), m_nTag(tag), m_nPosition(position) {}

bool COpLongChunkEndDel::Execute() {
    auto* end = atompath::CSymbolInMeasure<CLongChunkEnd>::Find(*this);
    if (!end)
        return false;
    DoIt(end);
    return true;
}

COperation* COpLongChunkEndDel::CreateInverted() {
    return MakeInverse<COpLongChunkEndCreate>(m_IDs, m_nTag, m_nPosition);
}

void COpLongChunkEndDel::DoIt(CLongChunkEnd* end) {
    if (!end)
        return;
    // The anchor's destructor makes its symbol let go of it.
    if (CMeasure* measure = end->GetParentMeasure())
        end->RemoveSelfFromMeasure(measure, true, nullptr);
    else
        delete end;
}

} // namespace nv
