/*
 * Keeps MIDI events that have a length in step with a separate end event, and builds notes on top
 * of that with ties, groups, a score partner and undoable edits. An event stores its time and
 * duration; the end event standing in the bar takes its times from them and asks its owner for the
 * bytes when it is written. Tied notes share one end event, held by the last note of the chain, so
 * changes of tie, length or bar pass through UpdateEndEvent, which makes, moves or drops it. Owner
 * and end point at each other, as do neighbours in a chain, so both sides of a link must change
 * together.
 */
#include "Source/MIDI/MidiNote.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNoteGroup.h"
#include "Source/MIDI/MidiParam.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Operations/MidiAtoms.h"
#include "Source/Operations/MidiEventAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/StemNoteAtoms.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>

namespace nv {

// ---- CMidiDurationEvent

CMidiDurationEvent::~CMidiDurationEvent() {
    // The end event is taken along only while it still names this event as its owner; one that has
    // been handed to another note belongs to that note.
    if (m_pEnd && m_pEnd->m_pOwner == this)
        RemoveEnd();
}

// Times are worked out afresh from the start and the length: a start of 480 and a duration of 240
// put the end at 720. Sorting happens only when both events stand in the same bar; an end in
// another bar gets new times but keeps its position there.
void CMidiDurationEvent::PlaceEnd() {
    if (!m_pEnd)
        return;
    m_pEnd->SetTimes(GetTime() + m_nDuration, GetDisplayTime() + m_nDisplayDuration);
    CMidiMeasure* measure = GetMeasure();
    if (measure && m_pEnd->GetMeasure() == measure)
        measure->SortEvent(m_pEnd, this);
}

// An end event exists only while its owner is in a bar and has a length of zero or more. A
// negative length marks an event that is still sounding, so its end is dropped until the real
// length is known.
void CMidiDurationEvent::UpdateEndEvent() {
    if (!GetMeasure()) {
        RemoveEnd();
        return;
    }
    if (m_nDuration < 0) {
        RemoveEnd();
        return;
    }
    if (!m_pEnd)
        SetEnd(CreateEnd());
}

bool CMidiDurationEvent::SetTime(long time) {
    if (time == GetTime())
        return true;
    // The new time has to be stored before the end event is touched, because both the making and
    // the placing of the end read it back through GetTime.
    CMidiEvent::SetTime(time);
    UpdateEndEvent();
    PlaceEnd();
    return true;
}

// The end follows in display time only. Its place in the bar is left alone here, with no new sort,
// unlike a change of the real time.
bool CMidiDurationEvent::SetDisplayTime(long time) {
    if (time == GetDisplayTime())
        return true;
    CMidiEvent::SetDisplayTime(time);
    if (m_pEnd)
        m_pEnd->SetDisplayTime(time + m_nDisplayDuration);
    return true;
}

bool CMidiDurationEvent::SetDuration(long duration) {
    if (duration == m_nDuration)
        return true;
    m_nDuration = duration;
    // An end event made just now stands in its place already.
    const bool hadEnd = m_pEnd != nullptr;
    UpdateEndEvent();
    if (hadEnd)
        PlaceEnd();
    return true;
}

bool CMidiDurationEvent::SetDisplayDuration(long duration) {
    if (duration == m_nDisplayDuration)
        return true;
    m_nDisplayDuration = duration;
    if (m_pEnd)
        m_pEnd->SetDisplayTime(GetDisplayTime() + duration);
    return true;
}

// Sets time and duration in one go and refreshes the end event even when neither value changed,
// where SetTime and SetDuration would return early. Both values are stored first, so the end is
// never placed from a new time and an old length.
void CMidiDurationEvent::ForceUpdateEndEvent(long time, long duration) {
    CMidiEvent::SetTime(time);
    m_nDuration = duration;
    UpdateEndEvent();
    PlaceEnd();
}

bool CMidiDurationEvent::InsertSelfToMeasure(CMidiMeasure* measure) {
    if (!CMidiEvent::InsertSelfToMeasure(measure))
        return false;
    // Only now does the event have a bar, without which UpdateEndEvent makes no end; an event that
    // was given its length earlier gets its end here.
    UpdateEndEvent();
    return true;
}

// With deleteEvent set the event is gone once the base call returns, so nothing may be read from
// it afterwards. Without it the event lives on outside the bar and must give up its end event
// itself.
bool CMidiDurationEvent::RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteEvent) {
    if (!deleteEvent) {
        if (!CMidiEvent::RemoveSelfFromMeasure(measure, false))
            return false;
        // Out of every measure the end event has no place to stand.
        UpdateEndEvent();
        return true;
    }
    // The destructor takes the end event with it.
    return CMidiEvent::RemoveSelfFromMeasure(measure, true);
}

// Takes over an end event, which may have belonged to another event until now: owner and times are
// rewritten before it is placed. An end without a bar is inserted behind this event, one in the
// same bar is sorted again, and one in a different bar stays there. Passing null only clears the
// pointer and deletes nothing.
void CMidiDurationEvent::SetEnd(CMidiDurationEndEvent* end) {
    m_pEnd = end;
    if (!end)
        return;
    end->m_pOwner = this;
    end->SetTimes(GetTime() + m_nDuration, GetDisplayTime() + m_nDisplayDuration);
    CMidiMeasure* measure = GetMeasure();
    if (!measure)
        return;
    if (!end->GetMeasure())
        measure->InsertEventBehind(end, this);
    else if (end->GetMeasure() == measure)
        measure->SortEvent(end, this);
}

