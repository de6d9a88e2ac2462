/*
 * Runs undoable edits on stems, rests and notes. An atom stores the ids of its target's path when
 * built; Execute turns them into objects, checks them and hands them to a static DoIt that makes
 * the change. CreateInverted builds the opposite atom from the same ids, so undo and redo work
 * even though objects are deleted and made again in between. Insertions, note deletions and note
 * moves learn something during Execute (a slot, a locked instrument, the following note), so their
 * inverse has to be built after it.
 */
#include "Source/Operations/StemNoteAtoms.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Operations/AtomPath.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TabulatureStemChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <initializer_list>

namespace nv {

namespace {

using atompath::CopyPath;
using atompath::Names;
using atompath::SetEventPath;

} // namespace

// --- COpStemIns ---

COpStemIns::COpStemIns(CVerticalEventChunk* event, int voice, unsigned tag, ENF_DURATION duration, unsigned id)
    : m_nVoice(voice), m_eDuration(duration), m_nTag(tag) {
    // The id stored at the sub-chunk level belongs to an object that does not exist yet, so depth
    // 1 stops the lookup at the event.
    SetEventPath(*this, event, m_IDs, m_Pointers);
    SetID(plSubChunk, id);
    SetDepth(1);
}

COpStemIns::COpStemIns(const unsigned* ids, int voice, unsigned tag, ENF_DURATION duration)
    : CScoreAtomOperation(ids, 1), m_nVoice(voice), m_eDuration(duration), m_nTag(tag) {
    SetID(plSubSubChunk, 0);
}

bool COpStemIns::Execute() {
    if (!Names(*this, {plPart, plMeasure, plChunk, plSubChunk}) || !ResolvePath())
        return false;
    auto* event = GetChunkAs<CVerticalEventChunk>(plChunk);
    // A second object under one id would make every later lookup by that id ambiguous.
    if (!event || event->FindSubChunkByID(GetID(plSubChunk)))
        return false;
    // m_nVoice goes in by reference and comes back as the slot obtained: asked for -1 and given 2,
    // the atom holds 2 from then on.
    return DoIt(event, m_nVoice, m_nTag, m_eDuration, GetID(plSubChunk)) != nullptr;
}

COperation* COpStemIns::CreateInverted() {
    return MakeInverse<COpStemDel>(m_IDs, m_nVoice, m_nTag, m_eDuration);
}

CDurationChunk* COpStemIns::DoIt(CVerticalEventChunk* event, int& voice, unsigned tag, ENF_DURATION duration,
                                 unsigned id) {
    if (!event)
        return nullptr;
    CDurationChunk* chunk = nullptr;
    if (tag == CStemChunk::kTag)
        chunk = new CStemChunk(id, duration, 0);
    else if (tag == CRestChunk::kTag)
        chunk = new CRestChunk(id, duration, 0);
    else if (tag == CTabulatureStemChunk::kTag)
        chunk = new CTabulatureStemChunk(id, duration, -1);
    if (!chunk)
        return nullptr;
    chunk->SetVoice(voice);
    // Until the event accepts the chunk it belongs to this function, so a refusal must delete it
    // here or it would leak.
    if (!chunk->InsertSelfToVE(event)) {
        delete chunk;
        return nullptr;
    }
    // The event may have given it another slot: a redo and the inverse use the one it really has.
    voice = chunk->GetVoice();
    return chunk;
}

// --- COpStemDel ---

COpStemDel::COpStemDel(CDurationChunk* chunk)
    : m_nVoice(chunk->GetVoice()), m_nTag(chunk->GetTag()), m_eDuration(chunk->GetDuration()) {
    SetEventPath(*this, chunk->GetVerticalEvent(), m_IDs, m_Pointers);
    SetChunk(plSubChunk, chunk);
    SetDepth(2);
}

COpStemDel::COpStemDel(const unsigned* ids, int voice, unsigned tag, ENF_DURATION duration)
    : CScoreAtomOperation(ids, 2), m_nVoice(voice), m_nTag(tag), m_eDuration(duration) {
    SetID(plSubSubChunk, 0);
}

bool COpStemDel::Execute() {
    if (!Names(*this, {plPart, plMeasure, plChunk, plSubChunk}) || !ResolvePath())
        return false;
    auto* chunk = GetChunkAs<CDurationChunk>(plSubChunk);
    if (!chunk)
        return false;
    DoIt(chunk);
    return true;
}

// The inverse carries slot, tag, duration and id but no notes or articulation: whatever else a
// stem held has to be put back by other atoms.
COperation* COpStemDel::CreateInverted() {
    return MakeInverse<COpStemIns>(m_IDs, m_nVoice, m_nTag, m_eDuration);
}

void COpStemDel::DoIt(CDurationChunk* chunk) {
    if (chunk)
        chunk->RemoveSelf(true);
}

// --- COpStemArticulationChg ---

COpStemArticulationChg::COpStemArticulationChg(CStemChunk* stem, const CStemArticulation& articulation)
    : m_NewArticulation(articulation), m_OldArticulation(stem->GetArticulation()) {
    // The old articulation is copied at construction, so the atom must be built before the stem is
    // changed, or undo would restore the new marks.
    SetEventPath(*this, stem->GetVerticalEvent(), m_IDs, m_Pointers);
    SetChunk(plSubChunk, stem);
    SetDepth(2);
}

COpStemArticulationChg::COpStemArticulationChg(const unsigned* ids, const CStemArticulation& newArticulation,
                                               const CStemArticulation& oldArticulation)
    : CScoreAtomOperation(ids, 2), m_NewArticulation(newArticulation), m_OldArticulation(oldArticulation) {}

bool COpStemArticulationChg::Execute() {
    if (!Names(*this, {plPart, plMeasure, plChunk, plSubChunk}) || !ResolvePath())
        return false;
    auto* stem = GetChunkAs<CStemChunk>(plSubChunk);
    if (!stem)
        return false;
    DoIt(stem, m_NewArticulation);
    return true;
}

COperation* COpStemArticulationChg::CreateInverted() {
    return MakeInverse<COpStemArticulationChg>(m_IDs, m_OldArticulation, m_NewArticulation);
}

void COpStemArticulationChg::DoIt(CStemChunk* stem, const CStemArticulation& articulation) {
    if (stem)
        stem->SetArticulationDirect(articulation);
}

// --- COpStemHeight ---

COpStemHeight::COpStemHeight(CStemChunk* stem, int height) : m_nNewHeight(height), m_nOldHeight(stem->GetStemLength()) {
    SetEventPath(*this, stem->GetVerticalEvent(), m_IDs, m_Pointers);
    SetChunk(plSubChunk, stem);
    SetDepth(2);
    SetKind(okStemHeight);
}

COpStemHeight::COpStemHeight(const unsigned* ids, int newHeight, int oldHeight)
    : CScoreAtomOperation(ids, 2), m_nNewHeight(newHeight), m_nOldHeight(oldHeight) {
    SetKind(okStemHeight);
}

bool COpStemHeight::Execute() {
    if (!Names(*this, {plPart, plMeasure, plChunk, plSubChunk}) || !ResolvePath())
        return false;
    auto* stem = GetChunkAs<CStemChunk>(plSubChunk);
    if (!stem)
        return false;
    DoIt(stem, m_nNewHeight);
    return true;
}

COperation* COpStemHeight::CreateInverted() {
    return MakeInverse<COpStemHeight>(m_IDs, m_nOldHeight, m_nNewHeight);
}

// The two changes must meet in the length: 1792 to 2048 can take in 2048 to 2304, but not 2100 to
// 2304, since the stem was then changed in between.
bool COpStemHeight::IsJoinableWith(COperation* other) {
    auto* change = dynamic_cast<COpStemHeight*>(other);
    return change && change->GetKind() == GetKind() && IsTheSameKind(change) && change->m_nOldHeight == m_nNewHeight;
}

bool COpStemHeight::JoinWith(COperation* other) {
    if (!IsJoinableWith(other))
        return false;
    // The old length stays, so the joined atom runs from 1792 to 2304 and one undo goes back to
    // 1792. On success other is consumed; on false it still exists and stays with the caller.
    m_nNewHeight = static_cast<COpStemHeight*>(other)->m_nNewHeight;
    delete other;
    return true;
}

void COpStemHeight::DoIt(CStemChunk* stem, int height) {
    if (stem)
        stem->SetStemLengthDirect(height);
}

// --- COpNoteIns ---

COpNoteIns::COpNoteIns(CDurationChunk* stem, unsigned id) {
    SetEventPath(*this, stem->GetVerticalEvent(), m_IDs, m_Pointers);
    SetChunk(plSubChunk, stem);
    SetID(plSubSubChunk, id);
    SetDepth(2);
}

COpNoteIns::COpNoteIns(const unsigned* ids) : CScoreAtomOperation(ids, 2) {}

// The flag is needed besides the id because a nextId of 0 is a real request, meaning the end;
// without the flag the note stays where CreateNote put it.
COpNoteIns::COpNoteIns(const unsigned* ids, unsigned nextId)
    : CScoreAtomOperation(ids, 2), m_nNextId(nextId), m_bPlace(true) {}

bool COpNoteIns::Execute() {
    if (!Names(*this, {plPart, plMeasure, plChunk, plSubChunk, plSubSubChunk}) || !ResolvePath())
        return false;
    auto* stem = GetChunkAs<CDurationChunk>(plSubChunk);
    if (!stem || stem->FindSubChunkByID(GetID(plSubSubChunk)))
        return false;
    CNoteBaseChunk* note = DoIt(stem, GetID(plSubSubChunk), &m_pLockedInstrument);
    if (!note)
        return false;
    if (m_bPlace)
        stem->PlaceNoteBefore(note, m_nNextId);
    return true;
}

COperation* COpNoteIns::CreateInverted() {
    // The instrument locked by the last Execute goes with the deletion, which unlocks it again; it
    // is null when nothing was locked.
    return MakeInverse<COpNoteDel>(m_IDs, m_pLockedInstrument);
}

// The id is drawn first and used by both branches, so the note can be looked up afterwards
// whichever way it was inserted. A failed insertion shows as a lookup that finds nothing.
CNoteBaseChunk* InsertNewNote(CScoreOperator* op, CDurationChunk* stem) {
    if (!stem || !op)
        return nullptr;
    const unsigned id = op->GetNewID();
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpNoteIns(stem, id));
    else
        COpNoteIns::DoIt(stem, id, nullptr);
    return dynamic_cast<CNoteBaseChunk*>(stem->FindSubChunkByID(id));
}

