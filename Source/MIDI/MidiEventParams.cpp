// The event-list columns of every event as value objects (GetParam) and the undoable changes that an edited value
// makes (SetParam). Each change is one step named after what it changes.
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiInstruments.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiParam.h"
#include "Source/MIDI/MidiSysExEvent.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTextEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Operations/MidiMetaAtoms.h"
#include "Source/Operations/ScoreOperator.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace nv {

namespace {

// Ids passed to BeginOperation as the name of the undo step. Several edits may share one:
// system-exclusive data, meta data and meta numbers all use kStepChangeMidiEvent. The tempo, time
// signature and text steps further down take their ids from an included header.
constexpr unsigned kStepChangeStartTime = 44152;    // "Change note start time"
constexpr unsigned kStepChangeNoteDuration = 44153; // "Change note duration"
constexpr unsigned kStepChangeMidiPitch = 137;      // "Edit note's MIDI pitch"
constexpr unsigned kStepChangeVelocity = 44143;     // "Change note velocity"
constexpr unsigned kStepChangeChannel = 44140;      // "Change midi channel"
constexpr unsigned kStepChangeInstrument = 44144;   // "Change instrument"
constexpr unsigned kStepChangePressure = 44145;     // "Change channel pressure"
constexpr unsigned kStepChangeKeyPressure = 44146;  // "Change key pressure"
constexpr unsigned kStepChangeController = 44147;   // "Change controller value"
constexpr unsigned kStepChangePitchBend = 44148;    // "Change pitch bend"
constexpr unsigned kStepChangeKeySignature = 44069; // "Change key signature"
constexpr unsigned kStepChangeVoice = 44095;        // "Change voice"
constexpr unsigned kStepChangeMidiEvent = 44149;    // "Change midi event"
constexpr unsigned kStepChangeSMPTE = 44150;        // "Change SMPTE offset"
constexpr int kEventParamRadix = 10;

// One undo step around a change.
template <class F> void InOneStep(CScoreOperator* op, unsigned name, F change) {
    // Without an operator the change still runs, only with no step around it. The callers capture
    // the same op and hand it on to the Op methods, so those receive the null as well.
    if (op)
        op->BeginOperation(name);
    change();
    if (op)
        op->FinishOperation();
}

// The time column of an event whose time the score owns has no value object.
bool IsTimeOwnedByScore(const CMidiTrackEvent* event) {
    // An event outside a measure, or in a measure without a system, counts as not owned, so its
    // time column stays.
    const CMidiMeasure* measure = event->GetMeasure();
    const CMidiSystem* system = measure ? measure->GetSystem() : nullptr;
    return system && system->GetCorrespondingScoreSystem();
}

// The value counted round the n voices or channels; a negative number counts back from the last.
int Wrapped(long value, long n) {
    // The remainder in C++ takes the sign of the value, so n is added and the remainder taken
    // again. With n = 16, 17 gives 1 and 16 gives 0; -1 gives -1, then 15, then 15. n must be
    // above zero.
    return static_cast<int>(((value % n) + n) % n);
}

// Column 1. A score-linked event's column is its voice: the score symbol moves, and the measure sorts its voices
// again. Any other event's is its channel.
void ChangeEventVoiceOrChannel(CMidiEvent* event, CScoreOperator* op, bool scoreLinked, long value) {
    // The same typed number means different things on the two paths: 5 becomes voice 1 on a linked
    // event (5 modulo 4) and channel 5 on a free one.
    if (scoreLinked) {
        InOneStep(op, kStepChangeVoice, [&] {
            // The voice has to change before the sort, which orders by the new voices. Both run in
            // one step, so one undo takes back both.
            event->OpChangeVoice(op, Wrapped(value, 4));
            event->ReorderScoreVoices(op);
        });
        return;
    }
    InOneStep(op, kStepChangeChannel, [&] { event->OpChangeChannel(op, Wrapped(value, 16)); });
}

// A data column (system-exclusive or meta data bytes) takes a byte-string value only, in one step.
template <class TChange> bool ChangeDataColumn(CScoreOperator* op, CMidiParam* param, TChange change) {
    // A null param also comes out of the cast as null, so a missing or wrongly typed value is
    // refused before a step is opened.
    auto* data = dynamic_cast<CMidiHexDataParam*>(param);
    if (!data)
        return false;
    InOneStep(op, kStepChangeMidiEvent, [&] { change(data->GetBytes()); });
    return true;
}

} // namespace

