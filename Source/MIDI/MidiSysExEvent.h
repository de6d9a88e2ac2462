// System messages of a Standard MIDI File kept as uninterpreted bytes, so that they survive reading, editing and
// writing unchanged: a system-exclusive message (F0) and an escaped system message (F7), whose first byte names
// the message (time code, song position, real-time messages ...). Neither is a channel event, and playback does not
// send them.
#pragma once

#include "Source/MIDI/MidiTrackEvent.h"

#include <vector>

namespace nv {

class CSysExEvChunk;

class CMidiSysExEvent : public CMidiTrackEvent {
public:
    // The system kinds, by their status byte.
    enum MidiSysExType : int {
        SysExclusive = 0xF0,
        SysTimeCode = 0xF1,
        SysSongPosition = 0xF2,
        SysSongSelection = 0xF3,
        SysTuneRequest = 0xF6,
        SysEndOfExclusive = 0xF7,
        SysRealTimeClock = 0xF8,
        SysRealTimeStart = 0xFA,
        SysRealTimeContinue = 0xFB,
        SysRealTimeStop = 0xFC,
        SysRealTimeSensing = 0xFE,
        SysRealTimeReset = 0xFF,
    };
    static constexpr unsigned kTextColumnData = 25021;

    explicit CMidiSysExEvent(unsigned id) : CMidiSysExEvent(id, MidiSysEx, SysExclusive) {}

    CMidiTrackEvent* Clone() const override;
    int GetEventSubType() const override { return m_nSysExType; }
    int GetNumMessages() const override { return 0; }
    unsigned GetStatus(int) const override { return static_cast<unsigned>(m_nSysExType); }
    unsigned GetShortMessage(int) const override { return 0; }
    // The status byte, the data length as a variable-length quantity, the data.
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    // Column 0 names the system kind; column 5 is the data.
    CString GetParamName(int kind) const override;
    CString GetParamString(int kind, MidiTimeType type) const override;
    CMidiParam* GetParam(int kind) override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;

    // The next length bytes become the data. False, nothing kept or taken, for a negative length or when fewer
    // bytes remain in the buffer.
    virtual bool Read(int length, CMidiFileHelper* file);
    // The message's bytes as the score symbol keeps them, and back.
    virtual std::vector<unsigned char> GetSysExData() const { return m_Data; }
    virtual void SetSysExData(const std::vector<unsigned char>& bytes) { m_Data = bytes; }

    MidiSysExType GetSysExType() const { return m_nSysExType; }
    const std::vector<unsigned char>& GetData() const { return m_Data; }
    // The data bytes as they are.
    void SetData(const std::vector<unsigned char>& bytes) { m_Data = bytes; }
    // The data ends the message with F7.
    bool IsEnded() const { return !m_Data.empty() && m_Data.back() == 0xF7; }

    // The score's system-exclusive symbol this event mirrors, or null.
    CSysExEvChunk* GetCorrespondingScoreSysEx() const;
    void SetCorrespondingScoreSysEx(CSysExEvChunk* chunk);

    // The name of a system kind ("Simple" for one the table does not name).
    static CString GetSysExTypeName(int kind);

    // ---- undoable edits
    // With a score symbol the symbol takes the bytes; else the atom. Nothing for equal bytes.
    void OpChangeData(CScoreOperator* op, const std::vector<unsigned char>& bytes);
    void OpUpdateScoreChunk(CScoreOperator* op);
    // At absolute time t.
    static CMidiSysExEvent* OpInsert(CScoreOperator* op, CMidiMeasure* measure, long t,
                                     const std::vector<unsigned char>& bytes);
    CMidiTrackEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) override;
    void OpRemove(CScoreOperator* op) override;

protected:
    CMidiSysExEvent(unsigned id, unsigned status, MidiSysExType kind) : CMidiTrackEvent(id), m_nSysExType(kind) {
        SetStatus(status);
    }
    void SetSysExType(MidiSysExType kind) { m_nSysExType = kind; }
    // The insertion both classes share: on the score side when the measure mirrors one, else a bare event of the
    // status kind and sub-kind that then takes the bytes.
    static CMidiSysExEvent* InsertSysEx(CScoreOperator* op, CMidiMeasure* measure, long t, int status, int kind,
                                        const std::vector<unsigned char>& bytes);
    std::vector<unsigned char>& Data() { return m_Data; }

private:
    MidiSysExType m_nSysExType;
    std::vector<unsigned char> m_Data;
};

// An escaped system message: its system kind is the first escaped byte, which the data does not keep.
class CMidiSysCommon : public CMidiSysExEvent {
public:
    CMidiSysCommon(unsigned id, MidiSysExType kind) : CMidiSysExEvent(id, MidiSysCommon, kind) {}

    CMidiTrackEvent* Clone() const override;
    // F7, the length of kind byte and data, the kind byte, the data.
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    // The first byte becomes the system kind, the rest the data; an empty body keeps the kind.
    bool Read(int length, CMidiFileHelper* file) override;
    // The system kind followed by the data.
    std::vector<unsigned char> GetSysExData() const override;
    // The first byte becomes the kind, the rest the data; nothing for no bytes.
    void SetSysExData(const std::vector<unsigned char>& bytes) override;

    // How many data bytes the system kind has: 1 for time code and song selection, 2 for song position, else 0.
    int GetDataBytes() const;

    static CMidiSysCommon* OpInsert(CScoreOperator* op, MidiSysExType kind, CMidiMeasure* measure, long t,
                                    const std::vector<unsigned char>& bytes);
    CMidiTrackEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) override;
};

} // namespace nv