CNoteBaseChunk* COpNoteIns::DoIt(CDurationChunk* stem, unsigned id, CMidiInstrument** locked) {
    // Cleared first, so that a redo which locks nothing does not keep the instrument of an earlier
    // execution.
    if (locked)
        *locked = nullptr;
    CNoteBaseChunk* note = stem ? stem->CreateNote(id) : nullptr;
    // Under the MIDI model's global lock a new note that sounds locks the first unlocked instrument of its track.
    CMidiNote* midi = note ? note->GetCorrespondingMidiNote() : nullptr;
    // A missing link anywhere between the note and the MIDI model ends in a null model, and the
    // note is then inserted without any locking.
    CMidiTrack* track = midi && midi->GetMeasure() ? midi->GetMeasure()->GetTrack() : nullptr;
    CMidi* model = track && track->GetPart() ? track->GetPart()->GetMidi() : nullptr;
    if (model && model->GetGlobalLock())
        for (const auto& [instrument, uses] : track->GetInstrumentUsage())
            if (instrument && !instrument->GetLock()) {
                // At most one instrument is locked, and it was unlocked before: if the usage list
                // holds a locked A, then unlocked B and C, B is locked and reported. Undo thus
                // does not release a lock that stood earlier.
                instrument->SetLock(true);
                if (locked)
                    *locked = instrument;
                break;
            }
    return note;
}