// ---- every track event: the time

CMidiParam* CMidiTrackEvent::GetParam(int kind) {
    // An event outside a measure has no time to offer, hence no object. The object is made anew on
    // each call and this method keeps no pointer to it, so it passes to whoever asked.
    if (kind == ParamTime && m_pMeasure)
        return new CMidiTimeParam(this, ParamTime, CString());
    return nullptr;
}

// The end of the chain: the derived classes forward here what they do not handle, a null param
// included, and what is not a time value is refused. Throughout these overrides the checks come
// before InOneStep, so a refusal with false leaves no empty undo step behind, and true means the
// value was accepted.
bool CMidiTrackEvent::SetParam(CScoreOperator* op, CMidiParam* param) {
    auto* time = dynamic_cast<CMidiTimeParam*>(param);
    if (!time || time->GetIndex() != ParamTime || !m_pMeasure)
        return false;
    // The repair belongs to the same step as the move, so undo restores time and instrument
    // together. It must follow OpChangeTime because it works from the new time, and m_pMeasure is
    // tested again since the check above was made before the move.
    InOneStep(op, kStepChangeStartTime, [&] {
        OpChangeTime(op, time->GetValue());
        // Moved among other program changes, a free event plays on the instrument in force at its new time; in a
        // score measure the score decides.
        if (m_pMeasure && !m_pMeasure->GetCorrespondingScoreMeasure())
            RepairInstrumentsAfterMove(op);
    });
    return true;
}

// ---- channel events

CMidiParam* CMidiEvent::GetParam(int kind) {
    // The number shown is a voice or a channel, matching the two meanings that
    // ChangeEventVoiceOrChannel gives the edited value.
    if (kind == ParamChannel)
        return new CMidiChannelParam(GetVoiceOrChannel(), this, ParamChannel, CString());
    return CMidiTrackEvent::GetParam(kind);
}

bool CMidiEvent::SetParam(CScoreOperator* op, CMidiParam* param) {
    // The index is tested before the type, so a value for another column reaches the base class
    // even though it may be numeric too.
    if (!param || param->GetIndex() != ParamChannel)
        return CMidiTrackEvent::SetParam(op, param);
    auto* value = dynamic_cast<CMidiNumericParam*>(param);
    if (!value)
        return false;
    // A score object decides that the number is a voice. CMidiControlEvent makes this choice by a
    // different link and therefore handles the column itself.
    ChangeEventVoiceOrChannel(this, op, GetCorrespondingScoreObject() != nullptr, value->GetValue());
    return true;
}

CMidiParam* CMidiChannelPressure::GetParam(int kind) {
    // The range 0 to 127 is that of a seven-bit MIDI data byte.
    if (kind == ParamP1)
        return new CMidiNumericBoundParam(GetPressure(), 0, 127, this, ParamP1, CString(), kEventParamRadix);
    return CMidiEvent::GetParam(kind);
}

bool CMidiChannelPressure::SetParam(CScoreOperator* op, CMidiParam* param) {
    if (!param || param->GetIndex() != ParamP1)
        return CMidiEvent::SetParam(op, param);
    auto* value = dynamic_cast<CMidiNumericParam*>(param);
    if (!value)
        return false;
    InOneStep(op, kStepChangePressure, [&] { OpChangePressure(op, static_cast<int>(value->GetValue())); });
    return true;
}

CMidiParam* CMidiKeyPressure::GetParam(int kind) {
    // Adds the pitch to the columns of CMidiChannelPressure; pressure, channel and time come from
    // there.
    if (kind == ParamPitch)
        return new CMidiPitchParam(GetPitch(), this, ParamPitch, CString());
    return CMidiChannelPressure::GetParam(kind);
}

