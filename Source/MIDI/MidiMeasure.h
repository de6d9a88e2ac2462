// One track's cell of one MIDI system: the events of that bar on that track, kept in time order with fixed
// tie-breaks, and the performance groups that touch it. Measures form a doubly linked chain inside their track.
// The measure and its events keep each other in step: either side may start an insertion or a removal.
#pragma once

#include "Source/MIDI/LinkedItem.h"
#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiRangeSelectionObject.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrackEvent.h"

#include <list>
#include <vector>

namespace nv {

class CDrumData;
class CMeasure;
class CMidiMetaKeySignature;
class CMidiNote;
class CMidiNoteGroup;
class CMidiSyllabe;
class CMidiTrack;
class CScoreOperator;

class CMidiMeasure : public CMidiRangeSelectionObject, private ILinkedItem {
public:
    static constexpr int kVoices = 4;

    explicit CMidiMeasure(unsigned id) : CMidiRangeSelectionObject(id) {}
    // Dissolves its group associations, then deletes its events.
    ~CMidiMeasure() override;

    CMidiTrack* GetTrack() const { return m_pTrack; }
    CMidiSystem* GetSystem() const { return m_pSystem; }
    // Set by the track that takes the measure.
    void SetTrack(CMidiTrack* track) { m_pTrack = track; }
    void SetSystem(CMidiSystem* system) { m_pSystem = system; }
    CMidiMeasure* GetPrevMeasure() const { return FromItem(GetPrevItem()); }
    CMidiMeasure* GetNextMeasure() const { return FromItem(GetNextItem()); }
    CMeasure* GetCorrespondingScoreMeasure() const;
    void SetCorrespondingScoreMeasure(CMeasure* measure);

    // ---- events (the measure owns them)
    const std::vector<CMidiTrackEvent*>& GetEvents() const {
        Flush();
        return m_Events;
    }
    int GetNumEvents() const { return static_cast<int>(m_Events.size()); }
    // Takes the event after every event that sorts before it or with it, so equal events keep their order of
    // arrival; a channel event counts as a use of its instrument in the track. An event already here stays once.
    bool InsertEvent(CMidiTrackEvent* event);
    // Takes the event out (uncounting its instrument); with deleteEvent it is deleted.
    bool RemoveEvent(CMidiTrackEvent* event, bool deleteEvent);
    void RemoveAllEvents(bool deleteEvents);
    // Every event forgets its score partner.
    void DetachEvents();
    void SortEvents();
    void SortEventsByDisplayTime();
    void SortByTime(MidiTimeType type);
    // Re-places one event of this measure whose time changed, before the events equal to it, scanning from just
    // behind after (from the start for null; at the end when after is not here). A duration event's end event
    // then goes behind it.
    void SortEvent(CMidiTrackEvent* event, CMidiTrackEvent* after);
    // Takes an event that is in no measure and puts it behind after, as InsertEvent and then SortEvent(event,
    // after) would, in one step: how a note's end event joins its note's measure.
    void InsertEventBehind(CMidiTrackEvent* event, CMidiTrackEvent* after);
    // The position in the list, or -1.
    int FindEvent(const CMidiTrackEvent* event) const;
    CMidiTrackEvent* GetEventByID(unsigned id) const;
    // The first note at exactly that time and pitch.
    CMidiNote* FindNoteForTimePitchVoice(int time, int pitch) const;
    // The event after (before) the given one, the first (last) for null; null at the end or for an event that is
    // not here.
    CMidiTrackEvent* GetNextEvent(const CMidiTrackEvent* event) const;
    CMidiTrackEvent* GetPrevEvent(const CMidiTrackEvent* event) const;
    CMidiTrackEvent* GetNextEvent(const CMidiTrackEvent* event, unsigned kind, int subType) const;
    CMidiTrackEvent* GetPrevEvent(const CMidiTrackEvent* event, unsigned kind, int subType) const;
    // The last event whose time of the type is below t; the first one at or after t.
    CMidiTrackEvent* GetLastEventForTime(long t, MidiTimeType type) const;
    CMidiTrackEvent* GetNextEventForTime(long t, MidiTimeType type) const;
    // The same among the events of the kind and sub-type, by real time.
    CMidiTrackEvent* GetLastEventForTime(long t, unsigned kind, int subType) const;
    CMidiTrackEvent* GetNextEventForTime(long t, unsigned kind, int subType) const;
    // Tells the model's play state, which moves off the event before it goes.
    void PlayStateEventRemoved(CMidiTrackEvent* event);

