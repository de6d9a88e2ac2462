// Walking the MIDI model in the order in which it sounds. A track iterator walks one track system after system,
// in a part's playback order (repeats played again, jumps taken) or in plain order, forwards or backwards, and
// reports each position as a location. The flat iterator merges many track iterators by time into one stream.
//
// Times of the walk are sequence times: ticks counted along the playback order (or along the part without one),
// so a bar that plays twice gives its events two different times.
#pragma once

#include "Source/MIDI/MidiTrackEvent.h"

#include <vector>

namespace nv {

class CMidi;
class CMidiMeasure;
class CMidiPart;
class CMidiSystem;
class CMidiTrack;
class CPlaybackOrder;

// One position of a walk: an event, or a bar boundary after a jump (no event).
struct CMidiLocation {
    // The measure whose bar plays, kept only when it differs from the event's own measure (a bar that repeats
    // the previous bar) or when there is no event.
    CMidiMeasure* m_pPlayingMeasure = nullptr;
    CMidiTrackEvent* m_pEvent = nullptr;
    // The event's message to send next, from 1: 1 reached forwards, -1 reached backwards, 0 for an empty location.
    int m_nMessage = 0;

    void Empty() { *this = CMidiLocation(); }
    bool IsEmpty() const { return !m_pEvent && !m_pPlayingMeasure; }
    // The bar that plays: the stored one, else the event's own measure; null for an empty location.
    CMidiMeasure* GetPlayingMeasure() const;
    // The event's time in its part: its time plus the start of the bar that plays it. 0 without event.
    long GetEventTime(MidiTimeType type = MidiTimeReal) const;
};

class IMidiIterator {
public:
    virtual ~IMidiIterator() = default;
    // Positions the iterator just before time t (a sequence time) in its direction.
    virtual void Reset(MidiTimeType type, long t) = 0;
    virtual void ResetDir(bool forward, MidiTimeType type, long t) = 0;
    // One step in the current direction; false when nothing is left.
    virtual bool MoveNext() = 0;
    virtual CMidiSystem* GetCurrentSystem() const = 0;
    long GetCurrentAbsRealTime() const { return GetCurrentAbsTime(MidiTimeReal); }
    // The current position as a sequence time; the smallest value before the first position and the largest past
    // the last one (swapped when walking backwards).
    virtual long GetCurrentAbsTime(MidiTimeType type) const = 0;
    virtual bool IsBefore() const = 0;
    virtual bool IsAfter() const = 0;
    bool IsInside() const { return !IsBefore() && !IsAfter(); }
    virtual bool IsForward() const = 0;
};

// A bar that repeats the previous bar plays that bar's events: a run of such bars goes back to the first bar that
// holds its own events. Null for null.
CMidiMeasure* SoundingMeasure(CMidiMeasure* measure);

class CMidiTrackIterator : public IMidiIterator {
public:
    // With an order, systems come in playback order; without, in the part's order. The order is deleted with the
    // iterator when it owns it.
    CMidiTrackIterator(bool forward, CMidiTrack* track, CPlaybackOrder* order, bool ownsOrder);
    ~CMidiTrackIterator() override;
    CMidiTrackIterator(const CMidiTrackIterator&) = delete;
    CMidiTrackIterator& operator=(const CMidiTrackIterator&) = delete;

    void Reset(MidiTimeType type, long t) override;
    void ResetDir(bool forward, MidiTimeType type, long t) override;
    // Positions by a time of the part itself (not a sequence time): its bar's first entry in the order.
    virtual void ResetScoreTime(MidiTimeType type, long t);
    virtual void ResetDirScoreTime(bool forward, MidiTimeType type, long t);
    bool MoveNext() override;
    CMidiSystem* GetCurrentSystem() const override { return m_pSystem; }
    long GetCurrentAbsTime(MidiTimeType type) const override;
    bool IsBefore() const override { return m_bBefore; }
    bool IsAfter() const override { return m_bAfter; }
    bool IsForward() const override { return m_bForward; }
    // A switch of direction: before becomes finished and finished becomes before; a position in between stays.
    void SetForward(bool forward);

    // Steps in a fixed direction, whatever the walk's own: the next or previous event, moving on to the
    // neighbouring bar when the measure runs out.
    bool MoveNextEvent();
    bool MovePrevEvent();
    // Leaves the current bar for the next (previous) one and stands on its first (last) event, passing over
    // empty bars; a jump of the playback order is told first by a bar-boundary position.
    bool MoveNextMeasure();
    bool MovePrevMeasure();
    // Positions the walk in the current system so that the next step delivers the first event at or after the
    // offset (forwards) or the last one before it (backwards).
    void ResetFromSystem(MidiTimeType type, long offset);

