/*
 * Turns channel events into file bytes, playback messages and display text, and edits them with
 * undo. Reading goes through ReadData, and playback words are built on GetStatus, which takes
 * device and channel from the instrument the event is using. The instrument and its track keep use
 * counts, so changes of instrument go through SetInstrument. The Op methods first look for a
 * linked score symbol: if there is one, the edit is handed to it, otherwise an atom changes the
 * event. Insertions and typed removals are bracketed as one operation, and removals store the
 * values before the event goes.
 */
#include "Source/MIDI/MidiEvent.h"

#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Operations/MidiAtoms.h"
#include "Source/Operations/MidiEventAtoms.h"
#include "Source/Operations/MidiInstrumentAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Chunk.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/Staff.h"

#include <algorithm>

namespace nv {

namespace {

// Formats a plain decimal number, for pressures, bends and controller values as well as channels.
// It adds no offset, so a caller that wants channels counted from 1 adds the 1 itself.
CString ChannelNumberText(int value) {
    CString text;
    text.Format("%d", value);
    return text;
}

} // namespace

// ---- CMidiEvent

CMidiEvent::~CMidiEvent() {
    // Notes release their instrument themselves (both counts); by now this is a plain channel event's release.
    if (m_pInstrument) {
        // The pointer is cleared before the counts drop, so the event no longer names the
        // instrument while they change. The track is optional: an event outside a track gives back
        // just the instrument's own count.
        CMidiInstrument* old = m_pInstrument;
        m_pInstrument = nullptr;
        old->DecUseCount();
        if (CMidiTrack* track = GetTrack())
            track->DecUsage(old);
    }
}

// The old instrument is released before the new one is taken, and both counts (the instrument's
// and the track's) move together. The early return keeps a repeated call from touching them. Null
// is allowed and leaves the event without an instrument.
void CMidiEvent::SetInstrument(CMidiInstrument* instrument) {
    if (instrument == m_pInstrument)
        return;
    CMidiTrack* track = GetTrack();
    if (CMidiInstrument* old = m_pInstrument) {
        old->DecUseCount();
        if (track)
            track->DecUsage(old);
    }
    m_pInstrument = instrument;
    if (instrument) {
        instrument->IncUseCount();
        if (track)
            track->IncUsage(instrument);
    }
}

int CMidiEvent::GetVoiceOrChannel() const {
    if (const auto* chunk = dynamic_cast<const CChunk*>(GetCorrespondingScoreObject())) {
        // A voice outside 0..3 is not used as a result; the event then falls back to its
        // instrument's channel as if it had no score partner.
        const int voice = chunk->GetVoice();
        if (voice >= 0 && voice <= 3)
            return voice;
    }
    return m_pInstrument ? m_pInstrument->GetChannel() : -1;
}

unsigned CMidiEvent::GetStatus(int) const {
    // Without an instrument there is no device or channel to add, so the bare kind is returned.
    // With device 2, channel 3 and a kind of 0xB0 the result is 0x020000B3.
    const unsigned kind = GetEventType();
    if (!m_pInstrument)
        return kind;
    return (static_cast<unsigned>(m_pInstrument->GetDevice()) & 0xFF) << 24 | kind |
           (m_pInstrument->GetChannel() & 0x0Fu);
}

bool CMidiEvent::Write(CMidiFileHelper* file, MidiTimeType) {
    for (int i = 1; i <= GetNumMessages(); ++i) {
        // In a MIDI file each event needs a delta time before it. The one for message 1 is not
        // written here, so the loop adds a zero just from message 2 on, which puts the further
        // messages at the same moment.
        if (i > 1 && !file->WriteVariableLength(0))
            return false;
        // The message word holds the status in its lowest byte and the data bytes above it, so
        // 0x643CA1 is written as A1 3C 64. The device in the top byte is dropped. Kinds with a
        // single data byte must override this method, since three bytes are written per message.
        const unsigned message = GetShortMessage(i);
        const unsigned char bytes[3] = {static_cast<unsigned char>(message & 0xFF),
                                        static_cast<unsigned char>(message >> 8 & 0xFF),
                                        static_cast<unsigned char>(message >> 16 & 0xFF)};
        if (!file->WriteBytes(3, bytes))
            return false;
    }
    return true;
}

CString CMidiEvent::GetParamString(int kind, MidiTimeType type) const {
    // Voices and channels count from 0 inside and from 1 on display. An event with neither gives
    // -1, which shows as 0.
    if (kind == ParamChannel)
        return ChannelNumberText(GetVoiceOrChannel() + 1);
    return CMidiTrackEvent::GetParamString(kind, type);
}

bool CMidiEvent::ReadData(CMidiFileHelper* file, int n, unsigned char* bytes) {
    if (!file->ReadBytes(n, bytes))
        return false;
    // The top bit is cleared because MIDI data bytes have 7 bits. Callers read into a local buffer
    // and store from it after success, so a failed read leaves the event's values as they were.
    for (int i = 0; i < n; ++i)
        bytes[i] &= 0x7F;
    return true;
}

// The clone takes the instrument through SetInstrument and so counts as a use of its own, which
// its destructor gives back. The score link is not copied here.
void CMidiEvent::CopyBaseTo(CMidiEvent* clone) const {
    clone->SetTimes(GetTime(), GetDisplayTime());
    clone->SetInstrument(m_pInstrument);
}

// ---- channel pressure

CMidiTrackEvent* CMidiChannelPressure::Clone() const {
    auto* clone = new CMidiChannelPressure(GetID());
    CopyBaseTo(clone);
    clone->SetPressure(m_nPressure);
    return clone;
}

unsigned CMidiChannelPressure::GetShortMessage(int i) const {
    // The pressure is stored unmasked and cut to 7 bits on the way out. A pressure of 100 (0x64)
    // adds 0x6400 to the status word.
    return GetStatus(i) | (static_cast<unsigned>(m_nPressure) & 0x7F) << 8;
}

bool CMidiChannelPressure::Write(CMidiFileHelper* file, MidiTimeType) {
    // Channel pressure has one data byte in the MIDI format. The three bytes of the base method
    // would make a reader take the last one for the next delta time.
    const unsigned char bytes[2] = {StatusByte(), static_cast<unsigned char>(m_nPressure & 0x7F)};
    return file->WriteBytes(2, bytes);
}

bool CMidiChannelPressure::Read(CMidiFileHelper* file) {
    unsigned char byte = 0;
    if (!ReadData(file, 1, &byte))
        return false;
    m_nPressure = byte;
    return true;
}

CString CMidiChannelPressure::GetParamName(int kind) const {
    return kind == ParamP1 ? CString::LoadString_(kTextPressure) : CMidiEvent::GetParamName(kind);
}

CString CMidiChannelPressure::GetParamString(int kind, MidiTimeType type) const {
    return kind == ParamP1 ? ChannelNumberText(m_nPressure) : CMidiEvent::GetParamString(kind, type);
}

// ---- key pressure

void CMidiKeyPressure::SetPitch(int key) {
    m_nKey = CMidiNote::ClampPitch(key);
}

CMidiTrackEvent* CMidiKeyPressure::Clone() const {
    auto* clone = new CMidiKeyPressure(GetID());
    CopyBaseTo(clone);
    clone->SetPressure(GetPressure());
    clone->SetPitch(m_nKey);
    return clone;
}

// The key is the second byte and the pressure the third: key 60 and pressure 100 add 0x643C00 to
// the status. The key goes in as stored; the instrument's transposition is added in Write.
unsigned CMidiKeyPressure::GetShortMessage(int i) const {
    return GetStatus(i) | (static_cast<unsigned>(m_nKey) & 0x7F) << 8 |
           (static_cast<unsigned>(GetPressure()) & 0x7F) << 16;
}

bool CMidiKeyPressure::Write(CMidiFileHelper* file, MidiTimeType) {
    // The sum is clamped after the transposition, not before. Key 120 with a transposition of 12
    // gives 132 and is written as 127. An event without an instrument is written untransposed.
    const int transposition = GetInstrument() ? GetInstrument()->GetTransposition() : 0;
    const unsigned char bytes[3] = {StatusByte(),
                                    static_cast<unsigned char>(CMidiNote::ClampPitch(m_nKey + transposition)),
                                    static_cast<unsigned char>(GetPressure() & 0x7F)};
    return file->WriteBytes(3, bytes);
}

bool CMidiKeyPressure::Read(CMidiFileHelper* file) {
    unsigned char bytes[2] = {};
    if (!ReadData(file, 2, bytes))
        return false;
    SetPitch(bytes[0]);
    SetPressure(bytes[1]);
    return true;
}

CString CMidiKeyPressure::GetParamString(int kind, MidiTimeType type) const {
    return kind == ParamPitch ? CMidiNote::GetReadableNote(m_nKey) : CMidiChannelPressure::GetParamString(kind, type);
}

// ---- controllers

void CMidiControlEvent::SetValue(int value) {
    // The width depends on the controller number, so the number must be set first. A new event has
    // no controller and counts as 7-bit: 12800 set too early would be masked to 0, while under
    // controller 7 it is kept.
    m_nValue = IsMSB() ? value & 0x3FFF : value & 0x7F;
}

void CMidiControlEvent::SetMSBValue(int byte) {
    // Clearing the low bits fixes the order of calls: upper byte first, then lower.
    // SetMSBValue(96) gives 12288 and SetLSBValue(57) then makes 12345; the other way round the 57
    // would be lost.
    m_nValue = IsMSB() ? (byte & 0x7F) << 7 : 0;
}

void CMidiControlEvent::SetLSBValue(int byte) {
    m_nValue = IsMSB() ? (m_nValue & 0x3F80) | (byte & 0x7F) : byte & 0x7F;
}

int CMidiControlEvent::GetDisplayValue() const {
    if (IsMSB())
        return m_nValue >> 7 & 0x7F;
    if (m_nController < 64)
        return m_nValue & 0x7F;
    return m_nValue;
}

CString CMidiControlEvent::GetControllerName(int number) {
    // The clamp keeps the text id within the 128 controller names. An event whose controller was
    // never set reports number -1 and so gets the name of controller 0.
    return CString::LoadString_(kTextFirstController + static_cast<unsigned>(std::clamp(number, 0, 127)));
}

CMidiControlEvent::~CMidiControlEvent() {
    // The symbol's list holds a plain pointer to this event, so the event must leave the list
    // before it is gone.
    if (m_pScoreControl)
        m_pScoreControl->RemoveCorrespondingMidiControl(this);
}

void CMidiControlEvent::SetCorrespondingScoreControl(IControlChange* change, int index) {
    // The symbol's list keeps its side and calls back with SetScoreControlLink.
    if (change != m_pScoreControl && m_pScoreControl)
        m_pScoreControl->RemoveCorrespondingMidiControl(this);
    if (change)
        change->AddCorrespondingMidiControl(this, index);
    else
        SetScoreControlLink(nullptr, -1);
}

CMidiTrackEvent* CMidiControlEvent::Clone() const {
    auto* clone = new CMidiControlEvent(GetID());
    CopyBaseTo(clone);
    // The number comes before the value, because SetValue masks by the number. The clone has no
    // link to the score symbol.
    clone->SetControllerNumber(GetControllerNumber());
    clone->SetValue(m_nValue);
    return clone;
}

unsigned CMidiControlEvent::GetShortMessage(int i) const {
    // Indexes 0 and 1 both mean the main message, and a 7-bit controller gives that same message
    // for higher ones too. For controller 7 with value 12345, message 1 carries controller 7 with
    // 96 and message 2 carries controller 39 with 57.
    if (i < 0)
        return 0;
    if (i <= 1 || !IsMSB())
        return GetStatus(i) | (m_nController & 0xFF) << 8 | static_cast<unsigned>(MessageValue()) << 16;
    return GetStatus(i) | ((m_nController + 32) & 0xFF) << 8 | (static_cast<unsigned>(m_nValue) & 0x7F) << 16;
}

bool CMidiControlEvent::Write(CMidiFileHelper* file, MidiTimeType) {
    // A muted instrument's track is kept silent in the file by its volume.
    const bool silenced = m_nController == kVolume && GetInstrument() && GetInstrument()->GetMute();
    // One message is written whatever the width, so a 14-bit value goes out as its upper 7 bits:
    // 12345 is written as 96. Muting changes just the byte written; the stored value stays and
    // returns when the mute is lifted.
    const unsigned char bytes[3] = {StatusByte(), static_cast<unsigned char>(m_nController & 0xFF),
                                    static_cast<unsigned char>(silenced ? 0 : MessageValue())};
    return file->WriteBytes(3, bytes);
}

bool CMidiControlEvent::Read(CMidiFileHelper* file) {
    unsigned char bytes[2] = {};
    if (!ReadData(file, 2, bytes))
        return false;
    // The number is stored first because IsMSB on the next line tests it. A data byte of 96 for
    // controller 7 becomes 12288, with the low bits zero.
    m_nController = bytes[0];
    m_nValue = IsMSB() ? (bytes[1] << 7) & 0x3FFF : bytes[1] & 0x7F;
    return true;
}

CString CMidiControlEvent::GetParamName(int kind) const {
    if (kind == ParamP1)
        return CString::LoadString_(IsMSB() ? kTextMSB : kTextValue);
    if (kind == ParamP2 && IsMSB())
        return CString::LoadString_(kTextLSB);
    return CMidiEvent::GetParamName(kind);
}

CString CMidiControlEvent::GetParamString(int kind, MidiTimeType type) const {
    if (kind == ParamStatus)
        return GetControllerName(GetControllerNumber());
    if (kind == ParamP1)
        return ChannelNumberText(IsMSB() ? m_nValue >> 7 & 0x7F : GetDisplayValue());
    if (kind == ParamP2 && IsMSB())
        return ChannelNumberText(m_nValue & 0x7F);
    return CMidiEvent::GetParamString(kind, type);
}

// ---- pitch bend

void CMidiPitchBend::SetBend(int bend) {
    m_nBend = std::clamp(bend, kMinBend, kMaxBend);
}

CMidiTrackEvent* CMidiPitchBend::Clone() const {
    auto* clone = new CMidiPitchBend(GetID());
    CopyBaseTo(clone);
    clone->SetBend(m_nBend);
    return clone;
}

unsigned CMidiPitchBend::GetShortMessage(int i) const {
    const unsigned low = static_cast<unsigned>(m_nBend) & 0x7F;
    // Adding 8192 shifts the signed bend to 0..16383, as the wire format wants. The low byte needs
    // no shift, since 8192 is a multiple of 128. Bend 0 gives low 0 and high 64; bend -1 gives low
    // 127 and high 63.
    const unsigned high = static_cast<unsigned>((m_nBend + 8192) >> 7) & 0x7F;
    return GetStatus(i) | low << 8 | high << 16;
}

bool CMidiPitchBend::Read(CMidiFileHelper* file) {
    unsigned char bytes[2] = {};
    if (!ReadData(file, 2, bytes))
        return false;
    // The inverse of the packing in GetShortMessage. Two 7-bit bytes give -8192 to 8191 at the
    // extremes, so the result is already in range and needs no clamp.
    m_nBend = bytes[1] * 128 + bytes[0] - 8192;
    return true;
}

CString CMidiPitchBend::GetParamName(int kind) const {
    return kind == ParamP1 ? CString::LoadString_(kTextBend) : CMidiEvent::GetParamName(kind);
}

CString CMidiPitchBend::GetParamString(int kind, MidiTimeType type) const {
    return kind == ParamP1 ? ChannelNumberText(m_nBend) : CMidiEvent::GetParamString(kind, type);
}

// ---- program change

unsigned char CMidiProgramChange::GetInstrumentType() const {
    if (m_bDefault)
        return GetInstrument() ? GetInstrument()->GetBasicInstrument() : 0;
    return m_nProgram;
}

void CMidiProgramChange::SetInstrumentType(unsigned char program) {
    // The own program is stored in both cases, so it is there if the change later stops being a
    // default one. For a default change the instrument is altered as well, and with it the other
    // events that play on it.
    m_nProgram = program;
    if (m_bDefault && GetInstrument())
        GetInstrument()->SetBasicInstrument(program);
}

CMidiTrackEvent* CMidiProgramChange::Clone() const {
    auto* clone = new CMidiProgramChange(GetID());
    CopyBaseTo(clone);
    // A new event is not a default change, so this call stores the program in the clone and leaves
    // the shared instrument alone.
    clone->SetInstrumentType(GetInstrumentType());
    return clone;
}

unsigned CMidiProgramChange::GetShortMessage(int i) const {
    return GetStatus(i) | (static_cast<unsigned>(GetInstrumentType()) & 0x7F) << 8;
}

bool CMidiProgramChange::Write(CMidiFileHelper* file, MidiTimeType) {
    const unsigned char bytes[2] = {StatusByte(), static_cast<unsigned char>(GetInstrumentType() & 0x7F)};
    return file->WriteBytes(2, bytes);
}

bool CMidiProgramChange::Read(CMidiFileHelper* file) {
    unsigned char byte = 0;
    if (!ReadData(file, 1, &byte))
        return false;
    // The byte is stored directly, not through SetInstrumentType, so reading does not alter the
    // instrument's program.
    m_nProgram = byte;
    return true;
}

int CMidiProgramChange::GetVoiceOrChannel() const {
    const CMidiInstrument* instrument = GetInstrument();
    if (!instrument)
        return -1;
    if (const CStaff* staff = instrument->GetCorrespondingScoreStaff(nullptr))
        return staff->GetIndex();
    return instrument->GetChannel();
}

CString CMidiProgramChange::GetParamName(int kind) const {
    return kind == ParamP1 ? CString::LoadString_(kTextInstrument) : CMidiEvent::GetParamName(kind);
}

// ---- undoable changes

bool CMidiEvent::OpChangeInstrument(CScoreOperator* op, CMidiInstrument* instrument) {
    // The Op methods that change a value compare first, so an unchanged value counts as success
    // and records nothing to undo.
    if (instrument == GetInstrument())
        return true;
    return RecordOrApply<COpMidiEventInstrChg>(op, this, instrument);
}

bool CMidiChannelPressure::OpChangePressure(CScoreOperator* op, int pressure) {
    if (pressure == GetPressure())
        return true;
    if (auto* symbol = GetCorrespondingScoreChanPressure()) {
        symbol->SetPressure(op, pressure);
        return true;
    }
    return RecordOrApply<COpMidiChannelPressureChg>(op, this, pressure);
}

bool CMidiKeyPressure::OpChangePitch(CScoreOperator* op, int key) {
    if (key == GetPitch())
        return true;
    if (auto* symbol = GetCorrespondingScoreKeyPressure()) {
        symbol->SetKey(op, key);
        return true;
    }
    // The atom carries key and pressure together, so the current pressure is passed along to stay
    // as it is.
    return RecordOrApply<COpMidiKeyPressureChg>(op, this, MidiKeyPressureValue{GetPressure(), key});
}

bool CMidiControlEvent::OpChangeControl(CScoreOperator* op, int number, int value) {
    if (number == GetControllerNumber() && value == GetValue())
        return true;
    // With a link, the number passed in is ignored and the symbol receives the value for the
    // message at this event's index.
    if (m_pScoreControl) {
        // The symbol decides what it sends: only the value is its to change.
        m_pScoreControl->OpSetValue(op, m_nControlIndex, value);
        return true;
    }
    return RecordOrApply<COpMidiControlChg>(op, this, MidiControlValue{number, value});
}

void CMidiControlEvent::OpChangeTime(CScoreOperator* op, long t) {
    if (!m_pScoreControl) {
        CMidiEvent::OpChangeTime(op, t);
        return;
    }
    const CMidiMeasure* measure = GetMeasure();
    if (!measure || t == GetAbsTime())
        return;
    const CMidiSystem* here = measure->GetSystem();
    CMidiPart* part = here ? here->GetPart() : nullptr;
    // The system found must really contain the new time, with its end excluded: for a system from
    // 1000 to 2000, 2000 is refused and 1500 is passed on as 500 from its start. A time outside
    // leaves the message where it is.
    CMidiSystem* system = part ? part->GetSystemForTime(t, false) : nullptr;
    if (!system || t < system->GetStartTime() || t >= system->GetEndTime())
        return;
    m_pScoreControl->OpSetMidiTimePos(op, system, m_nControlIndex,
                                      static_cast<unsigned>(system->GetScoreTimePos(t - system->GetStartTime())));
}

void CMidiControlEvent::OpChangeVoice(CScoreOperator* op, int voice) {
    // The duration test comes first, so that such a symbol takes a permanent voice instead of the
    // general ChangeVoice. Without a link both casts give null and nothing happens.
    if (auto* duration = dynamic_cast<CDurationChunk*>(m_pScoreControl))
        duration->SetPermanentVoice(op, voice);
    else if (auto* chunk = dynamic_cast<CChunk*>(m_pScoreControl))
        chunk->ChangeVoice(op, voice);
}

int CMidiControlEvent::GetVoiceOrChannel() const {
    if (m_pScoreControl)
        return m_pScoreControl->GetControllerVoice(m_nControlIndex);
    return CMidiEvent::GetVoiceOrChannel();
}

bool CMidiPitchBend::OpChangeBend(CScoreOperator* op, int bend) {
    if (bend == GetBend())
        return true;
    if (auto* symbol = GetCorrespondingScorePitchBend()) {
        symbol->SetBend(op, bend);
        return true;
    }
    return RecordOrApply<COpMidiPitchBendChg>(op, this, bend);
}

// ---- undoable insertion and removal

namespace {

// One bracket of the operator for the life of the object; nothing without an operator.
class CMidiEventStep {
public:
    CMidiEventStep(CScoreOperator* op, unsigned stringId) : m_pOp(op) {
        if (m_pOp)
            m_pOp->BeginOperation(stringId);
    }
    ~CMidiEventStep() {
        if (m_pOp)
            m_pOp->FinishOperation();
    }
    // A copy would finish the same operation a second time.
    CMidiEventStep(const CMidiEventStep&) = delete;
    CMidiEventStep& operator=(const CMidiEventStep&) = delete;

private:
    CScoreOperator* m_pOp;
};

// A removal records the values it keeps only for undo: without a record there is nothing to give back.
template <class Atom, class... Args> void RecordValuesBeforeRemoval(CScoreOperator* op, Args&&... args) {
    // The atom sets the values the event already has, so nothing changes now. It must run before
    // the removal: undo goes backwards, so the event and its instrument return first and the
    // values are put back last.
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new Atom(args...));
}

} // namespace

