// The base of every event that lives in a MIDI measure: its kind (status), its time and display time in ticks from
// the start of its system, and the measure that holds it. The concrete events say what their messages and bytes
// are.
#pragma once

#include "Source/MIDI/MidiObject.h"

namespace nv {

class CMidi;
class CMidiFileHelper;
class CMidiMeasure;
class CMidiTrack;

// 0 as played, 1 as notated.
enum MidiTimeType : int { MidiTimeReal = 0, MidiTimeDisplay = 1 };

class CMidiTrackEvent : public CMidiObject {
public:
    enum MidiEventType : unsigned {
        MidiNoteOff = 0x80,
        MidiNote = 0x90,
        MidiKeyPressure = 0xA0,
        MidiControlChange = 0xB0,
        MidiProgramChange = 0xC0,
        MidiChannelPressure = 0xD0,
        MidiPitchBend = 0xE0,
        MidiSysEx = 0xF0,
        MidiSysCommon = 0xF7,
        MidiMeta = 0xFF,
    };

    explicit CMidiTrackEvent(unsigned id) : CMidiObject(id) {}
    ~CMidiTrackEvent() override = default;

    // The controller number of a controller, the meta type of a meta event; 0 here.
    virtual int GetEventSubType() const { return 0; }
    virtual bool HasDuration() const { return false; }
    virtual bool SetTime(long time) {
        m_nTime = time;
        return true;
    }
    virtual bool SetDisplayTime(long time) {
        m_nDisplayTime = time;
        return true;
    }
    virtual int GetNumMessages() const { return 1; }
    virtual unsigned GetStatus(int) const { return m_nStatus; }
    // Message i packed: status byte, data bytes 1 and 2, device in the top byte.
    virtual unsigned GetShortMessage(int i) const = 0;
    virtual bool Write(CMidiFileHelper* file, MidiTimeType type) = 0;

    // The kind alone (the status without channel).
    unsigned GetEventType() const { return m_nStatus; }
    long GetTime() const { return m_nTime; }
    long GetDisplayTime() const { return m_nDisplayTime; }
    long GetTime(MidiTimeType type) const { return type == MidiTimeDisplay ? m_nDisplayTime : m_nTime; }
    void SetTimes(long time, long displayTime) {
        SetTime(time);
        SetDisplayTime(displayTime);
    }

    CMidiMeasure* GetMeasure() const { return m_pMeasure; }
    // Only the measure's list work sets it.
    void SetMeasure(CMidiMeasure* measure) { m_pMeasure = measure; }
    CMidiTrack* GetTrack() const;
    CMidi* GetMidi() const;
    // The time plus the start of the measure's system (the time alone outside a system).
    long GetAbsTime() const;
    // The same for the display time; 0 without measure.
    long GetAbsDisplayTime() const;

protected:
    void SetStatus(unsigned status) { m_nStatus = status; }

private:
    unsigned m_nStatus = 0;
    long m_nTime = 0;
    long m_nDisplayTime = 0;
    CMidiMeasure* m_pMeasure = nullptr; // not owned
};

} // namespace nv
