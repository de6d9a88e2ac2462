// The events that go out on a MIDI channel. Such an event does not store its channel: it plays on an instrument,
// whose device and channel make its status word, and every channel event counts as one use of its instrument.
// The small members below carry one or two values each: channel and key pressure, controllers (14-bit values for
// controllers 0 to 31), pitch bend and program changes.
#pragma once

#include "Source/MIDI/MidiTrackEvent.h"

namespace nv {

class CChanPressureChunk;
class CKeyPressureChunk;
class CMidiInstrument;
class CPitchBendChunk;
class CProgramChangeChunk;
class CScoreOperator;
class IControlChange;

class CMidiEvent : public CMidiTrackEvent {
public:
    explicit CMidiEvent(unsigned id) : CMidiTrackEvent(id) {}
    // Releases the instrument.
    ~CMidiEvent() override;

    CMidiInstrument* GetInstrument() const { return m_pInstrument; }
    CMidiEvent* GetChannelEvent() override { return this; }
    // Moves the event's use from the old instrument to the new one, in the instruments and in the track.
    virtual void SetInstrument(CMidiInstrument* instrument);
    // Undoable: nothing when the instrument is the current one. True when the change was made (or needed none).
    bool OpChangeInstrument(CScoreOperator* op, CMidiInstrument* instrument);
    // Undoable: the instrument of the list on the channel (held to 0..15); false when the list has none there.
    bool OpChangeChannel(CScoreOperator* op, int channel);
    // Releases the instrument undoably, then the event goes: undo re-creates it and gives the instrument back.
    void OpRemove(CScoreOperator* op) override;
    // The score partner's voice 0-3, else the instrument's channel; -1 when neither.
    virtual int GetVoiceOrChannel() const;
    // Undoable, only with a score partner: a stem or rest takes the voice as its permanent one, any other symbol
    // changes voice.
    virtual void OpChangeVoice(CScoreOperator* op, int voice);
    // The instrument the part has in force at the event for the instrument's channel and device, when it differs.
    void RepairInstrumentsAfterMove(CScoreOperator* op) override;
    // The data bytes after the status byte; false, nothing taken, when the buffer ends before them.
    virtual bool Read(CMidiFileHelper* file) = 0;

    // Device in the top byte, kind and channel in the low byte.
    unsigned GetStatus(int i) const override;
    // Every message as status and two data bytes, a zero delta time before each one after the first.
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    CString GetParamString(int kind, MidiTimeType type) const override;
    // Column 1: the channel, or the voice of a score-linked event.
    CMidiParam* GetParam(int kind) override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;

protected:
    // The status byte of message 1.
    unsigned char StatusByte() const { return static_cast<unsigned char>(GetStatus(1) & 0xFF); }
    // Reads n data bytes, each held to 7 bits.
    static bool ReadData(CMidiFileHelper* file, int n, unsigned char* bytes);
    // Copies time, display time and instrument into a clone.
    void CopyBaseTo(CMidiEvent* clone) const;
    // The instrument moves without the track being told (the track counts notes its own way).
    void SetInstrumentPointer(CMidiInstrument* instrument) { m_pInstrument = instrument; }

private:
    CMidiInstrument* m_pInstrument = nullptr; // not owned, counted
};

class CMidiChannelPressure : public CMidiEvent {
public:
    static constexpr unsigned kTextPressure = 25006;

    explicit CMidiChannelPressure(unsigned id) : CMidiEvent(id) { SetStatus(MidiChannelPressure); }

    int GetPressure() const { return m_nPressure; }
    void SetPressure(int pressure) { m_nPressure = pressure; }
    // The score symbol the event mirrors (null for none or another kind); the setter links both ways, without undo.
    CChanPressureChunk* GetCorrespondingScoreChanPressure() const;
    void SetCorrespondingScoreChanPressure(CChanPressureChunk* symbol);
    // Undoable: through the score symbol the event mirrors, else a MIDI atom; nothing when unchanged.
    bool OpChangePressure(CScoreOperator* op, int pressure);
    // A new event in measure at t (from the system start), in its own step; null when none was made.
    static CMidiChannelPressure* OpInsert(CScoreOperator* op, CMidiMeasure* measure, CMidiInstrument* instrument,
                                          long t, int pressure);
    CMidiTrackEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) override;
    // The score symbol it mirrors goes instead; otherwise the values are recorded first, in one step.
    void OpRemove(CScoreOperator* op) override;

    CMidiTrackEvent* Clone() const override;
    unsigned GetShortMessage(int i) const override;
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    bool Read(CMidiFileHelper* file) override;
    CString GetParamName(int kind) const override;
    CString GetParamString(int kind, MidiTimeType type) const override;
    // Column 5: the pressure.
    CMidiParam* GetParam(int kind) override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;

private:
    int m_nPressure = 0;
};