bool CMidiEvent::OpChangeChannel(CScoreOperator* op, int channel) {
    // Channel 20 becomes 15 and -1 becomes 0 before the atom sees it. Both paths report whether
    // the change succeeded.
    const auto held = static_cast<unsigned char>(std::clamp(channel, 0, 15));
    if (CScoreOperator::IsRecording(op))
        return op->ExecuteAtom(new COpMidiEventChanChg(this, held));
    return COpMidiEventChanChg::DoIt(this, held);
}

void CMidiEvent::OpRemove(CScoreOperator* op) {
    // The instrument is released while the event is still in its track, so the track's count can
    // drop too. The base removal comes last, and nothing here uses the event after it.
    OpChangeInstrument(op, nullptr);
    CMidiTrackEvent::OpRemove(op);
}

CMidiChannelPressure* CMidiChannelPressure::OpInsert(CScoreOperator* op, CMidiMeasure* measure,
                                                     CMidiInstrument* instrument, long t, int pressure) {
    // The step joins the insertion, the instrument and the pressure into one undo. It closes on
    // every return, also when no event was made.
    CMidiEventStep step(op, kStepInsertEvent);
    auto* event = InsertBareEvent<CMidiChannelPressure>(op, measure, t, MidiChannelPressure);
    if (event) {
        event->OpChangeInstrument(op, instrument);
        event->OpChangePressure(op, pressure);
    }
    return event;
}

