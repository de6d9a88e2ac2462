// The two meta events that shape time. A tempo event owns its tempo (microseconds per quarter note); a
// time-signature event stands at the start of its system for the signature that the system keeps.
#pragma once

#include "Source/MIDI/MidiMetaEvent.h"

namespace nv {

struct CMidiTimeSignatureData;
class ITempoChange;

class CMidiTempo : public CMidiMetaEvent {
public:
    static constexpr long kDefaultTempo = 500000;
    // The largest tempo the three bytes of a file and the engine's message can carry.
    static constexpr long kMaxTempo = 0xFFFFFF;
    static constexpr unsigned kTextColumnTempo = 25020;

    explicit CMidiTempo(unsigned id) : CMidiMetaEvent(id, MetaTempo) {}

    CMidiTrackEvent* Clone() const override;
    // Tempo events live in the tempo measure of the given measure's system.
    bool InsertSelfToMeasure(CMidiMeasure* measure) override;
    bool RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteEvent) override;
    int GetNumMessages() const override { return 1; }
    // Needs a body of three bytes.
    bool Read(int length, CMidiFileHelper* file) override;
    // Column 5: the beats per minute.
    CString GetParamName(int kind) const override;
    CString GetParamString(int kind, MidiTimeType type) const override;
    CMidiParam* GetParam(int kind) override;
    // Column 5 takes beats per minute from 1 to 60000000.
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;

    // The score's tempo symbol this event mirrors, or null.
    ITempoChange* GetCorrespondingScoreTempo() const;
    void SetCorrespondingScoreTempo(ITempoChange* tempo);

    long GetTempo() const { return m_nTempo; }
    void SetTempo(long tempo) { m_nTempo = tempo; }
    long GetBPM() const { return MidiTempoToBPM(m_nTempo); }
    void SetBPM(long bpm) { m_nTempo = BPMToMidiTempo(bpm); }
    // 60000000 / value for 0 < value <= 60000000, else 0: the same formula both ways.
    static long MidiTempoToBPM(long tempo);
    static long BPMToMidiTempo(long bpm);

    // The engine's tempo message: 0x89 and the tempo, held to three bytes. A negative index asks for the message
    // of the track's tempo event before this one (this one's own when there is none).
    unsigned GetShortMessage(int i) const override;
    // FF 51 03 and the tempo in three bytes, most significant first; a tempo beyond three bytes is written as the
    // largest one, never as a different, faster tempo.
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;

    // ---- undoable edits
    static constexpr unsigned kStepTempoProperties = 44111; // "Tempo properties"
    // A tempo that mirrors a score symbol asks the symbol; the model's default tempo of a score-linked model
    // changes the score's default tempo; any other takes the atom.
    void OpChangeTempo(CScoreOperator* op, long tempo);
    // At absolute time t. A system that mirrors a score system gets a hidden tempo mark in its first measure.
    static CMidiTempo* OpInsert(CScoreOperator* op, CMidiMeasure* measure, long t, long tempo);
    CMidiTrackEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) override;
    void OpChangeTime(CScoreOperator* op, long t) override;
    void OpRemove(CScoreOperator* op) override;

private:
    long m_nTempo = kDefaultTempo;
};

class CMidiTimeSignature : public CMidiMetaEvent {
public:
    static constexpr unsigned kTextColumnNumerator = 25022; // then denominator, clocks, 32nds
    // A denominator power from this on has no denominator of eight bits.
    static constexpr int kMaxDenominatorPower = 7;

    explicit CMidiTimeSignature(unsigned id) : CMidiMetaEvent(id, MetaTimeSignature) {}

    CMidiTrackEvent* Clone() const override;
    // Like tempo events, in the tempo measure of the given measure's system.
    bool InsertSelfToMeasure(CMidiMeasure* measure) override;
    bool RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteEvent) override;
    int GetNumMessages() const override { return 1; }
    // Needs a body of four bytes, which become the signature of the event's system (and of the systems after it
    // up to the next with a signature event). A denominator power of 8 or more names no denominator: the body is
    // taken and the system keeps its signature.
    bool Read(int length, CMidiFileHelper* file) override;
    // Columns 5 to 8: numerator, denominator, clocks and 32nds.
    int GetParamCount() const override { return 9; }
    CString GetParamName(int kind) const override;
    CString GetParamString(int kind, MidiTimeType type) const override;
    // The time of a score's time signature is the score's.
    CMidiParam* GetParam(int kind) override;
    // Columns 5 to 8 change one field of the signature; a denominator must be a power of two up to 64.
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;

    // Always at the start of its system.
    bool SetTime(long) override { return CMidiMetaEvent::SetTime(0); }
    bool SetDisplayTime(long) override { return CMidiMetaEvent::SetDisplayTime(0); }

    // The signature of the event's system, or 4, 4, 120, 8 outside one.
    CMidiTimeSignatureData GetSignature() const;
    // How often the denominator halves while above 1 (2 for 4, 3 for 8, 1 for 3, 0 below 2).
    static int DenominatorPower(int denominator);

    // The engine's time-signature message: 0x93, the numerator and the denominator's power; a negative index as
    // for the tempo.
    unsigned GetShortMessage(int i) const override;
    // FF 58 04, the numerator, the power, the clocks per click and the 32nds per quarter.
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;

    // ---- undoable edits
    static constexpr unsigned kStepChangeTimeSignature = 44068; // "Change time signature"
    // The system's signature; a system that mirrors a score system changes the score bar's. Nothing outside a
    // system.
    void OpChangeSignature(CScoreOperator* op, const CMidiTimeSignatureData& data);
    static CMidiTimeSignature* OpInsert(CScoreOperator* op, CMidiMeasure* measure, long t,
                                        const CMidiTimeSignatureData& data);
    CMidiTrackEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) override;
    void OpRemove(CScoreOperator* op) override;
};

} // namespace nv
