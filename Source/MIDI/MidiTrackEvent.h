// The base of every event that lives in a MIDI measure: its kind (status), its time and display time in ticks from
// the start of its system, the measure that holds it and the performance group that made it, if any. The concrete
// events say what their messages, bytes and parameter columns are.
#pragma once

#include "Source/MIDI/MidiObject.h"
#include "Source/Mac/MacMFC/CString.h"

#include <memory>
#include <utility>
#include <vector>

namespace nv {

class CMidi;
class CMidiEvent;
class CMidiFileHelper;
class CMidiMeasure;
class CMidiNoteGroup;
class CMidiParam;
class CMidiRect;
class CMidiTrack;
class CScoreOperator;

// 0 as played, 1 as notated.
enum MidiTimeType : int { MidiTimeReal = 0, MidiTimeDisplay = 1 };

// The order of events in a measure as one value: the time, the rank at that time and the pedal step. A measure
// keeps these beside its events so that finding a place reads no event.
struct CMidiEventOrderKey {
    long m_nTime;
    int m_nRank;
    int m_nPedal;
    auto operator<=>(const CMidiEventOrderKey&) const = default;
};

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

    // Parameter columns of the event list.
    enum ParamKind : int {
        ParamStatus = 0,
        ParamChannel = 1,
        ParamTime = 2,
        ParamDuration = 3,
        ParamPitch = 4,
        ParamP1 = 5,
        ParamP2 = 6,
    };

    // Texts of the status kinds and the column names.
    static constexpr unsigned kTextNoteOn = 20484;
    static constexpr unsigned kTextNoteOff = 20485;
    static constexpr unsigned kTextKeyPressure = 20486;
    static constexpr unsigned kTextControlChange = 20487;
    static constexpr unsigned kTextProgramChange = 20488;
    static constexpr unsigned kTextChannelPressure = 20489;
    static constexpr unsigned kTextPitchBend = 20490;
    static constexpr unsigned kTextSysEx = 20491;
    static constexpr unsigned kTextMeta = 20492;
    static constexpr unsigned kTextColumnStatus = 20708;
    static constexpr unsigned kTextColumnTime = 20709;
    static constexpr unsigned kTextColumnDuration = 20710;
    static constexpr unsigned kTextColumnChannel = 20711;
    static constexpr unsigned kTextColumnP1 = 20712;
    static constexpr unsigned kTextColumnPitch = 20718;
    static constexpr unsigned kTextColumnVoice = 25005;

    explicit CMidiTrackEvent(unsigned id) : CMidiObject(id) {}
    // Tells the group that made it, so that the group forgets it.
    ~CMidiTrackEvent() override;