CMidiTrackEvent* CMidiChannelPressure::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) {
    return OpInsert(op, measure, GetInstrument(), t, GetPressure());
}

void CMidiChannelPressure::OpRemove(CScoreOperator* op) {
    CMidiEventStep step(op, kStepDeleteEvent);
    // The linked symbol is removed in place of the event, and the method returns without touching
    // the event further.
    if (auto* symbol = GetCorrespondingScoreChanPressure()) {
        symbol->Remove(op, nullptr);
        return;
    }
    RecordValuesBeforeRemoval<COpMidiChannelPressureChg>(op, this, GetPressure());
    CMidiEvent::OpRemove(op);
}

CMidiKeyPressure* CMidiKeyPressure::OpInsert(CScoreOperator* op, CMidiMeasure* measure, CMidiInstrument* instrument,
                                             long t, int pressure, int key) {
    CMidiEventStep step(op, kStepInsertEvent);
    auto* event = InsertBareEvent<CMidiKeyPressure>(op, measure, t, MidiKeyPressure);
    if (event) {
        event->OpChangeInstrument(op, instrument);
        event->OpChangePitch(op, key);
        event->OpChangePressure(op, pressure);
    }
    return event;
}

CMidiTrackEvent* CMidiKeyPressure::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) {
    return OpInsert(op, measure, GetInstrument(), t, GetPressure(), GetPitch());
}