    // ---- groups (associated, not owned)
    const std::vector<CMidiNoteGroup*>& GetGroups() const { return m_Groups; }
    // False when the group is associated already.
    bool AddGroup(CMidiNoteGroup* group);
    bool RemoveGroup(CMidiNoteGroup* group);
    void RemoveAllGroups();
    void ResortGroups();
    // The groups rewrite the measure, overlaps are repaired and the events re-sorted.
    void RecalculateGroups();
    // Puts the measure into its part's recalculation; with groups, the groups mark the measures they span.
    void MarkForRecalculation(bool groups);
    // The track's recalculation.
    void RecalculateAll(bool groups);
    void RepairOverlapps();
    // Trims or removes generated notes that overlap a note of the same voice and pitch.
    void RepairOverlappedNotes();
    // Of generated tempo events at one time only the last stays.
    void RepairOverlappedFermatas();
    // Every event made from a score symbol is converted again from it; the groups or the sort follow.
    void SetupTimePosFromScore(bool groups);
    void ResetVoicesFromNotes();
    int IsVoiceUsed(int voice) const { return voice >= 0 && voice < kVoices ? m_anVoicesUsed[voice] : 0; }
    void SetVoiceUsed(int voice, int used) {
        if (voice >= 0 && voice < kVoices)
            m_anVoicesUsed[voice] = used;
    }

    // ---- instruments
    void IncInstrumentUsage();
    void DecInstrumentUsage();

    // ---- the system's values
    CMidiTimeSignatureData GetSignature() const;
    void SetSignature(int num, int den, int clocks, int thirtySeconds);
    long GetMeasureDuration() const;
    long GetBeatDuration() const;
    long GetMidiOffset(unsigned scorePosition) const;
    long GetMidiDuration(unsigned scoreDuration) const;

    // ---- queries
    void UpdateMinMaxPitch();
    int GetLowestPitch() const { return m_nLowestPitch; }
    int GetHighestPitch() const { return m_nHighestPitch; }
    // Adds every note's pitch to sum, counts it and marks it in seen (256 entries).
    void GetTotalMidiPitches(int& sum, int& count, char* seen) const;
    // The syllables sung in the measure, one entry per sounding position that carries lyrics, each with the
    // syllables of every verse there (start and length in ticks from the measure's start). A measure of the score
    // reads its score measure; any other its lyric events, one syllable each.
    std::list<std::vector<CMidiSyllabe>> GetMeasureLyrics() const;
    bool GetRepeatLastMeasure() const { return m_bRepeatLastMeasure; }
    void SetRepeatLastMeasure(bool on) { m_bRepeatLastMeasure = on; }

    // ---- key signatures of this track in the system
    // With fallBack the tempo track's when this track has none; null without track, part or system.
    CMidiMetaKeySignature* GetKeySignature(bool fallBack) const;
    void SetKeySignature(int key, int minor);
    void RemoveKeySignature();

    // The score measure renumbers its voices (and those of the measures after it).
    void ReorderScoreVoices(CScoreOperator* op);

    // A measure of a model read from a format-0 file hands its events to the tracks of the same system: channel
    // events (and instrument names) by their instrument's channel, tempo, time and key signatures to the tempo
    // track, the end of track stays, the rest goes to defaultTrack.
    void SplitMidi0(const std::vector<CMidiTrack*>& channelTracks, CMidiTrack* defaultTrack);

    // Fills the measure of the automatic drum track from the pattern (empties it without one).
    void UpdateDrumTrack(CDrumData* pattern);

