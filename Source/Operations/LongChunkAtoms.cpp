#include "Source/Operations/LongChunkAtoms.h"

#include "Source/Score/BeamChunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Staff.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>

namespace nv {

namespace {

constexpr int kLevels = CScoreAtomOperation::kLevels;
const unsigned kStemTag = MakeTag("stem");
const unsigned kTabulatureStemTag = MakeTag("tstm");

void CopyPath(const unsigned* from, unsigned* to) {
    std::copy(from, from + kLevels, to);
}

// Where the symbol stands in its staff's list; -1 without a staff.
int ListPosition(const CLongChunkData* data) {
    const CStaff* staff = data ? data->GetStaff() : nullptr;
    if (!staff)
        return -1;
    const std::list<CLongChunkData*>& list = staff->GetLongChunks();
    const auto it = std::find(list.begin(), list.end(), data);
    return it == list.end() ? -1 : static_cast<int>(std::distance(list.begin(), it));
}

// The path of a stem: its measure's levels, its vertical event and the stem. Answers the depth.
int SetMemberPath(CScoreAtomOperation& atom, CScoreObject* member, unsigned* ids, void** pointers) {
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
        return stem && (stem->GetTag() == kStemTag || stem->GetTag() == kTabulatureStemTag) ? stem : nullptr;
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
    member = data ? MemberFor(atom, data->GetTag()) : nullptr;
    return member != nullptr;
}

} // namespace

// --- COpLongChunkCreate ---

COpLongChunkCreate::COpLongChunkCreate(CStaff* staff, unsigned tag, unsigned id, LongChunkSubType subType)
    : m_nTag(tag), m_eSubType(subType) {
    SetStaff(staff, m_IDs, m_Pointers);
    SetID(plChunk, id);
    SetDepth(0);
}

COpLongChunkCreate::COpLongChunkCreate(const unsigned* ids, unsigned tag, LongChunkSubType subType, int position)
    : m_nTag(tag), m_eSubType(subType), m_nPosition(position) {
    CopyPath(ids, m_IDs);
    SetDepth(0);
}

bool COpLongChunkCreate::Execute() {
    if (GetID(plPart) == 0 || GetID(plStaff) == 0 || GetID(plChunk) == 0 || !ResolvePath())
        return false;
    CStaff* staff = GetStaff();
    CLongChunkData* data = DoIt(staff, m_nTag, GetID(plChunk), m_eSubType);
    if (!data)
        return false;
    if (m_nPosition >= 0)
        staff->MoveLongChunkDirect(data, m_nPosition);
    return true;
}

COperation* COpLongChunkCreate::CreateInverted() {
    auto* inverse = new COpLongChunkDel(m_IDs, m_nTag, m_eSubType, m_nPosition);
    inverse->SetScore(GetScore());
    return inverse;
}

CLongChunkData* COpLongChunkCreate::DoIt(CStaff* staff, unsigned tag, unsigned id, LongChunkSubType) {
    // A second symbol under one id would make every later lookup by that id ambiguous.
    if (!staff || staff->FindLongChunkByID(id))
        return nullptr;
    CLongChunkData* data = nullptr;
    if (tag == CBeamChunkData::kTag)
        data = new CBeamChunkData(id);
    if (!data)
        return nullptr;
    data->InsertSelf(staff);
    return data;
}

// --- COpLongChunkDel ---

COpLongChunkDel::COpLongChunkDel(CLongChunkData* data)
    : m_nTag(data->GetTag()), m_eSubType(data->GetLongChunkSubType()), m_nPosition(ListPosition(data)) {
    SetStaff(data->GetStaff(), m_IDs, m_Pointers);
    SetID(plChunk, data->GetID());
    SetDepth(0);
}

COpLongChunkDel::COpLongChunkDel(const unsigned* ids, unsigned tag, LongChunkSubType subType, int position)
    : m_nTag(tag), m_eSubType(subType), m_nPosition(position) {
    CopyPath(ids, m_IDs);
    SetDepth(0);
}

bool COpLongChunkDel::Execute() {
    if (GetID(plPart) == 0 || GetID(plStaff) == 0 || !ResolvePath())
        return false;
    if (CLongChunkData* data = GetStaff()->FindLongChunkByID(GetID(plChunk))) {
        // Kept for the inverse, which puts the symbol back at its place.
        m_nPosition = ListPosition(data);
        DoIt(data);
    }
    return true;
}

COperation* COpLongChunkDel::CreateInverted() {
    auto* inverse = new COpLongChunkCreate(m_IDs, m_nTag, m_eSubType, m_nPosition);
    inverse->SetScore(GetScore());
    return inverse;
}

void COpLongChunkDel::DoIt(CLongChunkData* data) {
    if (data)
        data->Remove(static_cast<CScoreObjectList*>(nullptr));
}

// --- COpLongChunkAssociate ---

COpLongChunkAssociate::COpLongChunkAssociate(CLongChunkData* data, CScoreObject* member) : m_nDataID(data->GetID()) {
    SetDepth(SetMemberPath(*this, member, m_IDs, m_Pointers));
}

COpLongChunkAssociate::COpLongChunkAssociate(const unsigned* ids, int depth, unsigned dataId) : m_nDataID(dataId) {
    CopyPath(ids, m_IDs);
    SetDepth(depth);
}

bool COpLongChunkAssociate::Execute() {
    CLongChunkData* data = nullptr;
    CScoreObject* member = nullptr;
    return ResolveMember(*this, m_nDataID, data, member) && DoIt(data, member);
}

COperation* COpLongChunkAssociate::CreateInverted() {
    auto* inverse = new COpLongChunkDeassociate(m_IDs, GetDepth(), m_nDataID);
    inverse->SetScore(GetScore());
    return inverse;
}

bool COpLongChunkAssociate::DoIt(CLongChunkData* data, CScoreObject* member) {
    if (!data || !member)
        return false;
    if (data->GetTag() == CBeamChunkData::kTag) {
        auto* stem = dynamic_cast<CDurationChunk*>(member);
        if (!stem || !stem->CanHoldNotes())
            return false;
        static_cast<CBeamChunkData*>(data)->AssociateDirect(stem);
        return stem->GetBeam() == data;
    }
    return false;
}

// --- COpLongChunkDeassociate ---

COpLongChunkDeassociate::COpLongChunkDeassociate(CLongChunkData* data, CScoreObject* member)
    : m_nDataID(data->GetID()) {
    SetDepth(SetMemberPath(*this, member, m_IDs, m_Pointers));
}

COpLongChunkDeassociate::COpLongChunkDeassociate(const unsigned* ids, int depth, unsigned dataId)
    : m_nDataID(dataId) {
    CopyPath(ids, m_IDs);
    SetDepth(depth);
}

bool COpLongChunkDeassociate::Execute() {
    CLongChunkData* data = nullptr;
    CScoreObject* member = nullptr;
    return ResolveMember(*this, m_nDataID, data, member) && DoIt(data, member);
}

COperation* COpLongChunkDeassociate::CreateInverted() {
    auto* inverse = new COpLongChunkAssociate(m_IDs, GetDepth(), m_nDataID);
    inverse->SetScore(GetScore());
    return inverse;
}

bool COpLongChunkDeassociate::DoIt(CLongChunkData* data, CScoreObject* member) {
    if (!data || !member)
        return false;
    if (data->GetTag() == CBeamChunkData::kTag) {
        auto* stem = dynamic_cast<CDurationChunk*>(member);
        if (!stem)
            return false;
        static_cast<CBeamChunkData*>(data)->DeassociateDirect(stem);
        return true;
    }
    return false;
}

// --- COpBeamPitchEx ---

COpBeamPitchEx::COpBeamPitchEx(CBeamChunkData* beam, bool left, int pitchEx)
    : m_bLeft(left), m_nOldPitchEx(left ? beam->GetLeftPitchEx() : beam->GetRightPitchEx()), m_nNewPitchEx(pitchEx) {
    SetStaff(beam->GetStaff(), m_IDs, m_Pointers);
    SetID(plChunk, beam->GetID());
    SetDepth(0);
    SetKind(okDragPoint);
}

COpBeamPitchEx::COpBeamPitchEx(const unsigned* ids, bool left, int oldPitchEx, int newPitchEx)
    : m_bLeft(left), m_nOldPitchEx(oldPitchEx), m_nNewPitchEx(newPitchEx) {
    CopyPath(ids, m_IDs);
    SetDepth(0);
    SetKind(okDragPoint);
}

bool COpBeamPitchEx::Execute() {
    if (GetID(plPart) == 0 || GetID(plStaff) == 0 || !ResolvePath())
        return false;
    auto* beam = dynamic_cast<CBeamChunkData*>(GetStaff()->FindLongChunkByID(GetID(plChunk)));
    if (!beam)
        return false;
    DoIt(beam, m_bLeft, m_nNewPitchEx);
    return true;
}

COperation* COpBeamPitchEx::CreateInverted() {
    auto* inverse = new COpBeamPitchEx(m_IDs, m_bLeft, m_nNewPitchEx, m_nOldPitchEx);
    inverse->SetScore(GetScore());
    return inverse;
}

bool COpBeamPitchEx::IsJoinableWith(COperation* other) {
    auto* pitch = dynamic_cast<COpBeamPitchEx*>(other);
    return pitch && IsTheSameKind(pitch) && pitch->m_bLeft == m_bLeft;
}

bool COpBeamPitchEx::JoinWith(COperation* other) {
    if (!IsJoinableWith(other))
        return false;
    m_nNewPitchEx = static_cast<COpBeamPitchEx*>(other)->m_nNewPitchEx;
    delete other;
    return true;
}

void COpBeamPitchEx::DoIt(CBeamChunkData* beam, bool left, int pitchEx) {
    if (!beam)
        return;
    if (left)
        beam->SetLeftPitchExDirect(pitchEx);
    else
        beam->SetRightPitchExDirect(pitchEx);
}

} // namespace nv