void CMidiKeyPressure::OpRemove(CScoreOperator* op) {
    CMidiEventStep step(op, kStepDeleteEvent);
    if (auto* symbol = GetCorrespondingScoreKeyPressure()) {
        symbol->Remove(op, nullptr);
        return;
    }
    RecordValuesBeforeRemoval<COpMidiKeyPressureChg>(op, this, MidiKeyPressureValue{GetPressure(), GetPitch()});
    CMidiEvent::OpRemove(op);
}

CMidiControlEvent* CMidiControlEvent::OpInsert(CScoreOperator* op, CMidiMeasure* measure, CMidiInstrument* instrument,
                                               long t, int number, int value) {
    CMidiEventStep step(op, kStepInsertEvent);
    auto* event = InsertBareEvent<CMidiControlEvent>(op, measure, t, MidiControlChange);
    if (event) {
        event->OpChangeInstrument(op, instrument);
        // A new event has no controller number, so even a value of 0 is not mistaken for
        // unchanged, and the number gets set.
        event->OpChangeControl(op, number, value);
    }
    return event;
}

CMidiTrackEvent* CMidiControlEvent::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) {
    return OpInsert(op, measure, GetInstrument(), t, GetControllerNumber(), GetValue());
}

void CMidiControlEvent::OpRemove(CScoreOperator* op) {
    CMidiEventStep step(op, kStepDeleteEvent);
    if (auto* symbol = dynamic_cast<CMidiChunk*>(m_pScoreControl)) {
        symbol->Remove(op, nullptr);
        return;
    }
    RecordValuesBeforeRemoval<COpMidiControlChg>(op, this, MidiControlValue{GetControllerNumber(), GetValue()});
    CMidiEvent::OpRemove(op);
}