bool CMidiKeyPressure::SetParam(CScoreOperator* op, CMidiParam* param) {
    // A pressure edit on this event goes to the base class, so its undo step bears the channel
    // pressure name; kStepChangeKeyPressure names the change of pitch.
    if (!param || param->GetIndex() != ParamPitch)
        return CMidiChannelPressure::SetParam(op, param);
    auto* value = dynamic_cast<CMidiNumericParam*>(param);
    if (!value)
        return false;
    InOneStep(op, kStepChangeKeyPressure, [&] { OpChangePitch(op, static_cast<int>(value->GetValue())); });
    return true;
}

CMidiParam* CMidiControlEvent::GetParam(int kind) {
    // For a controller where IsMSB holds, the value is a 14-bit number: the second column shows
    // its low seven bits, and SetParam takes the first column as the high seven. Other controllers
    // have no second column and get the base class's answer for it.
    if (kind == ParamP1)
        return new CMidiNumericBoundParam(GetDisplayValue() & 0x7F, 0, 127, this, ParamP1, CString(), kEventParamRadix);
    if (kind == ParamP2 && IsMSB())
        return new CMidiNumericBoundParam(GetValue() & 0x7F, 0, 127, this, ParamP2, CString(), kEventParamRadix);
    return CMidiEvent::GetParam(kind);
}

bool CMidiControlEvent::SetParam(CScoreOperator* op, CMidiParam* param) {
    if (param && param->GetIndex() == ParamChannel) {
        // A controller's voice is that of the score controller it mirrors, not of a one-symbol partner.
        auto* channel = dynamic_cast<CMidiNumericParam*>(param);
        // Checked here because this branch does not pass through CMidiEvent::SetParam, which would
        // otherwise refuse a value that is not numeric.
        if (!channel)
            return false;
        ChangeEventVoiceOrChannel(this, op, GetCorrespondingScoreControl() != nullptr, channel->GetValue());
        return true;
    }
    if (!param || (param->GetIndex() != ParamP1 && param->GetIndex() != ParamP2))
        return CMidiEvent::SetParam(op, param);
    auto* value = dynamic_cast<CMidiNumericParam*>(param);
    if (!value)
        return false;
    const int v = static_cast<int>(value->GetValue());
    int next = v;
    // Each column replaces its own seven bits and keeps the other seven. From 8197, which is 64
    // and 5, setting the first column to 65 gives 8320 + 5 = 8325, and setting the second to 10
    // gives 8192 + 10 = 8202. Without IsMSB the number is taken as the whole value.
    if (IsMSB())
        next =
            param->GetIndex() == ParamP1 ? ((v & 0x7F) << 7) | (GetValue() & 0x7F) : (v & 0x7F) | (GetValue() & 0x3F80);
    InOneStep(op, kStepChangeController, [&] {
        // An unchanged value records no controller change, though the edit still counts as
        // accepted. The controller number is passed along because OpChangeControl takes number and
        // value together.
        if (next != GetValue())
            OpChangeControl(op, GetControllerNumber(), next);
    });
    return true;
}

CMidiParam* CMidiPitchBend::GetParam(int kind) {
    // The whole bend is one number in one column, unlike the split value of a 14-bit controller.
    if (kind == ParamP1)
        return new CMidiNumericBoundParam(GetBend(), kMinBend, kMaxBend, this, ParamP1, CString(), kEventParamRadix);
    return CMidiEvent::GetParam(kind);
}

bool CMidiPitchBend::SetParam(CScoreOperator* op, CMidiParam* param) {
    if (!param || param->GetIndex() != ParamP1)
        return CMidiEvent::SetParam(op, param);
    auto* value = dynamic_cast<CMidiNumericParam*>(param);
    if (!value)
        return false;
    InOneStep(op, kStepChangePitchBend, [&] { OpChangeBend(op, static_cast<int>(value->GetValue())); });
    return true;
}

CMidiParam* CMidiProgramChange::GetParam(int kind) {
    if (kind == ParamP1)
        return new CMidiInstrumentParam(GetInstrumentType(), this, ParamP1, CString());
    // A null here means that the column offers no value to edit. In a MIDI without a score the
    // default change keeps both columns, and a change that is not the default keeps them in either
    // case.
    if ((kind == ParamChannel || kind == ParamTime) && IsDefault()) {
        // The change that states a score track's instrument stands where the track begins, on the staff's
        // instrument.
        const CMidi* midi = GetMidi();
        if (midi && midi->GetCorrespondingScore())
            return nullptr;
    }
    return CMidiEvent::GetParam(kind);
}