// --- COpNoteDel ---

COpNoteDel::COpNoteDel(CNoteBaseChunk* note) {
    // m_pLockedInstrument stays null here: a deletion built from a note has no lock to release,
    // unlike one built as the inverse of an insertion.
    CDurationChunk* stem = note->GetParent();
    SetEventPath(*this, stem ? stem->GetVerticalEvent() : nullptr, m_IDs, m_Pointers);
    SetChunk(plSubChunk, stem);
    SetChunk(plSubSubChunk, note);
    SetDepth(3);
}

COpNoteDel::COpNoteDel(const unsigned* ids, CMidiInstrument* locked)
    : CScoreAtomOperation(ids, 3), m_pLockedInstrument(locked) {}

bool COpNoteDel::Execute() {
    if (!Names(*this, {plPart, plMeasure, plChunk, plSubChunk, plSubSubChunk}) || !ResolvePath())
        return false;
    auto* note = GetChunkAs<CNoteBaseChunk>(plSubSubChunk);
    if (!note)
        return false;
    const CDurationChunk* stem = note->GetParent();
    // Read before DoIt, since afterwards the note is gone. In a stem with notes 31, 32 and 33,
    // deleting 32 records 33, and the inverse puts 32 back before 33; deleting 33 records 0, which
    // means the end.
    m_nNextId = stem ? stem->GetNextNoteID(note) : 0;
    DoIt(note, m_pLockedInstrument);
    return true;
}