CMidiPitchBend* CMidiPitchBend::OpInsert(CScoreOperator* op, CMidiMeasure* measure, CMidiInstrument* instrument, long t,
                                         int bend) {
    CMidiEventStep step(op, kStepInsertEvent);
    auto* event = InsertBareEvent<CMidiPitchBend>(op, measure, t, MidiPitchBend);
    if (event) {
        event->OpChangeInstrument(op, instrument);
        event->OpChangeBend(op, bend);
    }
    return event;
}

CMidiTrackEvent* CMidiPitchBend::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) {
    return OpInsert(op, measure, GetInstrument(), t, GetBend());
}

void CMidiPitchBend::OpRemove(CScoreOperator* op) {
    CMidiEventStep step(op, kStepDeleteEvent);
    if (auto* symbol = GetCorrespondingScorePitchBend()) {
        symbol->Remove(op, nullptr);
        return;
    }
    RecordValuesBeforeRemoval<COpMidiPitchBendChg>(op, this, GetBend());
    CMidiEvent::OpRemove(op);
}

bool CMidiProgramChange::OpChangeInstrumentKind(CScoreOperator* op, unsigned char program) {
    // The comparison uses the effective program, so for a default change it tests the instrument's
    // program and not the event's own.
    if (program == GetInstrumentType())
        return true;
    if (!IsDefault()) {
        if (auto* symbol = GetCorrespondingScoreProgramChange()) {
            symbol->SetInstrumentType(op, program);
            return true;
        }
        return RecordOrApply<COpMidiPChChg>(op, this, MidiProgramValue{program, false});
    }
    // A default change plays its instrument's program: that program changes, for every event on the instrument.
    CMidiInstrument* instrument = GetInstrument();
    // A default change without an instrument already reports program 0, so asking for 0 has
    // returned true above. Any other program has nowhere to go and fails.
    if (instrument == nullptr)
        return false;
    if (CScoreOperator::IsRecording(op))
        return op->ExecuteAtom(new COpMidiInstrumentChg(instrument, program));
    instrument->SetBasicInstrument(program);
    return true;
}