CString CMidiProgramChange::GetEventDescription() const {
    // The name depends on the instrument set of the list as well as on the type, so without a list
    // there is nothing to look up. A non-null list implies a non-null instrument, which is why
    // GetPercussion can be called after the first test. Percussion gets an empty text.
    const CMidiInstrument* instrument = GetInstrument();
    const CInstrumentList* list = instrument ? instrument->GetList() : nullptr;
    if (!list || instrument->GetPercussion())
        return CString();
    return CMidiInstruments::GetInstrName(GetInstrumentType(), static_cast<INSTR_IDENT>(list->GetInstrumentSet()));
}

CString CMidiProgramChange::GetParamString(int kind, MidiTimeType type) const {
    // With an instrument the column shows its description, even when that is empty, as for
    // percussion; without one the base class supplies the text.
    if (kind == ParamP1 && GetInstrument())
        return GetEventDescription();
    return CMidiEvent::GetParamString(kind, type);
}

bool CMidiProgramChange::SetParam(CScoreOperator* op, CMidiParam* param) {
    if (!param || param->GetIndex() != ParamP1)
        return CMidiEvent::SetParam(op, param);
    auto* value = dynamic_cast<CMidiNumericParam*>(param);
    if (!value)
        return false;
    // The clamp comes before the narrowing cast, which would otherwise wrap: 256 would turn into
    // program 0 and -3 into 253. Clamped, they become 127 and 0.
    InOneStep(op, kStepChangeInstrument,
              [&] { OpChangeInstrumentKind(op, static_cast<unsigned char>(std::clamp(value->GetValue(), 0L, 127L))); });
    return true;
}

// ---- notes

CMidiParam* CMidiNote::GetParam(int kind) {
    switch (kind) {
    case ParamDuration:
        return new CMidiDurationParam(this, ParamDuration, CString());
    case ParamPitch:
        return new CMidiPitchParam(GetPitch(), this, ParamPitch, CString());
    case ParamP1:
        // Velocity takes the first data column. Channel and time fall through to CMidiEvent, where
        // a note with a score object shows its voice.
        return new CMidiNumericBoundParam(GetDisplayVelocity(), 0, 127, this, ParamP1, CString(), kEventParamRadix,
                                          CMidiNumericBoundParam::kSettingVelocityFormat);
    default:
        return CMidiEvent::GetParam(kind);
    }
}

bool CMidiNote::SetParam(CScoreOperator* op, CMidiParam* param) {
    if (!param)
        return false;
    const int kind = param->GetIndex();
    // Sorted out by index first, so that the numeric cast below applies just to the three columns
    // a note handles itself.
    if (kind != ParamDuration && kind != ParamPitch && kind != ParamP1)
        return CMidiEvent::SetParam(op, param);
    auto* value = dynamic_cast<CMidiNumericParam*>(param);
    if (!value)
        return false;
    const long v = value->GetValue();
    if (kind == ParamDuration) {
        // A note outside a measure accepts the value without changing anything or opening a step.
        if (!GetMeasure())
            return true;
        InOneStep(op, kStepChangeNoteDuration, [&] {
            OpChangeDuration(op, v);
            // A free note that becomes longer or shorter gets the same instrument repair as a
            // moved event, inside the same step. A note with a score note is left out.
            if (!GetCorrespondingScoreNote())
                RepairInstrumentsAfterMove(op);
        });
    } else if (kind == ParamPitch) {
        // OpChangeNote sets pitch and velocity together, so each of these two branches passes the
        // current value of the other one to keep it.
        InOneStep(op, kStepChangeMidiPitch, [&] { OpChangeNote(op, static_cast<int>(v), GetVelocity()); });
    } else {
        InOneStep(op, kStepChangeVelocity, [&] { OpChangeNote(op, GetPitch(), static_cast<int>(v)); });
    }
    return true;
}