// The result names this event as its owner but is not yet stored in m_pEnd or put in a bar; the
// caller has to pass it to SetEnd. Without a model to draw ids from, the id is 0.
CMidiDurationEndEvent* CMidiDurationEvent::CreateEnd() {
    CMidi* midi = GetMidi();
    auto* end = new CMidiDurationEndEvent(midi ? midi->GenID() : 0, this, m_nEndKind);
    end->SetTimes(GetTime() + m_nDuration, GetDisplayTime() + m_nDisplayDuration);
    return end;
}

// Both pointers are cut before the end event is deleted. Its destructor looks at its owner, and
// with that cleared it does not reach back into this event, which may itself be in the middle of
// its destruction.
void CMidiDurationEvent::RemoveEnd() {
    CMidiDurationEndEvent* end = m_pEnd;
    m_pEnd = nullptr;
    if (!end)
        return;
    end->m_pOwner = nullptr;
    if (CMidiMeasure* measure = end->GetMeasure())
        end->RemoveSelfFromMeasure(measure, true);
    else
        delete end;
}

CString CMidiDurationEvent::GetParamString(int kind, MidiTimeType type) const {
    if (kind != ParamDuration)
        return CMidiEvent::GetParamString(kind, type);
    return MeasureBeatText(type, GetDuration(type));
}

// The start time is passed along with the length, since how many bars and beats a length fills is
// counted from where it begins. One bar, two beats and 30 ticks read as "1:2:0030". Outside a bar
// or system the text is empty.
CString CMidiDurationEvent::MeasureBeatText(MidiTimeType type, long duration) const {
    const CMidiMeasure* measure = GetMeasure();
    const CMidiSystem* system = measure ? measure->GetSystem() : nullptr;
    if (!system)
        return CString();
    int measures = 0;
    int beats = 0;
    int ticks = 0;
    system->GetMeasureBeatDuration(GetAbsTime(type), duration, measures, beats, &ticks);
    CString text;
    text.Format("%d:%d:%04d", measures, beats, ticks);
    return text;
}

// ---- CMidiDurationEndEvent

CMidiDurationEndEvent::CMidiDurationEndEvent(unsigned id, CMidiDurationEvent* owner, MidiEventType kind)
    : CMidiTrackEvent(id), m_pOwner(owner) {
    SetStatus(kind);
}

// Clears the owner's pointer only if it still leads here, so that an owner which has since
// received another end event keeps it.
CMidiDurationEndEvent::~CMidiDurationEndEvent() {
    if (m_pOwner && m_pOwner->GetEnd() == this)
        m_pOwner->SetEndPointer(nullptr);
}

int CMidiDurationEndEvent::GetNumMessages() const {
    return m_pOwner ? m_pOwner->GetNumMessages() : 0;
}

// The sign of the index tells the two halves of an event apart: message 1 of the end event is
// message -1 of its owner, which a note answers with its note-off. An end without an owner falls
// back on its own event type.
unsigned CMidiDurationEndEvent::GetStatus(int i) const {
    return m_pOwner ? m_pOwner->GetStatus(-i) : GetEventType();
}

unsigned CMidiDurationEndEvent::GetShortMessage(int i) const {
    return m_pOwner ? m_pOwner->GetShortMessage(-i) : 0;
}

bool CMidiDurationEndEvent::Write(CMidiFileHelper* file, MidiTimeType type) {
    if (!m_pOwner)
        return false;
    // When the owner is hidden in this kind of time, the head note writes the end in its place.
    // IsEventVisible keeps to the same rule by reporting an end with a head note as visible even
    // if its owner is not.
    if (m_pHeadNote && !m_pOwner->IsEventVisible(type))
        return m_pHeadNote->WriteEnd(file, type);
    return m_pOwner->WriteEnd(file, type);
}

bool CMidiDurationEndEvent::IsEventVisible(MidiTimeType type) const {
    if (!m_pOwner)
        return false;
    return m_pHeadNote || m_pOwner->IsEventVisible(type);
}

// ---- CMidiNote

CMidiNote::CMidiNote(unsigned id, MidiEventType kind) : CMidiDurationEvent(id, MidiNoteOff) {
    SetStatus(kind);
}

CMidiNote::CMidiNote(unsigned id, int pitch, int velocity, long time, long duration)
    : CMidiDurationEvent(id, MidiNoteOff), m_nPitch(pitch), m_nVelocity(velocity), m_nDisplayVelocity(velocity),
      m_nOffVelocity(velocity), m_nDisplayOffVelocity(velocity) {
    SetStatus(MidiNote);
    // The calls name CMidiEvent so that they store the times without the end event work of
    // CMidiDurationEvent::SetTime, which has no use for a note still under construction.
    CMidiEvent::SetTime(time);
    CMidiEvent::SetDisplayTime(time);
    SetDurations(duration, duration);
}