CMidiProgramChange* CMidiProgramChange::OpInsert(CScoreOperator* op, CMidiMeasure* measure, CMidiInstrument* instrument,
                                                 long t, bool isDefault, unsigned char /*program*/) {
    // Checked before the step opens, so a refused insertion leaves no empty operation behind.
    if (instrument == nullptr)
        return nullptr;
    CMidiEventStep step(op, kStepInsertEvent);
    auto* event = InsertBareEvent<CMidiProgramChange>(op, measure, t, MidiProgramChange);
    if (event) {
        event->OpChangeInstrument(op, instrument);
        // A new change starts with its instrument's program (the program given is the score symbol's).
        RecordOrApply<COpMidiPChChg>(op, event, MidiProgramValue{instrument->GetBasicInstrument(), isDefault});
    }
    return event;
}

CMidiTrackEvent* CMidiProgramChange::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) {
    // The copy follows its instrument just when the target measure has no score measure. The 0
    // passed as program is not used, since OpInsert takes the instrument's; a source without an
    // instrument gives no copy.
    const bool isDefault = measure && measure->GetCorrespondingScoreMeasure() == nullptr;
    return OpInsert(op, measure, GetInstrument(), t, isDefault, 0);
}

void CMidiProgramChange::OpRemove(CScoreOperator* op) {
    CMidiEventStep step(op, kStepDeleteEvent);
    if (auto* symbol = GetCorrespondingScoreProgramChange()) {
        symbol->Remove(op, nullptr);
        return;
    }
    const CMidiTrack* track = GetTrack();
    // The instrument is left in place here as well. A default change in a track without a staff is
    // removed like any other.
    if (IsDefault() && track && track->GetCorrespondingStaff())
        return;
    RecordValuesBeforeRemoval<COpMidiPChChg>(op, this, MidiProgramValue{GetInstrumentType(), IsDefault()});
    CMidiEvent::OpRemove(op);
}

