/*
 * Stores, reads, writes and names the system messages of a MIDI file. The base class keeps the
 * bytes as one block, while the escaped form splits off the first byte as its kind, so Write and
 * GetSysExData put that byte back in front and Read and SetSysExData take it off again.
 */
#include "Source/MIDI/MidiSysExEvent.h"

#include "Source/MIDI/MidiEventTexts.h"
#include "Source/MIDI/MidiFileHelper.h"
#include "Source/Score/MidiChunk.h"

namespace nv {

namespace {

// Pairs a system kind with the id of its text; a kind without an entry gets kTextSimpleSystem.
constexpr CMidiKindText kSysExTypeNames[] = {
    {CMidiSysExEvent::SysExclusive, 20491},        {CMidiSysExEvent::SysTimeCode, 20493},
    {CMidiSysExEvent::SysSongPosition, 20494},     {CMidiSysExEvent::SysSongSelection, 20495},
    {CMidiSysExEvent::SysTuneRequest, 20481},      {CMidiSysExEvent::SysEndOfExclusive, 20482},
    {CMidiSysExEvent::SysRealTimeClock, 20498},    {CMidiSysExEvent::SysRealTimeStart, 20500},
    {CMidiSysExEvent::SysRealTimeContinue, 20501}, {CMidiSysExEvent::SysRealTimeStop, 20502},
    {CMidiSysExEvent::SysRealTimeSensing, 20504},  {CMidiSysExEvent::SysRealTimeReset, 20505},
};
constexpr unsigned kTextSimpleSystem = 20496;

} // namespace

CString CMidiSysExEvent::GetSysExTypeName(int kind) {
    return MidiKindName(kSysExTypeNames, kind, kTextSimpleSystem);
}

CMidiTrackEvent* CMidiSysExEvent::Clone() const {
    auto* clone = new CMidiSysExEvent(GetID());
    // The copy has the same id, bytes and times; no score symbol is linked to it here.
    clone->m_Data = m_Data;
    clone->SetTimes(GetTime(), GetDisplayTime());
    return clone;
}

bool CMidiSysExEvent::Write(CMidiFileHelper* file, MidiTimeType) {
    const unsigned char status = 0xF0;
    const int count = static_cast<int>(m_Data.size());
    // The status byte is not part of the length: 5 data bytes give F0 05 and the data, 200 give F0
    // 81 48 and the data. The first failed write stops the rest.
    return file->WriteBytes(1, &status) && file->WriteVariableLength(count) && file->WriteBytes(count, m_Data.data());
}

bool CMidiSysExEvent::Read(int length, CMidiFileHelper* file) {
    return file->ReadBody(length, m_Data);
}

CString CMidiSysExEvent::GetParamName(int kind) const {
    if (kind == ParamP1)
        return CString::LoadString_(kTextColumnData);
    return CMidiTrackEvent::GetParamName(kind);
}

CString CMidiSysExEvent::GetParamString(int kind, MidiTimeType type) const {
    if (kind == ParamStatus)
        return GetSysExTypeName(m_nSysExType);
    if (kind == ParamP1)
        return MidiHexBytes(m_Data);
    return CMidiTrackEvent::GetParamString(kind, type);
}

CSysExEvChunk* CMidiSysExEvent::GetCorrespondingScoreSysEx() const {
    // Null also when the linked score object is of another class.
    return dynamic_cast<CSysExEvChunk*>(GetCorrespondingScoreObject());
}

void CMidiSysExEvent::SetCorrespondingScoreSysEx(CSysExEvChunk* chunk) {
    SetCorrespondingScoreObject(chunk);
}

// ---- CMidiSysCommon

CMidiTrackEvent* CMidiSysCommon::Clone() const {
    auto* clone = new CMidiSysCommon(GetID(), GetSysExType());
    clone->SetData(GetData());
    clone->SetTimes(GetTime(), GetDisplayTime());
    return clone;
}

bool CMidiSysCommon::Write(CMidiFileHelper* file, MidiTimeType) {
    const unsigned char head = 0xF7;
    const unsigned char kind = static_cast<unsigned char>(GetSysExType());
    const int count = static_cast<int>(GetData().size());
    // The length counts the kind byte too: a song position with 2 data bytes is written as F7 03
    // F2 and the two bytes.
    return file->WriteBytes(1, &head) && file->WriteVariableLength(count + 1) && file->WriteBytes(1, &kind) &&
           file->WriteBytes(count, GetData().data());
}

bool CMidiSysCommon::Read(int length, CMidiFileHelper* file) {
    // Read into a local buffer first, so a failed read leaves the kind and the data as they were.
    std::vector<unsigned char> body;
    if (!file->ReadBody(length, body))
        return false;
    SetSysExData(body);
    return true;
}

std::vector<unsigned char> CMidiSysCommon::GetSysExData() const {
    std::vector<unsigned char> bytes;
    bytes.reserve(GetData().size() + 1);
    bytes.push_back(static_cast<unsigned char>(GetSysExType()));
    bytes.insert(bytes.end(), GetData().begin(), GetData().end());
    return bytes;
}

void CMidiSysCommon::SetSysExData(const std::vector<unsigned char>& bytes) {
    // An empty message has no first byte to take a kind from, so both the kind and the old data
    // stay.
    if (bytes.empty())
        return;
    SetSysExType(static_cast<MidiSysExType>(bytes.front()));
    // The bytes F2 10 20 become kind F2 with data 10 20.
    Data().assign(bytes.begin() + 1, bytes.end());
}

int CMidiSysCommon::GetDataBytes() const {
    switch (GetSysExType()) {
    case SysTimeCode:
    case SysSongSelection:
        return 1;
    case SysSongPosition:
        return 2;
    default:
        return 0;
    }
}

} // namespace nv
