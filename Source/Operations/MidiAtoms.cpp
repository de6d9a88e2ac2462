/*
 * Writes new values into MIDI events, notes and the model's division, and keeps what is needed to
 * take each change back. The constructors given a live object read its present value as the old
 * one, so they must run before the change. The static DoIt functions write to an object directly;
 * instrument and length changes also have an Apply, which works from the ids the atom carries. A
 * time change must be executed before it is inverted, because only the move tells where the event
 * ends up.
 */
#include "Source/Operations/MidiAtoms.h"

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"

#include <algorithm>

namespace nv {

namespace {
// Values outside the range go to the nearer end: 130 becomes 127 and -5 becomes 0.
int ClampMidiByte(int value) {
    return std::clamp(value, 0, 127);
}
} // namespace

COpMidiChannelPressureChg::COpMidiChannelPressureChg(CMidiChannelPressure* event, int pressure)
    : TSetAtom(event, event->GetPressure(), pressure) {}

void COpMidiChannelPressureChg::DoIt(CMidiChannelPressure* event, int pressure) {
    event->SetPressure(pressure);
}

COpMidiKeyPressureChg::COpMidiKeyPressureChg(CMidiKeyPressure* event, MidiKeyPressureValue value)
    : TSetAtom(event, {event->GetPressure(), event->GetPitch()}, value) {}

void COpMidiKeyPressureChg::DoIt(CMidiKeyPressure* event, MidiKeyPressureValue value) {
    event->SetPressure(value.pressure);
    event->SetPitch(value.pitch);
}

COpMidiControlChg::COpMidiControlChg(CMidiControlEvent* event, MidiControlValue value)
    : TSetAtom(event, {event->GetControllerNumber(), event->GetValue()}, value) {}

void COpMidiControlChg::DoIt(CMidiControlEvent* event, MidiControlValue value) {
    event->SetControllerNumber(value.controller);
    event->SetValue(value.value);
}

COpMidiPitchBendChg::COpMidiPitchBendChg(CMidiPitchBend* event, int bend) : TSetAtom(event, event->GetBend(), bend) {}

void COpMidiPitchBendChg::DoIt(CMidiPitchBend* event, int bend) {
    event->SetBend(bend);
}

COpMidiNoteChg::COpMidiNoteChg(CMidiNote* note, MidiNoteValue value)
    : TSetAtom(note, {note->GetPitch(), note->GetVelocity()}, value) {}

void COpMidiNoteChg::DoIt(CMidiNote* note, MidiNoteValue value) {
    // Both values are limited before any write, so the note and its tied partners receive the same
    // limited number.
    const int pitch = ClampMidiByte(value.pitch);
    const int velocity = ClampMidiByte(value.velocity);
    note->SetPitch(pitch);
    // The new velocity is the note-on and the note-off velocity of the whole chain.
    note->SetVelocities(velocity, velocity, true);
    note->SetOffVelocities(velocity, velocity, true);
    if (note->GetCorrespondingScoreNote() != nullptr)
        return;
    // The chain is walked both ways from the note, so an edit on a middle piece reaches the first
    // and the last piece too. The note itself was set above.
    for (CMidiNote* earlier = note->GetPrevTiedNote(); earlier; earlier = earlier->GetPrevTiedNote())
        earlier->SetPitch(pitch);
    for (CMidiNote* later = note->GetNextTiedNote(); later; later = later->GetNextTiedNote())
        later->SetPitch(pitch);
}

COpMidiPChChg::COpMidiPChChg(CMidiProgramChange* event, MidiProgramValue value)
    : TSetAtom(event, {event->GetInstrumentType(), event->IsDefault()}, value) {}

void COpMidiPChChg::DoIt(CMidiProgramChange* event, MidiProgramValue value) {
    // The flag has to be set before the test below, which compares the program the event plays
    // under its new flag, not under the old one.
    event->SetDefault(value.isDefault);
    // A default change plays its instrument's program: the program it plays already is not written into the
    // instrument, which would pin an instrument that follows its voice table (and undo could not unpin it).
    if (value.isDefault && event->GetInstrumentType() == value.program)
        return;
    event->SetInstrumentType(value.program);
}

namespace {
// No instrument is stored as id 0, which Apply turns back into a null instrument.
unsigned InstrumentIdOf(const CMidiInstrument* instrument) {
    return instrument ? instrument->GetID() : 0;
}
} // namespace

COpMidiEventInstrChg::COpMidiEventInstrChg(CMidiEvent* event, CMidiInstrument* instrument)
    : TSetAtom(event, InstrumentIdOf(event->GetInstrument()), InstrumentIdOf(instrument)) {}

void COpMidiEventInstrChg::DoIt(CMidiEvent* event, CMidiInstrument* instrument) {
    event->SetInstrument(instrument);
}

void COpMidiEventInstrChg::Apply(CMidiEvent* event) {
    CInstrumentList* list = GetMidi() ? GetMidi()->GetInstrumentList() : nullptr;
    // The instrument is looked up by id at this point, so one re-created under the same id is
    // found. Id 0, or a model without a list, clears the event's instrument.
    DoIt(event, m_NewValue != 0 && list ? list->GetInstrumentByID(m_NewValue) : nullptr);
}

// A null model is accepted here and gives an old division of 0; Execute then refuses to run.
COpMidiDivisionChg::COpMidiDivisionChg(CMidi* midi, long division)
    : m_nOldDivision(midi ? midi->GetDivision() : 0), m_nNewDivision(division) {
    SetMidi(midi);
    SetDepth(0);
}

COpMidiDivisionChg::COpMidiDivisionChg(long oldDivision, long newDivision)
    : m_nOldDivision(oldDivision), m_nNewDivision(newDivision) {
    SetDepth(0);
}

bool COpMidiDivisionChg::Execute() {
    if (GetMidi() == nullptr)
        return false;
    GetMidi()->ChangeDivision(m_nNewDivision);
    return true;
}

COperation* COpMidiDivisionChg::CreateInverted() {
    // Here the constructor takes the old value first, so the present new value becomes the old
    // one: a change from 480 to 960 is inverted as 960 to 480.
    return MakeInverse<COpMidiDivisionChg>(m_nNewDivision, m_nOldDivision);
}

// The old value holds the total length and the ids of the pieces that follow, for example {12, 13}
// for a note tied on to pieces 12 and 13. The new value starts with no ids, since the pieces of
// the new length are not known yet.
COpMidiEventDurationChg::COpMidiEventDurationChg(CMidiNote* note, long duration)
    : TSetAtom(note, MidiNoteLengthValue{note->GetTotalDuration(MidiTimeReal), PieceIds(note)},
               MidiNoteLengthValue{duration, {}}) {}

std::vector<unsigned> COpMidiEventDurationChg::PieceIds(const CMidiNote* note) {
    std::vector<unsigned> ids;
    // The walk starts after the note, whose own id is already in the atom's path.
    for (const CMidiNote* piece = note->GetNextTiedNote(); piece; piece = piece->GetNextTiedNote())
        ids.push_back(piece->GetID());
    return ids;
}

bool COpMidiEventDurationChg::DoIt(CMidiNote* note, long duration) {
    // A note outside a measure, or in a measure without a track, is left unchanged and the result
    // is false.
    CMidiTrack* track = note->GetMeasure() ? note->GetMeasure()->GetTrack() : nullptr;
    return track != nullptr && track->SetNoteLength(note, duration);
}

bool COpMidiEventDurationChg::Apply(CMidiNote* note) {
    // Unlike DoIt, this hands the atom's own list of piece ids to the track along with the length.
    return GetTrack() != nullptr && GetTrack()->SetNoteLength(note, m_NewValue.duration, &m_NewValue.pieces);
}

// The ids of the system and measure after the move stay 0 until Execute succeeds, so an inverse
// made earlier would carry a path that names neither.
COpMidiEventTimeChg::COpMidiEventTimeChg(CMidiTrackEvent* event, long time, bool allowEnd)
    : m_nOldTime(event->GetAbsTime()), m_nNewTime(time), m_bAllowEnd(allowEnd) {
    atompath::SetMidiEventPath(*this, event, m_IDs, m_Pointers);
}

COpMidiEventTimeChg::COpMidiEventTimeChg(const unsigned* ids, long oldTime, long newTime, bool allowEnd,
                                         unsigned systemAfter, unsigned measureAfter)
    : m_nOldTime(oldTime), m_nNewTime(newTime), m_bAllowEnd(allowEnd), m_nSystemAfter(systemAfter),
      m_nMeasureAfter(measureAfter) {
    std::copy(ids, ids + kLevels, m_IDs);
}

bool COpMidiEventTimeChg::Execute() {
    CMidiTrackEvent* event = atompath::CMidiEventOf<CMidiTrackEvent>::Find(*this);
    // The track is asked for only once the event has been found, as finding it is what resolves
    // the path.
    CMidiTrack* track = event ? GetTrack() : nullptr;
    if (track == nullptr || !track->MoveEvent(event, m_nNewTime, m_bAllowEnd))
        return false;
    // The measure is read again after the move because the event may now stand in another one. A
    // missing measure or system is noted as id 0.
    CMidiMeasure* measure = event->GetMeasure();
    m_nMeasureAfter = measure ? measure->GetID() : 0;
    m_nSystemAfter = measure && measure->GetSystem() ? measure->GetSystem()->GetID() : 0;
    return true;
}

COperation* COpMidiEventTimeChg::CreateInverted() {
    // The inverse must look for the event where it went, and its own move ends where this one
    // began. For a move from system 3, measure 7 to system 4, measure 9, the inverse's path names
    // 4 and 9, and it carries 3 and 7 as the place after its move. The part, track and event ids
    // stay the same.
    unsigned ids[kLevels];
    std::copy(m_IDs, m_IDs + kLevels, ids);
    ids[plSystem] = m_nSystemAfter;
    ids[plMeasure] = m_nMeasureAfter;
    return MakeInverse<COpMidiEventTimeChg>(ids, m_nNewTime, m_nOldTime, m_bAllowEnd, m_IDs[plSystem],
                                            m_IDs[plMeasure]);
}

} // namespace nv