// ---- voices and instruments after a move

void CMidiEvent::OpChangeVoice(CScoreOperator* op, int voice) {
    CScoreSyncObject* partner = GetCorrespondingScoreObject();
    if (auto* duration = dynamic_cast<CDurationChunk*>(partner))
        duration->SetPermanentVoice(op, voice);
    else if (auto* chunk = dynamic_cast<CChunk*>(partner))
        chunk->ChangeVoice(op, voice);
}

void CMidiEvent::RepairInstrumentsAfterMove(CScoreOperator* op) {
    CMidiTrack* track = GetTrack();
    CMidiPart* part = track ? track->GetPart() : nullptr;
    if (!part || !m_pInstrument)
        return;
    // The lookup is limited to the event's own channel and device, so a repair swaps the
    // instrument without moving the event to another channel. When the part finds none, the
    // present instrument stays.
    CMidiInstrument* inForce =
        part->GetLastInstrumentForEvent(this, m_pInstrument->GetChannel(), m_pInstrument->GetDevice());
    if (inForce && inForce != m_pInstrument)
        OpChangeInstrument(op, inForce);
}

void CMidiProgramChange::RepairInstrumentsAfterMove(CScoreOperator* op) {
    if (CMidiTrack* track = GetTrack(); track && track->GetPart())
        track->GetPart()->CorrectInstruments(op);
}

