// Meta events (status 0xFF): what a Standard MIDI File keeps besides the sounding messages. The meta type is the
// event's sub-type; each class reads and writes its body and hands it to the score's meta symbols as bytes.
//
// Beside the base: raw data (sequencer-specific and unknown types), numbers (sequence number, channel and port
// prefixes), the SMPTE offset, the key signature and the end of track. Tempo and time signature, and the texts,
// have headers of their own.
#pragma once

#include "Source/MIDI/MidiTrackEvent.h"

#include <vector>

namespace nv {

class CMetaEvChunk;

class CMidiMetaEvent : public CMidiTrackEvent {
public:
    enum MidiMetaEventType : int {
        MetaSequenceNumber = 0x00,
        MetaText = 0x01,
        MetaCopyright = 0x02,
        MetaTrackName = 0x03,
        MetaInstrumentName = 0x04,
        MetaLyric = 0x05,
        MetaMarker = 0x06,
        MetaCuePoint = 0x07,
        MetaProgramName = 0x08,
        MetaDeviceName = 0x09,
        MetaChannelPrefix = 0x20,
        MetaPortPrefix = 0x21,
        MetaEndOfTrack = 0x2F,
        MetaTempo = 0x51,
        MetaSMPTEOffset = 0x54,
        MetaTimeSignature = 0x58,
        MetaKeySignature = 0x59,
        MetaSequencerSpecific = 0x7F,
    };

    // The name of every value column that its class does not name.
    static constexpr unsigned kTextColumnValue = 25026;

    CMidiMetaEvent(unsigned id, int metaType) : CMidiTrackEvent(id), m_nMetaType(metaType) { SetStatus(MidiMeta); }

    int GetEventSubType() const override { return m_nMetaType; }
    int GetMetaType() const { return m_nMetaType; }
    // Only tempo and time signature reach the engine.
    int GetNumMessages() const override { return 0; }
    unsigned GetShortMessage(int) const override { return 0; }
    // Column 0 shows the meta type's name; the value columns are "Value" unless the class names them.
    CString GetParamName(int kind) const override;
    CString GetParamString(int kind, MidiTimeType type) const override;

    // The body of the given length from the buffer's position. False, the event unchanged, when the body is
    // shorter than the class needs or its bytes are not all in the buffer.
    virtual bool Read(int length, CMidiFileHelper* file) = 0;
    // The body as written (without FF, type and length), and the value from such a body.
    virtual std::vector<unsigned char> GetMetaData();
    virtual void SetMetaData(const std::vector<unsigned char>& bytes);

    // The score's meta symbol this event mirrors, or null.
    CMetaEvChunk* GetCorrespondingScoreMeta() const;
    void SetCorrespondingScoreMeta(CMetaEvChunk* chunk);
    // Hands the body to the linked meta symbol through its undoable change; nothing without one.
    void OpUpdateScoreChunk(CScoreOperator* op);
    // The measure mirrors a score measure and its system a score system: a new meta event goes in as a symbol.
    static bool CanInsertScoreChunk(const CMidiMeasure* measure);

    // The event-list name of a meta type ("# Undefined" for a type the system does not know).
    static CString GetMetaEventName(int type);

    // ---- undoable edits
    // A new score meta symbol of the type and body at absolute time t in the measure's score measure, in its own
    // step; the MIDI event the score gives it, or null (no score measure, no symbol, no MIDI partner yet).
    static CMidiMetaEvent* OpInsert(CScoreOperator* op, int type, CMidiMeasure* measure, long t,
                                    const std::vector<unsigned char>& data);

protected:
    // The removal every meta class shares: with a score symbol the symbol goes; otherwise recordValue first
    // records the value for undo, then the event goes. One step.
    template <class F> void RemoveMeta(CScoreOperator* op, F recordValue);
    // The insertion of an event of the meta type at absolute time t: on the score side when the measure mirrors
    // one (the body from a temporary event's GetMetaData), else a bare event whose value apply sets.
    template <class T, class F>
    static T* InsertMeta(CScoreOperator* op, CMidiMeasure* measure, long t, int type, CMidiMetaEvent& valued, F apply);