    void StopPlaybackOnMidiChange();

    // ---- undoable edits
    static constexpr unsigned kStepAddMeasure = 44176;    // "Add midi measure"
    static constexpr unsigned kStepRemoveMeasure = 44177; // "Remove midi measure"
    // A new, empty measure of the track in the system, in its own step; null when the atom made none.
    static CMidiMeasure* OpInsert(CScoreOperator* op, CMidiTrack* track, CMidiSystem* system);
    // The events, then the measure, in one step; undo gives back the measure and then its events.
    void OpRemove(CScoreOperator* op);
    // Every event that may go, one removal each: a track that mirrors a staff keeps its default program changes
    // (they state its instruments) and its end of track. Generated events go without record: their groups make them
    // again.
    void OpRemoveAllEvents(CScoreOperator* op);
    void OpRemoveSelected(CScoreOperator* op);
    // Every note that starts a chain (and is selected, with selectedOnly) moves by the semitones, held within 0..127.
    void OpTranspose(CScoreOperator* op, int semitones, bool selectedOnly);
    // The key (sharps positive, flats negative) and minor flag of this track from this bar on: through the score
    // measure when the measure mirrors one (the tonality then on the system's event), else on the bar's own
    // key-signature event, made when there is none. The event afterwards; null when there is none.
    CMidiMetaKeySignature* OpChangeKeySignature(CScoreOperator* op, int key, int minor);
    // Only a measure that mirrors a score measure repeats: the score measure takes the flag.
    void OpChangeRepeatLastMeasure(CScoreOperator* op, bool repeat);

    // ---- the recursive flag operations over the events
    void HighlightAll(bool self) override;
    void UnhighlightAll(bool self) override;
    // The range is kept when it starts inside the measure, else cleared; events from its start up to and including
    // its end are selected (-1 leaves a side open), channel events only when the mask has their voice's or
    // channel's bit.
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
    // Counts or uncounts a channel event's instrument in the track.
    void CountUsage(CMidiTrackEvent* event, bool add);
    // Removes and deletes a generated note, keeping its group's chain of added notes closed.
    void RemoveAutomaticNote(CMidiNote* note);
    // The list and the order keys beside it change together.
    void InsertAt(size_t index, CMidiTrackEvent* event);
    void RefreshKeys();
    // Appends an event to the insertions not yet in place; tie orders it among events of an equal key (below 0
    // before them, above 0 after them). An event whose place is near the end of the list takes it at once.
    void AppendPending(CMidiTrackEvent* event, long tie);
    // Puts the pending insertions in their places, as one after the other would have gone. Every reader of the
    // list calls it first, so that no one sees the list out of order.
    void Flush() const;

    CMidiTrack* m_pTrack = nullptr;   // not owned
    CMidiSystem* m_pSystem = nullptr; // not owned
    // Insertions arrive at the end of the list and are merged into their places when the list is next read: so
    // filling a measure costs a sort, not a shift of the list per event.
    mutable std::vector<CMidiTrackEvent*> m_Events;
    // Each event's order key as it was when the event took its place: the list is in the order of these, so the
    // searches for a place compare them without reading the events.
    mutable std::vector<CMidiEventOrderKey> m_Keys;
    // The ties of the pending insertions at the end of the list.
    mutable std::vector<long> m_PendingTies;
    // The pending insertions while they are put in place; kept so that a flush allocates nothing once it has room.
    struct CPendingEntry {
        CMidiEventOrderKey key;
        long tie;
        CMidiTrackEvent* event;
    };
    mutable std::vector<CPendingEntry> m_Scratch;
    long m_nTieCounter = 0;
    // False after a sort by display time, until the next sort by real time.
    bool m_bRealOrder = true;
    std::vector<CMidiNoteGroup*> m_Groups; // not owned
    int m_nLowestPitch = -1;
    int m_nHighestPitch = -1;
    bool m_bRepeatLastMeasure = false;
    int m_anVoicesUsed[kVoices] = {};
};

} // namespace nv