// ---- typed score links

CChanPressureChunk* CMidiChannelPressure::GetCorrespondingScoreChanPressure() const {
    // The cast gives null both for no partner and for a partner of another kind. OpChangePressure
    // and OpRemove rely on this to choose between the symbol and the event itself; the other typed
    // getters below serve their classes in the same way.
    return dynamic_cast<CChanPressureChunk*>(GetCorrespondingScoreObject());
}

void CMidiChannelPressure::SetCorrespondingScoreChanPressure(CChanPressureChunk* symbol) {
    SetCorrespondingScoreObject(symbol);
}

CKeyPressureChunk* CMidiKeyPressure::GetCorrespondingScoreKeyPressure() const {
    return dynamic_cast<CKeyPressureChunk*>(GetCorrespondingScoreObject());
}

void CMidiKeyPressure::SetCorrespondingScoreKeyPressure(CKeyPressureChunk* symbol) {
    SetCorrespondingScoreObject(symbol);
}

CPitchBendChunk* CMidiPitchBend::GetCorrespondingScorePitchBend() const {
    return dynamic_cast<CPitchBendChunk*>(GetCorrespondingScoreObject());
}

void CMidiPitchBend::SetCorrespondingScorePitchBend(CPitchBendChunk* symbol) {
    SetCorrespondingScoreObject(symbol);
}

CProgramChangeChunk* CMidiProgramChange::GetCorrespondingScoreProgramChange() const {
    return dynamic_cast<CProgramChangeChunk*>(GetCorrespondingScoreObject());
}

void CMidiProgramChange::SetCorrespondingScoreProgramChange(CProgramChangeChunk* symbol) {
    SetCorrespondingScoreObject(symbol);
}

} // namespace nv