    // FF, the meta type and the body's length as a variable-length quantity.
    bool WriteHeader(CMidiFileHelper* file, long length) const;
    // The track's last event of this event's kind and meta type strictly before its absolute time, or null.
    const CMidiTrackEvent* GetPreviousOfSameType() const;

private:
    int m_nMetaType;
};

// The body kept as raw bytes: sequencer-specific data and every meta type the system does not interpret.
class CMidiMetaData : public CMidiMetaEvent {
public:
    CMidiMetaData(unsigned id, MidiMetaEventType type) : CMidiMetaEvent(id, type) {}

    CMidiTrackEvent* Clone() const override;
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    bool Read(int length, CMidiFileHelper* file) override;
    std::vector<unsigned char> GetMetaData() override { return m_Data; }
    void SetMetaData(const std::vector<unsigned char>& bytes) override { m_Data = bytes; }
    // Column 5: each byte as two upper-case hex digits and a blank.
    CString GetParamString(int kind, MidiTimeType type) const override;
    CMidiParam* GetParam(int kind) override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;

    const std::vector<unsigned char>& GetData() const { return m_Data; }
    void SetData(const std::vector<unsigned char>& bytes) { m_Data = bytes; }

    void OpChangeData(CScoreOperator* op, const std::vector<unsigned char>& bytes);
    // At absolute time t.
    static CMidiMetaData* OpInsert(CScoreOperator* op, int type, CMidiMeasure* measure, long t,
                                   const std::vector<unsigned char>& bytes);
    CMidiTrackEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) override;
    void OpRemove(CScoreOperator* op) override;

private:
    std::vector<unsigned char> m_Data;
};

// A number of 1, 2 or 4 bytes, most significant first: the sequence number and the channel and port prefixes.
class CMidiMetaNumber : public CMidiMetaEvent {
public:
    // A byte length of 0 or less takes the type's own: 1 for the prefixes, 2 for the sequence number, else 4.
    CMidiMetaNumber(unsigned id, int byteLength, MidiMetaEventType type);

    CMidiTrackEvent* Clone() const override;
    // Only the value's lowest byte-length bytes are written.
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    // Needs at least the byte length; the rest of a longer body is left to the reader.
    bool Read(int length, CMidiFileHelper* file) override;
    // Column 5: the value as a signed number.
    CString GetParamString(int kind, MidiTimeType type) const override;
    CMidiParam* GetParam(int kind) override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;

    unsigned GetValue() const { return m_nValue; }
    void SetValue(unsigned value) { m_nValue = value; }
    int GetByteLength() const { return m_nByteLength; }
    static int DefaultByteLength(int type);

    void OpChangeValue(CScoreOperator* op, unsigned value);
    static CMidiMetaNumber* OpInsert(CScoreOperator* op, MidiMetaEventType type, CMidiMeasure* measure, long t,
                                     unsigned value);
    CMidiTrackEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) override;
    void OpRemove(CScoreOperator* op) override;

private:
    int m_nByteLength;
    unsigned m_nValue = 0;
};

// Hours, minutes, seconds, frames and hundredths of a frame, as the SMPTE offset's five body bytes.
struct CMidiMetaSMPTEOffset {
    unsigned char m_nHours = 0;
    unsigned char m_nMinutes = 0;
    unsigned char m_nSeconds = 0;
    unsigned char m_nFrames = 0;
    unsigned char m_nFractions = 0;
    bool operator==(const CMidiMetaSMPTEOffset&) const = default;
};

class CMidiMetaSMPTE : public CMidiMetaEvent {
public:
    static constexpr unsigned kTextColumnHours = 25015; // then minutes, seconds, frames, fractions

    explicit CMidiMetaSMPTE(unsigned id) : CMidiMetaEvent(id, MetaSMPTEOffset) {}

    CMidiTrackEvent* Clone() const override;
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    bool Read(int length, CMidiFileHelper* file) override;
    // Columns 5 to 9 are the five fields.
    int GetParamCount() const override { return 10; }
    CString GetParamName(int kind) const override;
    CString GetParamString(int kind, MidiTimeType type) const override;
    CMidiParam* GetParam(int kind) override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;

