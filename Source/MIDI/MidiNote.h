// A note of the MIDI model is two events of a measure: the note (kind 0x90) with pitch, velocities, duration and
// voice, and its end event (kind 0x80) at the note's end time, so that playback, the iterators and the file writer
// meet the note-off in time order. A note that crosses a barline is a chain of tied notes, one per measure, and
// only the last note of the chain owns the end event. Performance groups chain the notes they generate to the note
// they elaborate as "added" notes.
#pragma once

#include "Source/MIDI/MidiEvent.h"

#include <list>

namespace nv {

class CMidiDurationEndEvent;
class CMidiNote;
class CMidiNoteGroup;
class CNoteBaseChunk;
class CScoreOperator;

// An event with a length, and the end event that stands at its end.
class CMidiDurationEvent : public CMidiEvent {
public:
    CMidiDurationEvent(unsigned id, MidiEventType endKind) : CMidiEvent(id), m_nEndKind(endKind) {}
    // Deletes the end event it owns.
    ~CMidiDurationEvent() override;

    // Creates, moves or deletes the end event so that it matches the event's measure, time and length.
    virtual void UpdateEndEvent();
    virtual bool SetDuration(long duration);
    virtual bool SetDisplayDuration(long duration);
    virtual bool WriteEnd(CMidiFileHelper* file, MidiTimeType type) = 0;

    bool HasDuration() const override { return true; }
    bool SetTime(long time) override;
    bool SetDisplayTime(long time) override;
    bool InsertSelfToMeasure(CMidiMeasure* measure) override;
    bool RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteEvent) override;
    CString GetParamString(int kind, MidiTimeType type) const override;

    long GetDuration() const { return m_nDuration; }
    long GetDisplayDuration() const { return m_nDisplayDuration; }
    long GetDuration(MidiTimeType type) const { return type == MidiTimeDisplay ? m_nDisplayDuration : m_nDuration; }
    void SetDurations(long duration, long displayDuration) {
        SetDuration(duration);
        SetDisplayDuration(displayDuration);
    }
    // Stores both without comparing and puts the end event in place.
    void ForceUpdateEndEvent(long time, long duration);
    MidiEventType GetEndKind() const { return m_nEndKind; }
    CMidiDurationEndEvent* GetEnd() const { return m_pEnd; }
    // Makes end this event's end event (null only clears the link), timed at this event's end and placed behind it
    // in this event's measure.
    void SetEnd(CMidiDurationEndEvent* end);
    // A new end event for this event, in no measure yet.
    CMidiDurationEndEvent* CreateEnd();
    // Deletes the end event.
    void RemoveEnd();

protected:
    friend class CMidiDurationEndEvent;
    // Sets the end event's time from this event's and puts it behind this event.
    void PlaceEnd();
    void SetEndPointer(CMidiDurationEndEvent* end) { m_pEnd = end; }
    // A length from this event's start as the event list shows it, "measures:beats:ticks" (empty outside a system).
    CString MeasureBeatText(MidiTimeType type, long duration) const;

private:
    MidiEventType m_nEndKind;
    CMidiDurationEndEvent* m_pEnd = nullptr; // owned; lives in a measure's list
    long m_nDuration = 0;
    long m_nDisplayDuration = 0;
};

class CMidiDurationEndEvent : public CMidiTrackEvent {
public:
    CMidiDurationEndEvent(unsigned id, CMidiDurationEvent* owner, MidiEventType kind);
    // Its owner forgets it.
    ~CMidiDurationEndEvent() override;

    CMidiDurationEvent* GetOwner() const { return m_pOwner; }
    void SetOwner(CMidiDurationEvent* owner) { m_pOwner = owner; }
    // The note whose length split it into a tie chain, while the end event ends that chain.
    CMidiNote* GetHeadNote() const { return m_pHeadNote; }
    void SetHeadNote(CMidiNote* note) { m_pHeadNote = note; }

    // Playing the end event plays its owner's ending messages.
    int GetNumMessages() const override;
    unsigned GetStatus(int i) const override;
    unsigned GetShortMessage(int i) const override;
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    bool IsEventVisible(MidiTimeType type) const override;
    // The event list edits an end event as its note: a new end time becomes the chain's length.
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;

private:
    friend class CMidiDurationEvent;
    CMidiDurationEvent* m_pOwner;     // not owned
    CMidiNote* m_pHeadNote = nullptr; // not owned
};

class CMidiNote : public CMidiDurationEvent {
public:
    static constexpr unsigned kTextVelocity = 25010;

