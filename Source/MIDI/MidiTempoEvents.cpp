/*
 * Converts tempo and time-signature meta events between file bytes, engine messages and column
 * text, and steers them into the measure that holds them. A tempo event answers from its own
 * field, while a time signature looks its values up through its measure and system on each
 * request. It therefore has to sit in a measure of a system before reading a body can have an
 * effect or writing can give anything but the default signature. Inserting and removing first
 * redirect the given measure to its system's tempo measure, then leave the work to the base class.
 */
#include "Source/MIDI/MidiTempoEvents.h"

#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/Score/TempoChunks.h"

#include <algorithm>

namespace nv {

namespace {
constexpr long kMicrosPerMinute = 60000000;
constexpr unsigned kEngineTempo = 0x89;
constexpr unsigned kEngineTimeSignature = 0x93;

// The code fills the top byte and the mask keeps the value out of it: 0x89 with 500000 (0x07A120)
// gives 0x8907A120.
unsigned EngineGeneralMessage(unsigned code, long value) {
    return code << 24 | (static_cast<unsigned>(value) & 0xFFFFFF);
}

// Where tempo and time-signature events live: the tempo measure of the measure's system (the measure itself when
// it has no system or the system no tempo measure).
CMidiMeasure* TempoMeasureFor(CMidiMeasure* measure) {
    CMidiSystem* system = measure ? measure->GetSystem() : nullptr;
    CMidiMeasure* tempo = system ? system->GetTempoMeasure() : nullptr;
    return tempo ? tempo : measure;
}

CString TempoNumberText(long value) {
    CString text;
    text.Format("%ld", value);
    return text;
}
} // namespace

bool CMidiTempo::InsertSelfToMeasure(CMidiMeasure* measure) {
    CMidiMeasure* target = TempoMeasureFor(measure);
    // Asked by another measure of the system while already in its tempo measure: it stays where it belongs.
    if (target != measure && target == GetMeasure())
        return true;
    return CMidiMetaEvent::InsertSelfToMeasure(target);
}

bool CMidiTempo::RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteEvent) {
    // The measure that holds the event is used as it stands, so an event can also leave a measure
    // that is not the tempo measure; any other measure is redirected.
    return CMidiMetaEvent::RemoveSelfFromMeasure(measure == GetMeasure() ? measure : TempoMeasureFor(measure),
                                                 deleteEvent);
}

CMidiTrackEvent* CMidiTempo::Clone() const {
    auto* clone = new CMidiTempo(GetID());
    clone->m_nTempo = m_nTempo;
    clone->SetTimes(GetTime(), GetDisplayTime());
    return clone;
}

bool CMidiTempo::Read(int length, CMidiFileHelper* file) {
    unsigned char body[3];
    // The length is tested first, so a short body consumes nothing and the old tempo stays. Of a
    // longer body only three bytes are read here.
    if (length < 3 || !file->ReadBytes(3, body))
        return false;
    // Most significant byte first: 07 A1 20 becomes 500000, which is 120 beats per minute.
    m_nTempo = static_cast<long>(body[0]) << 16 | static_cast<long>(body[1]) << 8 | body[2];
    return true;
}

CString CMidiTempo::GetParamName(int kind) const {
    return kind == ParamP1 ? CString::LoadString_(kTextColumnTempo) : CMidiMetaEvent::GetParamName(kind);
}

CString CMidiTempo::GetParamString(int kind, MidiTimeType type) const {
    return kind == ParamP1 ? TempoNumberText(GetBPM()) : CMidiMetaEvent::GetParamString(kind, type);
}

// Null when no score object is linked or the linked one is not a tempo change.
ITempoChange* CMidiTempo::GetCorrespondingScoreTempo() const {
    return dynamic_cast<ITempoChange*>(GetCorrespondingScoreObject());
}

void CMidiTempo::SetCorrespondingScoreTempo(ITempoChange* tempo) {
    SetCorrespondingScoreObject(dynamic_cast<CScoreSyncObject*>(tempo));
}

// Integer division drops the fraction, so a round trip can shift the tempo: 461000 gives 130, and
// 130 gives 461538. The upper bound keeps valid results at 1 or more, leaving 0 to mean an invalid
// value.
long CMidiTempo::MidiTempoToBPM(long tempo) {
    return tempo > 0 && tempo <= kMicrosPerMinute ? kMicrosPerMinute / tempo : 0;
}

// 1 to 3 beats per minute give tempos beyond three bytes (3 gives 20000000), which are held to the
// maximum when sent or written.
long CMidiTempo::BPMToMidiTempo(long bpm) {
    return bpm > 0 && bpm <= kMicrosPerMinute ? kMicrosPerMinute / bpm : 0;
}

unsigned CMidiTempo::GetShortMessage(int i) const {
    // The index is negated for the earlier event, so the call goes back one event and no further.
    if (i < 0)
        if (const CMidiTrackEvent* previous = GetPreviousOfSameType())
            return previous->GetShortMessage(-i);
    // Clamping comes before the packing mask, which would otherwise cut 20000000 to 3222784, a
    // much faster tempo.
    return EngineGeneralMessage(kEngineTempo, std::clamp(m_nTempo, 0L, kMaxTempo));
}