    const CMidiMetaSMPTEOffset& GetOffset() const { return m_Offset; }
    void SetOffset(const CMidiMetaSMPTEOffset& offset) { m_Offset = offset; }

    void OpChangeOffset(CScoreOperator* op, const CMidiMetaSMPTEOffset& offset);
    static CMidiMetaSMPTE* OpInsert(CScoreOperator* op, CMidiMeasure* measure, long t,
                                    const CMidiMetaSMPTEOffset& offset);
    CMidiTrackEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) override;
    void OpRemove(CScoreOperator* op) override;

private:
    CMidiMetaSMPTEOffset m_Offset;
};

// The key as flats (negative) or sharps (positive), and major or minor.
class CMidiMetaKeySignature : public CMidiMetaEvent {
public:
    enum Tonality : int { Major = 0, Minor = 1 };
    static constexpr int kMaxKey = 7;
    static constexpr unsigned kTextColumnKey = 25013;
    static constexpr unsigned kTextColumnTonality = 25014;
    static constexpr unsigned kTextMajor = 44141;
    static constexpr unsigned kTextMinor = 44142;

    explicit CMidiMetaKeySignature(unsigned id) : CMidiMetaEvent(id, MetaKeySignature) {}

    CMidiTrackEvent* Clone() const override;
    // FF 59 02, the key as a signed byte and the tonality byte.
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    // A key byte beyond seven flats or sharps is held to seven, not refused.
    bool Read(int length, CMidiFileHelper* file) override;
    // Column 5 the key ("3 b", "2 #", "C"), column 6 the tonality.
    int GetParamCount() const override { return 7; }
    CString GetParamName(int kind) const override;
    CString GetParamString(int kind, MidiTimeType type) const override;
    // The time of a score's key signature is the score's; column 6 changes the tonality alone.
    CMidiParam* GetParam(int kind) override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;

    int GetKey() const { return m_nKey; }
    // Held to -7 .. 7.
    void SetKey(int key);
    int GetTonality() const { return m_nTonality; }
    void SetTonality(Tonality tonality) { m_nTonality = tonality; }

    // A key change goes to the score measure when the event's measure mirrors one; the tonality never does.
    void OpChangeKey(CScoreOperator* op, int key);
    void OpChangeTonality(CScoreOperator* op, int tonality);
    void OpChangeData(CScoreOperator* op, int key, int tonality);
    // A system that mirrors a score system takes the key through its measure; null then without a score measure.
    static CMidiMetaKeySignature* OpInsert(CScoreOperator* op, CMidiMeasure* measure, long t, int key, int tonality);
    CMidiTrackEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) override;
    void OpRemove(CScoreOperator* op) override;
    // The score measure's key-signature code of a key: 128 for sharps, 32 for flats.
    static unsigned char ScoreKeyKind(int key) { return key > 0 ? 128 : 32; }

private:
    int m_nKey = 0;
    int m_nTonality = Major;
};

// The end of a track: FF 2F 00 and nothing else.
class CMidiMetaEOT : public CMidiMetaEvent {
public:
    explicit CMidiMetaEOT(unsigned id) : CMidiMetaEvent(id, MetaEndOfTrack) {}

    CMidiTrackEvent* Clone() const override;
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    bool Read(int, CMidiFileHelper*) override { return true; }
    // Entering a measure of a track without one, it becomes that track's end of track.
    bool InsertSelfToMeasure(CMidiMeasure* measure) override;
    // Deleted out of its measure, it tells its track first.
    bool RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteEvent) override;

    // The end of track may stand exactly at the end of the last measure; it never goes through the score.
    void OpChangeTime(CScoreOperator* op, long t) override;
    // The deletion atom alone, no step of its own and no update of the track's end.
    void OpRemove(CScoreOperator* op) override;
    // t from the measure's system start, in its own step.
    static CMidiMetaEOT* OpInsert(CScoreOperator* op, CMidiMeasure* measure, long t);
};

} // namespace nv