// Takes pitch, velocities, voice, times and length from the other note under a new id. Ties, added
// notes, groups and the instrument are not taken over, so the new note starts outside every chain
// and adds to no use count.
CMidiNote::CMidiNote(unsigned id, const CMidiNote& other)
    : CMidiDurationEvent(id, other.GetEndKind()), m_nPitch(other.m_nPitch), m_nVelocity(other.m_nVelocity),
      m_nDisplayVelocity(other.m_nDisplayVelocity), m_nOffVelocity(other.m_nOffVelocity),
      m_nDisplayOffVelocity(other.m_nDisplayOffVelocity), m_nVoice(other.m_nVoice) {
    SetStatus(other.GetEventType());
    CMidiEvent::SetTime(other.GetTime());
    CMidiEvent::SetDisplayTime(other.GetDisplayTime());
    SetDuration(other.GetDuration());
}

// Undoes each link that leads to this note before its memory goes. A chain A-B-C that loses B is
// not joined up again: A and C become separate chains, and each is asked to bring its end event up
// to date. The instrument is released last, which also lowers its use counts.
CMidiNote::~CMidiNote() {
    while (!m_Groups.empty()) {
        CMidiNoteGroup* group = m_Groups.front();
        group->RemoveNote(this);
        // A group that did not take the note back out leaves it here; drop it so that the loop ends.
        if (!m_Groups.empty() && m_Groups.front() == group)
            m_Groups.pop_front();
    }
    if (CMidiNoteGroup* owner = GetAutomaticOwner()) {
        // Cleared before the owner is told, so that the owner finds this note already detached
        // while it removes it.
        SetAutomaticOwner(nullptr);
        owner->RemoveAutomaticEvent(this);
    }
    if (CMidiNote* prev = m_pPrevTied) {
        m_pPrevTied = nullptr;
        prev->m_pNextTied = nullptr;
        // The note before now ends the chain, so it takes an end event of its own: a chain never sounds on.
        prev->UpdateEndEvent();
    }
    if (CMidiNote* next = m_pNextTied) {
        m_pNextTied = nullptr;
        next->m_pPrevTied = nullptr;
        next->UpdateEndEvent();
    }
    if (m_pPrevAdded)
        m_pPrevAdded->m_pNextAdded = nullptr;
    if (m_pNextAdded)
        m_pNextAdded->m_pPrevAdded = nullptr;
    m_pPrevAdded = m_pNextAdded = nullptr;
    SetInstrumentInternal(nullptr);
}

// ---- chains

void CMidiNote::SetPrevTiedNote(CMidiNote* note) {
    if (note == m_pPrevTied || note == this)
        return;
    CMidiNote* old = m_pPrevTied;
    CMidiNote* displaced = nullptr;
    m_pPrevTied = note;
    if (old)
        old->m_pNextTied = nullptr;
    if (note) {
        displaced = note->m_pNextTied;
        if (displaced)
            displaced->m_pPrevTied = nullptr;
        note->m_pNextTied = this;
    }
    // End events are updated only after all the links are in place, since UpdateEndEvent walks the
    // chain to find the last note. If A and B each had an end before B was tied to A, A drops its
    // own here and B's end closes the chain.
    if (old)
        old->UpdateEndEvent();
    if (displaced)
        displaced->UpdateEndEvent();
    if (note)
        note->UpdateEndEvent();
    UpdateEndEvent();
}

void CMidiNote::SetNextTiedNote(CMidiNote* note) {
    if (note == m_pNextTied || note == this)
        return;
    if (CMidiNote* old = m_pNextTied) {
        m_pNextTied = nullptr;
        old->m_pPrevTied = nullptr;
        old->UpdateEndEvent();
    }
    // The other note's SetPrevTiedNote sets both sides of the tie, this note's m_pNextTied
    // included, and releases whatever that note was tied to before.
    if (note)
        note->SetPrevTiedNote(this);
    UpdateEndEvent();
}

// Links of added notes form a second kind of chain beside the ties. They are kept mutual in the
// same way, but they have no say over end events, so none are updated here.
void CMidiNote::SetPrevAddedNote(CMidiNote* note) {
    if (note == m_pPrevAdded || note == this)
        return;
    if (m_pPrevAdded)
        m_pPrevAdded->m_pNextAdded = nullptr;
    m_pPrevAdded = note;
    if (note) {
        if (note->m_pNextAdded)
            note->m_pNextAdded->m_pPrevAdded = nullptr;
        note->m_pNextAdded = this;
    }
}

void CMidiNote::SetNextAddedNote(CMidiNote* note) {
    if (note == m_pNextAdded || note == this)
        return;
    if (m_pNextAdded)
        m_pNextAdded->m_pPrevAdded = nullptr;
    m_pNextAdded = nullptr;
    if (note)
        note->SetPrevAddedNote(this);
}

CMidiNote* CMidiNote::GetFirstTiedNote() {
    CMidiNote* note = this;
    while (note->m_pPrevTied)
        note = note->m_pPrevTied;
    return note;
}

CMidiNote* CMidiNote::GetLastTiedNote() {
    CMidiNote* note = this;
    while (note->m_pNextTied)
        note = note->m_pNextTied;
    return note;
}

CMidiDurationEndEvent* CMidiNote::GetTiedEnd() {
    return GetLastTiedNote()->GetEnd();
}