// An edit of the event that marks a note's end is turned into an edit of the note. It needs an
// owner that is a note, and goes to the first note of a tied chain, so that pitch, velocity and
// length are set on the chain as a whole.
bool CMidiDurationEndEvent::SetParam(CScoreOperator* op, CMidiParam* param) {
    auto* owner = dynamic_cast<CMidiNote*>(m_pOwner);
    if (!param || !owner)
        return false;
    CMidiNote* first = owner->GetFirstTiedNote();
    // Columns other than the time mean the same for the end as for the note, so the param is
    // handed on as it is.
    if (param->GetIndex() != ParamTime)
        return first->SetParam(op, param);
    auto* time = dynamic_cast<CMidiTimeParam*>(param);
    if (!time)
        return false;
    // The new end time becomes the chain's length from its first note.
    const long start = first->GetAbsTime(time->GetTimeType());
    // The start is read in the time type of the edited value, so the subtraction has one unit, and
    // the duration carries that type too. A start of 960 and a new end of 1440 give 480; an end of
    // 900, before the start, gives 0. The temporary lives on the stack because the note reads it
    // during the call.
    CMidiDurationParam duration(first, ParamDuration, CString());
    duration.SetTimeType(time->GetTimeType());
    duration.SetValue(std::max(0L, time->GetValue() - start));
    return first->SetParam(op, &duration);
}

// ---- system-exclusive and meta events

CMidiParam* CMidiSysExEvent::GetParam(int kind) {
    // Size and pointer come from the same stored data, so the column shows the whole message.
    if (kind == ParamP1)
        return new CMidiHexDataParam(static_cast<int>(GetData().size()), GetData().data(), this, ParamP1, CString(),
                                     -1);
    return CMidiTrackEvent::GetParam(kind);
}

bool CMidiSysExEvent::SetParam(CScoreOperator* op, CMidiParam* param) {
    if (!param || param->GetIndex() != ParamP1)
        return CMidiTrackEvent::SetParam(op, param);
    // The index has picked the column; ChangeDataColumn still refuses a param of that index that
    // does not carry bytes.
    return ChangeDataColumn(op, param, [&](const std::vector<unsigned char>& bytes) { OpChangeData(op, bytes); });
}

CMidiParam* CMidiMetaData::GetParam(int kind) {
    // The same data column as for system-exclusive events, but the other columns come from
    // CMidiMetaEvent.
    if (kind == ParamP1)
        return new CMidiHexDataParam(static_cast<int>(GetData().size()), GetData().data(), this, ParamP1, CString(),
                                     -1);
    return CMidiMetaEvent::GetParam(kind);
}

bool CMidiMetaData::SetParam(CScoreOperator* op, CMidiParam* param) {
    if (!param || param->GetIndex() != ParamP1)
        return CMidiMetaEvent::SetParam(op, param);
    return ChangeDataColumn(op, param, [&](const std::vector<unsigned char>& bytes) { OpChangeData(op, bytes); });
}

CMidiParam* CMidiMetaNumber::GetParam(int kind) {
    // A plain numeric param, with no range attached, unlike the bounded columns of most other
    // events.
    if (kind == ParamP1)
        return new CMidiNumericParam(static_cast<int>(GetValue()), this, ParamP1, CString(), kEventParamRadix);
    return CMidiMetaEvent::GetParam(kind);
}

bool CMidiMetaNumber::SetParam(CScoreOperator* op, CMidiParam* param) {
    if (!param || param->GetIndex() != ParamP1)
        return CMidiMetaEvent::SetParam(op, param);
    auto* value = dynamic_cast<CMidiNumericParam*>(param);
    if (!value)
        return false;
    InOneStep(op, kStepChangeMidiEvent, [&] { OpChangeValue(op, static_cast<unsigned>(value->GetValue())); });
    return true;
}

CMidiParam* CMidiMetaSMPTE::GetParam(int kind) {
    const CMidiMetaSMPTEOffset& offset = GetOffset();
    // Pairs each part of the offset with its largest value. The order is that of the columns,
    // counted from ParamP1, and must match the pointer table in SetParam: ParamP1 + 3 is frames, 0
    // to 29, in both.
    struct Field {
        int value;
        int maximum;
    };
    const Field fields[] = {{offset.m_nHours, 127},
                            {offset.m_nMinutes, 59},
                            {offset.m_nSeconds, 59},
                            {offset.m_nFrames, 29},
                            {offset.m_nFractions, 99}};
    if (kind >= ParamP1 && kind < ParamP1 + 5) {
        const Field& field = fields[kind - ParamP1];
        return new CMidiNumericBoundParam(field.value, 0, field.maximum, this, kind, CString(), kEventParamRadix);
    }
    return CMidiMetaEvent::GetParam(kind);
}

