/*
 * Turns meta events into file bytes, back from them, into copies and into event-list text. A
 * concrete event writes its header through WriteHeader and then its body, while Read gets the body
 * alone, its length already known. GetMetaData and SetMetaData are built on that virtual pair, so
 * a score chunk can be given an event's body without knowing its class. For the list, a class
 * answers for its own columns and passes other kinds up to its base, ending at CMidiTrackEvent.
 */
#include "Source/MIDI/MidiMetaEvent.h"

#include "Source/MIDI/MidiEventTexts.h"
#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Score/MidiChunk.h"

#include <algorithm>
#include <cstdlib>

namespace nv {

namespace {

// Meta types and the ids of their event-list names.
constexpr CMidiKindText kMetaTypeNames[] = {
    {CMidiMetaEvent::MetaSequenceNumber, 20506}, {CMidiMetaEvent::MetaText, 20507},
    {CMidiMetaEvent::MetaCopyright, 20508},      {CMidiMetaEvent::MetaTrackName, 20509},
    {CMidiMetaEvent::MetaInstrumentName, 20510}, {CMidiMetaEvent::MetaLyric, 20511},
    {CMidiMetaEvent::MetaMarker, 20512},         {CMidiMetaEvent::MetaCuePoint, 20513},
    {CMidiMetaEvent::MetaProgramName, 20542},    {CMidiMetaEvent::MetaDeviceName, 20541},
    {CMidiMetaEvent::MetaChannelPrefix, 20514},  {CMidiMetaEvent::MetaPortPrefix, 20540},
    {CMidiMetaEvent::MetaEndOfTrack, 20515},     {CMidiMetaEvent::MetaTempo, 20516},
    {CMidiMetaEvent::MetaSMPTEOffset, 20517},    {CMidiMetaEvent::MetaTimeSignature, 20518},
    {CMidiMetaEvent::MetaKeySignature, 20519},   {CMidiMetaEvent::MetaSequencerSpecific, 20520},
};
constexpr unsigned kTextUndefinedMeta = 20521;
constexpr int kSMPTEBytes = 5;

CString MetaNumberText(long value) {
    CString text;
    text.Format("%ld", value);
    return text;
}

// A clone's times are the original's.
CMidiTrackEvent* WithTimesOf(CMidiTrackEvent* clone, const CMidiTrackEvent& original) {
    // Both times are set together, because the clones are built from id and payload alone and
    // carry no times before this call.
    clone->SetTimes(original.GetTime(), original.GetDisplayTime());
    return clone;
}

} // namespace

// ---- CMidiMetaEvent

CString CMidiMetaEvent::GetMetaEventName(int type) {
    return MidiKindName(kMetaTypeNames, type, kTextUndefinedMeta);
}

CString CMidiMetaEvent::GetParamName(int kind) const {
    // One generic label serves every parameter column here; classes with named parameters answer
    // for those first and fall back to this.
    if (kind >= ParamP1)
        return CString::LoadString_(kTextColumnValue);
    return CMidiTrackEvent::GetParamName(kind);
}

CString CMidiMetaEvent::GetParamString(int kind, MidiTimeType type) const {
    if (kind == ParamStatus)
        return GetMetaEventName(m_nMetaType);
    return CMidiTrackEvent::GetParamString(kind, type);
}

// The length must equal the number of body bytes the caller writes next, since GetMetaData reads
// it back to find the body. The two fixed bytes in front of it are what GetMetaData skips.
bool CMidiMetaEvent::WriteHeader(CMidiFileHelper* file, long length) const {
    const unsigned char head[2] = {0xFF, static_cast<unsigned char>(m_nMetaType)};
    return file->WriteBytes(2, head) && file->WriteVariableLength(length);
}

// Lets the event write itself into a memory file and cuts the header off again, so a class needs
// only Write to supply its body. A failed write and an event without a body both give an empty
// vector.
std::vector<unsigned char> CMidiMetaEvent::GetMetaData() {
    CMidiFileHelper file(0, nullptr);
    if (!Write(&file, MidiTimeReal))
        return {};
    // Writing leaves the position at the end, so it is taken before the rewind. For a two-byte
    // number the end is 5: two header bytes, one length byte, two body bytes.
    const int end = file.GetPosition();
    file.SetPosition(2);
    const long length = file.ReadVariableLength();
    if (length <= 0)
        return {};
    // The copy is held to the bytes really written, even if the header states a longer length.
    const int count = static_cast<int>(std::min<long>(length, end - file.GetPosition()));
    if (count <= 0)
        return {};
    std::vector<unsigned char> body(static_cast<size_t>(count));
    file.ReadBytes(count, body.data());
    return body;
}

// Takes a body without header, as GetMetaData returns it. Read's result is not passed on: a
// number, SMPTE offset or key signature that refuses the bytes keeps its former value.
void CMidiMetaEvent::SetMetaData(const std::vector<unsigned char>& bytes) {
    CMidiFileHelper file(static_cast<int>(bytes.size()), bytes.empty() ? nullptr : bytes.data());
    Read(static_cast<int>(bytes.size()), &file);
}

CMetaEvChunk* CMidiMetaEvent::GetCorrespondingScoreMeta() const {
    // The cast also gives null when the score partner is not a meta chunk, so callers need only
    // one test.
    return dynamic_cast<CMetaEvChunk*>(GetCorrespondingScoreObject());
}

void CMidiMetaEvent::SetCorrespondingScoreMeta(CMetaEvChunk* chunk) {
    SetCorrespondingScoreObject(chunk);
}

void CMidiMetaEvent::OpUpdateScoreChunk(CScoreOperator* op) {
    if (CMetaEvChunk* chunk = GetCorrespondingScoreMeta())
        chunk->SetMetaData(op, GetMetaData());
}

// Both the measure and its system must have a score partner; a null measure gives false.
bool CMidiMetaEvent::CanInsertScoreChunk(const CMidiMeasure* measure) {
    const CMidiSystem* system = measure ? measure->GetSystem() : nullptr;
    return measure && measure->GetCorrespondingScoreMeasure() && system && system->GetCorrespondingScoreSystem();
}

// Searches the whole track, not just this event's measure, matching event type and meta type; null
// without a track.
const CMidiTrackEvent* CMidiMetaEvent::GetPreviousOfSameType() const {
    const CMidiTrack* track = GetTrack();
    return track ? track->GetLastEventForTime(GetAbsTime(), GetEventType(), m_nMetaType) : nullptr;
}

// ---- CMidiMetaData

CMidiTrackEvent* CMidiMetaData::Clone() const {
    // The clone has the same id as its source. Only id, type, data and times are handed over here.
    auto* clone = new CMidiMetaData(GetID(), static_cast<MidiMetaEventType>(GetMetaType()));
    clone->m_Data = m_Data;
    return WithTimesOf(clone, *this);
}

bool CMidiMetaData::Write(CMidiFileHelper* file, MidiTimeType) {
    const int count = static_cast<int>(m_Data.size());
    return WriteHeader(file, count) && file->WriteBytes(count, m_Data.data());
}

bool CMidiMetaData::Read(int length, CMidiFileHelper* file) {
    return file->ReadBody(length, m_Data);
}

CString CMidiMetaData::GetParamString(int kind, MidiTimeType type) const {
    if (kind != ParamP1)
        return CMidiMetaEvent::GetParamString(kind, type);
    return MidiHexBytes(m_Data);
}

// ---- CMidiMetaNumber

int CMidiMetaNumber::DefaultByteLength(int type) {
    switch (type) {
    case MetaChannelPrefix:
    case MetaPortPrefix:
        return 1;
    case MetaSequenceNumber:
        return 2;
    default:
        return 4;
    }
}

// A byte length of zero or less selects the type's default. The chosen width then rules both Write
// and Read, which is why Clone passes it on.
CMidiMetaNumber::CMidiMetaNumber(unsigned id, int byteLength, MidiMetaEventType type)
    : CMidiMetaEvent(id, type), m_nByteLength(byteLength > 0 ? byteLength : DefaultByteLength(type)) {}

CMidiTrackEvent* CMidiMetaNumber::Clone() const {
    auto* clone = new CMidiMetaNumber(GetID(), m_nByteLength, static_cast<MidiMetaEventType>(GetMetaType()));
    clone->m_nValue = m_nValue;
    return WithTimesOf(clone, *this);
}

bool CMidiMetaNumber::Write(CMidiFileHelper* file, MidiTimeType) {
    if (!WriteHeader(file, m_nByteLength))
        return false;
    // Highest byte first: 300 in two bytes goes out as 0x01, then 0x2C.
    for (int i = m_nByteLength - 1; i >= 0; --i) {
        // Bytes above the value's 32 bits are zero.
        const int shift = 8 * i;
        // Shifting a 32-bit value by 32 or more is undefined in C++, hence the test before the
        // shift.
        const unsigned char byte = shift < 32 ? static_cast<unsigned char>(m_nValue >> shift) : 0;
        if (!file->WriteBytes(1, &byte))
            return false;
    }
    return true;
}

bool CMidiMetaNumber::Read(int length, CMidiFileHelper* file) {
    // Checked before anything is read, so a short body consumes nothing and leaves the value as it
    // was.
    if (length < m_nByteLength || file->Remaining() < m_nByteLength)
        return false;
    // Gathered in a local and stored at the end: 0x01, 0x2C gives 1 * 256 + 44 = 300.
    unsigned value = 0;
    for (int i = 0; i < m_nByteLength; ++i) {
        unsigned char byte = 0;
        file->ReadBytes(1, &byte);
        value = value << 8 | byte; // of a longer number only the last four bytes stay
    }
    m_nValue = value;
    return true;
}

CString CMidiMetaNumber::GetParamString(int kind, MidiTimeType type) const {
    if (kind != ParamP1)
        return CMidiMetaEvent::GetParamString(kind, type);
    return MetaNumberText(static_cast<int>(m_nValue));
}

// ---- CMidiMetaSMPTE

CMidiTrackEvent* CMidiMetaSMPTE::Clone() const {
    auto* clone = new CMidiMetaSMPTE(GetID());
    clone->m_Offset = m_Offset;
    return WithTimesOf(clone, *this);
}

bool CMidiMetaSMPTE::Write(CMidiFileHelper* file, MidiTimeType) {
    const unsigned char body[kSMPTEBytes] = {m_Offset.m_nHours, m_Offset.m_nMinutes, m_Offset.m_nSeconds,
                                             m_Offset.m_nFrames, m_Offset.m_nFractions};
    return WriteHeader(file, kSMPTEBytes) && file->WriteBytes(kSMPTEBytes, body);
}

bool CMidiMetaSMPTE::Read(int length, CMidiFileHelper* file) {
    unsigned char body[kSMPTEBytes];
    // The length is tested first, so a body stated as too short is refused without moving the file
    // position.
    if (length < kSMPTEBytes || !file->ReadBytes(kSMPTEBytes, body))
        return false;
    m_Offset = {body[0], body[1], body[2], body[3], body[4]};
    return true;
}

CString CMidiMetaSMPTE::GetParamName(int kind) const {
    // The label ids must run consecutively from the hours, in the order of the fields array in
    // GetParamString: ParamP1 + 2 picks the third label and the seconds.
    if (kind >= ParamP1 && kind < ParamP1 + kSMPTEBytes)
        return CString::LoadString_(kTextColumnHours + static_cast<unsigned>(kind - ParamP1));
    return CMidiMetaEvent::GetParamName(kind);
}

CString CMidiMetaSMPTE::GetParamString(int kind, MidiTimeType type) const {
    const unsigned char fields[kSMPTEBytes] = {m_Offset.m_nHours, m_Offset.m_nMinutes, m_Offset.m_nSeconds,
                                               m_Offset.m_nFrames, m_Offset.m_nFractions};
    if (kind >= ParamP1 && kind < ParamP1 + kSMPTEBytes)
        return MetaNumberText(fields[kind - ParamP1]);
    return CMidiMetaEvent::GetParamString(kind, type);
}

// ---- CMidiMetaKeySignature

CMidiTrackEvent* CMidiMetaKeySignature::Clone() const {
    auto* clone = new CMidiMetaKeySignature(GetID());
    clone->m_nKey = m_nKey;
    clone->m_nTonality = m_nTonality;
    return WithTimesOf(clone, *this);
}

void CMidiMetaKeySignature::SetKey(int key) {
    // Read comes through here too, so a key from a file is held within the same range as one set
    // by an edit.
    m_nKey = std::clamp(key, -kMaxKey, kMaxKey);
}

bool CMidiMetaKeySignature::Write(CMidiFileHelper* file, MidiTimeType) {
    // A flat key is stored as a two's complement byte: -3 becomes 0xFD.
    const unsigned char body[2] = {static_cast<unsigned char>(static_cast<signed char>(m_nKey)),
                                   static_cast<unsigned char>(m_nTonality)};
    return WriteHeader(file, 2) && file->WriteBytes(2, body);
}

bool CMidiMetaKeySignature::Read(int length, CMidiFileHelper* file) {
    unsigned char body[2];
    if (length < 2 || !file->ReadBytes(2, body))
        return false;
    // The signed cast restores the sign, 0xFD giving -3; without it the byte would count as 253
    // and be clamped to the highest sharp key.
    SetKey(static_cast<signed char>(body[0]));
    m_nTonality = body[1];
    return true;
}

CString CMidiMetaKeySignature::GetParamName(int kind) const {
    if (kind == ParamP1)
        return CString::LoadString_(kTextColumnKey);
    if (kind == ParamP2)
        return CString::LoadString_(kTextColumnTonality);
    return CMidiMetaEvent::GetParamName(kind);
}

CString CMidiMetaKeySignature::GetParamString(int kind, MidiTimeType type) const {
    if (kind == ParamP1) {
        // The text counts accidentals rather than naming the key: -3 shows "3 b", 2 shows "2 #",
        // and only 0 shows a letter.
        if (m_nKey == 0)
            return CString("C");
        CString text;
        text.Format(m_nKey < 0 ? "%d b" : "%d #", std::abs(m_nKey));
        return text;
    }
    // Every stored value other than Major shows as minor.
    if (kind == ParamP2)
        return CString::LoadString_(m_nTonality == Major ? kTextMajor : kTextMinor);
    return CMidiMetaEvent::GetParamString(kind, type);
}

// ---- CMidiMetaEOT

CMidiTrackEvent* CMidiMetaEOT::Clone() const {
    return WithTimesOf(new CMidiMetaEOT(GetID()), *this);
}

bool CMidiMetaEOT::Write(CMidiFileHelper* file, MidiTimeType) {
    // The header with length 0 is the whole event, so GetMetaData returns an empty vector for it.
    return WriteHeader(file, 0);
}

} // namespace nv