// Counts from the first note of the chain whichever piece is asked, so pieces of 480 and 240 both
// answer 720.
long CMidiNote::GetTotalDuration(MidiTimeType type) const {
    const CMidiNote* note = this;
    while (note->m_pPrevTied)
        note = note->m_pPrevTied;
    long total = 0;
    for (; note; note = note->m_pNextTied)
        total += note->GetDuration(type);
    return total;
}

// Gives two answers: whether this note is the last of its tie chain, and whether the chain as a
// whole should have an end event. A note outside a bar gets no for both.
void CMidiNote::ShouldHaveEnd(bool& last, bool& shouldEnd) const {
    if (!GetMeasure()) {
        last = shouldEnd = false;
        return;
    }
    last = m_pNextTied == nullptr;
    shouldEnd = true;
    // A chain whose last note has a negative length is still sounding (so a file reader holds a note until its
    // note-off): its end event comes with that length.
    const CMidiNote* lastNote = this;
    while (lastNote->m_pNextTied)
        lastNote = lastNote->m_pNextTied;
    if (lastNote->GetDuration() < 0) {
        shouldEnd = false;
        return;
    }
    // A score note whose tied pieces add up to nothing sounds nothing.
    if (GetCorrespondingScoreNote() && GetTotalDuration(MidiTimeReal) <= 0)
        last = shouldEnd = false;
}

// Brings the whole tie chain to a single end event at its last note, whichever piece the call came
// from. It has to run after each change of a tie, a length or a bar.
void CMidiNote::UpdateEndEvent() {
    if (!GetMeasure()) {
        RemoveEnd();
        return;
    }
    bool last = false;
    bool shouldEnd = false;
    ShouldHaveEnd(last, shouldEnd);
    CMidiNote* lastNote = GetLastTiedNote();
    if (GetEnd() && !last) {
        CMidiDurationEndEvent* end = GetEnd();
        // The end held by a note in mid-chain is of no more use when the last note already has
        // one, when the chain should not end, or when the last note has no bar to put it in.
        if (lastNote->GetEnd() || !shouldEnd || !lastNote->GetMeasure()) {
            RemoveEnd();
            return;
        }
        // The end event is handed on rather than deleted. It leaves a bar that is not the last
        // note's own, so that SetEnd finds it without a bar and inserts it behind its new owner.
        SetEndPointer(nullptr);
        if (CMidiMeasure* holder = end->GetMeasure(); holder && holder != lastNote->GetMeasure())
            end->RemoveSelfFromMeasure(holder, false);
        lastNote->SetEnd(end);
        return;
    }
    // CreateEnd fills in this note's id source, owner and times; SetEnd then replaces owner and
    // times with those of the last note.
    if (shouldEnd && !lastNote->GetEnd() && lastNote->GetMeasure())
        lastNote->SetEnd(CreateEnd());
}

// Visits the notes joined by ties and by added links in order, from the very first one. Ties are
// preferred over added links in both directions: with A tied to B and C added to B, a call on C
// goes back over B to A and then visits A, B, C. The walk stops as soon as f returns true.
template <class F> void CMidiNote::ForWholeChain(F f) const {
    const CMidiNote* first = this;
    for (;;) {
        if (first->m_pPrevTied)
            first = first->m_pPrevTied;
        else if (first->m_pPrevAdded)
            first = first->m_pPrevAdded;
        else
            break;
    }
    for (const CMidiNote* note = first; note;)
        note = f(note) ? nullptr : (note->m_pNextTied ? note->m_pNextTied : note->m_pNextAdded);
}

// Visits the tied notes before and after this one but not the note itself, nor notes joined only
// by added links.
template <class F> void CMidiNote::ForTiedNeighbours(F f) {
    for (CMidiNote* note = m_pPrevTied; note; note = note->m_pPrevTied)
        f(note);
    for (CMidiNote* note = m_pNextTied; note; note = note->m_pNextTied)
        f(note);
}

// ---- groups

bool CMidiNote::InsertToGroup(CMidiNoteGroup* group) {
    if (!group || std::find(m_Groups.begin(), m_Groups.end(), group) != m_Groups.end())
        return false;
    // The group is listed before it is told of the note, so should InsertNote call back here, the
    // search above finds the group and the call ends with false. RemoveFromGroup takes the entry
    // out first for the same reason.
    m_Groups.push_back(group);
    group->InsertNote(this);
    return true;
}

bool CMidiNote::RemoveFromGroup(CMidiNoteGroup* group) {
    auto it = std::find(m_Groups.begin(), m_Groups.end(), group);
    if (it == m_Groups.end())
        return false;
    m_Groups.erase(it);
    group->RemoveNote(this);
    return true;
}

bool CMidiNote::ApplyGroup(const CMidiNoteGroup* group) const {
    return CMidiNoteGroup::ApplyGroup(m_Groups, group);
}

void CMidiNote::MarkAllGroupsForRecalculation() {
    for (CMidiNoteGroup* group : m_Groups)
        group->MarkAllForRecalculation();
}

// ---- pitch and velocities

int CMidiNote::ClampPitch(int pitch) {
    return std::clamp(pitch, 0, 127);
}

int CMidiNote::ClampVelocity(int velocity) {
    return std::clamp(velocity, 0, 127);
}