bool CMidiMetaSMPTE::SetParam(CScoreOperator* op, CMidiParam* param) {
    // A null param gets the index -1, which sends it to the branch below, where it is told apart
    // from a real param of another column and refused.
    const int kind = param ? param->GetIndex() : -1;
    if (kind < ParamP1 || kind >= ParamP1 + 5)
        return param ? CMidiMetaEvent::SetParam(op, param) : false;
    auto* value = dynamic_cast<CMidiNumericParam*>(param);
    if (!value)
        return false;
    // Works on a copy: one part is replaced, the other four keep their values, and the whole
    // offset goes into one change. The pointers refer to the copy, so the event itself is
    // untouched until OpChangeOffset.
    CMidiMetaSMPTEOffset offset = GetOffset();
    unsigned char* fields[] = {&offset.m_nHours, &offset.m_nMinutes, &offset.m_nSeconds, &offset.m_nFrames,
                               &offset.m_nFractions};
    *fields[kind - ParamP1] = static_cast<unsigned char>(value->GetValue());
    InOneStep(op, kStepChangeSMPTE, [&] { OpChangeOffset(op, offset); });
    return true;
}

CMidiParam* CMidiMetaKeySignature::GetParam(int kind) {
    if (kind == ParamP1)
        return new CMidiKeySignatureParam(this, ParamP1, CString());
    if (kind == ParamP2)
        return new CMidiTonalityParam(this, ParamP2, CString());
    // Where the score owns the signature's time the column is withheld; key and tonality above can
    // still be edited.
    if (kind == ParamTime && IsTimeOwnedByScore(this))
        return nullptr;
    return CMidiMetaEvent::GetParam(kind);
}

bool CMidiMetaKeySignature::SetParam(CScoreOperator* op, CMidiParam* param) {
    if (!param || (param->GetIndex() != ParamP1 && param->GetIndex() != ParamP2))
        return CMidiMetaEvent::SetParam(op, param);
    auto* value = dynamic_cast<CMidiNumericParam*>(param);
    if (!value)
        return false;
    if (param->GetIndex() == ParamP1) {
        InOneStep(op, kStepChangeKeySignature, [&] { OpChangeKey(op, static_cast<int>(value->GetValue())); });
        return true;
    }
    const int tonality = static_cast<int>(value->GetValue());
    InOneStep(op, kStepChangeKeySignature, [&] {
        // The change takes key and tonality as a pair, so the present key goes along unaltered. An
        // equal tonality, or an event outside a measure, records no change but is still reported
        // as accepted.
        if (tonality != GetTonality() && GetMeasure())
            RecordOrApply<COpMidiKeySignatureChg>(op, this, MidiKeySignatureValue{GetKey(), tonality});
    });
    return true;
}

CMidiParam* CMidiTempo::GetParam(int kind) {
    // The column shows beats per minute; SetParam converts back to the MIDI form, microseconds per
    // quarter.
    if (kind == ParamP1)
        return new CMidiNumericBoundParam(GetBPM(), 1, kMaxTempo, this, ParamP1, CString(), kEventParamRadix);
    return CMidiMetaEvent::GetParam(kind);
}

bool CMidiTempo::SetParam(CScoreOperator* op, CMidiParam* param) {
    if (!param)
        return false;
    if (param->GetIndex() != ParamP1)
        return CMidiMetaEvent::SetParam(op, param);
    // A minute has 60000000 microseconds, and dividing by the rate gives the length of a quarter:
    // 120 gives 500000 and 60000000 gives 1, the shortest whole number. The test stands before the
    // step, so a refused rate leaves no trace in the undo list.
    auto* value = dynamic_cast<CMidiNumericParam*>(param);
    // A beats-per-minute value outside this range has no tempo of microseconds per quarter.
    if (!value || value->GetValue() < 1 || value->GetValue() > 60000000)
        return false;
    InOneStep(op, kStepTempoProperties, [&] { OpChangeTempo(op, BPMToMidiTempo(value->GetValue())); });
    return true;
}