class CMidiKeyPressure : public CMidiChannelPressure {
public:
    explicit CMidiKeyPressure(unsigned id) : CMidiChannelPressure(id) { SetStatus(MidiKeyPressure); }

    int GetPitch() const { return m_nKey; }
    // Held within 0..127.
    void SetPitch(int key);
    CKeyPressureChunk* GetCorrespondingScoreKeyPressure() const;
    void SetCorrespondingScoreKeyPressure(CKeyPressureChunk* symbol);
    // Undoable, like the pressure; the key and the pressure go together.
    bool OpChangePitch(CScoreOperator* op, int key);
    static CMidiKeyPressure* OpInsert(CScoreOperator* op, CMidiMeasure* measure, CMidiInstrument* instrument, long t,
                                      int pressure, int key);
    CMidiTrackEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) override;
    void OpRemove(CScoreOperator* op) override;

    CMidiTrackEvent* Clone() const override;
    unsigned GetShortMessage(int i) const override;
    // The key is written transposed by the instrument, held within 0..127.
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    bool Read(CMidiFileHelper* file) override;
    CString GetParamString(int kind, MidiTimeType type) const override;
    // Column 4: the key, as a pitch.
    CMidiParam* GetParam(int kind) override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;

private:
    int m_nKey = 0;
};

class CMidiControlEvent : public CMidiEvent {
public:
    static constexpr unsigned kTextFirstController = 20580;
    static constexpr unsigned kTextMSB = 25007;
    static constexpr unsigned kTextLSB = 25008;
    static constexpr unsigned kTextValue = 25009;
    static constexpr int kVolume = 7;
    static constexpr int kPan = 10;
    static constexpr int kSustainPedal = 64;

    explicit CMidiControlEvent(unsigned id) : CMidiEvent(id) { SetStatus(MidiControlChange); }
    // Leaves the control list of the score symbol it was made from.
    ~CMidiControlEvent() override;

    // The score symbol whose message this is, and the message's index there; null and -1 for none. A symbol gives
    // several messages, so this link is kept beside the one-partner link that other events use.
    IControlChange* GetCorrespondingScoreControl() const { return m_pScoreControl; }
    int GetControlIndex() const { return m_nControlIndex; }
    // Links both sides: the index is stored, the symbol linked before lets the event go and the new one lists it
    // under the index; null unlinks.
    void SetCorrespondingScoreControl(IControlChange* change, int index);
    // Set by the symbol's list (IControlChange::AddCorrespondingMidiControl and RemoveCorrespondingMidiControl).
    void SetScoreControlLink(IControlChange* change, int index) {
        m_pScoreControl = change;
        m_nControlIndex = index;
    }

    int GetControllerNumber() const { return static_cast<int>(m_nController); }
    void SetControllerNumber(int number) { m_nController = static_cast<unsigned>(number); }
    // Undoable change of number and value together; nothing when both are unchanged. A message of a score symbol
    // changes only its value, in the symbol.
    bool OpChangeControl(CScoreOperator* op, int number, int value);
    static CMidiControlEvent* OpInsert(CScoreOperator* op, CMidiMeasure* measure, CMidiInstrument* instrument, long t,
                                       int number, int value);
    CMidiTrackEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) override;
    // A message of a controller symbol removes the symbol (the score is the master); a pedal's messages stay.
    void OpRemove(CScoreOperator* op) override;
    // A message of a score symbol moves the symbol's message within the bar that holds the time.
    void OpChangeTime(CScoreOperator* op, long t) override;
    // A controller's voice belongs to the score symbol it mirrors; without one there is none to change.
    void OpChangeVoice(CScoreOperator* op, int voice) override;
    // The score symbol's voice for this message, else the instrument's channel.
    int GetVoiceOrChannel() const override;
    int GetValue() const { return m_nValue; }
    // 14 bits for controllers 0-31, 7 bits for the others.
    void SetValue(int value);
    // The upper 7 bits of a 14-bit value (the low bits are cleared); 0 for a 7-bit controller.
    void SetMSBValue(int byte);
    // The lower 7 bits of a 14-bit value, or the whole value of a 7-bit controller.
    void SetLSBValue(int byte);
    // The upper 7 bits for controllers 0-31, the low 7 bits for 32-63, the value for the others.
    int GetDisplayValue() const;
    void SetSwitchValue(bool on) { SetValue(on ? 127 : 0); }
    bool IsMSB() const { return m_nController < 32; }
    bool IsLSB() const { return m_nController >= 32; }
    // The controller's name; the number is held within 0..127.
    static CString GetControllerName(int number);

    CMidiTrackEvent* Clone() const override;
    int GetEventSubType() const override { return static_cast<int>(m_nController); }
    // Playback carries only the upper 7 bits of a 14-bit value; message 2 and above of a controller 0-31 is its
    // low-byte partner (number + 32).
    unsigned GetShortMessage(int i) const override;
    // A volume controller of a muted instrument writes 0.
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    bool Read(CMidiFileHelper* file) override;
    int GetParamCount() const override { return IsMSB() ? 7 : 6; }
    CString GetParamName(int kind) const override;
    CString GetParamString(int kind, MidiTimeType type) const override;
    // Column 5 the 7-bit value (the upper half of a 14-bit one), column 6 the lower half of a 14-bit value.
    CMidiParam* GetParam(int kind) override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;