// The instrument's transposition is applied on request and not stored. The sum is held within 0 to
// 127: pitch 125 moved up by 12 gives 127, not 137.
int CMidiNote::GetTransposedPitch() const {
    const CMidiInstrument* instrument = GetInstrument();
    return ClampPitch(m_nPitch + (instrument ? instrument->GetTransposition() : 0));
}

// One routine serves all four velocities through a pointer to the member. The neighbours receive
// the value already limited, so asking for 200 leaves 127 on the whole tie chain.
void CMidiNote::SetChainVelocity(int CMidiNote::*field, int velocity, bool chain) {
    this->*field = ClampVelocity(velocity);
    if (chain)
        ForTiedNeighbours([this, field](CMidiNote* n) { n->*field = this->*field; });
}

void CMidiNote::SetVelocity(int velocity, bool chain) {
    SetChainVelocity(&CMidiNote::m_nVelocity, velocity, chain);
}

void CMidiNote::SetDisplayVelocity(int velocity, bool chain) {
    SetChainVelocity(&CMidiNote::m_nDisplayVelocity, velocity, chain);
}

void CMidiNote::SetOffVelocity(int velocity, bool chain) {
    SetChainVelocity(&CMidiNote::m_nOffVelocity, velocity, chain);
}

void CMidiNote::SetDisplayOffVelocity(int velocity, bool chain) {
    SetChainVelocity(&CMidiNote::m_nDisplayOffVelocity, velocity, chain);
}

void CMidiNote::SetVelocities(int velocity, int displayVelocity, bool chain) {
    SetVelocity(velocity, chain);
    SetDisplayVelocity(displayVelocity, chain);
}

void CMidiNote::SetOffVelocities(int velocity, int displayVelocity, bool chain) {
    SetOffVelocity(velocity, chain);
    SetDisplayOffVelocity(displayVelocity, chain);
}

// ---- voice and score partner

int CMidiNote::GetVoice() const {
    if (const CNoteBaseChunk* chunk = GetCorrespondingScoreNote())
        return chunk->GetVoice();
    return m_nVoice;
}

CNoteBaseChunk* CMidiNote::GetCorrespondingScoreNote() const {
    return dynamic_cast<CNoteBaseChunk*>(GetCorrespondingScoreObject());
}

void CMidiNote::SetCorrespondingScoreNote(CNoteBaseChunk* chunk) {
    SetCorrespondingScoreObject(chunk);
    // The voice is remembered here so that GetVoice still has an answer after the partner is taken
    // away with null, which leaves m_nVoice untouched.
    if (chunk)
        m_nVoice = chunk->GetVoice();
}

bool CMidiNote::IsGraceNote() const {
    // Only a score note answers true, so the partner need not be cast to one.
    const CScoreSyncObject* partner = GetCorrespondingScoreObject();
    return partner && partner->IsGraceNote();
}

// ---- names

void CMidiNote::GetMusicPitch(int pitch, int& octave, int& step, int& sharp) {
    octave = pitch / 12;
    int s = pitch % 12;
    if (s >= 5)
        ++s;
    step = s / 2;
    sharp = s % 2;
}

int CMidiNote::GetMidiPitch(int octave, int step, int sharp) {
    static constexpr int kSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
    const int inOctave = ((step % 7) + 7) % 7;
    int pitch = 12 * octave + kSemitones[inOctave] + sharp;
    // Step 7 is the C above: octave 5, step 7 and no sharp give 60 + 0 + 12 = 72.
    if (step >= 7)
        pitch += 12;
    return ClampPitch(pitch);
}

// Black keys are always spelled as sharps, and the octave is the plain pitch / 12, so pitch 61
// reads "C#-5" and pitch 60 "C-5".
CString CMidiNote::GetReadableNote(int pitch) {
    int octave = 0;
    int step = 0;
    int sharp = 0;
    GetMusicPitch(pitch, octave, step, sharp);
    CString text;
    text.Format("%c%s-%d", "CDEFGAB"[std::clamp(step, 0, 6)], sharp ? "#" : "", pitch / 12);
    return text;
}

CString CMidiNote::GetReadableNoteShort(int pitch) {
    int octave = 0;
    int step = 0;
    int sharp = 0;
    GetMusicPitch(pitch, octave, step, sharp);
    CString text;
    text.Format("%c%s", "CDEFGAB"[std::clamp(step, 0, 6)], sharp ? "#" : "");
    return text;
}

// ---- copies and instruments

void CMidiNote::CopyFrom(const CMidiNote& other) {
    m_nPitch = other.m_nPitch;
    m_nVelocity = ClampVelocity(other.m_nVelocity);
    m_nDisplayVelocity = ClampVelocity(other.m_nDisplayVelocity);
    m_nOffVelocity = ClampVelocity(other.m_nOffVelocity);
    m_nDisplayOffVelocity = ClampVelocity(other.m_nDisplayOffVelocity);
    SetTimes(other.GetTime(), other.GetDisplayTime());
    SetDuration(other.GetDuration());
    m_nVoice = other.m_nVoice;
    // The copy leaves its own chain of added notes and does not join that of the other note. Its
    // tie links are not touched here.
    SetPrevAddedNote(nullptr);
    SetNextAddedNote(nullptr);
    SetInstrumentInternal(other.GetInstrument());
}

