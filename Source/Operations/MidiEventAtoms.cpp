/*
 * Undoable steps that insert, delete, re-channel and move MIDI events. An atom keeps the ids of
 * the path to its target, and Execute resolves them anew, so the step can still be undone and
 * redone after the objects have been destroyed and made again. Insertion and deletion are each
 * other's inverse and hand the same ids, time, kind and sub-kind back and forth. The
 * time-and-length atom has to run before it is inverted, because Execute records where the note
 * landed and the inverse takes its path from that record.
 */
#include "Source/Operations/MidiEventAtoms.h"

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiSysExEvent.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTextEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Operations/MidiAtoms.h"

#include <algorithm>

namespace nv {

namespace {

// The measure a creation atom names (its path down to the measure level); null when a level is gone.
CMidiMeasure* ResolveMeasure(CMidiAtomOperation& atom) {
    // Id 0 stands for no object, so a path without a part or a measure is refused before anything
    // is resolved.
    if (atom.GetID(CMidiAtomOperation::plPart) == 0 || atom.GetID(CMidiAtomOperation::plMeasure) == 0 ||
        !atom.ResolvePath())
        return nullptr;
    return atom.GetMeasure();
}

// The ids of the measure and system that hold an event now (0 each outside them).
void NoteWhereTheEventWent(const CMidiTrackEvent* event, unsigned& systemAfter, unsigned& measureAfter) {
    const CMidiMeasure* measure = event->GetMeasure();
    // An event outside any measure gives 0 for both ids, and a measure without a system gives 0
    // for the system alone.
    measureAfter = measure ? measure->GetID() : 0;
    systemAfter = measure && measure->GetSystem() ? measure->GetSystem()->GetID() : 0;
}

// An empty meta event of the meta type: the interpreted types by their classes, any other as raw data.
CMidiTrackEvent* CreateMetaEvent(unsigned id, int type) {
    using Meta = CMidiMetaEvent;
    const auto metaType = static_cast<Meta::MidiMetaEventType>(type);
    // The switch runs on the plain number, so a type without a case here still reaches the
    // default, where the raw event keeps that number as its type.
    switch (type) {
    case Meta::MetaSequenceNumber:
    case Meta::MetaChannelPrefix:
    case Meta::MetaPortPrefix: {
        auto* number = new CMidiMetaNumber(id, 0, metaType);
        number->SetValue(0xFFFFFFFF);
        return number;
    }
    case Meta::MetaText:
    case Meta::MetaMarker:
    case Meta::MetaCuePoint:
    case Meta::MetaProgramName:
    case Meta::MetaDeviceName:
        return new CMidiMetaText(id, metaType);
    case Meta::MetaCopyright:
        return new CMidiCopyrightText(id);
    case Meta::MetaTrackName:
        return new CMidiTrackNameText(id);
    case Meta::MetaInstrumentName:
        return new CMidiInstrumentNameText(id);
    case Meta::MetaLyric:
        return new CMidiLyricText(id);
    case Meta::MetaEndOfTrack:
        return new CMidiMetaEOT(id);
    case Meta::MetaTempo:
        return new CMidiTempo(id);
    case Meta::MetaSMPTEOffset:
        return new CMidiMetaSMPTE(id);
    case Meta::MetaTimeSignature:
        return new CMidiTimeSignature(id);
    case Meta::MetaKeySignature:
        return new CMidiMetaKeySignature(id);
    default:
        return new CMidiMetaData(id, metaType);
    }
}

} // namespace

// ---- insertion

COpMidiEventIns::COpMidiEventIns(CMidiMeasure* measure, unsigned id, long time, int kind, int subKind)
    : m_nTime(time), m_nKind(kind), m_nSubKind(subKind) {
    // SetMeasure fills the path down to the measure. The event's id is added by hand, since there
    // is no event yet to read it from.
    SetMeasure(measure, m_IDs, m_Pointers);
    m_IDs[plEvent] = id;
    // Depth 3 ends the path at the measure. One level further would ask for the event, which does
    // not exist until Execute has made it.
    SetDepth(3);
}

COpMidiEventIns::COpMidiEventIns(const unsigned* ids, long time, int kind, int subKind)
    : m_nTime(time), m_nKind(kind), m_nSubKind(subKind) {
    // The array must hold a full path of kLevels ids, unused levels included.
    std::copy(ids, ids + kLevels, m_IDs);
    SetDepth(3);
}

// The sub-kind counts only for system common and meta events; the other kinds ignore it. The
// caller owns the event returned until a measure takes it.
CMidiTrackEvent* COpMidiEventIns::CreateMidiEvent(unsigned id, int kind, int subKind) {
    switch (kind) {
    case CMidiTrackEvent::MidiNote:
        return new CMidiNote(id, CMidiTrackEvent::MidiNote);
    case CMidiTrackEvent::MidiKeyPressure:
        return new CMidiKeyPressure(id);
    case CMidiTrackEvent::MidiControlChange:
        return new CMidiControlEvent(id);
    case CMidiTrackEvent::MidiProgramChange:
        return new CMidiProgramChange(id);
    case CMidiTrackEvent::MidiChannelPressure:
        return new CMidiChannelPressure(id);
    case CMidiTrackEvent::MidiPitchBend:
        return new CMidiPitchBend(id);
    case CMidiTrackEvent::MidiSysEx:
        return new CMidiSysExEvent(id);
    case CMidiTrackEvent::MidiSysCommon:
        return new CMidiSysCommon(id, static_cast<CMidiSysExEvent::MidiSysExType>(subKind));
    case CMidiTrackEvent::MidiMeta:
        return CreateMetaEvent(id, subKind);
    default:
        return nullptr;
    }
}

// Each refusal comes before an event exists, so a false result leaves nothing to free and the
// measure as it was.
bool COpMidiEventIns::DoIt(CMidiMeasure* measure, unsigned id, long time, int kind, int subKind) {
    // A second event under one id would make every later lookup by that id ambiguous.
    if (measure == nullptr || measure->GetEventByID(id) != nullptr)
        return false;
    CMidiTrackEvent* event = CreateMidiEvent(id, kind, subKind);
    if (event == nullptr)
        return false;
    // The time is set first, so that the event already has its place in time when the measure
    // receives it.
    event->SetTimes(time, time);
    measure->InsertEvent(event);
    return true;
}

// A measure that can't be resolved arrives in DoIt as null and is refused there, so it needs no
// check of its own here.
bool COpMidiEventIns::Execute() {
    return DoIt(ResolveMeasure(*this), m_IDs[plEvent], m_nTime, m_nKind, m_nSubKind);
}

// The ids include the new event's own, so the inverse deletes exactly the event made here.
COperation* COpMidiEventIns::CreateInverted() {
    return MakeInverse<COpMidiEventDel>(m_IDs, m_nTime, m_nKind, m_nSubKind);
}

// ---- deletion

int COpMidiEventDel::SubKindOf(const CMidiTrackEvent* event) {
    // This relies on the numeric order of the kinds, with the channel messages below MidiSysEx. A
    // pitch bend gives 0, while a tempo event gives its meta type, which CreateMidiEvent needs to
    // pick the class again.
    return event->GetEventType() >= CMidiTrackEvent::MidiSysEx ? event->GetEventSubType() : 0;
}

// Everything the inverse needs is read now, while the event is alive; after Execute there is
// nothing left to ask. The event must not be null.
COpMidiEventDel::COpMidiEventDel(CMidiTrackEvent* event)
    : m_nTime(event->GetTime()), m_nKind(static_cast<int>(event->GetEventType())), m_nSubKind(SubKindOf(event)) {
    atompath::SetMidiEventPath(*this, event, m_IDs, m_Pointers);
}

COpMidiEventDel::COpMidiEventDel(const unsigned* ids, long time, int kind, int subKind)
    : m_nTime(time), m_nKind(kind), m_nSubKind(subKind) {
    std::copy(ids, ids + kLevels, m_IDs);
}

bool COpMidiEventDel::Execute() {
    CMidiTrackEvent* event = atompath::CMidiEventOf<CMidiTrackEvent>::Find(*this);
    // A note's end event goes with its note: alone, the note would sound on without an end, and no insertion makes
    // an end event again.
    if (event == nullptr || dynamic_cast<CMidiDurationEndEvent*>(event) != nullptr)
        return false;
    // GetMeasure relies on the path that Find has just resolved, so the two calls must stay in
    // this order.
    return event->RemoveSelfFromMeasure(GetMeasure(), true);
}

// The time handed on is the one read when the deletion was built, so build it when the event
// already stands where undo should put it back.
COperation* COpMidiEventDel::CreateInverted() {
    return MakeInverse<COpMidiEventIns>(m_IDs, m_nTime, m_nKind, m_nSubKind);
}

// ---- channel

namespace {

// The first instrument on the channel, else a new one made for it; refused only when none can be made (a model
// without document).
bool GiveInstrumentOfChannel(CMidi* midi, CMidiEvent* event, unsigned char channel) {
    CInstrumentList* list = midi ? midi->GetInstrumentList() : nullptr;
    CMidiInstrument* instrument = list ? list->GetInstrumentForChannel(channel) : nullptr;
    // A list can only have come from a model, so testing the list also covers midi. The first
    // lookup keeps a second instrument from being made for a channel that already has one.
    if (instrument == nullptr && list)
        instrument = midi->CreateInstrumentForChannel(channel);
    if (instrument == nullptr)
        return false;
    event->SetInstrument(instrument);
    return true;
}

} // namespace

COpMidiEventChanChg::COpMidiEventChanChg(CMidiEvent* event, unsigned char channel)
    : TSetAtom(event, event->GetInstrument() ? event->GetInstrument()->GetChannel() : static_cast<unsigned char>(0),
               channel) {}

// There is no atom here to supply the model, so it is taken from the event itself; Apply uses the
// atom's own.
bool COpMidiEventChanChg::DoIt(CMidiEvent* event, unsigned char channel) {
    return GiveInstrumentOfChannel(event->GetMidi(), event, channel);
}

bool COpMidiEventChanChg::Apply(CMidiEvent* event) {
    return GiveInstrumentOfChannel(GetMidi(), event, m_NewValue);
}

// ---- time and length of a note

COpMidiEventTimeDurationChg::COpMidiEventTimeDurationChg(CMidiNote* note, long time, long duration)
    : m_Old{note->GetAbsTime(), note->GetTotalDuration(MidiTimeReal), COpMidiEventDurationChg::PieceIds(note)},
      m_New{time, duration, {}} {
    atompath::SetMidiEventPath(*this, note, m_IDs, m_Pointers);
}

COpMidiEventTimeDurationChg::COpMidiEventTimeDurationChg(const unsigned* ids, Values oldValues, Values newValues,
                                                         unsigned systemAfter, unsigned measureAfter)
    : m_Old(std::move(oldValues)), m_New(std::move(newValues)), m_nSystemAfter(systemAfter),
      m_nMeasureAfter(measureAfter) {
    std::copy(ids, ids + kLevels, m_IDs);
}

bool COpMidiEventTimeDurationChg::Execute() {
    CMidiNote* note = atompath::CMidiEventOf<CMidiNote>::Find(*this);
    CMidiTrack* track = note ? GetTrack() : nullptr;
    // The piece ids go in by pointer. The list is empty in a freshly built atom, while an inverse
    // brings the ids the note's pieces had before the change.
    if (track == nullptr || !track->MoveNote(note, m_New.time, m_New.duration, &m_New.pieces))
        return false;
    // This must follow the move, as the note may now lie in another measure or system than the
    // path says.
    NoteWhereTheEventWent(note, m_nSystemAfter, m_nMeasureAfter);
    return true;
}

// Old and new places trade roles along with the values. If a note goes from measure id 12 to id
// 15, m_IDs holds 12 and m_nMeasureAfter 15; the inverse looks for the note under 15 and carries
// 12 as the place after. Inverted before Execute, a fresh atom would pass on system and measure
// ids of 0, and the note would not be found.
COperation* COpMidiEventTimeDurationChg::CreateInverted() {
    unsigned ids[kLevels];
    std::copy(m_IDs, m_IDs + kLevels, ids);
    ids[plSystem] = m_nSystemAfter;
    ids[plMeasure] = m_nMeasureAfter;
    return MakeInverse<COpMidiEventTimeDurationChg>(ids, m_New, m_Old, m_IDs[plSystem], m_IDs[plMeasure]);
}

} // namespace nv
