// One track's cell of one MIDI system: the events of that bar on that track, kept in time order. Measures form a
// doubly linked chain inside their track.
#pragma once

#include "Source/MIDI/LinkedItem.h"
#include "Source/MIDI/MidiRangeSelectionObject.h"
#include "Source/MIDI/MidiTrackEvent.h"

#include <vector>

namespace nv {

class CMeasure;
class CMidiSystem;
class CMidiTrack;

class CMidiMeasure : public CMidiRangeSelectionObject, private ILinkedItem {
public:
    explicit CMidiMeasure(unsigned id) : CMidiRangeSelectionObject(id) {}
    // Deletes its events.
    ~CMidiMeasure() override;

    CMidiTrack* GetTrack() const { return m_pTrack; }
    CMidiSystem* GetSystem() const { return m_pSystem; }
    // Set by the track that takes the measure.
    void SetTrack(CMidiTrack* track) { m_pTrack = track; }
    void SetSystem(CMidiSystem* system) { m_pSystem = system; }
    CMidiMeasure* GetPrevMeasure() const { return FromItem(GetPrevItem()); }
    CMidiMeasure* GetNextMeasure() const { return FromItem(GetNextItem()); }
    CMeasure* GetCorrespondingScoreMeasure() const;

    // The events in real-time order; the measure owns them.
    const std::vector<CMidiTrackEvent*>& GetEvents() const { return m_Events; }
    int GetNumEvents() const { return static_cast<int>(m_Events.size()); }
    // Takes the event: after every event that sorts before it or with it, so equal events keep their order of
    // insertion.
    void InsertEvent(CMidiTrackEvent* event);
    // Takes the event out of the list (not deleted); false when it is not here.
    bool RemoveEvent(CMidiTrackEvent* event);
    // Puts an event of this measure back in its place after its time changed (before the events equal to it).
    void SortEvent(CMidiTrackEvent* event, CMidiTrackEvent*);
    // Sorts the whole list stably by the time of the kind.
    void SortByTime(MidiTimeType type);
    // Removes every event; with the argument they are deleted.
    void RemoveAllEvents(bool deleteEvents);
    // The first event at or after the time (relative to the system) of the kind and sub-type, or null.
    CMidiTrackEvent* GetNextEventForTime(long t, unsigned kind, int subType) const;

    // The recursive flag operations over the events.
    void HighlightAll(bool self) override;
    void UnhighlightAll(bool self) override;
    // The range is kept when it starts inside the measure, else cleared; events from its start up to and including
    // its end are selected (-1 leaves a side open).
    void SelectRange(long start, long end, unsigned mask) override;
    void SelectAll(bool self) override;
    void UnselectAll(bool self) override;
    void ToCopyAll(bool value, bool self) override;
    void SelectedToCopyAll(bool self) override;
    bool HasSelected() const;
    // Some event has the to-copy flag.
    bool HasToCopy() const;

private:
    friend class CMidiTrack;
    static CMidiMeasure* FromItem(ILinkedItem* item) { return static_cast<CMidiMeasure*>(item); }
    ILinkedItem* AsItem() { return this; }

    CMidiTrack* m_pTrack = nullptr;   // not owned
    CMidiSystem* m_pSystem = nullptr; // not owned
    std::vector<CMidiTrackEvent*> m_Events;
};

} // namespace nv