// Changes the instrument of this one note and keeps the counts in step: the old instrument and the
// track's usage of it go down, the new ones go up. Setting the same instrument again returns early
// and leaves the counts as they are.
void CMidiNote::SetInstrumentInternal(CMidiInstrument* instrument) {
    CMidiInstrument* old = GetInstrument();
    if (instrument == old)
        return;
    CMidiTrack* track = GetTrack();
    if (old) {
        old->DecUseCount();
        old->DecNoteCount();
        if (track)
            track->DecNoteUsage(old);
    }
    SetInstrumentPointer(instrument);
    if (instrument) {
        instrument->IncUseCount();
        instrument->IncNoteCount();
        if (track)
            track->IncNoteUsage(instrument);
    }
}

// An instrument belongs to the chain as a whole, tied and added notes alike, so each note gets it
// and adjusts its own counts. The callback returns false to keep the walk going.
void CMidiNote::SetInstrument(CMidiInstrument* instrument) {
    ForWholeChain([instrument](const CMidiNote* note) {
        const_cast<CMidiNote*>(note)->SetInstrumentInternal(instrument);
        return false;
    });
}

bool CMidiNote::IsHighlighted() const {
    bool any = false;
    // The assignment is also the return value, so the walk stops at the first highlighted note.
    // The call names CMidiObject to ask that note alone; the plain name would start the chain walk
    // again.
    ForWholeChain([&any](const CMidiNote* note) { return any = note->CMidiObject::IsHighlighted(); });
    return any;
}

bool CMidiNote::IsSelected() const {
    bool any = false;
    ForWholeChain([&any](const CMidiNote* note) { return any = note->CMidiObject::IsSelected(); });
    return any;
}

CMidiTrackEvent* CMidiNote::Clone() const {
    // The clone keeps the id of the original.
    auto* clone = new CMidiNote(GetID(), MidiNote);
    clone->CopyFrom(*this);
    return clone;
}

// An automatic note stands for the chain it hangs on, so the first note of that chain is returned,
// found by the same steps back as in ForWholeChain. Other notes are their own main event.
CMidiTrackEvent* CMidiNote::GetMainEvent() {
    if (!IsAutomatic())
        return this;
    CMidiNote* note = this;
    for (;;) {
        if (note->m_pPrevTied)
            note = note->m_pPrevTied;
        else if (note->m_pPrevAdded)
            note = note->m_pPrevAdded;
        else
            return note;
    }
}

bool CMidiNote::InsertSelfToMeasure(CMidiMeasure* measure) {
    if (!CMidiDurationEvent::InsertSelfToMeasure(measure))
        return false;
    // The loop runs over a copy of the list, so it stays valid even if a group changes this note's
    // membership while it reassociates.
    const std::list<CMidiNoteGroup*> groups = m_Groups;
    for (CMidiNoteGroup* group : groups)
        group->Reassociate();
    return true;
}

bool CMidiNote::RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteEvent) {
    if (measure && measure == GetMeasure() && deleteEvent) {
        // Groups are left only when the note is to be deleted; one that is merely taken out of its
        // bar keeps them, and InsertSelfToMeasure reassociates them later. Each entry is popped
        // before the group is told, which guarantees that the loop ends.
        while (!m_Groups.empty()) {
            CMidiNoteGroup* group = m_Groups.front();
            m_Groups.pop_front();
            group->RemoveNote(this);
        }
    }
    return CMidiDurationEvent::RemoveSelfFromMeasure(measure, deleteEvent);
}

// ---- messages and bytes

unsigned CMidiNote::GetStatus(int i) const {
    unsigned status = CMidiEvent::GetStatus(i);
    // Zero and negative indexes ask for the release: the note-on bits are swapped for note-off and
    // the channel is kept, so 0x93 becomes 0x83.
    if (i <= 0)
        status = (status & ~0x90u) | 0x80u;
    return status;
}

// Packs status, pitch and velocity into one number from the lowest byte up: status 0x90, pitch 60
// and velocity 64 give 0x403C90. A negative index takes the release velocity.
unsigned CMidiNote::GetShortMessage(int i) const {
    const int velocity = i >= 0 ? m_nVelocity : m_nOffVelocity;
    return GetStatus(i) | (static_cast<unsigned>(m_nPitch) & 0x7F) << 8 |
           (static_cast<unsigned>(velocity) & 0x7F) << 16;
}

bool CMidiNote::Write(CMidiFileHelper* file, MidiTimeType type) {
    int velocity = type == MidiTimeDisplay ? m_nDisplayVelocity : m_nVelocity;
    // Scaled as playback scales a device's notes by the master volume.
    const CMidiInstrument* instrument = GetInstrument();
    // At 50 percent a velocity of 100 is written as 50; at 150 percent it would be 150 and is cut
    // to 127. A negative percentage counts as 0. The stored velocity does not change.
    if (const int percent = file->GetVelocityPercent(instrument ? instrument->GetDevice() : -1); percent != 100)
        velocity = std::min(127, std::max(0, percent) * velocity / 100);
    const unsigned char bytes[3] = {
        static_cast<unsigned char>(GetStatus(1) & 0xFF),
        static_cast<unsigned char>(ClampPitch(GetTransposedPitch() + file->GetPlayTransposition())),
        static_cast<unsigned char>(velocity & 0x7F)};
    return file->WriteBytes(3, bytes);
}