COperation* COpNoteDel::CreateInverted() {
    return MakeInverse<COpNoteIns>(m_IDs, m_nNextId);
}

void COpNoteDel::DoIt(CNoteBaseChunk* note, CMidiInstrument* locked) {
    if (locked)
        locked->SetLock(false);
    if (note)
        note->RemoveSelf();
}

// --- COpNoteParam ---

COpNoteParam::COpNoteParam(CNoteBaseChunk* note, ParamType param, int value)
    : m_nNewValue(value),
      // The velocity parameter reads back as the playback velocity, which a grace note or a dynamic mark makes
      // differ from the base that SetParamDirect writes: undo restores the base.
      m_nOldValue(param == ptBaseVelocity ? note->GetBaseVelocity() : note->GetParam(param)), m_eParam(param) {
    CDurationChunk* stem = note->GetParent();
    SetEventPath(*this, stem ? stem->GetVerticalEvent() : nullptr, m_IDs, m_Pointers);
    SetChunk(plSubChunk, stem);
    SetChunk(plSubSubChunk, note);
    SetDepth(3);
    SetKind(okNoteParam);
}

COpNoteParam::COpNoteParam(const unsigned* ids, ParamType param, int newValue, int oldValue)
    : CScoreAtomOperation(ids, 3), m_nNewValue(newValue), m_nOldValue(oldValue), m_eParam(param) {
    SetKind(okNoteParam);
}

bool COpNoteParam::Execute() {
    if (!Names(*this, {plPart, plMeasure, plChunk, plSubChunk, plSubSubChunk}) || !ResolvePath())
        return false;
    auto* note = GetChunkAs<CNoteBaseChunk>(plSubSubChunk);
    if (!note)
        return false;
    DoIt(note, m_eParam, m_nNewValue);
    return true;
}

COperation* COpNoteParam::CreateInverted() {
    return MakeInverse<COpNoteParam>(m_IDs, m_eParam, m_nOldValue, m_nNewValue);
}

// The parameter has to match as well as the note: a notehead change from 0 to 1 followed by an
// accidental change from 1 to 2 stays two atoms, although the values meet.
bool COpNoteParam::IsJoinableWith(COperation* other) {
    auto* change = dynamic_cast<COpNoteParam*>(other);
    return change && change->GetKind() == GetKind() && IsTheSameKind(change) && change->m_eParam == m_eParam &&
           change->m_nOldValue == m_nNewValue;
}

bool COpNoteParam::JoinWith(COperation* other) {
    if (!IsJoinableWith(other))
        return false;
    // Pitch 60 to 62 joined with 62 to 64 becomes 60 to 64: the end value is taken over and the
    // start value kept for undo.
    m_nNewValue = static_cast<COpNoteParam*>(other)->m_nNewValue;
    delete other;
    return true;
}

void COpNoteParam::DoIt(CNoteBaseChunk* note, ParamType param, int value) {
    if (note)
        note->SetParamDirect(param, value);
}