bool CMidiTempo::Write(CMidiFileHelper* file, MidiTimeType) {
    const unsigned tempo = static_cast<unsigned>(std::clamp(m_nTempo, 0L, kMaxTempo));
    unsigned char bytes[6] = {0xFF,
                              static_cast<unsigned char>(MetaTempo),
                              3,
                              static_cast<unsigned char>(tempo >> 16),
                              static_cast<unsigned char>(tempo >> 8),
                              static_cast<unsigned char>(tempo)};
    return file->WriteBytes(6, bytes);
}

bool CMidiTimeSignature::InsertSelfToMeasure(CMidiMeasure* measure) {
    CMidiMeasure* target = TempoMeasureFor(measure);
    if (target != measure && target == GetMeasure())
        return true;
    return CMidiMetaEvent::InsertSelfToMeasure(target);
}

bool CMidiTimeSignature::RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteEvent) {
    return CMidiMetaEvent::RemoveSelfFromMeasure(measure == GetMeasure() ? measure : TempoMeasureFor(measure),
                                                 deleteEvent);
}

CMidiTrackEvent* CMidiTimeSignature::Clone() const {
    auto* clone = new CMidiTimeSignature(GetID());
    // The signature is not copied: the clone reports that of whichever system it is put into, and
    // the default until then.
    clone->SetTimes(0, 0);
    return clone;
}

bool CMidiTimeSignature::Read(int length, CMidiFileHelper* file) {
    unsigned char body[4];
    if (length < 4 || !file->ReadBytes(4, body))
        return false;
    // 1 << 8 and beyond has no eight-bit denominator; a zero one would make the bar length meaningless.
    if (body[1] > kMaxDenominatorPower)
        return true;
    CMidiMeasure* measure = GetMeasure();
    // Without a system the four bytes are consumed and dropped, still with success. A body of 6,
    // 3, 24, 8 sets 6/8; a power of 7 gives 128, which the system stores as 64.
    if (CMidiSystem* system = measure ? measure->GetSystem() : nullptr)
        system->SetSignature(body[0], 1 << body[1], body[2], body[3]);
    return true;
}

CString CMidiTimeSignature::GetParamName(int kind) const {
    if (kind >= ParamP1 && kind < ParamP1 + 4)
        return CString::LoadString_(kTextColumnNumerator + static_cast<unsigned>(kind - ParamP1));
    return CMidiMetaEvent::GetParamName(kind);
}

CString CMidiTimeSignature::GetParamString(int kind, MidiTimeType type) const {
    const CMidiTimeSignatureData data = GetSignature();
    // The order must match the columns and the text numbers from kTextColumnNumerator on, since
    // both are indexed by the distance from ParamP1.
    const int fields[4] = {data.m_nNumerator, data.m_nDenominator, data.m_nClocks, data.m_nThirtySeconds};
    if (kind >= ParamP1 && kind < ParamP1 + 4)
        return TempoNumberText(fields[kind - ParamP1]);
    return CMidiMetaEvent::GetParamString(kind, type);
}

CMidiTimeSignatureData CMidiTimeSignature::GetSignature() const {
    const CMidiMeasure* measure = GetMeasure();
    const CMidiSystem* system = measure ? measure->GetSystem() : nullptr;
    return system ? system->GetSignature() : CMidiTimeSignatureData{};
}

int CMidiTimeSignature::DenominatorPower(int denominator) {
    int power = 0;
    // Halving is integral, so 64 gives 6 and 6 gives 2 (6, 3, 1).
    for (int d = denominator; d > 1; d /= 2)
        ++power;
    return power;
}

unsigned CMidiTimeSignature::GetShortMessage(int i) const {
    if (i < 0)
        if (const CMidiTrackEvent* previous = GetPreviousOfSameType())
            return previous->GetShortMessage(-i);
    const CMidiTimeSignatureData data = GetSignature();
    // The numerator takes bits 16 to 23, the power bits 8 to 15, and the lowest byte stays 0: 6/8
    // gives 0x93060300.
    return EngineGeneralMessage(kEngineTimeSignature,
                                (data.m_nNumerator << 16) + (DenominatorPower(data.m_nDenominator) << 8));
}

bool CMidiTimeSignature::Write(CMidiFileHelper* file, MidiTimeType) {
    // Taken from the system at the moment of writing, so later changes to the bar's signature
    // reach the file without touching the event.
    const CMidiTimeSignatureData data = GetSignature();
    unsigned char bytes[7] = {0xFF,
                              static_cast<unsigned char>(MetaTimeSignature),
                              4,
                              static_cast<unsigned char>(data.m_nNumerator),
                              static_cast<unsigned char>(DenominatorPower(data.m_nDenominator)),
                              static_cast<unsigned char>(data.m_nClocks),
                              static_cast<unsigned char>(data.m_nThirtySeconds)};
    return file->WriteBytes(7, bytes);
}

} // namespace nv