CMidiParam* CMidiTimeSignature::GetParam(int kind) {
    const CMidiTimeSignatureData signature = GetSignature();
    switch (kind) {
    case ParamP1:
        return new CMidiMetrumNumerator(this, ParamP1, CString());
    case ParamP2:
        return new CMidiMetrumDenominator(this, ParamP2, CString());
    // The two columns after the denominator have no names of their own and are counted on from
    // ParamP2. The param gets kind as its index, so SetParam can find the field again.
    case ParamP2 + 1:
        return new CMidiNumericBoundParam(signature.m_nClocks, 0, 255, this, kind, CString(), kEventParamRadix);
    case ParamP2 + 2:
        return new CMidiNumericBoundParam(signature.m_nThirtySeconds, 0, 255, this, kind, CString(), kEventParamRadix);
    case ParamTime:
        // A time that the score does not own leaves the switch and is answered by the base class.
        if (IsTimeOwnedByScore(this))
            return nullptr;
        break;
    default:
        break;
    }
    return CMidiMetaEvent::GetParam(kind);
}

bool CMidiTimeSignature::SetParam(CScoreOperator* op, CMidiParam* param) {
    if (!param)
        return false;
    const int kind = param->GetIndex();
    // One range test covers four columns, which requires ParamP1, ParamP2 and the two after it to
    // be consecutive.
    if (kind < ParamP1 || kind > ParamP2 + 2)
        return CMidiMetaEvent::SetParam(op, param);
    auto* value = dynamic_cast<CMidiNumericParam*>(param);
    if (!value)
        return false;
    const int v = static_cast<int>(value->GetValue());
    CMidiTimeSignatureData signature = GetSignature();
    // The order follows the columns, so kind - ParamP1 picks the field in the copy. For the
    // denominator, v & (v - 1) clears the lowest set bit, which leaves zero just for powers of
    // two: 8 & 7 is 0 and passes, 6 & 5 is 4 and is refused.
    int* fields[] = {&signature.m_nNumerator, &signature.m_nDenominator, &signature.m_nClocks,
                     &signature.m_nThirtySeconds};
    // A bar's denominator is a power of two; any other could be neither counted nor written.
    if (kind == ParamP2 && (v < 1 || v > CMidiSystem::kMaxDenominator || (v & (v - 1)) != 0))
        return false;
    *fields[kind - ParamP1] = v;
    InOneStep(op, kStepChangeTimeSignature, [&] { OpChangeSignature(op, signature); });
    return true;
}

CMidiParam* CMidiMetaText::GetParam(int kind) {
    if (kind == ParamP1)
        return new CMidiStringParam(GetText(), this, ParamP1, CString(), -1);
    return CMidiMetaEvent::GetParam(kind);
}

bool CMidiMetaText::SetParam(CScoreOperator* op, CMidiParam* param) {
    if (!param || param->GetIndex() != ParamP1)
        return CMidiMetaEvent::SetParam(op, param);
    auto* text = dynamic_cast<CMidiStringParam*>(param);
    if (!text)
        return false;
    // Both strings are held in locals because the views below point into them. Comparing by length
    // also covers bytes after an embedded zero. An unchanged text returns false here, so it leaves
    // no empty step.
    const CString next = text->GetString();
    const CString now = GetText();
    // Byte for byte: texts that differ only in case or encoding are different texts.
    if (std::string_view(next.GetString(), static_cast<size_t>(next.GetLength())) ==
        std::string_view(now.GetString(), static_cast<size_t>(now.GetLength())))
        return false;
    InOneStep(op, kStepChangeText, [&] { OpChangeText(op, next); });
    return true;
}

// Withholds just the time; the text column still comes from CMidiMetaText.
CMidiParam* CMidiLyricText::GetParam(int kind) {
    // A lyric on a note keeps the note's time.
    if (kind == ParamTime && GetCorrespondingVE())
        return nullptr;
    return CMidiMetaText::GetParam(kind);
}

} // namespace nv