private:
    // The 7-bit value that the messages carry.
    int MessageValue() const { return (IsMSB() ? m_nValue >> 7 : m_nValue) & 0x7F; }

    unsigned m_nController = 0xFFFFFFFF; // none
    int m_nValue = 0;
    IControlChange* m_pScoreControl = nullptr; // not owned
    int m_nControlIndex = -1;
};

class CMidiPitchBend : public CMidiEvent {
public:
    static constexpr unsigned kTextBend = 25012;
    static constexpr int kMinBend = -8192;
    static constexpr int kMaxBend = 8191;

    explicit CMidiPitchBend(unsigned id) : CMidiEvent(id) { SetStatus(MidiPitchBend); }

    int GetBend() const { return m_nBend; }
    // Held within -8192..8191 (0 is the centre).
    void SetBend(int bend);
    CPitchBendChunk* GetCorrespondingScorePitchBend() const;
    void SetCorrespondingScorePitchBend(CPitchBendChunk* symbol);
    // Undoable: through the score symbol the event mirrors, else a MIDI atom; nothing when unchanged.
    bool OpChangeBend(CScoreOperator* op, int bend);
    static CMidiPitchBend* OpInsert(CScoreOperator* op, CMidiMeasure* measure, CMidiInstrument* instrument, long t,
                                    int bend);
    CMidiTrackEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) override;
    void OpRemove(CScoreOperator* op) override;

    CMidiTrackEvent* Clone() const override;
    unsigned GetShortMessage(int i) const override;
    bool Read(CMidiFileHelper* file) override;
    CString GetParamName(int kind) const override;
    CString GetParamString(int kind, MidiTimeType type) const override;
    // Column 5: the bend.
    CMidiParam* GetParam(int kind) override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;

private:
    int m_nBend = 0;
};

class CMidiProgramChange : public CMidiEvent {
public:
    static constexpr unsigned kTextInstrument = 25011;

    explicit CMidiProgramChange(unsigned id) : CMidiEvent(id) { SetStatus(MidiProgramChange); }

    // The effective program: the instrument's for a default change (0 without instrument), else the own one.
    unsigned char GetInstrumentType() const;
    // A default change also gives its instrument the program.
    void SetInstrumentType(unsigned char program);
    bool IsDefault() const { return m_bDefault; }
    // A default change follows its instrument's program.
    void SetDefault(bool on) { m_bDefault = on; }
    CProgramChangeChunk* GetCorrespondingScoreProgramChange() const;
    void SetCorrespondingScoreProgramChange(CProgramChangeChunk* symbol);
    // Undoable: a change of its own program through the score symbol it mirrors or an atom. A default change
    // follows its instrument, whose program is changed instead.
    bool OpChangeInstrumentKind(CScoreOperator* op, unsigned char program);
    // A new program change on the instrument, starting with the instrument's program; the instrument is required.
    static CMidiProgramChange* OpInsert(CScoreOperator* op, CMidiMeasure* measure, CMidiInstrument* instrument, long t,
                                        bool isDefault, unsigned char program);
    CMidiTrackEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) override;
    // A default change in a track that mirrors a staff stays: it states the staff's instrument.
    void OpRemove(CScoreOperator* op) override;
    // A moved program change changes which instrument is in force after it: the part corrects them all.
    void RepairInstrumentsAfterMove(CScoreOperator* op) override;

    // A copy takes the effective program and does not follow its instrument.
    CMidiTrackEvent* Clone() const override;
    unsigned GetShortMessage(int i) const override;
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    bool Read(CMidiFileHelper* file) override;
    // The instrument's staff index for a staff instrument, else its channel; -1 without instrument.
    int GetVoiceOrChannel() const override;
    CString GetParamName(int kind) const override;
    // Column 5 the program; a default change of a score's model has no channel or time to edit.
    CMidiParam* GetParam(int kind) override;
    // The program's name in the instrument set of its instrument's list; empty for percussion or an instrument
    // outside a list.
    CString GetEventDescription() const override;
    CString GetParamString(int kind, MidiTimeType type) const override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;

private:
    unsigned char m_nProgram = 0;
    bool m_bDefault = false;
};

} // namespace nv