    // The measure whose events play in the system (the previous bar's for a repeating bar); null for null.
    CMidiMeasure* GetMeasureForSystem(CMidiSystem* system) const;
    // The order entry that plays the system's bar first in the walk's direction (else the nearest); -1 without
    // order or score bar.
    int FindNearestOrderSystem(CMidiSystem* system) const;
    // The neighbouring systems of the current one in the part's or the order's own sense ...
    CMidiSystem* GetPrevSystemInternal() const;
    CMidiSystem* GetNextSystemInternal() const;
    // ... and in the walk's direction.
    CMidiSystem* GetPrevSystem() const { return m_bForward ? GetPrevSystemInternal() : GetNextSystemInternal(); }
    CMidiSystem* GetNextSystem() const { return m_bForward ? GetNextSystemInternal() : GetPrevSystemInternal(); }

    const CMidiLocation& GetLocation() const { return m_Location; }
    CMidiTrack* GetTrack() const { return m_pTrack; }
    CPlaybackOrder* GetOrder() const { return m_pOrder; }
    // The order entry of the current system; -1 without order or position.
    int GetOrderIndex() const { return m_nOrderIndex; }

private:
    CMidiSystem* FirstSystem(int& index, bool forward) const;
    CMidiSystem* SystemAfter(CMidiSystem* system, int index, int& nextIndex, bool forward) const;
    long SystemStart(CMidiSystem* system, int index) const;
    void EnterSystem(CMidiSystem* system, int index, bool forward);
    void Finish();
    bool Deliver(bool forward);
    // One step towards the end (forward) or the start of the part.
    bool Step(bool forward);

    CMidiLocation m_Location;
    CMidiTrack* m_pTrack;
    CPlaybackOrder* m_pOrder;
    bool m_bOwnsOrder;
    bool m_bForward;
    bool m_bBefore = true;
    bool m_bAfter = false;
    CMidiSystem* m_pSystem = nullptr;
    CMidiMeasure* m_pMeasure = nullptr; // where the current system's events come from
    int m_nOrderIndex = -1;
    long m_nSystemStart = 0; // sequence time of the current system's start
    // Position in the measure's events: the next MoveNext goes to m_nEvent + 1 forwards, m_nEvent - 1 backwards.
    long m_nEvent = -1;
    // A bar-boundary position waits to be delivered at the system just entered.
    bool m_bPendingBoundary = false;
    // How many events ahead of the one delivered the walk asks the memory for.
    static constexpr long kPrefetchAhead = 4;
};

class CMidiFlatIterator : public IMidiIterator {
public:
    CMidiFlatIterator(bool forward, bool ownsOrders);
    // Every track of the model, each part with its own playback order (or none).
    CMidiFlatIterator(bool forward, CMidi* midi, bool useOrder);
    CMidiFlatIterator(bool forward, CMidiPart* part, CPlaybackOrder* order, bool ownsOrder);
    CMidiFlatIterator(bool forward, const std::vector<CMidiTrack*>& tracks, bool useOrder);
    CMidiFlatIterator(bool forward, const std::vector<CMidiTrack*>& tracks, CPlaybackOrder* order, bool ownsOrder);
    ~CMidiFlatIterator() override;
    CMidiFlatIterator(const CMidiFlatIterator&) = delete;
    CMidiFlatIterator& operator=(const CMidiFlatIterator&) = delete;

    CMidiTrackIterator* Front() const;
    void Sort();

    void Reset(MidiTimeType type, long t) override;
    void ResetDir(bool forward, MidiTimeType type, long t) override;
    void ResetScoreTime(MidiTimeType type, long t);
    void ResetDirScoreTime(bool forward, MidiTimeType type, long t);
    // The same with a time per part position (position 0 for a track without part).
    void Reset(MidiTimeType type, const std::vector<long>& times);
    void ResetDir(bool forward, MidiTimeType type, const std::vector<long>& times);
    void ResetScoreTime(MidiTimeType type, const std::vector<long>& times);
    void ResetDirScoreTime(bool forward, MidiTimeType type, const std::vector<long>& times);

    bool MoveNext() override;
    void SetForward(bool forward);
    CMidiSystem* GetCurrentSystem() const override;
    long GetCurrentAbsTime(MidiTimeType type) const override;
    bool IsBefore() const override;
    bool IsAfter() const override;
    bool IsForward() const override { return m_bForward; }
    const CMidiLocation& GetLocation() const { return m_Location; }

    void InsertTrack(CMidiTrack* track);
    // Takes ownership.
    void InsertIterator(CMidiTrackIterator* iterator);
    void OnTrackRemoved(CMidiTrack* track);
    // Moves every iterator off the event, which is about to be deleted.
    void OnEventRemoved(CMidiTrackEvent* event);
    CPlaybackOrder* GetOrderForPart(int position) const;

private:
    bool Before(const CMidiTrackIterator* a, const CMidiTrackIterator* b) const;
    void SetOrder(int position, CPlaybackOrder* order);
    void AddTrack(CMidiTrack* track, CPlaybackOrder* order);
    static int PartPosition(const CMidiTrack* track);
    void Settle();

    CMidiLocation m_Location;
    std::vector<CMidiTrackIterator*> m_Iterators; // owned
    MidiTimeType m_nSortType = MidiTimeReal;
    std::vector<CPlaybackOrder*> m_Orders; // by part position
    bool m_bOwnsOrders;
    bool m_bForward;
};

} // namespace nv