// --- COpNoteHeadChgStem ---

COpNoteHeadChgStem::COpNoteHeadChgStem(CNoteBaseChunk* note, CDurationChunk* destination) {
    CDurationChunk* stem = note->GetParent();
    SetEventPath(*this, stem ? stem->GetVerticalEvent() : nullptr, m_IDs, m_Pointers);
    SetChunk(plSubChunk, stem);
    SetChunk(plSubSubChunk, note);
    SetDepth(3);
    SetEventPath(*this, destination ? destination->GetVerticalEvent() : nullptr, m_DestinationIDs,
                 m_DestinationPointers);
    m_DestinationIDs[plSubChunk] = destination ? destination->GetID() : 0;
    // The array holds void pointers, so the object must go in as CScoreObject*, the type Execute
    // casts it back to; a pointer to another base or derived type could carry a different address.
    m_DestinationPointers[plSubChunk] = static_cast<CScoreObject*>(destination);
}

COpNoteHeadChgStem::COpNoteHeadChgStem(const unsigned* ids, const unsigned* destinationIds)
    : CScoreAtomOperation(ids, 3) {
    CopyPath(destinationIds, m_DestinationIDs);
    // The destination names a stem only.
    m_DestinationIDs[plSubSubChunk] = 0;
}

COpNoteHeadChgStem::COpNoteHeadChgStem(const unsigned* ids, const unsigned* destinationIds, unsigned nextId)
    : COpNoteHeadChgStem(ids, destinationIds) {
    // A constructor that delegates cannot also initialise members in its list, so both are set in
    // the body.
    m_nNextId = nextId;
    m_bPlace = true;
}

bool COpNoteHeadChgStem::Execute() {
    if (!Names(*this, {plPart, plMeasure, plChunk, plSubChunk, plSubSubChunk}) || !ResolvePath())
        return false;
    // The destination is found anew every time: its pointers are never kept from one execution to the next.
    if (m_DestinationIDs[plPart] == 0 || m_DestinationIDs[plMeasure] == 0 || m_DestinationIDs[plChunk] == 0 ||
        m_DestinationIDs[plSubChunk] == 0 || !FindPointers(GetScore(), m_DestinationIDs, m_DestinationPointers))
        return false;
    auto* note = GetChunkAs<CNoteBaseChunk>(plSubSubChunk);
    auto* destination = dynamic_cast<CDurationChunk*>(static_cast<CScoreObject*>(m_DestinationPointers[plSubChunk]));
    // Checked before DoIt, which first takes the note out of its stem: a refusal after that would
    // leave the note without one.
    if (!note || !destination || !destination->CanHoldNotes())
        return false;
    const CDurationChunk* stem = note->GetParent();
    m_nOldNextId = stem ? stem->GetNextNoteID(note) : 0;
    DoIt(note, destination);
    if (m_bPlace && note->GetParent() == destination)
        destination->PlaceNoteBefore(note, m_nNextId);
    return true;
}

// Suppose note 31 left stem 10, where 32 followed it, for stem 20. The first path becomes stem 20
// with note 31, the second stem 10 with 0 at the note level, and the next id is 32, so the inverse
// puts 31 back before 32 in stem 10.
COperation* COpNoteHeadChgStem::CreateInverted() {
    unsigned ids[kLevels];
    CopyPath(m_DestinationIDs, ids);
    ids[plSubSubChunk] = m_IDs[plSubSubChunk];
    unsigned back[kLevels];
    CopyPath(m_IDs, back);
    back[plSubSubChunk] = 0;
    return MakeInverse<COpNoteHeadChgStem>(ids, back, m_nOldNextId);
}

void COpNoteHeadChgStem::DoIt(CNoteBaseChunk* note, CDurationChunk* destination) {
    if (!note || !destination)
        return;
    // RemoveNote detaches the note without deleting it, as it is used again right below; detaching
    // comes first so that two stems do not hold it at once.
    if (CDurationChunk* stem = note->GetParent())
        stem->RemoveNote(note);
    note->InsertSelf(destination);
}

} // namespace nv