    // An empty note of the kind (0x80 for a note read as note-off).
    CMidiNote(unsigned id, MidiEventType kind);
    // The pitch is stored as given; all four velocities take the velocity, both times and durations the values.
    CMidiNote(unsigned id, int pitch, int velocity, long time, long duration);
    // Kind, pitch, velocities, times, duration and voice of the other note; no links, groups or instrument.
    CMidiNote(unsigned id, const CMidiNote& other);
    // Leaves its groups and chains and releases its instrument.
    ~CMidiNote() override;

    // ---- tie and added-note chains (both kept symmetric)
    CMidiNote* GetPrevTiedNote() const { return m_pPrevTied; }
    CMidiNote* GetNextTiedNote() const { return m_pNextTied; }
    CMidiNote* GetPrevAddedNote() const { return m_pPrevAdded; }
    CMidiNote* GetNextAddedNote() const { return m_pNextAdded; }
    void SetPrevTiedNote(CMidiNote* note);
    void SetNextTiedNote(CMidiNote* note);
    void SetPrevAddedNote(CMidiNote* note);
    void SetNextAddedNote(CMidiNote* note);
    CMidiNote* GetFirstTiedNote();
    CMidiNote* GetLastTiedNote();
    // The end event of the chain's last note.
    CMidiDurationEndEvent* GetTiedEnd();
    long GetTotalDuration(MidiTimeType type) const;
    // Whether the note ends its chain and whether the chain has an end event at all (false and false outside a
    // measure).
    void ShouldHaveEnd(bool& last, bool& shouldEnd) const;

    // ---- groups
    const std::list<CMidiNoteGroup*>& GetGroups() const { return m_Groups; }
    bool HasNoteGroups() const { return !m_Groups.empty(); }
    // The note's half of the group link: false when the group is there already.
    bool InsertToGroup(CMidiNoteGroup* group);
    bool RemoveFromGroup(CMidiNoteGroup* group);
    void MarkAllGroupsForRecalculation();
    // Whether the group may act on this note, given the groups that claimed it before.
    bool ApplyGroup(const CMidiNoteGroup* group) const;