bool CMidiNote::WriteEnd(CMidiFileHelper* file, MidiTimeType type) {
    const int velocity = type == MidiTimeDisplay ? m_nDisplayOffVelocity : m_nOffVelocity;
    const unsigned char bytes[3] = {
        static_cast<unsigned char>(GetStatus(-1) & 0xFF),
        static_cast<unsigned char>(ClampPitch(GetTransposedPitch() + file->GetPlayTransposition())),
        static_cast<unsigned char>(velocity & 0x7F)};
    return file->WriteBytes(3, bytes);
}

// Reads only pitch and velocity, so the status byte must have been consumed before. A failed read
// leaves the note unchanged.
bool CMidiNote::Read(CMidiFileHelper* file) {
    unsigned char bytes[2] = {};
    if (!file->ReadBytes(2, bytes))
        return false;
    m_nPitch = std::min<int>(bytes[0], 127);
    const int velocity = std::min<int>(bytes[1], 127);
    m_nVelocity = m_nDisplayVelocity = velocity;
    if (velocity == 0) {
        // A note-on of velocity 0 is a note-off; its release speed is the usual middle one.
        SetStatus(MidiNoteOff);
        m_nVelocity = m_nDisplayVelocity = 64;
    }
    return true;
}

bool CMidiNote::IsEventVisible(MidiTimeType type) const {
    const CMidiMeasure* measure = GetMeasure();
    const CMidiSystem* system = measure ? measure->GetSystem() : nullptr;
    // A note without length at the very end of its bar is hidden in both kinds of time. Beyond
    // that, automatic and grace notes are left out of display time but stay in real time.
    if (GetDuration() == 0 && system && GetTime() == system->GetMeasureDuration())
        return false;
    if (type == MidiTimeReal)
        return true;
    return !IsAutomatic() && !IsGraceNote();
}

CString CMidiNote::GetParamName(int kind) const {
    return kind == ParamP1 ? CString::LoadString_(kTextVelocity) : CMidiDurationEvent::GetParamName(kind);
}

CString CMidiNote::GetParamString(int kind, MidiTimeType type) const {
    if (kind == ParamPitch)
        return GetReadableNote(m_nPitch);
    if (kind == ParamP1) {
        // A number or a percentage of the range, as the velocity setting asks.
        const CMidiNumericBoundParam velocity(type == MidiTimeDisplay ? m_nDisplayVelocity : m_nVelocity, 0, 127,
                                              nullptr, ParamP1, CString(), 10,
                                              CMidiNumericBoundParam::kSettingVelocityFormat);
        return velocity.GetString();
    }
    // The length shown is that of the whole tie chain, so each piece of it displays the same
    // value.
    if (kind == ParamDuration) {
        const long total = GetTotalDuration(type);
        if (!CMidi::IsTimeInTicks())
            return MeasureBeatText(type, total);
        CString text;
        text.Format("%d", static_cast<int>(total));
        return text;
    }
    return CMidiDurationEvent::GetParamString(kind, type);
}

// ---- undoable changes

bool CMidiNote::OpChangeNote(CScoreOperator* op, int pitch, int velocity) {
    if (pitch == GetPitch() && velocity == GetVelocity())
        return true;
    CNoteBaseChunk* scoreNote = GetCorrespondingScoreNote();
    if (scoreNote == nullptr)
        return RecordOrApply<COpMidiNoteChg>(op, this, MidiNoteValue{pitch, velocity});
    if (pitch != GetPitch())
        scoreNote->SetMidiPitch(pitch, op);
    if (velocity != GetVelocity()) {
        // The score keeps a velocity on every note of a tie chain; the MIDI notes follow each of them.
        scoreNote->SetVelocity(op, velocity);
        for (CNoteBaseChunk* before = scoreNote->GetPrevTiedNote(); before; before = before->GetPrevTiedNote())
            before->SetVelocity(op, velocity);
        for (CNoteBaseChunk* after = scoreNote->GetNextTiedNote(); after; after = after->GetNextTiedNote())
            after->SetVelocity(op, velocity);
    }
    return true;
}

// The duration is the length of the whole tie chain in real time, not that of this piece, and is
// compared with the chain's total.
bool CMidiNote::OpChangeDuration(CScoreOperator* op, long duration) {
    if (duration == GetTotalDuration(MidiTimeReal))
        return true;
    // The bars the new length reaches into are made first, each undoably, so that undo takes them away again.
    if (CMidiTrack* track = GetTrack())
        track->OpCreateMeasureForTime(op, GetAbsTime() + duration, true);
    const bool changed = RecordOrApply<COpMidiEventDurationChg>(op, this, duration);
    // The track's end stays behind the note's new end.
    if (CMidiTrack* track = GetTrack())
        track->OpUpdateEOT(op, false);
    return changed;
}