    // A new, unlinked copy with the same id; null for a kind that can't be copied.
    virtual CMidiTrackEvent* Clone() const { return nullptr; }
    // The controller number of a controller, the meta type of a meta event; 0 here.
    virtual int GetEventSubType() const { return 0; }
    virtual bool HasDuration() const { return false; }
    // The event as a channel event (one that plays on an instrument); null for every other kind. Measures ask it
    // for every event they take in or give up, where a cast would cost more than the rest of the bookkeeping.
    virtual CMidiEvent* GetChannelEvent() { return nullptr; }
    // The event that stands for this one in the editors (a generated note's first note).
    virtual CMidiTrackEvent* GetMainEvent() { return this; }
    virtual bool SetTime(long time) {
        m_nTime = time;
        return true;
    }
    virtual bool SetDisplayTime(long time) {
        m_nDisplayTime = time;
        return true;
    }
    // The event's half of the measure link: false when the measure already holds it; otherwise it links itself
    // and has the measure take it into its list.
    virtual bool InsertSelfToMeasure(CMidiMeasure* measure);
    // False when the event is not in that measure; otherwise it leaves the measure's list, and with deleteEvent
    // it is deleted.
    virtual bool RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteEvent);
    virtual int GetNumMessages() const { return 1; }
    virtual unsigned GetStatus(int) const { return m_nStatus; }
    // Message i packed: status byte, data bytes 1 and 2, device in the top byte.
    virtual unsigned GetShortMessage(int i) const = 0;
    virtual CString GetEventDescription() const { return CString(); }
    virtual bool Write(CMidiFileHelper* file, MidiTimeType type) = 0;
    // Generated events are hidden when the score's notation is shown.
    virtual bool IsEventVisible(MidiTimeType type) const { return type == MidiTimeReal || !m_pAutomaticOwner; }
    virtual int GetParamCount() const { return 6; }
    virtual CString GetParamName(int kind) const;
    virtual CString GetParamString(int kind, MidiTimeType type) const;
    // ---- event-list parameters
    // A new value object for an editable column, owned by the caller; null for a column that is not edited.
    virtual CMidiParam* GetParam(int kind);
    // Applies an edited value as one undo step; false when the value is not one this event takes.
    virtual bool SetParam(CScoreOperator* op, CMidiParam* param);

    // The kind alone (the status without channel).
    unsigned GetEventType() const { return m_nStatus; }
    long GetTime() const { return m_nTime; }
    long GetDisplayTime() const { return m_nDisplayTime; }
    long GetTime(MidiTimeType type) const { return type == MidiTimeDisplay ? m_nDisplayTime : m_nTime; }
    bool SetTimes(long time, long displayTime) {
        SetTime(time);
        SetDisplayTime(displayTime);
        return true;
    }

    CMidiMeasure* GetMeasure() const { return m_pMeasure; }
    CMidiTrack* GetTrack() const;
    CMidi* GetMidi() const;
    // The time plus the start of the measure's system (the time alone outside a system).
    long GetAbsTime() const;
    long GetAbsTime(MidiTimeType type) const { return type == MidiTimeDisplay ? GetAbsDisplayTime() : GetAbsTime(); }
    // The same for the display time; 0 without measure.
    long GetAbsDisplayTime() const;

    // The performance group that generated the event, or null for an ordinary event.
    CMidiNoteGroup* GetAutomaticOwner() const { return m_pAutomaticOwner; }
    void SetAutomaticOwner(CMidiNoteGroup* group) { m_pAutomaticOwner = group; }
    bool IsAutomatic() const { return m_pAutomaticOwner != nullptr; }

    // The name of a status kind; empty for any other value.
    static CString GetEventName(int kind);

    // ---- the rectangle that stands for the event in each graphic MIDI view (kept by the view's layout)
    void SetViewRect(const void* view, CMidiRect* rect);
    CMidiRect* GetViewRect(const void* view) const;
    void RemoveViewRect(const void* view);
    // Every view's rectangle lets go of the event, and the event forgets them all.
    void ClearViewRects();
    // Told of every rectangle still naming an event that is destroyed, so that the rectangle lets go of it. The
    // views install it; without one nothing is told.
    static void (*s_pOnViewRectOrphaned)(CMidiRect* rect);

    // ---- undoable edits (inside a step the caller opened)
    // The names of the steps the insertions and removals open.
    static constexpr unsigned kStepInsertEvent = 44181; // "Insert midi event"
    static constexpr unsigned kStepDeleteEvent = 44182; // "Delete midi event"
    // Moves the event to absolute time t (possibly into another measure). An event that mirrors a score MIDI
    // symbol gives the symbol the new time instead, nothing when no system holds t. Nothing when t is the time.
    virtual void OpChangeTime(CScoreOperator* op, long t);
    // Takes the event out of its measure and deletes it; undo re-creates it under its id. Subclasses first record
    // the values they keep.
    virtual void OpRemove(CScoreOperator* op);
    // A copy of the event in measure at t (from the measure's system start); null for a kind that is not copied.
    virtual CMidiTrackEvent* OpInsertCopy(CScoreOperator*, CMidiMeasure*, long) { return nullptr; }
    // After a move: a channel event takes the instrument in force where it now stands. Nothing here.
    virtual void RepairInstrumentsAfterMove(CScoreOperator*) {}
    // The score measure of the event's measure renumbers its voices.
    void ReorderScoreVoices(CScoreOperator* op);

protected:
    // The step every insertion shares: a new id from the operator, an empty event of the kind at time t (from the
    // measure's system start) through the insertion atom, and the measure's event under that id as T (null when it
    // is missing or of another class).
    template <class T>
    static T* InsertBareEvent(CScoreOperator* op, CMidiMeasure* measure, long t, int kind, int subKind = 0) {
        return dynamic_cast<T*>(InsertBareEventOfKind(op, measure, t, kind, subKind));
    }
    static CMidiTrackEvent* InsertBareEventOfKind(CScoreOperator* op, CMidiMeasure* measure, long t, int kind,
                                                  int subKind);

    void SetStatus(unsigned status) { m_nStatus = status; }
    // The absolute time as the model's time text; empty outside a part.
    CString TimeText(long absoluteTime) const;

private:
    friend class CMidiMeasure;

    unsigned m_nStatus = 0;
    long m_nTime = 0;
    long m_nDisplayTime = 0;
    CMidiNoteGroup* m_pAutomaticOwner = nullptr; // not owned
    CMidiMeasure* m_pMeasure = nullptr;          // not owned
    // Set while the event has its new measure take it, so that the measure tells that call from a second insertion
    // of an event it holds already.
    bool m_bEntering = false;
    // The order key under which its measure filed it: the measure finds it among its equals by this even after its
    // time changed, until the measure re-places it.
    CMidiEventOrderKey m_PlacedKey{};
    // The first view's link in place (an event is mostly shown in one graphic view at a time, and every layout
    // pass makes its links anew); further views' links in a list made when needed.
    const void* m_pRectView = nullptr;
    CMidiRect* m_pViewRect = nullptr;
    std::unique_ptr<std::vector<std::pair<const void*, CMidiRect*>>> m_pViewRects;
};

} // namespace nv