    // ---- pitch and velocities
    static int ClampPitch(int pitch);
    static int ClampVelocity(int velocity);
    int GetPitch() const { return m_nPitch; }
    void SetPitch(int pitch) { m_nPitch = ClampPitch(pitch); }
    int GetTransposedPitch() const;
    int GetVelocity() const { return m_nVelocity; }
    int GetDisplayVelocity() const { return m_nDisplayVelocity; }
    int GetOffVelocity() const { return m_nOffVelocity; }
    int GetDisplayOffVelocity() const { return m_nDisplayOffVelocity; }
    // With chain, every tied note before and after takes the value too.
    void SetVelocity(int velocity, bool chain);
    void SetDisplayVelocity(int velocity, bool chain);
    void SetOffVelocity(int velocity, bool chain);
    void SetDisplayOffVelocity(int velocity, bool chain);
    void SetVelocities(int velocity, int displayVelocity, bool chain);
    // Undoable: nothing when both equal the note's. A note with a score note changes through it (the velocity on
    // every score note of its tie chain); one without, through a MIDI atom.
    bool OpChangeNote(CScoreOperator* op, int pitch, int velocity);
    bool OpChangePitch(CScoreOperator* op, int pitch) { return OpChangeNote(op, pitch, GetVelocity()); }
    bool OpChangeVelocity(CScoreOperator* op, int velocity) { return OpChangeNote(op, GetPitch(), velocity); }
    // Undoable: the total length of the tie chain, split at barlines; nothing when it is the length now.
    bool OpChangeDuration(CScoreOperator* op, long duration);
    // Undoable: the absolute time and the total length together; nothing when both are as they are.
    bool OpChangeTimeAndDuration(CScoreOperator* op, long t, long duration);
    // A new note in measure at t (from the system start), in its own step: instrument, length, then pitch and
    // velocity. Null when none was made.
    static CMidiNote* OpInsert(CScoreOperator* op, CMidiMeasure* measure, CMidiInstrument* instrument, long t,
                               long duration, int pitch, int velocity);
    // A copy with this note's instrument, pitch, velocity and voice, of its length or of the given one.
    CMidiTrackEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) override;
    CMidiNote* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t, long duration);
    // In one step: length, pitch and velocity go to 0 (so that undo, which re-creates an empty note, gives them
    // back), the instrument is released, and the note goes. A tied piece goes by its chain ending before it.
    void OpRemove(CScoreOperator* op) override;
    // Only a note of a score note on a stem, and only to another voice: the head moves to the stem of that voice
    // when its event has one; else a head alone on its stem takes its stem along, and any other head gets a new stem
    // of the old one's length in that voice. A stem left without heads goes; the score renumbers its voices.
    void OpChangeVoice(CScoreOperator* op, int voice) override;
    void SetOffVelocities(int velocity, int displayVelocity, bool chain);

    // ---- scratch of the conversion to notation: the first and the last score note made from this note (the
    // last differs when the note was written as tied pieces); cleared before each conversion of the note
    CNoteBaseChunk* GetFirstScoreNote() const { return m_pFirstScoreNote; }
    CNoteBaseChunk* GetLastScoreNote() const { return m_pLastScoreNote; }
    void SetFirstScoreNote(CNoteBaseChunk* chunk) { m_pFirstScoreNote = chunk; }
    void SetLastScoreNote(CNoteBaseChunk* chunk) { m_pLastScoreNote = chunk; }

    // ---- voice and score partner
    int GetVoice() const;
    void SetVoice(int voice) { m_nVoice = voice; }
    CNoteBaseChunk* GetCorrespondingScoreNote() const;
    void SetCorrespondingScoreNote(CNoteBaseChunk* chunk);
    bool IsGraceNote() const;

    // ---- names: octave = pitch / 12, step 0 (C) to 6 (B), sharp 0 or 1
    static void GetMusicPitch(int pitch, int& octave, int& step, int& sharp);
    static int GetMidiPitch(int octave, int step, int sharp);
    static CString GetReadableNote(int pitch);
    static CString GetReadableNoteShort(int pitch);
    CString GetReadableNote() const { return GetReadableNote(m_nPitch); }

    // ---- copies
    // Pitch, velocities, times, duration and voice; the other note's instrument for this note alone.
    void CopyFrom(const CMidiNote& other);
    // The instrument of this note alone, with both counts moved.
    void SetInstrumentInternal(CMidiInstrument* instrument);

    void DetachCorrespondingScoreObject() override { CMidiSyncObject::DetachCorrespondingScoreObject(); }
    // The whole chain answers.
    bool IsHighlighted() const override;
    bool IsSelected() const override;
    CMidiTrackEvent* Clone() const override;
    CMidiTrackEvent* GetMainEvent() override;
    bool InsertSelfToMeasure(CMidiMeasure* measure) override;
    bool RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteEvent) override;
    // Message 0 and below are the note-off.
    unsigned GetStatus(int i) const override;
    unsigned GetShortMessage(int i) const override;
    CString GetEventDescription() const override { return GetReadableNote(); }
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    bool WriteEnd(CMidiFileHelper* file, MidiTimeType type) override;
    bool IsEventVisible(MidiTimeType type) const override;
    CString GetParamName(int kind) const override;
    CString GetParamString(int kind, MidiTimeType type) const override;
    // Column 3 the length of the tie chain, 4 the pitch, 5 the velocity.
    CMidiParam* GetParam(int kind) override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;
    // Every note of the whole chain takes the instrument.
    void SetInstrument(CMidiInstrument* instrument) override;
    // Pitch and velocity held within 0..127; a velocity of 0 makes the note a note-off of velocity 64.
    bool Read(CMidiFileHelper* file) override;
    void UpdateEndEvent() override;

private:
    // Every note of the whole chain, from the first.
    template <class F> void ForWholeChain(F f) const;
    // Every tied note before and after this one.
    template <class F> void ForTiedNeighbours(F f);
    // One of the four velocities, held within range, and (chain) the same on every tied note.
    void SetChainVelocity(int CMidiNote::*field, int velocity, bool chain);

    int m_nPitch = 0;
    int m_nVelocity = 0;
    int m_nDisplayVelocity = 0;
    int m_nOffVelocity = 0;
    int m_nDisplayOffVelocity = 0;
    std::list<CMidiNoteGroup*> m_Groups; // not owned
    CMidiNote* m_pPrevTied = nullptr;
    CMidiNote* m_pNextTied = nullptr;
    CMidiNote* m_pPrevAdded = nullptr;
    CMidiNote* m_pNextAdded = nullptr;
    int m_nVoice = -1;
    CNoteBaseChunk* m_pFirstScoreNote = nullptr; // not owned
    CNoteBaseChunk* m_pLastScoreNote = nullptr;  // not owned
};

} // namespace nv