// The time is absolute, not relative to the bar, and the duration again covers the whole tie
// chain. Without a recording operator the track moves the note directly, which fails when the note
// has no track.
bool CMidiNote::OpChangeTimeAndDuration(CScoreOperator* op, long t, long duration) {
    if (GetMeasure() == nullptr)
        return false;
    if (t == GetAbsTime() && duration == GetTotalDuration(MidiTimeReal))
        return true;
    if (CMidiTrack* track = GetTrack())
        track->OpCreateMeasureForTime(op, GetAbsTime() + duration, true);
    bool changed = false;
    if (CScoreOperator::IsRecording(op)) {
        changed = op->ExecuteAtom(new COpMidiEventTimeDurationChg(this, t, duration));
    } else {
        CMidiTrack* track = GetTrack();
        changed = track != nullptr && track->MoveNote(this, t, duration);
    }
    if (CMidiTrack* track = GetTrack())
        track->OpUpdateEOT(op, false);
    return changed;
}

// Inserts an empty event first and then gives it instrument, length, pitch and velocity through
// the ordinary Op methods, all within one operation. The operator may be null. The result is null
// if the event could not be inserted, and the operation is finished in that case too.
CMidiNote* CMidiNote::OpInsert(CScoreOperator* op, CMidiMeasure* measure, CMidiInstrument* instrument, long t,
                               long duration, int pitch, int velocity) {
    if (op)
        op->BeginOperation(kStepInsertEvent);
    auto* note = InsertBareEvent<CMidiNote>(op, measure, t, MidiNote);
    if (note) {
        note->OpChangeInstrument(op, instrument);
        note->OpChangeDuration(op, duration);
        note->OpChangeNote(op, pitch, velocity);
    }
    if (op)
        op->FinishOperation();
    return note;
}

CMidiTrackEvent* CMidiNote::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) {
    // Uses the length of this piece alone, so copying one note of a tie chain does not copy the
    // length of the rest.
    return OpInsertCopy(op, measure, t, GetDuration());
}

CMidiNote* CMidiNote::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t, long duration) {
    CMidiNote* copy = OpInsert(op, measure, GetInstrument(), t, duration, GetPitch(), GetVelocity());
    if (copy)
        copy->SetVoice(GetVoice());
    return copy;
}

void CMidiNote::OpRemove(CScoreOperator* op) {
    if (GetMeasure() == nullptr)
        return;
    if (op)
        op->BeginOperation(kStepDeleteEvent);
    // With three tied pieces of 480 from time 0, removing the second sets the chain's length to
    // 480, which takes the third away as well. The first piece has no tie before it and is removed
    // by the branches below.
    if (CMidiNote* head = GetPrevTiedNote() ? GetFirstTiedNote() : nullptr) {
        // A piece of a tie chain goes by the chain ending where the piece began: its own removal would change the
        // pitch of the whole chain and leave a tie that undo could not make again.
        head->OpChangeDuration(op, GetAbsTime() - head->GetAbsTime());
    } else if (CScoreOperator::IsRecording(op)) {
        // Length, pitch and velocity are reset as recorded steps ahead of the removal. Undo runs
        // backwards, so the event returns first and then gets its pitch, velocity and length back.
        OpChangeDuration(op, 0);
        OpChangeNote(op, 0, 0);
        CMidiEvent::OpRemove(op);
    } else {
        CMidiEvent::OpRemove(op);
    }
    if (op)
        op->FinishOperation();
}

// ---- voice

void CMidiNote::OpChangeVoice(CScoreOperator* op, int voice) {
    auto* head = dynamic_cast<CNoteChunk*>(GetCorrespondingScoreNote());
    CStemChunk* stem = head ? head->GetStem() : nullptr;
    if (!stem || GetVoice() == voice)
        return;
    CVerticalEventChunk* event = stem->GetVerticalEvent();
    CMidiMeasure* measure = GetMeasure();
    // Moves the head to another stem, and removes the old stem once it has no notes left.
    auto moveHead = [&](CDurationChunk* destination) {
        RecordOrApply<COpNoteHeadChgStem>(op, static_cast<CNoteBaseChunk*>(head), destination);
        if (stem->GetNumNotes() == 0)
            stem->Remove(op, nullptr);
    };
    // The voice doubles as the slot index in the vertical event, so it is checked against the
    // range before the lookup.
    CDurationChunk* there =
        event && voice >= 0 && voice < CVerticalEventChunk::kNumSlots ? event->GetStem(voice) : nullptr;
    // A stem already standing in the wanted voice takes the head in. Anything else found in that
    // slot fails the cast and is handled by the cases below.
    if (auto* target = dynamic_cast<CStemChunk*>(there); target && target != stem) {
        moveHead(target);
    } else if (stem->GetNumNotes() <= 1) {
        // A stem with a single note changes voice as a whole, so no second stem is needed.
        stem->ChangeVoice(op, voice);
        stem->SetPermanentVoice(op, voice);
    } else if (event) {
        // The head is one of a chord whose other notes must stay in their voice, so it gets a new
        // stem of the same duration in the wanted one.
        CDurationChunk* made = CStemChunk::Create(op, event, voice, stem->GetDuration());
        if (!made)
            return;
        moveHead(made);
    }
    // Comes last, when heads and stems are in their final voices, and uses the bar looked up
    // before anything was moved.
    if (measure)
        measure->ReorderScoreVoices(op);
}

} // namespace nv
