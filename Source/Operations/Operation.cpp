/*
 * Atoms here name their targets by object ids, walk those ids down the score or MIDI model to live
 * pointers, and are gathered into steps that run as one. Score atoms cache the result of the walk
 * behind a resolved flag, while MIDI atoms walk again at each ResolvePath call. A step takes
 * ownership of incoming operations and uses hashed join keys to find an earlier member that can
 * absorb a new one. Running a step goes through its members in order and drops their pointers as
 * it goes, since a later member may delete or re-create what an earlier one resolved. Its inverse
 * is built from the members' inverses in reverse order.
 */
#include "Source/Operations/Operation.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/MidiTrackEvent.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Score/Chunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"

#include <algorithm>

namespace nv {

// --- COperation ---

bool COperation::IsJoinableWith(COperation*) {
    return false;
}

bool COperation::JoinWith(COperation*) {
    return false;
}

void COperation::ForgetPointers() {}

// --- CAtomOperation ---

bool CAtomOperation::IsTheSameKind(CAtomOperation* other) {
    // Kind okNone is unequal even to itself, so two atoms without a join kind never match here.
    return other != nullptr && GetKind() != okNone && GetKind() == other->GetKind();
}

// --- CScoreAtomOperation ---

CScoreAtomOperation::CScoreAtomOperation() = default;

CScoreAtomOperation::CScoreAtomOperation(const unsigned* ids, int depth) : m_nDepth(depth) {
    // Reads exactly kLevels ids, so the caller's array must hold that many, with 0 for the unused
    // levels. The resolved flag stays false, which makes the first ResolvePath do a real lookup.
    std::copy(ids, ids + kLevels, m_IDs);
}

void CScoreAtomOperation::SetDocument(IOperationDocument* document) {
    m_pScore = document != nullptr ? document->GetScore() : nullptr;
}

bool CScoreAtomOperation::IsTheSameKind(CAtomOperation* other) {
    if (!CAtomOperation::IsTheSameKind(other))
        return false;
    const auto* score = dynamic_cast<const CScoreAtomOperation*>(other);
    // All levels are compared, including symbol ids below the atom's depth, so two atoms on one
    // measure but on different symbols do not match.
    return score != nullptr && std::equal(m_IDs, m_IDs + kLevels, score->m_IDs);
}

void CScoreAtomOperation::ForgetPointers() {
    // The old addresses stay in m_Pointers until the next successful walk overwrites them, so the
    // getters must not be used before ResolvePath has answered true again.
    m_bResolved = false;
}

void CScoreAtomOperation::SetPart(CPart* part, unsigned* ids, void** pointers) {
    ids[plPart] = part != nullptr ? part->GetID() : 0;
    pointers[plPart] = part;
    // The array's address tells the atom's own path from a second path it may also fill. Only the
    // own path has a resolved flag, and filling its part level is what sets it.
    if (pointers == m_Pointers)
        m_bResolved = true;
}

void CScoreAtomOperation::SetSystem(CSystem* bar, unsigned* ids, void** pointers, bool withPart) {
    ids[plSystem] = bar != nullptr ? bar->GetID() : 0;
    pointers[plSystem] = bar;
    if (withPart)
        SetPart(bar != nullptr ? bar->GetPart() : nullptr, ids, pointers);
}

void CScoreAtomOperation::SetStaff(CStaff* staff, unsigned* ids, void** pointers) {
    ids[plStaff] = staff != nullptr ? staff->GetID() : 0;
    pointers[plStaff] = staff;
    SetPart(staff != nullptr ? staff->GetPart() : nullptr, ids, pointers);
}

void CScoreAtomOperation::SetMeasure(CMeasure* measure, unsigned* ids, void** pointers) {
    ids[plMeasure] = measure != nullptr ? measure->GetID() : 0;
    pointers[plMeasure] = measure;
    SetStaff(measure != nullptr ? measure->GetStaff() : nullptr, ids, pointers);
    // The part is already set through the staff, so the bar is filled without it. A null measure
    // leaves 0 and null at all four levels.
    SetSystem(measure != nullptr ? measure->GetSystem() : nullptr, ids, pointers, false);
}

void CScoreAtomOperation::SetChunk(int level, CScoreObject* object) {
    if (level < plChunk || level > plSubSubChunk)
        return;
    m_IDs[level] = object != nullptr ? object->GetID() : 0;
    m_Pointers[level] = object;
}

void CScoreAtomOperation::RemovePointers() {
    std::fill(m_Pointers, m_Pointers + kLevels, nullptr);
    m_bResolved = false;
}

bool CScoreAtomOperation::FindPointers(CScore* score, unsigned* ids, void** pointers) {
    if (score == nullptr)
        return false;
    // A path that names no part has nothing to look up and counts as resolved, without touching
    // the pointers.
    if (ids[plPart] == 0)
        return true;
    CPart* part = score->FindPartByID(ids[plPart]);
    pointers[plPart] = part;
    if (part == nullptr)
        return false;

    CStaff* staff = nullptr;
    if (ids[plStaff] != 0) {
        staff = part->FindStaffByID(ids[plStaff]);
        pointers[plStaff] = staff;
    }
    CSystem* bar = nullptr;
    if (ids[plSystem] != 0) {
        bar = part->FindSystemByID(ids[plSystem]);
        pointers[plSystem] = bar;
        if (bar == nullptr)
            return false;
    }
    if (ids[plStaff] != 0 && staff == nullptr)
        return false;

    if (ids[plMeasure] == 0)
        return true;
    // Measures are looked up in their bar: a staff row keeps no index of its measures by id, so a path that
    // names a measure without its bar finds nothing.
    CMeasure* measure = bar != nullptr ? bar->FindMeasureByID(ids[plMeasure]) : nullptr;
    pointers[plMeasure] = measure;
    if (measure == nullptr)
        return false;

    // A symbol id at depth 0 is the id a creation gives its new object: carried, not looked up.
    if (ids[plChunk] == 0 || m_nDepth <= 0)
        return true;
    CChunk* chunk = measure->FindChunkByID(ids[plChunk]);
    // The cast comes before the conversion to void* because GetChunk casts back to CScoreObject*.
    // Storing the address of another class type would give a wrong pointer if the base does not
    // lie at the same address.
    pointers[plChunk] = static_cast<CScoreObject*>(chunk);
    if (chunk == nullptr)
        return false;

    // The cap keeps the walk inside the array: n = 2 gives level 5 and n = 3 gives level 6, the
    // last of the seven slots.
    const int depth = std::min(m_nDepth, 3);
    for (int n = 2; n <= depth; ++n) {
        const int level = plMeasure + n;
        // A 0 ends the walk successfully at the level above, and a deeper id is then not looked
        // at.
        if (ids[level] == 0)
            return true;
        chunk = chunk->FindSubChunkByID(ids[level]);
        pointers[level] = static_cast<CScoreObject*>(chunk);
        if (chunk == nullptr)
            return false;
    }
    return true;
}

bool CScoreAtomOperation::ResolvePath() {
    // A failed walk leaves the flag false, so the next call tries again and can succeed once the
    // missing object is back under its id.
    if (!m_bResolved)
        m_bResolved = FindPointers(m_pScore, m_IDs, m_Pointers);
    return m_bResolved;
}

// --- CMidiAtomOperation ---

CMidiAtomOperation::CMidiAtomOperation() = default;

void CMidiAtomOperation::SetDocument(IOperationDocument* document) {
    m_pMidi = document != nullptr ? document->GetMidi() : nullptr;
}

bool CMidiAtomOperation::IsTheSameKind(CAtomOperation* other) {
    if (!CAtomOperation::IsTheSameKind(other))
        return false;
    const auto* midi = dynamic_cast<const CMidiAtomOperation*>(other);
    return midi != nullptr && std::equal(m_IDs, m_IDs + kLevels, midi->m_IDs);
}

void CMidiAtomOperation::RemovePointers() {
    std::fill(m_Pointers, m_Pointers + kLevels, nullptr);
}

void CMidiAtomOperation::SetPart(CMidiPart* part, unsigned* ids, void** /*pointers*/) {
    // The pointer path is left alone: MIDI atoms get their pointers from FindPointers, so filling
    // from live objects records ids and no more.
    ids[plPart] = part ? part->GetID() : 0;
}

void CMidiAtomOperation::SetSystem(CMidiSystem* system, unsigned* ids, void** pointers, bool withPart) {
    ids[plSystem] = system ? system->GetID() : 0;
    if (withPart)
        SetPart(system ? system->GetPart() : nullptr, ids, pointers);
}

void CMidiAtomOperation::SetTrack(CMidiTrack* track, unsigned* ids, void** pointers) {
    ids[plTrack] = track ? track->GetID() : 0;
    SetPart(track ? track->GetPart() : nullptr, ids, pointers);
}

void CMidiAtomOperation::SetMeasure(CMidiMeasure* measure, unsigned* ids, void** pointers) {
    ids[plMeasure] = measure ? measure->GetID() : 0;
    SetTrack(measure ? measure->GetTrack() : nullptr, ids, pointers);
    ids[plSystem] = measure && measure->GetSystem() ? measure->GetSystem()->GetID() : 0;
}

bool CMidiAtomOperation::FindPointers(CMidi* midi, unsigned* ids, void** pointers) {
    if (midi == nullptr)
        return false;
    // Cleared first, so that a level below the depth, or one after a failed lookup, reads as null
    // instead of an address from an earlier execution.
    std::fill(pointers, pointers + kLevels, nullptr);
    if (ids[plPart] == 0 || m_nDepth < 0)
        return true;
    CMidiPart* part = midi->GetPartByID(ids[plPart]);
    if (part == nullptr)
        return false;
    pointers[plPart] = part;
    // Depth decides which ids are looked up. At depth 0 a creation may carry the id of its new
    // track or system here without the walk failing because that object does not exist yet.
    CMidiTrack* track = ids[plTrack] != 0 && m_nDepth >= 2 ? part->GetTrackByID(ids[plTrack]) : nullptr;
    CMidiSystem* system = nullptr;
    if (ids[plSystem] != 0 && m_nDepth >= 1) {
        system = part->GetSystemByID(ids[plSystem]);
        if (system == nullptr)
            return false;
        pointers[plSystem] = system;
    }
    if (ids[plTrack] != 0 && m_nDepth >= 2) {
        if (track == nullptr)
            return false;
        pointers[plTrack] = track;
    }
    if (ids[plMeasure] == 0 || m_nDepth < 3)
        return true;
    CMidiMeasure* measure = nullptr;
    // The system is preferred when the path names one; the track serves a path without a system.
    // With neither, the measure stays null and the walk fails.
    if (system)
        measure = system->GetMeasureByID(ids[plMeasure]);
    else if (track)
        measure = track->GetMeasureByID(ids[plMeasure]);
    if (measure == nullptr)
        return false;
    pointers[plMeasure] = measure;
    if (m_nDepth < 4 || ids[plEvent] == 0)
        return true;
    CMidiTrackEvent* event = measure->GetEventByID(ids[plEvent]);
    if (event == nullptr)
        return false;
    pointers[plEvent] = event;
    return true;
}

// --- CMultiOperation ---

CMultiOperation::~CMultiOperation() = default;

namespace {

// Never 0, which stands for "no key".
std::size_t JoinKeyOf(unsigned salt, unsigned kind, const unsigned* ids, int count) {
    // The salt separates score keys from MIDI keys with equal kinds and ids. Each mixing step
    // depends on the key so far, so the order of the ids counts. Equal keys are only a hint:
    // IsJoinableWith still decides.
    std::size_t key = 0x9E3779B97F4A7C15ull ^ salt;
    auto mix = [&key](std::size_t value) { key ^= value + 0x9E3779B97F4A7C15ull + (key << 6) + (key >> 2); };
    mix(kind);
    for (int i = 0; i < count; ++i)
        mix(ids[i]);
    return key != 0 ? key : 1;
}

} // namespace

std::size_t CScoreAtomOperation::GetJoinKey() const {
    return JoinKeyOf(1, GetKind(), m_IDs, kLevels);
}

std::size_t CMidiAtomOperation::GetJoinKey() const {
    return JoinKeyOf(2, GetKind(), m_IDs, kLevels);
}

std::vector<int>* CMultiOperation::JoinCandidates(std::size_t key) {
    auto found = m_JoinIndex.find(key);
    return found != m_JoinIndex.end() ? &found->second : nullptr;
}

void CMultiOperation::IndexMember(int index) {
    // The member must already be in m_Operations, as its kind and key are read from there.
    const COperation* member = m_Operations[static_cast<size_t>(index)].get();
    // A member without a join kind accepts nothing, so no later operation needs to find it; a step of many
    // thousand such atoms would otherwise grow an index it never reads.
    if (member->GetKind() == okNone)
        return;
    const std::size_t key = member->GetJoinKey();
    if (key == 0)
        m_UnkeyedMembers.push_back(index);
    else
        m_JoinIndex[key].push_back(index);
}

void CMultiOperation::AddOperation(COperation* operation) {
    if (operation == nullptr)
        return;
    // Owned from here on, so an early return or an exception still deletes the operation.
    std::unique_ptr<COperation> incoming(operation);
    incoming->ForgetPointers();
    if (incoming->GetKind() != okNone) {
        // The latest member that accepts the operation takes it. Only members sharing its join key (or having
        // none) can accept, so a step of many thousand atoms does not ask every member each time; an incoming
        // operation without a key is tried against every member.
        const std::size_t key = incoming->GetJoinKey();
        static const std::vector<int> kNone;
        std::vector<int> everyMember;
        const std::vector<int>* keyed = &kNone;
        const std::vector<int>* unkeyed = &m_UnkeyedMembers;
        if (key != 0) {
            if (std::vector<int>* candidates = JoinCandidates(key))
                keyed = candidates;
        } else {
            // Without a key nothing can be ruled out, so the list holds all indexes and the
            // unkeyed list is emptied to avoid asking a member twice.
            everyMember.resize(m_Operations.size());
            for (size_t i = 0; i < everyMember.size(); ++i)
                everyMember[i] = static_cast<int>(i);
            keyed = &everyMember;
            unkeyed = &kNone;
        }
        // Both lists ascend, so reading them from the back and taking the larger index each time
        // visits the candidates from latest to earliest. With keyed {1, 4} and unkeyed {2, 3} the
        // order is 4, 3, 2, 1.
        auto a = keyed->rbegin();
        auto b = unkeyed->rbegin();
        while (a != keyed->rend() || b != unkeyed->rend()) {
            int index;
            if (b == unkeyed->rend() || (a != keyed->rend() && *a > *b))
                index = *a++;
            else
                index = *b++;
            COperation* member = m_Operations[static_cast<size_t>(index)].get();
            if (member == nullptr || !member->IsJoinableWith(incoming.get()))
                continue;
            // JoinWith deletes what it joins. One that declines keeps nothing, and the operation is appended.
            COperation* joining = incoming.release();
            // Ownership is released before the call because a successful join deletes the
            // operation; holding it in the unique_ptr as well would delete it twice.
            if (member->JoinWith(joining)) {
                member->ForgetPointers();
                return;
            }
            // The member declined, so the operation is owned again. The search stops here: earlier
            // members are not asked, and the operation goes to the end.
            incoming.reset(joining);
            break;
        }
    }
    m_Operations.push_back(std::move(incoming));
    IndexMember(static_cast<int>(m_Operations.size()) - 1);
}

bool CMultiOperation::Execute() {
    // A step's atoms find what they change by their paths, not through the chains of clefs and dynamics in
    // force: each row's chains are set up once, after the last atom, instead of after every clef or mark.
    const CStaff::CDeferredRowSetup rows(true);
    for (const std::unique_ptr<COperation>& member : m_Operations) {
        if (member == nullptr)
            continue;
        if (member->DefersBarPlaces()) {
            // The guard covers this one member's run; the closing calls in the other branch and
            // after the loop end a run of such members.
            const CSystemManager::CDeferredPlaces deferred;
            member->Execute();
        } else {
            // Anything else sees the parts' lists whole.
            CSystemManager::CloseDeferredPlaces();
            member->Execute();
        }
        // The next member may delete or rebuild the objects this one resolved.
        member->ForgetPointers();
    }
    // Needed when the last member was a deferring one, as no later member would have closed its
    // places.
    CSystemManager::CloseDeferredPlaces();
    return true;
}

bool CMultiOperation::CanRestoreObjects() const {
    return std::any_of(m_Operations.begin(), m_Operations.end(),
                       [](const std::unique_ptr<COperation>& member) { return member->CanRestoreObjects(); });
}

COperation* CMultiOperation::CreateInverted() {
    CString name;
    name.Format("%s - inverted", GetName().GetString());
    auto inverse = std::make_unique<CMultiOperation>(name);
    // Reversed because later members may rely on earlier ones: a step that inserts a system and
    // then a measure in it must remove the measure first. AddOperation may merge neighbouring
    // inverses, so the inverse can have fewer members than this step.
    for (auto it = m_Operations.rbegin(); it != m_Operations.rend(); ++it)
        if (*it != nullptr)
            inverse->AddOperation((*it)->CreateInverted());
    return inverse.release();
}

COperation* CMultiOperation::GetOperation(int index) const {
    if (index < 0 || index >= GetCount())
        return nullptr;
    // The step keeps ownership; the pointer is good only as long as the member stays in it.
    return m_Operations[static_cast<size_t>(index)].get();
}

} // namespace nv
